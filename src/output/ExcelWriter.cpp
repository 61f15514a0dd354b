#include "output/ExcelWriter.h"

#include "controls/Job.h"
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
    // The text is made in one stretch, so the file shows the list as it
    // stood; it is turned into bytes a slice at a time with a turn of the
    // event loop in between.
    const int rows = list.listCount();
    QString text;
    text.reserve(qsizetype(rows + 1) * std::max(1, lastColumn - firstColumn + 1) * 16);
    for (int row = -1; row < rows; ++row) {
        for (int col = firstColumn; col <= lastColumn; ++col) {
            appendCell(text, row < 0 ? list.heading(col) : list.cell(row, col));
            text += QLatin1Char('\t');
        }
        text += QLatin1Char('\r');
    }
    const QString target = path;

    constexpr qsizetype kSlice = 128 * 1024;
    QByteArray bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = std::min(text.size(), from + kSlice);
        // A slice never parts the two halves of one character.
        if (to < text.size() && text.at(to - 1).isHighSurrogate()) ++to;
        bytes += QStringView(text).sliced(from, to - from).toUtf8();
        from = to;
        searchops::giveWay();
    }

    // The file goes to the disk beside the window: on a busy disk its sync
    // alone can take longer than a window may wait.
    bool written = false;
    QString why;
    controls::runBesideHoldingInput([&] {
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly)) {
            why = file.errorString();
            return;
        }
        // The user's alone, as every other file the program writes: a list
        // names gauges, holders and costs.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(bytes);
        written = file.commit();
        if (!written) why = file.errorString();
    });
    if (!written && error) *error = why;
    return written;
}

} // namespace output
