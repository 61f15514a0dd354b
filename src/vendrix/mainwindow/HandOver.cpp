#include "vendrix/mainwindow/HandOver.h"

#include "controls/Buttons.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/Job.h"
#include "controls/ListBox.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "db/Cursor.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/FileTypes.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <utility>

namespace vendrix {

HandOver::HandOver(Fenster1* window) : QObject(window), w_(window) {
    // Built with the window, before its controls.
    QTimer::singleShot(0, this, [this] { watchCorrections(); });
}

HandOver::~HandOver() {
    // The window closes with the file still waiting: its start hears so.
    if (!files_.isEmpty()) tell(SingleStart::Fate::Ended);
}

void HandOver::watchCorrections() {
    if (watching_ || !w_->PushButton2 || !w_->PushButtonKorr || !w_->PushButtonTransfer) return;
    watching_ = true;
    const auto corrected = [this] { corrected_ = loadShown(); };
    connect(w_->PushButton2, &controls::PushButton::action, this, corrected);
    connect(w_->PushButtonKorr, &controls::PushButton::action, this, corrected);
    connect(w_->PushButtonTransfer, &controls::PushButton::action, this,
            [this] { transferred_ = loadShown(); });
}

void HandOver::tell(SingleStart::Fate fate, const QString& detail) {
    if (!tell_) return;
    const SingleStart::Tell told = std::exchange(tell_, {});
    told(fate, detail);
}

bool reportOpen() {
    return (DialogStatus::isOpen() && DialogStatus::get()->isVisible()) ||
           (DialogStatusTransfer::isOpen() && DialogStatusTransfer::get()->isVisible()) ||
           (DialogNotTransferred::isOpen() && DialogNotTransferred::get()->isVisible());
}

bool HandOver::canTakeNow() const {
    return controls::programIsIdle() && App.jobsRunning == 0 && !reportOpen();
}

QString HandOver::loadShown() const {
    return QStringList{QString::number(App.importfiletype),
                       w_->EditAuftragNr->text(),
                       w_->EditKundeNr->text(),
                       w_->EditDatum->text(),
                       w_->EditBearbeiter->text(),
                       w_->EditStueckzahl->text(),
                       QString::number(App.loadsStaged)}
        .join(QLatin1Char('\n'));
}

void HandOver::receive(const QStringList& files, const SingleStart::Tell& told) {
    watchCorrections();
    // One transfer file at a time: the latest one handed over is the one
    // opened, and the start of the one it replaces hears so.
    if (!files.isEmpty()) {
        if (!files_.isEmpty()) {
            logLine(QStringLiteral("TarveloVendrix: %1 handed over, in place of %2 that waited")
                        .arg(files.first(), files_.first()));
            tell(SingleStart::Fate::Dropped, QFileInfo(files.first()).absoluteFilePath());
        }
        files_ = files;
        tell_ = told;
        if (tell_ && !canTakeNow()) tell_(SingleStart::Fate::Waits, QString());
    }
    if (waiting_) return;
    waiting_ = true;
    controls::whenIdle(this, [this] { openWaiting(); });
}

QString HandOver::workAtStake() const {
    if (w_->ListBox1->listCount() == 0) return {};
    trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral(
            "select data_id, pmidentnr, kalib_schein, ksfilepfad from vendrixdaten where stationkey = ?"),
        core().netdb, {core().stationkey});
    // Not knowing is no reason to replace them unasked.
    if (cur.isNil())
        return deEn("Ob an ihnen schon gearbeitet wurde, ließ sich nicht lesen",
                    "Whether they have been worked on could not be read");
    // What a transfer booked is in the database: only the rows it did not
    // book hold work that a new file would lose. A certificate the file
    // itself named comes back with it; one the user chose does not.
    int unbooked = 0;
    bool certificate = false;
    for (; !cur.eof(); cur.moveNext()) {
        if (App.bookedRows.contains({cur.integer(1), cur.text(2)})) continue;
        ++unbooked;
        if (!cur.text(3).isEmpty() && !cur.text(4).isEmpty() &&
            App.chosenCertificates.contains(QFileInfo(cur.text(4)).absoluteFilePath()))
            certificate = true;
    }
    if (unbooked == 0) return {};
    QStringList done;
    // "Prüfen" has checked them: "Übertragen" waits for nothing else. A
    // transfer ran on them: those it left were checked, and are told in its report.
    if (w_->PushButtonTransfer->isEnabled() || (!transferred_.isEmpty() && transferred_ == loadShown()))
        done << deEn("geprüft", "checked");
    if (!corrected_.isEmpty() && corrected_ == loadShown()) done << deEn("korrigiert", "corrected");
    if (certificate) done << deEn("mit Kalibrierscheinen versehen", "given certificates");
    if (done.isEmpty()) return {};
    const QString last = done.takeLast();
    const QString work =
        done.isEmpty() ? last : done.join(QStringLiteral(", ")) + deEn(" und ", " and ") + last;
    return deEn("Die eingelesenen Daten wurden %1", "The data read have been %1").arg(work);
}

