// Editing a gauge and rebuilding its default values.
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/LoopWaits.h"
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

std::vector<gauges::Position> positionsOf(int katalogId, bool intern) {
    const int imptype = intern ? 0 : gauges::importType(katalogId);
    return gauges::catalogPositions(katalogId, intern, imptype);
}

const QString kGaugeColumns = QStringLiteral(
    "ident_nr, benennung1, benennung2, hersteller_id, kostenstelle_id, artikelart_id, pruefkatalog_id,"
    " notes, intervall, intern, mastergage, nextkal, datum_erstellt, user_erstellt");

QStringList gaugeColumnNames() {
    QStringList names = kGaugeColumns.split(QLatin1Char(','));
    for (QString& n : names)
        n = n.trimmed();
    return names;
}

QString choiceText(const PopupChoice& c) {
    return c.name + QLatin1Char('\n') + QString::number(c.tag);
}

// The Edit tab's fields as columns of the gauge row: the text each control
// shows (what the reading compares) and the value the save writes from it.
std::vector<otherdesk::Control> controlsOf(const GaugeFields& f, int katalogId, const QStringList& greyed) {
    const std::map<QString, QString> texts = gaugeFieldTexts(f);
    auto control = [&](const char* column, const QVariant& value, bool watched = false) {
        otherdesk::Control c;
        c.column = QString::fromLatin1(column);
        c.text = texts.at(c.column);
        c.value = value;
        c.editable = !greyed.contains(c.column);
        c.watched = watched;
        return c;
    };
    return {
        control("ident_nr", f.ident),
        control("benennung1", f.benennung1),
        control("benennung2", f.benennung2),
        control("hersteller_id", gauges::chosenHersteller(f.hersteller)),
        // The cost centre moves only by its transaction; another desk's move
        // refuses the save, whatever it writes.
        control("kostenstelle_id", gauges::chosenKST(f.kostenstelle), true),
        control("artikelart_id", gauges::chosenPMTyp(f.artikelart)),
        // The default values belong to the catalogue: another desk's choice
        // refuses the save too.
        control("pruefkatalog_id", katalogId, true),
        control("notes", f.notes),
        control("intervall", f.intervall.trimmed().toInt()),
        control("intern", f.intern ? 1 : 0),
        control("mastergage", f.masterGage ? QStringLiteral("1") : QStringLiteral("0")),
    };
}

// Whether a save rebuilds the default values: only when this desk chose
// another catalogue than the one the gauge row names, so that a choice made
// and taken back deletes nothing.
bool rebuildsValues(const GaugeFields& f, const GaugeAsRead& read, int katalogId, const QVariant& stored) {
    std::vector<otherdesk::Control> katalog;
    for (const otherdesk::Control& c : controlsOf(f, katalogId, read.greyed))
        if (c.column == QLatin1String("pruefkatalog_id")) katalog.push_back(c);
    const otherdesk::Plan plan = otherdesk::planSave(otherdesk::fieldsOf(read.reading, katalog),
                                                     [&](const QString&) { return stored; });
    return !plan.writesNothing() || (!read.reading.known && !otherdesk::sameValue(stored, katalogId));
}

// The row read without a lock; nothing when it is gone.
std::optional<QStringList> plainRow(const QString& select, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(select, core().netdb, params);
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("gauge row without a cursor"));
    if (c.eof()) return std::nullopt;
    QStringList row;
    for (int k = 1; k <= c.fieldCount(); ++k)
        row << c.text(k);
    c.close();
    return row;
}

// The purchase price is the creation's cost entry, changed with it on the Kosten tab.
QString priceElsewhereText() {
    return deEn("Der Kaufpreis wird hier nicht gespeichert; Sie ändern ihn auf der Seite „Kosten“ mit "
                "„Ändern“.",
                "The purchase price is not saved here; it is changed on the \"Kosten\" tab with "
                "\"Ändern\".");
}

