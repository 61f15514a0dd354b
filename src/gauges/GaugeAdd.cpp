// Adding a gauge and reloading the main list after a save.
#include "app/Application.h"
#include "core/Boxes.h"
#include "core/NewIds.h"
#include "app/NotYetBuilt.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "controls/Dialogs.h"
#include "db/NilObject.h"
#include "gauges/GaugeRecords.h"
#include "gauges/GaugeSupport.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"
#include "masterdata/Lookups.h"
#include "search/ops/MetaSearch.h"
#include "mainwindow/RefreshListbox.h"
#include "transactions/NumberText.h"

#include <cmath>

using gauges::deEn;

namespace {

// A new gauge starts from the score that the transactions give a gauge
// without one, not from the gauge that happened to be selected last.
constexpr int kStartScore = 10;

int scoreFor(int kstScore) {
    const double b = kStartScore;
    const double k = kstScore / 10.0;
    double s = b;
    if (kstScore < 0)
        s = b / (std::fabs(k) + 1.0);
    else if (kstScore > 0)
        s = b * (k + 1.0);
    return static_cast<int>(std::trunc(s));
}

// The default-value rows of the new gauge, added to the group. False (after
// a stop box) when the chosen catalogue has no positions.
bool addDefaultValues(StatementGroup& group, Window1* w, int newId, int katalogId) {
    if (w->PopupMenuPruefkatalog->text().isEmpty()) return true;
    if (App.editbutton != 1 && App.editbutton != 2) return true;

    if (App.editbutton == 1) {
        // A duplicate keeps its source's values only while it keeps its catalogue.
        trvdb::Cursor src =
            App.SQLSELEKT(QStringLiteral("select pruefkatalog_id from artikel where artikel_id = ?"),
                          App.netdb, {App.index});
        const int sourceKatalog = src.integer(1);
        src.close();
        if (sourceKatalog == katalogId) {
            trvdb::Cursor c = App.SQLSELEKT(
                QStringLiteral(
                    "select pruefkatalog_id, pruefpos_id, sollwert, ot, ut, hinweistext, evaluation,"
                    " einheiten_id, pmtypref, mu, ezone from vorgabewerte where artikel_id = ?"),
                App.netdb, {App.index});
            for (; !c.eof(); c.moveNext())
                group.add(
                    QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id,"
                                   " sollwert, ot, ut, hinweistext, evaluation, einheiten_id, pmtypref, mu,"
                                   " ezone) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {newId, c.integer(1), c.integer(2), c.integer(3), c.integer(4), c.integer(5), c.text(6),
                     c.integer(7), c.integer(8), c.text(9), c.integer(10), c.integer(11)});
            return true;
        }
    }

    const bool intern = w->CheckBoxIntern->value();
    const int imptype = intern ? 0 : gauges::importType(katalogId);
    const std::vector<gauges::Position> positions = gauges::catalogPositions(katalogId, intern, imptype);
    if (positions.empty()) {
        showStop(deEn("Prüfmittel hinzufügen", "Add Gage"), gauges::noPositionsText());
        return false;
    }
    for (const gauges::Position& p : positions)
        group.add(
            QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert,"
                           " ot, ut, hinweistext, evaluation, einheiten_id) values (?,?,?,0,0,0,?,?,0)"),
            {newId, katalogId, p.pruefposId, p.hinweistext, p.evaluation});
    return true;
}

// Whether a gauge with the ident is stored now (another desk may just have
// saved it).
bool identTaken(const QString& ident) {
    trvdb::Cursor c =
        App.SQLSELEKT(QStringLiteral("select count(*) from artikel where ") + schema::identEquals(App.netdb),
                      App.netdb, {ident});
    return c.integer(1) != 0;
}

// Runs the gauge's group and its search-index rows as one unit: the index
// rows are read from the gauge's rows pending on the connection and
// committed with them, so no gauge is ever stored without its index rows.
bool storeWithIndexRows(StatementGroup& group, int newId, trvdb::DbError* error) {
    return runWithIndexRows(group, newId, error);
}

} // namespace

