#include "measurement/ClassStartRating.h"

#include "app/Application.h"
#include "certificates/Status2.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "core/NewIds.h"
#include "db/NilObject.h"
#include "measurement/ops/Rating.h"
#include "search/ops/GiveWay.h"
#include "search/ops/MetaSearchRows.h"

namespace {

// Rows per committed group. Each group goes beside the window's loop with
// the connection held; while a group's work (its reads, rating and
// statements, not the disk's wait for its commit) takes longer than kStepMs
// the ranges narrow, down to the narrowest below, so the window's own
// queries never wait long. A range's rows go in a few updates of many rows.
constexpr int kPositions = 8000;
constexpr int kGauges = 1600;
constexpr qint64 kStepMs = 25;
constexpr qint64 kNarrowestPositions = 2000;
constexpr qint64 kNarrowestGauges = 400;

ClassStartRating* g_current = nullptr;

} // namespace

ClassStartRating::ClassStartRating() : mode_(App.ratingtype) {}

ClassStartRating::~ClassStartRating() {
    if (g_current == this) g_current = nullptr;
}

bool ClassStartRating::busy() {
    return g_current != nullptr;
}

bool ClassStartRating::start() {
    if (busy()) return false;
    g_current = new ClassStartRating;
    g_current->Run();
    return true;
}

void ClassStartRating::Event_Run() {
    if (g_current && g_current != this) {
        logLine(QStringLiteral("ClassStartRating: a run is under way; this one does not start"));
        return;
    }
    g_current = this;
    // However the run ends, it is no longer under way and its windows close.
    struct EndOfRun {
        ~EndOfRun() {
            Status2::closeIt();
            Status4::closeIt();
            g_current = nullptr;
        }
    } endOfRun;
    const searchops::RunScope running(run_);
    // What is left when other desks' locks outlast a step's retries.
    rating::Left at = rating::Left::Checks;
    try {
        Status2::showIt();
        run_.showsIn(Status2::get());
        rating::walkRanges(
            rating::Table::Transactions, kPositions,
            [this](int first, int last) { return rating::rateTransactions(first, last, mode_, false, true); },
            [this] { giveWay(); }, kStepMs, kNarrowestPositions);
        // A session the server ended: its one box has told it, nothing more
        // can be stored.
        if (lostconn::told()) return;
        at = rating::Left::Gauges;
        ratingartikel();
        if (lostconn::told()) return;
        Status2::closeIt();
        at = rating::Left::Mode;
        rating::storeMode(mode_, true);
        // A history load during the run may have read the old row back.
        App.ratingtype = mode_;
        Status4::showIt();
        run_.showsIn(Status4::get());
        at = rating::Left::IndexRows;
        UpdateMetaSearchData(15);
        UpdateMetaSearchData(16);
        Status4::closeIt();
        run_.finish(true);
    } catch (const rating::WalkLeft& left) {
        endLeft(rating::leftText(at, left.first, left.otherProgram));
    } catch (const searchops::StepLeft& left) {
        endLeft(rating::leftText(at, 0, newids::otherProgramHeld(core().netdb, left.error)));
    } catch (const trvdb::NilObjectException&) {
        Status2::closeIt();
        Status4::closeIt();
        if (lostconn::told()) return;
        // The mode shown must be the one row 5 holds.
        try {
            App.ratingtype = rating::storedMode();
        } catch (const trvdb::NilObjectException&) {
        }
        controls::msgBox(QStringLiteral("Keine Daten gefunden:Thread:ClassStartRating"));
    }
}

void ClassStartRating::endLeft(const QString& text) {
    Status2::closeIt();
    Status4::closeIt();
    // The mode shown must be the one row 5 holds.
    try {
        App.ratingtype = rating::storedMode();
    } catch (const trvdb::NilObjectException&) {
    }
    showStop(deEn("Bewertung", "Rating"), text);
}

void ClassStartRating::ratingartikel() {
    rating::walkRanges(
        rating::Table::Gauges, kGauges,
        [](int first, int last) { return rating::rateGauges(first, last, true, true); },
        [this] { giveWay(); }, kStepMs, kNarrowestGauges);
}

void ClassStartRating::UpdateMetaSearchData(int kind) {
    // A pass that other desks' locks stopped goes to the run, which tells
    // what is left; a failed query ends this pass alone.
    try {
        rating::walkRanges(
            rating::Table::Gauges, kGauges,
            [kind](int first, int last) { return metasearch::rewriteRows(kind, first, last, true); },
            [this] { giveWay(); }, kStepMs, kNarrowestGauges);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:Thread:UpdateMetaSearchData"));
    }
}
