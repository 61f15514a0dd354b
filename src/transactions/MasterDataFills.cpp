/*
 * Fills popups and list boxes of the transaction windows with rows from the master-data queries,
 * or, for the extension popup, with counted month numbers. The plain popups pair a PopupQuery
 * constant with a small function that finds the control, and load passes both on; the two
 * DlgExtern lists go through loadList with their statement inline. The work runs inside
 * masterdata::runLoader under a message name, so a popup or list that shares its SQL with another
 * still needs a name of its own.
 */
#include "transactions/MasterDataFills.h"

#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "masterdata/PopupFill.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/Rows.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/DlgExtern.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"
#include "transactions/wizzard14.h"

#include <optional>

using masterdata::PopupQuery;

namespace {

// Shared by kBefund and kBefund1, which differ in nothing but the message name. The shown text
// comes first and the id second, an order the other popup statements keep too.
constexpr const char* kBefundSql = "select benennung1, befund_id from befund order by benennung1";
// The pattern is matched against the status as text, so 2, 20 and 21 are all left out, while 1 and
// 12 stay.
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
const PopupQuery kUser{"LoadUserPopup",
                       "select name1, user_id from user"
                       " where user_id <> 0 and status_id not like '2%' order by name1",
                       true};
constexpr const char* kExtendInterval = "LoadExtendIntervalPopup";

// The target is a function, not a pointer, so the window is looked up inside runLoader. Leaving
// out firstRow gives no extra row; passing QString() sets the optional to an empty text, which is
// how an empty first row is asked for.
template <class Target> void load(const PopupQuery& q, Target target, std::optional<QString> firstRow = {}) {
    masterdata::runLoader(q.messageName, [&] { masterdata::fillPopup(target(), q, firstRow); });
}

// Empties the list and adds the loaded rows.
void loadList(const char* messageName, controls::ListBox* list, const char* statement,
              const trvdb::Params& params = {}) {
    // The list is emptied before the query runs, so a query that throws leaves it empty rather
    // than with old rows.
    masterdata::runLoader(messageName, [&] {
        masterdata::require(list, messageName)->deleteAllRows();
        masterdata::addListRows(list, masterdata::listRows(statement, params));
    });
}

} // namespace

void LoadBefundPopup() {
    load(kBefund, [] { return wizzard11::get()->PopupMenu1; });
}

void LoadBefundPopup1() {
    load(kBefund1, [] { return wizzard12::get()->PopupMenu1; });
}

void LoadKSTPopupCH1() {
    load(
        kKSTCH1, [] { return DialogKSTWechsel::get()->PopupMenuKST; }, QString());
}

void LoadPrueferPopup() {
    load(kPruefer, [] { return wizzard11::get()->PopupMenu2; });
}

void LoadPrueferPopup1() {
    load(kPruefer1, [] { return wizzard12::get()->PopupMenu2; });
}

void LoadUserPopup() {
    load(
        kUser, [] { return WindowAusgabe::get()->PopupMenuUser; }, QString());
}

// Counts the rows up itself instead of querying them: 3 extendable months give "1", "2" and "3",
// and 0 or less leaves the popup empty.
void LoadExtendIntervalPopup(int artikelId) {
    masterdata::runLoader(kExtendInterval, [&] {
        controls::PopupMenu* p =
            masterdata::require(wizzard14::get()->PopupMenuExtendInterval, kExtendInterval);
        p->deleteAllRows();
        const int months = masterdata::extendableMonths(artikelId);
        for (int k = 1; k <= months; ++k) {
            p->addRow(QString::number(k));
            masterdata::giveWay();
        }
    });
}

void LoadListboxKatalogeExtern(int imptype) {
    loadList("LoadListboxKatalogeExtern", DlgExtern::get()->ListBoxKataloge,
             "select benennung1, notes from pruefkatalog where intern = 0 and imptype_id = ?"
             " order by benennung1",
             {imptype});
}

// Runs under the message name LoadVendrixListbox, which differs from the function's name; look for
// that one when tracing a message.
void LoadListboxTransfers() {
    loadList("LoadVendrixListbox", DlgExtern::get()->ListBoxVendrix,
             "select vendrix.auftrag_id, vendrix.datum, artikel.ident_nr, vendrix.notes, vendrix.artikel_id,"
             " vendrix.vorgang_id from vendrix, artikel where vendrix.artikel_id = artikel.artikel_id"
             " order by vendrix.datum");
}
