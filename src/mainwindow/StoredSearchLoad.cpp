#include "mainwindow/StoredSearchLoad.h"

#include "app/Application.h"
#include "certificates/Status0.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "db/NilObject.h"
#include "listfill/ListFill.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"

#include <algorithm>
#include <exception>
#include <vector>

using storedsearch::Fragment;

ClassDCFLoadListboxmain::ClassDCFLoadListboxmain(Clock today, QObject* parent)
    : controls::Job(parent), today_(today ? std::move(today) : Clock([] { return QDate::currentDate(); })) {}

bool ClassDCFLoadListboxmain::isCurrent() const {
    return listload::ownsGaugeList(ticket_);
}

void ClassDCFLoadListboxmain::fill(const storedsearch::StoredSet& set) {
    Window1* w = Window1::get();
    controls::ListBox* list = w->ListeListBox1;
    const Fragment q = storedsearch::gaugeQuery(set, lineConditions(set), today_(), App.pref_viewinuseoption);
    listfill::Rows rows;
    listfill::Query query;
    query.sql = q.sql;
    query.params = q.params;
    query.current = [this] { return isCurrent(); };
    query.meanwhile = [list] { list->deleteAllRows(); };
    query.yield = [this] { yieldTurn(); };
    query.takeRow = [](const trvdb::Cursor& c, listfill::SharedTexts& texts, listfill::Rows& into) {
        // Whole-number columns: read as numbers straight from the row.
        const int state = c.integer(7);
        into.push_back({{c.text(1), c.text(2), texts.of(c, 3), texts.of(c, 4), texts.of(c, 5),
                         texts.of(c, 6, listload::ratingCell), QString(), texts.of(c, 8), texts.of(c, 9)},
                        gaugelist::Ident,
                        gaugelist::Manufacturer,
                        false,
                        state != 1 && state != 4 && state != 5 && state != 6});
        const int value = c.integer(1);
        if (App.newmax < value) App.newmax = value;
    };
    const listfill::Outcome outcome = listfill::collect(query, rows);
    if (outcome == listfill::Outcome::Superseded) return; // a newer fill owns the list now
    if (outcome == listfill::Outcome::NoCursor) {
        App.titlestop = QStringLiteral("Error NIL Cursor");
        App.stopmeldung = QStringLiteral("Error DCFLoadListboxMain: Nil cursor");
        ShowMeldungStop();
        // The emptied list must not go on with the gauge shown before.
        if (isCurrent()) {
            w->listReset(Window1::ResetKind::StoredSearch);
            App.statuspm = 0;
        }
        return;
    }
    // The rows go in in the list's chosen order, so the closing sort has
    // nothing left to do on a long list.
    const int column = listload::sortColumn(App.sortby);
    const bool descending = listload::sortDescending(list, App.sortby);
    const auto before = [&](const controls::ListBox::NewRow& a, const controls::ListBox::NewRow& b) {
        return descending ? b.cells[column].compare(a.cells[column]) < 0
                          : a.cells[column].compare(b.cells[column]) < 0;
    };
    if (!std::is_sorted(rows.begin(), rows.end(), before)) std::stable_sort(rows.begin(), rows.end(), before);
    const int count = static_cast<int>(rows.size());
    if (!listfill::addInBatches(
            list, std::move(rows), [this] { yieldTurn(); }, [this] { return isCurrent(); }))
        return;
    w->statusFound(count);
    w->listReset(Window1::ResetKind::StoredSearch, false);
    w->PushButton4->setEnabled(false);
    w->PushButton5->setEnabled(false);
    App.statuspm = 0;
    // A long list's order is worked out while the window goes on: a newer
    // fill that ran meanwhile has shown its own gauge.
    const bool wasCurrent = isCurrent();
    listload::sortGaugeList(list, App.sortby);
    if (wasCurrent && !isCurrent()) return;
    // Reset first, then select: the gauge acted on last when listed, else the first.
    w->selectAfterLoad();
}

void ClassDCFLoadListboxmain::Event_Run() {
    ticket_ = listload::claimGaugeList();
    listload::enterProgressRun();
    // The progress window closes on every road out of the run; a superseded
    // load leaves it to the newer one.
    struct Ending {
        quint64 ticket;
        ~Ending() {
            if (listload::leaveProgressRun(ticket)) Status0::closeIt();
        }
    } ending{ticket_};

    Window1* w = nullptr;
    const auto nothingListed = [&] {
        w->ListeListBox1->deleteAllRows();
        w->statusFound(0);
        w->listReset(Window1::ResetKind::StoredSearch);
        App.statuspm = 0;
    };
    try {
        Status0::showIt();
        w = Window1::get();
        if (App.sprachversion == 0 || App.sprachversion == 1) w->statusFetching();

        const std::optional<storedsearch::StoredSet> set = storedsearch::readSet(App.customfinditem);
        if (!set) {
            // No set of that name here: nothing is listed, rather than every gauge.
            if (!isCurrent()) return;
            controls::msgBox(QStringLiteral("Keine Daten gefunden:DCFLoadListboxMain"));
            nothingListed();
            return;
        }
        fill(*set);
    } catch (const trvdb::NilObjectException&) {
        if (!isCurrent()) return;
        controls::msgBox(QStringLiteral("Keine Daten gefunden:DCFLoadListboxMain"));
        if (w) nothingListed();
    } catch (const std::exception& e) {
        if (!isCurrent()) return;
        logLine(QStringLiteral("ClassDCFLoadListboxmain stopped: %1").arg(QString::fromLocal8Bit(e.what())));
        if (w) nothingListed();
    }
}

void startStoredSearchLoad() {
    (new ClassDCFLoadListboxmain)->Run();
}
