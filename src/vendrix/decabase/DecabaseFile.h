#pragma once

#include "db/FileText.h"
#include "db/WatchedKeys.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// A Decabase-4 transfer file (".dat"): eleven header lines, then gauge
// blocks of a master-data and a measurement section, up to "[PMTYPEN]".
// Reads the file and returns what it holds, with a message naming the line
// where it is not readable; it touches no database and no window.
namespace vendrix {

// The two sections of a gauge block, as stored in vendrixdatenpos.sektion.
inline constexpr const char* SectionStammdaten = "STAMMDATEN";
inline constexpr const char* SectionMessdaten = "MESSDATEN";

struct DecabaseHeader {
    QStringList lines;   // lines 1 to 11 as read ("" past the end of the file)
    QString datum;       // line 2 from character 7
    QString bearbeiter;  // line 3 from character 12
    QString kundennr;    // line 5 from character 10
    int menge = 0;       // the number line 6 begins with at character 14
    QString auftragLine; // line 7 as a whole
    QString auftragnr;   // line 7 from character 11
};

struct DecabaseValue {
    int datapos = 0; // number of the line within the load
    // The text before the first '=' (after the apostrophe cut) by the one
    // rule for a lab's keys; a name the system reads in its own spelling.
    QString name;
    QString value;          // text after it, its letters composed, its blanks the lab's
    bool stammdaten = true; // master-data section, else measurement section
    QString key;            // trvdb::labKey of the name
    int line = 0;           // its number in the file
    QString section() const;
};

// A line of a block that names a verdict, an inspector, an ident or a date
// and that could not be read as one, or names one a second time with
// another value: its row is not booked (staged in UnreadLinesSection).
struct DecabaseUnreadLine {
    int datapos = 0; // the number the line took within the load
    int line = 0;    // its number in the file
    QString text;    // as the lab wrote it
};

struct DecabaseBlock {
    int id = 0;   // from the "[STAMMDATEN (" line
    int line = 0; // that line's number in the file
    std::vector<DecabaseValue> values;
    std::vector<DecabaseUnreadLine> unread;
    // The first value of that name in that section, the name found by the
    // one rule for a lab's keys; "" when there is none.
    QString first(bool stammdaten, const QString& name) const;
    // The same by the name's trvdb::labKey.
    QString firstOfKey(bool stammdaten, const QString& key) const;
};

class DecabaseFile {
  public:
    // Files larger than maxBytes are refused before they are read.
    static constexpr qint64 DefaultMaxBytes = 50LL * 1024 * 1024;
    qint64 maxBytes = DefaultMaxBytes;

    // Takes the file's bytes, each line decoded when it is read, in the code
    // the whole file was saved in (UTF-8 or Windows-1252).
    void setBytes(const QByteArray& bytes);
    // Reads the file; false (and message()) when it is missing, unreadable,
    // larger than maxBytes or empty.
    bool load(const QString& path);
    // The file load() read.
    const QString& path() const { return path_; }

    // Reads and tests the eleven header lines: the first must be "[HEADER]"
    // and no block may start inside them. False with message() otherwise.
    bool readHeader();
    const DecabaseHeader& header() const { return header_; }

    enum class Next { Block, End, Error };
    // The next gauge block; End at "[PMTYPEN]" between blocks or at the end
    // of the file; Error (message()) for a block that is not whole or whose
    // id is not a whole number or repeats.
    Next nextBlock(DecabaseBlock& block);
    int blocksRead() const { return blocksRead_; }
    // Back to the first block, as it was after readHeader(): the blocks read
    // again are the same, with the same numbers, so a load need not keep them.
    void rewind();
    // Block markers in the body, for a progress measure.
    int blockMarkers() const;

    // What stopped the reading, naming the line (or the size), in the user's language.
    const QString& message() const { return message_; }

    // Tests shared by the readers: markers are found by the one rule for a
    // lab's keys (letter case, white space around them and decomposed
    // letters aside).
    static bool startsWithMarker(const QString& line, const char* marker);
    static QString from(const QString& line, int character);
    static int leadingNumber(const QString& text);

  private:
    bool fail(const QString& text);
    // The next line without its end; false at the end of the text.
    bool readLine(QString& line);

    // The text of a name or value, shared with its equals where it is short,
    // so that a file of many small values costs one text for each distinct one.
    QString kept(const QString& text);
    // A line's name as the rule reads it: its text, its key, and how it
    // stands to the watched keys.
    struct NameRead {
        QString name, key;
        trvdb::WatchedMatch match;
    };
    const NameRead& nameRead(QStringView raw);
    // Passes over the lines up to the next block's start (read into
    // `marker`), keeping those that name a watched key; false at the
    // closing line or the end of the file.
    bool toNextMarker(QString& marker, std::vector<DecabaseUnreadLine>& watched);

    QByteArray bytes_;
    trvdb::FileText text_;
    qsizetype at_ = 0;   // where the next line starts
    qsizetype body_ = 0; // where the first line after the header starts
    int bodyLine_ = 0;   // the lines read up to there
    int linesRead_ = 0;
    int datapos_ = 0;
    int blocksRead_ = 0;
    bool ended_ = false;
    // The next block's start, read already at the end of the block before
    // it, and the lines between them that name a watched key.
    bool markerAhead_ = false;
    QString marker_;
    int markerLine_ = 0;
    std::vector<DecabaseUnreadLine> between_;
    QString path_;
    DecabaseHeader header_;
    QString message_;
    QHash<int, int> seenIds_; // block id -> its line
    QHash<QString, QString> shared_;
    QHash<QString, NameRead> names_;
};

} // namespace vendrix
