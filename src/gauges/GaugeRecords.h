#pragma once

#include <QDate>
#include <QString>

// The gauge records: adding, editing, deleting, scrapping and archiving a
// gauge with its rows, default values and costs. Each operation writes its
// rows as one group that stands or falls together.

// Saves the gauge entered on the main window's Edit tab as a new gauge: its
// row, its creation transaction (kind 10), its cost row, its characteristic
// rows and its default values (from the chosen test catalogue, or copied from
// the duplicated gauge App.index while its catalogue is kept), then its
// search-index rows, and reloads the main list. False when the entry was
// refused (with a stop box) or could not be stored.
bool AddPM();

// Saves the Edit tab's changes to the gauge App.index. Its default values are
// rebuilt from the chosen catalogue when katalogChanged is 1 or the chosen
// catalogue differs from the stored one.
void EditPM(int katalogChanged);

// Brings the main list up to date after a save: by the global search while
// the search field holds a text, otherwise (after an add) by loading the
// navigation view again; that load then selects the saved gauge (savedId)
// when the view lists it.
void LoadListboxMainAfterSave(bool addForm, int savedId = 0);

// True when the gauge has a transaction other than its creation; also true
// when that cannot be read, so that deletion is not offered on a guess.
bool InUseArtikel(int artikelId);
// Deletes the gauge App.index with every row that belongs to it, empties
// the Edit tab, reloads the main list and confirms with a note box. Refuses
// (false, after a stop box) a gauge that has gained transactions since.
bool DeletePM();
// Deletes an archived gauge with every row that belongs to it.
void DeleteArchiv(int artikelId);

// True when a gauge with exactly this ident number exists.
bool ArtikelVorhanden(const QString& identNr);
// Scraps the gauge: a deletion transaction (kind 2), state 3, its undo rows
// removed, its certificate file archived. True once it is stored.
bool ArchiviereArtikel(int artikelId, const QString& remark);
// True when the archived gauge may be deleted for good: archiving is off,
// or the archive period since its deletion transaction has passed.
bool Archivdauer(int artikelId);
bool Archivdauer(int artikelId, const QDate& today);

// Saves the default values of the step selected on the Standard-values tab:
// all seven values with saveMode 0, else only evaluation, MU and E-zone.
void EditVorgabewerte(int saveMode);
// Stores a changed cost amount (whole cents as decimal text) of a cost entry;
// for the entry of the gauge's creation also the gauge's purchase price.
void EditBetrag(const QString& amountCents, int kostenId, int vorgangId, int artikelId);

// The default interval in months of a gauge type. A failed query throws
// trvdb::NilObjectException to the caller.
int FindIntervall(int artikelartId);
// The id of the gauge with that ident number; 0 when there is none.
int IdentZuId(const QString& identNr);
// The total of every cost amount, in cents.
qint64 AuflaufKosten();
