#pragma once

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>

namespace controls {

// Puts a control on a page at a fixed place.
template <class W> W* place(QWidget* page, W* widget, int left, int top, int width, int height) {
    widget->setParent(page);
    widget->setGeometry(left, top, width, height);
    return widget;
}

// The layouts give text sizes in points that are shown one pixel each.
inline void setPixelFont(QWidget* w, int pixels) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

// The width of the text a one-line field shows whole, inside its frame and margins.
inline int shownTextWidth(const QLineEdit* field) {
    QStyleOptionFrame opt;
    opt.initFrom(field);
    opt.rect = field->rect();
    opt.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, field) : 0;
    const QRect r = field->style()->subElementRect(QStyle::SE_LineEditContents, &opt, field);
    const QMargins m = field->textMargins();
    return r.width() - m.left() - m.right() - 4; // the field keeps 2 pixels either side
}

// The width at least `width` at which a one-line field of that height shows
// the sample whole in this desktop's font.
inline int widthToShow(QLineEdit* field, int width, int height, const QString& sample) {
    field->resize(width, height);
    return width + std::max(0, field->fontMetrics().horizontalAdvance(sample) - shownTextWidth(field));
}

} // namespace controls
