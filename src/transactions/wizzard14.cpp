#include "transactions/wizzard14.h"

#include <QPointer>

namespace {
QPointer<wizzard14> g_instance;
}

wizzard14* wizzard14::get() {
    if (!g_instance) g_instance = new wizzard14();
    return g_instance;
}

wizzard14::wizzard14() {
    setAttribute(Qt::WA_DeleteOnClose);
    PopupMenuExtendInterval = new controls::PopupMenu(this);
    EditField1Notes = new controls::TextArea(this);
}
