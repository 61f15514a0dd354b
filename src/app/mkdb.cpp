// Writes the empty database file that comes with the program.
#include "app/Schema.h"
#include "db/SqliteConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString tmp = out + QStringLiteral(".tmp");
    // A leftover from a run that broke off would otherwise be opened here in place of a new, empty
    // file.
    QFile::remove(tmp);
    QString error;
    {
        trvdb::SqliteConnection c;
        c.setDatabaseFile(tmp);
        if (!c.connect(true)) {
            std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(tmp),
                         qPrintable(c.lastError().message));
            return 1;
        }
        // All work goes to OUTPUT.tmp, so a failure up to this point leaves an existing OUTPUT
        // untouched.
        if (!schema::createEmptyDatabase(c, schema::Dialect::Sqlite, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        c.close();
    }
    // QFile::rename does not replace an existing file, so the old output has to go first.
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
