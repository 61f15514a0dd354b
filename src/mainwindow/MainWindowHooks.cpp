#include "mainwindow/MainWindowHooks.h"

#include "app/Application.h"
#include "certificates/Status2.h"
#include "core/Core.h"
#include "mainwindow/RefreshListbox.h"
#include "mainwindow/Window1.h"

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
    h.certificateScan = [](bool running) {
        App.bgjrunning = running;
        if (Window1::exists()) Window1::get()->ProgressWheel1->setVisible(running);
    };
    installStatusWindowHooks();
}

void removeMainWindowHooks() {
    core().hooks = CoreHooks{};
}
