#include "vendrix/transfer/Transfer.h"
#include "db/Connection.h"

#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/NewIds.h"
#include "db/NilObject.h"
#include "search/ops/GiveWay.h"
#include "search/ops/LongJob.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/list/StagedRows.h"
#include "vendrix/masterdata/MasterData.h"
#include "vendrix/transfer/RangeBooking.h"
#include "vendrix/transfer/RowBooking.h"
#include "vendrix/transfer/TransferPlan.h"
#include "vendrix/transfer/TransferShared.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

namespace vendrix {

namespace {

using transferdetail::queryInt;
using transferdetail::readRow;
using transferdetail::RowBooking;
using transferdetail::rowConnectionBeside;
using transferdetail::wholeRow;

// The generic external catalogue and its position are known by these.
const char* const GenericWhere =
    " where benennung1 like 'Externe%(Allgemein)' and intern = '0' and imptype_id = 1 and vendor_id = 94";

QString refusedText(const QString& ident, const QString& why) {
    return QStringLiteral("%1: %2").arg(ident, why);
}

void note(TransferOutcome& out, const QString& ident, const QString& why) {
    out.failures << refusedText(ident, why);
    out.notes.push_back({ident, why});
}

// The query failure a row is refused with, in the program's language.
QString failedQueryText() {
    return deEn("Eine Abfrage der Datenbank ist fehlgeschlagen (ihre Meldung steht im Protokoll); "
                "nichts wurde gespeichert.",
                "A query of the database failed (its message is in the log); nothing was saved.");
}

} // namespace

QString transferStatusText(bool stood, int transferred, int total) {
    if (stood && transferred == total && total > 0)
        return deEn("Die Prüfmitteldaten wurden erfolgreich übertragen.",
                    "The gage data were transferred successfully.");
    if (transferred > 0)
        return deEn("%1 von %2 Prüfmitteln wurden übertragen.", "%1 of %2 gages were transferred.")
            .arg(transferred)
            .arg(total);
    return deEn("Die Prüfmitteldaten wurden nicht übertragen.", "The gage data were not transferred.");
}

QDate readTestDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd.MM.yy", "d.M.yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(format));
        if (!d.isValid()) continue;
        // Two-digit years are this century's.
        if (QByteArray(format).endsWith(".yy")) d = d.addYears(100);
        return d;
    }
    return {};
}

TransferRun::TransferRun(TransferInput input) : input_(std::move(input)) {}

void TransferRun::lookUpGeneric() {
    if (genericKatalog_ >= 0) return;
    const GenericCatalogue found = genericCatalogue();
    genericKatalog_ = found.katalog;
    genericPosition_ = found.position;
}

bool TransferRun::CheckforGeneric() {
    const QString where = QString::fromLatin1(GenericWhere);
    auto lookUp = [&] {
        CTDpposid = queryInt(QStringLiteral("select pruefpos_id from pruefpos_extern") + where);
        CTDpkatid = queryInt(QStringLiteral("select pruefkatalog_id from pruefkatalog") + where);
        CTDppkatid = queryInt(
            QStringLiteral("select pruefkatalog_id from pruefkatalogpos_extern where pruefkatalog_id = ?"
                           " and pruefpos_id = ? and intern = '0' and imptype_id = 1"
                           " and vendor_id = 94"),
            {CTDpkatid, CTDpposid});
    };
    try {
        lookUp();
        // A catalogue without its position or link would book nothing at all:
        // the start's repair makes what is missing.
        if (CTDppkatid <= 0 || CTDpposid <= 0 || CTDpkatid <= 0) {
            UpdateGenericKatalog(true);
            lookUp();
        }
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral(
            "DEBUG ClassTransferData:CheckForGeneric: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"));
        return false;
    }
    return CTDppkatid > 0 && CTDpposid > 0 && CTDpkatid > 0;
}

