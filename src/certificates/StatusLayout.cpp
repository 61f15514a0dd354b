#include "certificates/StatusLayout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

void placeStatusControls(controls::ProgressWindow* w, const QString& title, const QRect& label,
                         const QPoint& indicator, bool bar, bool modal) {
    w->setWindowTitle(title);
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
    w->setFixedSize(380, 64);
}
