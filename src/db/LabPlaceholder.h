#pragma once

#include <QStringView>

namespace trvdb {

// A lab's way of writing "no value" where a name or number belongs: empty,
// "NA", "n/a", "n.a.", "k.A." (the last dot or not), a lone "/", a run of dashes of any kind or a
// run of "?", in any letter case and with any white space around it (and
// between the letters of "k. A."). Such a text names no inspector,
// certificate, order or number.
bool labPlaceholder(QStringView text);

} // namespace trvdb
