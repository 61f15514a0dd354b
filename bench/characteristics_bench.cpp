// The characteristic lists on the large inventory with four characteristics
// per gauge: the Properties tab's fixed and variable lists that selecting a
// gauge fills (the tab shown, the lists painted), and the picker of variable
// characteristics, each next to a bare client sending the statements they
// sent, each text prepared once as the program's connection keeps it
// prepared, and painting the rows in plain tables.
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
    Window1* w = Window1::get();
    w->show();
    // The Properties tab brought forward, as a user sees the lists it fills:
    // they are painted as they fill.
    w->TabPanel1->setValue(2);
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
    // Each list's statements and its plain table: the selection fills the
    // fixed and the variable list, the picker its dialog's list as it opens.
    static bench::BareList fixed, variable, picker;
    fixed.noteOnce([] {
        App.index = kGauge;
        App.artikelartpm = 1 + kGauge % 20;
        LoadArtikelMerkmaleF(kGauge);
    });
    variable.noteOnce([] { LoadArtikelMerkmaleV(kGauge); });
    DialogMerkmaleV::get();
    picker.noteOnce([] { LoadMerkmaleDialogV(kGauge); });

    bench::Bare bare;
    fixed.tableOnce(bare, *Window1::get()->ListBoxprop1);
    variable.tableOnce(bare, *Window1::get()->ListBoxprop2);
    DialogMerkmaleV::get()->show();
    QApplication::processEvents();
    picker.tableOnce(bare, *DialogMerkmaleV::get()->ListBox1);
    bench::Runner runner;
    bench::Step selection{
        "characteristics of a selected gauge",
        selectionLoads,
        [&bare] {
            fixed.bareLoad(bare);
            variable.bareLoad(bare);
        },
        20,
        openAsApplication,
        [] { return static_cast<QWidget*>(Window1::get()->ListBoxprop1->treeWidget()->viewport()); }};
    selection.barePainted = [] { return fixed.viewport(); };
    runner.add(std::move(selection));
    bench::Step pick{
        "characteristic picker",
        [] { LoadMerkmaleDialogV(kGauge); },
        [&bare] { picker.bareLoad(bare); },
        20,
        openAsApplication,
        [] { return static_cast<QWidget*>(DialogMerkmaleV::get()->ListBox1->treeWidget()->viewport()); }};
    pick.barePainted = [] { return picker.viewport(); };
    runner.add(std::move(pick));
    runner.run(argc, argv);

    for (bench::BareList* l : {&fixed, &variable, &picker})
        l->table.reset();
    App.reset();
    return 0;
}
