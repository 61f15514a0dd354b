#include "email/WindowEmail.h"

#include "app/Application.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/Rows.h"

#include <QPointer>

namespace {
QPointer<WindowEmail> g_instance;
}

WindowEmail* WindowEmail::get() {
    if (!g_instance) {
        g_instance = new WindowEmail();
        g_instance->Event_Open();
    }
    return g_instance;
}

WindowEmail::WindowEmail() : QWidget(nullptr, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    PopupMenu1 = new controls::PopupMenu(this);
}

void WindowEmail::Event_Open() {
    setWindowTitle(App.sprachversion == 0 ? QStringLiteral("E-Mail erstellen")
                                          : QStringLiteral("Compose e-mail message"));
    loademailmenu();
}

void loademailmenu() {
    masterdata::runLoader("LoadEmailMenu", [] {
        controls::PopupMenu* popup = masterdata::require(WindowEmail::get()->PopupMenu1, "LoadEmailMenu");
        popup->deleteAllRows();
        for (const QString& name : masterdata::emailRecipients())
            popup->addRow(name);
    });
}
