#pragma once

class Window1;

// Fills the core's hooks that the gauge and measurement operations call with
// this program's windows.
void installGaugeWindowHooks();

// Names the main window's fields that the measurement windows read and write.
void connectMeasurementWindows(Window1* w);
