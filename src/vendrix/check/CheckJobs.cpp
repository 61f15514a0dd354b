#include "vendrix/check/CheckJobs.h"

#include "controls/Buttons.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/Job.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/FileTypes.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/Lists.h"
#include "vendrix/results/StagedResults.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/transfer/TransferPlan.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QHash>
#include <QTreeView>

#include <memory>
#include <optional>
#include <utility>

namespace vendrix {

namespace {

// Whether the last marking knew what the transfer refuses: without it no
// check passes the rows.
bool rowsDecided = false;

void enablePruefen(bool on) {
    if (Fenster1Face* f = fenster1(); f && f->PushButtonPruefen) f->PushButtonPruefen->setEnabled(on);
}

// "Übertragen" follows the last check's outcome: on only after a check that ran to its end.
void enableTransfer(bool on) {
    if (Fenster1Face* f = fenster1(); f && f->PushButtonTransfer) f->PushButtonTransfer->setEnabled(on);
}

// A button's own state: the waiting window greys the whole window while a
// job runs, which says nothing of what the button will be afterwards.
bool ownState(const QWidget* button) {
    return button && !button->testAttribute(Qt::WA_ForceDisabled);
}

bool transferOn() {
    Fenster1Face* f = fenster1();
    return f && ownState(f->PushButtonTransfer);
}

void emptyPopup(controls::PopupMenu* popup) {
    if (!popup) return;
    popup->setEnabled(false);
    popup->setListIndex(0);
}

// The user must not take a check that stopped early for a full one.
void sayUnfinished() {
    controls::msgBox(
        deEn("Die Prüfung der Transferdaten wurde nicht zu Ende geführt; es gibt keinen Statusreport.",
             "The check of the transfer data did not run to its end; there is no status report."));
}

void sayNotCounted() {
    controls::msgBox(deEn("Die Prüfmittel konnten nicht gezählt werden; es gibt keinen Statusreport.",
                          "The gauges could not be counted; there is no status report."));
}

class CheckJob : public controls::Job {
  public:
    CheckJob(CheckVariant variant, std::function<void(bool)> done, std::optional<CheckOutcome> checked = {})
        : variant_(variant), done_(std::move(done)), checked_(std::move(checked)) {}

    void Event_Run() override {
        // The staged rows stand unchecked; a new start clears them.
        const lostconn::Stands stands([] { return lostLoadStands(true); });
        bool stood = false;
        try {
            stood = variant_ == CheckVariant::Pruefen ? pruefen() : statusPruefen();
        } catch (const JobStopped&) {
            // The rows checked so far stand; the program ends with "Übertragen" off.
            logLine(stoppedLine(QStringLiteral("check job")));
        } catch (const std::exception& e) {
            logLine(QStringLiteral("check job: %1").arg(QString::fromUtf8(e.what())));
        }
        if (done_) done_(stood);
    }

  private:
    std::function<void()> way() {
        return [this] {
            giveWay();
            stopIfAsked();
        };
    }

    // "Prüfen": passes, reload, results, counts, report.
    bool pruefen() {
        auto window = std::make_unique<JobWindow<Status4>>();
        // No second check while this one runs; the button comes back on every road.
        enablePruefen(false);
        // No transfer of what this check has not found sound yet, whatever an earlier one found.
        enableTransfer(false);
        // A TRVXML file stages its results itself and has no lab values to
        // build them from: it takes the check that follows its import.
        const bool trvxml = App.importfiletype == 3;
        const CheckVariant variant = trvxml ? CheckVariant::StatusPruefen : CheckVariant::Pruefen;
        const CheckOutcome out = runCheckPasses(variant, App.importfiletype, way());
        if (!out.completed) {
            window.reset();
            enablePruefen(true);
            sayUnfinished();
            return false;
        }
        LoadListboxMain();
        markTransferList(out);
        BuildOutcome built;
        built.completed = true;
        if (!trvxml) {
            BuildPlan plan;
            plan.imptype = App.importfiletype;
            plan.writeMu = true;
            built = CreatePreVorgang(plan, way());
        }
        const bool counted = GenerateStatus(variant, way());
        window.reset();
        if (!counted) {
            enablePruefen(true);
            sayNotCounted();
            return false;
        }
        if (!built.completed) {
            // Counts of a half-built load would read as a finished check: no
            // report, no transfer, the check offered again.
            enablePruefen(true);
            controls::msgBox(
                deEn("Die Messergebnisse der Prüfmittel wurden nicht vollständig aufgebaut; es gibt "
                     "keinen Statusreport.",
                     "The staged results of the gauges were not built completely; there is no "
                     "status report.") +
                (built.message.isEmpty() ? QString() : QStringLiteral("\n") + built.message));
            return false;
        }
        // The rows the transfer would refuse are marked and named in the report.
        const auto refused = markNotReady();
        if (!rowsDecided) {
            enablePruefen(true);
            sayNotCounted();
            return false;
        }
        DialogStatus::showIt(refused);
        if (Fenster1Face* f = fenster1()) {
            emptyPopup(f->popupMenuArtikelart);
            emptyPopup(f->popupMenuKST);
            emptyPopup(f->popupmenupruefkatalog);
            if (f->PushButtonTransfer) f->PushButtonTransfer->setEnabled(true);
        }
        enablePruefen(true);
        return built.completed;
    }

