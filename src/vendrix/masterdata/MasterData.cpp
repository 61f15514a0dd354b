/*
 * Looks up, creates and corrects shared master data: the generic external catalogue, a gauge's
 * default values, staged rows, new catalogues and positions, and types, manufacturers and cost
 * centres named by per-gauge values. A failed read throws the nil-object exception from query;
 * guarded turns it into a message and a fallback result, while genericCatalogue lets it out and
 * addDefaultValueRebuild answers false. Statements that belong together are gathered in one
 * StatementGroup after the reads that decide them, so a failed read leaves before anything is run.
 * New ids come from the largest one in the table and are read again in each retry, because another
 * desk may have taken the number meanwhile.
 */
#include "vendrix/masterdata/MasterData.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "db/Connection.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "measurement/ops/NumberText.h"
#include "search/ops/GiveWay.h"
#include "vendrix/app/Application.h"
#include "vendrix/masterdata/Lookups.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace vendrix {

// The leading :: picks the global function of the same name; without it this one would call itself
// without end.
bool rangechecknum(const QString& text) {
    return ::rangechecknum(text);
}

namespace {

// The label is the only clue to which operation failed, so it must stay distinct per caller.
void nilObject(const char* label) {
    controls::msgBox(QStringLiteral("DEBUG %1: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!")
                         .arg(QLatin1String(label)));
}

// Runs an operation with the nil-object report of its label; anything else
// ends it silently (logged). The fallback is the result after a failure.
template <class R, class F> R guarded(const char* label, R fallback, F&& body) {
    try {
        // Whatever the body returns must convert to R, the type of the fallback; bodies with
        // several returns therefore keep to one type.
        return body();
    } catch (const trvdb::NilObjectException&) {
        // Handlers are tried in order: the nil-object one has to stand before the general one, or
        // its message could be lost to the log.
        nilObject(label);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("%1: %2").arg(QLatin1String(label), QString::fromLocal8Bit(e.what())));
    }
    // Reached only after a caught exception. What the body had already written to captured
    // variables stays as it was at that moment.
    return fallback;
}

// A query that must give a cursor: "Error <label>: Nil cursor" first when
// a label is given, then the nil-object failure.
trvdb::Cursor query(const QString& sql, const trvdb::Params& params, const char* label = nullptr) {
    // A nil cursor means the query failed; a query that merely finds no rows gives a cursor at its
    // end. Callers test eof() for the second and never see the first.
    trvdb::Cursor c = core().SQLSELEKT(sql, core().netdb, params);
    if (c.isNil()) {
        if (label) controls::msgBox(QStringLiteral("Error %1: Nil cursor").arg(QLatin1String(label)));
        throw trvdb::NilObjectException(sql);
    }
    return c;
}

} // namespace

// ---- the generic external catalogue ----------------------------------------

