#pragma once

#include "vendrix/trvxml/Staging.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The staged rows of this installation as the windows change them: a row's
// status, one staged value, a row removed, and the certificate named on the
// rows and copied into the certificate folder. No window: each takes its
// values and says whether it stood.
namespace vendrix {

// The status code 1-8 of one of this installation's staged rows; a row that
// is not there reads as one with empty columns (8); 0 when the query failed.
int outputstatus(int dataId);
// Writes one staged value (named by its name and section) of a staged row.
bool correctStagedValue(int dataId, const QString& name, const QString& section, const QString& value);
// Removes a staged row with its staged values and results, as one group;
// false (the row kept whole) when the group was refused.
bool DeletePM(int dataId);

// Why a staged row whose ident stands more than once in the file is booked
// by none of its rows.
QString doubledIdentText(const QString& ident);

// Name and path on every staged row, in one group.
bool AddKSFilenameToAll(const QString& fileName, const QString& path);
// The certificate's name and path on the one row; false (with a message)
// when the row has no catalogue or is not there.
bool AddKSFilenameToItem(int dataId, const QString& name, const QString& path);
// Empties the certificate name of every staged row (paths stay).
bool AddKSFilenameToOne();
// Takes the certificate off one staged row (name and path).
void RemoveKSFilename(int dataId);
// Copies the file at `path` into the certificate folder; false, with a
// German or English reason in *why, when it was not copied (never
// overwrites a different file of that name).
bool CopyKSFileItem(const QString& path, QString* why = nullptr);

// The lab file the staged rows now come from: its folder is where their certificates may lie.
void stagedFromLabFile(const QString& path);
// A certificate file the user chose in this session.
void certificateChosen(const QString& path);
// Why the transfer does not copy the certificate at `path`, naming it; empty
// for a regular file, reached through no symbolic link, that lies in the lab
// file's folder or that the user chose in this session (one of those that
// is not there at all is left to the copy, which says so).
QString certificateSourceRefusal(const QString& path);

// A certificate copied into the certificate folder before a booking names it.
struct PlacedCertificate {
    bool placed = false;
    QString name;        // the name it has in the folder: the one to book
    bool copied = false; // a new file in the folder (not one that was there already)
    QString why;         // German or English, when it was not placed
};
// How far a copy into the certificate folder has come: its name, the bytes
// written and the file's size; called after each part of a copy longer than
// one part, and once more with done == total when it has ended, whether it
// stood or not.
using CopyProgress = std::function<void(const QString& name, qint64 done, qint64 total)>;
// What a copy leaves free on the folder's disk beyond its own bytes.
constexpr qint64 CertificateMarginBytes = 8LL * 1024 * 1024;
// A copy goes in parts of this many bytes, each beside the window's loop.
constexpr qint64 CertificateCopyPartBytes = 1024LL * 1024;
// The bytes the disk holding `folder` (or the nearest folder above it that
// is there) still takes; -1 when the system cannot tell.
qint64 freeSpaceOf(const QString& folder);
// A size as the user reads it: "512 KB", "40 MB", "2,0 GB".
QString sizeText(qint64 bytes);
// Of the certificate files at `paths` (in the order the rows stand, one
// file once however many rows name it), those that do not fit on the
// certificate folder's disk together with the ones before them, each with
// the words its rows are refused in. A file already in the folder under its
// name and size, or one that is not there or not copied at all, takes no room.
QHash<QString, QString> certificatesWithoutRoom(const QStringList& paths);

// Copies the file at `path` into the certificate folder under its own name;
// where a different file holds that name, under the first free name with a
// number ("KS (2).pdf"). The folder is made for the user alone, and so is the
// copy unless the user chose a folder that others share. Not placed (with
// the reason) when no folder is set, the source is gone or its name cannot
// stand in the folder. Shows nothing.
// The copy goes through a temporary name in the folder, in parts beside the
// window's loop (progress after each), and is renamed once whole: a copy
// that fails (or that the disk's free space would not hold, measured just
// before) leaves nothing in the folder.
PlacedCertificate placeCertificate(const QString& path, const CopyProgress& progress = {});

} // namespace vendrix
