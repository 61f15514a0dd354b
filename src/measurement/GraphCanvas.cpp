/*
 * Draws a tolerance scale, a deviation bar and mu strips into the image surface_, which paintEvent
 * copies to the widget. A drawing made outside a paint is kept for the next one; otherwise a paint
 * clears the image and has the owner draw again. The drawing methods share one mapping: both
 * tolerances plus mu span the full width, and the nominal line stands where they meet.
 */
#include "measurement/GraphCanvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kPurple(180, 0, 180);
const QColor kViolet(128, 0, 255);
const QColor kDeepGreen(0, 180, 0);

// Positions far outside any canvas are held here, so that degenerate values
// never reach the painter as huge numbers.
constexpr double kFar = 1.0e6;

// Casting NaN or an out-of-range double to int is undefined, so both are caught before the cast.
int clampPixel(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::max(-kFar, std::min(kFar, x)));
}

// A value in pixels at s value units per pixel, rounded; a scale without a
// size (no tolerance, no width) makes every size 0.
int pixels(double value, double s) {
    if (!(s > 0) || !std::isfinite(s)) return 0;
    return clampPixel(std::round(value / s));
}

// A position that involves a half or a quarter: its fraction is dropped.
int dropFraction(double x) {
    return clampPixel(std::trunc(x));
}

} // namespace

GraphCanvas::GraphCanvas(QWidget* parent) : controls::Canvas(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void GraphCanvas::resizeEvent(QResizeEvent* event) {
    controls::Canvas::resizeEvent(event);
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(palette().color(backgroundRole()));
    if (!surface_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, surface_);
    }
    surface_ = grown;
}

void GraphCanvas::paintEvent(QPaintEvent*) {
    if (surface_.size() != size()) {
        surface_ = QImage(size(), QImage::Format_RGB32);
        // The new image has no defined contents yet, so the clearing branch below must run.
        keepNextPaint_ = false;
    }
    if (!keepNextPaint_) {
        // A paint erases the surface and lets the owner draw it anew.
        clear();
        // While this is set, drawn() requests no update; otherwise each paint would cause another.
        inPaint_ = true;
        controls::Canvas::paintEvent(nullptr);
        inPaint_ = false;
    }
    keepNextPaint_ = false;
    QPainter g(this);
    g.drawImage(0, 0, surface_);
}

void GraphCanvas::drawn() {
    if (inPaint_) return;
    // Drawn outside a paint: show it as it is at the next paint.
    keepNextPaint_ = true;
    update();
}

void GraphCanvas::clear() {
    if (surface_.size() != size()) surface_ = QImage(size(), QImage::Format_RGB32);
    surface_.fill(palette().color(backgroundRole()));
}

// Returns 2 beyond a limit by more than half of mu, 1 within half of mu on either side of it, else
// 0. With ot 100, ut -100 and mu 20, deviations of 111, 110, 90 and 89 give 2, 1, 1 and 0. The
// test for 2 must come first, since such values also meet the test for 1.
int GraphCanvas::DoRating(int istwert, int sollwert, int ot, int ut, int mu) {
    const double dev = static_cast<double>(istwert) - sollwert;
    const double h = mu / 2.0;
    if (dev > ot + h || dev < ut - h) return 2;
    if (dev >= ot - h || dev <= ut + h) return 1;
    return 0;
}

