// One desk saving gauges through the Edit tab's add road, for the two-desk
// test: run as its own process against a server database.
//   tarvelo-desk-driver <odbc|mysql> <database> <ident prefix> <count>
// Prints "stored N", "exists N" and every other box text on its own line.
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "gauges/GaugeRecords.h"
#include "mainwindow/Window1.h"
#include "masterdata/PopupLoaders.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    testenv::isolateUserFolders();
    QApplication app(argc, argv);
    const bool odbc = qstrcmp(argv[1], "odbc") == 0;
    const QString database = QString::fromLocal8Bit(argv[2]);
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const int count = QByteArray(argv[4]).toInt();

    std::shared_ptr<trvdb::Connection> c;
    if (odbc)
        c = testenv::odbcTo(database);
    else
        c = testenv::mysqlTo(database);
    testenv::installAsAppConnection(c, odbc ? trvdb::BackendKind::Odbc : trvdb::BackendKind::Mysql);
    App.metasearchtab = true;
    App.pref_databaseuser = QStringLiteral("desk");
    App.pref_waehrung = QStringLiteral("EUR");
    App.selecttype = 10; // no list load after a save
    Window1* w = Window1::get();
    LoadHerstellerPopup();
    LoadKSTPopup();
    LoadPMTypPopup();
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);

    int stored = 0;
    int exists = 0;
    for (int i = 0; i < count; ++i) {
        const QString ident = prefix + QString::number(i);
        w->EditierenEditField1->setText(ident);
        w->PopupMenuHersteller->setListIndex(1);
        w->PopupMenuKST->setListIndex(1);
        w->PopupMenuArtikelart->setListIndex(1);
        responder.shown.clear();
        App.editbutton = 2;
        if (AddPM()) ++stored;
        for (const auto& r : responder.shown) {
            if (r.text == QString::fromUtf8("Das Prüfmittel %1 ist bereits vorhanden.").arg(ident))
                ++exists;
            else
                std::printf("box %s\n", r.text.toUtf8().constData());
        }
    }
    std::printf("stored %d\nexists %d\n", stored, exists);
    return 0;
}
