#include "vendrix/transfer/RowBooking.h"

#include "controls/Job.h"
#include "core/Backend.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/NewIds.h"
#include "core/NoteText.h"
#include "core/OtherDesk.h"
#include "core/Schema.h"
#include "core/TextFit.h"
#include "db/LabPlaceholder.h"
#include "db/LabText.h"
#include "db/NilObject.h"
#include "search/ops/MetaSearch.h"
#include "transactions/ops/CalcNextCal.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/masterdata/MasterData.h"
#include "vendrix/results/StagedResults.h"
#include "vendrix/transfer/BookingWrites.h"
#include "vendrix/transfer/TransferPlan.h"
#include "vendrix/transfer/TransferShared.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QSet>

#include <cmath>

namespace vendrix::transferdetail {

namespace {

// The generic position's mark: a Decabase or Prokal row tells a verdict the
// lab did not give from one not translated; a TRVXML row has its id alone.
QString genericMarkOf(const ResultHeader& h, int format) {
    return format == 1 || format == 2 ? genericMark(h.pruefentscheid, h.befund_id) : genericMark(h.befund_id);
}

} // namespace

bool placeholder(const QString& text) {
    return trvdb::labPlaceholder(text);
}

bool givesNoVerdict(const ResultHeader& h, int format) {
    return format == 1 || format == 2 ? placeholder(h.pruefentscheid) : h.befund_id <= 0;
}

// The row stays locked until the row's group ends (on the file the whole
// file), so a second desk or the other program changes the gauge only
// after this one, or this one books it only after the change and finds it.
QString lockRow() {
    return otherdesk::lockClause();
}

QString todayText() {
    return transactions::dateText(transactions::now().date());
}

// The database user of a server connection; none on the file.
QString databaseUser() {
    return backend::file() ? QString() : core().pref_databaseuser;
}

// Stored measured values are whole units; halves go away from zero on every back-end.
qint64 whole(double v) {
    return std::llround(v);
}

namespace {

// A stored staged number (a server may write a large one with an exponent).
double number(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : trvdb::textToNumber(text);
}

// A plain decimal ("-12.5") straight from the field's bytes, without a
// text in between; any other form as number() reads it.
double numberAt(const trvdb::Cursor& c, int field) {
    const QByteArrayView b = c.bytes(field).trimmed();
    qsizetype i = 0;
    if (i < b.size() && (b[i] == '-' || b[i] == '+')) ++i;
    const qsizetype digits = i;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9')
        ++i;
    if (i < b.size() && b[i] == '.') ++i;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9')
        ++i;
    if (i == b.size() && i > digits && b[i - 1] != '.') {
        bool ok = false;
        const double v = b.toDouble(&ok);
        if (ok) return v;
    }
    return number(c.text(field));
}

} // namespace

StagedResult resultAt(const trvdb::Cursor& c, int first) {
    StagedResult r;
    r.pruefkatalog_id = c.integer(first);
    r.pruefpos_id = c.integer(first + 1);
    r.einheiten_id = c.integer(first + 2);
    r.sollwert = numberAt(c, first + 3);
    r.istwert = numberAt(c, first + 4);
    r.ot = numberAt(c, first + 5);
    r.ut = numberAt(c, first + 6);
    r.mark = c.text(first + 7);
    r.mu = numberAt(c, first + 8);
    r.muGiven = !c.isNull(first + 8);
    r.notes = c.text(first + 9);
    r.hint = c.text(first + 10);
    r.flagged = c.isNull(first + 7) && c.isNull(first + 3);
    return r;
}

HeaderFields headerFields(int format) {
    const bool deca = format == 1;
    return {{{deca ? "Datum" : "Pruefdatum", deca ? "MESSDATEN" : "KALDATEN1"},
             {deca ? "Kalnummer" : "Kal_Num", deca ? "MESSDATEN" : "KALDATEN1"},
             {"Seite", "MESSDATEN"},
             {deca ? "Prüfentscheid" : "Pruefentscheid", deca ? "MESSDATEN" : "KALDATEN1"},
             {deca ? "Prüfer" : "Pruefer", deca ? "MESSDATEN" : "KALDATEN1"}}};
}

ResultHeader labHeader(const std::function<QString(HeaderField)>& value,
                       const std::function<int(const QString&)>& verdictOf) {
    ResultHeader h;
    h.pruefdatumText = value(HeaderField::Date);
    h.pruefdatum = readTestDate(h.pruefdatumText);
    h.kalnummer = value(HeaderField::Number);
    h.seite = value(HeaderField::Page);
    h.pruefentscheid = value(HeaderField::Verdict);
    h.pruefer = value(HeaderField::Inspector);
    h.befund_id = verdictOf(h.pruefentscheid);
    return h;
}

QString checkNotes(const ResultHeader& h, bool folder) {
    // Only the parts the lab gave: no label without its value.
    QString certificate;
    if (folder && !placeholder(h.kalnummer)) {
        certificate = deEn("Kalibrierschein-Nr.:", "Certificate-No.:") + h.kalnummer;
        if (!placeholder(h.seite)) certificate += QLatin1Char('.') + h.seite;
    }
    return notetext::sentences({placeholder(h.pruefentscheid) ? QString() : h.pruefentscheid,
                                deEn("Externe Kalibrierung.", "External calibration.")},
                               certificate);
}

QString nextCalibration(const ResultHeader& h, int interval) {
    return h.befund_id == 3 ? transactions::dateText(h.pruefdatum)
                            : CalcNextCal(h.pruefdatum.day(), h.pruefdatum.month(), h.pruefdatum.year(),
                                          interval, 1961, false);
}

QString gaugeRefusal(const GaugeFound& found) {
    if (!found.there) return deEn("Das Prüfmittel ist nicht mehr vorhanden.", "The gage is gone.");
    if (!found.sameIdent)
        return QString::fromUtf8(
                   core().sprachversion == 0
                       ? "Das Prüfmittel ist nicht mehr das der Datei: unter seiner Nummer steht "
                         "inzwischen „%1“ (gelöscht und ersetzt oder umbenannt). Nichts wurde "
                         "gebucht; „Prüfen“ sucht das Prüfmittel erneut."
                       : "The gage is no longer the file's: its number now holds \"%1\" "
                         "(deleted and replaced, or renamed). Nothing was booked; \"Prüfen\" "
                         "looks the gage up again.")
            .arg(found.ident);
    if (found.state != 5)
        return deEn("Das Prüfmittel ist nicht mehr im Status Extern.", "The gage is no longer external.");
    return QString();
}

bool commitGroup(trvdb::TransactionGuard& guard, bool beside) {
    const std::shared_ptr<trvdb::Connection> kept = core().servingAnyThread(core().netdb);
    bool committed = false;
    auto commit = [&] { committed = guard.commit(); };
    if (beside)
        commit();
    else if (kept)
        controls::runBeside([&] { kept->holdWhile(commit); });
    else
        commit();
    return committed;
}

namespace {

// Whether a master-data row of that id is there (table and column are the callers' fixed texts).
bool exists(const char* table, const char* idColumn, int id) {
    return id > 0 && queryInt(QStringLiteral("select count(*) from %1 where %2 = ?")
                                  .arg(QLatin1String(table), QLatin1String(idColumn)),
                              {id}) > 0;
}

// A value of this installation's staged row, by name and section: the
// first of them, found by the one rule for names on every back-end.
QString stagedValue(int dataId, const char* name, const char* section) {
    const QString key = QString::fromUtf8(name), part = QString::fromUtf8(section);
    trvdb::Cursor c =
        queryRows(QStringLiteral("select benennung, sektion, wert from vendrixdatenpos where data_id = ?"
                                 " and stationkey = ? and upper(trim(benennung)) like upper(?) escape '!'"
                                 " order by datapos_id"),
                  {dataId, core().stationkey, nameCandidates(key)});
    for (; !c.eof(); c.moveNext())
        if (sameName(c.text(1), key) && sameName(c.text(2), part)) return c.text(3);
    return QString();
}

std::vector<StagedResult> readResults(int dataId) {
    trvdb::Cursor c =
        queryRows(QStringLiteral("select pruefkatalog_id, pruefpos_id, einheiten_id, sollwert, istwert,"
                                 " ot, ut, mark, mu, notes, hinweistext from vendrixvorgang"
                                 " where data_id = ? and stationkey = ?"),
                  {dataId, core().stationkey});
    std::vector<StagedResult> out;
    for (; !c.eof(); c.moveNext())
        out.push_back(resultAt(c, 1));
    return out;
}

// The verdict id of a lab's verdict text, among the translations of the
// row's own import type, by the one rule every look-up by name keeps.
int verdictId(const QString& text, int format) {
    const std::optional<int> id = verdictTranslation(text, format);
    if (!id) {
        newids::throwIfQueryClashed();
        throw trvdb::NilObjectException(QStringLiteral("verdict translation"));
    }
    return *id;
}

ResultHeader readHeader(const StagedRow& row, int format, const QString& headerDate) {
    ResultHeader h;
    const int id = row.data_id;
    if (format == 1 || format == 2) {
        const HeaderFields fields = headerFields(format);
        return labHeader(
            [&](HeaderField f) {
                return stagedValue(id, fields[std::size_t(f)].first, fields[std::size_t(f)].second);
            },
            [&](const QString& verdict) { return verdictId(verdict, format); });
    }
    // A TRVXML row: the header's date, and what the import staged in the row
    // itself (certificate, inspector, verdict id).
    h.pruefdatumText = headerDate;
    h.pruefdatum = readTestDate(headerDate);
    trvdb::Cursor c = queryRows(QStringLiteral("select kalib_schein, pruefertext, befund_id from vendrixdaten"
                                               " where data_id = ? and stationkey = ?"),
                                {id, core().stationkey});
    h.kalnummer = c.text(1);
    h.pruefer = c.text(2);
    h.befund_id = c.integer(3);
    return h;
}

// The gauge's name as the lab's file gives it.
QString gaugeName(const StagedRow& row, int format) {
    if (format == 1) return stagedValue(row.data_id, "Benennung", "STAMMDATEN");
    if (format == 2) return stagedValue(row.data_id, "PM_Name", "PMSTAMM");
    return QString();
}

QString managerName(const StagedRow& row, int format) {
    if (format == 1) return stagedValue(row.data_id, "Hersteller", "STAMMDATEN");
    if (format == 2) return stagedValue(row.data_id, "Hersteller", "PMSTAMM");
    return QString();
}

// Finds a master-data row by its name, or adds it to the group: its id.
// The name as the lab meant it, found and stored so: a hard space or a
// decomposed letter makes no second inspector or manufacturer.
int findOrAdd(StatementGroup& g, const char* table, const char* idColumn, const char* nameColumn,
              const QString& labName) {
    const QString name = trvdb::labText(labName);
    // The callers never ask with a placeholder: it would become a name.
    // Table and column names are the callers' fixed texts.
    const NamedRows found = rowsByName(QLatin1String(table), {QLatin1String(idColumn)},
                                       QLatin1String(nameColumn), name, QLatin1String(idColumn));
    if (found.failed) {
        newids::throwIfQueryClashed();
        throw trvdb::NilObjectException(QStringLiteral("findOrAdd"));
    }
    if (!found.empty()) return found.integer(0);
    const QString maxSql =
        QStringLiteral("select max(%1) from %2").arg(QLatin1String(idColumn), QLatin1String(table));
    const int id = newids::largestPlusOne(maxSql.toLatin1().constData());
    if (qstrcmp(table, "pruefer") == 0)
        addInspectorRow(g, name, id);
    else
        g.add(QStringLiteral(
                  "insert into hersteller (benennung1, notes, status_id, hersteller_id) values (?,?,?,?)"),
              {name, QStringLiteral("Von TarveloVendrix hinzugefügt"), QStringLiteral("1"), id});
    return id;
}

// The back-end's words for a statement on a table that is not there.
bool missingTable(int kind, const trvdb::DbError& error) {
    if (backend::file(kind))
        return (error.code & 0xff) == 1 && error.message.contains(QLatin1String("no such table"));
    return error.code == 1146;
}

} // namespace

QString stepName(int pruefposId) {
    const QString name =
        queryRows(QStringLiteral(
                      "select benennung1 from pruefpos_extern where pruefpos_id = ? order by imptype_id"),
                  {pruefposId})
            .text(1);
    return name.isEmpty() ? QString::number(pruefposId) : name;
}

RowBooking::RowBooking(const StagedRow& row, const TransferInput& input, int genericPosition,
                       const ResultHeader& header, std::vector<StagedResult> results, bool beside)
    : row_(row), input_(input), generic_(genericPosition > 0), genericPosition_(genericPosition), h_(header),
      results_(std::move(results)), g_(core().netdb), beside_(beside) {}

bool RowBooking::attempt(trvdb::TransactionGuard& row) {
    g_ = StatementGroup(core().netdb);
    why_.clear();
    boxTitle_.clear();
    // Begun inside a turn of one that holds a group: nothing is read or written.
    if (row.refused()) return refused(core().netdb, row.error());
    const int format = input_.importType;
    journal::Entry before;
    int gauge = row_.pm_id;
    if (row_.pm_id == 0) {
        // The ident may have been taken by another desk since the check, in
        // any spelling the database takes as the same ident.
        if (queryInt(newids::lockingRead(QStringLiteral("select count(*) from artikel where ") +
                                         schema::identEquals(core().netdb)),
                     {trvdb::labText(row_.pmidentnr)}) > 0) {
            why_ = deEn("Die Identnummer ist inzwischen vergeben.", "The ident number is taken meanwhile.");
            return false;
        }
        // The file names no manufacturer: the one the database keeps for
        // "unknown", else the row says so (a gauge without one stands in no list).
        const QString makerName = managerName(row_, format);
        if (placeholder(makerName)) {
            // The check marks such a row by the same query and words.
            maker_ = queryInt(QLatin1String(UnknownManufacturerSql));
            if (maker_ <= 0) {
                why_ = noManufacturerText();
                return false;
            }
        } else {
            maker_ = findOrAdd(g_, "hersteller", "hersteller_id", "benennung1", makerName);
        }
        gauge = addGauge(format);
        // The undo puts the new gauge back on its creation.
        before.altVorgangId = created_;
        before.altVorgangartId = 10;
        before.altStatusId = 5;
        before.altNextkal = todayText();
        before.altKalibschein = QString();
        before.altKalibvorgangid = 0;
    } else {
        // The id alone may name another gauge by now: its ident is compared
        // with the staged one as the check matched them, under the lock.
        trvdb::Cursor c =
            queryRows(QStringLiteral("select vorgang_id, vorgangart_id, status_id, nextkal, kalib_vorgangid,"
                                     " kalib_schein, ident_nr, case when %1 then 1 else 0 end"
                                     " from artikel where artikel_id = ?")
                              .arg(schema::identEquals(core().netdb)) +
                          lockRow(),
                      {row_.pmidentnr, gauge});
        GaugeFound found;
        if (!c.eof()) found = {true, c.integer(8) == 1, c.integer(3), c.text(7)};
        why_ = gaugeRefusal(found);
        if (!why_.isEmpty()) return false;
        before.altVorgangId = c.integer(1);
        before.altVorgangartId = c.integer(2);
        before.altStatusId = c.integer(3);
        before.altNextkal = c.text(4);
        before.altKalibvorgangid = c.integer(5);
        before.altKalibschein = c.text(6);
        n_ = newids::largestPlusOne("select max(vorgang_id) from vorgang");
        k_ = newids::largestPlusOne("select max(kosten_id) from kosten");
    }
    gauge_ = gauge;
    book(before);
    return writeGroup(row);
}

bool RowBooking::writeGroup(trvdb::TransactionGuard& guard) {
    const int kind = core().netdb;
    trvdb::DbError error;
    if (!g_.tryRun(&error)) return refused(kind, error);
    StatementGroup tail(kind);
    if (core().metasearchtab) addMetasearchRows(tail, gauge_);
    if (!tail.tryRun(&error)) return refused(kind, error);
    if (commitGroup(guard, beside_)) return true;
    return refused(kind, guard.error());
}

bool RowBooking::refused(int kind, const trvdb::DbError& error) {
    if (textfit::isRefusal(error)) {
        logLine(textfit::logText(error));
        why_ = error.message;
        boxTitle_ = deEn("Eingabefehler", "Input Error");
        return false;
    }
    logLine(QStringLiteral("transfer of staged row %1 rolled back: %2 [%3]")
                .arg(row_.data_id)
                .arg(error.message, error.statement));
    newids::throwIfRetrying(kind, error);
    // Nothing refused the change: there was no table to take it.
    why_ = missingTable(kind, error)
               ? deEn("In der Datenbank fehlt eine Tabelle, die die Übertragung braucht (ihre Meldung "
                      "steht im Protokoll).",
                      "A table the transfer needs is missing from the database (its message is in "
                      "the log).")
               : refusalCause(error);
    boxTitle_ = deEn("Datenbankfehler", "Database error");
    return false;
}

int RowBooking::addGauge(int format) {
    const QString today = todayText();
    const int maker = maker_;
    const int id = newids::largestPlusOne("select max(artikel_id) from artikel");
    const int created = newids::largestPlusOne("select max(vorgang_id) from vorgang");
    created_ = created;
    const int cost = newids::largestPlusOne("select max(kosten_id) from kosten");
    n_ = created + 1;
    k_ = cost + 1;
    g_.add(QStringLiteral(
               "insert into artikel (artikel_id, ident_nr, benennung1, hersteller_id, kostenstelle_id,"
               " artikelart_id, pruefkatalog_id, datum_erstellt, status_id, intervall, betrag,"
               " waehrung, intern, nextkal, user_erstellt, notes)"
               " values (?,?,?,?,?,?,?,?,5,?,0,?,0,?,?,?)"),
           // The ident as the lab meant it: one that looks the same is the same.
           {id, trvdb::labText(row_.pmidentnr), gaugeName(row_, format), maker, row_.kst_id, row_.pmtyp_id,
            row_.pruefkatalog_id, today, row_.intervall, App.waehrungsymbol, today, databaseUser(),
            QStringLiteral("Von TarveloVendrix angelegt")});
    g_.add(QStringLiteral("insert into vorgang (notes, vorgangdatum, vorgangart_id, pruefer_id, user_id,"
                          " artikel_id, vorgang_id, kostenstelle_id, intern, befund_id, datum_erstellt,"
                          " user_erstellt) values (?,?,10,0,0,?,?,?,'1',0,?,?)"),
           {deEn("Prüfmittel neu angelegt", "Item created"), today, id, created, row_.kst_id, today,
            databaseUser()});
    g_.add(
        QStringLiteral("insert into kosten (waehrung, betrag, kostenstelle_id, vorgang_id, kosten_id, status)"
                       " values (?,0,?,?,?,0)"),
        {App.waehrungsymbol, row_.kst_id, created, cost});
    trvdb::Cursor traits =
        queryRows(QStringLiteral("select merkmale.art, merkmale.merkmal_id from merkmale, artikelartmm"
                                 " where merkmale.merkmal_id = artikelartmm.merkmal_id"
                                 " and artikelartmm.artikelart_id = ?"),
                  {row_.pmtyp_id});
    for (; !traits.eof(); traits.moveNext())
        g_.add(QStringLiteral(
                   "insert into artikelmerkmale (merkmal_id, artikel_id, typ, status) values (?,?,?,0)"),
               {traits.integer(2), id, traits.integer(1)});
    trvdb::Cursor steps =
        queryRows(QStringLiteral("select pruefkatalogpos_extern.pruefpos_id,"
                                 " pruefkatalogpos_extern.hinweistext, pruefpos_extern.evaluation"
                                 " from pruefkatalogpos_extern, pruefpos_extern"
                                 " where pruefkatalogpos_extern.pruefpos_id = pruefpos_extern.pruefpos_id"
                                 " and pruefkatalogpos_extern.pruefkatalog_id = ?"
                                 " and pruefkatalogpos_extern.imptype_id = ?"),
                  {row_.pruefkatalog_id, format});
    for (; !steps.eof(); steps.moveNext())
        g_.add(
            QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert, ot,"
                           " ut, hinweistext, evaluation, einheiten_id) values (?,?,?,0,0,0,?,?,0)"),
            {id, row_.pruefkatalog_id, steps.integer(1), steps.text(2), steps.integer(3)});
    g_.add(QStringLiteral("update vendrixdaten set pm_id = ? where data_id = ? and stationkey = ?"),
           {id, row_.data_id, core().stationkey});
    g_.add(QStringLiteral("update vendrixvorgang set artikel_id = ? where data_id = ? and stationkey = ?"),
           {id, row_.data_id, core().stationkey});
    return id;
}

