#include "transactions/wizzard12.h"

#include <QPointer>

namespace {
QPointer<wizzard12> g_instance;
}

wizzard12* wizzard12::get() {
    if (!g_instance) g_instance = new wizzard12();
    return g_instance;
}

wizzard12::wizzard12() {
    setWindowTitle(QString::fromUtf8("Wizard - Prüfung (2 von 2)"));
}
