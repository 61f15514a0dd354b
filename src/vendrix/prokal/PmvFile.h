#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A Prokal ".pmv" export file read into memory: its header, one gauge per
// "[PM_Stamm(" block with the name/value rows of all its blocks, or the
// reason it was refused, naming the line. No database, no window.
namespace vendrix {

struct PmvHeader {
    QString datum;      // line 4 from character 7
    QString bearbeiter; // line 5 from character 12
    QString kundenr;    // line 7 from character 9
    int menge = 0;      // the number line 9 begins with from character 8
};

// trvdb::labKey of a row's name, each distinct name keyed once (names
// repeat from gauge to gauge).
QString pmvRowKey(const QString& benennung);

struct PmvRow {
    int dataposId = 0; // the row counter: ascending in file order, a gap after every block
    int line = 0;      // 1-based line of the file
    QString benennung, wert, sektion;
};

// A line of a gauge that names its ident, order number, verdict, inspector
// or date and that could not be read as one (no '=', a sign after the key,
// the key only in another section or outside a block), or names one a second
// time with another value: its row is not booked.
struct PmvUnreadLine {
    int dataposId = 0; // the row counter when it was read
    int line = 0;      // 1-based line of the file
    QString text;      // as the lab wrote it
};

struct PmvGauge {
    int dataId = 0;
    int line = 0; // of its "[PM_Stamm(" header
    std::vector<PmvRow> rows;
    std::vector<PmvUnreadLine> unread; // in file order

    // The first value of that name in that section, in file order; "" when none.
    QString value(const QString& sektion, const QString& benennung) const;
};

struct PmvFile {
    bool ok = false;
    // Why the file was refused, German or English, naming the line.
    QString message;
    int line = 0;
    PmvHeader header;
    std::vector<PmvGauge> gauges;
    int rowCount = 0;
};

class PmvReader {
  public:
    // The lines of the file: CR, LF and CR LF end a line, in any mix; the
    // bytes are UTF-8 text or Windows-1252 text, as the whole file is.
    static QStringList lines(const QByteArray& bytes);

    // The first two lines tested and the header taken; the blocks not read.
    static PmvFile readHeader(const QByteArray& bytes);
    // The whole file. giveWay (optional) is called once per line.
    static PmvFile read(const QByteArray& bytes, const std::function<void()>& giveWay = {});
    // The same reading and tests, but each gauge keeps only the rows that
    // name it (the first "PM_Ident" and "Komm_Nr" of "KALDATEN1" and
    // "Pruefstatus" of "PMSTAMMM"): a load holds these and reads the rows
    // again when it stages them. rowCount counts every row. `whole`, when
    // given, sees each gauge whole as it is read (a file refused later has
    // shown it some).
    static PmvFile readOutline(const QByteArray& bytes, const std::function<void()>& giveWay = {},
                               const std::function<void(const PmvGauge&)>& whole = {});
    // Each gauge of a file that read() accepts, whole and in file order, one
    // at a time; take answers false to stop. True when every gauge was handed.
    static bool forEachGauge(const QByteArray& bytes, const std::function<bool(const PmvGauge&)>& take);

    // Files larger than this are refused before they are read.
    static constexpr qint64 DefaultMaxBytes = 50LL * 1024 * 1024;

    // The file's bytes; false, with the reason in *message, when it cannot be
    // read or is larger than maxBytes.
    static bool load(const QString& path, QByteArray* bytes, QString* message,
                     qint64 maxBytes = DefaultMaxBytes);
};

} // namespace vendrix
