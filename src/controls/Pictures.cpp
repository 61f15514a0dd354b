/*
 * Supplies pictures by file name. A file in the resources folder beside the program comes first;
 * if there is none or it cannot be loaded, builtIn draws a substitute with QPainter, and an
 * unknown name gives a null pixmap. The outcome, null included, is cached for the rest of the run,
 * so a file added or changed later shows only after a restart. Call picture() on the GUI thread
 * once the application object exists, since QPixmap needs both and the cache has no lock.
 */
#include "controls/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace controls {

namespace {

using Draw = std::function<void(QPainter&)>;

QPixmap drawn(int w, int h, const Draw& draw) {
    QPixmap pm(w, h);
    // A new pixmap has undefined content, so it is cleared before the drawing leaves parts of it
    // untouched.
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    draw(g);
    return pm;
}

// The direction must have length 1, because len and width are measured by multiplying it; a longer
// vector would enlarge the arrow.
void arrow(QPainter& g, QPointF tip, QPointF dir, double len, double width, const QColor& c) {
    // A filled arrow pointing along dir, its tip at tip.
    const QPointF n(-dir.y(), dir.x());
    // Tip (16, 2), direction (0, -1), length 14 and width 24 put the base at (16, 16) and its
    // corners at (28, 16) and (4, 16).
    const QPointF base = tip - dir * len;
    QPainterPath p;
    p.moveTo(tip);
    p.lineTo(base + n * width / 2);
    p.lineTo(base - n * width / 2);
    p.closeSubpath();
    // Filling a path uses neither pen nor brush, so callers need not reset theirs first.
    g.fillPath(p, c);
}

const QColor ink(40, 40, 40);
const QColor blue(30, 100, 190);
const QColor green(40, 150, 60);
const QColor red(200, 40, 40);
const QColor amber(230, 150, 20);

// Toolbar icons are 32 x 32.
QPixmap toolIcon(const Draw& draw) {
    return drawn(32, 32, draw);
}

// Names are compared in lower case, so the spelling of the caller may vary. A name that matches
// nothing falls through to the null pixmap at the end.
QPixmap builtIn(const QString& name) {
    const QString n = name.toLower();
    if (n == "leftarrow.pct" || n == "rightarrow.pct") {
        const bool left = n.startsWith("left");
        return drawn(12, 12, [left](QPainter& g) {
            QPainterPath p;
            if (left) {
                p.moveTo(2, 6);
                p.lineTo(10, 1);
                p.lineTo(10, 11);
            } else {
                // The left arrow mirrored across the 12 pixel width: x 2 becomes 10 and 10 becomes
                // 2.
                p.moveTo(10, 6);
                p.lineTo(2, 1);
                p.lineTo(2, 11);
            }
            p.closeSubpath();
            g.fillPath(p, ink);
        });
    }
    if (n == "pfeilnachoben.jpg" || n == "pfeilnachunten.jpg") {
        const bool up = n.contains("oben");
        return toolIcon([up](QPainter& g) {
            const double dir = up ? -1 : 1;
            // The shaft runs 2 pixels into the head so no gap shows: pointing up it covers y 14 to
            // 28 and the head ends at 16; pointing down it covers 4 to 18 and the head starts at
            // 16.
            g.fillRect(QRectF(12, up ? 14 : 4, 8, 14), blue);
            arrow(g, QPointF(16, up ? 2 : 30), QPointF(0, dir), 14, 24, blue);
        });
    }
    if (n == "handaus1.pct") { // issue: a gauge handed over
        return toolIcon([](QPainter& g) {
            g.setPen(QPen(ink, 1.5));
            g.setBrush(QColor(240, 200, 160));
            g.drawRoundedRect(QRectF(3, 16, 18, 10), 4, 4); // open hand
            g.drawRoundedRect(QRectF(16, 13, 9, 5), 2, 2);  // thumb
            g.setBrush(QColor(180, 180, 190));
            g.drawRect(QRectF(6, 5, 22, 6)); // calliper beam
            g.drawRect(QRectF(6, 5, 4, 11));
            arrow(g, QPointF(30, 24), QPointF(1, 0), 6, 8, green);
        });
    }
    if (n == "lock.pict") {
        return toolIcon([](QPainter& g) {
            g.setPen(QPen(ink, 3));
            g.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock, so this is the upper half. It ends at y 12, where the two straight lines
            // carry on.
            g.drawArc(QRectF(9, 3, 14, 18), 0, 180 * 16);
            g.drawLine(QPointF(9, 12), QPointF(9, 15));
            g.drawLine(QPointF(23, 12), QPointF(23, 15));
            g.setPen(QPen(ink, 1));
            g.setBrush(amber);
            // Drawn after the shackle, so that the body covers its lower ends.
            g.drawRoundedRect(QRectF(5, 14, 22, 15), 2, 2);
            g.setBrush(ink);
            g.drawEllipse(QPointF(16, 20), 2.5, 2.5);
            g.drawRect(QRectF(15, 21, 2, 5));
        });
    }
    if (n == "exchange.pct") { // cost-centre change: two arrows
        return toolIcon([](QPainter& g) {
            // Each shaft overlaps its head by one pixel: this one ends at x 20 and the head begins
            // at 19.
            g.fillRect(QRectF(4, 8, 16, 5), blue);
            arrow(g, QPointF(29, 10.5), QPointF(1, 0), 10, 14, blue);
            g.fillRect(QRectF(12, 20, 16, 5), green);
            arrow(g, QPointF(3, 22.5), QPointF(-1, 0), 10, 14, green);
        });
    }
    if (n == "tb_extern.pct") { // external lab: a truck
        return toolIcon([](QPainter& g) {
            g.setPen(QPen(ink, 1));
            g.setBrush(blue);
            g.drawRect(QRectF(2, 9, 18, 13));
            g.setBrush(QColor(120, 170, 230));
            g.drawRect(QRectF(20, 13, 9, 9));
            // The wheels come last: they reach up to y 20.5 and must lie over the body, whose
            // lower edge is at 22.
            g.setBrush(ink);
            g.drawEllipse(QPointF(8, 24), 3.5, 3.5);
            g.drawEllipse(QPointF(24, 24), 3.5, 3.5);
        });
    }
    if (n == "tb_store.pct") { // store away: a box
        return toolIcon([](QPainter& g) {
            g.setPen(QPen(ink, 1));
            g.setBrush(QColor(200, 160, 100));
            g.drawRect(QRectF(4, 12, 24, 16));
            g.setBrush(QColor(170, 130, 75));
            QPolygonF lid{QPointF(4, 12), QPointF(9, 5), QPointF(23, 5), QPointF(28, 12)};
            g.drawPolygon(lid);
            g.fillRect(QRectF(13, 15, 6, 3), ink);
        });
    }
    if (n == "options.pct") { // master data: a gear
        return toolIcon([](QPainter& g) {
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(110, 110, 120));
            // With the origin in the middle, each turn of 45 degrees swings the next tooth around
            // the centre; eight of them make the full circle.
            g.translate(16, 16);
            for (int i = 0; i < 8; ++i) {
                g.drawRect(QRectF(-2.5, -14, 5, 7));
                g.rotate(45);
            }
            // The teeth reach from radius 14 in to 7, so this disc of radius 10 hides their inner
            // ends and joins them.
            g.drawEllipse(QPointF(0, 0), 10, 10);
            g.setBrush(Qt::white);
            g.drawEllipse(QPointF(0, 0), 4, 4);
        });
    }
    if (n == "lists.pct") { // list printing: a sheet with lines
        return toolIcon([](QPainter& g) {
            g.setPen(QPen(ink, 1));
            g.setBrush(Qt::white);
            g.drawRect(QRectF(6, 3, 20, 26));
            g.setPen(QPen(blue, 2));
            for (int y = 9; y <= 24; y += 5)
                g.drawLine(QPointF(10, y), QPointF(22, y));
        });
    }
    if (n == "helptbicon.pct") {
        return toolIcon([](QPainter& g) {
            g.setPen(Qt::NoPen);
            g.setBrush(blue);
            g.drawEllipse(QRectF(2, 2, 28, 28));
            QFont f;
            // A pixel size keeps the mark fitting the disc whatever the screen's resolution.
            f.setPixelSize(22);
            f.setBold(true);
            g.setFont(f);
            // Text is drawn with the pen, which was switched off for the disc.
            g.setPen(Qt::white);
            g.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
        });
    }
    if (n == "import_dat.pct" || n == "import_ks.pct") { // the companion's openers: a sheet, an arrow into it
        const bool certificate = n == "import_ks.pct";
        return toolIcon([certificate](QPainter& g) {
            g.setPen(QPen(ink, 1));
            g.setBrush(Qt::white);
            g.drawRect(QRectF(10, 3, 18, 26));
            g.setPen(QPen(certificate ? red : blue, 2));
            if (certificate) {
                g.drawEllipse(QRectF(14, 17, 10, 10)); // the lab's seal
            } else {
                for (int y = 9; y <= 24; y += 5)
                    g.drawLine(QPointF(15, y), QPointF(25, y));
            }
            // The arrow is drawn last because its head, from x 9 to 16, crosses the sheet's left
            // edge at 10.
            g.setPen(QPen(green, 3));
            g.drawLine(QPointF(1, 12), QPointF(10, 12));
            arrow(g, QPointF(16, 12), QPointF(1, 0), 7, 10, green);
        });
    }
    if (n == "hint.pict") { // hints of a test step: a light bulb, 64 x 64
        return drawn(64, 64, [](QPainter& g) {
            g.setPen(QPen(ink, 2));
            g.setBrush(QColor(255, 220, 90));
            g.drawEllipse(QRectF(14, 6, 36, 36));
            g.setBrush(QColor(170, 170, 180));
            g.drawRoundedRect(QRectF(23, 40, 18, 14), 3, 3);
            g.drawLine(QPointF(23, 45), QPointF(41, 45));
            g.drawLine(QPointF(23, 50), QPointF(41, 50));
            g.setPen(QPen(amber, 2));
            // The rays mirror around x 32, the middle of the glass: 4 to 10 on the left answers 54
            // to 60 on the right.
            for (const QLineF& ray : {QLineF(4, 24, 10, 24), QLineF(54, 24, 60, 24), QLineF(32, 0, 32, 3),
                                      QLineF(9, 5, 13, 9), QLineF(55, 5, 51, 9)})
                g.drawLine(ray);
        });
    }
    return {};
}

} // namespace

QPixmap picture(const QString& fileName) {
    static QHash<QString, QPixmap> cache;
    // The key is the name as given, so two spellings that differ only in case are stored
    // separately.
    auto it = cache.constFind(fileName);
    if (it != cache.constEnd()) return *it;
    QPixmap pm;
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath("resources/" + fileName);
    if (QFileInfo::exists(file)) pm.load(file);
    // Also reached when the file exists but could not be read as an image. A loaded file keeps its
    // own size, so callers cannot count on 32 x 32.
    if (pm.isNull()) pm = builtIn(fileName);
    cache.insert(fileName, pm);
    return pm;
}

} // namespace controls
