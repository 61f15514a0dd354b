#include "db/LabPlaceholder.h"

#include "db/LabText.h"

namespace trvdb {

bool labPlaceholder(QStringView text) {
    const QString t = labText(text).toCaseFolded();
    for (const char* none : {"", "na", "n/a", "-", "--", "---", "?"})
        if (t == QLatin1String(none)) return true;
    return false;
}

} // namespace trvdb
