#pragma once

#include <QPixmap>
#include <QString>

namespace controls {

// The pictures that come with the program, by file name ("leftArrow.pct",
// "options.pct", ...). A picture is made the first time it is asked for and kept
// for the rest of the run, so later requests return the same picture. A file in
// the folder "resources" beside the program takes the place of the built-in
// artwork of the same name. A name without a picture gives a null pixmap.
QPixmap picture(const QString& fileName);

} // namespace controls
