// The protocols that every writer of the gauge display follows: the status
// line, the reset after a list load and the display without a selected gauge.
#include "app/Application.h"
#include "core/Boxes.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/Window1.h"

#include <utility>

#include <QAction>

void Window1::statusLoading() {
    StatusText1->setText(deEn("Rufe Datensätze auf ...", "Loading data ..."));
    StatusText1->refresh();
}

void Window1::statusFetching() {
    StatusText1->setText(deEn("Fordere die Daten an. Bitte warten...", "Fetching Data. Please wait..."));
    StatusText1->refresh();
}

void Window1::statusFound(int count) {
    StatusText1->setText(count > 0 ? QString::number(count) + deEn(" Prüfmittel gefunden", " gages found")
                                   : deEn("Keine Prüfmittel gefunden", "No gages found"));
    // Painted with the list at the next turn: painting it now would paint
    // the list's new rows before their scroll bar is laid out, and again after.
    StatusText1->update();
}

void Window1::statusNotConnected() {
    // The menu speaks German in both languages.
    StatusText1->setText(deEn("Keine Datenbank verbunden. Ablage > „Verbinden...“ öffnet die Anmeldung.",
                              "No database connected. Ablage > \"Verbinden...\" opens the login."));
    StatusText1->refresh();
}

void Window1::listReset(ResetKind kind, bool selectFirst) {
    const bool mainLoad = kind != ResetKind::StoredSearch && kind != ResetKind::GlobalSearch;
    const bool firstViews =
        kind == ResetKind::MainAllActive || kind == ResetKind::MainByIdent || kind == ResetKind::MainByType;

    for (controls::EditField* f :
         {EditierenEditField1, EditierenEditField2, EditierenEditField3, EditierenEditField5,
          EditierenEditField6, EditierenEditField8, EditFieldKosten})
        f->clear();
    for (controls::TextArea* a : {EditierenEditField4, EditierenEditField7, EditierenEditField9})
        a->setText(QString());
    if (mainLoad) {
        EditierenAddUser->clear();
        EditierenEditUser->clear();
    }
    if (kind != ResetKind::GlobalSearch) EditFieldKalibschein->clear();
    for (controls::PopupMenu* p : {PopupMenuArtikelart, PopupMenuHersteller, PopupMenuKST}) {
        if (p->listCount() > 0) p->setListIndex(0);
        p->setEnabled(kind == ResetKind::StoredSearch);
    }
    if (PopupMenuPruefkatalog->listCount() > 0) PopupMenuPruefkatalog->setListIndex(0);
    PushButtonDelete->setEnabled(false);
    PushButtonDuplicate->setEnabled(false);
    PushButtonAdd->setEnabled(false);
    HistorieListBox1->deleteAllRows();
    VorgabewerteListBox1->deleteAllRows();
    KostenListBox->deleteAllRows();
    StaticText17->clear();
    StaticTextKSTName->clear();
    if (firstViews) {
        StaticText18->clear();
        StaticText24->clear();
    }
    CheckBoxIntern->setValue(true);
    CheckBoxMasterGage->setValue(false);
    if (kind != ResetKind::MainAllActive && kind != ResetKind::MainByIdent) {
        Toolbar11->TBCheckout->setEnabled(false);
        Toolbar11->TBChange->setEnabled(false);
        Toolbar11->TBLock->setEnabled(false);
    }
    if (kind == ResetKind::MainAllActive) ListePopupMenu1->setEnabled(true);
    // The gauge selected before the load is gone from the display; the
    // commands that read the id carrier must not act on it.
    App.katalogchanged = false;
    indextext->setText(QStringLiteral("0"));
    App.index = 0;
    if (selectFirst && kind != ResetKind::GlobalSearch && ListeListBox1->listCount() > 0)
        ListeListBox1->setListIndex(0);
}

void Window1::selectAfterLoad() {
    controls::ListBox* list = ListeListBox1;
    const int wish = std::exchange(gaugeToSelectAfterLoad, 0);
    const bool evenUnlisted = std::exchange(showGaugeUnlistedAfterLoad, false);
    int row = -1;
    for (int r = 0, n = list->listCount(); wish != 0 && r < n; ++r)
        if (list->cell(r, gaugelist::Id).toInt() == wish) row = r;
    if (row < 0 && evenUnlisted && wish != 0) {
        showGaugeAsItStands(wish);
        return;
    }
    if (row < 0) row = 0;
    if (list->listCount() == 0) return;
    // The selection handler decides what the shown gauge allows; when the
    // row is selected already, selecting it again would not run it.
    if (list->listIndex() == row)
        ListeListBox1_Change();
    else
        list->setListIndex(row);
}

void Window1::emptyDisplay() {
    clearCutMarks();
    for (controls::EditField* f : {EditierenEditField1, EditierenEditField2, EditierenEditField3,
                                   EditierenEditField5, EditierenEditField6, EditierenEditField8,
                                   EditFieldKosten, EditierenAddUser, EditierenEditUser, EditFieldKosten1}) {
        f->clear();
        f->setEnabled(false);
    }
    // Read-only and enabled as laid out: nothing else would enable it again.
    EditFieldKalibschein->clear();
    for (controls::TextArea* a : {EditierenEditField4, EditierenEditField7, EditierenEditField9}) {
        a->setText(QString());
        a->setEnabled(false);
        a->setPalette(QPalette());
    }
    LittleArrows1->setEnabled(false);
    CheckBoxIntern->setEnabled(false);
    CheckBoxMasterGage->setEnabled(false);
    for (controls::PopupMenu* p :
         {PopupMenuArtikelart, PopupMenuHersteller, PopupMenuKST, PopupMenuPruefkatalog}) {
        if (p->listCount() > 0) p->setListIndex(0);
        p->setEnabled(false);
    }
    for (controls::PushButton* b :
         {PushButtonDelete, PushButtonDuplicate, PushButtonAdd, pushsaveMerkmale, PushSaveMerkmale1,
          PushButton4, PushButton5, PushButton6, PushButton7, PushButton8, ButtonBearbeiten})
        b->setEnabled(false);
    BevelButtonDiagram->setEnabled(false);
    for (controls::ListBox* l :
         {HistorieListBox1, VorgabewerteListBox1, KostenListBox, ListBoxprop1, ListBoxprop2})
        l->deleteAllRows();
    for (controls::StaticText* s :
         {StaticText17, StaticText34, StaticText18, StaticText24, StaticTextKSTName})
        s->clear();
    CheckBoxIntern->setValue(true);
    CheckBoxMasterGage->setValue(false);
    for (controls::ProgressBar* p : {ProgressBar1, ProgressBar2, ProgressBar3})
        p->setValue(0);
    // No gauge, no rating.
    for (controls::StaticText* s : {StaticText31, StaticText42, StaticText43})
        s->clear();
    Toolbar11->TBLock->setEnabled(false);
    Toolbar11->TBChange->setEnabled(false);
    Toolbar11->TBCheckout->setEnabled(false);
    // No gauge is shown, so none is selected for the commands either.
    indextext->setText(QStringLiteral("0"));
    App.index = 0;
}
