#include "masterdata/WindowPref1.h"

#include "masterdata/WindowLayout.h"

#include <QPointer>

namespace {
QPointer<WindowPref1> g_instance;
}

WindowPref1* WindowPref1::get() {
    if (!g_instance) g_instance = new WindowPref1();
    return g_instance;
}

WindowPref1::WindowPref1() : QWidget(nullptr, Qt::Window) {
    using namespace masterdata;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Erweiterte Optionen"));
    PrueferListBox1 = makeList(this, {"-", "Name"}, "0");
    TestposListBox1 = makeList(this, {"-", "Beschreibung", "Ja/Nein", "Bewert."}, "0,410,60");
    PushAddPruefer = makeAddButton(this);
    PushAddTestpos = makeAddButton(this);
}