void UpdateGenericKatalog(bool asAJobsStep) {
    // The bool only tells the retry whether an attempt stood; this function returns nothing, so a
    // caller can't learn the outcome from it.
    guarded("UpdateGenericKatalog", false, [asAJobsStep] {
        // Captures nothing on purpose of use: every attempt opens its own transaction, reads the
        // ids anew and builds its own group, so nothing stale from a refused attempt is carried
        // over.
        const auto attempt = [] {
            const int kind = core().netdb;
            trvdb::Connection* c = core().connectionFor(kind);
            if (!c) throw trvdb::NilObjectException(QStringLiteral("UpdateGenericKatalog: no connection"));
            // The locking reads and the rows they make room for are one group
            // of this caller's: the locks go with its end.
            trvdb::TransactionGuard locks(*c);
            // Without the transaction the reads below would hold no locks, so a refused start ends
            // the attempt before the first of them.
            if (locks.refused()) return newids::reportRefused(kind, locks.error());
            // The locking read of the largest id comes first: a second
            // program starting at the same moment waits here and then sees
            // the catalogue this one wrote.
            const int newKatalog = newids::largestPlusOne("select max(pruefkatalog_id) from pruefkatalog");
            trvdb::Cursor katalog =
                query(newids::lockingRead(QStringLiteral("select pruefkatalog_id from pruefkatalog where %1")
                                              .arg(QLatin1String(GenericCondition))),
                      {});
            // Locking reads throughout: they see what another desk committed meanwhile.
            trvdb::Cursor position =
                query(newids::lockingRead(QStringLiteral("select pruefpos_id from pruefpos_extern where %1")
                                              .arg(QLatin1String(GenericCondition))),
                      {});
            // The group runs inside the transaction opened above, so its rows last only once
            // locks.commit() succeeds.
            StatementGroup group(kind);
            int katalogId = newKatalog;
            if (!katalog.eof()) {
                // Cursor columns count from 1, unlike those of NamedRows, which count from 0.
                katalogId = katalog.integer(1);
                // The transfer's generic mode books on the link of the catalogue to its position.
                const trvdb::Cursor rows =
                    query(newids::lockingRead("select count(*) from pruefkatalogpos_extern"
                                              " where pruefkatalog_id = ? and pruefpos_id = ?"),
                          {katalogId, position.eof() ? 0 : position.integer(1)});
                // A catalogue alone is not enough: the link to the position must be there too.
                // Without a position the count asks for position 0, finds no link in the usual
                // case, and the missing rows are added below.
                if (rows.integer(1) > 0) {
                    // Nothing to write: the rows the locking reads hold go free.
                    locks.rollback();
                    return true;
                }
            } else {
                // These values have to satisfy GenericCondition (name from "Externe" to
                // "(Allgemein)", intern '0', import type 1, vendor 94). If one of them drifted
                // from it, the next start would not find the row and would insert another.
                group.add(QStringLiteral(
                              "insert into pruefkatalog (pruefkatalog_id, benennung1, intern, status_id, "
                              "pke_id, imptype_id, vendor_id) values (?, ?, '0', '0', 0, 1, 94)"),
                          {katalogId, QStringLiteral("Externe Kalibrierung (Allgemein)")});
            }
            int positionId = 0;
            // Catalogue and position are completed independently. With catalogue 7 present and the
            // position missing, 7 is kept and only the position and the link are inserted.
            if (!position.eof()) {
                positionId = position.integer(1);
            } else {
                positionId = newids::largestPlusOne("select max(pruefpos_id) from pruefpos_extern");
                // Bound to GenericCondition in the same way as the catalogue row, since the same
                // condition searches this table.
                group.add(QStringLiteral(
                              "insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart, intern, "
                              "imptype_id, vendor_id) values (?, ?, 'X', '0', 1, 94)"),
                          {positionId, QStringLiteral("Externe Kalibrierposition (Allgemein)")});
            }
            // Needs no check of its own: this point is reached only with a new catalogue or after
            // the count found no link for the pair.
            group.add(
                QStringLiteral("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, mark, "
                               "intern, imptype_id, vendor_id) values (?, ?, 1, 'X', '0', 1, 94)"),
                {katalogId, positionId});
            trvdb::DbError error;
            // The failure is kept in error and not told here, because the transaction is still
            // open and a message would hold its locks while the user reads it.
            if (group.tryRun(&error)) {
                if (locks.commit()) return true;
                // A refused commit takes the same way out as a refused statement: roll back, then
                // report.
                error = locks.error();
            }
            // Told once the group has ended, as SQLEXE tells it.
            locks.rollback();
            return newids::reportRefused(kind, error);
        };
        const QString title = QStringLiteral("UpdateGenericKatalog");
        return asAJobsStep ? searchops::retryJobStep(newids::Title::named(title), attempt)
                           : newids::retryClashes(newids::Title::named(title), attempt);
    });
}

// Not wrapped in guarded: a failed query leaves as an exception, which the caller has to handle.
// If several catalogues match, the lowest id wins.
GenericCatalogue genericCatalogue() {
    GenericCatalogue g;
    g.katalog =
        query(QStringLiteral("select pruefkatalog_id from pruefkatalog where %1 order by pruefkatalog_id")
                  .arg(QLatin1String(GenericCondition)),
              {})
            .integer(1);
    // Without a catalogue there is nothing to look a position up by, so both ids stay 0 and the
    // second query is not run.
    if (g.katalog <= 0) return {};
    // Goes by the link rows alone, lowest pos first; pruefpos_id settles a tie so that repeated
    // calls agree.
    g.position =
        query(QStringLiteral("select pruefpos_id from pruefkatalogpos_extern where pruefkatalog_id = ?"
                             " order by pos, pruefpos_id"),
              {g.katalog})
            .integer(1);
    return g;
}

