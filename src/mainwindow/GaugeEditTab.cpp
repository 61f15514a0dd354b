// The main window's side of the gauge records: the Edit, Standard-values and
// Expenses tabs read for the operations, and shown again after them.
#include "mainwindow/GaugeEditTab.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "gauges/ops/GaugeSupport.h"
#include "mainwindow/GlobalSearch.h"
#include "mainwindow/HistoryLists.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/RefreshListbox.h"
#include "mainwindow/SelectedGauge.h"
#include "mainwindow/Window1.h"
#include "measurement/ops/NumberMask.h"
#include "measurement/ops/NumberText.h"
#include "transactions/ops/Recorder.h"

#include <QColor>

using gauges::deEn;

namespace {

PopupChoice choiceOf(const controls::PopupMenu& popup) {
    PopupChoice c{popup.text(), -1};
    const int row = popup.listIndex();
    if (row < 0) return c;
    const QVariant tag = popup.rowTag(row);
    if (tag.isValid() && !tag.isNull()) c.tag = static_cast<int>(tag.toDouble());
    return c;
}

// While the search field holds a text, runs the global search for it with
// the type chosen above the list and answers true; false when it is empty.
bool reloadBySearch(Window1* w) {
    const QString search = w->DWSearchField1->text();
    if (search.isEmpty()) return false;
    if (w->ListePopupMenu1->listIndex() == 0) {
        DCFMetaSearchGlobal(search, 0, QString());
        return true;
    }
    trvdb::Cursor c =
        App.SQLSELEKT(QStringLiteral("select artikelart_id, benennung1 from artikelart where benennung1 = ?"),
                      App.netdb, {w->ListePopupMenu1->text()});
    const int typeId = c.integer(1);
    App.pmtypselected = typeId;
    if (App.sprachversion == 0 || App.sprachversion == 1) w->statusLoading();
    c.close();
    DCFMetaSearchGlobal(search, typeId, QString());
    return true;
}

void emptyEditTab(Window1* w) {
    for (controls::EditField* f : {w->EditierenEditField1, w->EditierenEditField2, w->EditierenEditField3,
                                   w->EditierenEditField5, w->EditierenEditField6, w->EditierenEditField8})
        f->setText(QString());
    w->EditierenEditField4->setText(QString());
    w->EditierenEditField7->setText(QString());
    for (controls::PopupMenu* p :
         {w->PopupMenuArtikelart, w->PopupMenuHersteller, w->PopupMenuKST, w->PopupMenuPruefkatalog})
        p->setListIndex(0);
    w->CheckBoxIntern->setValue(true);
    w->CheckBoxMasterGage->setValue(false);
    App.katalogchanged = false;
}

} // namespace

GaugeFields editTabFields(Window1* w) {
    GaugeFields f;
    f.ident = w->EditierenEditField1->text();
    f.benennung1 = w->EditierenEditField2->text();
    f.benennung2 = w->EditierenEditField3->text();
    f.notes = w->EditierenEditField4->text();
    f.hersteller = choiceOf(*w->PopupMenuHersteller);
    f.kostenstelle = choiceOf(*w->PopupMenuKST);
    f.artikelart = choiceOf(*w->PopupMenuArtikelart);
    f.katalog = choiceOf(*w->PopupMenuPruefkatalog);
    f.intern = w->CheckBoxIntern->value();
    f.masterGage = w->CheckBoxMasterGage->value();
    f.intervall = w->EditierenEditField8->text();
    f.price = w->EditFieldKosten->text();
    f.nextkal = w->EditierenEditField9->text();
    return f;
}

bool AddPM() {
    const AddedGauge added =
        AddPM(editTabFields(Window1::get()), App.editbutton, App.index, App.pref_waehrung);
    if (added.katalogChanged) App.katalogchanged = *added.katalogChanged;
    if (!added.stood) {
        // The popups offer what the database holds now.
        if (added.entryGone) reloadEditPopups();
        return false;
    }
    App.newmaxhistorie = added.vorgangId;
    // The gauge is stored: a failed reload is reported but does not make
    // the add look refused, which would leave the tab offering it again.
    try {
        Window1* w = Window1::get();
        LoadListboxMainAfterSave(true, added.gaugeId);
        // The new gauge is the tab's from now on: a view that is not loaded
        // again (or a search) would leave the tab on the gauge shown before,
        // and the next save would land on that one.
        if (w->gaugeToSelectAfterLoad != added.gaugeId) w->showGaugeAsItStands(added.gaugeId);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:AddPM"));
    }
    return true;
}