    // "Status Prüfen" and the end of a TRVXML import: passes, counts, reload, report.
    bool statusPruefen() {
        auto window = std::make_unique<JobWindow<Status4>>();
        Fenster1Face* f = fenster1();
        const bool wasOn = f && ownState(f->PushButtonPruefen);
        const bool transferWasOn = transferOn();
        enablePruefen(false);
        enableTransfer(false);
        // The rows of an import may have gone in as the passes leave them.
        const CheckOutcome out = checked_
                                     ? *std::exchange(checked_, std::nullopt)
                                     : runCheckPasses(CheckVariant::StatusPruefen, App.importfiletype, way());
        if (!out.completed) {
            window.reset();
            enablePruefen(wasOn);
            sayUnfinished();
            return false;
        }
        const bool counted = GenerateStatus(CheckVariant::StatusPruefen, way());
        LoadListboxMain();
        markTransferList(out);
        window.reset();
        if (!counted) {
            enablePruefen(wasOn);
            sayNotCounted();
            return false;
        }
        DialogStatus::showIt(markNotReady());
        enablePruefen(true);
        enableTransfer(transferWasOn);
        return true;
    }

    CheckVariant variant_;
    std::function<void(bool)> done_;
    std::optional<CheckOutcome> checked_;
};

} // namespace

void sayLoadCheckUnfinished(const QString& why) {
    if (Fenster1Face* f = fenster1(); f && f->PushButtonTransfer) f->PushButtonTransfer->setEnabled(false);
    enablePruefen(true);
    controls::msgBox(deEn("Die Prüfung der eingelesenen Daten ist nicht vollständig. „Übertragen“ bleibt "
                          "gesperrt, bis „Prüfen“ die Daten vollständig geprüft hat.",
                          "The check of the data read is not complete. “Transfer” stays disabled until "
                          "“Check” has checked the data completely.") +
                     (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
}

QString lostLoadStands(bool stored) {
    // A new start clears the staged rows of this desk: either way the file is read again.
    return stored
               ? deEn("Die Daten der Transferdatei wurden eingelesen, aber nicht fertig geprüft; lesen Sie "
                      "die Datei nach dem Neustart erneut ein.",
                      "The data of the transfer file were read but not completely checked; read the file "
                      "again after the restart.")
               : deEn("Die Transferdatei wurde nicht eingelesen, nichts davon ist gespeichert; lesen Sie "
                      "sie nach dem Neustart erneut ein.",
                      "The transfer file was not read, nothing of it is stored; read it again after the "
                      "restart.");
}

namespace {
// The last check's own notices, by data_id, until a check runs again.
QHash<int, QString> checkNotices;
} // namespace

void markTransferList(const CheckOutcome& outcome) {
    checkNotices = outcome.notices;
    Fenster1Face* f = fenster1();
    if (!f || !f->ListBox1) return;
    controls::ListBox* list = f->ListBox1;
    for (int row = 0; row < list->listCount(); ++row) {
        const ListMarks m = outcome.marks.value(trvdb::textToInt(list->cell(row, 4)));
        list->setCellItalic(row, 0, m.italic);
        list->setCellBold(row, 0, m.bold);
        list->setCellUnderline(row, 0, m.underline);
    }
}

TransferInput transferInputNow() {
    TransferInput in;
    in.importType = App.importfiletype;
    in.generic = App.expertmode && App.usegeneric;
    in.createMissing = App.addnewpm;
    in.expertMode = App.expertmode;
    if (Fenster1Face* w = fenster1()) {
        if (w->EditDatum) in.testDate = w->EditDatum->text();
        if (w->EditAuftragNr) in.orderNumber = w->EditAuftragNr->text();
    }
    // A Prokal file's header holds no order number: the field shows the
    // file type's name, which no lab wrote, so a row without its own books none.
    if (in.importType == 2 && in.orderNumber == FileTypes::pRAZ.name) in.orderNumber.clear();
    return in;
}

std::vector<std::pair<QString, QString>> markNotReady() {
    std::vector<std::pair<QString, QString>> named;
    Fenster1Face* f = fenster1();
    if (!f || !f->ListBox1) return named;
    // The transfer's own decision, row by row: what it would refuse, in its words.
    QHash<int, QString> causes;
    const TransferInput input = transferInputNow();
    const auto decided = decideRows(input);
    rowsDecided = decided.has_value();
    DialogStatus::decided.reset();
    if (decided) {
        for (const auto& [dataId, why] : decided->refused)
            causes.insert(dataId, why);
        DialogStatus::decided =
            DialogStatus::Decided{decided->booked, decided->created, decided->notExternal, input.generic};
    } else {
        logLine(QStringLiteral("check: the rows the transfer refuses could not be read"));
    }
    // The rows it books of which the user is told first: named too, but not refused.
    QHash<int, QString> notices;
    if (decided)
        for (const auto& [dataId, words] : decided->noticed)
            notices.insert(dataId, words);
    // The check's own notice goes with the row's cause or its other notice.
    const auto withCheckNotice = [](const QString& words, int dataId) {
        const QString own = checkNotices.value(dataId);
        return own.isEmpty() ? words : words.isEmpty() ? own : words + QLatin1Char(' ') + own;
    };
    DialogStatus::noticed.clear();
    controls::ListBox* list = f->ListBox1;
    for (int row = 0; row < list->listCount(); ++row) {
        const int dataId = trvdb::textToInt(list->cell(row, 4));
        const QString refused = causes.value(dataId);
        const QString cause = refused.isEmpty() ? refused : withCheckNotice(refused, dataId);
        list->setCellTag(row, 0, cause.isEmpty() ? QVariant() : QVariant(cause));
        if (!cause.isEmpty()) named.emplace_back(list->cell(row, 0), cause);
        const QString notice = cause.isEmpty() ? withCheckNotice(notices.value(dataId), dataId) : QString();
        list->setCellTag(row, NoticeColumn, notice.isEmpty() ? QVariant() : QVariant(notice));
        if (!notice.isEmpty()) DialogStatus::noticed.emplace_back(list->cell(row, 0), notice);
    }
    list->treeWidget()->viewport()->update();
    return named;
}

void unmarkBookedRows() {
    Fenster1Face* f = fenster1();
    if (!f || !f->ListBox1) return;
    controls::ListBox* list = f->ListBox1;
    for (int row = 0; row < list->listCount(); ++row) {
        if (!App.bookedRows.contains({trvdb::textToInt(list->cell(row, 4)), list->cell(row, 0)})) continue;
        list->setCellTag(row, 0, QVariant());
        list->setCellTag(row, NoticeColumn, QVariant());
    }
    list->treeWidget()->viewport()->update();
}

void sayCheckedCause(int row) {
    Fenster1Face* f = fenster1();
    if (!f || !f->ListBox1 || !f->StaticText13 || row < 0 || row >= f->ListBox1->listCount()) return;
    const QVariant cause = f->ListBox1->cellTag(row, 0);
    const QVariant notice = f->ListBox1->cellTag(row, NoticeColumn);
    if (!cause.isValid() && !notice.isValid()) return;
    const QString words = cause.isValid() ? cause.toString() : notice.toString();
    controls::StaticText* label = f->StaticText13;
    label->setText(words);
    label->setToolTip(words);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, cause.isValid() ? QColor(255, 0, 0) : noticeColour());
    label->setPalette(p);
}

void reloadTransferListKeepingMarks(int changedDataId) {
    Fenster1Face* f = fenster1();
    CheckOutcome kept;
    // A corrected row's values are the user's now.
    kept.notices = checkNotices;
    kept.notices.remove(changedDataId);
    if (f && f->ListBox1) {
        controls::ListBox* list = f->ListBox1;
        for (int row = 0; row < list->listCount(); ++row)
            kept.marks.insert(
                trvdb::textToInt(list->cell(row, 4)),
                {list->cellItalic(row, 0), list->cellBold(row, 0), list->cellUnderline(row, 0)});
    }
    LoadListboxMain();
    f = fenster1();
    if (!f || !f->ListBox1) return;
    controls::ListBox* list = f->ListBox1;
    for (int row = 0; row < list->listCount(); ++row) {
        if (trvdb::textToInt(list->cell(row, 4)) != changedDataId) continue;
        auto n = [&](int column) { return trvdb::textToInt(list->cell(row, column)); };
        kept.marks.insert(changedDataId, storedRowMarks(n(5), n(12), n(11), n(8), n(6)));
    }
    markTransferList(kept);
    markNotReady();
}

void startClassCheckForErrors1(std::function<void(bool)> done) {
    (new CheckJob(CheckVariant::Pruefen, std::move(done)))->Run();
}

void startClassCheckForErrors(std::function<void(bool)> done) {
    (new CheckJob(CheckVariant::StatusPruefen, std::move(done)))->Run();
}

void startStatusOfCheckedRows(CheckOutcome checked, std::function<void(bool)> done) {
    (new CheckJob(CheckVariant::StatusPruefen, std::move(done), std::move(checked)))->Run();
}

} // namespace vendrix
