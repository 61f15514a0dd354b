#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace listreports {

// The rows of a list of the given index (0-7) as fixed-width text: a title
// line, an empty line, the headings, a rule and one line per row, each line
// ended by a carriage return alone. cell(row, column) reads the list; an index
// outside 0-7 gives the empty text (the caller shows the stop box).
QString listToText(int index, int sprachversion, int rowCount,
                   const std::function<QString(int row, int column)>& cell,
                   const std::function<void()>& giveWay = {});

} // namespace listreports
