#include "controls/EndSignals.h"
#include "controls/Job.h"
#include "core/HeapTuning.h"
#include "core/StationKey.h"
#include "vendrix/app/Connect.h"
#include "vendrix/mainwindow/Fenster1.h"

#include <QApplication>

int main(int argc, char** argv) {
    controls::catchEndSignals();
    app::keepFreedHeap();
    QApplication qapp(argc, argv);
    // Tarvelo's folder: both preference files, the database file and its copy.
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    LoadStationKey();
    // The program's end: this run's backup copy goes, if the window did not see to it.
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, [] { vendrix::Event_Close(); });
    // A TERM or HUP ends the run as "Beenden" does.
    controls::endOnSignals({}, [] {
        if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
        QCoreApplication::exit(0);
    });
    {
        // The start turns the loop (the connection, the files given): a TERM
        // meanwhile ends the program once the start has come back here.
        const controls::EndHold starting;
        vendrix::Fenster1::get()->openGivenFiles(QCoreApplication::arguments().mid(1));
    }
    return vendrix::Fenster1::runEventLoop();
}
