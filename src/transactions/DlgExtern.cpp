/*
 * Shows the lab transfers and the installed external catalogues on two tab pages, and lets the
 * user delete a transfer. Selecting a transfer stores its order and gauge in App, and the delete
 * button works from these two values, not from the list. Controls are laid out in window
 * coordinates, which placeOnPages converts to page coordinates once the tab panel has its real
 * position.
 */
#include "transactions/DlgExtern.h"

#include "app/Application.h"
#include "masterdata/WindowLayout.h"
#include "masterdata/ops/LoaderSupport.h"
#include "transactions/HistoryFrame.h"
#include "transactions/MasterDataFills.h"
#include "transactions/ops/Everyday.h"

#include <QPointer>

namespace {
QPointer<DlgExtern> g_instance;
}

DlgExtern* DlgExtern::get() {
    if (!g_instance) {
        g_instance = new DlgExtern();
        // Runs after g_instance is set, so that code reached from Event_Open can call get() and
        // find this window instead of building another.
        g_instance->Event_Open();
    }
    return g_instance;
}

// Moves the control to its page, which then owns it, and remembers its place in the window. The
// geometry set here is provisional: placeOnPages corrects it by the page's offset.
template <class W> W* DlgExtern::onPage(int page, W* widget, int left, int top, int width, int height) {
    widget->setParent(TabPanel1->page(page));
    placements_.push_back({widget, page, QRect(left, top, width, height)});
    widget->setGeometry(left, top, width, height);
    return widget;
}

DlgExtern::DlgExtern() {
    using masterdata::place;
    transactions::historyFrame(this, QStringLiteral("Externe Daten"), 576, 322, true);

    TabPanel1 = place(this, new controls::TabPanel, 20, 19, 536, 253);
    TabPanel1->addPage(QStringLiteral("Transferliste"));
    TabPanel1->addPage(QString::fromUtf8("Prüfkataloge"));
    TabPanel1->setValue(0);

    ListBoxKataloge =
        onPage(1, masterdata::makeList(nullptr, {"Benennung", "Bemerkungen"}, ""), 31, 89, 514, 164);
    ListBoxKataloge->setTextSize(10);
    StaticText1 = onPage(1, new controls::StaticText(QStringLiteral("Installierte Katalogdefinitionen:")), 31,
                         57, 200, 20);
    ListBoxVendrix = onPage(
        0, masterdata::makeList(nullptr, {"Auftrag", "Datum/Uhrzeit", "Ident-Nr.", "Bemerkungen"}, "80,130"),
        31, 81, 514, 150);
    StaticText2 = onPage(0, new controls::StaticText(QString::fromUtf8("Durchgeführte Datentransfers:")), 31,
                         57, 200, 20);
    PushButton2 = onPage(0, new controls::PushButton(QString::fromUtf8("Löschen")), 476, 243, 69, 20);
    // Stays disabled until ListBoxVendrix_Change finds a selected transfer that may be deleted.
    PushButton2->setEnabled(false);
    PushButton2->setAutoDefault(false);
    PopupMenu1 = onPage(1, new controls::PopupMenu, 224, 57, 139, 20);
    // The order of the rows matters: the row index plus one is the format number given to
    // LoadListboxKatalogeExtern.
    PopupMenu1->addRow(QStringLiteral("Decabase"));
    PopupMenu1->addRow(QStringLiteral("Prokal"));
    PopupMenu1->setListIndex(0);
    // The user cannot leave row 0, so Event_Open loads the catalogues for format 0 + 1 = 1.
    PopupMenu1->setEnabled(false);
    PushButton1 = place(this, new controls::PushButton(QStringLiteral("Schliessen")), 467, 284, 89, 20);
    PushButton1->setDefault(true);
    masterdata::stripeRows(ListBoxKataloge);
    masterdata::stripeRows(ListBoxVendrix);
    placeOnPages();

    connect(ListBoxVendrix, &controls::ListBox::change, this, &DlgExtern::ListBoxVendrix_Change);
    connect(PushButton2, &controls::PushButton::action, this, &DlgExtern::PushButton2_Action);
    connect(PopupMenu1, &controls::PopupMenu::change, this, &DlgExtern::PopupMenu1_Change);
    connect(PushButton1, &controls::PushButton::action, this, &DlgExtern::PushButton1_Action);
}

void DlgExtern::placeOnPages() {
    // The places are the window's; a page starts below the tab bar, so they
    // are moved by the page's own place once the panel has laid it out.
    for (const Placement& p : placements_) {
        // Example: with the page's corner at (22, 45) in the window, a control meant for (31, 89)
        // is set to (9, 44) on its page. The sum starts from the remembered place each time, so
        // repeated calls do not shift the control further.
        const QPoint origin = TabPanel1->page(p.page)->mapTo(this, QPoint(0, 0));
        p.widget->setGeometry(p.inWindow.translated(-origin));
    }
}

void DlgExtern::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The constructor's call may come before the panel has been laid out, so the places are worked
    // out again on showing.
    placeOnPages();
}

void DlgExtern::Event_Open() {
    if (App.sprachversion == 0) {
        TabPanel1->setCaption(0, QStringLiteral("Transferliste"));
        TabPanel1->setCaption(1, QString::fromUtf8("Prüfkataloge"));
    } else {
        TabPanel1->setCaption(0, QStringLiteral("Tranfer list"));
        TabPanel1->setCaption(1, QStringLiteral("Calibration catalogs"));
    }
    LoadListboxKatalogeExtern(PopupMenu1->listIndex() + 1);
    LoadListboxTransfers();
}

void DlgExtern::ListBoxVendrix_Change() {
    const int r = ListBoxVendrix->listIndex();
    // No row is selected, for example after a reload, so there is nothing to delete.
    if (r < 0) {
        PushButton2->setEnabled(false);
        return;
    }
    // PushButton2_Action deletes by these two values, so they must be set before the button is
    // enabled.
    App.auftragid = ListBoxVendrix->cell(r, 0);
    App.artikelidxfer = masterdata::intOf(ListBoxVendrix->cell(r, 4));
    // The transaction id serves the test below alone and is not kept.
    const int vorgangId = masterdata::intOf(ListBoxVendrix->cell(r, 5));
    PushButton2->setEnabled(VendrixAuftrag(App.auftragid, App.artikelidxfer, vorgangId));
}

void DlgExtern::PushButton2_Action() {
    DeleteVendrixAuftrag(App.auftragid, App.artikelidxfer);
    // The selected order has been dealt with; the button waits for a new selection before the list
    // is read again.
    PushButton2->setEnabled(false);
    LoadListboxTransfers();
}

void DlgExtern::PopupMenu1_Change() {
    LoadListboxKatalogeExtern(PopupMenu1->listIndex() + 1);
}

void DlgExtern::PushButton1_Action() {
    close();
}
