#include "mainwindow/HistoryLists.h"

#include "app/Application.h"
#include "controls/ListBox.h"
#include "core/Boxes.h"
#include "listfill/ListFill.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/SelectedGauge.h"
#include "mainwindow/Window1.h"
#include "masterdata/ops/LoaderSupport.h"
#include "transactions/ops/HistoryRows.h"

#include <QPointer>
#include <functional>
#include <utility>

namespace historylists {

ratedchecks::Ratings ratedChecks(const controls::ListBox& history) {
    ratedchecks::Ratings rated;
    for (int row = 0; row < history.listCount(); ++row)
        rated.add(masterdata::intOf(history.cell(row, 0)), masterdata::intOf(history.cell(row, 6)),
                  history.cell(row, 8));
    return rated;
}

} // namespace historylists

namespace {

// The read a live OneHighestRead holds: nothing until the first load reads.
bool g_highestShared = false;
std::optional<std::optional<int>> g_highestRead;

std::optional<int> sharedHighestVorgangId() {
    if (g_highestShared && g_highestRead) return *g_highestRead;
    const std::optional<int> highest = historyrows::highestVorgangId();
    if (g_highestShared) g_highestRead = highest;
    return highest;
}

} // namespace

historylists::OneHighestRead::OneHighestRead()
    : outerOpen_(std::exchange(g_highestShared, true)),
      outerRead_(std::exchange(g_highestRead, std::nullopt)) {}

historylists::OneHighestRead::~OneHighestRead() {
    g_highestShared = outerOpen_;
    g_highestRead = std::move(outerRead_);
}

namespace {

// One fill of each list counts: a newer fill of it, begun while an older one
// gives way, stops the older, which then leaves the list alone.
quint64 g_historyFills = 0;
quint64 g_costFills = 0;

// Takes the query's rows into rows; false when a newer fill took over. A
// query without a cursor is the missing-object failure.
bool takeRows(listfill::Query& query, const std::function<bool()>& current, listfill::Rows& rows) {
    query.current = current;
    query.yield = masterdata::giveWay;
    const listfill::Outcome outcome = listfill::collect(query, rows);
    if (outcome == listfill::Outcome::NoCursor) throw trvdb::NilObjectException(QStringLiteral("nil cursor"));
    return outcome == listfill::Outcome::Taken;
}

QString shownAmount(const QString& amount) {
    return selectedgauge::priceText(historyrows::centsOf(amount));
}

QString ratingModeText(int mode) {
    const bool de = App.sprachversion == 0;
    switch (mode) {
    case 1:
        return de ? QStringLiteral("Bewertung: Degressiv x2") : QStringLiteral("Rating: Degressive x2");
    case 2:
        return de ? QStringLiteral("Bewertung: Degressiv x4") : QStringLiteral("Rating: Degressive x4");
    default:
        return de ? QStringLiteral("Bewertung: Linear") : QStringLiteral("Rating: Linear");
    }
}

} // namespace