QStringList greyedColumns(Window1* w) {
    QStringList greyed;
    const auto grey = [&](QWidget* control, const char* column) {
        if (!control->isEnabled()) greyed << QString::fromLatin1(column);
    };
    if (!w->EditierenEditField1->isEnabled() || w->EditierenEditField1->isReadOnly())
        greyed << QStringLiteral("ident_nr");
    grey(w->EditierenEditField2, "benennung1");
    grey(w->EditierenEditField3, "benennung2");
    grey(w->EditierenEditField4, "notes");
    grey(w->PopupMenuHersteller, "hersteller_id");
    grey(w->PopupMenuKST, "kostenstelle_id");
    grey(w->PopupMenuArtikelart, "artikelart_id");
    grey(w->PopupMenuPruefkatalog, "pruefkatalog_id");
    grey(w->EditierenEditField8, "intervall");
    grey(w->CheckBoxIntern, "intern");
    grey(w->CheckBoxMasterGage, "mastergage");
    return greyed;
}

GaugeAsRead editReadingForSave(Window1* w) {
    GaugeAsRead read = w->editReading();
    read.greyed = greyedColumns(w);
    return read;
}

void EditPM(int katalogChanged, const std::optional<ValuesAtSave>& asked) {
    Window1* w = Window1::get();
    const int g = App.index;
    const EditedGauge edited = EditPM(editTabFields(w), editReadingForSave(w), g, katalogChanged, asked);
    if (edited.katalogId) App.pruefkatalog_id = *edited.katalogId;
    try {
        if (edited.gone) {
            // Shown no more: the list without it, the tab empty.
            emptyEditTab(w);
            w->forgetEditReading();
            if (!reloadBySearch(w)) RefreshListbox(App.selecttype);
            return;
        }
        if (edited.entryGone) reloadEditPopups();
        // Refused for the entries themselves: they stay for the user to mend.
        if (!edited.stood && !edited.changedElsewhere && !edited.nothingToSave) return;
        if (edited.stood) LoadListboxMainAfterSave(false);
        // Stood, refused for another desk's change (this desk's entries given
        // up) or nothing to save: the tab shows the gauge as it stands, and
        // that is what the next save is judged against.
        w->showGaugeAsItStands(g);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:EditPM"));
    }
}

bool DeletePM() {
    bool goneMeanwhile = false;
    // The gauge the tab shows, by the ident it read: the id alone may have
    // gone to another desk's new gauge since.
    std::optional<QString> shown;
    if (Window1* w = Window1::get(); w->editReadingGauge() == App.index && App.index != 0) {
        const auto ident = w->editReading().reading.row.find(QStringLiteral("ident_nr"));
        if (ident != w->editReading().reading.row.end()) shown = ident->second.toString();
    }
    const bool deleted = DeletePM(App.index, &goneMeanwhile, shown);
    if (!deleted && !goneMeanwhile) return false;
    try {
        Window1* w = Window1::get();
        emptyEditTab(w);
        if (!reloadBySearch(w)) RefreshListbox(App.selecttype);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:DeletePM"));
        return false;
    }
    // Another desk's delete was told in its own words; the list shows the
    // gauge gone all the same.
    if (!deleted) return true;
    App.titlenote = deEn("Prüfmittel löschen", "Delete gage");
    App.notemeldung =
        deEn("Das Prüfmittel wurde gelöscht.", "Selected gage completely removed from database.");
    ShowMeldungNote();
    return true;
}

void LoadListboxMainAfterSave(bool addForm, int savedId) {
    Window1* w = Window1::get();
    if (reloadBySearch(w)) return;
    if (!addForm) {
        App.katalogchanged = false;
        return;
    }
    const int view = App.selecttype;
    if ((view >= 0 && view <= 9) || view >= 11) w->gaugeToSelectAfterLoad = savedId;
    // The view need not list the new gauge (a stored search, another type):
    // it is shown all the same, never the view's first gauge.
    w->showGaugeUnlistedAfterLoad = savedId != 0;
    if (view == 0) {
        reloadTypeList();
    } else if (view >= 1 && view <= 9) {
        App.pmtypid = 0;
        App.ident.clear();
        startMainListLoad();
    } else if (view >= 11) {
        rerunStoredSearch();
    }
}

