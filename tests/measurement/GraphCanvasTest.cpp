// The tolerance graph, pixel by pixel on the measured-value window's size.
#include "measurement/GraphCanvas.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

struct Px {
    int x, y;
    char colour; // K black, R red, G green, P purple, V violet, D deep green, B background
};

QColor colourOf(char c, const QColor& background) {
    switch (c) {
    case 'K':
        return QColor(0, 0, 0);
    case 'R':
        return QColor(255, 0, 0);
    case 'G':
        return QColor(0, 255, 0);
    case 'P':
        return QColor(180, 0, 180);
    case 'V':
        return QColor(128, 0, 255);
    case 'D':
        return QColor(0, 180, 0);
    default:
        return background;
    }
}

void expectPixels(const QImage& img, const QColor& background, const std::vector<Px>& pixels) {
    for (const Px& p : pixels)
        EXPECT_EQ(img.pixelColor(p.x, p.y).name(), colourOf(p.colour, background).name())
            << "at " << p.x << "," << p.y << " expected " << p.colour;
}

// A 151 x 22 graph whose owner draws one step on every paint, as the
// measured-value window does.
class Graph : public ::testing::Test {
  protected:
    void SetUp() override { g.resize(151, 22); }
    QImage paint(int ot, int ut, int mu, int dev, bool curve = false, int evaluation = 0, int ezone = 0) {
        const int soll = 1000000;
        g.setPaintHook([=, this](QPainter&) {
            g.DrawMU(soll, ot, ut, mu);
            g.DrawScale(soll, soll + dev, ot, ut, mu, curve, evaluation, ezone);
        });
        return g.grab().toImage();
    }
    QColor background() const { return g.palette().color(g.backgroundRole()); }
    GraphCanvas g;
};

TEST_F(Graph, WorkedExampleScale) {
    // +20 rounds to no deviation: the scale stays clear of any bar.
    const QImage img = paint(5000, -5000, 1000, 20);
    ASSERT_EQ(img.size(), QSize(151, 22));
    expectPixels(img, background(),
                 {// uncertainty bands x 0-13 and 137-150, frame from x 7 to 143
                  {3, 5, 'V'},
                  {13, 5, 'V'},
                  {14, 5, 'B'},
                  {136, 5, 'B'},
                  {137, 5, 'V'},
                  {150, 5, 'V'},
                  {20, 0, 'D'},
                  {142, 0, 'D'},
                  {144, 0, 'V'},
                  // lower limit and red ticks with their tops
                  {7, 5, 'R'},
                  {24, 16, 'R'},
                  {24, 15, 'B'},
                  {41, 11, 'R'},
                  {41, 10, 'B'},
                  {58, 16, 'R'},
                  {58, 15, 'B'},
                  // nominal, green ticks, upper limit, baseline
                  {76, 5, 'G'},
                  {77, 5, 'G'},
                  {75, 5, 'B'},
                  {93, 16, 'G'},
                  {93, 15, 'B'},
                  {110, 11, 'G'},
                  {127, 16, 'G'},
                  {143, 5, 'G'},
                  {30, 21, 'K'},
                  {143, 21, 'G'}});
}

