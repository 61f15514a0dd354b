#include "mainwindow/TransactionHooks.h"

#include "app/Application.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/RefreshListbox.h"
#include "mainwindow/Window1.h"

namespace {

void reloadListAsShown() {
    if (App.selecttype == 0) {
        reloadTypeList();
    } else if (App.selecttype >= 1 && App.selecttype <= 8) {
        App.pmtypid = 0;
        App.ident.clear();
        startMainListLoad();
    } else if (App.selecttype >= 10) {
        rerunStoredSearch();
    }
    // 9, the scrapped gauges: the list keeps what it shows.
}

} // namespace

void installTransactionHooks() {
    CoreHooks& h = core().hooks;
    if (!h.reloadList) h.reloadList = [] { RefreshListbox(App.selecttype); };
    // Marked before the load starts, selected once it has ended.
    if (!h.selectGauge)
        h.selectGauge = [](int gaugeId) {
            if (Window1::exists()) Window1::get()->gaugeToSelectAfterLoad = gaugeId;
        };
    if (!h.gaugeStateChanged) h.gaugeStateChanged = [](int) { App.statuspm = 0; };
    if (!h.reloadListAsShown) h.reloadListAsShown = reloadListAsShown;
    if (!h.shownGauge)
        h.shownGauge = [] {
            // The wizards ask before the main window is shown; it opens then, as it always did.
            Window1* w = Window1::get();
            return std::pair<QString, QString>{w->StaticText17->text(), w->indextext->text()};
        };
}
