#pragma once

#include <QString>

// referencedialog.ListBox1: the ident numbers of the reference gauges in use
// (mastergage 1, state 1) that contain the text anywhere, in ident order;
// every one of them for the empty text. The text keeps the LIKE meaning of
// "%" and "_".
void LoadReferenceListbox(const QString& text);