void LoadHistorieListbox(int artikelId) {
    constexpr const char* name = "LoadHistorieListbox";
    masterdata::runLoader(name, [&] {
        Window1* w = masterdata::require(Window1::get(), name);
        controls::ListBox* list = masterdata::require(w->HistorieListBox1, name);
        const quint64 mine = ++g_historyFills;
        const std::optional<int> highest = sharedHighestVorgangId();
        if (!highest) {
            list->deleteAllRows();
            showStop(QStringLiteral("Error NIL Cursor"),
                     QStringLiteral("Error LoadHistorieListbox1: Nil cursor"));
            return;
        }
        App.newmaxhistorie = *highest;
        const QPointer<controls::ListBox> shown = list;
        const auto current = [shown, mine] { return shown && g_historyFills == mine; };
        int ratingSum = 0;
        int ratingCount = 0;
        // The old rows go, and the creation read first comes in, while the
        // query of the other transactions runs.
        listfill::Rows creationRows;
        for (const bool creation : {true, false}) {
            listfill::Query query;
            query.sql = historyrows::historyQuery(creation);
            query.params = {artikelId};
            // A gauge has one creation; its other transactions may be thousands.
            query.away = !creation;
            if (!creation)
                query.meanwhile = [list, &creationRows] {
                    list->deleteAllRows();
                    list->addRows(std::move(creationRows));
                };
            // Date, kind, users, inspector and rating repeat down a gauge's
            // history; the id's sort key keeps a creation row's empty, so it
            // stands first after the sort.
            query.takeRow = [creation, &ratingSum, &ratingCount](
                                const trvdb::Cursor& c, listfill::SharedTexts& texts, listfill::Rows& into) {
                QString kind = texts.of(c, 7);
                QString rating = texts.of(c, 9);
                if (!creation && ratedchecks::isCheck(masterdata::intOf(kind))) {
                    ratingSum += masterdata::intOf(rating);
                    ++ratingCount;
                }
                into.push_back(listfill::row(
                    texts.packed(c, 1), texts.of(c, 2), texts.of(c, 3), texts.of(c, 4),
                    creation ? QString() : texts.packed(gaugelist::idSortKey(masterdata::intOf(c.number(5)))),
                    texts.of(c, 6), std::move(kind), texts.of(c, 8), std::move(rating), texts.of(c, 10),
                    texts.of(c, 11)));
            };
            listfill::Rows rows;
            try {
                if (!takeRows(query, current, creation ? creationRows : rows)) return;
            } catch (const trvdb::NilObjectException&) {
                if (creation) list->deleteAllRows();
                throw;
            }
            if (creation) {
                App.rating = 0;
                App.ratingcount = 0;
            } else if (!listfill::addInBatches(list, std::move(rows), masterdata::giveWay, current)) {
                return;
            }
        }
        App.rating = ratingSum;
        App.ratingcount = ratingCount;
        list->setSortedColumn(0);
        list->sort();

        // The average is the rated checks' alone; App.ratingcount stays the
        // number of checks, one point each in the rating diagram.
        const ratedchecks::Ratings rated = historylists::ratedChecks(*list);
        const int bar = rated.flooredAverage().value_or(0);
        masterdata::require(w->ProgressBar1, name)->setValue(bar);
        masterdata::require(w->ProgressBar2, name)->setValue(bar);
        const QString label = ratedchecks::percentText(rated.average());
        masterdata::require(w->StaticText31, name)->setText(label);
        masterdata::require(w->StaticText42, name)->setText(label);

        App.ratingtype = historyrows::ratingMode();
        masterdata::require(w->StaticText32, name)->setText(ratingModeText(App.ratingtype));
    });
}

void LoadKostenListbox(int artikelId) {
    constexpr const char* name = "LoadKostenListbox2";
    masterdata::runLoader(name, [&] {
        Window1* w = masterdata::require(Window1::get(), name);
        controls::ListBox* list = masterdata::require(w->KostenListBox, name);
        const quint64 mine = ++g_costFills;
        const std::optional<int> highest = sharedHighestVorgangId();
        if (!highest) {
            list->deleteAllRows();
            showStop(QStringLiteral("Error NIL cursor"),
                     QStringLiteral("Error LoadKostenListbox1: Nil cursor"));
            return;
        }
        App.newmaxhistorie = *highest;
        const QPointer<controls::ListBox> shown = list;
        const auto current = [shown, mine] { return shown && g_costFills == mine; };
        qint64 total = 0;
        listfill::Query query;
        query.sql = historyrows::costsQuery();
        query.params = {artikelId};
        query.meanwhile = [list] { list->deleteAllRows(); };
        // The amount, its currency and cost centre repeat; the amount's
        // text is made once per value. The columns' alignment places them.
        query.takeRow = [&total](const trvdb::Cursor& c, listfill::SharedTexts& texts, listfill::Rows& into) {
            total += historyrows::centsOf(c.number(4));
            into.push_back(listfill::row(texts.packed(c, 1), texts.of(c, 2), texts.of(c, 3),
                                         texts.of(c, 4, &shownAmount), texts.of(c, 5), texts.of(c, 6),
                                         texts.packed(gaugelist::idSortKey(masterdata::intOf(c.number(7)))),
                                         texts.of(c, 8), texts.packed(c, 9)));
        };
        listfill::Rows rows;
        if (!takeRows(query, current, rows)) return;
        if (!listfill::addInBatches(list, std::move(rows), masterdata::giveWay, current)) return;
        // By the id's key, as the tab shows them: the query's order.
        list->setSortedColumn(6);
        list->sort();

        const QString t = selectedgauge::priceText(total);
        masterdata::require(w->SummeKosten, name)
            ->setText(App.sprachversion == 0
                          ? QStringLiteral("Gesamtkosten: ") + t + QLatin1Char(' ') + App.pref_waehrung
                          : QStringLiteral("Total expenses: ") + t + App.pref_waehrung);
        masterdata::require(w->EditFieldKosten1, name)->setText(t);
        masterdata::require(w->EditFieldBetrag, name)->setEnabled(false);
        masterdata::require(w->PushButtonEditBetrag, name)->setEnabled(false);
        w->EditFieldBetrag->setText(QString());
    });
}