// Other verdicts give an empty mark, which callers must keep apart from "-": no mark means
// undecided, "-" means failed.
QString genericMark(int befundId) {
    if (befundId == 1 || befundId == 2 || befundId == 4) return QStringLiteral("X");
    if (befundId == 3) return QStringLiteral("-");
    return QString();
}

// Differs from the other overload only where both text and id lack a verdict. A placeholder text
// with id 0 gives "-", with id 2 it gives "X"; a real but untranslated text with id 0 still gives
// no mark.
QString genericMark(const QString& verdictText, int befundId) {
    if (placeholderValue(verdictText) && befundId <= 0) return QStringLiteral("-");
    return genericMark(befundId);
}

// ---- default values ----------------------------------------------------------

bool addDefaultValueRebuild(StatementGroup& group, const DefaultValueRebuild& r) {
    // Every position of the catalogue, with or without its test position: a
    // position whose step is missing writes nothing, but the gauge keeps its row.
    trvdb::Cursor positions = core().SQLSELEKT(
        QStringLiteral("select k.pruefpos_id, k.hinweistext, k.external_unit, k.mu, p.evaluation, "
                       "p.pruefpos_id from pruefkatalogpos_extern k left join pruefpos_extern p "
                       "on p.pruefpos_id = k.pruefpos_id where k.pruefkatalog_id = ? and k.imptype_id = ?"),
        core().netdb, {r.catalogueId, r.importType});
    // Both reads come before the first group.add, so a false result leaves the caller's group as
    // it was handed in.
    if (positions.isNil()) {
        controls::msgBox(QStringLiteral("Error %1: Nil cursor").arg(QLatin1String(r.label)));
        return false;
    }
    // Nothing to write: the gauge keeps what it has.
    if (positions.eof()) return true;
    // Limited to this catalogue, which is what keeps the gauge's rows of other catalogues out of
    // the deletions below.
    trvdb::Cursor held = core().SQLSELEKT(
        QStringLiteral("select pruefpos_id from vorgabewerte where artikel_id = ? and pruefkatalog_id = ?"),
        core().netdb, {r.gaugeId, r.catalogueId});
    if (held.isNil()) {
        controls::msgBox(QStringLiteral("Error %1: Nil cursor").arg(QLatin1String(r.label)));
        return false;
    }
    QSet<int> heldPositions;
    for (; !held.eof(); held.moveNext())
        heldPositions.insert(held.integer(1));
    held.close();
    // Only this catalogue's rows are the rebuild's: a row the gauge holds keeps
    // its values and last results (only the hint follows the catalogue), a
    // missing position gets a row, and a position the catalogue dropped goes.
    QSet<int> inCatalogue;
    // Columns follow the select: 1 position, 2 hint, 3 unit, 4 mu, 5 evaluation, 6 the id from the
    // joined test position. A change to the select list has to be carried through to these
    // numbers.
    for (; !positions.eof(); positions.moveNext()) {
        const int position = positions.integer(1);
        // The catalogue may yield a position more than once. The first row counts; a second insert
        // for the same gauge, catalogue and position would otherwise follow.
        if (inCatalogue.contains(position)) continue;
        // Noted before the test for a missing test position, so that a row the gauge already holds
        // for such a position is not taken for a dropped one and deleted at the end.
        inCatalogue.insert(position);
        const QVariant hint = positions.text(2);
        if (heldPositions.contains(position)) {
            group.add(QStringLiteral("update vorgabewerte set hinweistext = ? where artikel_id = ? and "
                                     "pruefkatalog_id = ? and pruefpos_id = ?"),
                      {hint, r.gaugeId, r.catalogueId, position});
            continue;
        }
        // Column 6 is null when the outer join found no test position. Evaluation comes from that
        // side, so no new row can be made; rows already held were dealt with above.
        if (positions.isNull(6)) continue;
        const int unit = trvdb::textToInt(positions.text(3));
        const int evaluation = trvdb::textToInt(positions.text(5));
        // The caller decides whether the catalogue's uncertainty is taken over; otherwise a new
        // row starts with 0.
        const int mu = r.muFromPosition ? trvdb::textToInt(positions.text(4)) : 0;
        group.add(QStringLiteral(
                      "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert, ot, "
                      "ut, hinweistext, evaluation, einheiten_id, mu) values (?, ?, ?, 0, 0, 0, ?, ?, ?, ?)"),
                  {r.gaugeId, r.catalogueId, position, hint, evaluation, unit, mu});
    }
    // With held positions 3 and 5 and catalogue positions 5 and 8, the group gets a hint update
    // for 5, an insert for 8 and this delete for 3. The as_const keeps the loop from detaching the
    // Qt set.
    for (const int position : std::as_const(heldPositions))
        if (!inCatalogue.contains(position))
            group.add(QStringLiteral("delete from vorgabewerte where artikel_id = ? and pruefkatalog_id = ? "
                                     "and pruefpos_id = ?"),
                      {r.gaugeId, r.catalogueId, position});
    // A catalogue without positions of the format has already returned above, so it doesn't become
    // the gauge's catalogue either.
    if (r.setGaugeCatalogue)
        group.add(QStringLiteral("update artikel set pruefkatalog_id = ? where artikel_id = ?"),
                  {r.catalogueId, r.gaugeId});
    // True means the statements were gathered, not that they ran: that is left to the owner of the
    // group.
    return true;
}

