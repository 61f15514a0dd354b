#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Certificate files of the calibration checks, kept by name in the certificate
// folder core().pref_kspath.

// True when no gauge refers to the name and no file of that name lies in the
// certificate folder or its "ARCHIVE" folder, so that a copy replaces nothing.
bool CheckForKSFileNotExists(const QString& name);
// True when at least one gauge refers to the name.
bool InUseKS(const QString& name);
// How many gauges (archived: transactions) refer to the name; -1 when the
// query failed, without a box (the caller reports it).
int ksUseCount(const QString& name, bool archived);
// The same test for many names at once, one query per batch: per name 1 in
// use, 0 not, -1 when its batch's query failed. The queries run beside the
// event loop, which turns meanwhile, where the connection allows it.
QList<int> ksInUse(const QStringList& names, bool archived);
// Which of the names a gauge holds, from one read of every gauge's name
// rather than a query per name: per name true or false, compared as the
// database compares them (certificateKey); none when the query failed. The
// read, the set of every gauge's name and its end go beside the event loop,
// which turns meanwhile, so a large inventory does not hold the window.
std::optional<QList<bool>> namedByGauges(const QStringList& names);
// A name as the database compares it: as it is on the single-user file, on a
// server without case and trailing blanks.
QString certificateKey(const QString& name);

// The certificate of that name in the folder, or an empty text when the name
// is no bare name of it (empty, "." or "..", a separator, a path leaving the
// folder). Names come from the database and lab files and are never trusted.
QString certificatePath(const QString& folder, const QString& name);
// Copies the file sourcePath into the certificate folder under its own
// name, creating the folder when missing. Never replaces a file; false when
// the copy did not happen, and then nothing may record the name.
// defaultFolder: the certificate folder a new installation gets; a copy into
// it is always the user's alone.
bool CopyKSFile(const QString& sourcePath, const QString& defaultFolder);