void EditVorgabewerte(int saveMode) {
    Window1* w = Window1::get();
    const controls::ListBox* l = w->VorgabewerteListBox1;
    const int row = l->listIndex();
    if (row < 0) return; // no step selected: nothing to save
    const int g = l->cell(row, 7).trimmed().toInt();
    const int step = l->cell(row, 8).trimmed().toInt();
    const bool all = saveMode == 0;
    // The step's row is the tab's reading: its cells show the values, the
    // value cells carry the stored values as tags. Only the list's load
    // sets it, and every save and refusal loads the list again.
    otherdesk::Reading reading;
    reading.known = true;
    std::vector<otherdesk::Control> controls;
    const auto value = [&](const char* column, int cell, const controls::EditField* f, bool inMode) {
        const QString c = QString::fromLatin1(column);
        reading.row[c] = l->cellTag(row, cell);
        reading.shown[c] = l->cell(row, cell);
        controls.push_back({.column = c,
                            .text = f->text(),
                            .value = CorrectFloat(f->text()).toLongLong(),
                            .editable = inMode && f->isEnabled(),
                            .watched = false});
    };
    // shownAsIndex: the popup showed the entry the cell's number names (an
    // empty cell, a NULL, its first), not the cell's text.
    const auto choice = [&](const char* column, int cell, const controls::PopupMenu* p, const QVariant& now,
                            bool inMode, bool shownAsIndex) {
        const QString c = QString::fromLatin1(column);
        const QString read = l->cell(row, cell);
        reading.row[c] = read;
        reading.shown[c] = shownAsIndex ? QString::number(read.trimmed().toInt()) : read;
        // No entry chosen leaves the stored value.
        const bool chosen = p->listIndex() >= 0;
        controls.push_back({.column = c,
                            .text = chosen ? now.toString() : read,
                            .value = chosen ? now : QVariant(read),
                            .editable = inMode && p->isEnabled(),
                            .watched = false});
    };
    // The unit rows carry their ids as tags: the ids may have gaps.
    const int unitRow = w->EinheitPopupMenu1->listIndex();
    const QVariant unit = unitRow < 0 ? QVariant() : QVariant(w->EinheitPopupMenu1->rowTag(unitRow).toInt());
    value("sollwert", 2, w->VorgabeEditField1, all);
    value("ot", 3, w->VorgabeEditField2, all);
    value("ut", 4, w->VorgabeEditField3, all);
    choice("einheiten_id", 6, w->EinheitPopupMenu1, unit, all, false);
    choice("evaluation", 9, w->EvaluationPopupMenu, w->EvaluationPopupMenu->listIndex(), true, true);
    value("mu", 10, w->EditFieldMU, true);
    choice("ezone", 11, w->EZonePopupMenu, w->EZonePopupMenu->listIndex(), true, true);
    EditVorgabewerte(g, step, otherdesk::fieldsOf(reading, controls), App.toolid, l->cell(row, 1));
    // Saved, refused or nothing to save: the tab shows the values as they stand.
    LoadVorgabewerteListbox(g);
}

void EditBetrag(const QString& amountCents, int kostenId, int vorgangId, int artikelId) {
    // The entry's row is the tab's reading: the amount field shows its amount
    // when the row is chosen, and every save loads the list again.
    Window1* w = Window1::get();
    const controls::ListBox* l = w->KostenListBox;
    const int row = l->listIndex();
    if (row >= 0 && l->cell(row, 8).trimmed().toInt() == kostenId) {
        otherdesk::Reading reading;
        reading.known = true;
        const QString shown = l->cell(row, 3);
        reading.row[QStringLiteral("betrag")] = decimaltext::wholeCents(shown).value_or(0);
        reading.shown[QStringLiteral("betrag")] = shown;
        const std::vector<otherdesk::Field> fields =
            otherdesk::fieldsOf(reading, {{.column = QStringLiteral("betrag"),
                                           .text = w->EditFieldBetrag->text(),
                                           .value = amountCents.trimmed().toLongLong(),
                                           .editable = true,
                                           .watched = false}});
        if (otherdesk::changesNothing(fields)) {
            otherdesk::tellNothingToSave(App.sprachversion == 0 ? QStringLiteral("Kosten")
                                                                : QStringLiteral("Expenses"));
            return;
        }
    }
    if (!StoreBetrag(amountCents, kostenId, vorgangId, artikelId, App.toolid)) return;
    try {
        LoadKostenListbox(App.index);
        // The creation's entry is the purchase price: the Edit tab shows it as
        // stored. Only that field: the rest of the tab may hold typing, and a
        // price typed for a new gauge stays as typed.
        if (App.editbutton != 1 && App.editbutton != 2) {
            trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select betrag from artikel where artikel_id = ?"),
                                            App.netdb, {App.index});
            if (!c.eof()) w->showPriceAsStored(selectedgauge::priceText(c.integer(1)));
            c.close();
        }
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:LoadListboxMain1"));
    }
}

