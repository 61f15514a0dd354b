#pragma once

#include <QString>
#include <QStringView>

// The one rule by which every reader of a lab's file takes a key, an ident
// or a name: how it was typed on the lab's system does not make it another.
namespace trvdb {

// Composed letters (a decomposed umlaut is the umlaut), every kind of white
// space and every format character around it left out (tabs, non-breaking
// spaces, a stray byte-order mark, U+2060), format characters inside it too,
// and each white space inside it a plain blank. What is stored and shown of it.
QString labText(QStringView text);

// labText in one letter case, a run of blanks inside it one blank: two texts
// with the same key are the same key, ident or name.
QString labKey(QStringView text);

bool sameLabKey(QStringView a, QStringView b);

// A value without the format characters around it (U+2060, U+200B, U+FEFF,
// a soft hyphen: never a lab's letter), its white space the lab's own.
QString withoutFormatAround(const QString& text);

// Only the composed letters, for a value whose blanks are the lab's own.
QString composed(const QString& text);

} // namespace trvdb
