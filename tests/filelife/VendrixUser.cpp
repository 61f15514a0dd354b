// The companion's user of the single-user file, as a process of its own:
//   vendrix-file-user <station key>
// with the preferences folder of its environment; commands as FileUser.h.
#include "FileUser.h"

#include "core/Core.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    const QString key = QString::fromLocal8Bit(argv[1]);
    return fileuser::serve(
        [key] {
            vendrix::App.reset();
            vendrix::App.netdb = 0;
            vendrix::App.stationkey = key;
            return vendrix::ConnectToFileDB();
        },
        [](int n) {
            return trvdb::executeAlone(*vendrix::App.db,
                                       QStringLiteral("insert into kostenstelle (kostenstelle_id, notes) "
                                                      "values (?, ?)"),
                                       {n, QStringLiteral("TarveloVendrix")});
        },
        [] { vendrix::Event_Close(); },
        // As its main: a refused start closes the window, a quit asked for ends the program.
        [] { return vendrix::startRefused() || core().quitRequested; });
}