RowOutcome TransferRun::transferRow(const StagedRow& row) {
    RowOutcome out;
    auto refuse = [&](const QString& why) {
        out.kind = RowOutcome::Refused;
        out.why = why;
        return out;
    };
    try {
        lookUpGeneric();
        // A row corrected to the generic catalogue is booked as generic mode books every row.
        int genericPosition = 0;
        if (input_.generic)
            genericPosition = CTDpposid;
        else if (genericKatalog_ > 0 && row.pruefkatalog_id == genericKatalog_)
            genericPosition = genericPosition_;
        const bool generic = input_.generic || genericPosition > 0;
        if (generic && genericPosition <= 0)
            return refuse(deEn("Der allgemeine externe Prüfkatalog hat keine Prüfposition.",
                               "The generic external test catalogue has no test position."));
        const std::shared_ptr<trvdb::Connection> beside = rowConnectionBeside();
        // On a server the row's staged values are read once, in its first
        // attempt beside the loop; after a clash the booking runs again on them.
        std::optional<RowBooking> booking;
        QString refusal;
        auto attempt = [&](trvdb::TransactionGuard& group) {
            if (!booking) {
                refusal = readRow(row, input_, generic ? genericPosition : 0, beside != nullptr, booking);
                if (!booking) return false;
            }
            return booking->attempt(group);
        };
        // On the file (or ODBC) they are read here, before the attempts, as a row always was.
        if (!beside) {
            refusal = readRow(row, input_, generic ? genericPosition : 0, false, booking);
            if (!booking) return refuse(refusal);
        }
        // A row alone is a step of the job: beside other desks' locks and the
        // other program's it waits as long as the run gets on.
        trvdb::DbError last;
        bool clashed = false;
        const bool stood =
            searchops::retryJobStep({"Übertragung nicht gespeichert", "Transfer not saved"}, [&] {
                clashed = false;
                try {
                    return wholeRow(beside, attempt);
                } catch (const newids::Clash& clash) {
                    clashed = true;
                    last = clash.error;
                    throw;
                }
            });
        // The job's patience ran out: the run stops here, told once, rather
        // than every row after waiting again.
        if (!stood && clashed) throw searchops::StepLeft{last};
        if (!booking) return refuse(refusal.isEmpty() ? newids::clashText() : refusal);
        if (!stood) {
            out.boxTitle = booking->boxTitle();
            return refuse(booking->why().isEmpty() ? newids::clashText() : booking->why());
        }
        out.kind = row.pm_id == 0 ? RowOutcome::Created : RowOutcome::Booked;
        return out;
    } catch (const trvdb::NilObjectException&) {
        // A query of an attempt failed inside the row's guard, which has rolled
        // it back. The reads before the attempts belong to no group: a group of
        // this caller's own ends them, unless one is open around it, which
        // ends them itself.
        if (trvdb::Connection* c = core().connectionFor(core().netdb); c && !trvdb::groupOpenAround()) {
            trvdb::TransactionGuard reads(*c);
            reads.rollback();
        }
        out.boxTitle = deEn("Datenbankfehler", "Database error");
        return refuse(failedQueryText());
    }
}

namespace {

// Generic mode books every row on the generic catalogue: without it nothing
// is tried, and the user is told.
bool genericCatalogueReady(TransferRun& run) {
    if (!run.input().generic || run.CheckforGeneric()) return true;
    showStop(deEn("Übertragung nicht möglich", "Transfer not possible"),
             deEn("Der allgemeine externe Prüfkatalog ist nicht verfügbar; es wurde nichts übertragen.",
                  "The generic external test catalogue is not available; nothing was transferred."));
    return false;
}

// The staged rows, or none (and the box) when they could not be read.
std::optional<std::vector<StagedRow>> stagedRowsOrTell() {
    try {
        return readStagedRows();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Error ClassTransferData.2: Nil cursor"));
        return std::nullopt;
    }
}

// Why "Prüfen" decided the row is not booked; empty for a row to book.
QString decidedRefusal(const RowDecider& decider, const StagedRow& row) {
    try {
        return decider.refusal(row, false);
    } catch (const trvdb::NilObjectException&) {
        return failedQueryText();
    }
}

// The certificates a transfer places. The certificate a row names is its
// own staged file, whatever the window shows: it is in the folder before the
// booking names it, and the booking names it as it is there (or not at all).
// Rows may share one file: a copy this transfer made goes again with a row
// that fell only when no row booked, nor one placed and still to be booked, names it.
class CertificateLedger {
  public:
    explicit CertificateLedger(CopyProgress copying) : copying_(std::move(copying)) {}

