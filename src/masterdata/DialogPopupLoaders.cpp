// Popup loaders of the wizards, the dialogs and the test-catalogue window.
#include "masterdata/PopupLoaders.h"

#include "app/Application.h"
#include "controls/PopupMenu.h"
#include "masterdata/LoaderSupport.h"
#include "masterdata/PopupFill.h"
#include "masterdata/WindowKataloge.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"
#include "transactions/wizzard14.h"

using masterdata::PopupQuery;

namespace {

// Shared by two loaders that differ only in their message name and the popup they fill.
constexpr const char* kBefundSql = "select benennung1, befund_id from befund order by benennung1";
// The pattern drops any status beginning with 2, so 2, 20 and 21 are all left out, not just the
// value 2.
constexpr const char* kPrueferSql = "select name1, pruefer_id from pruefer"
                                    " where status_id not like '2%' and intern = 1 and pruefer_id > 0"
                                    " order by name1";

const PopupQuery kBefund{"LoadPopupBefund", kBefundSql, false};
const PopupQuery kBefund1{"LoadPopupBefund1", kBefundSql, false};
const PopupQuery kKSTCH1{"LoadKSTPopupCH1",
                         "select benennung1, kostenstelle_id from kostenstelle"
                         " where status_id = 1 or status_id = 3 order by benennung1",
                         true};
const PopupQuery kPruefer{"LoadPrueferPopup", kPrueferSql, false};
const PopupQuery kPruefer1{"LoadPrueferPopup1", kPrueferSql, false};
const PopupQuery kTestpos{"LoadTestposPopup",
                          "select benennung1, pruefpos_id from pruefpos where intern = 1 order by benennung1",
                          true};
const PopupQuery kUser{"LoadUserPopup",
                       "select name1, user_id from user"
                       " where user_id <> 0 and status_id not like '2%' order by name1",
                       true};
constexpr const char* kExtendInterval = "LoadExtendIntervalPopup";

// The target is a function, so the window is looked up inside runLoader and not before it starts.
// Leaving out firstRow passes no first row at all, whereas QString() passes one that is present
// but empty.
template <class Target> void load(const PopupQuery& q, Target target, std::optional<QString> firstRow = {}) {
    masterdata::runLoader(q.messageName, [&] { masterdata::fillPopup(target(), q, firstRow); });
}

} // namespace

void LoadBefundPopup() {
    load(kBefund, [] { return wizzard11::get()->PopupMenu1; });
}

void LoadBefundPopup1() {
    load(kBefund1, [] { return wizzard12::get()->PopupMenu1; });
}

void LoadKSTPopupCH1() {
    // The empty text asks for a blank first row ahead of the cost centres, which the two loaders
    // for test results and testers do without.
    load(
        kKSTCH1, [] { return DialogKSTWechsel::get()->PopupMenuKST; }, QString());
}

void LoadPrueferPopup() {
    load(kPruefer, [] { return wizzard11::get()->PopupMenu2; });
}

void LoadPrueferPopup1() {
    load(kPruefer1, [] { return wizzard12::get()->PopupMenu2; });
}

void LoadTestposPopup() {
    load(
        kTestpos, [] { return WindowKataloge::get()->PopupMenuPruefPos; }, QString());
}

void LoadUserPopup() {
    load(
        kUser, [] { return WindowAusgabe::get()->PopupMenuUser; }, QString());
}

// Offers the months from 1 up to the gauge's stored interval: an interval of 3 gives the rows "1",
// "2" and "3", while 0 or less gives none.
void LoadExtendIntervalPopup(int artikelId) {
    masterdata::runLoader(kExtendInterval, [&] {
        controls::PopupMenu* p =
            masterdata::require(wizzard14::get()->PopupMenuExtendInterval, kExtendInterval);
        // Emptied before the query, so the choices of a previously shown gauge do not remain if
        // reading fails.
        p->deleteAllRows();
        trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select intervall from artikel where artikel_id = ?"),
                                        App.netdb, {artikelId});
        // No such gauge reads as an empty text, so the popup stays empty.
        const int months = masterdata::intOf(c.text(1));
        // The number is already read, so the cursor need not stay open while the rows are added
        // and the loop gives way.
        c.close();
        for (int k = 1; k <= months; ++k) {
            p->addRow(QString::number(k));
            masterdata::giveWay();
        }
    });
}