TEST_F(Graph, DeviationBarsByZoneAndSide) {
    const struct {
        int dev;
        std::vector<Px> pixels;
    } cases[] = {
        // purple above in the upper band: x 76-141, y 11-21, over the ticks and the baseline
        {4800,
         {{76, 11, 'P'},
          {141, 21, 'P'},
          {141, 11, 'P'},
          {93, 16, 'P'},
          {142, 15, 'V'},
          {100, 10, 'B'},
          {76, 10, 'K'}}},
        {-4800, {{10, 15, 'P'}, {9, 15, 'V'}, {75, 15, 'P'}, {76, 15, 'K'}, {77, 15, 'B'}}},
        {300, {{76, 15, 'G'}, {79, 15, 'G'}, {80, 15, 'B'}, {79, 10, 'B'}, {76, 5, 'K'}}},
        {-300, {{71, 15, 'B'}, {72, 15, 'G'}, {75, 21, 'G'}, {76, 15, 'K'}}},
        {-6000, {{0, 15, 'R'}, {75, 15, 'R'}, {76, 15, 'K'}, {0, 10, 'V'}}},
        {20, {{76, 0, 'G'}, {77, 21, 'G'}, {75, 5, 'B'}, {78, 5, 'B'}}},
        {-20, {{76, 10, 'G'}, {77, 10, 'G'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dev);
        expectPixels(paint(5000, -5000, 1000, c.dev), background(), c.pixels);
    }
}

TEST_F(Graph, WithoutUncertaintyALimitIsPurpleAndBeyondIsRed) {
    const QImage onLimit = paint(5000, -5000, 0, 5000);
    expectPixels(onLimit, background(),
                 {{0, 5, 'R'}, {150, 5, 'G'}, {3, 5, 'B'}, {100, 15, 'P'}, {150, 15, 'P'}});
    expectPixels(paint(5000, -5000, 0, 5001), background(), {{100, 15, 'R'}});
    // Below the nominal value a bar exactly as long as the lower tolerance is purple.
    expectPixels(paint(5000, -5000, 0, -5000), background(), {{0, 15, 'P'}, {75, 15, 'P'}});
    expectPixels(paint(5000, -5000, 0, -5100), background(), {{10, 15, 'R'}});
}

TEST_F(Graph, EvaluationCurveOnlyForKnownKindsAndZones) {
    // "NF" in zone "T": the right leg stands at W - M/2 = 144.
    expectPixels(paint(5000, -5000, 1000, 0, true, 1, 0), background(), {{144, 10, 'R'}, {76, 10, 'G'}});
    // "PF" in zone "T-MU": the left leg at M = 14.
    expectPixels(paint(5000, -5000, 1000, 0, true, 2, 2), background(), {{14, 10, 'R'}});
    // No curve for -1 or 3.
    expectPixels(paint(5000, -5000, 1000, 0, true, -1, 0), background(), {{144, 10, 'V'}, {14, 10, 'B'}});
    expectPixels(paint(5000, -5000, 1000, 0, true, 1, 3), background(), {{144, 10, 'V'}});
}

TEST_F(Graph, StandardScale) {
    g.setPaintHook([this](QPainter&) { g.DrawStdScale(); });
    // 100 / (200 / 151) = 75.5 is rounded away from zero: the nominal line at 76.
    expectPixels(g.grab().toImage(), background(),
                 {{0, 5, 'R'},
                  {19, 16, 'R'},
                  {38, 11, 'R'},
                  {57, 16, 'R'},
                  {76, 5, 'K'},
                  {95, 16, 'G'},
                  {114, 11, 'G'},
                  {133, 16, 'G'},
                  {150, 5, 'G'},
                  {100, 21, 'K'},
                  {100, 10, 'B'}});
}

TEST_F(Graph, DegenerateInputsDrawWithoutFailing) {
    // The uncertainty alone fills the width: all violet, lines in the middle.
    expectPixels(paint(0, 0, 100, 0), background(), {{0, 5, 'V'}, {150, 5, 'V'}, {75, 5, 'G'}});
    // No tolerance and no uncertainty: every size is 0, the marker stands at 0.
    expectPixels(paint(0, 0, 0, 0), background(), {{0, 5, 'G'}, {150, 5, 'G'}});
    expectPixels(paint(0, 0, 0, 7), background(), {{150, 5, 'G'}});
    // Limits the wrong way round and a negative uncertainty: no uncertainty
    // bands, the scale's lines where their sizes put them (the green ticks
    // over the red ones), and the deviation counts as outside: a red bar.
    expectPixels(paint(-5000, 5000, -1000, 100), background(),
                 {{3, 5, 'B'},
                  {147, 5, 'B'},
                  {0, 21, 'K'},
                  {150, 21, 'K'},
                  {62, 5, 'K'},
                  {27, 16, 'G'},
                  {44, 16, 'G'},
                  {62, 15, 'R'},
                  {63, 15, 'B'}});
    // The largest values stay on the canvas: bands of a third each, the
    // nominal line in the middle, and a deviation as long as the lower
    // tolerance, purple from the nominal line to the band.
    const QImage extreme = paint(INT_MAX, INT_MIN, INT_MAX, INT_MIN);
    expectPixels(extreme, background(),
                 {{3, 5, 'V'},
                  {49, 5, 'V'},
                  {148, 5, 'V'},
                  {75, 5, 'K'},
                  {24, 15, 'V'},
                  {25, 15, 'P'},
                  {74, 15, 'P'},
                  {100, 15, 'G'},
                  {90, 15, 'B'}});
    // A canvas without width draws nothing and fails nowhere: given its width
    // back, it shows nothing of those drawings, and its owner's next paint
    // shows the step again.
    g.resize(0, 22);
    g.DrawMU(0, 5000, -5000, 1000);
    g.DrawScale(0, 4800, 5000, -5000, 1000, true, 0, 1);
    g.DrawStdScale();
    EXPECT_EQ(g.grab().width(), 0);
    g.resize(151, 22);
    QImage blank(151, 22, QImage::Format_RGB32);
    blank.fill(background());
    EXPECT_EQ(g.grab().toImage().convertToFormat(QImage::Format_RGB32), blank);
    EXPECT_EQ(g.grab().toImage(), extreme);
}

TEST_F(Graph, WhatIsDrawnOutsideAPaintStaysUntilTheNextPaint) {
    g.DrawStdScale();
    expectPixels(g.grab().toImage(), background(), {{0, 5, 'R'}, {76, 5, 'K'}});
    // The next paint erases it: this canvas has no owner that draws.
    expectPixels(g.grab().toImage(), background(), {{0, 5, 'B'}, {76, 5, 'B'}});

    g.setPaintHook([this](QPainter&) { g.DrawStdScale(); });
    g.DrawMU(0, 5000, -5000, 1000);
    expectPixels(g.grab().toImage(), background(), {{3, 5, 'V'}, {0, 5, 'V'}});
    expectPixels(g.grab().toImage(), background(), {{3, 5, 'B'}, {0, 5, 'R'}});
}

} // namespace
