#include "output/ExcelWriter.h"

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
    QString text;
    for (int col = firstColumn; col <= lastColumn; ++col) {
        appendCell(text, list.heading(col));
        text += QLatin1Char('\t');
    }
    text += QLatin1Char('\r');
    for (int row = 0; row < list.listCount(); ++row) {
        for (int col = firstColumn; col <= lastColumn; ++col) {
            appendCell(text, list.cell(row, col));
            text += QLatin1Char('\t');
        }
        text += QLatin1Char('\r');
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    file.write(text.toUtf8());
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace output