// ---- the correction by names -------------------------------------------------

NamedCorrectionOutcome CorrectTRVData(const NamedCorrection& c) {
    // Filled only after the group has run, so a failure anywhere in the body returns it with stood
    // false and empty texts.
    NamedCorrectionOutcome out;
    guarded("CorrectTRVdata", false, [&] {
        // Each name chosen in a popup finds its row by the one rule for names on every back-end.
        auto lookup = [](const char* table, const char* idColumn, const QString& name, const QString& where,
                         const trvdb::Params& params, const char* label) {
            const NamedRows found =
                rowsByName(QLatin1String(table), {QLatin1String(idColumn)}, QStringLiteral("benennung1"),
                           name, QLatin1String(idColumn), where, params);
            // A failed lookup and an unknown name are different cases: the failure ends the whole
            // correction, while an unknown name returns an empty text and only its own update is
            // left out.
            if (found.failed) {
                controls::msgBox(QStringLiteral("Error %1: Nil cursor").arg(QLatin1String(label)));
                throw trvdb::NilObjectException(QLatin1String(table));
            }
            // Rows are ordered by the id column, so among several rows of that name the lowest id
            // is taken.
            return found.text(0);
        };
        // Every lookup first, so a refused one writes nothing.
        const QString kst =
            lookup("kostenstelle", "kostenstelle_id", c.kstName, QString(), {}, "CorrectTRVData1");
        const QString typ =
            lookup("artikelart", "artikelart_id", c.typeName, QString(), {}, "CorrectTRVData2");
        // The import type belongs to the search: a catalogue of the same name under another format
        // doesn't count as found.
        const QString katalog = lookup("pruefkatalog", "pruefkatalog_id", c.katalogName,
                                       QStringLiteral("imptype_id = ?"), {c.importType}, "CorrectTRVData3");
        const QString& station = core().stationkey;
        StatementGroup group(core().netdb);
        // The ident number is written together with the cost centre, so it too stays unchanged
        // when the name finds none.
        if (!kst.isEmpty())
            group.add(
                QStringLiteral("update vendrixdaten set kst_id = ?, pmidentnr = ?, kostenstelletext = ? "
                               "where data_id = ? and stationkey = ?"),
                {trvdb::textToInt(kst), c.ident, c.kstName, c.dataId, station});
        if (!typ.isEmpty())
            group.add(
                QStringLiteral("update vendrixdaten set pmtyp_id = ? where data_id = ? and stationkey = ?"),
                {trvdb::textToInt(typ), c.dataId, station});
        if (!katalog.isEmpty()) {
            // With one certificate file for all rows, kalib_schein is left out of the statement
            // altogether, so the stored value isn't overwritten by an empty or passing one.
            if (c.certificate.forAll)
                group.add(QStringLiteral("update vendrixdaten set pruefkatalog_id = ?, pruefkatalogtext = ? "
                                         "where data_id = ? and stationkey = ?"),
                          {trvdb::textToInt(katalog), c.katalogName, c.dataId, station});
            else
                group.add(QStringLiteral("update vendrixdaten set pruefkatalog_id = ?, pruefkatalogtext = ?, "
                                         "kalib_schein = ? where data_id = ? and stationkey = ?"),
                          {trvdb::textToInt(katalog), c.katalogName, c.certificate.name, c.dataId, station});
        }
        const int katalogId = trvdb::textToInt(katalog);
        // Needs a found catalogue and a known gauge. The two true values take the uncertainty from
        // the position and make this the gauge's test catalogue. A false answer throws before
        // group.run(), so the updates gathered above are not run either.
        if (katalogId > 0 && c.gaugeId > 0 &&
            !addDefaultValueRebuild(group,
                                    {c.gaugeId, katalogId, c.importType, true, true, "CorrectTRVdata6"}))
            throw trvdb::NilObjectException(QStringLiteral("positions"));
        // The staged row by its id alone: the list shows the interval, so the row keeps it too.
        group.add(
            QStringLiteral("update vendrixdaten set intervall = ? where data_id = ? and stationkey = ?"),
            {trvdb::textToInt(c.interval), c.dataId, station});
        // The interval update is added without a condition, so the group has work to do even when
        // none of the three names was found.
        out.stood = group.run();
        if (out.stood) {
            out.kst = kst;
            out.typ = typ;
            out.katalog = katalog;
            out.interval = c.interval;
        }
        return out.stood;
    });
    return out;
}

