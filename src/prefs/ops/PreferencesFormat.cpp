#include "prefs/ops/PreferencesFormat.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace prefs {

namespace {

// A node of the parsed line: an element with its children, or a text.
struct Node {
    bool isText = false;
    QString name; // element name; "#text" for a text node
    QString text;
    std::vector<Node> children;
};

// Reads the document element with white-space-only text dropped. Comments and
// processing instructions carry no settings and are skipped.
bool parseTree(const QByteArray& line, Node& root) {
    QXmlStreamReader xml(line);
    std::vector<Node*> open;
    bool haveRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            Node n;
            n.name = xml.name().toString();
            if (open.empty()) {
                root = std::move(n);
                haveRoot = true;
                open.push_back(&root);
            } else {
                open.back()->children.push_back(std::move(n));
                open.push_back(&open.back()->children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty()) open.pop_back();
            break;
        case QXmlStreamReader::Characters: {
            if (open.empty() || xml.isWhitespace()) break;
            auto& kids = open.back()->children;
            // Text split around a CDATA section is still one text.
            if (!kids.empty() && kids.back().isText) {
                kids.back().text += xml.text();
            } else {
                Node t;
                t.isText = true;
                t.name = QStringLiteral("#text");
                t.text = xml.text().toString();
                kids.push_back(std::move(t));
            }
            break;
        }
        default:
            break;
        }
    }
    return haveRoot && !xml.hasError();
}

// The value of an element's first child; false when the element has none.
bool firstChildValue(const Node& element, QString& value) {
    if (element.isText || element.children.empty()) return false;
    const Node& first = element.children.front();
    value = first.isText ? first.text : QString();
    return true;
}

// Reads the children of GENERAL or USERPREF until one has no content.
bool readSection(const Node& section, QList<Setting>& out) {
    for (const Node& child : section.children) {
        QString value;
        if (!firstChildValue(child, value)) return false;
        out.append(Setting{child.name, value});
    }
    return true;
}

void writeValue(QXmlStreamWriter& w, const QString& value) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\n' && c != u'\r') continue;
        if (i > start) w.writeCharacters(value.mid(start, i - start));
        w.writeEntityReference(c == u'\n' ? QStringLiteral("#10") : QStringLiteral("#13"));
        start = i + 1;
    }
    if (start < value.size() || value.isEmpty()) w.writeCharacters(value.mid(start));
}

void writeSection(QXmlStreamWriter& w, const QString& name, const QList<Setting>& settings) {
    w.writeStartElement(name);
    for (const Setting& s : settings) {
        w.writeStartElement(s.key);
        writeValue(w, s.value);
        w.writeEndElement();
    }
    w.writeEndElement();
}

} // namespace

QString connectionValue(QStringView key, const QString& value) {
    // From an older program or a hand edit.
    const QString v = key == u"DBHOST" ? value.trimmed() : value;
    if (v != u"NA") return v;
    if (key == u"DBUSERNAME") return QStringLiteral("admin");
    if (key == u"DBNAME" || key == u"DBPASSWD" || key == u"DBHOST" || key == u"DBPORT") return {};
    return v;
}

QByteArray firstLine(const QByteArray& content) {
    qsizetype end = content.size();
    const qsizetype lf = content.indexOf('\n');
    const qsizetype cr = content.indexOf('\r');
    if (lf >= 0) end = lf;
    if (cr >= 0 && cr < end) end = cr;
    return content.left(end);
}

QByteArray PreferencesDocument::render() const {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("ROOT"));
    writeSection(w, QStringLiteral("GENERAL"), general);
    writeSection(w, QStringLiteral("USERPREF"), userpref);
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError()) return {};
    // The writer ends the document with a line break; the file must stay one line.
    while (out.endsWith('\n') || out.endsWith('\r'))
        out.chop(1);
    return out;
}

ReadResult readPreferencesDocument(const QByteArray& fileContent) {
    ReadResult r;
    Node root;
    if (!parseTree(firstLine(fileContent), root)) {
        r.outcome = ReadOutcome::NotWellFormed;
        return r;
    }
    if (root.children.size() < 2) {
        r.outcome = ReadOutcome::Incomplete;
        return r;
    }
    const Node& general = root.children[0];
    const Node& userpref = root.children[1];
    if (root.name != u"ROOT" || general.name != u"GENERAL" || userpref.name != u"USERPREF") {
        r.outcome = ReadOutcome::WrongStructure;
        return r;
    }
    if (!readSection(general, r.general) || !readSection(userpref, r.userpref)) {
        r.outcome = ReadOutcome::Incomplete;
        return r;
    }
    r.outcome = ReadOutcome::Read;
    return r;
}

} // namespace prefs
