#include "certificates/StatusLayout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

#include <algorithm>

namespace {
// The room of the title bar's buttons and margins beside the title.
constexpr int TitleBarRoom = 160;
constexpr int BaseWidth = 380;
} // namespace

int statusWindowWidth(const QWidget* w, const QString& title) {
    QFont bold = w->font();
    bold.setBold(true);
    return std::max(BaseWidth, QFontMetrics(bold).horizontalAdvance(title) + TitleBarRoom);
}

void placeStatusControls(controls::ProgressWindow* w, const QString& title, const QRect& placedLabel,
                         const QPoint& placedIndicator, bool bar, bool modal) {
    w->setWindowTitle(title);
    // The titles are long: the window grows until the window manager can
    // show its title whole, and its controls move along to stay centred.
    const int width = statusWindowWidth(w, title);
    const QPoint shift((width - BaseWidth) / 2, 0);
    const QRect label = placedLabel.translated(shift);
    const QPoint indicator = placedIndicator + shift;
    w->setModal(modal);
    delete w->layout();
    if (auto* text = w->findChild<QLabel*>()) {
        QFont font = text->font();
        font.setPointSize(10);
        font.setBold(false);
        // The text stays on its one line: a smaller size where this desktop's
        // font is wider than the box.
        while (font.pointSize() > 7 && QFontMetrics(font).horizontalAdvance(text->text()) > label.width())
            font.setPointSize(font.pointSize() - 1);
        text->setFont(font);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(false);
        text->setGeometry(label);
    }
    if (bar) {
        w->bar()->setRange(0, 0);
        w->bar()->setTextVisible(false);
        w->bar()->setGeometry(QRect(indicator, QSize(340, 12)));
        w->bar()->show();
        w->wheel()->hide();
    } else {
        w->wheel()->setGeometry(QRect(indicator, QSize(16, 16)));
        w->wheel()->show();
        w->bar()->hide();
    }
    w->setFixedSize(width, 64);
}
