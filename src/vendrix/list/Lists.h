#pragma once

#include "vendrix/masterdata/MasterData.h"

#include <QString>

// The transfer list and the lists of the chosen staged row, the status of a
// staged row, the three correction popups and the certificate files. Every
// statement reads and writes only this installation's staged rows.
namespace vendrix {

// Rebuilds the transfer list: one row per staged row, thirteen cells (ident,
// cost centre, catalogue, certificate, then data_id, pm_id, pmtyp_id, kst_id,
// pk_id, intervall, auftrag, Extern, Status_id, hidden). A rebuild started
// while one gives way supersedes it: the older one stops writing.
void LoadListboxMain();
// The chosen row's master data / measured data, by the import format.
void LoadListboxDetails(int dataId);
void LoadListboxMessdaten(int dataId);
// The chosen row's staged results; a result whose position is unknown is
// listed with an empty name (the transfer books it too).
void LoadListboxTransfers(int dataId);
// The default values of a gauge into the value list.
void loadvorgabewertelistbox(int pmid);
// The status code 1-8 of one of this installation's staged rows; a row that
// is not there reads as one with empty columns (8); 0 when the query failed.
int outputstatus(int dataId);
// The status text and the correction controls from a gauge id, the external
// flag and the gauge state (the last three are not read).
void checkandoutputstatus(int pmId, int externFlag, int statusId, int = 0, int = 0, int = 0);
// Writes one staged value (named by its name and section) of a staged row.
bool correctStagedValue(int dataId, const QString& name, const QString& section, const QString& value);
// Removes a staged row with its staged values and results, as one group.
void DeletePM(int dataId);

// The three correction popups: a blank entry (tag 0), then one entry per
// master row by name, tagged with its id.
void LoadKSTPopup();
void LoadKatalogePopup(int importType);
void LoadPMTypPopup();
// Selects the entry at a position (not an id).
void DisplayArtikelartPopup(int position);
void DisplayKatalogePopup(int position);
void DisplayKSTPopup(int position);

// The certificate dialog and its recording on the staged rows.
void OeffneKSFile();
// Name and path on every staged row, in one group.
bool AddKSFilenameToAll(const QString& fileName, const QString& path);
// The certificate field's name and the path on the one row; false (with a
// message) when the row has no catalogue or is not there.
bool AddKSFilenameToItem(int dataId, const QString& path);
// Empties the certificate name of every staged row (paths stay).
bool AddKSFilenameToOne();
// Takes the certificate off one staged row (name and path).
void RemoveKSFilename(int dataId);
// Copies the certificate file chosen for all rows / the file at `path` into
// the certificate folder; false, with a German or English reason in *why,
// when it was not copied (never overwrites a different file of that name).
bool CopyKSFile(QString* why = nullptr);
bool CopyKSFileItem(const QString& path, QString* why = nullptr);
// Points the certificate folder at "KS" in the user's documents folder.
void CreateDefaultKSFolder();

} // namespace vendrix
