#pragma once

// Shows the window that assigns characteristics to the gauge type chosen in
// WindowPref (WindowPref.artikelart_id). The window comes with its own
// subsystem; until then this only says so in the log.
void showWindowMerkmale();
