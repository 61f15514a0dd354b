#include "mainwindow/HistoryLists.h"

#include "app/Application.h"
#include "app/ListFill.h"
#include "core/Boxes.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/SelectedGauge.h"
#include "mainwindow/Window1.h"
#include "masterdata/ops/LoaderSupport.h"
#include "transactions/ops/HistoryRows.h"

#include <cmath>

namespace historylists {

QString averageText(int sum, int count) {
    const double average = count == 0 ? 0.0 : double(sum) / count;
    if (average <= 0) return QStringLiteral("0%");
    return QString::number(std::llround(average)) + QLatin1Char('%');
}

} // namespace historylists

namespace {

// Appends rows read for the History list; the id's sort key keeps a creation
// row's empty, so it stands first after the sort.
void addHistoryRows(controls::ListBox* list, const historyrows::History& h, bool creation) {
    listfill::Rows rows;
    rows.reserve(h.rows.size());
    for (QStringList cells : h.rows) {
        cells[4] = creation ? QString() : gaugelist::idSortKey(masterdata::intOf(cells[4]));
        rows.push_back({std::move(cells)});
    }
    list->addRows(std::move(rows));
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
        list->deleteAllRows();
        const std::optional<int> highest = historyrows::highestVorgangId();
        if (!highest) {
            showStop(QStringLiteral("Error NIL Cursor"),
                          QStringLiteral("Error LoadHistorieListbox1: Nil cursor"));
            return;
        }
        App.newmaxhistorie = *highest;
        addHistoryRows(list, historyrows::history(artikelId, true), true);
        App.rating = 0;
        App.ratingcount = 0;
        const historyrows::History others = historyrows::history(artikelId, false);
        App.rating = others.ratingSum;
        App.ratingcount = others.ratingCount;
        addHistoryRows(list, others, false);
        list->setSortedColumn(0);
        list->sort();

        const double average = App.ratingcount == 0 ? 0.0 : double(App.rating) / App.ratingcount;
        const int bar = static_cast<int>(std::llround(average));
        masterdata::require(w->ProgressBar1, name)->setValue(bar);
        masterdata::require(w->ProgressBar2, name)->setValue(bar);
        const QString label = historylists::averageText(App.rating, App.ratingcount);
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
        list->deleteAllRows();
        const std::optional<int> highest = historyrows::highestVorgangId();
        if (!highest) {
            showStop(QStringLiteral("Error NIL cursor"),
                          QStringLiteral("Error LoadKostenListbox1: Nil cursor"));
            return;
        }
        App.newmaxhistorie = *highest;
        const historyrows::Costs costs = historyrows::costs(artikelId);
        listfill::Rows rows;
        rows.reserve(costs.rows.size());
        for (const historyrows::CostRow& r : costs.rows) {
            QStringList cells = r.cells;
            cells[3] = selectedgauge::priceText(r.cents);
            cells[6] = gaugelist::idSortKey(masterdata::intOf(cells[6]));
            rows.push_back({std::move(cells)});
        }
        const int first = list->listCount();
        list->addRows(std::move(rows));
        for (int row = first; row < list->listCount(); ++row) {
            list->setCellAlignment(row, 3, Qt::AlignRight);
            list->setCellAlignment(row, 4, Qt::AlignCenter);
        }
        const qint64 total = costs.total;
        list->setSortedColumn(0);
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
