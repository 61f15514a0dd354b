#pragma once

#include <QString>

class CheckWizard;

// The step lists of the check wizards, filled for the gauge whose id the
// wizard's StaticText1 shows. Measured steps (TestIntListBox1, 23 cells a row)
// list only steps with a tolerance; attributive steps (TestIntListBox2, 15
// cells a row) start unticked. Both come out sorted by step name.
void LoadCheckIntListbox();  // wizzard11, measured
void LoadCheckListbox();     // wizzard12, measured
void LoadCheckIntListbox1(); // wizzard11, attributive
void LoadCheckListbox1();    // wizzard12, attributive

namespace steplists {
void loadMeasured(CheckWizard& w, const QString& name);
void loadAttributive(CheckWizard& w, const QString& name);
} // namespace steplists