void RowBooking::book(journal::Entry before) {
    const QString today = todayText();
    // No inspector named: the database's own empty inspector (0), never one called "NA".
    const int inspector =
        placeholder(h_.pruefer) ? 0 : findOrAdd(g_, "pruefer", "pruefer_id", "name1", h_.pruefer);
    before.artikelId = gauge_;
    before.neuVorgangId = n_;
    before.neuVorgangartId = 8;
    before.neuStatusId = 1;
    BookingWrites w;
    w.journal(before);
    const int order = newids::largestPlusOne("select max(vendrix_id) from vendrix");
    const BookedCheck check{row_, input_, h_, gauge_, inspector, n_, k_, order, today, databaseUser()};
    if (generic_) {
        w.genericPosition(n_, genericPosition_, genericMarkOf(h_, input_.importType));
        w.calibration(check, {}, nullptr, false);
    } else {
        const KeptStepOf kept = [this](int catalogue, int step) -> std::optional<KeptStep> {
            trvdb::Cursor c = queryRows(QStringLiteral("select mu, ezone, evaluation from vorgabewerte"
                                                       " where artikel_id = ? and pruefkatalog_id = ?"
                                                       " and pruefpos_id = ?"),
                                        {gauge_, catalogue, step});
            if (c.eof()) return std::nullopt;
            return KeptStep{c.integer(1), c.integer(2), c.integer(3)};
        };
        // Also a step not read here: a gauge made by this row has its steps
        // inserted by the same group, before this update.
        w.calibration(check, results_, kept, true);
    }
    w.addTo(g_);
}

