#pragma once

#include <QString>

namespace prefs {

// The folder "KS" in the user's documents folder, ending in '/'; empty when
// there is no documents folder.
QString defaultKSPath();

// A folder path as the program keeps it. Older installations stored paths as
// "Volume:folder:folder:"; those become absolute POSIX paths (the volume being
// the root). Any other text is returned unchanged.
QString posixFolderPath(const QString& stored);

} // namespace prefs