    std::optional<PlacedCertificate> place(StagedRow& row) {
        if (row.kalib_schein.isEmpty() || core().pref_kspath.isEmpty()) return std::nullopt;
        PlacedCertificate placed = placeCertificate(row.ksfilepfad, copying_);
        row.kalib_schein = placed.placed ? placed.name : QString();
        if (placed.placed) {
            if (placed.copied) copied_.insert(placed.name);
            ++pending_[placed.name];
        }
        return placed;
    }

    // What became of the row's certificate once the row stood or fell: the
    // copy of a row that fell removed, a row booked without one named, one
    // booked under another name kept for the end.
    void settle(const StagedRow& row, const RowOutcome& r, const PlacedCertificate& placed,
                TransferOutcome& out, QStringList& renamed) {
        if (placed.placed && --pending_[placed.name] <= 0) pending_.remove(placed.name);
        if (r.kind == RowOutcome::Refused) {
            // Nothing of a row that fell stays, its copy neither, unless another row names it.
            if (placed.placed && copied_.contains(placed.name) && !booked_.contains(placed.name) &&
                !pending_.contains(placed.name)) {
                QFile::remove(QDir(core().pref_kspath).filePath(placed.name));
                copied_.remove(placed.name);
            }
            return;
        }
        if (placed.placed) booked_.insert(placed.name);
        if (!placed.placed) {
            note(out, row.pmidentnr,
                 deEn("Kalibrierschein nicht kopiert, ohne Kalibrierschein gebucht: ",
                      "Certificate not copied, booked without one: ") +
                     placed.why);
        } else if (placed.name != QFileInfo(row.ksfilepfad).fileName()) {
            // Booked whole, under another name: said at the end, not listed
            // among the rows of which not everything was transferred.
            renamed << refusedText(
                row.pmidentnr,
                (core().sprachversion == 0
                     ? QString::fromUtf8("Kalibrierschein gebucht als „%1“: im Kalibrierscheinordner "
                                         "liegt schon eine andere Datei „%2“.")
                     : QStringLiteral("Certificate booked as \"%1\": the certificate folder already "
                                      "holds another file \"%2\"."))
                    .arg(placed.name, QFileInfo(row.ksfilepfad).fileName()));
        }
    }

  private:
    CopyProgress copying_;
    QSet<QString> copied_, booked_;
    QHash<QString, int> pending_;
};

// The row's outcome in the counts and the list of what went wrong.
void countOutcome(const StagedRow& row, const RowOutcome& r, TransferOutcome& out) {
    if (r.kind != RowOutcome::Refused) {
        App.bookedRows.insert({row.data_id, row.pmidentnr});
        countBooking();
    }
    if (r.kind == RowOutcome::Booked)
        ++out.booked;
    else if (r.kind == RowOutcome::Created)
        ++out.created;
    else {
        ++out.refused;
        note(out, row.pmidentnr, r.why);
        out.notToBook.push_back({row.pmidentnr, r.why});
        // A refusal of the database goes on with the next row: the list at
        // the end names the gauge and the cause, the log the row by its id
        // (its values never), beside the back-end's words logged with the rollback.
        if (!r.boxTitle.isEmpty())
            logLine(QStringLiteral("Transfer: staged row %1 not transferred (%2); the transfer goes on")
                        .arg(row.data_id)
                        .arg(r.boxTitle));
    }
}

// A row "Prüfen" lets through: its certificate placed, the row booked, the
// certificate settled and the outcome counted.
void bookRow(TransferRun& run, StagedRow row, CertificateLedger& certificates, TransferOutcome& out,
             QStringList& renamed) {
    const std::optional<PlacedCertificate> placed = certificates.place(row);
    RowOutcome r;
    try {
        r = run.transferRow(row);
    } catch (const searchops::StepLeft&) {
        if (placed) certificates.settle(row, RowOutcome(), *placed, out, renamed);
        throw;
    }
    if (placed) certificates.settle(row, r, *placed, out, renamed);
    countOutcome(row, r, out);
}

// The certificates booked under another name, told once at the end.
void tellRenamed(const QStringList& renamed) {
    if (renamed.isEmpty()) return;
    controls::msgBox(deEn("Übertragen, der Kalibrierschein unter einem anderen Namen:",
                          "Transferred, the certificate under another name:") +
                     QLatin1Char('\n') + renamed.join(QLatin1Char('\n')));
}

// What "Prüfen" decided of each row by its own columns, known for all of
// them from the start: a stop between rows tells them apart from the rows to book.
QHash<int, QString> decidedRefusals(const RowDecider& decider, const std::vector<StagedRow>& rows,
                                    TransferOutcome& out) {
    QHash<int, QString> decided;
    for (const StagedRow& row : rows)
        if (QString refusal = decidedRefusal(decider, row); !refusal.isEmpty()) {
            out.notToBook.push_back({row.pmidentnr, refusal});
            decided.insert(row.data_id, std::move(refusal));
        }
    return decided;
}

// The staged rows taken in their order: a refused row counted, known gauges
// waiting to be booked together (a range holds each gauge once), every other
// row booked alone once the range before it is. In a span that keeps its
// work uncommitted (the file's), the rows of a range are counted booked only
// once their work stands committed; work lost before its commit is booked again.
class RowWalk {
  public:
    RowWalk(TransferRun& run, TransferOutcome& out, bool ranges, int genericKatalog,
            const std::function<void(int, int)>& progress, const std::function<void()>& giveWay,
            const CopyProgress& copying, searchops::JobSpan& span)
        : run_(run), out_(out), ranges_(ranges), genericKatalog_(genericKatalog), progress_(progress),
          giveWay_(giveWay), certificates_(copying), span_(span) {}

