/*
 * Number reading, counter, yielding and message helpers for the loaders.
 */
#include "masterdata/ops/LoaderSupport.h"
#include "controls/Job.h"
#include "db/Connection.h"

#include "controls/Dialogs.h"
#include "db/Cursor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace masterdata {

double numberOf(const QString& text) {
    return trvdb::textToNumber(text);
}

int intOf(const QString& text) {
    return intOf(numberOf(text));
}

int intOf(double v) {
    // Clamps first, because casting a double outside the int range is undefined. In range the
    // fraction is cut towards zero: 12.7 gives 12.
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

void raiseCounter(int& counter, const QString& idText) {
    const double id = numberOf(idText);
    // A counter at 5 becomes 9 for id "9" and stays 5 for "3".
    if (counter < id) counter = intOf(idText);
}

void giveWay() {
    controls::giveWayAfter(5);
}

void showNoData(const char* messageName) {
    controls::msgBox(QStringLiteral("Keine Daten gefunden:") + QString::fromLatin1(messageName));
}

} // namespace masterdata
