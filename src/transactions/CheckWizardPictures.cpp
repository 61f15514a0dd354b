/*
 * Paints the wizards' pictures in code and hands them out by name. picture() draws each one on its
 * first request and keeps it in a static hash for later calls. The hash has no lock and QPixmap
 * belongs to the GUI thread, so calls must come from there, after the application object exists.
 */
#include "transactions/CheckWizardPictures.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace checkwizard {

namespace {

// A new QPixmap has undefined content, so it is cleared to transparent; what a picture leaves
// unpainted then shows the background behind it.
QPixmap canvas(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// A road that forks, the left lane bending away: the choice of a way.
QPixmap laneSplitLeft() {
    // Painted from back to front: sky, grass from y 110 down, road, side lane, markings. Each
    // layer covers the one before, so the order matters.
    QPixmap pm = canvas(167, 245);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 245);
    sky.setColorAt(0, QColor(150, 190, 235));
    sky.setColorAt(1, QColor(225, 238, 250));
    g.fillRect(pm.rect(), sky);
    g.fillRect(QRect(0, 110, 167, 135), QColor(120, 175, 100));
    QPainterPath road;
    road.moveTo(40, 245);
    road.cubicTo(60, 190, 80, 150, 83, 110);
    road.lineTo(95, 110);
    road.cubicTo(100, 150, 120, 190, 140, 245);
    road.closeSubpath();
    g.fillPath(road, QColor(90, 90, 95));
    QPainterPath fork;
    // The side lane starts and ends about on the road's left edge, at (70,170) and (60,190), and
    // has the same grey, so both read as one surface.
    fork.moveTo(70, 170);
    fork.cubicTo(50, 150, 20, 140, 0, 138);
    fork.lineTo(0, 152);
    fork.cubicTo(25, 156, 45, 168, 60, 190);
    fork.closeSubpath();
    g.fillPath(fork, QColor(90, 90, 95));
    QPen dash(QColor(250, 250, 250), 3, Qt::DashLine);
    g.setPen(dash);
    g.drawLine(QPointF(90, 245), QPointF(89, 112));
    g.setPen(QPen(QColor(250, 210, 60), 3));
    QPainterPath arrow;
    arrow.moveTo(88, 225);
    arrow.cubicTo(80, 190, 50, 165, 20, 150);
    g.drawPath(arrow);
    QPainterPath head;
    // The triangle encloses the curve's end at (20,150) and so hides the blunt end of the line.
    head.moveTo(12, 146);
    head.lineTo(28, 142);
    head.lineTo(22, 158);
    head.closeSubpath();
    g.fillPath(head, QColor(250, 210, 60));
    return pm;
}

// A round blue "i".
QPixmap hint() {
    QPixmap pm = canvas(32, 32);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(20, 70, 150), 1.5));
    g.setBrush(QColor(60, 130, 210));
    g.drawEllipse(QRectF(2, 2, 28, 28));
    // Without a pen the dot and the stem get no blue outline.
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(14, 7, 4.5, 4.5));
    g.drawRoundedRect(QRectF(14, 13.5, 4.5, 12), 1.5, 1.5);
    return pm;
}

// A calendar sheet with a red header.
QPixmap calendarIcon() {
    QPixmap pm = canvas(20, 20);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 60), 1));
    g.setBrush(Qt::white);
    // The half-pixel offset puts the 1 pixel outline exactly on whole pixels, which keeps it sharp
    // under antialiasing.
    g.drawRect(QRectF(2.5, 3.5, 15, 14));
    g.fillRect(QRectF(3, 4, 14, 4), QColor(200, 40, 40));
    g.setPen(QPen(QColor(60, 60, 60), 1.5));
    g.drawLine(QPointF(6.5, 2), QPointF(6.5, 5));
    g.drawLine(QPointF(13.5, 2), QPointF(13.5, 5));
    // Three rows of four day marks: they start at x 4.5, 7.5, 10.5 and 13.5 and y 9.5, 12.1 and
    // 14.7. The last one ends at 15.3, 16.3, still inside the sheet's edge at 17.5.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            g.fillRect(QRectF(4.5 + c * 3, 9.5 + r * 2.6, 1.8, 1.6), QColor(70, 70, 70));
    return pm;
}

// A gauge block beside a measuring arrow: a reference gauge.
QPixmap reference() {
    QPixmap pm = canvas(20, 20);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 60), 1));
    g.setBrush(QColor(190, 200, 210));
    g.drawRect(QRectF(3.5, 6.5, 9, 11));
    // The green bar spans y 3 to 18 with a cross stroke at each end; the red line lies level with
    // its upper end.
    g.setPen(QPen(QColor(40, 150, 60), 1.5));
    g.drawLine(QPointF(15.5, 3), QPointF(15.5, 18));
    g.drawLine(QPointF(13.5, 3), QPointF(17.5, 3));
    g.drawLine(QPointF(13.5, 18), QPointF(17.5, 18));
    g.setPen(QPen(QColor(200, 40, 40), 1.5));
    g.drawLine(QPointF(2, 3), QPointF(14, 3));
    return pm;
}

} // namespace

// Names are compared with case, so "Hint" matches and "hint" does not. An unknown name gives a
// null pixmap, which is stored too and returned from the hash the next time. Copies share their
// pixel data, so returning by value is cheap.
QPixmap picture(const QString& name) {
    static QHash<QString, QPixmap> made;
    const auto it = made.constFind(name);
    if (it != made.constEnd()) return *it;
    QPixmap pm;
    if (name == QLatin1String("lane_split_left"))
        pm = laneSplitLeft();
    else if (name == QLatin1String("Hint"))
        pm = hint();
    else if (name == QLatin1String("calendaricon"))
        pm = calendarIcon();
    else if (name == QLatin1String("reference"))
        pm = reference();
    made.insert(name, pm);
    return pm;
}

} // namespace checkwizard
