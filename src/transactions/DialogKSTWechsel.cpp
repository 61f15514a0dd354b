#include "transactions/DialogKSTWechsel.h"

#include <QPointer>

namespace {
QPointer<DialogKSTWechsel> g_instance;
}

DialogKSTWechsel* DialogKSTWechsel::get() {
    if (!g_instance) g_instance = new DialogKSTWechsel();
    return g_instance;
}

DialogKSTWechsel::DialogKSTWechsel() {
    setAttribute(Qt::WA_DeleteOnClose);
    PopupMenuKST = new controls::PopupMenu(this);
    EditField1Notes = new controls::TextArea(this);
    Statickst = new controls::StaticText(this);
}
