#include "vendrix/transfer/TransferJob.h"

#include "controls/EditField.h"
#include "controls/Progress.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "vendrix/app/Application.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/masterdata/Rating.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"

namespace vendrix {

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
    return in;
}

classTransferData::classTransferData(std::function<void(bool)> done) : done_(std::move(done)) {}

classTransferData::~classTransferData() {
    // A job deleted before its run still tells its caller.
    end(false);
}

void classTransferData::end(bool stood) {
    if (ended_) return;
    ended_ = true;
    if (done_) done_(stood);
}

void classTransferData::Event_Run() {
    App.countpmx1 = 0;
    App.countpmx2 = 0;
    App.countpmx3 = 0;
    failures_.clear();
    // An earlier transfer's list is not this one's.
    if (DialogNotTransferred::isOpen()) DialogNotTransferred::get()->close();
    TransferRun run(transferInputNow());
    // A row is booked whole or not at all: the program's end stops the run between rows.
    const auto way = [this] {
        giveWay();
        stopIfAsked();
    };
    TransferOutcome out;
    try {
        out = runAndRate(run, way);
    } catch (const JobStopped&) {
        logLine(stoppedLine(QStringLiteral("Transfer")));
        end(false);
        return;
    }
    if (!out.completed) {
        end(false);
        return;
    }
    Fenster1Face* w = fenster1();
    if (w && w->ProgressBar2) w->ProgressBar2->setValue(100);
    DialogStatusTransfer::showIt(w ? w->menge : out.total);
    if (!out.notes.empty()) {
        DialogNotTransferred::Rows rows;
        for (const RowNote& n : out.notes)
            rows.emplace_back(n.ident, n.why);
        DialogNotTransferred::showIt(rows);
    }
    end(failures_.isEmpty() && out.booked + out.created > 0);
}

TransferOutcome classTransferData::runAndRate(TransferRun& run, const std::function<void()>& way) {
    const TransferOutcome out = run.run(
        [](int done, int total) {
            Fenster1Face* w = fenster1();
            if (w && w->ProgressBar2 && total > 0) w->ProgressBar2->setValue(done * 100 / total);
        },
        way);
    if (!out.completed) return out;
    App.countpmx1 = out.booked;
    App.countpmx2 = out.created;
    App.countpmx3 = out.refused;
    failures_ = out.failures;
    StartRatingAfterTransfer(way, [](int phase) {
        // Status2 while the checks and gauges are rated, Status4 while the index
        // follows.
        if (phase == 1)
            Status2::showIt();
        else
            Status2::closeIt();
        if (phase == 2)
            Status4::showIt();
        else if (phase == 0)
            Status4::closeIt();
    });
    return out;
}

void startClassTransferData(std::function<void(bool)> done) {
    auto* job = new classTransferData(std::move(done));
    job->Run();
}

} // namespace vendrix
