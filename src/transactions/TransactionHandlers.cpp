/*
 * Carries what the user entered in the issue, return, extension, cost-centre and check windows
 * over to the transaction operations. Each handler reads its window's controls and the state in
 * App, then calls the overload of its own name that takes plain values, and returns whether that
 * operation stood. The three check handlers share one path: valuesOf packs the common values, the
 * handler adds what its wizard holds beyond them, and checkStood updates App and the certificate
 * list only after success.
 */
#include "transactions/TransactionHandlers.h"

#include "search/ops/RatedChecks.h"

#include "app/Application.h"
#include "certificates/ops/ClassUpdateKSFiles.h"
#include "db/NilObject.h"
#include "masterdata/PopupLookups.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/OpenDialogs.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/WindowRuecknahme.h"
#include "transactions/ops/Recorder.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"
#include "transactions/wizzard13.h"
#include "transactions/wizzard14.h"

namespace {

// The message of a transaction whose window is not open.
bool noWindow(const char* operation, const char* window) {
    // Thrown inside guarded, under the operation's name, so a missing window is handled like a
    // missing object within the operation itself.
    return transactions::guarded(QString::fromLatin1(operation), [&]() -> bool {
        throw trvdb::NilObjectException(QString::fromLatin1(window));
    });
}

// The measured list's cells up to the last one a check stores (its finding),
// the hidden ones among them.
constexpr int kMeasuredCells = 19;

// Currency and inspector are taken from App at the moment of the call. Finding, remark and steps
// stay as CheckValues makes them until the caller fills them in.
CheckValues valuesOf(int artikelId, const QString& ident, const QString& date, int kostenmodus,
                     double betrag1, double betrag2, const QString& kst1, const QString& kst2,
                     const QString& ksfilename, bool resetextern, int rating) {
    CheckValues v;
    v.artikelId = artikelId;
    v.ident = ident;
    v.date = date;
    v.kostenmodus = kostenmodus;
    v.betrag1 = betrag1;
    v.betrag2 = betrag2;
    v.kst1 = kst1;
    v.kst2 = kst2;
    v.currency = App.pref_waehrung;
    v.ksfilename = ksfilename;
    v.resetextern = resetextern;
    v.rating = rating;
    v.inspector = App.checkpruefer;
    return v;
}

// After a check that stood: its certificate goes into the certificate list,
// and its gauge is the selected one.
bool checkStood(bool stood, const CheckValues& v) {
    // A check that did not stand leaves App and the certificate list as they were.
    if (!stood) return false;
    if (!v.ksfilename.isEmpty()) {
        // Set before the job is started, so the name is already in App when its run begins.
        App.ksfileadded = v.ksfilename;
        (new ClassUpdateKSFiles(v.ksfilename))->Run();
    }
    // Done with or without a certificate, so App.index follows the checked gauge even if the
    // selection had moved on.
    App.index = v.artikelId;
    return true;
}

} // namespace

// Keeps the lists' row order, so entry n of either result is row n of its list. An empty list
// gives no entries.
CheckSteps stepsOf(const CheckWizard& w) {
    CheckSteps steps;
    const controls::ListBox& measured = *w.TestIntListBox1;
    for (int row = 0; row < measured.listCount(); ++row) {
        QStringList cells;
        // Cells 0 to 18 go over; the remaining cells of a measured row, 19 to 22, are left out.
        for (int col = 0; col < kMeasuredCells; ++col)
            cells << measured.cell(row, col);
        steps.measured.push_back(cells);
    }
    const controls::ListBox& attributive = *w.TestIntListBox2;
    // Of an attributive row only the tick in cell 2 and the text of cell 4 are recorded.
    for (int row = 0; row < attributive.listCount(); ++row)
        steps.attributive.push_back({attributive.cellCheck(row, 2), attributive.cell(row, 4)});
    return steps;
}

// Nothing is cached: the rating is worked out from the lists as they stand, so it must be asked
// for again after a step has changed.
int wizardRating(const CheckWizard& w) {
    return checkRating(stepsOf(w), App.ratingtype);
}

// Only a negative rating counts as none. With sprachversion 0, a rating of 85 gives "Bewertung: 85
// %" and 0 gives "Bewertung: 0 %", while -1 puts noRatingText after the caption.
QString ratingLabel(int rating) {
    return (App.sprachversion == 0 ? QStringLiteral("Bewertung: ") : QStringLiteral("Rating: ")) +
           (rating < 0 ? ratedchecks::noRatingText() : QString::number(rating) + QStringLiteral(" %"));
}

