#include "masterdata/WindowPref.h"

#include "masterdata/WindowLayout.h"

#include <QPointer>

namespace {
QPointer<WindowPref> g_instance;
}

WindowPref* WindowPref::get() {
    if (!g_instance) g_instance = new WindowPref();
    return g_instance;
}

WindowPref::WindowPref() : QWidget(nullptr, Qt::Window) {
    using namespace masterdata;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Optionen"));
    UserListBox1 = makeList(this, {"-", "Name"}, "0");
    HerstellerListBox1 = makeList(this, {"-", "Name"}, "0");
    KSTListBox1 = makeList(this, {"-", "Kostenst.", "Beschreibung"}, "0,85");
    PMTypListBox1 = makeList(this, {"-", "Benennung1", "Benennung2"}, "0,265");
    PushAddUser = makeAddButton(this);
    PushAddHersteller = makeAddButton(this);
    PushAddKst = makeAddButton(this);
    PushAddPMTyp = makeAddButton(this);
}
