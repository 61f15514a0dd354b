#include "vendrix/transfer/TransferJob.h"

#include "controls/EditField.h"
#include "controls/Progress.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "core/SingleUserFile.h"
#include "vendrix/app/Application.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/StagedRows.h"
#include "vendrix/masterdata/Rating.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSaveFile>

#include <algorithm>

namespace vendrix {

classTransferData::classTransferData(std::function<void(bool)> done) : done_(std::move(done)) {
    // The window's bar follows the run.
    QObject::connect(&run_, &searchops::LongJob::progress, this, [](int done, int total) {
        Fenster1Face* w = fenster1();
        if (w && w->ProgressBar2 && total > 0) w->ProgressBar2->setValue(done * 100 / total);
    });
}

classTransferData::~classTransferData() {
    // A job deleted before its run still tells its caller.
    end(false);
}

void classTransferData::end(bool stood) {
    if (ended_) return;
    ended_ = true;
    run_.finish(stood);
    if (done_) done_(stood);
}

void classTransferData::Event_Run() {
    App.countpmx1 = 0;
    App.countpmx2 = 0;
    App.countpmx3 = 0;
    failures_.clear();
    total_ = 0;
    rated_ = true;
    // The file of the staged rows, for the next start should the program end meanwhile.
    const QString file = App.fitem;
    // An earlier transfer's list is not this one's.
    if (DialogNotTransferred::isOpen()) DialogNotTransferred::get()->close();
    // The file may have been damaged since the start read it: read whole
    // again before the first write, a damaged one is refused as the start refuses it.
    if (App.netdb == 0)
        if (trvdb::Connection* c = App.connectionFor(0);
            c && c->kind() == trvdb::BackendKind::SqliteFile && !singleuser::soundOrReport(*c, 0)) {
            logLine(QStringLiteral("Transfer: not started, the database file was not found sound"));
            end(false);
            return;
        }
    const searchops::RunScope running(run_);
    if (Status6::isOpen()) run_.showsIn(Status6::get());
    TransferRun run(transferInputNow());
    // A row is booked whole or not at all: the program's end stops the run between rows.
    const auto way = [this] {
        giveWay();
        if (jobsAskedToStop()) run_.cancel();
        if (run_.cancelled()) throw JobStopped();
    };
    TransferOutcome out;
    try {
        out = runAndRate(run, way);
    } catch (const JobStopped&) {
        logLine(stoppedLine(QStringLiteral("Transfer")));
        // The rest of the rows goes with the staged rows at the next start:
        // that start says what was booked and that the file is read again.
        if (total_ > 0) {
            // Counted among the rows it was to book; those it was not to are named apart.
            const TransferOutcome& sofar = run.sofar();
            const InterruptedTransfer stopped{file, sofar.booked + sofar.created,
                                              total_ - static_cast<int>(sofar.notToBook.size()),
                                              sofar.notToBook};
            logLine(QStringLiteral("Transfer: %1 of %2 rows of %3 booked before the stop")
                        .arg(stopped.booked)
                        .arg(stopped.total)
                        .arg(file));
            keepInterruptedTransfer(stopped);
        }
        end(false);
        return;
    }
    if (!out.completed) {
        end(false);
        return;
    }
    Fenster1Face* w = fenster1();
    if (w && w->ProgressBar2) w->ProgressBar2->setValue(100);
    DialogStatusTransfer::showIt(w ? w->menge : out.total, rated_);
    if (!out.notes.empty()) {
        DialogNotTransferred::Rows rows;
        for (const RowNote& n : out.notes)
            rows.emplace_back(n.ident, n.why);
        DialogNotTransferred::showIt(rows);
    }
    end(failures_.isEmpty() && rated_ && out.booked + out.created > 0);
}

namespace {

// The waiting window tells how far a long certificate copy has come. The
// name stands in the line where the line holds it whole; otherwise it takes
// a line of its own under the sizes, whole where the label's width holds it,
// its beginning and end otherwise. At the copy's end the window says again
// what the transfer does.
void showCopying(const QString& name, qint64 done, qint64 total) {
    if (!Status6::isOpen()) return;
    Status6* window = Status6::get();
    if (done >= total) {
        window->setMessage(QString::fromUtf8("Die Daten werden übertragen. Bitte warten..."));
        return;
    }
    const QString sizes = sizeText(done), whole = sizeText(total);
    const QString line =
        deEn("Kalibrierschein „%1“ wird kopiert: %2 von %3", "Copying the certificate \"%1\": %2 of %3")
            .arg(name, sizes, whole);
    const auto* label = window->findChild<QLabel*>();
    const QFontMetrics metrics(label ? label->font() : window->font());
    const int room = (label ? label->width() : window->width()) - 4;
    if (metrics.horizontalAdvance(line) <= room) {
        window->setMessage(line);
        return;
    }
    const QString quoted = deEn("„%1“", "\"%1\"");
    const int marks = metrics.horizontalAdvance(quoted.arg(QString()));
    const QString shown = metrics.elidedText(name, Qt::ElideMiddle, std::max(room - marks, 0));
    window->setMessage(deEn("Kalibrierschein wird kopiert: %1 von %2", "Copying the certificate: %1 of %2")
                           .arg(sizes, whole) +
                       QLatin1Char('\n') + quoted.arg(shown));
}

} // namespace

TransferOutcome classTransferData::runAndRate(TransferRun& run, const std::function<void()>& way) {
    const TransferOutcome out = run.run(
        [this](int done, int total) {
            total_ = total;
            run_.tellProgress(done, total);
        },
        way, showCopying);
    App.countpmx1 = out.booked;
    App.countpmx2 = out.created;
    // A run that stopped counts every row it did not book as not transferred,
    // as its stop box does; the main window's line says so too.
    App.countpmx3 = out.completed ? out.refused : std::max(0, out.total - out.booked - out.created);
    if (!out.completed) return out;
    failures_ = out.failures;
    // A rating that failed leaves the rows booked, but not correctly transferred.
    rated_ = StartRatingAfterTransfer(way, [this](int phase) {
        // Status2 while the checks and gauges are rated, Status4 while the index
        // follows.
        if (phase == 1) {
            Status2::showIt();
            run_.showsIn(Status2::get());
        } else {
            Status2::closeIt();
        }
        if (phase == 2) {
            Status4::showIt();
            run_.showsIn(Status4::get());
        } else if (phase == 0) {
            Status4::closeIt();
        }
    });
    return out;
}

QString interruptedTransferPath() {
    return QDir(paths::preferencesFolder()).filePath(QStringLiteral("TarveloVendrix.interrupted"));
}

void keepInterruptedTransfer(const InterruptedTransfer& run) {
    QSaveFile f(interruptedTransferPath());
    if (f.open(QIODevice::WriteOnly)) {
        // The counts first, then the rows not to be booked on one line, the
        // file's name after them, whatever it holds.
        QJsonArray rows;
        for (const RowNote& n : run.notToBook)
            rows.append(QJsonArray{n.ident, n.why});
        f.write(QStringLiteral("%1\n%2\n").arg(run.booked).arg(run.total).toUtf8() +
                QJsonDocument(rows).toJson(QJsonDocument::Compact) + '\n' + run.file.toUtf8());
        if (f.commit()) {
            // The user's alone, as the other files of the folder.
            QFile::setPermissions(interruptedTransferPath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return;
        }
    }
    logLine(QStringLiteral("Transfer: the stopped run cannot be recorded in %1: %2")
                .arg(interruptedTransferPath(), f.errorString()));
}

std::optional<InterruptedTransfer> takeInterruptedTransfer() {
    QFile f(interruptedTransferPath());
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    // Told once: a record that cannot go would be told at every start.
    if (!QFile::remove(interruptedTransferPath()))
        logLine(QStringLiteral("Transfer: %1 cannot be removed").arg(interruptedTransferPath()));
    const QStringList counts = text.section(QLatin1Char('\n'), 0, 1).split(QLatin1Char('\n'));
    if (counts.size() != 2) return std::nullopt;
    bool bookedOk = false, totalOk = false;
    InterruptedTransfer run{
        text.section(QLatin1Char('\n'), 2), counts[0].toInt(&bookedOk), counts[1].toInt(&totalOk), {}};
    // A record of an earlier version holds the file's name right after the counts.
    QJsonParseError error;
    const QJsonDocument rows =
        QJsonDocument::fromJson(text.section(QLatin1Char('\n'), 2, 2).toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && rows.isArray()) {
        run.file = text.section(QLatin1Char('\n'), 3);
        for (const QJsonValue& row : rows.array())
            run.notToBook.push_back({row.toArray().at(0).toString(), row.toArray().at(1).toString()});
    }
    if (!bookedOk || !totalOk || run.total <= 0) return std::nullopt;
    return run;
}

QString interruptedTransferText(const InterruptedTransfer& run) {
    const bool german = core().sprachversion == 0;
    const QString file = QDir::toNativeSeparators(run.file);
    // A run whose file no opener named still names what it was.
    const QString which = run.file.isEmpty() ? (german ? QStringLiteral("der eingelesenen Datei")
                                                       : QStringLiteral("the file read"))
                                             : (german ? QString::fromUtf8("der Datei „%1“").arg(file)
                                                       : QStringLiteral("the file \"%1\"").arg(file));
    // The rows not to be booked, apart, each with its cause.
    QString apart;
    if (!run.notToBook.empty()) {
        apart =
            QStringLiteral("\n\n") + (german ? QString::fromUtf8("%1 Prüfmittel waren nicht zu übertragen:")
                                             : QStringLiteral("%1 gages were not to be transferred:"))
                                         .arg(run.notToBook.size());
        const std::size_t shown = std::min<std::size_t>(run.notToBook.size(), 10);
        for (std::size_t i = 0; i < shown; ++i)
            apart += QStringLiteral("\n%1: %2").arg(run.notToBook[i].ident, run.notToBook[i].why);
        if (run.notToBook.size() > shown)
            apart += QLatin1Char('\n') +
                     (german ? QString::fromUtf8("… und %1 weitere.") : QStringLiteral("… and %1 more."))
                         .arg(run.notToBook.size() - shown);
    }
    // Every row booked: the stop came during the ratings after them.
    if (run.booked >= run.total)
        return (german
                    ? QString::fromUtf8("Beim letzten Beenden wurde die Übertragung %1 angehalten, nachdem "
                                        "alle %2 Prüfmittel übertragen waren. Die Bewertungen, die noch "
                                        "nicht berechnet waren, bleiben, wie sie waren, bis die nächste "
                                        "Übertragung sie berechnet.")
                    : QStringLiteral("At the last end the transfer of %1 was stopped after all %2 gages "
                                     "were transferred. The ratings not yet worked out stay as they were "
                                     "until the next transfer works them out."))
                   .arg(which, QString::number(run.total)) +
               apart;
    return (german ? QString::fromUtf8("Beim letzten Beenden wurde die Übertragung %1 nach dem laufenden "
                                       "Prüfmittel angehalten: %2 von %3 Prüfmitteln sind übertragen, die "
                                       "übrigen nicht. Lesen Sie die Datei erneut ein und übertragen Sie die "
                                       "übrigen Prüfmittel.")
                   : QStringLiteral("At the last end the transfer of %1 was stopped after the current gage: "
                                    "%2 of %3 gages are transferred, the others are not. Read the file again "
                                    "and transfer the other gages."))
               // In one pass: a path may hold a "%2" of its own.
               .arg(which, QString::number(run.booked), QString::number(run.total)) +
           apart;
}

void startClassTransferData(std::function<void(bool)> done) {
    auto* job = new classTransferData(std::move(done));
    job->Run();
}

} // namespace vendrix
