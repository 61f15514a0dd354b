#include "controls/EndSignals.h"
#include "controls/Job.h"
#include "core/Core.h"
#include "core/HeapTuning.h"
#include "core/StationKey.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/app/ServerLogin.h"
#include "vendrix/app/StationClaim.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/HandOver.h"
#include "vendrix/mainwindow/SingleStart.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    controls::catchEndSignals();
    app::keepFreedHeap();
    QApplication qapp(argc, argv);
    // Tarvelo's folder: both preference files, the database file and its copy.
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    LoadStationKey();
    // One program per station key: a second start hands its file to the
    // running one, which opens it as a drop in its window brought forward.
    vendrix::SingleStart single(core().stationkey, &vendrix::answerHandOver, &vendrix::takeHandedOver,
                                vendrix::databaseIdentity());
    QStringList given;
    for (const QString& a : QCoreApplication::arguments().mid(1))
        given << QFileInfo(a).absoluteFilePath();
    const auto say = [](const QString& words) {
        std::fputs((words + QLatin1Char('\n')).toUtf8().constData(), stderr);
        std::fflush(stderr);
    };
    const vendrix::SingleStart::Outcome outcome = single.claimOrHandOver(given, say);
    // A run refused the key, or whose claim on the server ended, takes no
    // later start: it could not open their files.
    vendrix::setStationKeyGivenUp([&single] { single.giveUp(); });
    single.setHolds([] { return !vendrix::stationKeyLost(); });
    switch (outcome) {
    case vendrix::SingleStart::Outcome::First:
        break;
    case vendrix::SingleStart::Outcome::HandedOver:
    case vendrix::SingleStart::Outcome::Refused:
    case vendrix::SingleStart::Outcome::NoAnswer:
    case vendrix::SingleStart::Outcome::NotOpened:
        say(single.told(outcome, !given.isEmpty()));
        return outcome == vendrix::SingleStart::Outcome::HandedOver ? 0 : 1;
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
        vendrix::Fenster1* window = vendrix::Fenster1::get();
        // Another program holds this installation's station key: the connect
        // has said where, and this one does not start.
        // A login without a password has said what provides it: no window without a database.
        // The single-user file refused has said why and what to do.
        if (vendrix::startRefused()) {
            window->close();
            return 1;
        }
        // The start's question about a backup copy was answered "Beenden" or "Zurücksetzen".
        if (core().quitRequested) {
            window->close();
            return 0;
        }
        window->openGivenFiles(given);
    }
    return vendrix::Fenster1::runEventLoop();
}
