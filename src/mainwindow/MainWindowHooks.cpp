#include "mainwindow/MainWindowHooks.h"

#include "app/Application.h"
#include "certificates/Status2.h"
#include "core/Core.h"
#include "mainwindow/RefreshListbox.h"
#include "mainwindow/Window1.h"
#include "transactions/ShowsGauge.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace {

// After a refusal: the transaction windows show the gauge as stored or close,
// and the main window reads it again on every tab, so that no tab keeps what
// another desk replaced.
void showEveryWindowAsStored(int gaugeId) {
    std::vector<QPointer<QWidget>> windows;
    // The refused gauge; one gone is read again too, another may stand under its id.
    const int id = gaugeId > 0 ? gaugeId : gaugeId < 0 ? -gaugeId : App.index;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* shows = dynamic_cast<transactions::ShowsGauge*>(top); shows && shows->concerns(id)) {
            windows.emplace_back(top);
            shows->showAsStored();
        }
    // Whether or not a list load is to select it later (a view that does not
    // list it would leave the tabs as they were); once the refused action has
    // ended, so that what it does next still finds the selection it had.
    if (Window1::exists() && id > 0)
        QTimer::singleShot(0, Window1::get(), [id] {
            // Another gauge selected meanwhile is shown as it was read just now.
            if (Window1::exists() && App.index == id) Window1::get()->showStoredUnlessTyped(id);
        });
    for (const QPointer<QWidget>& window : windows)
        if (window) dynamic_cast<transactions::ShowsGauge*>(window.data())->closeAsStored();
}

} // namespace

void installMainWindowHooks() {
    CoreHooks& h = core().hooks;
    h.reloadList = [] {
        if (Window1::exists()) RefreshListbox(App.selecttype);
    };
    // Taken up by the next list load, which the operation starts afterwards.
    h.selectGauge = [](int gaugeId) {
        if (Window1::exists()) Window1::get()->gaugeToSelectAfterLoad = gaugeId;
    };
    h.refreshSelected = [] {
        if (Window1::exists()) Window1::get()->ListeListBox1_Change();
    };
    h.showAsStored = showEveryWindowAsStored;
    h.certificateScan = [](bool running) {
        App.bgjrunning = running;
        if (Window1::exists()) Window1::get()->ProgressWheel1->setVisible(running);
    };
    installStatusWindowHooks();
}

void removeMainWindowHooks() {
    core().hooks = CoreHooks{};
}
