// One desk for the two-desk tests, run as its own process against a server
// database.
//   tarvelo-desk-driver <odbc|mysql> <database> <ident prefix> <count>
// saves gauges through the Edit tab's add road and prints "stored N",
// "exists N" and every other box text on its own line.
//   tarvelo-desk-driver <odbc|mysql> <database> turns <count>
// issues, returns, locks and unlocks gauges 1 to 3 through the toolbar and
// the dialog it opens, with a pause between the opening and OK; prints
// "refused N" (the gauge's state had changed meanwhile) and every other box.
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/Window1.h"
#include "mainwindow/MasterDataPopups.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"
#include "transactions/OneStepDialogWindows.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/WindowRuecknahme.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

namespace {

// The one-step dialog the toolbar has just opened, if any.
OneStepDialog* openOneStep() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<OneStepDialog*>(top); d && d->isVisible()) return d;
    return nullptr;
}

int turns(Window1* w, controls::RecordingResponder& responder, int count) {
    static const char* const idents[] = {"PM-001", "PM-002", "PM-ÄÖ"};
    QRandomGenerator random(static_cast<quint32>(QCoreApplication::applicationPid()));
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        const int gauge = random.bounded(3);
        App.index = gauge + 1;
        App.toolid = QString::fromUtf8(idents[gauge]);
        w->indextext->setText(QString::number(App.index));
        responder.shown.clear();
        const bool issueTool = random.bounded(2) == 0;
        w->Toolbar11_Action(issueTool ? w->Toolbar11->TBCheckout : w->Toolbar11->TBLock);
        // The user reads the dialog while the other desks go on.
        QThread::msleep(random.bounded(4));
        if (WindowAusgabe* d = WindowAusgabe::current()) {
            d->PopupMenuUser->setListIndex(1);
            d->PushAusgabe->click();
            if (WindowAusgabe::current()) d->PushButton2->click();
        } else if (WindowRuecknahme* d = WindowRuecknahme::current()) {
            d->PushRuecknahme->click();
            if (WindowRuecknahme::current()) d->PushButton2->click();
        } else if (OneStepDialog* d = openOneStep()) {
            d->PushButton1->click();
            if (d->isVisible()) d->PushButton2->click();
        }
        for (const auto& r : responder.shown) {
            if (r.text.startsWith(QString::fromUtf8("Das Prüfmittel ")) && r.text.contains("Status"))
                ++refused;
            else if (r.kind != controls::DialogKind::Note)
                std::printf("box %s\n", r.text.toUtf8().constData());
        }
    }
    return refused;
}

} // namespace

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
    if (prefix == QLatin1String("turns")) {
        std::printf("refused %d\n", turns(w, responder, count));
        return 0;
    }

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
