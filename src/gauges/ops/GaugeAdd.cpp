// Adding a gauge.
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/NewIds.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "gauges/ops/GaugeRecords.h"
#include "gauges/ops/GaugeSupport.h"
#include "masterdata/ops/Lookups.h"
#include "measurement/ops/NumberText.h"
#include "search/ops/MetaSearch.h"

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
bool addDefaultValues(StatementGroup& group, const GaugeFields& f, int editbutton, int sourceId, int newId,
                      int katalogId) {
    if (f.katalog.name.isEmpty()) return true;
    if (editbutton != 1 && editbutton != 2) return true;

    if (editbutton == 1) {
        // A duplicate keeps its source's values only while it keeps its catalogue.
        trvdb::Cursor src =
            core().SQLSELEKT(QStringLiteral("select pruefkatalog_id from artikel where artikel_id = ?"),
                             core().netdb, {sourceId});
        const int sourceKatalog = src.integer(1);
        src.close();
        if (sourceKatalog == katalogId) {
            trvdb::Cursor c = core().SQLSELEKT(
                QStringLiteral(
                    "select pruefkatalog_id, pruefpos_id, sollwert, ot, ut, hinweistext, evaluation,"
                    " einheiten_id, pmtypref, mu, ezone from vorgabewerte where artikel_id = ?"),
                core().netdb, {sourceId});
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

    const bool intern = f.intern;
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
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select count(*) from artikel where ") +
                                           schema::identEquals(core().netdb),
                                       core().netdb, {ident});
    return c.integer(1) != 0;
}

// Runs the gauge's group and its search-index rows as one unit: the index
// rows are read from the gauge's rows pending on the connection and
// committed with them, so no gauge is ever stored without its index rows.
bool storeWithIndexRows(StatementGroup& group, int newId, trvdb::DbError* error) {
    return runWithIndexRows(group, newId, error);
}

} // namespace

