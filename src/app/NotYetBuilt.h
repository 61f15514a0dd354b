#pragma once

#include <QString>
// startMainListLoad() is built; its home is mainwindow/ListLoader.h, kept
// reachable here until every caller includes that.
#include "mainwindow/ListLoader.h"
// Likewise the global searches and the stored search sets (search/).
#include "search/CustomFind.h"
#include "search/GlobalSearch.h"
// The navigation tree's content: search/HListbox.h.
#include "search/HListbox.h"
// Built: the Standard-values list and the completeness tests.
#include "gauges/Vorgabewerte.h"
// The stored-search load.
#include "search/StoredSearchLoad.h"

// Operations the opening of a database calls whose own subsystems are not
// built yet. Each does nothing visible and says so in the log; the subsystem
// that builds one moves it to its own header.


// Used by the gauge records.
// The Expenses and History lists of a gauge: transactions/HistoryLists.h.
#include "transactions/HistoryLists.h"
// Moves a scrapped gauge's certificate file into the archive folder.
QString copyksfiletoarchivefolder(int artikelId);

// Used by the selection of a gauge.
// Fill the fixed and the variable characteristics of the Properties tab.
void LoadArtikelMerkmaleF(int artikelId);
void LoadArtikelMerkmaleV(int artikelId);
