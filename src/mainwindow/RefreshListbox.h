#pragma once

// Reloads the main gauge list after a change of a gauge, in the view the
// navigation tree shows (kind: the caller's App.selecttype). Sets the list
// mode in the application object, starts the main-list or stored-search
// loader and returns at once.
void RefreshListbox(int kind);

// The list of the gauge type chosen in the tree, loaded anew.
void reloadTypeList();
// The stored search chosen in the tree, run anew into the list.
void rerunStoredSearch();
