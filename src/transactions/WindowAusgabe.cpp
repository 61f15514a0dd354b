#include "transactions/WindowAusgabe.h"

#include <QPointer>

namespace {
QPointer<WindowAusgabe> g_instance;
}

WindowAusgabe* WindowAusgabe::get() {
    if (!g_instance) g_instance = new WindowAusgabe();
    return g_instance;
}

WindowAusgabe::WindowAusgabe() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("Prüfmittelausgabe"));
    PopupMenuUser = new controls::PopupMenu(this);
}
