// Editing a gauge and rebuilding its default values.
#include "controls/Dialogs.h"
#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "gauges/ops/GaugeRecords.h"
#include "gauges/ops/GaugeSupport.h"
#include "search/ops/MetaSearch.h"

#include <QRegularExpression>
#include <map>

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

const QString kGaugeColumns = QStringLiteral(
    "ident_nr, benennung1, benennung2, hersteller_id, kostenstelle_id, artikelart_id, pruefkatalog_id,"
    " notes, intervall, intern, mastergage, nextkal");

QStringList gaugeColumnNames() {
    QStringList names = kGaugeColumns.split(QLatin1Char(','));
    for (QString& n : names)
        n = n.trimmed();
    return names;
}

bool sameChoice(const PopupChoice& a, const PopupChoice& b) {
    return a.name == b.name && a.tag == b.tag;
}

// The Edit tab's fields as columns of the gauge row: what each holds now,
// and whether this desk changed it since the tab showed the gauge.
std::vector<otherdesk::Field> fieldsOf(const GaugeFields& f, const GaugeAsRead& read, int katalogId) {
    const GaugeFields& shown = read.shown;
    const bool known = read.known;
    auto field = [&](const char* column, const QVariant& typed, bool changed, bool watched = false) {
        otherdesk::Field d;
        d.column = QString::fromLatin1(column);
        const auto it = read.row.find(d.column);
        d.read = it == read.row.end() ? QVariant() : it->second;
        d.typed = typed;
        d.editable = !read.greyed.contains(d.column);
        d.watched = watched;
        // Without a reading of the tab the stored value decides.
        if (known) d.changed = changed;
        return d;
    };
    return {
        field("ident_nr", f.ident, f.ident != shown.ident),
        field("benennung1", f.benennung1, f.benennung1 != shown.benennung1),
        field("benennung2", f.benennung2, f.benennung2 != shown.benennung2),
        field("hersteller_id", gauges::chosenHersteller(f.hersteller),
              !sameChoice(f.hersteller, shown.hersteller)),
        // The cost centre moves only by its transaction; another desk's move
        // refuses the save, whatever it writes.
        field("kostenstelle_id", gauges::chosenKST(f.kostenstelle),
              !sameChoice(f.kostenstelle, shown.kostenstelle), true),
        field("artikelart_id", gauges::chosenPMTyp(f.artikelart),
              !sameChoice(f.artikelart, shown.artikelart)),
        // The default values belong to the catalogue: another desk's choice
        // refuses the save too.
        field("pruefkatalog_id", katalogId,
              !otherdesk::sameValue(katalogId, read.row.count(QStringLiteral("pruefkatalog_id"))
                                                   ? read.row.at(QStringLiteral("pruefkatalog_id"))
                                                   : QVariant()),
              true),
        field("notes", f.notes, f.notes != shown.notes),
        field("intervall", f.intervall.trimmed().toInt(), f.intervall.trimmed() != shown.intervall.trimmed()),
        field("intern", f.intern ? 1 : 0, f.intern != shown.intern),
        field("mastergage", f.masterGage ? QStringLiteral("1") : QStringLiteral("0"),
              f.masterGage != shown.masterGage),
    };
}