    void take(const StagedRow& row, const QString& refusal) {
        if (!refusal.isEmpty()) {
            bookRange();
            ++out_.refused;
            note(out_, row.pmidentnr, refusal);
        } else if (ranges_ && transferdetail::rangeable(row, run_.input(), genericKatalog_) &&
                   !inRange_.contains(row.pm_id)) {
            range_.push_back(row);
            inRange_.insert(row.pm_id);
            if (int(range_.size()) >= transferdetail::rangeRows()) bookRange();
            return;
        } else {
            bookRange();
            bookAlone(row);
            return;
        }
        rowDone();
        if (giveWay_) giveWay_();
    }

    void finish() {
        bookRange();
        commitPending();
        tellRenamed(renamed_);
    }

    // A run that stops midway: what stands uncommitted committed and told, or
    // (its commit refused) neither, its certificates taken back.
    void stop() {
        try {
            span_.commitNow();
        } catch (...) {
            // Not waited for: the span's end commits it, untold.
        }
        if (span_.lostSinceAsked()) {
            for (const Placed& p : std::exchange(pending_, {}))
                if (p.placed) certificates_.settle(p.row, RowOutcome(), *p.placed, out_, renamed_);
            return;
        }
        // Still uncommitted, the rows are not told; their certificates stay for the commit.
        if (!span_.committed()) pending_.clear();
        tellCommitted();
    }

  private:
    // A row of a range with its certificate placed, and as it was staged.
    struct Placed {
        StagedRow row, staged;
        std::optional<PlacedCertificate> placed;
    };

