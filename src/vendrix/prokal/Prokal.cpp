#include "vendrix/prokal/Prokal.h"

#include "controls/Buttons.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/Progress.h"
#include "controls/StaticText.h"
#include "controls/Toolbar1.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "db/LabText.h"
#include "db/NilObject.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/FileTypes.h"
#include "vendrix/check/CheckJobs.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/Lists.h"
#include "vendrix/list/LoadRefused.h"
#include "vendrix/list/StagedRows.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/prokal/PmvStaging.h"
#include "vendrix/results/StagedResults.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QtMath>

#include <optional>

namespace vendrix {

namespace {

// The customer number is not tested for Tarvelo's own people in expert mode.
bool customerAccepted(const QString& kundenr) {
    if (App.programmname.compare(QLatin1String("Tarvelo"), Qt::CaseInsensitive) == 0 && App.expertmode)
        return true;
    return trvdb::sameLabKey(kundenr, App.customerid);
}

void showCustomerMessage() {
    controls::askCaution(
        deEn("Die Kundennummer stimmt mit der voreingestellten nicht überein.",
             "The customer number does not match the preset one."),
        deEn("Sie können die Kundennummer in den Voreinstellungen zu verändern. Beim Neustart "
             "von TarveloVendrix wird dann die neue Kundennummer gültig.",
             "You can change the customer number in the preferences. It becomes valid when "
             "TarveloVendrix is started again."),
        {QStringLiteral("OK")});
}

// Header and customer number, before anything changes; false after the message.
bool fileAccepted(const QString& file) {
    QByteArray bytes;
    QString why;
    if (!PmvReader::load(file, &bytes, &why)) {
        controls::msgBox(why);
        return false;
    }
    const PmvFile head = PmvReader::readHeader(bytes);
    if (!head.ok) {
        controls::msgBox(head.message);
        return false;
    }
    if (!customerAccepted(head.header.kundenr)) {
        showCustomerMessage();
        return false;
    }
    return true;
}

bool startLoad(const QString& file) {
    // Nothing of the file is stored before its loader has staged it.
    const lostconn::Stands stands([] { return lostLoadStands(false); });
    if (!fileAccepted(file)) return false;
    // The loader reads this file, whichever opener chose it.
    App.fitem = file;
    // The correction popups offer the master data of this format.
    if (Fenster1Face* f = fenster1(); f && f->popupMenuKST) {
        LoadKSTPopup();
        LoadKatalogePopup(2);
        LoadPMTypPopup();
    }
    (new ClassPMVLoadXferdata(file))->Run();
    return true;
}

// The window as a fresh load shows it: the file's header, nothing selected.
void showLoaded(Fenster1Face* w, const PmvHeader& h) {
    w->ProgressBar2->setValue(0);
    for (controls::ListBox* l : {w->ListBox1, w->ListBox2, w->ListBox3})
        l->deleteAllRows();
    w->EditField1->setText(QString());
    w->EditField2->setText(QString());
    // The earlier load's certificate file is not this one's.
    w->KSFilename.clear();
    w->ksfilenameandpath.clear();
    for (QWidget* c : std::initializer_list<QWidget*>{w->EditField1, w->PushButton2, w->EditField2})
        c->setEnabled(false);
    w->EditDatum->setText(h.datum);
    w->EditBearbeiter->setText(h.bearbeiter);
    w->EditKundeNr->setText(h.kundenr);
    w->menge = h.menge;
    w->menge1 = h.menge > 0 ? qRound(100.0 / h.menge) : 0;
    w->EditStueckzahl->setText(QString::number(h.menge));
    // The file's header names no order: the field shows the file type's name.
    w->EditAuftragNr->setText(FileTypes::pRAZ.name);
    w->ProgressBar1->setValue(100);
}

} // namespace

void OpenProkalPMV() {
    if (refuseWhileJobRuns()) return;
    const QString file = chooseFile(FileKind::Prokal, deEn("Prokal-Datei öffnen", "Open Prokal file"));
    if (file.isEmpty()) {
        App.fitem.clear();
        return;
    }
    startLoad(file);
}

bool OpenProkalPMVDrop(const QString& file) {
    if (file.isEmpty() || refuseWhileJobRuns()) return false;
    return startLoad(file);
}

ClassPMVLoadXferdata::ClassPMVLoadXferdata(const QString& file) : file_(file) {
    ++App.jobsRunning;
}

ClassPMVLoadXferdata::~ClassPMVLoadXferdata() {
    if (counted_) --App.jobsRunning;
}

void ClassPMVLoadXferdata::Event_Run() {
    const lostconn::Stands stands([this] { return lostLoadStands(staged_); });
    try {
        run();
    } catch (const JobStopped&) {
        logLine(stoppedLine(QStringLiteral("ClassPMVLoadXferdata")));
    } catch (const trvdb::NilObjectException& e) {
        logLine(QStringLiteral("ClassPMVLoadXferdata: %1").arg(QString::fromStdString(e.what())));
        controls::msgBox(QStringLiteral(
            "DEBUG ClassPMVLoadXferdata.Run: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("ClassPMVLoadXferdata: %1").arg(QString::fromStdString(e.what())));
    }
}

void ClassPMVLoadXferdata::run() {
    std::optional<JobWindow<Status1>> reading(std::in_place);
    // From here the window counts the job.
    --App.jobsRunning;
    counted_ = false;

    // The bar starts with this load; a file refused before its staging puts
    // the last load's value back.
    int barBefore = 0;
    if (Fenster1Face* w = fenster1()) {
        barBefore = w->ProgressBar1->value();
        w->ProgressBar1->setValue(0);
    }
    const auto barBack = [barBefore] {
        if (Fenster1Face* w = fenster1()) w->ProgressBar1->setValue(barBefore);
    };
    QByteArray bytes;
    QString why;
    if (!PmvReader::load(file_, &bytes, &why)) {
        barBack();
        controls::msgBox(why);
        return;
    }
    // One reading of the file gives its outline and what the check asks of
    // each row; the rows themselves are read again as they are staged.
    std::vector<PlannedRow> checked;
    QHash<int, QString> names, intervals;
    // A key of the file is found by the one rule for a lab's keys; the
    // section is the reader's own.
    const auto same = [](const QString& a, const QString& key) { return pmvRowKey(a) == key; };
    static const QString nameSection = QStringLiteral("PMSTAMM"), name = QStringLiteral("PM_Name");
    static const QString intervalSection = QStringLiteral("PMSTAMMM"),
                         interval = QStringLiteral("Einsatzzeit");
    static const QString nameWanted = trvdb::labKey(name), intervalWanted = trvdb::labKey(interval);
    const PmvFile file = PmvReader::readOutline(
        bytes,
        [this] {
            giveWay();
            stopIfAsked();
        },
        [&](const PmvGauge& g) {
            PlannedRow p;
            p.dataId = g.dataId;
            p.pmidentnr = pmvIdent(g);
            // Nothing is known of the gauge until the check has looked it up.
            p.pm_id = p.kst_id = p.pmtyp_id = p.pruefkatalog_id = p.intervall = p.status_id = p.extern_ = 0;
            checked.push_back(std::move(p));
            bool hasName = names.contains(g.dataId), hasInterval = intervals.contains(g.dataId);
            for (const PmvRow& r : g.rows) {
                if (!hasName && r.sektion == nameSection && same(r.benennung, nameWanted)) {
                    names.insert(g.dataId, r.wert);
                    hasName = true;
                } else if (!hasInterval && r.sektion == intervalSection &&
                           same(r.benennung, intervalWanted)) {
                    intervals.insert(g.dataId, r.wert);
                    hasInterval = true;
                }
            }
        });
    if (!file.ok) {
        barBack();
        controls::msgBox(file.message);
        return;
    }
    // The file may have changed since the opener looked at it.
    if (!customerAccepted(file.header.kundenr)) {
        barBack();
        showCustomerMessage();
        return;
    }
    QHash<QString, int> verdicts;
    if (!translatePmvVerdicts(file, &verdicts)) {
        barBack();
        controls::msgBox(deEn("Die Befunde der Transferdatei können nicht übersetzt werden: Die Tabelle "
                              "befund_extern kann nicht gelesen werden.",
                              "The transfer file's verdicts cannot be translated: the table befund_extern "
                              "cannot be read."));
        return;
    }
    // Each row is worked out as the check leaves it, then written once.
    {
        const int typeBefore = App.importfiletype;
        App.importfiletype = 2;
        const StagedValuesOf values = [&](const QString&, const QString& which) {
            return which == name ? names : intervals;
        };
        try {
            checked_ = planCheckPasses(CheckVariant::Prokal, 2, checked, values, [this] {
                giveWay();
                stopIfAsked();
            });
        } catch (...) {
            App.importfiletype = typeBefore;
            throw;
        }
        App.importfiletype = typeBefore;
        names = {};
        intervals = {};
    }
    trvdb::DbError refused;
    const bool stood = stagePmvFile(
        file, bytes, verdicts,
        [this](int done, int total) {
            if (Fenster1Face* w = fenster1(); w && total > 0)
                w->ProgressBar1->setValue(std::min(100, done * 100 / total));
            giveWay();
        },
        &refused, checked.size() == file.gauges.size() ? &checked : nullptr);
    Fenster1Face* w = fenster1();
    if (!stood) {
        if (w) w->ProgressBar1->setValue(0);
        if (refused.isError()) sayStagingRefused(refused);
        return;
    }
    staged_ = true;
    App.importfiletype = 2;
    stagedFromLabFile(file_);
    App.newLoadStaged();
    if (w) {
        showLoaded(w, file.header);
        LoadListboxMain();
        w->ListBox1->setEnabled(true);
        w->eingelesen = true;
        w->StaticText18->setText(deEn("Die Daten wurde eingelesen.", "The data have been read."));
    }
    reading.reset();
    complete();
}

void ClassPMVLoadXferdata::complete() {
    const auto yield = [this] {
        giveWay();
        stopIfAsked();
    };
    CheckOutcome checked;
    BuildOutcome built;
    {
        JobWindow<Status4> checking;
        // The rows went in as the check leaves them.
        checked = checked_;
        if (!checked.message.isEmpty()) logLine(QStringLiteral("Prokal check: %1").arg(checked.message));
        // "Prüfen" is what the user is sent to when this check did not finish.
        if (Fenster1Face* w = fenster1(); w && w->PushButtonPruefen) w->PushButtonPruefen->setEnabled(true);
        BuildPlan plan;
        plan.imptype = 2;
        plan.dataId = 0;
        plan.lookup = SectionLookup::MarkerFallback;
        plan.noneText = QString();
        plan.writeMu = true;
        built = CreatePreVorgang(plan, yield);
        if (!built.message.isEmpty()) logLine(QStringLiteral("Prokal results: %1").arg(built.message));
    }
    const bool complete = checked.completed && built.completed;
    // Counters untouched when a count failed: no report on old numbers.
    const bool counted = GenerateStatus(CheckVariant::Prokal, yield);
    LoadListboxMain();
    markTransferList(checked);
    // A report's counts stand only for a check that ran to its end.
    const auto notReady = markNotReady();
    if (counted && complete) DialogStatus::showIt(notReady);
    // The toolbar's certificate item follows the rows, as after a Decabase load.
    if (Fenster1Face* w = fenster1(); w && w->TBOpenKS && w->ListBox1)
        w->TBOpenKS->setEnabled(w->ListBox1->listCount() > 0);
    if (!complete) sayLoadCheckUnfinished(!checked.completed ? checked.message : built.message);
}

} // namespace vendrix
