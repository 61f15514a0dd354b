#pragma once

#include <QStringView>

namespace trvdb {

// A lab's way of writing "no value" where a name or number belongs: empty,
// "NA", "n/a", "-", "--", "---" or "?", in any letter case and with any white
// space around it. Such a text names no inspector, certificate or order.
bool labPlaceholder(QStringView text);

} // namespace trvdb
