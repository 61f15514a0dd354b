#pragma once

#include "controls/Canvas.h"

// The tolerance graph of a test step. Not built yet: its drawing operations
// only log, and the canvas stays blank.
class GraphCanvas : public controls::Canvas {
    Q_OBJECT
  public:
    explicit GraphCanvas(QWidget* parent = nullptr) : controls::Canvas(parent) {}

    int sollwert = 0;
    int istwert = 0;
    int ot = 0;
    int ut = 0;
    int mu = 0;

    void DrawScale(int sollwert, int istwert, int ot, int ut, int mu, bool withMu, int evaluation, int ezone);
    void DrawMU(int sollwert, int ot, int ut, int mu);
    void DrawStdScale();
};
