#pragma once

#include <QString>

// TRVXML transfer files: import and export:
// stand-ins until they are built; each says so in the log.
namespace vendrix {

void OpenTRVXML();
bool OpenTRVXMLdrop(const QString& file);
void SaveAsTRVXML();
bool trvxmlExportReady();

} // namespace vendrix
