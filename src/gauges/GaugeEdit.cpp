// Editing a gauge and rebuilding its default values.
#include "app/Application.h"
#include "app/NotYetBuilt.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "controls/Dialogs.h"
#include "db/NilObject.h"
#include "gauges/GaugeRecords.h"
#include "gauges/GaugeSupport.h"
#include "mainwindow/Window1.h"
#include "masterdata/Lookups.h"
#include "search/ops/MetaSearch.h"

using gauges::deEn;

namespace {

// Checks the entries, reads everything the statements need, then writes one group and refreshes
// the tab. A refusal leaves the database untouched because the group is only run near the end. A
// nil object met on the way is not handled here, apart from the catalogue positions, but passes up
// to EditPM.
void editPM(int katalogChanged) {
    Window1* w = Window1::get();
    const QString title = deEn("Prüfmitteldaten ändern", "Modify gage data");
    const QString today = gauges::todayText();
    const int g = App.index;
    const QString ident = w->EditierenEditField1->text();

    if (w->PopupMenuHersteller->text().isEmpty() || w->PopupMenuKST->text().isEmpty() ||
        w->PopupMenuArtikelart->text().isEmpty()) {
        showStop(title, gauges::chooseEntriesText());
        return;
    }
    if (ident.trimmed().isEmpty()) {
        showStop(title, gauges::identEmptyText());
        return;
    }
    if (!gauges::editTextsFitTheDatabase(title, w)) return;
    // The gauge's own row is left out of the count, so saving with an unchanged ident passes,
    // while the same ident on another gauge is refused.
    trvdb::Cursor count =
        App.SQLSELEKT(QStringLiteral("select count(*) from artikel where ") + schema::identEquals(App.netdb) +
                          QStringLiteral(" and artikel_id <> ?"),
                      App.netdb, {ident, g});
    const int others = count.integer(1);
    count.close();
    if (others != 0) {
        showStop(title, gauges::identExistsText(ident));
        return;
    }

    const int herstellerId = ReadPopupHersteller(*w->PopupMenuHersteller);
    const int kstId = ReadPopupKST(*w->PopupMenuKST);
    const int typId = ReadPopupPMTyp(*w->PopupMenuArtikelart);
    const bool withKatalog = !w->PopupMenuPruefkatalog->text().isEmpty();
    const bool intern = w->CheckBoxIntern->value();
    // The catalogue of the kind the tab shows, not any catalogue of that name.
    const int katalogId = withKatalog ? ReadPopupKatalog(*w->PopupMenuPruefkatalog, intern) : 0;
    // 0 stands for no catalogue, here as well as in the gauge row.
    App.pruefkatalog_id = katalogId;

    // A tab switch clears the change flag, so the stored catalogue decides too:
    // the default values always belong to the catalogue the gauge row names.
    trvdb::Cursor stored = App.SQLSELEKT(
        QStringLiteral("select pruefkatalog_id from artikel where artikel_id = ?"), App.netdb, {g});
    const int storedKatalog = stored.integer(1);
    stored.close();
    // With flag 0, stored catalogue 4 and chosen catalogue 6 the values are rebuilt; with flag 1
    // they are rebuilt even when both are 4.
    const bool rebuild = katalogChanged == 1 || storedKatalog != katalogId;

    // Stays empty when the catalogue was removed; the rebuild then only deletes the old default
    // values.
    std::vector<gauges::Position> positions;
    if (rebuild && withKatalog) {
        // The import type narrows external catalogues only; for an internal one the 0 is passed
        // but not used by the query.
        const int imptype = intern ? 0 : gauges::importType(katalogId);
        try {
            positions = gauges::catalogPositions(katalogId, intern, imptype);
        } catch (const trvdb::NilObjectException&) {
            // Caught here rather than in EditPM so that the message names the catalogue query;
            // nothing has been written yet.
            showStop(QStringLiteral("Error NIL Cursor"), QStringLiteral("Error EditPM1 : Nil cursor"));
            return;
        }
        // Without this stop the rebuild would delete the old default values and put none in their
        // place.
        if (positions.empty()) {
            showStop(title, gauges::noPositionsText());
            return;
        }
    }

    QString sql =
        QStringLiteral("update artikel set ident_nr = ?, benennung1 = ?, benennung2 = ?,"
                       " hersteller_id = ?, kostenstelle_id = ?, artikelart_id = ?, pruefkatalog_id = ?,"
                       " datum_geaendert = ?, user_geaendert = ?, notes = ?, intervall = ?, intern = ?,"
                       " mastergage = ?");
    // The values follow the order of the question marks above. The optional nextkal value and the
    // gauge id are appended later, in step with the text added to the statement.
    trvdb::Params params{ident,
                         w->EditierenEditField2->text(),
                         w->EditierenEditField3->text(),
                         herstellerId,
                         kstId,
                         typId,
                         katalogId,
                         today,
                         App.pref_databaseuser,
                         w->EditierenEditField4->text(),
                         w->EditierenEditField8->text().trimmed().toInt(),
                         intern ? 1 : 0,
                         w->CheckBoxMasterGage->value() ? QStringLiteral("1") : QStringLiteral("0")};
    // Only an empty field 9 sets nextkal: to today with a catalogue, to an empty value without
    // one. Otherwise the column is left out of the update and keeps its stored date.
    if (w->EditierenEditField9->text().isEmpty()) {
        sql += QStringLiteral(", nextkal = ?");
        params << (withKatalog ? today : QString());
    }
    sql += QStringLiteral(" where artikel_id = ?");
    params << g;

    StatementGroup group(App.netdb);
    group.add(sql, params);
    if (rebuild) {
        // Must come before the inserts, which would otherwise be deleted again, as they carry the
        // same artikel_id.
        group.add(QStringLiteral("delete from vorgabewerte where artikel_id = ?"), {g});
        // The new rows start with 0 for sollwert, ot, ut and the unit; values entered for the old
        // rows are not carried over.
        for (const gauges::Position& p : positions)
            group.add(
                QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert,"
                               " ot, ut, hinweistext, evaluation, pmtypref, einheiten_id)"
                               " values (?,?,?,0,0,0,?,?,?,0)"),
                {g, katalogId, p.pruefposId, p.hinweistext, p.evaluation, p.pmtypref});
    }
    // The index rows go with the same commit.
    if (!group.runWith([g](StatementGroup& index) {
            if (App.metasearchtab) addMetasearchRows(index, g);
        }))
        return;

    // Reached only when the group reported success, so the tab does not show a change date or user
    // for a refused save.
    w->EditierenEditField6->setText(today);
    w->EditierenEditUser->setText(App.pref_databaseuser);
    if (rebuild && withKatalog) LoadVorgabewerteListbox(g);
    // With false, the list is reloaded only if the search field holds a text; otherwise the call
    // just clears App.katalogchanged.
    LoadListboxMainAfterSave(false);
}

} // namespace

// Turns a nil object from any of the reads into a message box. The caller gets no result, so a
// refused edit looks the same to it as a stored one.
void EditPM(int katalogChanged) {
    try {
        editPM(katalogChanged);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:EditPM"));
    }
}
