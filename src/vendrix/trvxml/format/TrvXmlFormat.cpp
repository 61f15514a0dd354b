#include "vendrix/trvxml/format/TrvXmlFormat.h"

#include "db/LabPlaceholder.h"
#include "db/LabText.h"
#include "db/WatchedKeys.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringConverter>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <utility>

namespace vendrix::trvxml {

namespace {

struct Entity {
    const char* letter;
    const char* entity;
};
constexpr Entity kEntities[] = {{"ä", "&auml;"}, {"Ä", "&Auml;"}, {"ö", "&ouml;"}, {"Ö", "&Ouml;"},
                                {"ü", "&uuml;"}, {"Ü", "&Uuml;"}, {"ß", "&szlig;"}};

Text tr(const QString& de, const QString& en) {
    return Text{de, en};
}
Text u8(const char* de, const char* en) {
    return Text{QString::fromUtf8(de), QString::fromUtf8(en)};
}

// A parsed element: its children, and its text when it holds text only.
struct Element {
    QString name;
    QString text;
    bool textContent = false; // some text that is not white space
    int kind = -1;            // the name's place among the format's, or -1
    qint64 line = 0;
    std::vector<Element> children;
};

struct Failure {
    Text text;
    bool notXml = false;
};

// The parse in work: the reader, and who gets a turn now and then.
struct Parse {
    QXmlStreamReader& r;
    const std::function<void()>& giveWay;
    int tokens = 0;
    void token() {
        if (giveWay && (++tokens & 4095) == 0) giveWay();
    }
};

[[noreturn]] void refuseDtd() {
    throw Failure{u8("die Datei enthält eine Dokumenttyp-Definition oder Entitäten; solche Dateien werden "
                     "nicht gelesen",
                     "the file holds a document type definition or entities; such files are not read")};
}

// The format's names, a step's leaves first (they are most of a file's
// elements). A name's place here is its kind: a leaf is found by it, not by
// comparing texts.
constexpr const char* kNames[] = {"INSPSTEP",      "MARK",      "TARGET",  "HT",         "LT",
                                  "VALUE",         "UNIT",      "REMARK",  "INSPECTION", "ROOT",
                                  "HEAD",          "BODY",      "GAGE",    "GAGEDATA",   "INSPDATA",
                                  "PART",          "PARTNO",    "VERSION", "ORDERNO",    "CUSTOMERNO",
                                  "DATE",          "GAGEID",    "IDENTNO", "GAGETYPE",   "INSPCATALOG",
                                  "CERTIFICATEID", "INSPECTOR", "RESULT",  "REMARKS",    "MANUFACTURER",
                                  "LOCATION"};
constexpr int kNameCount = int(std::size(kNames));

consteval int kindOf(const char* name) {
    for (int k = 0; k < kNameCount; ++k) {
        const char* a = kNames[k];
        const char* b = name;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b) return k;
    }
    throw "not a name of the format";
}

// A name of the format as the code writes it, with its kind.
struct LeafName {
    const char* text;
    int kind;
    consteval LeafName(const char* name) : text(name), kind(kindOf(name)) {}
};

// The format's names share one text each instead of a copy per element; *kind
// is the name's place among them, or -1.
QString nameOf(QStringView name, int* kind) {
    static const auto known = [] {
        std::array<QString, kNameCount> out;
        for (int k = 0; k < kNameCount; ++k)
            out[std::size_t(k)] = QLatin1String(kNames[k]);
        return out;
    }();
    for (int k = 0; k < kNameCount; ++k)
        if (name == known[std::size_t(k)]) {
            *kind = k;
            return known[std::size_t(k)];
        }
    *kind = -1;
    return name.toString();
}

// Reads the element the reader stands on, with everything below it.
void readElement(Parse& p, Element& e, int depth) {
    QXmlStreamReader& r = p.r;
    e.name = nameOf(r.name(), &e.kind);
    e.line = r.lineNumber();
    while (!r.atEnd()) {
        p.token();
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            if (depth + 1 > MaxDepth)
                throw Failure{
                    tr(QStringLiteral("Das Element „%1“ (Zeile %2) ist tiefer verschachtelt als das "
                                      "Format erlaubt")
                           .arg(r.name().toString())
                           .arg(r.lineNumber()),
                       QStringLiteral("the element \"%1\" (line %2) is nested deeper than the format allows")
                           .arg(r.name().toString())
                           .arg(r.lineNumber()))};
            // White space before the first child is layout, not the element's text.
            if (!e.textContent) e.text.clear();
            // A step holds eight leaves: one allocation for most elements.
            if (e.children.empty()) e.children.reserve(8);
            e.children.emplace_back();
            readElement(p, e.children.back(), depth + 1);
            break;
        case QXmlStreamReader::Characters:
            if (!r.isWhitespace()) {
                // Most leaves are one piece of text: one allocation of its size.
                if (e.text.isEmpty())
                    e.text = r.text().toString();
                else
                    e.text += r.text();
                e.textContent = true;
            } else if (e.children.empty()) {
                e.text += r.text();
            }
            break;
        case QXmlStreamReader::EndElement:
            return;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            refuseDtd();
        default:
            break;
        }
    }
}

