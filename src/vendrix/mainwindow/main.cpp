#include "controls/EndSignals.h"
#include "controls/Job.h"
#include "core/Core.h"
#include "core/HeapTuning.h"
#include "core/StationKey.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/SingleStart.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

// A later start's files, opened as a drop once the window has its connection
// (a start hands over while this one may still be connecting).
void openHandedOver(const QStringList& files, int tries) {
    vendrix::Fenster1* w = vendrix::Fenster1::isOpen() ? vendrix::Fenster1::get() : nullptr;
    if (!w || w->connected != 1) {
        if (tries < 480) QTimer::singleShot(250, [files, tries] { openHandedOver(files, tries + 1); });
        return;
    }
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
    w->openGivenFiles(files);
}

} // namespace

int main(int argc, char** argv) {
    controls::catchEndSignals();
    app::keepFreedHeap();
    QApplication qapp(argc, argv);
    // Tarvelo's folder: both preference files, the database file and its copy.
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    LoadStationKey();
    // One program per station key: a second start hands its file to the
    // running one, which opens it as a drop in its window brought forward.
    vendrix::SingleStart single(core().stationkey,
                                [](const QStringList& files) { openHandedOver(files, 0); });
    QStringList given;
    for (const QString& a : QCoreApplication::arguments().mid(1))
        given << QFileInfo(a).absoluteFilePath();
    switch (single.claimOrHandOver(given)) {
    case vendrix::SingleStart::Outcome::First:
        break;
    case vendrix::SingleStart::Outcome::HandedOver:
        std::fputs("TarveloVendrix läuft auf diesem Arbeitsplatz schon und öffnet die Datei dort.\n", stderr);
        return 0;
    case vendrix::SingleStart::Outcome::NoAnswer:
        std::fputs("TarveloVendrix läuft auf diesem Arbeitsplatz schon, antwortet aber nicht.\n", stderr);
        return 1;
    }
    // The program's end: this run's backup copy goes, if the window did not see to it.
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, [] { vendrix::Event_Close(); });
    // A TERM or HUP ends the run as "Beenden" does; a running load, check or
    // transfer stops at its next safe point first.
    controls::endOnSignals([] { vendrix::askJobsToStop(); },
                           [] {
                               if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
                               QCoreApplication::exit(0);
                           });
    {
        // The start turns the loop (the connection, the files given): a TERM
        // meanwhile ends the program once the start has come back here.
        const controls::EndHold starting;
        vendrix::Fenster1::get()->openGivenFiles(given);
    }
    return vendrix::Fenster1::runEventLoop();
}
