#pragma once

#include <QString>

// The transfer list, its popups, details, certificate files and corrections:
// stand-ins until they are built; each says so in the log.
namespace vendrix {

void LoadListboxMain();
void LoadListboxDetails(int pmid);
void LoadListboxMessdaten(int pmid);
void LoadListboxTransfers(int dataId);
void loadvorgabewertelistbox(int pmid);
// The status code 1-8 of one of this installation's staged rows (0 when there is none).
int outputstatus(int dataId);
void DeletePM(int dataId);
void OeffneKSFile();
void AddKSFilenameToAll(const QString& fileName, const QString& path);
void AddKSFilenameToItem(int dataId, const QString& fileName);
void RemoveKSFilename(int dataId);
void UpdateGenericKatalog();
// Copies the certificate file chosen for all rows / the file at `path` into
// the certificate folder; false, with a German or English reason in *why,
// when it was not copied (never overwrites a different file of that name).
bool CopyKSFile(QString* why = nullptr);
bool CopyKSFileItem(const QString& path, QString* why = nullptr);

} // namespace vendrix
