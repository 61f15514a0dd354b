#pragma once

#include "controls/TextView.h"
#include "preview/ops/PrintViews.h"

namespace preview {

// The gauge list as the preview shows it, line by line: the head lines, then
// each row's line made when it is asked for, by the formatter the whole
// report uses. A cell's line break stays in its row's line, as '\n'.
class ListLines : public controls::TextLines {
  public:
    // The head: the report's lines before its rows.
    ListLines(QStringList head, ListRows rows);

    qsizetype count() const override;
    QString line(qsizetype i) const override;
    qsizetype longest() const override { return longest_; }
    QString text() const override;

  private:
    QStringList head_;
    ListRows rows_;
    qsizetype longest_ = 0;
};

} // namespace preview
