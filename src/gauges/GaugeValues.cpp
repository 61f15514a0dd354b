// Default values and cost amounts of a gauge, and small look-ups.
#include "app/Application.h"
#include "app/NotYetBuilt.h"
#include "core/StatementGroup.h"
#include "controls/Dialogs.h"
#include "db/NilObject.h"
#include "gauges/GaugeRecords.h"
#include "gauges/GaugeSupport.h"
#include "mainwindow/Window1.h"
#include "measurement/ops/NumberText.h"

#include <cmath>

// Saves to the row named by the list's own cells, not by App.index, then reloads the list for that
// same gauge.
void EditVorgabewerte(int saveMode) {
    Window1* w = Window1::get();
    const int row = w->VorgabewerteListBox1->listIndex();
    if (row < 0) return; // no step selected: nothing to save
    // Cells 7 and 8 of the row carry the gauge id and the step id; together they pick the record
    // in both updates.
    const int g = w->VorgabewerteListBox1->cell(row, 7).trimmed().toInt();
    const int step = w->VorgabewerteListBox1->cell(row, 8).trimmed().toInt();
    // The corrected text must be a whole number here: toLongLong gives 0 for anything else, so an
    // unreadable entry is stored as 0.
    const qint64 mu = CorrectFloat(w->EditFieldMU->text()).toLongLong();
    const int evaluation = w->EvaluationPopupMenu->listIndex();
    const int ezone = w->EZonePopupMenu->listIndex();
    // The unit rows carry their ids as tags: the ids may have gaps.
    const int unitRow = w->EinheitPopupMenu1->listIndex();
    // With the third row selected and tagged 14, the stored unit is 14, not the row number 2.
    // Without a selection the -1 itself is stored.
    const int unit = unitRow < 0 ? unitRow : w->EinheitPopupMenu1->rowTag(unitRow).toInt();
    // Any mode other than 0 leaves sollwert, ot, ut and the unit as stored, even if their fields
    // were changed.
    if (saveMode == 0)
        App.SQLEXE(
            App.netdb,
            QStringLiteral("update vorgabewerte set sollwert = ?, ot = ?, ut = ?, einheiten_id = ?,"
                           " evaluation = ?, mu = ?, ezone = ? where artikel_id = ? and pruefpos_id = ?"),
            1,
            {CorrectFloat(w->VorgabeEditField1->text()).toLongLong(),
             CorrectFloat(w->VorgabeEditField2->text()).toLongLong(),
             CorrectFloat(w->VorgabeEditField3->text()).toLongLong(), unit,
             evaluation, mu, ezone, g, step});
    else
        App.SQLEXE(App.netdb,
                   QStringLiteral("update vorgabewerte set evaluation = ?, mu = ?, ezone = ?"
                                  " where artikel_id = ? and pruefpos_id = ?"),
                   1, {evaluation, mu, ezone, g, step});
    LoadVorgabewerteListbox(g);
}

// Takes cents, so "1250" means 12.50. The cost row is always updated, the gauge's own price only
// if the transaction is the one that created it.
void EditBetrag(const QString& amountCents, int kostenId, int vorgangId, int artikelId) {
    try {
        bool whole = false;
        // A text such as "12,50" fails the conversion and ends the call without a message; a
        // negative whole number passes.
        const qint64 cents = amountCents.trimmed().toLongLong(&whole);
        if (!whole) return; // the tab hands whole cents only
        // Counts 1 only if the transaction belongs to this gauge and is of kind 10, the kind
        // written when a gauge is added. A later transaction's cost must not overwrite the
        // purchase price.
        trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select count(*) from vorgang where vorgang_id = ?"
                                                       " and artikel_id = ? and vorgangart_id = 10"),
                                        App.netdb, {vorgangId, artikelId});
        const int creation = c.integer(1);
        c.close();

        // The cost must also match its transaction id, so a mismatched pair of ids changes no cost
        // row.
        StatementGroup group(App.netdb);
        group.add(
            QStringLiteral("update kosten set betrag = ?, status = 1 where kosten_id = ? and vorgang_id = ?"),
            {cents, kostenId, vorgangId});
        // The purchase price is the creation's cost entry: both change together.
        if (creation == 1)
            group.add(QStringLiteral("update artikel set betrag = ? where artikel_id = ?"),
                      {cents, artikelId});
        group.run();

        LoadKostenListbox(App.index);
        Window1* w = Window1::get();
        // The column has to be chosen before sort(), which orders the freshly loaded rows by it.
        w->KostenListBox->setSortedColumn(6);
        w->KostenListBox->sort();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:LoadListboxMain1"));
    }
}

// Reads without a nil check, so a failed query surfaces as an exception that the caller has to
// handle.
int FindIntervall(int artikelartId) {
    trvdb::Cursor c =
        App.SQLSELEKT(QStringLiteral("select intervall from artikelart where artikelart_id = ?"), App.netdb,
                      {artikelartId});
    const int months = c.integer(1);
    c.close();
    return months;
}

int IdentZuId(const QString& identNr) {
    // The open connection of whichever back-end is in use.
    trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select artikel_id from artikel where ident_nr = ?"),
                                    App.netdb, {identNr});
    // Tested before the first read, so a failed query ends in a stop box instead of an exception.
    // The caller still gets 0, the same answer as for an unknown ident.
    if (c.isNil()) {
        showStop(QStringLiteral("Error NIL Cursor"), QStringLiteral("Error IdentzuID: Nil cursor"));
        return 0;
    }
    const int id = c.integer(1);
    c.close();
    return id;
}

// A result of 0 can mean no costs or a failed query; only the message boxes tell them apart.
qint64 AuflaufKosten() {
    try {
        trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select sum(betrag) from kosten"), App.netdb);
        if (c.isNil()) {
            showStop(QStringLiteral("Error NIL cursor"),
                         QStringLiteral("Error AuflaufKosten: Nil cursor"));
            controls::msgBox(QStringLiteral("Keine Daten gefunden:AuflaufKosten"));
            return 0;
        }
        // Amounts are whole cents; the back-end's sum is exact far beyond any
        // total, and is taken whole into 64 bits.
        const double sum = c.text(1).trimmed().toDouble();
        c.close();
        // Rounds to the nearest cent instead of cutting off, so 124999.9999 still becomes 125000.
        return std::llround(sum);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:AuflaufKosten"));
        return 0;
    }
}
