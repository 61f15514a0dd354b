#pragma once

#include <QString>
// startMainListLoad() is built; its home is mainwindow/ListLoader.h, kept
// reachable here until every caller includes that.
#include "mainwindow/ListLoader.h"
// Built: the Standard-values list and the completeness tests.
#include "gauges/Vorgabewerte.h"

// Operations the opening of a database calls whose own subsystems are not
// built yet. Each does nothing visible and says so in the log; the subsystem
// that builds one moves it to its own header.

void LoadHListbox();
int DCFCountCustomFindItems();
void DCFAddCustomMenuItems();

// Used by the gauge records.
// Fill the Expenses and History lists of a gauge.
void LoadKostenListbox(int artikelId);
void LoadHistorieListbox(int artikelId);
// Moves a scrapped gauge's certificate file into the archive folder.
QString copyksfiletoarchivefolder(int artikelId);
// The global search over the search index, into the main list.
void DCFMetaSearchGlobal(const QString& text, int artikelartId, const QString& fields);
// Starts the stored-search loader job.
void startStoredSearchLoad();

// Used by the selection of a gauge.
// Fill the fixed and the variable characteristics of the Properties tab.
void LoadArtikelMerkmaleF(int artikelId);
void LoadArtikelMerkmaleV(int artikelId);
