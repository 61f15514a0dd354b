#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The TRVXML transfer format: one reader and one writer, no database and no
// widgets. The reader takes the whole document before anyone writes a row, so
// a file that fails anywhere changes nothing.
namespace vendrix::trvxml {

// German letters and their entity texts ("ä" <-> "&auml;"), the way TRVXML
// files carry them as plain characters of a leaf.
QString correctuml(const QString& text);
QString SaveasTRVXMLHelper1(const QString& text);

// A message in both languages.
struct Text {
    QString de, en;
    bool isEmpty() const { return de.isEmpty(); }
    QString in(int sprachversion) const { return sprachversion == 1 ? en : de; }
};

struct Header {
    QString version, orderNo, customerNo, date;
};

// One leaf as it stands in the file (name, unescaped text, line). The fields
// of the header, gauges and steps hold their leaves' texts with the entity
// texts turned into letters, names, idents and codes by the one rule for a
// lab's texts (trvdb::labText), a remark only composed.
struct Leaf {
    QString name, text;
    qint64 line = 0;
    // The name's place among the format's names (the reader's own), or -1.
    int kind = -1;
};

struct Step {
    QString inspstep;
    QString mark; // "NA"/"na" read as ""
    int target = 0, ht = 0, lt = 0, value = 0, unit = 0;
    // The number leaves (TARGET, HT, LT, VALUE) the file does not give.
    QStringList notGiven;
    QString remark;
    std::vector<Leaf> leaves;
};

struct Part {
    QString partNo;
    std::vector<Step> steps;
};

struct Gauge {
    QString identNo;
    int gageType = 0;
    QString gageTypeText;
    QString catalog;
    QString certificateId; // "NA"/"na" read as ""
    QString inspector;
    int result = 0;
    std::vector<Leaf> leaves;
    std::vector<Part> parts;
    int stepCount() const;
};

struct Document {
    Header header;
    std::vector<Leaf> headerLeaves;
    std::vector<Gauge> gauges;
};

enum class Mode {
    // Everything the import stores must be there and be what it claims.
    Import,
    // The tree only: the structure check and "Konvertieren" show any texts.
    Structure,
};

struct ReadResult {
    bool ok = false;
    Document doc;
    Text error; // without the file's name
    // The text is not a well-formed XML document (or holds no element).
    bool notXml = false;
    // A file that could not be read: the device's error, for the caller's words.
    QFileDevice::FileError fileError = QFileDevice::NoError;
    QString fileErrorText;
};

// The tree's depth: ROOT, BODY, GAGE, INSPDATA, PART, INSPECTION, leaf.
inline constexpr int MaxDepth = 7;

// giveWay, when given, runs every few thousand tokens of a long document.
ReadResult readText(const QByteArray& bytes, Mode mode, const std::function<void()>& giveWay = {});
// A text already decoded (its declaration's encoding is not looked at).
ReadResult readString(const QString& text, Mode mode);
// The whole file, refused before parsing when it is larger than maxBytes.
ReadResult readFile(const QString& path, qint64 maxBytes, Mode mode,
                    const std::function<void()>& giveWay = {});

// "Name Wert" lines of the elements in document order (the debug listing).
QString listing(const Document& doc);

// The export's values as the staging tables give them (numbers as text,
// empty where the table has none); the writer applies the format's rules
// (entity texts, "NA" for empty, "NA" remarks).
struct OutStep {
    QString inspstep, mark, target, ht, lt, value, unit;
};
struct OutGauge {
    QString gageId, identNo, gageType, catalog, certificateId, inspector, result;
    std::vector<OutStep> steps;
};
// The document text, indented, declared UTF-8, ending with one line end.
QString write(const Header& header, const std::vector<OutGauge>& gauges);

} // namespace vendrix::trvxml