Text notXml(const QXmlStreamReader& r) {
    // The reader's own text is the toolkit's English: for the log, the user reads ours.
    qInfo("TRVXML reader: line %lld, column %lld: %s", static_cast<long long>(r.lineNumber()),
          static_cast<long long>(r.columnNumber()), qUtf8Printable(r.errorString()));
    const char* de = "an dieser Stelle ist der Text nicht wohlgeformt";
    const char* en = "the text is not well-formed here";
    if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        de = "die Datei endet, bevor alle Elemente geschlossen sind";
        en = "the file ends before all elements are closed";
    } else if (r.error() != QXmlStreamReader::NotWellFormedError) {
        de = "unerwarteter Inhalt";
        en = "unexpected content";
    }
    return tr(QStringLiteral("kein gültiges XML (Zeile %1, Spalte %2: %3)")
                  .arg(r.lineNumber())
                  .arg(r.columnNumber())
                  .arg(QString::fromUtf8(de)),
              QStringLiteral("not valid XML (line %1, column %2: %3)")
                  .arg(r.lineNumber())
                  .arg(r.columnNumber())
                  .arg(QLatin1String(en)));
}

// The offset of the first byte that is not UTF-8, or -1.
qsizetype firstNonUtf8(const QByteArray& b) {
    const auto* d = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = d[i];
        int follow = 0;
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return i;
        for (int k = 1; k <= follow; ++k)
            if (i + k >= n || (d[i + k] & 0xC0) != 0x80) return i;
        i += follow + 1;
    }
    return -1;
}

// The encoding the XML declaration names, or "" when it names none.
QString declaredEncoding(const QByteArray& bytes) {
    QByteArray head = bytes.left(256);
    if (head.startsWith("\xEF\xBB\xBF")) head = head.mid(3);
    if (!head.startsWith("<?xml")) return {};
    const qsizetype end = head.indexOf("?>");
    if (end < 0) return {};
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto m = re.match(QString::fromLatin1(head.left(end)));
    return m.hasMatch() ? m.captured(1) : QString();
}

bool isUtf8Name(const QString& encoding) {
    return encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
           encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

// Refuses a file whose code is not known or whose bytes are not in it. True
// when the text must be decoded as UTF-8 before the reader sees it: a UTF-8
// byte-order mark says how the file was saved, also where an editor left the
// older declaration of another code in it.
bool knownEncoding(const QByteArray& bytes) {
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    const QString encoding = declaredEncoding(bytes);
    if (!mark && !encoding.isEmpty() && !QStringDecoder(encoding.toLatin1().constData()).isValid())
        throw Failure{tr(QStringLiteral("die Zeichenkodierung „%1“ ist nicht bekannt").arg(encoding),
                         QStringLiteral("the character encoding \"%1\" is not known").arg(encoding))};
    // A UTF-8 file with a byte of another code page: said at its own line, where the reader
    // would name the place it noticed (often the first line).
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && (mark || encoding.isEmpty() || isUtf8Name(encoding))) {
        const qsizetype at = firstNonUtf8(bytes);
        if (at >= 0) {
            const qsizetype line = bytes.left(at).count('\n') + 1;
            throw Failure{
                tr(QStringLiteral("Zeile %1 enthält ein Zeichen, das nicht UTF-8-kodiert ist; die Datei "
                                  "wurde wohl mit einer anderen Zeichenkodierung gespeichert")
                       .arg(line),
                   QStringLiteral("line %1 holds a character that is not UTF-8 encoded; the file was "
                                  "probably saved in another character encoding")
                       .arg(line))};
        }
    }
    return mark && !encoding.isEmpty() && !isUtf8Name(encoding);
}

