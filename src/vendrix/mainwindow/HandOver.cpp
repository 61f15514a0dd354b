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

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace vendrix {

HandOver::HandOver(Fenster1* window) : QObject(window), w_(window) {
    // Built with the window, before its controls.
    QTimer::singleShot(0, this, [this] { watchCorrections(); });
}

void HandOver::watchCorrections() {
    if (watching_ || !w_->PushButton2 || !w_->PushButtonKorr) return;
    watching_ = true;
    const auto corrected = [this] { corrected_ = loadShown(); };
    connect(w_->PushButton2, &controls::PushButton::action, this, corrected);
    connect(w_->PushButtonKorr, &controls::PushButton::action, this, corrected);
}

QString HandOver::loadShown() const {
    return QStringList{QString::number(App.importfiletype),
                       w_->EditAuftragNr->text(),
                       w_->EditKundeNr->text(),
                       w_->EditDatum->text(),
                       w_->EditBearbeiter->text(),
                       w_->EditStueckzahl->text()}
        .join(QLatin1Char('\n'));
}

void HandOver::receive(const QStringList& files) {
    watchCorrections();
    // One transfer file at a time: the latest one handed over is the one opened.
    if (!files.isEmpty()) {
        if (!files_.isEmpty())
            logLine(QStringLiteral("TarveloVendrix: %1 handed over, in place of %2 that waited")
                        .arg(files.first(), files_.first()));
        files_ = files;
    }
    if (waiting_) return;
    waiting_ = true;
    controls::whenIdle(this, [this] { openWaiting(); });
}

bool HandOver::workAtStake() const {
    if (w_->ListBox1->listCount() == 0) return false;
    // "Prüfen" has checked them: "Übertragen" waits for nothing else.
    if (w_->PushButtonTransfer->isEnabled()) return true;
    if (!corrected_.isEmpty() && corrected_ == loadShown()) return true;
    if (!w_->EditField2->text().isEmpty()) return true;
    const trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral("select count(*) from vendrixdaten where stationkey = ? and kalib_schein <> ''"),
        core().netdb, {core().stationkey});
    // Not knowing is no reason to replace them unasked.
    return cur.isNil() || cur.integer(1) > 0;
}

void HandOver::openWaiting() {
    // The window's own count of the work on the staged rows ends with the
    // work's last step, after the job itself.
    if (App.jobsRunning > 0) {
        QTimer::singleShot(100, this, [this] { controls::whenIdle(this, [this] { openWaiting(); }); });
        return;
    }
    waiting_ = false;
    const QStringList files = std::exchange(files_, {});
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
        return;
    }
    const bool replaces =
        QFileInfo(file).isFile() &&
        FileTypes::accepted(file, {&FileTypes::pDATa, &FileTypes::pRAZ, &FileTypes::pApplicationXXml});
    if (replaces && workAtStake() &&
        controls::askCaution(deEn("Die eingelesenen Daten ersetzen?", "Replace the data read?"),
                             deEn("TarveloVendrix wurde die Datei %1 übergeben. Die eingelesenen Daten "
                                  "wurden geprüft, korrigiert oder mit Kalibrierscheinen versehen; ersetzt "
                                  "die Datei sie, geht diese Arbeit verloren.",
                                  "The file %1 was handed over to TarveloVendrix. The data read have been "
                                  "checked, corrected or given certificates; if the file replaces them, that "
                                  "work is lost.")
                                 .arg(QDir::toNativeSeparators(file)),
                             {deEn("Ja", "Yes"), deEn("Nein", "No")}, 1, 1) != 0) {
        logLine(
            QStringLiteral("TarveloVendrix: %1 handed over, not opened: the data read were kept").arg(file));
        return;
    }
    w_->openGivenFiles(files);
}

SingleStart::Answer answerHandOver(const QStringList& files) {
    // The start holds one until its connection and its own files are done.
    const bool starting = controls::EndHold::count() > 0;
    if (!Fenster1::isOpen()) return starting ? SingleStart::Answer::Later : SingleStart::Answer::Refuse;
    if (files.isEmpty() || Fenster1::get()->connected == 1) return SingleStart::Answer::Take;
    return starting ? SingleStart::Answer::Later : SingleStart::Answer::Refuse;
}

void takeHandedOver(const QStringList& files) {
    if (!Fenster1::isOpen()) {
        logLine(QStringLiteral("TarveloVendrix: %1 file(s) handed over while the window closes; not opened")
                    .arg(files.size()));
        return;
    }
    Fenster1::get()->handedOver->receive(files);
}

} // namespace vendrix