void LoadVorgabewerteListbox(int artikelId) {
    transactions::guarded(QStringLiteral("LoadVorgabewerteListbox"), [&] {
        Window1* w = Window1::get();
        controls::ListBox& list = *w->VorgabewerteListBox1;
        list.deleteAllRows();
        const QString table =
            App.testintern == 1 ? QStringLiteral("pruefpos") : QStringLiteral("pruefpos_extern");
        // The table name is one of two fixed names.
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral("select %1.pruefposart, %1.benennung1, vorgabewerte.sollwert, vorgabewerte.ot,"
                           " vorgabewerte.ut, einheiten.benennung1, vorgabewerte.einheiten_id,"
                           " vorgabewerte.artikel_id, vorgabewerte.pruefpos_id, vorgabewerte.evaluation,"
                           " vorgabewerte.mu, vorgabewerte.ezone from vorgabewerte, %1, einheiten"
                           " where vorgabewerte.pruefpos_id = %1.pruefpos_id"
                           " and vorgabewerte.einheiten_id = einheiten.einheiten_id"
                           " and vorgabewerte.artikel_id = ?")
                .arg(table),
            App.netdb, {artikelId});
        for (; !c.eof(); c.moveNext()) {
            const bool measured = c.text(1) == QLatin1String("-");
            auto value = [&](int field, const char* mask) {
                return measured ? StoredInMask(c.text(field), QString::fromLatin1(mask)) : QString();
            };
            list.addRow(QStringList{c.text(1), c.text(2), value(3, "-#####.00000"), value(4, "-#.00000"),
                                    value(5, "-#.00000"), c.text(6), c.text(7), c.text(8), c.text(9),
                                    c.text(10), value(11, "-#.00000"), c.text(12)});
            const int row = list.lastIndex();
            // The stored values as read, beside the shown ones, for the save.
            for (const auto& [col, field] :
                 {std::pair{2, 3}, std::pair{3, 4}, std::pair{4, 5}, std::pair{10, 11}})
                list.setCellTag(row, col, c.text(field));
            for (int col = 2; col <= 4; ++col)
                list.setCellAlignment(row, col, Qt::AlignRight);
            list.setCellAlignment(row, 5, Qt::AlignCenter);
        }
        c.close();
        const bool german = App.sprachversion == 0;
        const char* const headings[2][5] = {{"Beschreibung", "Sollwert", "OT", "UT", "Einheit"},
                                            {"Description", "Std. value", "HT", "LT", "Unit"}};
        for (int col = 1; col <= 5; ++col)
            list.setHeading(col, QString::fromLatin1(headings[german ? 0 : 1][col - 1]));

        // A gauge without a catalogue has no catalogue state to tell.
        if (App.testintern == 1 && App.pruefkatalog_id != 0) {
            const bool current = checkpmckatalog(App.index, App.pruefkatalog_id);
            const QString text =
                current ? transactions::deEn("Prüfkatalog ist aktuell", "Catalog is up-to-date")
                        : transactions::deEn("Prüfkatalog ist nicht aktuell", "Catalog is not up-to-date");
            const QColor colour = current ? QColor(0, 175, 0) : QColor(175, 0, 0);
            for (controls::StaticText* label : {w->StaticText40, w->StaticText45}) {
                label->setText(text);
                label->setTextColor(colour);
            }
            w->VorgabePushButton11->setEnabled(!current && App.statuspm != 3);
        } else {
            w->StaticText40->setText(QString());
            w->StaticText45->setText(QString());
            w->VorgabePushButton11->setEnabled(false);
        }

        w->VorgabeEditField1->setText(QString());
        w->VorgabeEditField2->setText(QString());
        w->VorgabeEditField3->setText(QString());
        w->EinheitPopupMenu1->setListIndex(0);
        // Measured steps first, on every load alike.
        list.setSortedColumn(0);
        list.setColumnSortDirection(0, controls::ListBox::Ascending);
        list.sort();
        return true;
    });
}

bool UpdateVorgabewerte(int artikelId) {
    // The gauge's catalogue as the window read it.
    const std::optional<bool> stood =
        AlignVorgabewerte(artikelId, App.pruefkatalog_id, App.testintern == 1, App.toolid);
    if (!stood) return false;
    // Aligned or refused: the tab shows the rows as they stand.
    LoadVorgabewerteListbox(App.index);
    return *stood;
}