Element parse(QXmlStreamReader& r, const std::function<void()>& giveWay) {
    Parse p{r, giveWay};
    Element root;
    bool haveRoot = false;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) refuseDtd();
        if (t == QXmlStreamReader::StartElement) {
            readElement(p, root, 1);
            haveRoot = true;
        }
    }
    if (r.hasError()) throw Failure{notXml(r), true};
    if (!haveRoot)
        throw Failure{u8("die Datei enthält kein XML-Element", "the file holds no XML element"), true};
    return root;
}

// Where a problem is: the gauge (position from 1, ident) and the step.
QString where(int gauge, const QString& ident, int step, bool de) {
    QString s = de ? QStringLiteral("Prüfmittel %1").arg(gauge) : QStringLiteral("gauge %1").arg(gauge);
    if (!ident.isEmpty())
        s += de ? QStringLiteral(" (Identnummer „%1“)").arg(ident)
                : QStringLiteral(" (ident \"%1\")").arg(ident);
    if (step > 0)
        s += de ? QStringLiteral(", Prüfschritt %1").arg(step) : QStringLiteral(", step %1").arg(step);
    return s;
}

struct Place {
    int gauge = 0; // from 1; 0: the header
    QString ident;
    int step = 0; // from 1; 0: the gauge's data
    [[noreturn]] void fail(const QString& de, const QString& en) const {
        if (gauge == 0) throw Failure{tr(de, en)};
        throw Failure{tr(where(gauge, ident, step, true) + QStringLiteral(": ") + de,
                         where(gauge, ident, step, false) + QStringLiteral(": ") + en)};
    }
};

Element* child(Element& e, LeafName name) {
    for (Element& c : e.children)
        if (c.kind == name.kind) return &c;
    return nullptr;
}