// ---- new external catalogues and positions ---------------------------------

namespace {

// Describes the target table of addExternal. Table, idColumn and exists are placed into the SQL
// text itself, so they must be fixed texts from the code, never user input. The exists condition
// has to hold exactly one placeholder, for the import type, as it is bound after the name.
struct NewExternalRow {
    const char* label; // of the nil-object report
    const char* table;
    const char* idColumn;
    const char* exists; // the existence condition after the name
    QString existsText, addedText;
};

// A null kind means a table row without pruefposart (a catalogue); a non-null one is written to
// that column. The fallback -1 makes an exception look to the caller like any other refusal.
int addExternal(const NewExternalRow& t, const QString& name, int importType, const QString& benCode,
                const QString& sectionCode, const QString* kind) {
    return guarded(t.label, -1, [&] {
        // The import type decides the stored version text. Types other than 1 and 2 leave it
        // empty, which the check below uses to refuse them.
        const QString version = importType == 1   ? QStringLiteral("decabase")
                                : importType == 2 ? QStringLiteral("prokal")
                                                  : QString();
        if (version.isEmpty() || name.isEmpty() || (kind && kind->isEmpty())) {
            controls::msgBox(
                deEn("Ungültige Angaben: Name, Importformat (1 oder 2) und Art werden gebraucht.",
                     "Invalid input: a name, an import format (1 or 2) and a kind are needed."));
            return -1;
        }
        // The name is compared by the database's own equality here, not by the name rule of
        // rowsByName.
        const trvdb::Cursor same = query(QStringLiteral("select count(*) from %1 where benennung1 = ? and %2")
                                             .arg(QLatin1String(t.table), QLatin1String(t.exists)),
                                         {name, importType});
        if (same.integer(1) != 0) {
            controls::msgBox(t.existsText);
            return 1;
        }
        const bool added = newids::retryClashes(newids::Title(t.addedText, QLatin1String(t.label)), [&] {
            // The id is read inside the retried body, so a clash gets a fresh number. The pointer
            // from constData() lives until the end of this full statement, long enough for the
            // call; storing it in a variable first would leave it dangling.
            const int id = newids::largestPlusOne(QStringLiteral("select max(%1) from %2")
                                                      .arg(QLatin1String(t.idColumn), QLatin1String(t.table))
                                                      .toLatin1()
                                                      .constData());
            StatementGroup group(core().netdb);
            if (kind)
                group.add(
                    QStringLiteral("insert into %1 (%2, benennung1, versioninfo, ben_code, section_code, "
                                   "pruefposart, imptype_id, intern) values (?, ?, ?, ?, ?, ?, ?, '0')")
                        .arg(QLatin1String(t.table), QLatin1String(t.idColumn)),
                    {id, name, version, benCode, sectionCode, *kind, importType});
            else
                group.add(
                    QStringLiteral("insert into %1 (%2, benennung1, versioninfo, ben_code, section_code, "
                                   "imptype_id, intern) values (?, ?, ?, ?, ?, ?, '0')")
                        .arg(QLatin1String(t.table), QLatin1String(t.idColumn)),
                    {id, name, version, benCode, sectionCode, importType});
            return group.run();
        });
        // Nothing more is shown here; the result -1 is what tells the caller.
        if (!added) return -1;
        controls::msgBox(t.addedText);
        return 0;
    });
}

} // namespace

