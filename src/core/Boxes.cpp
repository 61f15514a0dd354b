/*
 * Shows the program's modal note and stop boxes and picks their words by core().sprachversion. The
 * plain boxes take title and text from fields of the core that showStop and showNote overwrite, so
 * the last caller's words stay there until the next one. Database messages leave those fields
 * alone and wait until no group is open around the caller.
 */
#include "core/Boxes.h"

#include "controls/Dialogs.h"
#include "controls/MeldungBoxes.h"
#include "core/Core.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

void ShowMeldungNote() {
    controls::MeldungNote::get(core().titlenote, core().notemeldung)->showModal();
}

void ShowMeldungStop() {
    controls::MeldungStop::get(core().titlestop, core().stopmeldung)->showModal();
}

void showOnceTheGroupEnds(const std::function<void()>& box) {
    trvdb::afterGroupsAround([box] {
        // A group held by work beside the loop ends on its thread; the box
        // belongs on the window's.
        QCoreApplication* app = QCoreApplication::instance();
        // Both checks start over after a move or a wait, because another group may have been
        // opened by then; without an application object there is no thread to move to, and only
        // the group counts.
        if (app && QThread::currentThread() != app->thread())
            QMetaObject::invokeMethod(
                app, [box] { showOnceTheGroupEnds(box); }, Qt::QueuedConnection);
        else if (trvdb::groupOpenAround())
            showOnceTheGroupEnds(box);
        else
            box();
    });
}

void showStop(const QString& title, const QString& text) {
    core().titlestop = title;
    core().stopmeldung = text;
    ShowMeldungStop();
}

void openDocumentOrSay(const QString& path) {
    if (controls::openDocument(path)) return;
    showStop(
        deEn("Dateifehler", "File Error"),
        core().sprachversion == 0
            ? QString::fromUtf8("Für die Datei %1 ist kein Programm eingerichtet, das sie öffnet.").arg(path)
            : QStringLiteral("No program is set up to open the file %1.").arg(path));
}

void showNote(const QString& title, const QString& text) {
    core().titlenote = title;
    core().notemeldung = text;
    ShowMeldungNote();
}

// Only 0 gives German, every other value English. The literals are read as UTF-8, which the
// umlauts need.
QString deEn(const char* german, const char* english) {
    return QString::fromUtf8(core().sprachversion == 0 ? german : english);
}

QString inEnglish(const std::function<QString()>& words) {
    const int before = std::exchange(core().sprachversion, 1);
    const QString text = words();
    core().sprachversion = before;
    return text;
}

void showDatabaseError(const QString& message) {
    const QString title =
        core().sprachversion == 1 ? QStringLiteral("Database error") : QStringLiteral("Datenbankfehler");
    // Title and text are captured by value, since the box may come up long after this call has
    // returned.
    showOnceTheGroupEnds([title, message] { controls::MeldungStop::get(title, message)->showModal(); });
}
