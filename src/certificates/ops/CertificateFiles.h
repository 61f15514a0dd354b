#pragma once

#include <QString>

// The certificate files themselves, by bare name in the certificate folder
// core().pref_kspath and its "ARCHIVE" folder. No file is ever replaced, and
// a name that does not stay inside its folder acts on nothing.

// A scrapped gauge's certificate goes into "ARCHIVE" (made when missing):
// copied, the copy checked, and only then the source moved to the trash. A
// file of that name in "ARCHIVE" leaves the source where it is and says so.
// Returns an empty text, as its callers expect; the scrapping stands in every case.
QString copyksfiletoarchivefolder(int artikelId);

// Moves a file of the certificate folder (not of "ARCHIVE") to the trash;
// an empty, unknown or outside name does nothing.
void Deleteksfile(const QString& name);

// Whether a transaction names the archived certificate. A failed query says
// "Keine Daten gefunden:InUseKSArchive" and counts as in use.
bool inuseksarchive(const QString& name);

// Appends ".pdf" (core extension "1") or ".ll" to every gauge's certificate
// name; the files keep theirs.
void UpdateKalibscheinName(const QString& ksextension);

namespace ksfiles {

enum class Outcome {
    Done,
    NoFolder, // the certificate folder (or its "ARCHIVE") is not there
    NoFile,   // no entry of that name
    BadName,  // the name would leave the folder
    Clash,    // "ARCHIVE" holds an entry of that name already
    Failed,   // the desktop refused the move (a read-only folder)
};

// Moves the named entry of the certificate folder into "ARCHIVE", made when
// missing; never over an entry of the same name.
Outcome moveToArchive(const QString& name);

// Moves the named entry of "ARCHIVE" to the trash.
Outcome trashArchived(const QString& name);

// The named entry of the certificate folder (archived: of "ARCHIVE"), with
// the folder test first: NoFolder, BadName, NoFile or Done with the path.
Outcome locate(const QString& name, bool archived, QString* path);

} // namespace ksfiles
