#include "vendrix/decabase/Loader.h"

#include "controls/Buttons.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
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
#include "vendrix/check/CheckJobs.h"
#include "vendrix/decabase/DecabaseStaging.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/Lists.h"
#include "vendrix/list/LoadRefused.h"
#include "vendrix/list/StagedRows.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/results/StagedResults.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QSignalBlocker>

#include <algorithm>

namespace vendrix {

namespace {

void setBar(controls::ProgressBar* bar, int value) {
    if (!bar) return;
    bar->setValue(std::clamp(value, 0, 100));
    bar->repaint();
}

// The import type for a while, the one before it back at its end, however it ends.
class ImportTypeWhile {
  public:
    explicit ImportTypeWhile(int type) : before_(App.importfiletype) { App.importfiletype = type; }
    ~ImportTypeWhile() { App.importfiletype = before_; }
    ImportTypeWhile(const ImportTypeWhile&) = delete;
    ImportTypeWhile& operator=(const ImportTypeWhile&) = delete;

  private:
    int before_;
};

ShownHeader::Popup takePopup(const controls::PopupMenu* p) {
    ShownHeader::Popup shown;
    if (!p) return shown;
    for (int i = 0; i < p->listCount(); ++i)
        shown.rows.emplace_back(p->list(i), p->rowTag(i));
    shown.index = p->listIndex();
    return shown;
}

// Put back as it was, no handler told: nothing was chosen anew.
void restorePopup(controls::PopupMenu* p, const ShownHeader::Popup& shown) {
    if (!p) return;
    const QSignalBlocker quiet(p);
    p->deleteAllRows();
    for (const auto& [text, tag] : shown.rows)
        p->addRow(text, tag);
    p->setListIndex(shown.index);
}

} // namespace

ShownHeader ShownHeader::take() {
    ShownHeader h;
    if (Fenster1Face* w = fenster1()) {
        h.auftragNr = w->EditAuftragNr->text();
        h.kundeNr = w->EditKundeNr->text();
        h.stueckzahl = w->EditStueckzahl->text();
        h.datum = w->EditDatum->text();
        h.bearbeiter = w->EditBearbeiter->text();
        h.auftrag = w->auftrag;
        h.menge = w->menge;
        h.bar1 = w->ProgressBar1->value();
        h.bar2 = w->ProgressBar2->value();
        if (w->StaticText18) h.status = w->StaticText18->text();
        h.kst = takePopup(w->popupMenuKST);
        h.katalog = takePopup(w->popupmenupruefkatalog);
        h.typ = takePopup(w->popupMenuArtikelart);
        if (w->EditField3) h.intervall = w->EditField3->text();
    }
    return h;
}

void ShownHeader::restore() const {
    Fenster1Face* w = fenster1();
    if (!w) return;
    w->EditAuftragNr->setText(auftragNr);
    w->EditKundeNr->setText(kundeNr);
    w->EditStueckzahl->setText(stueckzahl);
    w->EditDatum->setText(datum);
    w->EditBearbeiter->setText(bearbeiter);
    w->auftrag = auftrag;
    w->menge = menge;
    setBar(w->ProgressBar1, bar1);
    setBar(w->ProgressBar2, bar2);
    if (w->StaticText18) w->StaticText18->setText(status);
    // The popups the opener filled with this format's master data offer the
    // last load's again.
    restorePopup(w->popupMenuKST, kst);
    restorePopup(w->popupmenupruefkatalog, katalog);
    restorePopup(w->popupMenuArtikelart, typ);
    if (w->EditField3) w->EditField3->setText(intervall);
}

ClassDCBLoadXferdata::ClassDCBLoadXferdata(std::unique_ptr<DecabaseFile> file, ShownHeader before)
    : file_(std::move(file)), before_(std::move(before)), status1_(std::make_unique<JobWindow<Status1>>()) {}

void ClassDCBLoadXferdata::Event_Run() {
    const lostconn::Stands stands([this] { return lostLoadStands(staged_); });
    try {
        run();
    } catch (const JobStopped&) {
        // Before the staging's commit the last load stands as it was; after it the rows are whole.
        logLine(stoppedLine(QStringLiteral("LoadXferdata")));
        ended();
    } catch (const trvdb::NilObjectException& e) {
        logLine(QStringLiteral("LoadXferdata: %1").arg(QString::fromStdString(e.what())));
        ended();
        controls::msgBox(
            QStringLiteral("DEBUG LoadXferdata: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("LoadXferdata: %1").arg(QString::fromStdString(e.what())));
        ended();
    }
    status1_.reset();
}

void ClassDCBLoadXferdata::ended() {
    // Before the staging the last load is untouched: its header comes back.
    if (!staged_) before_.restore();
    status1_.reset();
}

bool ClassDCBLoadXferdata::readBlocks(std::vector<DecabaseRow>& rows, std::vector<QString>& verdicts) {
    Fenster1Face* w = fenster1();
    // The bar's first half follows the blocks read: of the header's piece
    // count, or of the blocks the file holds when the header gives none. The
    // second half follows the staging, so it is full when the read is done.
    const int menge = file_->header().menge;
    const int of = menge > 0 ? menge : file_->blockMarkers();
    DecabaseBlock block;
    while (true) {
        switch (file_->nextBlock(block)) {
        case DecabaseFile::Next::Block:
            // The values are read again from the file when they are staged.
            verdicts.emplace_back();
            rows.push_back(rowTextsOf(block, &verdicts.back()));
            keepStagedValues(block);
            if (w)
                setBar(w->ProgressBar1,
                       of > 0 ? static_cast<int>(std::min<qint64>(50, qint64(rows.size()) * 50 / of)) : 50);
            giveWay();
            stopIfAsked();
            w = fenster1();
            break;
        case DecabaseFile::Next::End:
            return true;
        case DecabaseFile::Next::Error:
            return false;
        }
    }
}

void ClassDCBLoadXferdata::keepStagedValues(const DecabaseBlock& block) {
    // A staged key is found by the one rule for names on every back-end; the
    // block's values carry their names' keys.
    static const QString benennung = nameKey(QStringLiteral("Benennung"));
    static const QString interval = nameKey(QString::fromUtf8("Prüfintervall"));
    const auto same = [](const QString& key, const QString& wanted) { return key == wanted; };
    bool name = stagedNames_.contains(block.id), months = stagedIntervals_.contains(block.id);
    for (const DecabaseValue& v : block.values) {
        if (name && months) break;
        if (!v.stammdaten) continue;
        if (!name && same(v.key, benennung)) {
            stagedNames_.insert(block.id, v.value);
            name = true;
        } else if (!months && same(v.key, interval)) {
            stagedIntervals_.insert(block.id, v.value);
            months = true;
        }
    }
}

void ClassDCBLoadXferdata::way() {
    giveWay();
    stopIfAsked();
}

void ClassDCBLoadXferdata::run() {
    if (Fenster1Face* w = fenster1()) {
        setBar(w->ProgressBar1, 0);
        setBar(w->ProgressBar2, 0);
        // The last run's line is not this load's; a file refused puts it back.
        if (w->StaticText18) w->StaticText18->setText(QString());
    }
    std::vector<DecabaseRow> rows;
    std::vector<QString> verdicts;
    if (!readBlocks(rows, verdicts)) {
        // Nothing is cleared yet: the last load stays as it was.
        before_.restore();
        status1_.reset();
        controls::msgBox(
            deEn("Die Transferdatei wurde nicht eingelesen.\n", "The transfer file was not read.\n") +
            file_->message());
        return;
    }
    Fenster1Face* w = fenster1();
    // Format characters around the order number are no part of it (the file was refused for one inside).
    const QString auftrag =
        trvdb::withoutFormatAround(w ? w->EditAuftragNr->text() : file_->header().auftragnr);
    {
        // The catalogues are looked up among this format's; the rows staged
        // now stay of their own type until the new ones stand.
        const ImportTypeWhile decabase(1);
        completeDecabaseLookups(rows, verdicts, auftrag, [this] { way(); });
    }
    verdicts = {};

    // Each row is worked out as the check leaves it, then written once.
    std::vector<PlannedRow> checked;
    checked.reserve(rows.size());
    for (const DecabaseRow& r : rows) {
        PlannedRow p;
        p.dataId = r.dataId;
        p.pmidentnr = r.pmidentnr;
        p.pmtyp_id = r.pmtyp_id;
        p.pruefkatalog_id = r.pruefkatalog_id;
        p.pruefkatalogtext = r.pruefkatalogtext;
        p.intervall = r.intervall;
        checked.push_back(std::move(p));
    }
    {
        const ImportTypeWhile decabase(1);
        const StagedValuesOf values = [this](const QString&, const QString& name) {
            return name == QLatin1String("Benennung") ? stagedNames_ : stagedIntervals_;
        };
        check_ = planCheckPasses(CheckVariant::Decabase, 1, checked, values, [this] { way(); });
    }
    stagedNames_ = {};
    stagedIntervals_ = {};

    trvdb::DbError error;
    const auto staged = [](int done, int total) {
        if (Fenster1Face* f = fenster1(); f && total > 0)
            setBar(f->ProgressBar1, 50 + static_cast<int>(qint64(done) * 50 / total));
    };
    if (!stageDecabaseRows(
            walkOf(*file_), rows, &error, [this] { way(); }, staged, &checked)) {
        // The last load's rows stand, and the window still shows them as they are.
        before_.restore();
        status1_.reset();
        sayStagingRefused(error);
        return;
    }
    staged_ = true;
    App.importfiletype = 1;
    stagedFromLabFile(file_->path());
    if ((w = fenster1())) {
        // The rows they showed are gone.
        for (controls::ListBox* l : {w->ListBox1, w->ListBox2, w->ListBox3})
            l->deleteAllRows();
        w->EditField1->setText(QString());
        w->EditField2->setText(QString());
        w->EditField1->setEnabled(false);
        w->PushButton2->setEnabled(false);
        w->EditField2->setEnabled(false);
    }
    // The rows booked before are gone with the last load.
    App.newLoadStaged();
    finish(static_cast<int>(rows.size()));
}

void ClassDCBLoadXferdata::finish(int blocksRead) {
    Fenster1Face* w = fenster1();
    if (w) setBar(w->ProgressBar1, 100);
    LoadListboxMain();
    if ((w = fenster1())) {
        w->ListBox1->setEnabled(true);
        w->eingelesen = true;
        w->StaticText18->setText(QStringLiteral("Die Daten wurde eingelesen."));
    }
    status1_.reset();

    CheckOutcome check;
    BuildOutcome built;
    {
        JobWindow<Status4> status4;
        auto turn = [this] { way(); };
        // The rows went in as the check leaves them.
        check = check_;
        built = CreatePreVorgang({1, 0, SectionLookup::NameOnly}, turn);
    }
    // "Prüfen" is what the user is sent to when this check did not finish.
    w = fenster1();
    if (w) w->PushButtonPruefen->setEnabled(true);
    const bool complete = check.completed && built.completed;
    const bool counted = GenerateStatus(CheckVariant::Decabase, [this] { way(); });
    LoadListboxMain();
    markTransferList(check);
    w = fenster1();
    // A report's counts stand only for a check that ran to its end.
    const auto notReady = markNotReady();
    if (counted && complete) DialogStatus::showIt(notReady);
    if (w && w->TBOpenKS) w->TBOpenKS->setEnabled(w->ListBox1->listCount() > 0);

    if (!counted)
        controls::msgBox(
            QStringLiteral("DEBUG LoadXferdata: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"));
    // Rows not checked or without their staged results must not be booked.
    if (!complete) sayLoadCheckUnfinished(!check.completed ? check.message : built.message);
    const int menge = file_->header().menge;
    if (menge != blocksRead)
        controls::msgBox(deEn("Die Transferdatei nennt %1 Prüfmittel, eingelesen wurden %2.",
                              "The transfer file names %1 gauges; %2 were read.")
                             .arg(menge)
                             .arg(blocksRead));
}

} // namespace vendrix