// A whole number as the export writes it (a sign, then digits, nothing
// around): no placeholder and no "NA", whatever rule asks.
bool plainNumber(const QString& s) {
    QStringView t = s;
    if (t.startsWith(u'-') || t.startsWith(u'+')) t = t.mid(1);
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The leaves of a data element, each holding text only; their texts move
// out of the element, which is read once.
std::vector<Leaf> leavesOf(Element& e, const Place& at) {
    std::vector<Leaf> out;
    out.reserve(e.children.size());
    for (Element& c : e.children) {
        if (!c.children.empty())
            at.fail(QStringLiteral("„%1“ darf nur Text enthalten").arg(c.name),
                    QStringLiteral("\"%1\" may hold text only").arg(c.name));
        out.push_back({std::move(c.name), std::move(c.text), c.line, c.kind});
    }
    if (e.textContent)
        at.fail(QStringLiteral("Text in „%1“").arg(e.name), QStringLiteral("text inside \"%1\"").arg(e.name));
    return out;
}

// The leaves the import takes, and those it reads past.
constexpr const char* kReadLeaves[] = {"ORDERNO",     "CUSTOMERNO",    "DATE",      "IDENTNO", "GAGETYPE",
                                       "INSPCATALOG", "CERTIFICATEID", "INSPECTOR", "RESULT",  "INSPSTEP",
                                       "MARK",        "TARGET",        "HT",        "LT",      "VALUE",
                                       "UNIT",        "REMARK"};
constexpr const char* kAllLeaves[] = {
    "ORDERNO", "CUSTOMERNO", "DATE",   "IDENTNO", "GAGETYPE",     "INSPCATALOG", "CERTIFICATEID", "INSPECTOR",
    "RESULT",  "INSPSTEP",   "MARK",   "TARGET",  "HT",           "LT",          "VALUE",         "UNIT",
    "REMARK",  "VERSION",    "GAGEID", "REMARKS", "MANUFACTURER", "LOCATION",    "PARTNO"};

// What the import would pass over unsaid: a leaf of the format's names in
// another letter case (a verdict the reader does not know is no verdict),
// and a leaf it takes written twice with different values (one of them
// would be lost). Refused, naming the lines.
void refuseLeavesLost(const std::vector<Leaf>& leaves, const Place& at) {
    // The leaves that name the order, the customer, the gauge, its check and
    // its inspector, by the one rule for a lab's keys: another element that
    // spells one of them ("CERTIFICATE_ID") or runs on from it
    // ("INSPECTORNAME") would be passed over with what it holds.
    static const char* const watched[] = {"ORDERNO",       "CUSTOMERNO", "DATE",  "IDENTNO",
                                          "CERTIFICATEID", "INSPECTOR",  "RESULT"};
    static const trvdb::WatchedKeys watchedKeys = [] {
        QStringList k;
        for (const char* n : watched)
            k << QLatin1String(n);
        return trvdb::WatchedKeys(k);
    }();
    // A leaf spelt as the format spells it is its own (the format's names
    // differ in more than case); the others are asked about. Each leaf's
    // place among the read ones, or -1; found by its kind.
    static constexpr int NotTheFormats = -2;
    static const auto formatLeaves = [] {
        const auto at = [](const char* n) {
            std::size_t k = 0;
            while (qstrcmp(kNames[k], n) != 0)
                ++k; // every leaf of the format is among the names
            return k;
        };
        std::array<int, kNameCount> h;
        h.fill(NotTheFormats);
        for (const char* n : kAllLeaves)
            h[at(n)] = -1;
        for (int i = 0; i < int(std::size(kReadLeaves)); ++i)
            h[at(kReadLeaves[i])] = i;
        return h;
    }();
    QVarLengthArray<int, 16> readAs(qsizetype(leaves.size()));
    for (std::size_t i = 0; i < leaves.size(); ++i)
        readAs[qsizetype(i)] = leaves[i].kind < 0 ? NotTheFormats : formatLeaves[std::size_t(leaves[i].kind)];
    const auto own = [&](const Leaf& l) { return readAs[&l - leaves.data()] != NotTheFormats; };
    for (const Leaf& l : leaves) {
        if (own(l)) continue;
        if (std::any_of(std::begin(kAllLeaves), std::end(kAllLeaves), [&](const char* n) {
                return l.name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
            }))
            continue;
        if (const trvdb::WatchedMatch m = watchedKeys.match(l.name); m.how != trvdb::KeyMatch::None)
            at.fail(QStringLiteral("„%1“ (Zeile %2) ist kein Element des Formats und wird nicht als „%3“ "
                                   "gelesen")
                        .arg(l.name)
                        .arg(l.line)
                        .arg(QLatin1String(watched[m.key])),
                    QStringLiteral("\"%1\" (line %2) is no element of the format and is not read as \"%3\"")
                        .arg(l.name)
                        .arg(l.line)
                        .arg(QLatin1String(watched[m.key])));
    }
    for (const Leaf& l : leaves) {
        if (own(l)) continue;
        for (const char* n : kAllLeaves)
            if (l.name != QLatin1String(n) && l.name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                at.fail(QStringLiteral("„%1“ (Zeile %2) ist kein Element des Formats; es heißt „%3“")
                            .arg(l.name)
                            .arg(l.line)
                            .arg(QLatin1String(n)),
                        QStringLiteral("\"%1\" (line %2) is no element of the format; it is \"%3\"")
                            .arg(l.name)
                            .arg(l.line)
                            .arg(QLatin1String(n)));
    }
    for (int k = 0; k < int(std::size(kReadLeaves)); ++k) {
        const char* n = kReadLeaves[k];
        const Leaf* first = nullptr;
        for (const Leaf& l : leaves) {
            if (readAs[&l - leaves.data()] != k) continue;
            if (!first) {
                first = &l;
            } else if (trvdb::labText(correctuml(first->text)) != trvdb::labText(correctuml(l.text))) {
                at.fail(QStringLiteral("„%1“ steht zweimal da, mit verschiedenen Werten (Zeile %2 und %3)")
                            .arg(QLatin1String(n))
                            .arg(first->line)
                            .arg(l.line),
                        QStringLiteral("\"%1\" stands twice, with different values (lines %2 and %3)")
                            .arg(QLatin1String(n))
                            .arg(first->line)
                            .arg(l.line));
            }
        }
    }
}

// The value of the last leaf of that name; null when there is none.
const QString* leaf(const std::vector<Leaf>& leaves, LeafName name) {
    const QString* found = nullptr;
    for (const Leaf& l : leaves)
        if (l.kind == name.kind) found = &l.text;
    return found;
}

// A whole number of 32 bits, blanks around it allowed.
bool wholeNumber(const QString& text, int* out) {
    bool ok = false;
    const qlonglong v = trvdb::labText(text).toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    *out = static_cast<int>(v);
    return true;
}

// Whether the text is a whole number, only beyond 32 bits (said so, not "no number").
bool tooLargeNumber(const QString& text) {
    const QString lab = trvdb::labText(text);
    QStringView t = lab;
    if (t.startsWith(u'-') || t.startsWith(u'+')) t = t.mid(1);
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

// Refuses a leaf that is no whole number, in our words.
[[noreturn]] void failNumber(const Place& at, const char* name, const QString& text) {
    if (tooLargeNumber(text))
        at.fail(
            QStringLiteral("„%1“ ist zu groß für eine ganze Zahl: „%2“").arg(QLatin1String(name), text),
            QStringLiteral("\"%1\" is too large for a whole number: \"%2\"").arg(QLatin1String(name), text));
    at.fail(QStringLiteral("„%1“ ist keine ganze Zahl: „%2“").arg(QLatin1String(name), text),
            QStringLiteral("\"%1\" is not a whole number: \"%2\"").arg(QLatin1String(name), text));
}

// A number leaf: "NA", or any placeholder of the one rule, is the format's
// "no value" (0); anything else must be a whole number, or the file is
// refused rather than booked as 0.
int numberLeaf(const std::vector<Leaf>& leaves, LeafName name, const Place& at, Mode mode,
               bool emptyIsZero = false) {
    const QString* t = leaf(leaves, name);
    if (!t || mode == Mode::Structure) return t ? trvdb::labText(*t).toInt() : 0;
    const bool empty = trvdb::labText(*t).isEmpty();
    if (!plainNumber(*t) && (empty ? emptyIsZero : trvdb::labPlaceholder(*t))) return 0;
    int v = 0;
    if (!wholeNumber(*t, &v)) failNumber(at, name.text, *t);
    return v;
}

const QString& required(const std::vector<Leaf>& leaves, LeafName name, const Place& at) {
    const QString* t = leaf(leaves, name);
    if (!t || trvdb::labText(*t).isEmpty())
        at.fail(QStringLiteral("„%1“ fehlt").arg(QLatin1String(name.text)),
                QStringLiteral("\"%1\" is missing").arg(QLatin1String(name.text)));
    return *t;
}

Step readStep(Element& e, const Place& at, Mode mode) {
    Step s;
    s.leaves = leavesOf(e, at);
    // Names and codes by the one rule for a lab's texts; a remark's blanks are the lab's.
    if (mode == Mode::Import) {
        refuseLeavesLost(s.leaves, at);
        s.inspstep = trvdb::labText(correctuml(required(s.leaves, "INSPSTEP", at)));
    } else if (const QString* t = leaf(s.leaves, "INSPSTEP")) {
        s.inspstep = trvdb::labText(correctuml(*t));
    }
    // A plain "-" is the format's failed mark; any other placeholder is no
    // mark, so the step is named as not given rather than booked by it.
    if (const QString* t = leaf(s.leaves, "MARK")) {
        const QString mark = trvdb::labText(correctuml(*t));
        s.mark = mark != u"-" && trvdb::labPlaceholder(mark) ? QString() : mark;
    }
    if (const QString* t = leaf(s.leaves, "REMARK")) s.remark = trvdb::composed(correctuml(*t));
    // A number the file does not give (no leaf, "NA", "-", empty: the one
    // placeholder rule of every reader) is no number:
    // the step names it rather than holding a measured 0.
    const auto measured = [&](LeafName name) {
        const QString* t = leaf(s.leaves, name);
        if (!t || (!plainNumber(*t) && trvdb::labPlaceholder(*t))) {
            s.notGiven << QLatin1String(name.text);
            return 0;
        }
        return numberLeaf(s.leaves, name, at, mode);
    };
    s.target = measured("TARGET");
    s.ht = measured("HT");
    s.lt = measured("LT");
    s.value = measured("VALUE");
    // The export writes an empty unit for a step without one.
    s.unit = numberLeaf(s.leaves, "UNIT", at, mode, true);
    return s;
}

Gauge readGauge(Element& g, int position, Mode mode) {
    Place at{position, {}, 0};
    if (g.name != u"GAGE")
        at.fail(QStringLiteral("„%1“ steht an Stelle von „GAGE“").arg(g.name),
                QStringLiteral("\"%1\" stands in place of \"GAGE\"").arg(g.name));
    Element* data = child(g, "GAGEDATA");
    if (!data) at.fail(QStringLiteral("„GAGEDATA“ fehlt"), QStringLiteral("\"GAGEDATA\" is missing"));
    Gauge out;
    out.leaves = leavesOf(*data, at);
    // Ident and names by the one rule: "KN-1<TAB>" is the gauge KN-1, never a look-alike.
    const auto lab = [](const QString& t) { return trvdb::labText(correctuml(t)); };
    if (const QString* t = leaf(out.leaves, "IDENTNO")) at.ident = lab(*t);
    if (mode == Mode::Import) {
        refuseLeavesLost(out.leaves, at);
        out.identNo = lab(required(out.leaves, "IDENTNO", at));
        out.gageTypeText = lab(required(out.leaves, "GAGETYPE", at));
        if (!wholeNumber(out.gageTypeText, &out.gageType)) failNumber(at, "GAGETYPE", out.gageTypeText);
    } else {
        out.identNo = at.ident;
        if (const QString* t = leaf(out.leaves, "GAGETYPE")) out.gageTypeText = lab(*t);
    }
    if (const QString* t = leaf(out.leaves, "INSPCATALOG")) out.catalog = lab(*t);
    if (const QString* t = leaf(out.leaves, "CERTIFICATEID"))
        out.certificateId = trvdb::labPlaceholder(*t) ? QString() : lab(*t);
    if (const QString* t = leaf(out.leaves, "INSPECTOR")) out.inspector = lab(*t);
    out.result = numberLeaf(out.leaves, "RESULT", at, mode);

    Element* insp = child(g, "INSPDATA");
    if (!insp) at.fail(QStringLiteral("„INSPDATA“ fehlt"), QStringLiteral("\"INSPDATA\" is missing"));
    int stepNo = 0;
    for (Element& p : insp->children) {
        if (p.name != u"PART")
            at.fail(QStringLiteral("„%1“ steht an Stelle von „PART“").arg(p.name),
                    QStringLiteral("\"%1\" stands in place of \"PART\"").arg(p.name));
        Part part;
        for (Element& c : p.children) {
            if (c.kind == kindOf("PARTNO")) {
                part.partNo = c.text;
            } else if (c.kind == kindOf("INSPECTION")) {
                Place stepAt = at;
                stepAt.step = ++stepNo;
                part.steps.push_back(readStep(c, stepAt, mode));
            } else {
                at.fail(QStringLiteral("„%1“ steht an Stelle von „INSPECTION“").arg(c.name),
                        QStringLiteral("\"%1\" stands in place of \"INSPECTION\"").arg(c.name));
            }
        }
        out.parts.push_back(std::move(part));
    }
    return out;
}

// Takes the tree apart as it goes: each gauge's elements are let go once read.
Document interpret(Element root, Mode mode, const std::function<void()>& giveWay) {
    const Place top;
    if (root.name != u"ROOT")
        top.fail(QStringLiteral("das Wurzelelement heißt „%1“ statt „ROOT“").arg(root.name),
                 QStringLiteral("the root element is \"%1\" instead of \"ROOT\"").arg(root.name));
    Element* head = child(root, "HEAD");
    Element* body = child(root, "BODY");
    if (!head || !body)
        top.fail(
            QStringLiteral("„%1“ fehlt").arg(head ? QStringLiteral("BODY") : QStringLiteral("HEAD")),
            QStringLiteral("\"%1\" is missing").arg(head ? QStringLiteral("BODY") : QStringLiteral("HEAD")));
    Document doc;
    doc.headerLeaves = leavesOf(*head, top);
    if (mode == Mode::Import) refuseLeavesLost(doc.headerLeaves, top);
    const auto lab = [](const QString& t) { return trvdb::labText(correctuml(t)); };
    doc.header.version =
        leaf(doc.headerLeaves, "VERSION") ? lab(*leaf(doc.headerLeaves, "VERSION")) : QString();
    doc.header.orderNo = lab(required(doc.headerLeaves, "ORDERNO", top));
    doc.header.customerNo = lab(required(doc.headerLeaves, "CUSTOMERNO", top));
    doc.header.date = lab(required(doc.headerLeaves, "DATE", top));
    if (body->textContent) top.fail(QStringLiteral("Text in „BODY“"), QStringLiteral("text inside \"BODY\""));
    if (mode == Mode::Import && body->children.empty())
        top.fail(QStringLiteral("„BODY“ enthält kein Prüfmittel"), QStringLiteral("\"BODY\" holds no gauge"));
    int position = 0;
    doc.gauges.reserve(body->children.size());
    for (Element& g : body->children) {
        doc.gauges.push_back(readGauge(g, ++position, mode));
        g = Element();
        if (giveWay) giveWay();
    }
    return doc;
}

} // namespace

int Gauge::stepCount() const {
    int n = 0;
    for (const Part& p : parts)
        n += static_cast<int>(p.steps.size());
    return n;
}

QString correctuml(const QString& text) {
    // Most texts hold no entity text: they stay shared, as they are.
    if (!text.contains(QLatin1Char('&'))) return text;
    static const auto letters = [] {
        std::array<QString, std::size(kEntities)> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = QString::fromUtf8(kEntities[i].letter);
        return out;
    }();
    QString s = text;
    for (std::size_t i = 0; i < letters.size(); ++i)
        s.replace(QLatin1String(kEntities[i].entity), letters[i]);
    return s;
}

QString SaveasTRVXMLHelper1(const QString& text) {
    QString s = text;
    for (const Entity& e : kEntities)
        s.replace(QString::fromUtf8(e.letter), QLatin1String(e.entity));
    return s;
}

namespace {

// A file of two bytes a character (with its mark, or "<" with a zero byte beside it).
bool looksUtf16(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
           (bytes.size() >= 4 &&
            ((bytes[0] == '<' && bytes[1] == '\0') || (bytes[0] == '\0' && bytes[1] == '<')));
}

} // namespace

ReadResult readText(const QByteArray& bytes, Mode mode, const std::function<void()>& giveWay) {
    ReadResult out;
    try {
        if (knownEncoding(bytes)) {
            // The reader of a decoded text leaves the declaration's code aside.
            QXmlStreamReader r(QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3));
            out.doc = interpret(parse(r, giveWay), mode, giveWay);
        } else {
            // Read through a device, the reader decodes a piece at a time
            // rather than the whole file into one text first.
            QBuffer device;
            device.setData(bytes);
            device.open(QIODevice::ReadOnly);
            QXmlStreamReader r(&device);
            out.doc = interpret(parse(r, giveWay), mode, giveWay);
        }
        out.ok = true;
    } catch (const Failure& f) {
        out.error = f.text;
        out.notXml = f.notXml;
        // What the reader could not take is the encoding, not the text: said so.
        if (f.notXml && looksUtf16(bytes))
            out.error = u8("die Datei ist in UTF-16 gespeichert und passt nicht zu ihrer Kopfzeile; bitte "
                           "speichern Sie sie als UTF-8",
                           "the file is saved in UTF-16 and does not match its first line; please save it "
                           "as UTF-8");
    }
    return out;
}

ReadResult readString(const QString& text, Mode mode) {
    ReadResult out;
    try {
        QXmlStreamReader r(text);
        out.doc = interpret(parse(r, {}), mode, {});
        out.ok = true;
    } catch (const Failure& f) {
        out.error = f.text;
        out.notXml = f.notXml;
    }
    return out;
}

ReadResult readFile(const QString& path, qint64 maxBytes, Mode mode, const std::function<void()>& giveWay) {
    ReadResult out;
    QFile f(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        out.error = u8("die Datei ist nicht vorhanden", "the file does not exist");
        return out;
    }
    if (info.size() > maxBytes) {
        out.error = tr(QStringLiteral("die Datei ist größer als %1 MB").arg(maxBytes / (1024 * 1024)),
                       QStringLiteral("the file is larger than %1 MB").arg(maxBytes / (1024 * 1024)));
        return out;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = u8("die Datei kann nicht gelesen werden", "the file cannot be read");
        out.fileError = f.error();
        out.fileErrorText = f.errorString();
        return out;
    }
    // Read one byte past the limit: a file that grew since it was measured is refused too.
    const QByteArray bytes = f.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        out.error = tr(QStringLiteral("die Datei ist größer als %1 MB").arg(maxBytes / (1024 * 1024)),
                       QStringLiteral("the file is larger than %1 MB").arg(maxBytes / (1024 * 1024)));
        return out;
    }
    return readText(bytes, mode, giveWay);
}

