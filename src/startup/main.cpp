#include "app/Application.h"
#include "controls/EndSignals.h"
#include "controls/Job.h"
#include "core/HeapTuning.h"
#include "mainwindow/Window1.h"
#include "startup/Connect.h"
#include "startup/FirstStart.h"
#include "startup/StartRoad.h"
#include "transactions/WizardParts.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
    controls::catchEndSignals();
    app::keepFreedHeap();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    // The main window is the first window of the run; opening it runs the start-up.
    installStartRoad();
    // A TERM or HUP ends the run as "Beenden" does: nothing left behind.
    controls::endOnSignals(
        [] {
            // The first start left as by its "Beenden": no preferences file stays.
            if (WindowFirstStart::isOpen() && WindowFirstStart::get()->isVisible())
                WindowFirstStart::get()->PushButton2_Action();
            if (Window1::exists()) Window1::get()->stopBackgroundJob();
        },
        [] {
            if (Window1::exists())
                Window1::get()->endWithoutQuestion();
            else
                QCoreApplication::exit(0);
        });
    // A file the desktop hands over (a double-clicked certificate) goes where
    // a dropped one would.
    {
        // The start turns the loop (boxes, the list load): a TERM meanwhile
        // ends the program once the start has come back here.
        const controls::EndHold starting;
        const QStringList arguments = QApplication::arguments();
        if (arguments.size() > 1)
            wizardparts::handOverCertificate(QFileInfo(arguments.at(1)).absoluteFilePath());
        Window1::open();
        // The file is taken silently by a later window: the start says what becomes of it.
        if (!App.quitRequested && Window1::exists()) wizardparts::tellHandedOverCertificate();
    }
    const int code = controls::runTheProgramLoop();
    // A start refused for its file ends as the companion's does: not with 0.
    return fileRefused() ? 1 : code;
}
