#include "masterdata/WindowKataloge.h"

#include "app/Log.h"
#include "masterdata/WindowLayout.h"

#include <QPointer>

namespace {
QPointer<WindowKataloge> g_instance;
}

WindowKataloge* WindowKataloge::get() {
    if (!g_instance) g_instance = new WindowKataloge();
    return g_instance;
}

WindowKataloge::WindowKataloge() : QWidget(nullptr, Qt::Window) {
    using namespace masterdata;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("Prüfkataloge verwalten"));
    ListBoxKatalog = makeList(this, {"No", "Benennung"}, "0");
    ListBoxKatalogpos = makeList(this, {"No", "Benennung", "J/N"}, "0");
    PushAddKatalog = makeAddButton(this);
    StaticKatalogPos = new controls::StaticText(this);
    EditFieldHints = new controls::TextArea(this);
    PopupMenuPruefPos = new controls::PopupMenu(this);
}

void showWindowKataloge() {
    logLine(QStringLiteral("WindowKataloge is not built yet; nothing was done"));
}