QString rowCauses(const StagedRow& row, const TransferInput& input, bool generic,
                  const std::vector<StagedResult>& results, const ResultHeader& header, const Known& known,
                  const std::function<QString(int pruefposId)>& stepOf) {
    // Every cause is named at once, so that one correction is not followed by the next refusal.
    QStringList why;
    // A row without a catalogue is refused for that, before it has results.
    if (!generic && results.empty() && row.pruefkatalog_id > 0)
        why << deEn("Keine Prüfergebnisse für dieses Prüfmittel.", "No test results for this gage.");
    QStringList missing;
    for (const StagedResult& r : results)
        if (r.flagged) missing << missingValueText(stepOf(r.pruefpos_id), r.hint);
    if (!missing.isEmpty()) why << missing.join(QStringLiteral("; "));
    bool tooLarge = false;
    for (const StagedResult& r : results) {
        // Staged without the builder (a TRVXML file): the same limit as its flag.
        for (double v : {r.sollwert, r.istwert, r.ot, r.ut, r.mu})
            if (!fitsWholeUnits(v)) tooLarge = true;
    }
    if (tooLarge)
        why << deEn("Ein Messwert ist zu groß für die Datenbank.",
                    "A measured value is too large for the database.");
    // Every id the booking writes names a row that is there, or the row says
    // which is missing (an id of none is the row's own cause, named before).
    QStringList gone;
    if (row.pm_id == 0) {
        if (row.pmtyp_id > 0 && !known("artikelart", "artikelart_id", row.pmtyp_id))
            gone << deEn("den Prüfmitteltyp %1", "the gage type %1").arg(row.pmtyp_id);
        if (row.kst_id > 0 && !known("kostenstelle", "kostenstelle_id", row.kst_id))
            gone << deEn("die Kostenstelle %1", "the cost centre %1").arg(row.kst_id);
    }
    if (!generic && row.pruefkatalog_id > 0 && !known("pruefkatalog", "pruefkatalog_id", row.pruefkatalog_id))
        gone << deEn("den Prüfkatalog %1", "the test catalogue %1").arg(row.pruefkatalog_id);
    QSet<int> units;
    for (const StagedResult& r : results)
        if (r.einheiten_id != 0 && !units.contains(r.einheiten_id)) {
            units.insert(r.einheiten_id);
            if (!known("einheiten", "einheiten_id", r.einheiten_id))
                gone << deEn("die Einheit %1", "the unit %1").arg(r.einheiten_id);
        }
    if (!gone.isEmpty())
        why << deEn("Die Datenbank kennt %1 nicht; nichts davon gebucht.",
                    "The database does not know %1; nothing of it booked.")
                   .arg(gone.join(QStringLiteral(", ")));
    if (!header.pruefdatum.isValid()) {
        const QString text = header.pruefdatumText.trimmed();
        if (text.isEmpty())
            why << deEn("Das Prüfdatum fehlt.", "The test date is missing.");
        else
            why << (core().sprachversion == 0 ? QString::fromUtf8("Das Prüfdatum „%1“ ist kein Datum.")
                                              : QStringLiteral("The test date \"%1\" is not a date."))
                       .arg(text.left(40));
    } else if (header.pruefdatum.year() <= 1960) {
        why << deEn("Dieses Programm unterstützt Jahreszahlen früher als 1960 nicht",
                    "Dates before January 1. 1960 are not supported");
    } else if (header.pruefdatum > transactions::now().date()) {
        // Booked, the gauge would not come due for as long again.
        why << deEn(FutureDateDe, FutureDateEn);
    }
    // A verdict the lab wrote is booked as what it means, never as "no
    // verdict"; a row whose lab gave none is booked without one on every
    // road. The generic position holds nothing but the verdict: one it
    // cannot mark is not booked either.
    const bool untranslated = generic ? genericMarkOf(header, input.importType).isEmpty()
                                      : (input.importType == 1 || input.importType == 2) &&
                                            !placeholder(header.pruefentscheid) && header.befund_id <= 0;
    if (untranslated)
        why << deEn("Der Prüfentscheid „%1“ hat keine Übersetzung.", "The verdict \"%1\" has no translation.")
                   .arg(header.pruefentscheid);
    return why.isEmpty() ? QString() : joinedCauses(why);
}

