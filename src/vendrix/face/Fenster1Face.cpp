/*
 * Keeps the one window pointer that setFenster1 stores and fenster1 returns.
 */
#include "vendrix/face/Fenster1Face.h"

namespace vendrix {

namespace {
Fenster1Face* openWindow = nullptr;
} // namespace

Fenster1Face* fenster1() {
    return openWindow;
}

void setFenster1(Fenster1Face* window) {
    // Not owned: the window replaced here is not deleted.
    openWindow = window;
}

} // namespace vendrix
