#pragma once

#include "vendrix/list/StagedRows.h"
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
// The status text and the correction controls from a gauge id, the external
// flag and the gauge state (the last three are not read).
void checkandoutputstatus(int pmId, int externFlag, int statusId, int = 0, int = 0, int = 0);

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
// Points the certificate folder at "KS" in the user's documents folder.
void CreateDefaultKSFolder();

} // namespace vendrix
