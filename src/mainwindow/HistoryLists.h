#pragma once

#include "search/ops/RatedChecks.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The History and Expenses lists of the selected gauge (Window1's History and
// Expenses tabs). Both also store the highest transaction id of the whole
// table in App.newmaxhistorie.

// Fills HistorieListBox1 with the gauge's transactions (eleven cells a row),
// the average of its checks' ratings on the History and Edit tabs and the
// rating-mode label.
void LoadHistorieListbox(int artikelId);

// Fills KostenListBox with the gauge's cost entries (nine cells a row) by
// their ids, the total on the Expenses and Edit tabs, and empties the amount
// editor.
void LoadKostenListbox(int artikelId);

namespace controls {
class ListBox;
}

namespace historylists {

// The rated checks of a history list: those the gauge's rating and average
// are made of.
ratedchecks::Ratings ratedChecks(const controls::ListBox& history);

// While one lives, the loads of both lists read the highest transaction id
// once between them (a failed read counts too): a selection fills the two
// from one look at the table. A scope opened inside another reads afresh.
class OneHighestRead {
  public:
    OneHighestRead();
    ~OneHighestRead();
    OneHighestRead(const OneHighestRead&) = delete;
    OneHighestRead& operator=(const OneHighestRead&) = delete;

  private:
    bool outerOpen_;
    std::optional<std::optional<int>> outerRead_;
};

} // namespace historylists
