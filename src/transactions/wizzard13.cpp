#include "transactions/wizzard13.h"

#include <QPointer>

namespace {
QPointer<wizzard13> g_instance;
}

wizzard13* wizzard13::get() {
    if (!g_instance) g_instance = new wizzard13();
    return g_instance;
}

wizzard13::wizzard13() {
    setWindowTitle(QString::fromUtf8("Wizard - Reparatur (2 von 2)"));
    EditField1 = new controls::EditField(this);
}
