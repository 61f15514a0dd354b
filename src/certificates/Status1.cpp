#include "certificates/Status1.h"

namespace {
Status1* g_open = nullptr;
}

Status1::Status1()
    : controls::ProgressWindow(QStringLiteral("Die Metadaten werden erstellt. Bitte warten...")) {
    setObjectName(QStringLiteral("Status1"));
    setMessage(QStringLiteral("Die Metadaten werden erstellt. Bitte warten..."));
    setMaximum(0);
    setModal(true);
    setFixedSize(380, 64);
}

Status1::~Status1() {
    if (g_open == this) g_open = nullptr;
}

Status1* Status1::get() {
    if (!g_open) g_open = new Status1;
    return g_open;
}

bool Status1::isOpen() {
    return g_open != nullptr;
}

void Status1::showIt() {
    get()->show();
}

void Status1::closeIt() {
    if (!g_open) return;
    Status1* w = g_open;
    g_open = nullptr;
    w->hide();
    w->deleteLater();
}
