#include "transactions/wizzard11.h"

#include <QPointer>

namespace {
QPointer<wizzard11> g_instance;
}

wizzard11* wizzard11::get() {
    if (!g_instance) g_instance = new wizzard11();
    return g_instance;
}

wizzard11::wizzard11() {
    setWindowTitle(QString::fromUtf8("Wizard - Intervallprüfung (2 von 2)"));
}
