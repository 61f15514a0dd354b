#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace controls {

// While `control` is greyed, its tip says why (what must be done first),
// under the tip it has of its own; `why` is asked each time the tip shows,
// from the window's state then. An empty answer leaves the tip as it is.
void tellWhyGrey(QWidget* control, std::function<QString()> why);

} // namespace controls
