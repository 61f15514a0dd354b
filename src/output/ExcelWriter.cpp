#include "output/ExcelWriter.h"

#include "controls/ListBox.h"

#include <QSaveFile>

namespace output {

namespace {

QString oneLine(QString cell) {
    for (QChar& c : cell)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return cell;
}

void appendLine(QString& text, const QStringList& cells) {
    for (const QString& cell : cells) {
        text += oneLine(cell);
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
    QStringList headings;
    for (int col = firstColumn; col <= lastColumn; ++col)
        headings << list.heading(col);
    std::vector<QStringList> rows;
    rows.reserve(size_t(list.listCount()));
    for (int row = 0; row < list.listCount(); ++row) {
        QStringList cells;
        for (int col = firstColumn; col <= lastColumn; ++col)
            cells << list.cell(row, col);
        rows.push_back(cells);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    file.write(excelText(headings, rows));
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace output
