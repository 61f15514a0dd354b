#pragma once

// The application object's operations around the main list's navigation.

// Reloads the main list for the navigation tree's selected row, in ident
// number order: the same view the row chose (its search text and due period
// kept). A view that loads nothing of its own is sorted in place.
void LoadListboxMainSorted();

// Writes the number of gauges (all with 0, else those of that gauge type)
// into the status line under the main list.
void LoadStatusItems(int artikelartId);
