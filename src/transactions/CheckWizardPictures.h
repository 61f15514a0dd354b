#pragma once

#include <QPixmap>
#include <QString>

// The check wizard's own pictures, drawn here: "lane_split_left" (the
// action choice's backdrop), "Hint", "calendaricon" and "reference". Any other
// name gives a null pixmap.
namespace checkwizard {
QPixmap picture(const QString& name);
}
