/*
 * Splits the widget between two auto-repeating tool buttons and passes their clicks on as Up and
 * Down, so holding a button repeats the signal.
 */
#include "controls/LittleArrows.h"

#include <QToolButton>

LittleArrows::LittleArrows(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setIconSize(QSize(7, 7));
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, &LittleArrows::Up);
    connect(down_, &QToolButton::clicked, this, &LittleArrows::Down);
}

void LittleArrows::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 15 gives 7 above and 8 below.
    down_->setGeometry(0, half, width(), height() - half);
}
