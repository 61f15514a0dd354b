#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace prefs {

// One setting of a preferences file: the element's name and its text.
struct Setting {
    QString key;
    QString value;
    bool operator==(const Setting&) const = default;
};

// The tree of a preferences file: ROOT holding GENERAL and then USERPREF,
// each a list of elements with one text apiece.
struct PreferencesDocument {
    QList<Setting> general;
    QList<Setting> userpref;

    // The whole document as one line of UTF-8 XML. Both programs read only the
    // first line of the file, so line breaks inside values are written as
    // character references. Empty when a value cannot be written as XML.
    QByteArray render() const;
};

enum class ReadOutcome {
    Read,           // the structure is right and every child was read
    NotWellFormed,  // the first line is no well-formed XML document
    Incomplete,     // a node the reader needs is missing
    WrongStructure, // ROOT, GENERAL and USERPREF are not where they belong
};

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::NotWellFormed;
    // In document order. On Incomplete only the children before the one that
    // failed; on WrongStructure and NotWellFormed none.
    QList<Setting> general;
    QList<Setting> userpref;
};

// Parses the first line of a preferences file (cut at the first CR or LF).
ReadResult readPreferencesDocument(const QByteArray& fileContent);

// The text before the first line break.
QByteArray firstLine(const QByteArray& content);

// A connection value of Tarvelo.preferences (DBNAME, DBUSERNAME, DBPASSWD,
// DBHOST, DBPORT) as both programs take it: "NA" is none, a user "NA" is
// "admin", and blanks around the host are no part of it. Other keys' values
// come back as they stand.
QString connectionValue(QStringView key, const QString& value);

} // namespace prefs