// At width 220 with ot 100, ut -100 and mu 20, one pixel is one unit: the limits stand at 10 and
// 209, the nominal line at 110, and the left quarter marks at 35, 60 and 85. The middle mark is
// the tallest, as y grows downwards.
void GraphCanvas::drawScaleLines(int ot, int ut, int mu) {
    const int w = width();
    const int h = height();
    const double span = std::fabs(double(ot)) + std::fabs(double(ut)) + std::fabs(double(mu));
    const double s = w > 0 ? span / w : 0.0;
    const int m = pixels(mu, s);
    const int o = pixels(ot, s);
    const int u = pixels(std::fabs(double(ut)), s);
    const int xL = dropFraction(m / 2.0);
    const int xN = dropFraction(u + m / 2.0);
    const int xU = dropFraction(w - m / 2.0 - 1);
    const int top[] = {0, dropFraction(h - h / 4.0), dropFraction(h - 2 * h / 4.0),
                       dropFraction(h - h / 4.0)};

    QPainter p(&surface_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(kBlack);
    p.drawLine(0, h - 1, w, h - 1);
    p.setPen(kRed);
    p.drawLine(xL, h - 1, xL, 0);
    for (int k = 1; k <= 3; ++k) {
        const int x = dropFraction(u * k / 4.0 + m / 2.0);
        p.drawLine(x, h - 1, x, top[k]);
    }
    p.setPen(kBlack);
    p.drawLine(xN, h - 1, xN, 0);
    p.setPen(kGreen);
    for (int k = 1; k <= 3; ++k) {
        const int x = dropFraction(m / 2.0 + u + o * k / 4.0);
        p.drawLine(x, h - 1, x, top[k]);
    }
    p.drawLine(xU, h - 1, xU, 0);
}

void GraphCanvas::DrawScale(int sollwert, int istwert, int ot, int ut, int mu, bool curve, int evaluation,
                            int ezone) {
    if (surface_.size() != size()) clear();
    if (surface_.isNull()) return;
    // Called before p is opened, because only one QPainter may be active on an image at a time.
    drawScaleLines(ot, ut, mu);

    const int w = width();
    const int h = height();
    const double span = std::fabs(double(ot)) + std::fabs(double(ut)) + std::fabs(double(mu));
    const double s = w > 0 ? span / w : 0.0;
    const int m = pixels(mu, s);
    const int u = pixels(std::fabs(double(ut)), s);
    const int d = pixels(static_cast<double>(istwert) - sollwert, s);
    const int a = std::abs(d);
    const int xN = dropFraction(u + m / 2.0);

    QPainter p(&surface_);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The range tests also guard the array lookups. ezone picks the curve's feet: with width 220
    // and m 20 they are 10 and 210, 0 and 220, or 20 and 200. evaluation puts the peak at the
    // nominal line (0), the right foot (1) or the left foot (2).
    if (curve && evaluation >= 0 && evaluation <= 2 && ezone >= 0 && ezone <= 2) {
        const int left[] = {dropFraction(m / 2.0), 0, m};
        const int right[] = {dropFraction(w - m / 2.0), w, w - m};
        const int ea = left[ezone];
        const int eb = right[ezone];
        p.setPen(kRed);
        if (evaluation == 0) {
            p.drawLine(xN, 0, eb, h);
            p.drawLine(xN, 0, ea, h);
        } else if (evaluation == 1) {
            p.drawLine(ea, h, eb, 0);
            p.drawLine(eb, 0, eb, h);
        } else {
            p.drawLine(ea, h, ea, 0);
            p.drawLine(ea, 0, eb, h);
        }
    }

    const int barTop = dropFraction(h / 2.0);
    const int barHeight = dropFraction(h / 2.0);
    // Also met by a deviation that rounds to no pixel, such as 4 units at 10 units per pixel.
    if (d == 0) {
        // The nominal marker, two pixels wide from the nominal line.
        p.fillRect(xN, 0, 2, h, kGreen);
    } else if (d > 0) {
        const int zone = DoRating(istwert, sollwert, ot, ut, mu);
        p.fillRect(xN, barTop, a, barHeight, zone == 2 ? kRed : (zone == 1 ? kPurple : kGreen));
    } else {
        // Judged in pixels here: with u 100 and m 20, a bar of 111 is red, 90 to 110 purple and 89
        // green. The bar starts a pixels left of the nominal line and ends at it.
        const QColor colour = a > u + m / 2.0 ? kRed : (a < u - m / 2.0 ? kGreen : kPurple);
        p.fillRect(dropFraction(u + m / 2.0 - a), barTop, a, barHeight, colour);
    }
    p.end();
    drawn();
}

void GraphCanvas::DrawMU(int, int ot, int ut, int mu) {
    clear();
    // A surface that is not null has a width above zero, so the division by w holds. Without a
    // positive mu the canvas stays empty.
    if (mu > 0 && !surface_.isNull()) {
        const int w = width();
        const int h = height();
        const double s = (static_cast<double>(ot) + mu + std::fabs(double(ut))) / w;
        const int m = pixels(mu, s);
        QPainter p(&surface_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(0, 0, m, h, kViolet);
        p.fillRect(w - m, 0, m, h, kViolet);
        // The frame from limit to limit, its right and bottom edges inside the given size.
        const int x0 = dropFraction(m / 2.0);
        // With width 220 and m 20 the frame runs from 10 to 209, the same columns as the limit
        // lines of drawScaleLines.
        const int x1 = x0 + (w - m) - 1;
        p.setPen(kDeepGreen);
        p.drawLine(x0, 0, x1, 0);
        p.drawLine(x0, h - 1, x1, h - 1);
        p.drawLine(x0, 0, x0, h - 1);
        p.drawLine(x1, 0, x1, h - 1);
    }
    drawn();
}

void GraphCanvas::DrawStdScale() {
    clear();
    // With mu 0 the limit lines fall on the first and last pixel columns.
    if (!surface_.isNull()) drawScaleLines(100, -100, 0);
    drawn();
}