QStringList stepsLeftOut(const StagedRow& row, int format, const std::vector<StagedResult>& results,
                         const std::function<QString(int pruefposId)>& stepOf) {
    QStringList why;
    // Decabase and Prokal results are built from the catalogue itself, a
    // step without its values flagged: only a TRVXML file can leave one out.
    if (format != 3 || row.pruefkatalog_id <= 0) return why;
    QSet<int> given;
    for (const StagedResult& r : results)
        given.insert(r.pruefpos_id);
    // The booking books the steps on the row's catalogue whatever format its
    // positions were made for (the catalogue found by the gauge or by name,
    // the steps by name): the file must give every one of them.
    trvdb::Cursor c = queryRows(QStringLiteral("select pruefpos_id from pruefkatalogpos_extern"
                                               " where pruefkatalog_id = ? order by pos, pruefpos_id"),
                                {row.pruefkatalog_id});
    QSet<int> named;
    for (; !c.eof(); c.moveNext()) {
        const int step = c.integer(1);
        if (step <= 0 || given.contains(step) || named.contains(step)) continue;
        named.insert(step);
        // Booked without it, the gauge would be rated as if it had passed the step.
        why << deEn("Die Datei gibt für den Prüfschritt „%1“ des Prüfkatalogs kein Ergebnis an; ohne "
                    "Ergebnis wird er nicht als bestanden gebucht.",
                    "The file gives no result for the test step “%1” of the catalogue; without a result "
                    "it is not booked as passed.")
                   .arg(stepOf(step));
    }
    return why;
}

QString readRow(const StagedRow& row, const TransferInput& input, int genericPosition, bool beside,
                std::optional<RowBooking>& booking) {
    const bool generic = genericPosition > 0;
    // A generic booking books the verdict, none of the staged steps.
    std::vector<StagedResult> results;
    if (!generic) results = readResults(row.data_id);
    const ResultHeader header = readHeader(row, input.importType, input.testDate);
    QString why = rowCauses(row, input, generic, results, header, exists, stepName);
    if (!generic) {
        QStringList causes = stepsLeftOut(row, input.importType, results, stepName);
        if (!causes.isEmpty()) {
            if (!why.isEmpty()) causes.prepend(why);
            why = joinedCauses(causes);
        }
    }
    if (!why.isEmpty()) return why;
    booking.emplace(row, input, genericPosition, header, std::move(results), beside);
    return QString();
}

} // namespace vendrix::transferdetail
