#pragma once

#include "vendrix/trvxml/Staging.h"

#include <QString>

#include <functional>
#include <optional>

// TRVXML transfer files: the import into the staging tables, the export of
// the staged rows, and the structure check.
namespace vendrix {

// "Ablage > Transferdatei öffnen > TRVXML": asks for a file and imports it.
// The file is read and checked whole before the staged rows are replaced, so
// a cancel or a refused file leaves the last load as it was.
void OpenTRVXML();
// The same for a given file (a drop); true when the check of the new rows was started.
bool OpenTRVXMLdrop(const QString& file);

// Checks a TRVXML text's structure and shows its header and one row per
// gauge in the main window; writes nothing else. False after its message.
bool ConvertToTRVXMLData(const QString& text);

// "Export nach TRVXML": the staged rows ready for a transfer as a TRVXML file.
void SaveAsTRVXML();
// Whether a staged row of this installation can be exported.
bool trvxmlExportReady();
// What follows an import: the status check of the staged rows, given the
// check's outcome when the rows went in as it leaves them. Tests of the file
// format alone put a stand-in here.
using ImportCheck =
    std::function<void(const std::optional<CheckOutcome>& checked, std::function<void(bool)>)>;
ImportCheck& importCheck();
// Whether the import writes its rows as the check's passes leave them (else
// as the matching leaves them, the passes left to the check); tests of what
// the file stages alone turn it off beside their stand-in.
bool& importWritesCheckedRows();
// The check the import starts by default.
void startImportCheck(const std::optional<CheckOutcome>& checked, std::function<void(bool)> done);

} // namespace vendrix
