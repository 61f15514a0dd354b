/*
 * Shows the progress of long work as a bar or, where no end is known, as a turning wheel.
 * ProgressWindow holds both, and setMaximum() decides which one is seen. setMessage() and
 * setValue() repaint at once, so the window keeps up even while the work does not return to the
 * event loop. After each new message the label is fitted again, by its layout if the window has
 * one and otherwise around the place it was first given.
 */
#include "controls/Progress.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace controls {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void ProgressBar::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (mouseDownHook_ && mouseDownHook_(p.x(), p.y())) {
        event->accept();
        return;
    }
    QProgressBar::mousePressEvent(event);
}

ProgressWheel::ProgressWheel(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make a full turn in just under a second.
        step_ = (step_ + 1) % 12;
        update();
    });
    setFixedSize(16, 16);
}

void ProgressWheel::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double r = std::min(width(), height()) / 2.0 - 1.5;
    for (int i = 0; i < 12; ++i) {
        // Spoke 0 points straight up (-90 degrees); as y grows downwards, the following spokes go
        // clockwise, so spoke 3 points right.
        const double a = (i * 30.0 - 90.0) * M_PI / 180.0;
        // The spoke at step_ is the darkest. With step_ 3, spoke 3 gets 60, spoke 4 gets 75 and
        // spoke 2, the last in the round, gets 225. Adding 12 keeps the remainder from going
        // negative.
        const int shade = 60 + ((i - step_ + 12) % 12) * 15;
        g.setPen(QPen(QColor(shade, shade, shade), 1.6, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.45,
                   c + QPointF(std::cos(a), std::sin(a)) * r);
    }
}

// The timer runs only while the wheel is visible; step_ is kept, so the wheel goes on from where
// it stopped.
void ProgressWheel::showEvent(QShowEvent*) {
    timer_->start();
}

void ProgressWheel::hideEvent(QHideEvent*) {
    timer_->stop();
}

ProgressWindow::ProgressWindow(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), message_(new QLabel(this)),
      bar_(new QProgressBar(this)), wheel_(new ProgressWheel(this)) {
    setWindowTitle(title);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(wheel_);
    row->addWidget(message_, 1);
    layout->addLayout(row);
    layout->addWidget(bar_);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    wheel_->hide();
    // At the window's fixed width a longer message wraps and the window grows to hold it.
    message_->setWordWrap(true);
    setFixedWidth(360);
}

QString ProgressWindow::message() const {
    return message_->text();
}

void ProgressWindow::setMessage(const QString& text) {
    // A new message ends the waiting state, so a later showWaiting() with an empty text does not
    // bring back an older one.
    waitingShown_ = false;
    message_->setText(text);
    if (!layout())
        fitPlacedMessage();
    else
        fitLaidOutMessage();
    message_->repaint();
}

void ProgressWindow::showWaiting(const QString& text) {
    if (text.isEmpty()) {
        if (waitingShown_) setMessage(own_);
        return;
    }
    // Only the first waiting text saves the message. After "Copying", waiting texts "A" and "B"
    // and then an empty one, "Copying" is shown again.
    if (!waitingShown_) own_ = message();
    if (message() != text) setMessage(text);
    // Set after setMessage(), which clears it.
    waitingShown_ = true;
}

// A message placed by hand keeps its one line while the text fits it; a
// longer one (a quit's words while the job ends) or one of several lines
// wraps, centred on the same line, in the room between the bar and the
// window's edge.
void ProgressWindow::fitPlacedMessage() {
    // Taken once, at the first message set without a layout, so the label must have its place by
    // then. Later fits start from this place and not from the geometry an earlier long message
    // left behind.
    if (!placed_.isValid()) placed_ = message_->geometry();
    message_->setWordWrap(false);
    const QSize hint = message_->sizeHint();
    // A line as wide as the place holds it: the hint adds a pixel of its own.
    const QFontMetrics metrics(message_->font());
    const QString text = message_->text();
    const bool oneLine = !text.contains(QLatin1Char('\n')) &&
                         metrics.horizontalAdvance(text) <= placed_.width() &&
                         metrics.height() <= placed_.height();
    if (oneLine || (hint.width() <= placed_.width() && hint.height() <= placed_.height())) {
        message_->setGeometry(placed_);
        return;
    }
    message_->setWordWrap(true);
    const int needed = message_->heightForWidth(placed_.width());
    const int top = bar_->isVisible() ? bar_->geometry().bottom() + 1 : 0;
    const int room = height() - top;
    // With the bar ending above y 30, a window 80 high and a text needing 40, the room is 50.
    // Around a centre at y 40 the text would start at 20 and cover the bar, so it is moved down to
    // 30. As height never exceeds room, the clamp's upper end is never below top.
    const int height = std::min(needed, room);
    const int y = std::clamp(placed_.center().y() - height / 2, top, top + room - height);
    message_->setGeometry(placed_.x(), y, placed_.width(), height);
}

// The layout is activated first so that it measures the new text. The window only grows: a shorter
// message later leaves its height alone.
void ProgressWindow::fitLaidOutMessage() {
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
}

int ProgressWindow::maximum() const {
    return bar_->maximum();
}

// Zero and negative values both become the range 0 to 0, which is what showsWheel() tests for.
void ProgressWindow::setMaximum(int maximum) {
    const bool wheel = maximum <= 0;
    bar_->setRange(0, wheel ? 0 : maximum);
    bar_->setVisible(!wheel);
    wheel_->setVisible(wheel);
}

int ProgressWindow::value() const {
    return bar_->value();
}

void ProgressWindow::setValue(int value) {
    // QProgressBar ignores a value outside its range, so a larger maximum has to be set before the
    // value.
    bar_->setValue(value);
    bar_->repaint();
}

bool ProgressWindow::showsWheel() const {
    return bar_->maximum() == 0;
}

} // namespace controls
