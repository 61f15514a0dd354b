#pragma once

#include "measurement/ops/MeasuredValueRows.h"

// The loaders of the measured-value windows' lists. Each first empties its
// list, fills it with the rows of measurement/ops/MeasuredValueRows.h and
// reports a failed query as "Keine Daten gefunden:" and its name.

// WinMesswerte.ListBox1: the results of one transaction of one gauge, 18
// cells a row (rating flag in 12, step id in 13, tolerance marker in 17).
void LoadMesswerteListbox(int artikelId, int vorgangId);
// WinMesswerte2.ListBox1: the results of the latest check or interval check
// of App.index, 16 cells a row (tolerance marker in 15). The second argument
// is not used.
void LoadMesswerteListbox2(int artikelId, int vorgangId);
// WindowDiagram2.ListBox1: every result of one test step of one gauge, in
// the order of the transactions' dates, from the transactions of the same
// catalogue kind as App.vorgangid (own or external step table).
void LoadListboxHistoryMesswerte(int pruefposId, int artikelId);