bool AddPM() {
    int savedId = 0;
    try {
        Window1* w = Window1::get();
        const QString title = deEn("Prüfmittel hinzufügen", "Add Gage");
        const QString today = gauges::todayText();
        const QString ident = w->EditierenEditField1->text();

        if (w->PopupMenuHersteller->text().isEmpty() || w->PopupMenuKST->text().isEmpty() ||
            w->PopupMenuArtikelart->text().isEmpty()) {
            showStop(title, gauges::chooseEntriesText());
            return false;
        }
        if (ident.trimmed().isEmpty()) {
            showStop(title, gauges::identEmptyText());
            return false;
        }
        if (!gauges::editTextsFitTheDatabase(title, w)) return false;
        trvdb::Cursor count = App.SQLSELEKT(QStringLiteral("select count(*) from artikel where ") +
                                                schema::identEquals(App.netdb),
                                            App.netdb, {ident});
        const int identCount = count.integer(1);
        count.close();
        if (identCount != 0) {
            App.katalogchanged = false;
            showStop(title, gauges::identExistsText(ident));
            return false;
        }

        const int herstellerId = ReadPopupHersteller(*w->PopupMenuHersteller);
        const int kstId = ReadPopupKST(*w->PopupMenuKST);
        const int typId = ReadPopupPMTyp(*w->PopupMenuArtikelart);
        const int score = scoreFor(getkstscore(kstId));
        const bool withKatalog = !w->PopupMenuPruefkatalog->text().isEmpty();
        const bool intern = w->CheckBoxIntern->value();
        const int katalogId = withKatalog ? ReadPopupKatalog(*w->PopupMenuPruefkatalog, intern) : 0;
        const QString price = w->EditFieldKosten->text();
        const qint64 amount = price.isEmpty() ? 0 : CorrectEuro(price).toLongLong();
        const int intervall = withKatalog ? w->EditierenEditField8->text().trimmed().toInt() : 0;

        // Everything the rows need is read before the first row is written.
        // The ids are the largest + 1: when another desk took one of them
        // first, the group is rolled back and built again with fresh ids.
        int vorgangId = 0;
        int newId = 0;
        const bool stored = newids::retryClashes(title, [&] {
            newId = newids::largestPlusOne("select max(artikel_id) from artikel");
            vorgangId = newids::largestPlusOne("select max(vorgang_id) from vorgang");
            const int kostenId = newids::largestPlusOne("select max(kosten_id) from kosten");

            StatementGroup group(App.netdb);
            group.add(QStringLiteral(
                          "insert into artikel (benennung1, artikel_id, benennung2, ident_nr, hersteller_id,"
                          " kostenstelle_id, artikelart_id, pruefkatalog_id, datum_erstellt, notes,"
                          " status_id, intervall, betrag, waehrung, intern, mastergage, nextkal,"
                          " user_erstellt, score) values (?,?,?,?,?,?,?,?,?,?,1,?,?,?,?,?,?,?,?)"),
                      {w->EditierenEditField2->text(), newId, w->EditierenEditField3->text(), ident,
                       herstellerId, kstId, typId, katalogId, today, w->EditierenEditField4->text(),
                       intervall, amount, App.pref_waehrung, intern ? 1 : 0,
                       w->CheckBoxMasterGage->value() ? QStringLiteral("1") : QStringLiteral("0"),
                       withKatalog ? today : QString(), App.pref_databaseuser, score});
            group.add(QStringLiteral(
                          "insert into vorgang (notes, vorgangdatum, vorgangart_id, pruefer_id, user_id,"
                          " artikel_id, vorgang_id, kostenstelle_id, intern, datum_erstellt, user_erstellt)"
                          " values (?,?,10,0,0,?,?,?,'1',?,?)"),
                      {deEn("Prüfmittel neu angelegt", "Item created"), today, newId, vorgangId, kstId, today,
                       App.pref_databaseuser});
            group.add(
                QStringLiteral("insert into kosten (waehrung, betrag, kostenstelle_id, vorgang_id, kosten_id)"
                               " values (?,?,?,?,?)"),
                {App.pref_waehrung, amount, kstId, vorgangId, kostenId});

            trvdb::Cursor merkmale = App.SQLSELEKT(
                QStringLiteral("select merkmale.art, merkmale.merkmal_id from merkmale, artikelartmm"
                               " where merkmale.merkmal_id = artikelartmm.merkmal_id and"
                               " artikelartmm.artikelart_id = ?"),
                App.netdb, {typId});
            for (; !merkmale.eof(); merkmale.moveNext())
                group.add(QStringLiteral("insert into artikelmerkmale (merkmal_id, artikel_id, typ, status)"
                                         " values (?,?,?,0)"),
                          {merkmale.integer(2), newId, merkmale.integer(1)});
            merkmale.close();

            if (!addDefaultValues(group, w, newId, katalogId)) return false;

            App.katalogchanged = true;
            trvdb::DbError error;
            if (storeWithIndexRows(group, newId, &error)) return true;
            // Another desk may just have stored the same ident.
            if (identTaken(ident)) {
                showStop(title, gauges::identExistsText(ident));
                return false;
            }
            return newids::reportRefused(App.netdb, error);
        });
        if (!stored) return false;
        App.newmaxhistorie = vorgangId;
        savedId = newId;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:AddPM"));
        return false;
    }

    // The gauge is stored: a failed reload is reported but does not make
    // the add look refused, which would leave the tab offering it again.
    try {
        LoadListboxMainAfterSave(true, savedId);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:AddPM"));
    }
    return true;
}

void LoadListboxMainAfterSave(bool addForm, int savedId) {
    Window1* w = Window1::get();
    if (gauges::reloadBySearch(w)) return;
    if (!addForm) {
        App.katalogchanged = false;
        return;
    }
    const int view = App.selecttype;
    if (view >= 0 && view <= 9) w->gaugeToSelectAfterLoad = savedId;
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
