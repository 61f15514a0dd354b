#pragma once

#include "controls/Progress.h"

#include <QRect>
#include <QString>

// Places a progress window's two controls where this family keeps them: the
// one-line text in its box and, at `indicator`, the wheel (16 by 16) or, with
// `bar`, a running bar 340 by 12. Title and text stay German in every language.
// The window's width: 380, or more where its title needs it.
int statusWindowWidth(const QWidget* w, const QString& title);
void placeStatusControls(controls::ProgressWindow* w, const QString& title, const QRect& label,
                         const QPoint& indicator, bool bar = false, bool modal = true);
