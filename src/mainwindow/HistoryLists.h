#pragma once

#include <QString>
#include <QtGlobal>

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

namespace historylists {

// The labels' text of an average rating: "48%", "0%" when there is none.
QString averageText(int sum, int count);

} // namespace historylists