    void rowDone() {
        ++done_;
        if (progress_) progress_(done_, out_.total);
    }
    void bookRange() {
        // Each row's certificate is placed once, in the order staged, and stays
        // placed from one try at a range to the next.
        std::vector<Placed> rows;
        for (const StagedRow& row : range_) {
            Placed p{row, row, std::nullopt};
            p.placed = certificates_.place(p.row);
            rows.push_back(std::move(p));
        }
        range_.clear();
        inRange_.clear();
        bookPlaced(rows);
    }
    // Rows of known gauges booked together, range by range, in the order
    // staged; the rows a range cannot take booked one at a time between them.
    // A range reads the rows up to the next one an earlier range's reads sent
    // alone, so that each row is read about once, however many go alone.
    void bookPlaced(const std::vector<Placed>& rows) {
        std::vector<bool> alone(rows.size(), false);
        std::size_t at = 0;
        // The first row whose copy nothing has settled yet.
        std::size_t unsettled = 0;
        try {
            while (at < rows.size()) {
                unsettled = at;
                if (alone[at]) {
                    // Its booking alone places its copy again.
                    if (rows[at].placed)
                        certificates_.settle(rows[at].row, RowOutcome(), *rows[at].placed, out_, renamed_);
                    unsettled = at + 1;
                    bookAlone(rows[at].staged);
                    ++at;
                    continue;
                }
                std::vector<StagedRow> part;
                for (std::size_t i = at; i < rows.size() && (i == at || !alone[i]); ++i)
                    part.push_back(rows[i].row);
                const transferdetail::RangeOutcome range =
                    transferdetail::bookRange(part, run_.input(), &span_);
                // The work left before this range went with a rollback in it: booked again.
                std::vector<Placed> lost;
                if (span_.lostSinceAsked()) lost = std::exchange(pending_, {});
                for (int i = 0; i < range.booked && at < rows.size(); ++i, ++at)
                    pending_.push_back(rows[at]);
                unsettled = at;
                if (!lost.empty()) bookPlaced(lost);
                tellCommitted();
                if (range.booked > 0 && giveWay_) giveWay_();
                for (std::size_t i = 0; i < range.alone.size() && at + i < rows.size(); ++i)
                    alone[at + i] = range.alone[i];
                // A range that took none of its rows leaves its first to the row's own booking.
                if (range.booked == 0 && at < rows.size()) alone[at] = true;
            }
        } catch (const searchops::StepLeft&) {
            // The run stops: no copy of a row left unbooked stays.
            for (std::size_t i = unsettled; i < rows.size(); ++i)
                if (rows[i].placed)
                    certificates_.settle(rows[i].row, RowOutcome(), *rows[i].placed, out_, renamed_);
            throw;
        }
    }
    // A row alone commits its own group: the ranges' work before it is
    // committed first, so that its rollback takes none of theirs.
    void bookAlone(const StagedRow& row) {
        commitPending();
        bookRow(run_, row, certificates_, out_, renamed_);
        rowDone();
        if (giveWay_) giveWay_();
    }
    void commitPending() {
        if (pending_.empty()) return;
        span_.commitNow();
        if (span_.lostSinceAsked()) bookPlaced(std::exchange(pending_, {}));
        tellCommitted();
    }
    // The rows of ranges whose work stands committed, counted booked.
    void tellCommitted() {
        if (pending_.empty() || !span_.committed()) return;
        RowOutcome booked;
        booked.kind = RowOutcome::Booked;
        for (const Placed& p : std::exchange(pending_, {})) {
            if (p.placed) certificates_.settle(p.row, booked, *p.placed, out_, renamed_);
            countOutcome(p.row, booked, out_);
            rowDone();
        }
    }