void editPM(const GaugeFields& f, const GaugeAsRead& read, int g, int katalogChanged,
            const std::optional<ValuesAtSave>& asked, EditedGauge& result) {
    const QString title = deEn("Prüfmitteldaten ändern", "Modify gage data");
    const QString today = gauges::todayText();
    const QString ident = f.ident;
    const QString shownIdent = read.known ? read.shown.ident : ident;

    if (f.hersteller.name.isEmpty() || f.kostenstelle.name.isEmpty() || f.artikelart.name.isEmpty()) {
        showStop(title, gauges::chooseEntriesText());
        return;
    }
    if (ident.trimmed().isEmpty()) {
        showStop(title, gauges::identEmptyText());
        return;
    }
    if (!gauges::editTextsFitTheDatabase(title, f)) return;

    const bool withKatalog = !f.katalog.name.isEmpty();
    const bool intern = f.intern;
    // The catalogue of the kind the tab shows, not any catalogue of that name.
    const int katalogId = withKatalog ? gauges::chosenKatalog(f.katalog, intern) : 0;
    result.katalogId = katalogId;
    const std::vector<otherdesk::Field> fields = fieldsOf(f, read, katalogId);

    // The row as it stands, locked until the group ends: what another desk
    // committed since the tab read it is seen here, and its later saves wait.
    const QStringList columns = gaugeColumnNames();
    trvdb::Cursor now =
        core().SQLSELEKT(QStringLiteral("select ") + kGaugeColumns +
                             QStringLiteral(" from artikel where artikel_id = ?") + otherdesk::lockClause(),
                         core().netdb, {g});
    if (now.isNil()) newids::throwIfQueryClashed();
    if (now.eof()) {
        now.close();
        result.gone = true;
        otherdesk::refuseDeleted(title, otherdesk::gaugeSubjectDe(shownIdent),
                                 otherdesk::gaugeSubjectEn(shownIdent));
        return;
    }
    std::map<QString, QVariant> stored;
    for (int i = 0; i < columns.size(); ++i)
        stored[columns[i]] = now.text(i + 1);
    now.close();
    auto storedOf = [&](const QString& column) { return stored[column]; };
    // Without a reading of the tab, the row as it stands is what it read.
    std::vector<otherdesk::Field> planned = fields;
    if (!read.known)
        for (otherdesk::Field& d : planned)
            d.read = stored[d.column];
    const otherdesk::Plan plan = otherdesk::planSave(planned, storedOf);
    const auto refuseChanged = [&] {
        result.changedElsewhere = true;
        otherdesk::refuseChanged(title, otherdesk::gaugeSubjectDe(shownIdent),
                                 otherdesk::gaugeSubjectEn(shownIdent));
    };
    if (plan.changedElsewhere) return refuseChanged();

    bool writesIdent = false;
    for (const auto& [column, value] : plan.writes)
        writesIdent = writesIdent || column == QLatin1String("ident_nr");
    if (writesIdent) {
        trvdb::Cursor count =
            core().SQLSELEKT(QStringLiteral("select count(*) from artikel where ") +
                                 schema::identEquals(core().netdb) + QStringLiteral(" and artikel_id <> ?"),
                             core().netdb, {ident, g});
        const int others = count.integer(1);
        count.close();
        if (others != 0) {
            otherdesk::releaseLocks();
            showStop(title, gauges::identExistsText(ident));
            return;
        }
    }

    // Decided on the rows as they stand now, not as the question counted them.
    const bool rebuild =
        katalogChanged == 1 || stored[QStringLiteral("pruefkatalog_id")].toInt() != katalogId;
    std::vector<gauges::Position> positions;
    if (rebuild && withKatalog) {
        try {
            positions = positionsOf(katalogId, intern);
        } catch (const trvdb::NilObjectException&) {
            otherdesk::releaseLocks();
            showStop(QStringLiteral("Error NIL Cursor"), QStringLiteral("Error EditPM1 : Nil cursor"));
            return;
        }
        if (positions.empty()) {
            otherdesk::releaseLocks();
            showStop(title, gauges::noPositionsText());
            return;
        }
    }
    if (rebuild && asked) {
        trvdb::Cursor values =
            core().SQLSELEKT(QStringLiteral("select count(*) from vorgabewerte where artikel_id = ?") +
                                 otherdesk::lockClause(),
                             core().netdb, {g});
        if (values.isNil()) newids::throwIfQueryClashed();
        const ValuesAtSave at{values.integer(1), withKatalog};
        values.close();
        if (!(at == *asked)) return refuseChanged();
    } else if (asked && !(*asked == ValuesAtSave{})) {
        // The question named default values that this save no longer deletes.
        return refuseChanged();
    }

    QString sql = QStringLiteral("update artikel set datum_geaendert = ?, user_geaendert = ?");
    trvdb::Params params{today, core().pref_databaseuser};
    // Column names come from the fixed list above, never from input.
    if (!plan.writes.empty()) sql += QStringLiteral(", ") + otherdesk::assignments(plan, params);
    // A gauge shown without a due date gets one with its catalogue; a date
    // another desk gave it meanwhile stays.
    const bool setsDue = f.nextkal.isEmpty() && stored[QStringLiteral("nextkal")].toString().isEmpty();
    if (setsDue) {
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
    result.rowAfter = stored;
    for (const auto& [column, value] : plan.writes)
        result.rowAfter[column] = value;
    if (setsDue) result.rowAfter[QStringLiteral("nextkal")] = withKatalog ? today : QString();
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
        // The save itself reports what cannot be read.
        ValuesAtSave unknown;
        unknown.known = false;
        return unknown;
    }
    return at;
}

QString gaugeAsReadColumns(const QString& table) {
    if (table.isEmpty()) return kGaugeColumns;
    return gaugeColumnNames()
        .replaceInStrings(QRegularExpression(QStringLiteral("^")), table + QLatin1Char('.'))
        .join(QStringLiteral(", "));
}

void takeGaugeAsRead(GaugeAsRead& read, const trvdb::Cursor& c, int first) {
    const QStringList columns = gaugeColumnNames();
    read.row.clear();
    for (int i = 0; i < columns.size(); ++i)
        read.row[columns[i]] = c.text(first + i);
    read.known = true;
}

EditedGauge EditPM(const GaugeFields& fields, const GaugeAsRead& read, int artikelId, int katalogChanged,
                   const std::optional<ValuesAtSave>& asked) {
    EditedGauge result;
    try {
        // A lock the server gave up for a deadlock: the save, its reads
        // included, runs again.
        newids::retryClashes(deEn("Prüfmitteldaten ändern", "Modify gage data"), [&] {
            result = EditedGauge{};
            editPM(fields, read, artikelId, katalogChanged, asked, result);
            return result.stood;
        });
    } catch (const trvdb::NilObjectException&) {
        otherdesk::releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:EditPM"));
    }
    return result;
}