bool AddVorgangAusgabe(const transactions::ShownGauge& gauge) {
    // Uses current, not get: get would create a new dialog without the user's entries instead of
    // letting the missing window be reported.
    WindowAusgabe* w = WindowAusgabe::current();
    if (!w) return noWindow("AddVorgangAusgabe", "WindowAusgabe");
    // The chosen row's own id, so that two users of one name stay apart.
    const int userId = ReadPopupUser(*w->PopupMenuUser);
    // The four arguments pick the operation's overload, not this handler again. App.artikelscore
    // belongs to the selected gauge, so it is touched only after a successful issue and only if
    // the issued gauge is that one.
    if (!AddVorgangAusgabe(gauge, userId, w->EditField1Notes->text(), App.pmapref)) return false;
    // A gauge without a score counts as 10.
    if (gauge.artikelId == App.index && App.artikelscore == 0) App.artikelscore = 10;
    return true;
}

bool AddVorgangRuecknahme(const transactions::ShownGauge& gauge) {
    WindowRuecknahme* w = WindowRuecknahme::current();
    if (!w) return noWindow("AddVorgangRuecknahme", "WindowRuecknahme");
    return AddVorgangRuecknahme(gauge, w->EditField1Notes->text());
}

bool AddVorgangExtendInterval(const transactions::ShownGauge& gauge) {
    wizzard14* w = wizzard14::get();
    return AddVorgangExtendInterval(gauge, w->PopupMenuExtendInterval->text(), w->EditField1Notes->text());
}

bool AddVorgangKSTChange1(const transactions::ShownGauge& gauge) {
    DialogKSTWechsel* d = DialogKSTWechsel::get();
    // Without a chosen cost centre the popup's row is not read, and the operation gets id 0 with
    // an empty text.
    const QString target = d->PopupMenuKST->text();
    // The chosen row's own id.
    const int targetId = target.isEmpty() ? 0 : ReadPopupKST(*d->PopupMenuKST);
    return AddVorgangKSTChange1(gauge, targetId, target, d->EditField1Notes->text());
}

bool AddVorgangCheck(const QString& pruefdatum, int kostenmodus, double betrag1, double betrag2,
                     const QString& kst1, const QString& kst2, int /*statuspm*/, const QString& ksfilename,
                     bool resetextern, int rating) {
    wizzard12* w = wizzard12::get();
    // The gauge is the wizard's, not App.index, so a selection changed meanwhile does not divert
    // the check to another gauge.
    CheckValues v = valuesOf(w->index, w->toolid, pruefdatum, kostenmodus, betrag1, betrag2, kst1, kst2,
                             ksfilename, resetextern, rating);
    v.finding = w->PopupMenu1->text();
    v.remark = w->EditField6->text();
    v.steps = stepsOf(*w);
    return checkStood(AddVorgangCheck(v), v);
}

bool AddVorgangCheckInt(int /*pruefintervall*/, const QString& nextkaldatum, const QString& pruefdatum,
                        int kostenmodus, double betrag1, double betrag2, const QString& kst1,
                        const QString& kst2, int /*statuspm*/, const QString& ksfilename, bool resetextern,
                        int rating) {
    // Nothing is written and no wizard is needed for a broken date.
    if (!isDateText(nextkaldatum)) return false;
    wizzard11* w = wizzard11::get();
    CheckValues v = valuesOf(w->index, w->toolid, pruefdatum, kostenmodus, betrag1, betrag2, kst1, kst2,
                             ksfilename, resetextern, rating);
    // Unlike the plain check, which reads its finding from the wizard's menu, this one takes it
    // from App, so App.checkbefund must be set before the call.
    v.finding = App.checkbefund;
    v.remark = w->EditField6->text();
    v.steps = stepsOf(*w);
    return checkStood(AddVorgangCheckInt(v, nextkaldatum), v);
}

bool AddVorgangRep(const QString& repdatum, int kostenmodus, double betrag1, double betrag2,
                   const QString& kst1, const QString& kst2, int /*statuspm*/, bool resetextern,
                   const QString& ksfilename) {
    wizzard13* w = wizzard13::get();
    // A repair passes a fixed rating of 0 and fills in neither finding nor steps.
    CheckValues v = valuesOf(w->index, w->toolid, repdatum, kostenmodus, betrag1, betrag2, kst1, kst2,
                             ksfilename, resetextern, 0);
    v.remark = w->EditField1->text();
    return checkStood(AddVorgangRep(v), v);
}

void openIssueOrReturn() {
    bool failed = false;
    // The failure is asked about before the answer is used: without that, a failed look-up
    // returning false would pass for "not issued" and open the issue dialog.
    const bool issued = ArtikelAusgegeben(App.index, &failed);
    if (failed) return;
    if (issued)
        WindowRuecknahme::get()->show();
    else
        WindowAusgabe::get()->show();
}
