/*
 * Turns database text into numbers without failing, keeps the id counters rising, lets queued
 * events run during long loads and shows the message for missing data.
 */
#include "masterdata/LoaderSupport.h"

#include "controls/Dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace masterdata {

// Reads only the leading number: " -3.5x" gives -3.5, "1e5" gives 1, and an empty text gives 0.
double numberOf(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

int intOf(const QString& text) {
    // Clamped before the cast, since converting a double outside the int range is undefined.
    const double v = numberOf(text);
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

void raiseCounter(int& counter, const QString& idText) {
    const double id = numberOf(idText);
    if (counter < id) counter = intOf(idText);
}

void giveWay() {
    static QElapsedTimer since;
    if (since.isValid() && since.elapsed() < 5) return;
    // Jobs are queued as posted events and timers; deliver them first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarted after the events have run, so the 5 ms pause counts from their end.
    since.start();
}

void showNoData(const char* messageName) {
    controls::msgBox(QStringLiteral("Keine Daten gefunden:") + QString::fromLatin1(messageName));
}

} // namespace masterdata