QString listing(const Document& doc) {
    QString out;
    auto line = [&out](const QString& name, const QString& value) {
        out += name + QLatin1Char(' ') + value + QLatin1Char('\n');
    };
    for (const Leaf& l : doc.headerLeaves)
        line(l.name, l.text);
    for (const Gauge& g : doc.gauges) {
        for (const Leaf& l : g.leaves)
            line(l.name, l.text);
        for (const Part& p : g.parts) {
            line(QStringLiteral("PART"), p.partNo);
            for (const Step& s : p.steps) {
                line(QStringLiteral("INSPECTION"), s.inspstep);
                for (const Leaf& l : s.leaves)
                    line(l.name, l.text);
            }
        }
    }
    return out;
}

QString write(const Header& header, const std::vector<OutGauge>& gauges) {
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    // One rule for every text leaf: German letters as entity texts, "NA" for none.
    auto leafText = [](const QString& s) {
        return s.isEmpty() ? QStringLiteral("NA") : SaveasTRVXMLHelper1(s);
    };
    w.writeStartElement(QStringLiteral("ROOT"));
    w.writeStartElement(QStringLiteral("HEAD"));
    w.writeTextElement(QStringLiteral("VERSION"), QStringLiteral("1000"));
    w.writeTextElement(QStringLiteral("ORDERNO"), leafText(header.orderNo));
    w.writeTextElement(QStringLiteral("CUSTOMERNO"), leafText(header.customerNo));
    w.writeTextElement(QStringLiteral("DATE"), leafText(header.date));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("BODY"));
    for (const OutGauge& g : gauges) {
        w.writeStartElement(QStringLiteral("GAGE"));
        w.writeStartElement(QStringLiteral("GAGEDATA"));
        w.writeTextElement(QStringLiteral("GAGEID"), g.gageId);
        w.writeTextElement(QStringLiteral("IDENTNO"), leafText(g.identNo));
        w.writeTextElement(QStringLiteral("GAGETYPE"), leafText(g.gageType));
        w.writeTextElement(QStringLiteral("INSPCATALOG"), leafText(g.catalog));
        w.writeTextElement(QStringLiteral("CERTIFICATEID"), leafText(g.certificateId));
        w.writeTextElement(QStringLiteral("INSPECTOR"), leafText(g.inspector));
        w.writeTextElement(QStringLiteral("RESULT"), leafText(g.result));
        w.writeTextElement(QStringLiteral("REMARKS"), QStringLiteral("NA"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("INSPDATA"));
        w.writeStartElement(QStringLiteral("PART"));
        w.writeTextElement(QStringLiteral("PARTNO"), QStringLiteral("1"));
        for (const OutStep& s : g.steps) {
            w.writeStartElement(QStringLiteral("INSPECTION"));
            w.writeTextElement(QStringLiteral("INSPSTEP"), leafText(s.inspstep));
            w.writeTextElement(QStringLiteral("MARK"), leafText(s.mark));
            w.writeTextElement(QStringLiteral("TARGET"), leafText(s.target));
            w.writeTextElement(QStringLiteral("HT"), leafText(s.ht));
            w.writeTextElement(QStringLiteral("LT"), leafText(s.lt));
            w.writeTextElement(QStringLiteral("VALUE"), leafText(s.value));
            w.writeTextElement(QStringLiteral("UNIT"), s.unit);
            w.writeTextElement(QStringLiteral("REMARK"), QStringLiteral("NA"));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    QString text = QString::fromUtf8(bytes);
    if (!text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    return text;
}

} // namespace vendrix::trvxml
