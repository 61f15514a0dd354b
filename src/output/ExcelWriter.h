#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace controls {
class ListBox;
}

namespace output {

// The spreadsheet text of a table: one line of headings, then one line per
// row; every cell is followed by a tab and every line ends with a carriage
// return. A tab or line break inside a cell becomes a blank, so a cell never
// splits a line. Texts are UTF-8, with no byte-order mark, from every back-end.
QByteArray excelText(const QStringList& headings, const std::vector<QStringList>& rows);

// Writes the headings and the rows of a list's columns first to last, in the
// list's current order, to path. False (with the reason in error) when the
// file cannot be written; nothing half-written is left then.
bool saveAsExcelFile(const controls::ListBox& list, const QString& path, int firstColumn, int lastColumn,
                     QString* error = nullptr);

} // namespace output
