#include "preview/ListLines.h"

#include "preview/ops/ReportText.h"

#include <algorithm>

namespace preview {

ListLines::ListLines(QStringList head, ListRows rows) : head_(std::move(head)), rows_(std::move(rows)) {
    // A row ends in at least the three blanks after a cut cell.
    longest_ = rows_.empty() ? 0 : 32 + 26 + 12 + 18 - 3;
    longest_ = std::max(longest_, controls::PlainLines(head_).longest());
}

qsizetype ListLines::count() const {
    // The report's last carriage return ends in an empty line.
    return head_.size() + qsizetype(rows_.size()) + 1;
}

QString ListLines::line(qsizetype i) const {
    if (i < head_.size()) return head_.at(i);
    const std::size_t row = std::size_t(i - head_.size());
    if (row >= rows_.size()) return QString();
    QString out;
    appendGaugeListRows(out, rows_, row, row + 1);
    out.chop(1); // its carriage return
    if (out.contains(QLatin1Char('\r')) || out.contains(QLatin1Char('\n'))) out = newlineLines(out);
    return out;
}

QString ListLines::text() const {
    QString report;
    for (const QString& l : head_) {
        report += l;
        report += kCR;
    }
    appendGaugeListRows(report, rows_, 0, rows_.size());
    // Without a '\n' in it every line ends in a lone '\r': changed in place,
    // with no second text of millions of characters.
    if (!report.contains(QLatin1Char('\n'))) return report.replace(kCR, QLatin1Char('\n'));
    return newlineLines(report);
}

} // namespace preview
