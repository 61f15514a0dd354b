#include "certificates/Status0.h"

namespace {
Status0* g_open = nullptr;
}

Status0::Status0() : controls::ProgressWindow(QStringLiteral("Status")) {
    setObjectName(QStringLiteral("Status0"));
    setMessage(QString::fromUtf8("Die Daten werden angefordert. Bitte warten..."));
    setMaximum(0);
    setFixedSize(380, 64);
}

Status0::~Status0() {
    if (g_open == this) g_open = nullptr;
}

Status0* Status0::get() {
    if (!g_open) g_open = new Status0;
    return g_open;
}

bool Status0::isOpen() {
    return g_open != nullptr;
}

void Status0::showIt() {
    get()->show();
}

void Status0::closeIt() {
    if (!g_open) return;
    Status0* w = g_open;
    g_open = nullptr;
    w->hide();
    w->deleteLater();
}
