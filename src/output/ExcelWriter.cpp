#include "output/ExcelWriter.h"

#include "controls/ListBox.h"
#include "search/ops/GiveWay.h"

#include <QSaveFile>

#include <algorithm>

namespace output {

namespace {

bool breaksLine(QChar c) {
    return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// A cell as one piece of its line: a tab or line break becomes a blank.
void appendCell(QString& text, const QString& cell) {
    const qsizetype start = text.size();
    text += cell;
    if (!std::any_of(cell.begin(), cell.end(), breaksLine)) return;
    for (qsizetype i = start; i < text.size(); ++i)
        if (breaksLine(text[i])) text[i] = QLatin1Char(' ');
}

void appendLine(QString& text, const QStringList& cells) {
    for (const QString& cell : cells) {
        appendCell(text, cell);
        text += QLatin1Char('\t');
    }
    text += QLatin1Char('\r');
}

} // namespace

QByteArray excelText(const QStringList& headings, const std::vector<QStringList>& rows) {
    QString text;
    appendLine(text, headings);
    for (const QStringList& row : rows)
        appendLine(text, row);
    return text.toUtf8();
}

bool saveAsExcelFile(const controls::ListBox& list, const QString& path, int firstColumn, int lastColumn,
                     QString* error) {
    // The cells are taken in one stretch, so the file shows the list as it
    // stood; the text is made a slice at a time with a turn of the event
    // loop in between.
    QStringList headings;
    for (int col = firstColumn; col <= lastColumn; ++col)
        headings << list.heading(col);
    const int rows = list.listCount();
    const int columns = std::max(0, lastColumn - firstColumn + 1);
    std::vector<QString> cells;
    cells.reserve(std::size_t(rows) * std::size_t(columns));
    for (int row = 0; row < rows; ++row)
        for (int col = firstColumn; col <= lastColumn; ++col)
            cells.push_back(list.cell(row, col));
    const QString target = path;

    constexpr int kSlice = 2048;
    QByteArray bytes;
    QString text;
    appendLine(text, headings);
    auto cell = cells.cbegin();
    for (int from = 0; from < rows; from += kSlice) {
        for (int row = from; row < std::min(rows, from + kSlice); ++row) {
            for (int col = 0; col < columns; ++col, ++cell) {
                appendCell(text, *cell);
                text += QLatin1Char('\t');
            }
            text += QLatin1Char('\r');
        }
        bytes += text.toUtf8();
        text.clear();
        searchops::giveWay();
    }
    bytes += text.toUtf8();

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    file.write(bytes);
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace output
