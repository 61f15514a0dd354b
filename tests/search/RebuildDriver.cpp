// A desk that rebuilds the whole search index, as a process of its own:
//   tarvelo-rebuild-driver <sqlite|odbc|mysql> <file or database>
// chooses "Metadaten aktualisieren", confirms it and waits for the job's
// end; prints "rebuilt" then, and every box shown besides the question on
// its own line.
#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "mainwindow/Window1.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    testenv::isolateUserFolders();
    QApplication app(argc, argv);
    const QByteArray backend(argv[1]);
    const QString database = QString::fromLocal8Bit(argv[2]);
    std::shared_ptr<trvdb::Connection> c;
    trvdb::BackendKind kind = trvdb::BackendKind::SqliteFile;
    if (backend == "odbc") {
        c = testenv::odbcTo(database);
        kind = trvdb::BackendKind::Odbc;
    } else if (backend == "mysql") {
        c = testenv::mysqlTo(database);
        kind = trvdb::BackendKind::Mysql;
    } else {
        c = testenv::sqliteAt(database, false);
    }
    if (!c || !c->isOpen()) return 3;
    testenv::installAsAppConnection(c, kind);
    App.metasearchtab = true;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    Window1::get()->_menupruefmittelcreatemetadata_Action();
    if (!controls::waitForAllJobs(600000)) return 4;
    for (const auto& r : responder.shown)
        if (r.kind != controls::DialogKind::Question) std::printf("box %s\n", r.text.toUtf8().constData());
    std::printf("rebuilt\n");
    return 0;
}