void HandOver::openWaiting() {
    // The window's own count of the work on the staged rows ends with the
    // work's last step, after the job itself; a report of that work open
    // now is read first.
    if (App.jobsRunning > 0 || reportOpen()) {
        QTimer::singleShot(100, this, [this] { controls::whenIdle(this, [this] { openWaiting(); }); });
        return;
    }
    waiting_ = false;
    const QStringList files = std::exchange(files_, {});
    // A file handed over while the question below is open waits with a start of its own.
    const SingleStart::Tell told = std::exchange(tell_, {});
    const auto say = [&told](SingleStart::Fate fate, const QString& detail = {}) {
        if (told) told(fate, detail);
    };
    if (w_->isMinimized()) w_->showNormal();
    w_->raise();
    w_->activateWindow();
    if (files.isEmpty()) return;
    const QString file = QFileInfo(files.first()).absoluteFilePath();
    if (w_->connected != 1) {
        controls::msgBox(deEn("Die Datei %1 wurde nicht geöffnet: TarveloVendrix ist mit keiner Datenbank "
                              "verbunden.",
                              "The file %1 was not opened: TarveloVendrix is not connected to a database.")
                             .arg(QDir::toNativeSeparators(file)));
        say(SingleStart::Fate::NoDatabase);
        return;
    }
    const bool replaces =
        QFileInfo(file).isFile() &&
        FileTypes::accepted(file, {&FileTypes::pDATa, &FileTypes::pRAZ, &FileTypes::pApplicationXXml});
    const QString work = replaces ? workAtStake() : QString();
    if (!work.isEmpty() &&
        controls::askCaution(deEn("Die eingelesenen Daten ersetzen?", "Replace the data read?"),
                             deEn("TarveloVendrix wurde die Datei %1 übergeben. %2; ersetzt die Datei sie, "
                                  "geht diese Arbeit verloren.",
                                  "The file %1 was handed over to TarveloVendrix. %2; if the file replaces "
                                  "them, that work is lost.")
                                 .arg(QDir::toNativeSeparators(file), work),
                             {deEn("Ja", "Yes"), deEn("Nein", "No")}, 1, 1) != 0) {
        logLine(
            QStringLiteral("TarveloVendrix: %1 handed over, not opened: the data read were kept").arg(file));
        say(SingleStart::Fate::Kept);
        return;
    }
    switch (w_->openGivenFiles(files)) {
    case Fenster1::Given::Opened:
        say(SingleStart::Fate::Opened);
        break;
    case Fenster1::Given::NotThere:
        say(SingleStart::Fate::NotThere, file);
        break;
    case Fenster1::Given::Folder:
        say(SingleStart::Fate::Folder, file);
        break;
    case Fenster1::Given::NotOpened:
        say(SingleStart::Fate::NotOpened);
        break;
    }
}

SingleStart::Answer answerHandOver(const QStringList&) {
    // The start holds one until its connection and its own files are done.
    // Once the window is there it takes them, with or without a database:
    // they wait until its start-up and its boxes are done, and the window
    // says then what it can do with them.
    if (Fenster1::isOpen()) return SingleStart::Answer::Take;
    return controls::EndHold::count() > 0 ? SingleStart::Answer::Later : SingleStart::Answer::Refuse;
}

void takeHandedOver(const QStringList& files, const SingleStart::Tell& tell) {
    if (!Fenster1::isOpen()) {
        logLine(QStringLiteral("TarveloVendrix: %1 file(s) handed over while the window closes; not opened")
                    .arg(files.size()));
        if (tell) tell(SingleStart::Fate::Ended, QString());
        return;
    }
    Fenster1::get()->handedOver->receive(files, tell);
}

} // namespace vendrix
