// Editing a gauge and rebuilding its default values.
#include "controls/Dialogs.h"
#include "core/Core.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "gauges/ops/GaugeRecords.h"
#include "gauges/ops/GaugeSupport.h"
#include "search/ops/MetaSearch.h"

using gauges::deEn;

namespace {

struct Rebuild {
    int katalogId = 0;
    bool rebuild = false;
};

// Whether a save rebuilds the default values, and from which catalogue.
Rebuild rebuildOf(const GaugeFields& f, int g, int katalogChanged) {
    Rebuild r;
    // The catalogue of the kind the tab shows, not any catalogue of that name.
    r.katalogId = f.katalog.name.isEmpty() ? 0 : gauges::chosenKatalog(f.katalog, f.intern);
    // A tab switch clears the change flag, so the stored catalogue decides too:
    // the default values always belong to the catalogue the gauge row names.
    trvdb::Cursor stored = core().SQLSELEKT(
        QStringLiteral("select pruefkatalog_id from artikel where artikel_id = ?"), core().netdb, {g});
    const int storedKatalog = stored.integer(1);
    stored.close();
    r.rebuild = katalogChanged == 1 || storedKatalog != r.katalogId;
    return r;
}

std::vector<gauges::Position> positionsOf(int katalogId, bool intern) {
    const int imptype = intern ? 0 : gauges::importType(katalogId);
    return gauges::catalogPositions(katalogId, intern, imptype);
}

void editPM(const GaugeFields& f, int g, int katalogChanged, EditedGauge& result) {
    const QString title = deEn("Prüfmitteldaten ändern", "Modify gage data");
    const QString today = gauges::todayText();
    const QString ident = f.ident;

    if (f.hersteller.name.isEmpty() || f.kostenstelle.name.isEmpty() || f.artikelart.name.isEmpty()) {
        showStop(title, gauges::chooseEntriesText());
        return;
    }
    if (ident.trimmed().isEmpty()) {
        showStop(title, gauges::identEmptyText());
        return;
    }
    if (!gauges::editTextsFitTheDatabase(title, f)) return;
    trvdb::Cursor count =
        core().SQLSELEKT(QStringLiteral("select count(*) from artikel where ") +
                             schema::identEquals(core().netdb) + QStringLiteral(" and artikel_id <> ?"),
                         core().netdb, {ident, g});
    const int others = count.integer(1);
    count.close();
    if (others != 0) {
        showStop(title, gauges::identExistsText(ident));
        return;
    }

    const int herstellerId = gauges::chosenHersteller(f.hersteller);
    const int kstId = gauges::chosenKST(f.kostenstelle);
    const int typId = gauges::chosenPMTyp(f.artikelart);
    const bool withKatalog = !f.katalog.name.isEmpty();
    const bool intern = f.intern;
    const Rebuild plan = rebuildOf(f, g, katalogChanged);
    const int katalogId = plan.katalogId;
    const bool rebuild = plan.rebuild;
    result.katalogId = katalogId;

    std::vector<gauges::Position> positions;
    if (rebuild && withKatalog) {
        const int imptype = intern ? 0 : gauges::importType(katalogId);
        try {
            positions = gauges::catalogPositions(katalogId, intern, imptype);
        } catch (const trvdb::NilObjectException&) {
            showStop(QStringLiteral("Error NIL Cursor"), QStringLiteral("Error EditPM1 : Nil cursor"));
            return;
        }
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
    trvdb::Params params{ident,
                         f.benennung1,
                         f.benennung2,
                         herstellerId,
                         kstId,
                         typId,
                         katalogId,
                         today,
                         core().pref_databaseuser,
                         f.notes,
                         f.intervall.trimmed().toInt(),
                         intern ? 1 : 0,
                         f.masterGage ? QStringLiteral("1") : QStringLiteral("0")};
    if (f.nextkal.isEmpty()) {
        sql += QStringLiteral(", nextkal = ?");
        params << (withKatalog ? today : QString());
    }
    sql += QStringLiteral(" where artikel_id = ?");
    params << g;

    StatementGroup group(core().netdb);
    group.add(sql, params);
    if (rebuild) {
        group.add(QStringLiteral("delete from vorgabewerte where artikel_id = ?"), {g});
        for (const gauges::Position& p : positions)
            group.add(
                QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert,"
                               " ot, ut, hinweistext, evaluation, pmtypref, einheiten_id)"
                               " values (?,?,?,0,0,0,?,?,?,0)"),
                {g, katalogId, p.pruefposId, p.hinweistext, p.evaluation, p.pmtypref});
    }
    // The index rows go with the same commit.
    if (!group.runWith([g](StatementGroup& index) {
            if (core().metasearchtab) addMetasearchRows(index, g);
        }))
        return;
    result.stood = true;
    result.valuesRebuilt = rebuild && withKatalog;
}

} // namespace

ValuesAtSave DefaultValuesAtSave(const GaugeFields& fields, int artikelId, int katalogChanged) {
    ValuesAtSave at;
    try {
        const Rebuild plan = rebuildOf(fields, artikelId, katalogChanged);
        if (!plan.rebuild) return at;
        at.rebuilt = !fields.katalog.name.isEmpty();
        if (at.rebuilt && positionsOf(plan.katalogId, fields.intern).empty()) return {};
        trvdb::Cursor c =
            core().SQLSELEKT(QStringLiteral("select count(*) from vorgabewerte where artikel_id = ?"),
                             core().netdb, {artikelId});
        at.deleted = c.integer(1);
        c.close();
    } catch (const trvdb::NilObjectException&) {
        return {}; // the save itself reports what cannot be read
    }
    return at;
}

EditedGauge EditPM(const GaugeFields& fields, int artikelId, int katalogChanged) {
    EditedGauge result;
    try {
        editPM(fields, artikelId, katalogChanged, result);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:EditPM"));
    }
    return result;
}
