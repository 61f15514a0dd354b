#pragma once

#include "transactions/OneStepDialogWindows.h"

#include <QApplication>
#include <QWidget>

// The one-step dialog (lock, unlock, store, restore, external) on screen, if any.
inline OneStepDialog* openOneStep() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<OneStepDialog*>(top); d && d->isVisible()) return d;
    return nullptr;
}
