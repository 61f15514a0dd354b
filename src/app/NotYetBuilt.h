#pragma once

#include <QString>
// startMainListLoad() is built; its home is mainwindow/ListLoader.h, kept
// reachable here until every caller includes that.
#include "mainwindow/ListLoader.h"
// Likewise the global searches and the stored search sets (search/).
#include "search/ops/CustomFind.h"
#include "mainwindow/GlobalSearch.h"
// The navigation tree's content: search/HListbox.h.
#include "mainwindow/HListbox.h"
// Built: the Standard-values list and the completeness tests.
#include "gauges/Vorgabewerte.h"
// The stored-search load.
#include "mainwindow/StoredSearchLoad.h"
// The characteristics of the Properties tab.
#include "masterdata/Merkmale.h"

// Operations the opening of a database calls whose own subsystems are not
// built yet. Each does nothing visible and says so in the log; the subsystem
// that builds one moves it to its own header.


// Used by the gauge records.
// The Expenses and History lists of a gauge: transactions/HistoryLists.h.
#include "transactions/HistoryLists.h"

// Reached from the main window's menus.
// About boxes and help.
void showInfobox();
void showInfobox1();
void showWindowHelp();
// Update check and e-mail.
void showUpdateDialog();
void showWindowEmail();
// Preview, list output and the spreadsheet export of the gauge list.
void showVorschau();
void showListenausgabe();
void exportasxls();
