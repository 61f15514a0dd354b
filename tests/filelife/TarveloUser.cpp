// Tarvelo's user of the single-user file, as a process of its own:
//   tarvelo-file-user <program folder>
// with the preferences folder of its environment; commands as FileUser.h.
#include "FileUser.h"

#include "app/Application.h"
#include "core/Paths.h"
#include "mainwindow/Window1.h"
#include "startup/Connect.h"
#include "startup/Login.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    paths::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    return fileuser::serve(
        [] {
            App.reset();
            App.applyStartValues();
            App.netdb = 0;
            App.singleuser = true;
            Login();
            return App.connected == 0 && App.db && App.db->isOpen() ? 0 : 1;
        },
        [](int n) {
            return trvdb::executeAlone(*App.db,
                                       QStringLiteral("insert into kostenstelle (kostenstelle_id, "
                                                      "notes) values (?, ?)"),
                                       {n, QStringLiteral("Tarvelo")});
        },
        [] { CloseDB(); }, [] { return App.quitRequested; });
}
