#include "app/Application.h"
#include "app/Boxes.h"
#include "db/SqliteConnection.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    App.applyStartValues();

    // Until the main window exists the program only checks the empty
    // database that comes with it and says what it found.
    const QString file = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("tarvelo30.rsd"));
    trvdb::SqliteConnection c;
    c.setDatabaseFile(file);
    QString level;
    if (c.connect()) {
        const trvdb::Cursor cur =
            c.query(QStringLiteral("select benennung1 from trv_version where id = ?"), {3});
        if (!cur.isNil()) level = cur.text(1);
        c.close();
    }
    App.titlenote = App.programmname;
    App.notemeldung = level.isEmpty()
                          ? QStringLiteral("Die Datenbankdatei %1 fehlt oder ist beschädigt.").arg(file)
                          : QStringLiteral("Datenbankdatei %1, Version %2").arg(file, level);
    ShowMeldungNote();
    return 0;
}
