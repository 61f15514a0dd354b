// The characteristic lists on the large inventory with four characteristics
// per gauge: the Properties tab's fixed and variable lists that selecting a
// gauge fills, and the picker of variable characteristics, each next to a
// bare client sending the statements they sent, each text prepared once as
// the program's connection keeps it prepared.
//
//   bench_characteristics [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/ListBox.h"
#include "mainwindow/PropertiesTab.h"
#include "mainwindow/Window1.h"
#include "masterdata/DialogMerkmaleV.h"
#include "masterdata/Merkmale.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

constexpr int kGauge = 4711;

void openAsApplication() {
    static bool open = false;
    if (open) return;
    benchinventory::useAsDatabase(bench::recordingConnection());
    App.connected = 0;
    Window1::get()->show();
    QApplication::processEvents();
    open = true;
}

void selectionLoads() {
    App.index = kGauge;
    App.artikelartpm = 1 + kGauge % 20;
    LoadArtikelMerkmaleF(kGauge);
    LoadArtikelMerkmaleV(kGauge);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    benchinventory::addCharacteristics();

    openAsApplication();
    static std::vector<bench::Sent> selection, picker;
    bench::recordInto = &selection;
    selectionLoads();
    // The dialog fills its list as it opens; the step's statements are
    // those of one fill.
    bench::recordInto = nullptr;
    DialogMerkmaleV::get();
    bench::recordInto = &picker;
    LoadMerkmaleDialogV(kGauge);
    bench::recordInto = nullptr;

    bench::Bare bare;
    bench::Runner runner;
    runner.add(
        {"characteristics of a selected gauge", selectionLoads,
         [&bare] { bench::replay(bare, selection, true); }, 20, openAsApplication,
         [] { return static_cast<QWidget*>(Window1::get()->ListBoxprop1->treeWidget()->viewport()); }});
    runner.add({"characteristic picker", [] { LoadMerkmaleDialogV(kGauge); },
                [&bare] { bench::replay(bare, picker, true); }, 20, openAsApplication});
    runner.run(argc, argv);

    App.reset();
    return 0;
}