void editPM(const GaugeFields& f, const GaugeAsRead& read, int g, const std::optional<ValuesAtSave>& asked,
            EditedGauge& result) {
    const QString title = deEn("Prüfmitteldaten ändern", "Modify gage data");
    const QString today = gauges::todayText();
    const QString ident = f.ident;
    const auto shownIt = read.reading.shown.find(QStringLiteral("ident_nr"));
    const QString shownIdent =
        read.reading.known && shownIt != read.reading.shown.end() ? shownIt->second : ident;
    const auto priceIt = read.reading.shown.find(QStringLiteral("kaufpreis"));
    const bool priceTyped = read.reading.known && priceIt != read.reading.shown.end() &&
                            priceIt->second.trimmed() != f.price.trimmed();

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
    std::vector<otherdesk::Field> fields =
        otherdesk::fieldsOf(read.reading, controlsOf(f, katalogId, read.greyed));
    // Nothing this desk changed, decided on the tab's reading before any
    // lock: such a save writes nothing, so the row is read without one (a
    // gauge gone or moved meanwhile is still told), and never waits for
    // another program's hold on the file.
    const auto asRead = [&](const QString& column) { return read.reading.stored(column); };
    const bool nothingHere = read.reading.known && !otherdesk::planSave(fields, asRead).changedHere;

    // The row as it stands, locked until the group ends: what another desk
    // committed since the tab read it is seen here, and its later saves wait.
    const QStringList columns = gaugeColumnNames();
    const QString rowSelect =
        QStringLiteral("select ") + kGaugeColumns + QStringLiteral(" from artikel where artikel_id = ?");
    const std::optional<QStringList> now =
        nothingHere ? plainRow(rowSelect, {g}) : otherdesk::lockedRow(rowSelect, {g});
    if (!now) {
        result.gone = true;
        otherdesk::refuseDeleted(title, otherdesk::gaugeSubjectDe(shownIdent),
                                 otherdesk::gaugeSubjectEn(shownIdent));
        return;
    }
    std::map<QString, QVariant> stored;
    for (int i = 0; i < columns.size(); ++i)
        stored[columns[i]] = now->value(i);
    // Another ident under the id: the gauge renamed (its creation stamp is
    // the one the tab read; ids are not given again), else another desk's new gauge
    // under a deleted one's id. An ident the database takes as the same one
    // (letter case, trailing blanks) is no change of gauge.
    const QString identRead = read.reading.stored(QStringLiteral("ident_nr")).toString();
    const QString identNow = stored[QStringLiteral("ident_nr")].toString();
    if (read.reading.known && !schema::sameIdent(core().netdb, identNow, identRead)) {
        const auto creation = [](const auto& value) {
            return value(QStringLiteral("datum_erstellt")).toString() + QLatin1Char('\n') +
                   value(QStringLiteral("user_erstellt")).toString();
        };
        // A row without its creation stamp cannot tell.
        const bool renamed = !stored[QStringLiteral("datum_erstellt")].toString().isEmpty() &&
                             creation([&](const QString& c) { return stored[c]; }) ==
                                 creation([&](const QString& c) { return read.reading.stored(c); });
        if (renamed) {
            // Refused, the typed entries kept for the user to carry over.
            result.renamed = true;
            otherdesk::refuseRenamed(title, otherdesk::gaugeSubjectDe(shownIdent),
                                     otherdesk::gaugeSubjectEn(shownIdent), identNow);
            return;
        }
        result.gone = true;
        otherdesk::refuseDeleted(title, otherdesk::gaugeSubjectDe(shownIdent),
                                 otherdesk::gaugeSubjectEn(shownIdent));
        return;
    }
    auto storedOf = [&](const QString& column) { return stored[column]; };
    // Without a reading of the tab, the row as it stands is what it read.
    if (!read.reading.known)
        for (otherdesk::Field& d : fields)
            d.read = stored[d.column];
    const otherdesk::Plan plan = otherdesk::planSave(fields, storedOf);
    const auto refuseChanged = [&] {
        result.changedElsewhere = true;
        otherdesk::refuseChanged(title, otherdesk::gaugeSubjectDe(shownIdent),
                                 otherdesk::gaugeSubjectEn(shownIdent));
    };
    if (plan.changedElsewhere) return refuseChanged();

    bool writesIdent = false;
    std::vector<gauges::ChosenEntry> entries;
    for (const auto& [column, value] : plan.writes) {
        writesIdent = writesIdent || column == QLatin1String("ident_nr");
        const auto entry = [&](const char* name, const PopupChoice& c, bool katalogIntern = false) {
            if (column == QLatin1String(name))
                entries.push_back({column, value.toInt(), c.name, katalogIntern});
        };
        entry("hersteller_id", f.hersteller);
        entry("kostenstelle_id", f.kostenstelle);
        entry("artikelart_id", f.artikelart);
        if (withKatalog) entry("pruefkatalog_id", f.katalog, intern);
    }
    // An entry the save writes onto the gauge is read again and kept to the commit.
    if (!gauges::chosenEntriesStand(title, entries)) {
        result.entryGone = true;
        return;
    }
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
    const bool rebuild = rebuildsValues(f, read, katalogId, stored[QStringLiteral("pruefkatalog_id")]);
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
        const std::vector<QStringList> held = otherdesk::lockedRows(
            QStringLiteral("select pruefpos_id from vorgabewerte where artikel_id = ?"), {g});
        const ValuesAtSave at{int(held.size()), withKatalog};
        if (!(at == *asked)) return refuseChanged();
    } else if (asked && !(*asked == ValuesAtSave{})) {
        // The question named default values that this save no longer deletes.
        return refuseChanged();
    }

    // A gauge shown without a due date gets one with its catalogue; a date
    // another desk gave it meanwhile stays, and without a catalogue the
    // gauge keeps having none (no empty text where NULL stood).
    const bool setsDue =
        withKatalog && f.nextkal.isEmpty() && stored[QStringLiteral("nextkal")].toString().isEmpty();
    // Nothing this desk changed: nothing written, not even a due date.
    if (!plan.changedHere && !rebuild) {
        result.nothingToSave = true;
        if (priceTyped) {
            otherdesk::releaseLocks();
            showNote(title, otherdesk::nothingToSaveText() + QStringLiteral("\n\n") + priceElsewhereText());
            return;
        }
        otherdesk::tellNothingToSave(title);
        return;
    }
    if (plan.writesNothing() && !rebuild) {
        // What this desk changed is stored so already: the save stands with
        // nothing written.
        otherdesk::releaseLocks();
        result.stood = true;
        if (priceTyped) showNote(title, priceElsewhereText());
        return;
    }

    QString sql = QStringLiteral("update artikel set datum_geaendert = ?, user_geaendert = ?");
    trvdb::Params params{today, core().pref_databaseuser};
    // Column names come from the fixed list above, never from input.
    if (!plan.writes.empty()) sql += QStringLiteral(", ") + otherdesk::assignments(plan, params);
    if (setsDue) {
        sql += QStringLiteral(", nextkal = ?");
        params << today;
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
    if (priceTyped) showNote(title, priceElsewhereText());
}

} // namespace

