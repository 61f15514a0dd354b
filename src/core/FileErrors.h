#pragma once

// Why a file could not be opened, read or written, in the program's own words
// and language. The system's text (English, or the machine's language) names
// the cause but is not ours: it goes to the log only.

#include <QFileDevice>
#include <QString>

namespace fileerrors {

enum class Cause {
    Permission,
    NoSpace,
    NotFound,
    ReadOnly,
    IsFolder,
    NameTooLong,
    TooManyOpen,
    TooLarge,
    DeviceError,
    Busy,
    // A write that stopped short without the system naming why (a full disk
    // or a size limit shows so).
    WrittenShort,
    Unknown,
};

// The cause that a device's error kind and its system text stand for.
Cause causeOf(QFileDevice::FileError kind, const QString& systemText);
// The cause from the error kind, the system's error code (errno) and what the
// file's name stands for on the disk; never from a text, whose language the
// toolkit's translation decides.
Cause causeOf(QFileDevice::FileError kind, int systemCode, const QString& path);

// The cause in words that follow a colon ("...: kein Platz mehr auf dem
// Datenträger"); sprachversion 0 German, otherwise English.
QString words(Cause cause, int sprachversion);

// The device's last error in the program's language, to be asked right after
// the failing call (it reads errno); its own text is logged with the file's name.
QString reason(const QFileDevice& file);
QString reason(QFileDevice::FileError kind, const QString& systemText, const QString& fileName);

} // namespace fileerrors