// The existence condition asks for the import type alone, so a catalogue name may be used once per
// import format.
int addpmkatalog(const QString& name, int importType, const QString& benCode, const QString& sectionCode) {
    return addExternal({"AddPMKatalog", "pruefkatalog", "pruefkatalog_id", "imptype_id = ?",
                        QString::fromUtf8("Prüfkatalog mit diesem Namen bereits vorhanden"),
                        QString::fromUtf8("Prüfkatalog erfolgreich hinzugefügt")},
                       name, importType, benCode, sectionCode, nullptr);
}

int addppos(const QString& name, int importType, const QString& benCode, const QString& sectionCode,
            int kind) {
    // Kind 0 becomes "-" and 1 becomes "X". Another value, say 2, gives an empty text, which
    // addExternal refuses with its message before any query.
    const QString art = kind == 0 ? QStringLiteral("-") : kind == 1 ? QStringLiteral("X") : QString();
    // Only external positions (intern '0') of the same import type block the name; an internal one
    // of that name does not.
    return addExternal({"AddPpos", "pruefpos_extern", "pruefpos_id", "intern = '0' and imptype_id = ?",
                        QString::fromUtf8("Prüfschritt mit diesem Namen bereits vorhanden"),
                        QString::fromUtf8("Prüfschritt erfolgreich hinzugefügt")},
                       name, importType, benCode, sectionCode, &art);
}

// ---- master data from per-gauge values -------------------------------------

namespace {

// One value from a table of name and value pairs per gauge. A missing row and an empty value both
// come back as an empty text; a failed query throws.
QString perGaugeValue(const QString& ident, const char* name) {
    const trvdb::Cursor c =
        query(QStringLiteral("select wert from vendrix_pmdaten where ident_nr = ? and ben_extern = ?"),
              {ident, QLatin1String(name)});
    return c.eof() ? QString() : c.text(1);
}

// Returns 0 when no row is found, so it suits only queries where 0 can stand for "none".
int firstId(const QString& sql, const trvdb::Params& params) {
    const trvdb::Cursor c = query(sql, params);
    return c.eof() ? 0 : trvdb::textToInt(c.text(1));
}

// The language is chosen before the placeholder is filled, so both texts need a %1.
void refuse(const char* german, const char* english, const QString& what) {
    controls::msgBox(deEn(german, english).arg(what));
}

} // namespace

