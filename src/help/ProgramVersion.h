#pragma once

#include <QString>

// The program's version as the build defines it.
namespace progversion {

// "3.9.3"
QString shortVersion();
// The build number of this build (0 unless the build sets one).
int buildNumber();
// The version line of the about boxes: "Version 3.9.3 (Build 12) ".
QString versionLine(const QString& shortVersion, int build);
// The fixed-width form the version check compares: "00309.039012" for 3.9.3,
// a release, build 12.
QString fixedWidth();

} // namespace progversion
