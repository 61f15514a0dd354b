#include "output/ExcelWriter.h"

#include "controls/Job.h"
#include "controls/ListBox.h"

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
    // The rows are taken in one stretch (a shared copy each), so the file
    // shows the list as it stood; the text is made and written beside the
    // window.
    QStringList headings;
    for (int col = firstColumn; col <= lastColumn; ++col)
        headings << list.heading(col);
    std::vector<QStringList> rows;
    rows.reserve(std::size_t(std::max(0, list.listCount())));
    for (int row = 0; row < list.listCount(); ++row)
        rows.push_back(list.rowCells(row));

    const QString target = path;
    bool written = false;
    QString failure;
    controls::runBeside(
        [&] {
            QString text;
            appendLine(text, headings);
            for (const QStringList& cells : rows) {
                for (int col = firstColumn; col <= lastColumn; ++col) {
                    if (col >= 0 && col < cells.size()) appendCell(text, cells.at(col));
                    text += QLatin1Char('\t');
                }
                text += QLatin1Char('\r');
            }
            // The copies go here, not on the window's thread.
            std::vector<QStringList>().swap(rows);
            QSaveFile file(target);
            if (!file.open(QIODevice::WriteOnly)) {
                failure = file.errorString();
                return;
            }
            file.write(text.toUtf8());
            written = file.commit();
            if (!written) failure = file.errorString();
        },
        {}, QEventLoop::ExcludeUserInputEvents);
    if (!written && error) *error = failure;
    return written;
}

} // namespace output