    TransferRun& run_;
    TransferOutcome& out_;
    bool ranges_;
    int genericKatalog_;
    const std::function<void(int, int)>& progress_;
    const std::function<void()>& giveWay_;
    QStringList renamed_;
    CertificateLedger certificates_;
    searchops::JobSpan& span_;
    int done_ = 0;
    std::vector<StagedRow> range_;
    QSet<int> inRange_;
    std::vector<Placed> pending_;
};

// The one box of a run that other desks' locks or the other program's hold
// on the file stopped: what was booked, and that the rest stays staged for
// the next transfer.
void tellLeft(const TransferOutcome& out, const trvdb::DbError& why) {
    const int booked = out.booked + out.created;
    // Every row refused so far, or decided refused from the start, is named apart.
    const int left = std::max(0, out.total - booked - int(out.notToBook.size()));
    const QString other = DatabaseLock::otherProgram(DatabaseLock::openFile(core().netdb));
    QString text;
    if (!newids::otherProgramHeld(core().netdb, why)) {
        text = deEn("Die Übertragung wurde angehalten: Andere Arbeitsplätze hielten dieselben Daten so lange "
                    "gesperrt, dass sie abgebrochen wurde. %1 von %2 Prüfmitteln wurden übertragen; %3 "
                    "bleiben eingelesen und ungebucht. Bitte wählen Sie später „Prüfen“ und dann "
                    "„Übertragen“.",
                    "The transfer was stopped: other desks kept the same data locked so long that it "
                    "stopped. %1 of %2 gages were transferred; %3 stay loaded and unbooked. Please choose "
                    "“Prüfen” and then “Übertragen” later.")
                   .arg(booked)
                   .arg(out.total)
                   .arg(left);
        logLine(QStringLiteral("Transfer: stopped beside other desks' locks; %1 of %2 rows booked, %3 left")
                    .arg(booked)
                    .arg(out.total)
                    .arg(left));
        showStop(deEn("Übertragung nicht vollständig", "Transfer not complete"), text);
        return;
    }
    if (other.isEmpty())
        text = deEn("Die Übertragung wurde angehalten: Ein anderes Programm schreibt gerade in die "
                    "Datenbankdatei. %1 von %2 Prüfmitteln wurden übertragen; %3 bleiben eingelesen und "
                    "ungebucht. Bitte wählen Sie „Prüfen“ und dann „Übertragen“, wenn es fertig ist.",
                    "The transfer was stopped: another program is writing to the database file. %1 of %2 "
                    "gages were transferred; %3 stay loaded and unbooked. Please choose “Prüfen” and then "
                    "“Übertragen” when it has finished.")
                   .arg(booked)
                   .arg(out.total)
                   .arg(left);
    else
        // The file tells which other program of ours has it open, not who writes.
        text =
            deEn("Die Übertragung wurde angehalten: Ein anderes Programm schreibt gerade in die "
                 "Datenbankdatei (geöffnet hat sie auch %4). %1 von %2 Prüfmitteln wurden übertragen; %3 "
                 "bleiben eingelesen und ungebucht. Bitte wählen Sie „Prüfen“ und dann „Übertragen“, wenn es "
                 "fertig ist.",
                 "The transfer was stopped: another program is writing to the database file (%4 has it "
                 "open too). %1 of %2 gages were transferred; %3 stay loaded and unbooked. Please choose "
                 "“Prüfen” and then “Übertragen” when it has finished.")
                .arg(booked)
                .arg(out.total)
                .arg(left)
                .arg(other);
    logLine(
        QStringLiteral("Transfer: stopped, the file held by another program; %1 of %2 rows booked, %3 left")
            .arg(booked)
            .arg(out.total)
            .arg(left));
    showStop(deEn("Übertragung nicht vollständig", "Transfer not complete"), text);
}

} // namespace

bool TransferRun::genericLookedUp() {
    try {
        lookUpGeneric();
        return true;
    } catch (const trvdb::NilObjectException&) {
        return false;
    }
}

TransferOutcome TransferRun::run(const std::function<void(int, int)>& progress,
                                 const std::function<void()>& giveWay, const CopyProgress& copying) {
    live_ = {};
    TransferOutcome& out = live_;
    // Beside other desks' locks every row of the run, the generic catalogue
    // included, waits as long as the job gets on.
    const searchops::WalksJob job;
    if (!genericCatalogueReady(*this)) return out;
    const std::optional<std::vector<StagedRow>> rows = stagedRowsOrTell();
    if (!rows) return out;
    out.total = static_cast<int>(rows->size());
    // Each row is booked as "Prüfen" decided it, or refused in its words.
    RowDecider decider(input_);
    if (!decider.begin()) {
        controls::msgBox(QStringLiteral("Error ClassTransferData.2: Nil cursor"));
        return out;
    }
    // Without the generic catalogue's id no row is known to be off it: each row alone.
    const bool ranges = genericLookedUp();
    const QHash<int, QString> decided = decidedRefusals(decider, *rows, out);
    // On the file the ranges commit when a window waits, a second has passed or the run ends.
    searchops::JobSpan span;
    RowWalk walk(*this, out, ranges, genericKatalog_, progress, giveWay, copying, span);
    try {
        for (const StagedRow& row : *rows)
            walk.take(row, decided.value(row.data_id));
        walk.finish();
    } catch (const searchops::StepLeft& left) {
        walk.stop();
        tellLeft(out, left.error);
        return out;
    } catch (...) {
        walk.stop();
        throw;
    }
    out.completed = true;
    return out;
}

} // namespace vendrix
