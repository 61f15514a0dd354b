#pragma once

#include "controls/Canvas.h"

#include <QImage>

// The tolerance graph of one measured test step: the scale from the lower
// through the nominal to the upper tolerance limit, the uncertainty bands at
// the limits and the deviation of the measured value as a bar coloured by its
// zone. Values are whole numbers in 1/100000 of the unit.
//
// The operations draw on the canvas's own surface, whether they are called
// from the owner's paint hook or at any other time; what they draw stays
// until the next paint, which erases the surface and runs the paint hook.
class GraphCanvas : public controls::Canvas {
    Q_OBJECT
  public:
    explicit GraphCanvas(QWidget* parent = nullptr);

    // Draws the scale, the evaluation curve (when curve is true and both
    // evaluation and ezone lie in 0 to 2) and the deviation bar, without
    // clearing first.
    void DrawScale(int sollwert, int istwert, int ot, int ut, int mu, bool curve, int evaluation, int ezone);
    // Clears the canvas and, with mu above 0, draws the uncertainty bands and
    // the frame of the tolerance zone. sollwert is not used.
    void DrawMU(int sollwert, int ot, int ut, int mu);
    // Clears the canvas and draws the plain scale of a tolerance of +-100.
    void DrawStdScale();

    // What the canvas shows now.
    QImage surface() const { return surface_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // 0 inside the tolerance, 1 within the uncertainty band of a limit, 2 outside.
    int DoRating(int istwert, int sollwert, int ot, int ut, int mu);
    void clear();
    void drawScaleLines(int ot, int ut, int mu);
    void drawn();

    QImage surface_;
    bool inPaint_ = false;
    bool keepNextPaint_ = false;
};