AddedGauge AddPM(const GaugeFields& f, int editbutton, int sourceId, const QString& currency) {
    AddedGauge result;
    try {
        const QString title = deEn("Prüfmittel hinzufügen", "Add Gage");
        const QString today = gauges::todayText();
        const QString ident = f.ident;

        if (f.hersteller.name.isEmpty() || f.kostenstelle.name.isEmpty() || f.artikelart.name.isEmpty()) {
            showStop(title, gauges::chooseEntriesText());
            return result;
        }
        if (ident.trimmed().isEmpty()) {
            showStop(title, gauges::identEmptyText());
            return result;
        }
        if (!gauges::editTextsFitTheDatabase(title, f)) return result;
        trvdb::Cursor count = core().SQLSELEKT(QStringLiteral("select count(*) from artikel where ") +
                                                   schema::identEquals(core().netdb),
                                               core().netdb, {ident});
        const int identCount = count.integer(1);
        count.close();
        if (identCount != 0) {
            result.katalogChanged = false;
            showStop(title, gauges::identExistsText(ident));
            return result;
        }

        const int herstellerId = gauges::chosenHersteller(f.hersteller);
        const int kstId = gauges::chosenKST(f.kostenstelle);
        const int typId = gauges::chosenPMTyp(f.artikelart);
        const int score = scoreFor(getkstscore(kstId));
        const bool withKatalog = !f.katalog.name.isEmpty();
        const bool intern = f.intern;
        const int katalogId = withKatalog ? gauges::chosenKatalog(f.katalog, intern) : 0;
        const QString price = f.price;
        const qint64 amount = price.isEmpty() ? 0 : CorrectEuro(price).toLongLong();
        const int intervall = withKatalog ? f.intervall.trimmed().toInt() : 0;

        // Everything the rows need is read before the first row is written.
        // The ids are the largest + 1: when another desk took one of them
        // first, the group is rolled back and built again with fresh ids.
        int vorgangId = 0;
        int newId = 0;
        const bool stored = newids::retryClashes(newids::Title(title, QStringLiteral("Add Gage")), [&] {
            newId = newids::largestPlusOne("select max(artikel_id) from artikel");
            vorgangId = newids::largestPlusOne("select max(vorgang_id) from vorgang");
            const int kostenId = newids::largestPlusOne("select max(kosten_id) from kosten");
            // The popups were filled before: each entry is read again here,
            // kept until the commit, and must still be the one shown.
            std::vector<gauges::ChosenEntry> entries{
                {QStringLiteral("hersteller_id"), herstellerId, f.hersteller.name},
                {QStringLiteral("kostenstelle_id"), kstId, f.kostenstelle.name},
                {QStringLiteral("artikelart_id"), typId, f.artikelart.name}};
            if (withKatalog)
                entries.push_back({QStringLiteral("pruefkatalog_id"), katalogId, f.katalog.name, intern});
            if (!gauges::chosenEntriesStand(title, entries)) {
                result.entryGone = true;
                return false;
            }

            StatementGroup group(core().netdb);
            group.add(QStringLiteral(
                          "insert into artikel (benennung1, artikel_id, benennung2, ident_nr, hersteller_id,"
                          " kostenstelle_id, artikelart_id, pruefkatalog_id, datum_erstellt, notes,"
                          " status_id, intervall, betrag, waehrung, intern, mastergage, nextkal,"
                          " user_erstellt, score) values (?,?,?,?,?,?,?,?,?,?,1,?,?,?,?,?,?,?,?)"),
                      {f.benennung1, newId, f.benennung2, ident, herstellerId, kstId, typId, katalogId, today,
                       f.notes, intervall, amount, currency, intern ? 1 : 0,
                       f.masterGage ? QStringLiteral("1") : QStringLiteral("0"),
                       // Without a catalogue the gauge has no due date: NULL, never
                       // the empty text, which sorts before every date.
                       withKatalog ? QVariant(today) : QVariant(), core().pref_databaseuser, score});
            group.add(QStringLiteral(
                          "insert into vorgang (notes, vorgangdatum, vorgangart_id, pruefer_id, user_id,"
                          " artikel_id, vorgang_id, kostenstelle_id, intern, datum_erstellt, user_erstellt)"
                          " values (?,?,10,0,0,?,?,?,'1',?,?)"),
                      {deEn("Prüfmittel neu angelegt", "Item created"), today, newId, vorgangId, kstId, today,
                       core().pref_databaseuser});
            group.add(
                QStringLiteral("insert into kosten (waehrung, betrag, kostenstelle_id, vorgang_id, kosten_id)"
                               " values (?,?,?,?,?)"),
                {currency, amount, kstId, vorgangId, kostenId});

            trvdb::Cursor merkmale = core().SQLSELEKT(
                QStringLiteral("select merkmale.art, merkmale.merkmal_id from merkmale, artikelartmm"
                               " where merkmale.merkmal_id = artikelartmm.merkmal_id and"
                               " artikelartmm.artikelart_id = ?"),
                core().netdb, {typId});
            for (; !merkmale.eof(); merkmale.moveNext())
                group.add(QStringLiteral("insert into artikelmerkmale (merkmal_id, artikel_id, typ, status)"
                                         " values (?,?,?,0)"),
                          {merkmale.integer(2), newId, merkmale.integer(1)});
            merkmale.close();

            if (!addDefaultValues(group, f, editbutton, sourceId, newId, katalogId)) return false;

            result.katalogChanged = true;
            trvdb::DbError error;
            if (storeWithIndexRows(group, newId, &error)) return true;
            // Another desk may just have stored the same ident.
            if (identTaken(ident)) {
                showStop(title, gauges::identExistsText(ident));
                return false;
            }
            return newids::reportRefused(core().netdb, error);
        });
        if (!stored) return result;
        result.stood = true;
        result.gaugeId = newId;
        result.vorgangId = vorgangId;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:AddPM"));
    }
    return result;
}
