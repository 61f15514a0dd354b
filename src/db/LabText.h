#pragma once

#include <QString>
#include <QStringView>

// The one rule by which every reader of a lab's file takes a key, an ident
// or a name: how it was typed on the lab's system does not make it another.
namespace trvdb {

// Composed letters (a decomposed umlaut is the umlaut), every kind of white
// space around it left out (tabs, non-breaking spaces, a stray byte-order
// mark) and any inside it a plain blank. What is stored and shown of it.
QString labText(QStringView text);

// labText in one letter case: two texts with the same key are the same key,
// ident or name.
QString labKey(QStringView text);

bool sameLabKey(QStringView a, QStringView b);

// Only the composed letters, for a value whose blanks are the lab's own.
QString composed(const QString& text);

} // namespace trvdb
