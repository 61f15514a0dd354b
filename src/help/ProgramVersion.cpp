/*
 * Formats the version numbers that the build passes in as macros, as readable text and as a
 * fixed-width decimal for comparing.
 */
#include "help/ProgramVersion.h"

#ifndef TARVELO_VERSION_MAJOR
#error "The build defines the program's version."
#endif

namespace progversion {

QString shortVersion() {
    return QStringLiteral("%1.%2.%3")
        .arg(TARVELO_VERSION_MAJOR)
        .arg(TARVELO_VERSION_MINOR)
        .arg(TARVELO_VERSION_PATCH);
}

int buildNumber() {
    return TARVELO_BUILD_NUMBER;
}

QString versionLine(const QString& shortVersion, int build) {
    return QStringLiteral("Version ") + shortVersion + QStringLiteral(" (Build ") + QString::number(build) +
           QStringLiteral(") ");
}

// Zero padding keeps each part in its place, so 3.10.0 (00310.00) ranks above 3.9.3 (00309.03).
QString fixedWidth() {
    // Stage digit 9: a release.
    return QString::asprintf("%03d%02d.%02d9%03d", TARVELO_VERSION_MAJOR, TARVELO_VERSION_MINOR,
                             TARVELO_VERSION_PATCH, TARVELO_BUILD_NUMBER % 1000);
}

} // namespace progversion
