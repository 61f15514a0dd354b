#include "mainwindow/GaugeWindowHooks.h"

#include "app/Application.h"
#include "certificates/Status2.h"
#include "certificates/ops/CertificateFiles.h"
#include "mainwindow/HistoryLists.h"
#include "mainwindow/RefreshListbox.h"
#include "mainwindow/Window1.h"
#include "measurement/DialogVorgabewert.h"
#include "measurement/GraphCanvas.h"
#include "measurement/WindowDiagram.h"

void installGaugeWindowHooks() {
    core().hooks.ratingProgress = [](bool open) {
        if (open)
            Status2::showIt();
        else
            Status2::closeIt();
    };
    core().hooks.gaugeScrapped = [](int gaugeId, int vorgangId) {
        App.newmaxhistorie = vorgangId;
        copyksfiletoarchivefolder(gaugeId);
        RefreshListbox(App.selecttype);
        LoadHistorieListbox(App.index);
    };
}

void connectMeasurementWindows(Window1* w) {
    DialogVorgabewert::tab() = {w->EinheitPopupMenu1, w->VorgabeEditField1, w->VorgabeEditField2,
                                w->VorgabeEditField3, w->GraphCanvas1};
    WindowDiagram1::history() = w->HistorieListBox1;
}