ValuesAtSave DefaultValuesAtSave(const GaugeFields& fields, const GaugeAsRead& read, int artikelId) {
    ValuesAtSave at;
    try {
        // The catalogue of the kind the tab shows, not any catalogue of that name.
        const int katalogId =
            fields.katalog.name.isEmpty() ? 0 : gauges::chosenKatalog(fields.katalog, fields.intern);
        trvdb::Cursor stored =
            core().SQLSELEKT(QStringLiteral("select pruefkatalog_id from artikel where artikel_id = ?"),
                             core().netdb, {artikelId});
        const QString storedKatalog = stored.text(1);
        stored.close();
        if (!rebuildsValues(fields, read, katalogId, storedKatalog)) return at;
        at.rebuilt = !fields.katalog.name.isEmpty();
        if (at.rebuilt && positionsOf(katalogId, fields.intern).empty()) return {};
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

GaugeAsRead takeGaugeAsRead(const trvdb::Cursor& c, int first, const GaugeFields& shown) {
    GaugeAsRead read;
    const QStringList columns = gaugeColumnNames();
    for (int i = 0; i < columns.size(); ++i)
        read.reading.row[columns[i]] = c.text(first + i);
    read.reading.shown = gaugeFieldTexts(shown);
    read.reading.known = true;
    return read;
}

std::map<QString, QString> gaugeFieldTexts(const GaugeFields& f) {
    return {
        {QStringLiteral("ident_nr"), f.ident},
        {QStringLiteral("benennung1"), f.benennung1},
        {QStringLiteral("benennung2"), f.benennung2},
        // No column the save writes: kept to tell a typed price, which is
        // changed on the Kosten tab only.
        {QStringLiteral("kaufpreis"), f.price},
        {QStringLiteral("hersteller_id"), choiceText(f.hersteller)},
        {QStringLiteral("kostenstelle_id"), choiceText(f.kostenstelle)},
        {QStringLiteral("artikelart_id"), choiceText(f.artikelart)},
        {QStringLiteral("pruefkatalog_id"),
         choiceText(f.katalog) + (f.intern ? QStringLiteral("\n1") : QStringLiteral("\n0"))},
        {QStringLiteral("notes"), f.notes},
        {QStringLiteral("intervall"), f.intervall.trimmed()},
        {QStringLiteral("intern"), f.intern ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("mastergage"), f.masterGage ? QStringLiteral("1") : QStringLiteral("0")},
    };
}

EditedGauge EditPM(const GaugeFields& fields, const GaugeAsRead& read, int artikelId, int /*katalogChanged*/,
                   const std::optional<ValuesAtSave>& asked) {
    EditedGauge result;
    // A wait for other desks names the gauge the tab showed.
    const QString ident =
        read.reading.known ? read.reading.stored(QStringLiteral("ident_nr")).toString() : fields.ident;
    const waits::NamedRecord named(QString::fromUtf8("das Prüfmittel %1").arg(ident).trimmed(),
                                   QStringLiteral("the gage %1").arg(ident).trimmed());
    try {
        // A lock the server gave up for a deadlock: the save, its reads
        // included, runs again.
        newids::retryClashes({"Prüfmitteldaten ändern", "Modify gage data"}, [&] {
            result = EditedGauge{};
            editPM(fields, read, artikelId, asked, result);
            return result.stood;
        });
    } catch (const trvdb::NilObjectException&) {
        otherdesk::releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:EditPM"));
    }
    return result;
}
