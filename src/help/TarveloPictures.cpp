/*
 * Paints the about box's two pictures with QPainter, so no image file is loaded. Each function
 * fills a new pixmap with white first, since its content is undefined until then, and returns it
 * by value.
 */
#include "help/TarveloPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tarvelopictures {

QPixmap startPicture() {
    QPixmap p(440, 319);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, 100);
    band.setColorAt(0, QColor(24, 62, 112));
    band.setColorAt(1, QColor(62, 118, 178));
    g.fillRect(0, 0, 440, 100, band);
    // A dial gauge's face on the right of the band.
    g.setPen(QPen(QColor(230, 238, 248), 3));
    g.setBrush(QColor(255, 255, 255, 40));
    g.drawEllipse(QPoint(372, 50), 34, 34);
    g.setPen(QPen(QColor(230, 238, 248), 2));
    // Twelve ticks, 30 degrees apart. Each turn restores the saved state, as translate and rotate
    // would otherwise add up. For i = 3 the tick lies right of the centre, from x 396 to 402.
    for (int i = 0; i < 12; ++i) {
        g.save();
        g.translate(372, 50);
        g.rotate(i * 30);
        g.drawLine(0, -30, 0, -24);
        g.restore();
    }
    g.setPen(QPen(QColor(255, 196, 64), 3));
    g.drawLine(372, 50, 392, 32);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(28, 14, 300, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tarvelo 3"));
    f.setPixelSize(13);
    f.setBold(false);
    g.setFont(f);
    g.drawText(QRect(30, 62, 320, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Prüfmittelverwaltung und Kalibrierung"));
    g.setPen(QPen(QColor(62, 118, 178), 1));
    g.drawLine(40, 240, 400, 240);
    return p;
}

QPixmap makerLogo() {
    QPixmap p(100, 35);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(24, 62, 112));
    g.drawEllipse(QRectF(4, 8, 19, 19));
    g.setBrush(Qt::white);
    // The 9 px white disc shares its centre (13.5, 17.5) with the 19 px one and leaves a ring 5 px
    // wide.
    g.drawEllipse(QRectF(9, 13, 9, 9));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(17);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(24, 62, 112));
    g.drawText(QRect(27, 0, 73, 35), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("orvane"));
    return p;
}

} // namespace tarvelopictures