int GetPMTyp(const QString& ident) {
    return guarded("GetPMTyp", 0, [&] {
        const QString name = perGaugeValue(ident, "Benennung");
        // Matters only for a type created below; a type that already exists keeps its own
        // interval.
        int interval = trvdb::textToInt(perGaugeValue(ident, "trvintervall"));
        if (const NamedRows found =
                rowsByName(QStringLiteral("artikelart"), {QStringLiteral("artikelart_id")},
                           QStringLiteral("benennung1"), name, QStringLiteral("artikelart_id"));
            !found.empty())
            return found.integer(0);
        // Tested after the lookup and before the insert, so no type without a name is ever
        // created.
        if (name.isEmpty()) {
            refuse("Prüfmittel %1 hat keinen PM-Typ; es wird keiner angelegt.",
                   "Gauge %1 has no gauge type; none is created.", ident);
            return 0;
        }
        // A new type needs a usable interval: 0 or a negative value becomes 12, while 6 stays 6.
        if (interval < 1) interval = 12;
        // Lives outside the retried body so that the number of the attempt that succeeded is still
        // known afterwards.
        int id = 0;
        const bool added = newids::retryClashes(newids::Title::named(QStringLiteral("GetPMTyp")), [&] {
            id = newids::largestPlusOne("select max(artikelart_id) from artikelart");
            return core().SQLEXE(
                core().netdb,
                QStringLiteral("insert into artikelart (artikelart_id, benennung1, intervall) "
                               "values (?, ?, ?)"),
                1, {id, name, interval});
        });
        // After a failure id may still hold a number that was tried but not stored, so it is
        // handed out only when the insert stood.
        return added ? id : 0;
    });
}

int GetPK(const QString& ident) {
    // The stored id is returned as it is; whether a catalogue with that id exists is not looked up
    // here.
    return guarded("GetPK", 0, [&] { return trvdb::textToInt(perGaugeValue(ident, "trvpkid")); });
}

int GetIntervall(const QString& ident, int typeId) {
    return guarded("GetIntervall", 0, [&] {
        const int own = trvdb::textToInt(perGaugeValue(ident, "trvintervall"));
        const int type =
            firstId(QStringLiteral("select intervall from artikelart where artikelart_id = ?"), {typeId});
        // The type's interval goes first, and the gauge's own value fills in when the type is
        // unknown or has 0. Type 24 with own 6 gives 24; type 0 with own 6 gives 6.
        return type != 0 ? type : own;
    });
}

// Works as GetPMTyp does: find by name, refuse an empty name, otherwise insert under a new id.
int GetHersteller(const QString& ident) {
    return guarded("GetHersteller", 0, [&] {
        const QString name = perGaugeValue(ident, "Hersteller");
        if (const NamedRows found =
                rowsByName(QStringLiteral("hersteller"), {QStringLiteral("hersteller_id")},
                           QStringLiteral("benennung1"), name, QStringLiteral("hersteller_id"));
            !found.empty())
            return found.integer(0);
        if (name.isEmpty()) {
            refuse("Prüfmittel %1 nennt keinen Hersteller; es wird keiner angelegt.",
                   "Gauge %1 names no manufacturer; none is created.", ident);
            return 0;
        }
        int id = 0;
        const bool added = newids::retryClashes(newids::Title::named(QStringLiteral("GetHersteller")), [&] {
            id = newids::largestPlusOne("select max(hersteller_id) from hersteller");
            return core().SQLEXE(
                core().netdb,
                QStringLiteral("insert into hersteller (hersteller_id, benennung1, notes, status_id) "
                               "values (?, ?, ?, '1')"),
                1, {id, name, QString::fromUtf8("Eingefügt mit TarveloVendrix")});
        });
        // As with a new gauge type, a number that was tried but not stored must not reach the
        // caller.
        return added ? id : 0;
    });
}

int GetKST(const QString& ident) {
    return guarded("GetKST", 0, [&] {
        // The per-gauge value holds the cost centre's id, not its name, so the search goes by
        // number.
        const QString value = perGaugeValue(ident, "trvkstid").trimmed();
        bool number = false;
        const int asked = value.toInt(&number);
        // " 12 " passes after trimming; an empty or missing value and a text like "A12" end here,
        // with the nil-object message and the result 0.
        if (!number) throw trvdb::NilObjectException(QStringLiteral("trvkstid is no number"));
        // The id counts only if the table confirms it. An asked id of 0 gives 0 in either case and
        // so ends in the refusal below.
        if (const int id =
                firstId(QStringLiteral("select kostenstelle_id from kostenstelle where kostenstelle_id = ?"),
                        {asked}))
            return id;
        // A cost centre is never made up without a name: the id names none.
        refuse("Die Kostenstelle %1 ist nicht vorhanden; es wird keine angelegt.",
               "Cost centre %1 does not exist; none is created.", value);
        return 0;
    });
}

} // namespace vendrix
