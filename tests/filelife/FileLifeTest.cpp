// Both programs on one single-user file, each a process of its own with a
// user at its boxes: a question about a leftover copy left open while the
// other program starts, a reset under another program's work, a file with
// two names. What a user was told is saved stays saved unless that user
// answered a question that named its loss.
#include "core/Backup.h"
#include "support/SqliteShell.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <sys/resource.h>
#include <unistd.h>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A user's account: its preferences folder, where its single-user file lies.
struct Home {
    QString root;
    QString folder() const { return root + QStringLiteral("/.config/Tarvelo"); }
    QString file() const { return folder() + QStringLiteral("/tarvelo30.rsd"); }
    QString copy() const { return file() + QStringLiteral(".000"); }
};

Home newHome(const char* name) {
    Home h{testenv::freshDir(QString::fromLatin1(name))};
    EXPECT_TRUE(QDir().mkpath(h.folder()));
    return h;
}

// The file as another desk reads it: the rows booked, or nothing when it holds no database.
std::set<int> bookedIn(const QString& file) {
    std::set<int> rows;
    if (!QFileInfo::exists(file)) return rows;
    auto c = testenv::sqliteAt(file, false);
    for (auto cur = c->query(QStringLiteral("select kostenstelle_id from kostenstelle where "
                                            "kostenstelle_id >= 1000"));
         !cur.isNil() && !cur.eof(); cur.moveNext())
        rows.insert(cur.text(1).toInt());
    return rows;
}

// One program's user, a process of its own.
class User {
  public:
    enum Program { Tarvelo, Vendrix };
    // child: run in the user's process before the program starts (a limit of its own).
    User(Program program, const Home& home, std::function<void()> child = {}) : program_(program) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.root + QStringLiteral("/.config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p_.setProcessEnvironment(env);
        p_.setProcessChannelMode(QProcess::SeparateChannels);
        p_.setStandardErrorFile(QProcess::nullDevice());
        if (child) p_.setChildProcessModifier(child);
        if (program == Tarvelo) {
            static const QString folder = [] {
                const QString f = testenv::freshDir(QStringLiteral("program"));
                QFile::copy(QStringLiteral(TARVELO_EMPTY_DB), f + QStringLiteral("/tarvelo30.rsd"));
                return f;
            }();
            p_.start(QStringLiteral(TARVELO_TARVELO_USER), {folder});
        } else {
            p_.start(QStringLiteral(TARVELO_VENDRIX_USER), {QStringLiteral("desk-%1").arg(++keys_)});
        }
        p_.waitForStarted();
    }
    ~User() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }
    const char* name() const { return program_ == Tarvelo ? "Tarvelo" : "TarveloVendrix"; }
    void send(const QByteArray& line) {
        p_.write(line + '\n');
        p_.waitForBytesWritten();
    }
    // The next line the user tells; empty when it ended or told nothing for a minute.
    QString next() {
        QDeadlineTimer deadline(60000);
        while (!p_.canReadLine()) {
            if (p_.state() == QProcess::NotRunning || deadline.hasExpired()) return {};
            p_.waitForReadyRead(200);
        }
        return QString::fromUtf8(p_.readLine()).trimmed();
    }
    // The next line other than a box within ms; empty when none came.
    QString nextWithin(int ms) {
        QDeadlineTimer deadline(ms);
        for (;;) {
            while (!p_.canReadLine()) {
                if (p_.state() == QProcess::NotRunning || deadline.hasExpired()) return {};
                p_.waitForReadyRead(20);
            }
            const QString line = QString::fromUtf8(p_.readLine()).trimmed();
            if (!line.startsWith(QStringLiteral("box\t"))) return line;
            boxes << line.mid(4);
        }
    }
    // Lines up to one that begins with any of `ends`, the boxes told on the way kept.
    QString until(const QStringList& ends) {
        for (;;) {
            const QString line = next();
            if (line.isEmpty()) return line;
            if (line.startsWith(QStringLiteral("box\t"))) boxes << line.mid(4);
            if (line == QLatin1String("ends")) quits = true;
            for (const QString& e : ends)
                if (line.startsWith(e)) return line;
        }
    }
    // "start": "asked\t<buttons>\t<text>" when the question is shown, else "started N".
    QString start() {
        send("start");
        return until({QStringLiteral("asked"), QStringLiteral("started")});
    }
    bool startsOpen() { return start() == QLatin1String("started 0"); }
    QString answer(int button) {
        send("answer " + QByteArray::number(button));
        return until({QStringLiteral("asked"), QStringLiteral("started")});
    }
    bool book(int n) {
        send("book " + QByteArray::number(n));
        return until({QStringLiteral("booked"), QStringLiteral("unbooked")}) ==
               QStringLiteral("booked %1").arg(n);
    }
    void end() {
        send("end");
        until({QStringLiteral("ended")});
        p_.waitForFinished(60000);
    }
    void kill9() {
        ::kill(static_cast<pid_t>(p_.processId()), SIGKILL);
        p_.waitForFinished(60000);
    }
    bool running() const { return p_.state() != QProcess::NotRunning; }
    qint64 pid() const { return p_.processId(); }
    bool told(const QString& part) const {
        for (const QString& b : boxes)
            if (b.contains(part)) return true;
        return false;
    }
    QStringList boxes;
    // The start ended the program.
    bool quits = false;

  private:
    Program program_;
    QProcess p_;
    static inline int keys_ = 0;
};

QStringList buttonsOf(const QString& asked) {
    return asked.section(QLatin1Char('\t'), 1, 1).split(QLatin1Char(','));
}

// A file as a first start of Tarvelo leaves it.
void newFile(const Home& h) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_EMPTY_DB), h.file()));
    QFile::setPermissions(h.file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A run of the program that booked row `n` after its copy was made and was killed.
void crashedRun(User::Program program, const Home& h, int n) {
    User run(program, h);
    ASSERT_TRUE(run.startsOpen()) << run.boxes.join('\n').toStdString();
    ASSERT_TRUE(run.book(n));
    run.kill9();
    // Beside the file the name leads to.
    ASSERT_TRUE(QFile::exists(QFileInfo(h.file()).canonicalFilePath() + QStringLiteral(".000")));
}

const QString ClaimHeld = u("wird gerade von einem anderen Programm geöffnet, das nach ihr fragt");

// The one program's question about the other's leftover copy stands open:
// the other program's start meanwhile is refused in words and books
// nothing the answer could throw away.
TEST(FileLife, AStartWhileTheOtherProgramsQuestionStandsIsRefusedInWords) {
    for (const auto& [asker, other] :
         {std::pair{User::Tarvelo, User::Vendrix}, {User::Vendrix, User::Tarvelo}}) {
        SCOPED_TRACE(asker == User::Tarvelo ? "Tarvelo asks" : "the companion asks");
        const Home h = newHome("home");
        newFile(h);
        crashedRun(asker, h, 1000);
        User asking(asker, h);
        const QString asked = asking.start();
        ASSERT_TRUE(asked.startsWith(QStringLiteral("asked"))) << asked.toStdString();
        ASSERT_TRUE(buttonsOf(asked).contains(u("Zurücksetzen"))) << asked.toStdString();

        User meanwhile(other, h);
        const bool opened = meanwhile.startsOpen();
        const bool booked = opened && meanwhile.book(1100);
        EXPECT_FALSE(opened);
        EXPECT_TRUE(meanwhile.told(ClaimHeld)) << meanwhile.boxes.join('\n').toStdString();
        EXPECT_EQ(meanwhile.boxes.size(), 1) << meanwhile.boxes.join('\n').toStdString();
        // And the program ends: no window is left without a database.
        EXPECT_TRUE(meanwhile.quits);

        // "Zurücksetzen": the file is the copy again, and nothing the other user was told of is lost.
        EXPECT_EQ(asking.answer(1), QStringLiteral("started 1"));
        EXPECT_FALSE(QFile::exists(h.copy()));
        if (booked) {
            EXPECT_TRUE(bookedIn(h.file()).count(1100)) << "the other user's booking was thrown away";
        }
        EXPECT_EQ(bookedIn(h.file()), std::set<int>{});
        meanwhile.end();

        // Once answered, the other program starts.
        User later(other, h);
        EXPECT_TRUE(later.startsOpen()) << later.boxes.join('\n').toStdString();
        EXPECT_TRUE(later.book(1200));
        later.end();
        EXPECT_EQ(bookedIn(h.file()), std::set<int>{1200});
    }
}

// The reset does only what the question told: a file changed or moved
// since it was asked, or held by another program now, is not reset, and the
// user is told what to do next.
TEST(FileLife, AResetIsRefusedWhenTheFileChangedOrIsHeldSinceTheQuestion) {
    enum Meanwhile { Written, Read, Moved };
    const struct {
        const char* road;
        Meanwhile meanwhile;
        const char* advice;
    } roads[] = {
        {"written since the question", Written, "Starten Sie Tarvelo erneut; dann wird neu gefragt."},
        {"read by another program now", Read,
         "Beenden Sie das andere Programm und starten Sie Tarvelo erneut; dann wird neu gefragt."},
        {"moved away since the question", Moved, "Starten Sie Tarvelo erneut; dann wird neu gefragt."},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        const Home h = newHome("home");
        newFile(h);
        crashedRun(User::Tarvelo, h, 1000);
        const QByteArray copy = [&] {
            QFile f(h.copy());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        User asking(User::Tarvelo, h);
        ASSERT_TRUE(asking.start().startsWith(QStringLiteral("asked")));
        const QString away = h.root + QStringLiteral("/away.rsd");
        // A program that takes no part in the claim (an older one, a tool).
        std::unique_ptr<trvdb::SqliteConnection> other;
        std::unique_ptr<trvdb::TransactionGuard> reading;
        if (road.meanwhile == Written) {
            other = testenv::sqliteAt(h.file(), false);
            ASSERT_TRUE(trvdb::executeAlone(
                *other, "insert into kostenstelle (kostenstelle_id, notes) values (1300, 'other')", {}));
        } else if (road.meanwhile == Read) {
            other = testenv::sqliteAt(h.file(), false);
            reading = std::make_unique<trvdb::TransactionGuard>(*other);
            ASSERT_TRUE(reading->execute("select count(*) from kostenstelle"));
            auto cur = other->query(QStringLiteral("select count(*) from kostenstelle"));
            ASSERT_FALSE(cur.isNil());
        } else {
            ASSERT_TRUE(QFile::rename(h.file(), away));
        }
        EXPECT_EQ(asking.answer(1), QStringLiteral("started 1"));
        ASSERT_EQ(asking.boxes.size(), 1) << asking.boxes.join('\n').toStdString();
        EXPECT_TRUE(asking.told(u("wurde nicht zurückgesetzt"))) << asking.boxes.join('\n').toStdString();
        EXPECT_TRUE(asking.boxes[0].endsWith(u(road.advice))) << asking.boxes[0].toStdString();
        reading.reset();
        other.reset();
        // Nothing changed: the other program's row is there, the copy still is.
        const std::set<int> expected =
            road.meanwhile == Written ? std::set<int>{1000, 1300} : std::set<int>{1000};
        EXPECT_EQ(bookedIn(road.meanwhile == Moved ? away : h.file()), expected);
        if (road.meanwhile == Moved) {
            EXPECT_FALSE(QFile::exists(h.file()));
        }
        QFile f(h.copy());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), copy);
    }
}

// A file another program holds locked while the question is worked out: no
// way back is offered over its work.
TEST(FileLife, NoResetIsOfferedWhileAnotherProgramHoldsTheFileLocked) {
    const Home h = newHome("home");
    newFile(h);
    crashedRun(User::Tarvelo, h, 1000);
    auto other = testenv::sqliteAt(h.file(), false);
    // Its write lock kept after its commit.
    ASSERT_TRUE(trvdb::executeAlone(*other, "PRAGMA locking_mode = exclusive", {}));
    ASSERT_TRUE(
        trvdb::executeAlone(*other, "update kostenstelle set notes = 'held' where kostenstelle_id = 1", {}));
    User asking(User::Tarvelo, h);
    const QString asked = asking.start();
    ASSERT_TRUE(asked.startsWith(QStringLiteral("asked")))
        << asked.toStdString() << asking.boxes.join('\n').toStdString();
    EXPECT_FALSE(buttonsOf(asked).contains(u("Zurücksetzen"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(u("ein anderes Programm hält sie gesperrt"))) << asked.toStdString();
    EXPECT_EQ(asking.answer(0), QStringLiteral("started 1"));
    other.reset();
    EXPECT_TRUE(QFile::exists(h.copy()));
}

// A file with a second name (a hard link in another account) is refused by
// both programs in words before anything is copied or written; a symbolic
// link leads both to the one file and its one copy.
TEST(FileLife, AFileWithTwoNamesIsRefusedAndALinkLeadsToTheOneFile) {
    const Home a = newHome("hA");
    const Home b = newHome("hB");
    newFile(a);
    ASSERT_EQ(::link(QFile::encodeName(a.file()).constData(), QFile::encodeName(b.file()).constData()), 0);
    for (User::Program program : {User::Tarvelo, User::Vendrix})
        for (const Home* h : {&a, &b}) {
            User user(program, *h);
            SCOPED_TRACE(user.name());
            EXPECT_FALSE(user.startsOpen());
            EXPECT_TRUE(user.told(u("hat mehr als einen Namen"))) << user.boxes.join('\n').toStdString();
            EXPECT_TRUE(user.quits);
            EXPECT_FALSE(QFile::exists(a.copy()));
            EXPECT_FALSE(QFile::exists(b.copy()));
            user.end();
        }
    EXPECT_EQ(bookedIn(a.file()), std::set<int>{});

    // Through a symbolic link: the companion killed there, Tarvelo's start here asks about its copy.
    ASSERT_TRUE(QFile::remove(b.file()));
    ASSERT_TRUE(QFile::link(a.file(), b.file()));
    crashedRun(User::Vendrix, b, 1000);
    User asking(User::Tarvelo, a);
    const QString asked = asking.start();
    EXPECT_TRUE(asked.startsWith(QStringLiteral("asked"))) << asked.toStdString();
    EXPECT_EQ(asking.answer(buttonsOf(asked).indexOf(QStringLiteral("Aktuelle Datei behalten"))),
              QStringLiteral("started 0"));
    EXPECT_TRUE(asking.book(1001));
    asking.end();
    EXPECT_EQ(bookedIn(b.file()), (std::set<int>{1000, 1001}));
}

// A file as a user's years leave it: 504 gauges and 100 transactions, the newest of 02.03.2026.
void populate(const QString& file) {
    auto c = testenv::sqliteAt(file, false);
    ASSERT_TRUE(trvdb::executeAlone(
        *c,
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 504) insert into artikel "
        "(artikel_id, ident_nr, datum_erstellt) select i, 'P-' || i, '2025-01-01' from n"));
    ASSERT_TRUE(trvdb::executeAlone(
        *c,
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) insert into vorgang "
        "(vorgang_id, artikel_id, vorgangart_id, vorgangdatum) select i, i, 1, '2026-03-0' || (i / 50) "
        "from n"));
}

QStringList asideBeside(const Home& h) {
    return QDir(h.folder()).entryList({QStringLiteral("tarvelo30.rsd.000.aside-*")}, QDir::Files);
}

// The words of the program that shows them.
QString damagedVersionRows(const Home& h, const char* program = "Tarvelo") {
    return u("Die Datenbankdatei %1 ist beschädigt: ihre Versionszeilen (Tabelle trv_version) fehlen oder "
             "sind "
             "unvollständig. Sie enthält noch 504 Prüfmittel und 100 Vorgänge. %2 hat nichts an ihr "
             "geändert. Legen Sie eine Sicherung der Datenbankdatei an ihre Stelle, oder bewahren Sie die "
             "Datei "
             "für eine Reparatur auf; entfernen Sie sie nicht, denn mit ihr gingen die Daten in ihr "
             "verloren.")
        .arg(h.file(), QLatin1String(program));
}

QString logOf(const Home& h);

const QString RemoveAdvice = u("oder entfernen Sie die Datei, damit Tarvelo beim nächsten Start eine leere "
                               "Datenbank anlegt");

// What each program's start says of a file it cannot work on: removing it
// is advised only for a file that holds none of Tarvelo's tables; one
// whose version rows are gone is named damaged with what it still holds.
TEST(FileLife, OnlyAFileWithoutTarvelosTablesIsAdvisedToBeRemoved) {
    const struct {
        const char* file;
        std::function<void(const Home&)> make;
        QString says;
        bool removeAdvice;
    } cases[] = {
        {"504 gauges, no version rows",
         [](const Home& h) {
             newFile(h);
             populate(h.file());
             auto c = testenv::sqliteAt(h.file(), false);
             ASSERT_TRUE(trvdb::executeAlone(*c, "delete from trv_version"));
         },
         {},
         false},
        {"an empty file",
         [](const Home& h) {
             QFile f(h.file());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         u("ist leer."), true},
        {"another program's database",
         [](const Home& h) {
             auto c = testenv::sqliteAt(h.file(), true);
             ASSERT_TRUE(trvdb::executeAlone(*c, "create table kunden (id integer, name varchar)"));
         },
         u("enthält keine Tarvelo-Datenbank."), true},
    };
    for (const auto& c : cases)
        for (User::Program program : {User::Tarvelo, User::Vendrix}) {
            const Home h = newHome("home");
            c.make(h);
            const QByteArray before = [&] {
                QFile f(h.file());
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            User user(program, h);
            SCOPED_TRACE(std::string(c.file) + ", " + user.name());
            EXPECT_EQ(user.start(), QStringLiteral("started 1"));
            ASSERT_EQ(user.boxes.size(), 1) << user.boxes.join('\n').toStdString();
            const QString& box = user.boxes[0];
            if (c.says.isEmpty()) {
                EXPECT_TRUE(box.contains(damagedVersionRows(h, user.name()))) << box.toStdString();
            } else {
                EXPECT_TRUE(box.contains(c.says)) << box.toStdString();
            }
            EXPECT_EQ(box.contains(RemoveAdvice), c.removeAdvice) << box.toStdString();
            user.end();
            if (c.says.isEmpty()) {
                // The log in English, what the file still holds too.
                EXPECT_TRUE(
                    logOf(h).contains(QStringLiteral("It still holds 504 gauges and 100 transactions.")))
                    << logOf(h).toStdString();
                EXPECT_FALSE(logOf(h).contains(u("Sie enthält noch"))) << logOf(h).toStdString();
            }
            QFile f(h.file());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before) << "a refused start changed the file";
        }
}

// A copy beside the file is the way back only when it is this database's
// own: a copy of another database (the empty one Tarvelo starts from) is
// put aside under a name of its own and named, the file and its records
// untouched; the own copy's question says what a reset changes.
TEST(FileLife, OnlyTheDatabasesOwnCopyIsOfferedAsTheWayBack) {
    for (User::Program program : {User::Tarvelo, User::Vendrix}) {
        const Home h = newHome("home");
        newFile(h);
        populate(h.file());
        // The user's database has run, and booked, before.
        {
            User first(User::Tarvelo, h);
            ASSERT_TRUE(first.startsOpen()) << first.boxes.join('\n').toStdString();
            ASSERT_TRUE(first.book(1000));
            first.end();
        }
        ASSERT_FALSE(QFile::exists(h.copy()));
        // A calibration booked later with an earlier date, and a gauge changed at a time of day.
        {
            auto c = testenv::sqliteAt(h.file(), false);
            ASSERT_TRUE(trvdb::executeAlone(*c, "insert into vorgang (vorgang_id, artikel_id, vorgangart_id, "
                                                "vorgangdatum) values (101, 1, 1, '2026-01-15 09:30:00')"));
            ASSERT_TRUE(trvdb::executeAlone(
                *c, "update artikel set datum_geaendert = '2026-02-10 14:05:00' where artikel_id = 3"));
        }
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_EMPTY_DB), h.copy()));
        const QByteArray foreign = [&] {
            QFile f(h.copy());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        User user(program, h);
        SCOPED_TRACE(user.name());
        EXPECT_EQ(user.start(), QStringLiteral("started 0")) << "a foreign copy asked about";
        EXPECT_TRUE(
            user.told(u("wurde nicht beim letzten Start der Datenbankdatei %1 angelegt").arg(h.file())))
            << user.boxes.join('\n').toStdString();
        const QStringList aside = asideBeside(h);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(user.told(u("beiseitegelegt"))) << user.boxes.join('\n').toStdString();
        EXPECT_TRUE(user.told(QDir(h.folder()).filePath(aside[0])));
        QFile kept(QDir(h.folder()).filePath(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), foreign);
        EXPECT_TRUE(user.book(1001));
        user.kill9();
        EXPECT_EQ(bookedIn(h.file()), (std::set<int>{1000, 1001}));
        // Booked after the copy was made: a lab's calibration of an earlier
        // date, and one of Tarvelo's own with its time of day.
        {
            auto c = testenv::sqliteAt(h.file(), false);
            ASSERT_TRUE(trvdb::executeAlone(
                *c,
                "insert into vorgang (vorgang_id, artikel_id, vorgangart_id, vorgangdatum, datum_erstellt) "
                "values (102, 2, 8, '2024-03-14', '2026-05-20'), "
                "(103, 4, 1, '2026-05-20  16:45', '2026-05-20')"));
        }

        // Its own copy, left by that crash: offered, and the question tells
        // both sides, each by when its newest change was made (the lab's
        // calibration stored its day alone, so the day of 16:45 is told
        // without a time), and what a reset loses where the counts alone
        // would not show it (the booking's master data row).
        User asking(program, h);
        const QString asked = asking.start();
        ASSERT_TRUE(asked.startsWith(QStringLiteral("asked"))) << asked.toStdString();
        ASSERT_TRUE(buttonsOf(asked).contains(u("Zurücksetzen"))) << asked.toStdString();
        // Each side's date after its name: it tells of the whole side.
        EXPECT_TRUE(asked.contains(u("Die Datenbankdatei (zuletzt geändert am 20.05.2026) enthält jetzt 504 "
                                     "Prüfmittel, 103 Vorgänge und ")))
            << asked.toStdString();
        EXPECT_TRUE(asked.contains(u("Stammdatensätze, die Sicherung (zuletzt geändert am 02.03.2026) 504 "
                                     "Prüfmittel, 101 Vorgänge und ")))
            << asked.toStdString();
        EXPECT_TRUE(asked.contains(u("Zurücksetzen verwirft, was seit der Sicherung neu oder geändert ist: 0 "
                                     "Prüfmittel, 2 Vorgänge und 1 Stammdatensatz; es bringt zurück, was "
                                     "seitdem gelöscht oder geändert wurde: 0 Prüfmittel, 0 Vorgänge und 0 "
                                     "Stammdatensätze.")))
            << asked.toStdString();
        EXPECT_EQ(asking.answer(int(buttonsOf(asked).indexOf(u("Zurücksetzen")))),
                  QStringLiteral("started 1"));
        asking.end();
        EXPECT_EQ(bookedIn(h.file()), std::set<int>{1000});
        EXPECT_EQ(asideBeside(h).size(), 1);
        // The copy put aside was told once more at the next start, with where it lies; not again.
        EXPECT_TRUE(asking.told(u("wurde beiseitegelegt und liegt weiter unter: %1")
                                    .arg(QDir(h.folder()).filePath(asideBeside(h).value(0)))))
            << asking.boxes.join('\n').toStdString();
        User quiet(program, h);
        EXPECT_EQ(quiet.start(), QStringLiteral("started 0"));
        EXPECT_TRUE(quiet.boxes.isEmpty()) << quiet.boxes.join('\n').toStdString();
        quiet.end();
    }
}

// The companion's transfer stores the day it booked, not its time, and the
// lab's date as the check's; the copy of the start before it holds a booking
// of Tarvelo's of the same day, with its time and its gauge's change of that
// day. Killed after the transfer (or after a gauge was deleted, which leaves
// no date), the question's two sides do not read alike: each side's newest
// change is today's, and the file's is told as made after the backup; what
// differs is named as what a reset throws away or brings back.
TEST(FileLife, AChangeAfterTheCopyIsNotToldAsTheCopysNewestChange) {
    const struct {
        const char* change;
        const char* sql; // ?: today
        const char* loss;
    } cases[] = {
        {"the transfer of 150 lab calibrations",
         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 150) insert into vorgang "
         "(vorgang_id, artikel_id, vorgangart_id, vorgangdatum, datum_erstellt, intern) select 200 + i, i, "
         "8, "
         "'2026-03-14', ?, '0' from n",
         "Zurücksetzen verwirft, was seit der Sicherung neu oder geändert ist: 0 Prüfmittel, 150 Vorgänge "
         "und 1 Stammdatensatz;"},
        {"a gauge deleted", "delete from artikel where artikel_id = 504 and ? <> ''",
         "es bringt zurück, was seitdem gelöscht oder geändert wurde: 1 Prüfmittel, 0 Vorgänge und 0 "
         "Stammdatensätze."},
    };
    for (const auto& c : cases)
        for (User::Program program : {User::Tarvelo, User::Vendrix}) {
            const Home h = newHome("home");
            newFile(h);
            populate(h.file());
            {
                User first(User::Tarvelo, h);
                ASSERT_TRUE(first.startsOpen()) << first.boxes.join('\n').toStdString();
                first.end();
            }
            const QDateTime now = QDateTime::currentDateTime();
            const QString today = now.toString(QStringLiteral("yyyy-MM-dd"));
            // Tarvelo's own booking of today, as it stores it, before the start whose copy is left.
            {
                auto db = testenv::sqliteAt(h.file(), false);
                ASSERT_TRUE(
                    trvdb::executeAlone(*db,
                                        "insert into vorgang (vorgang_id, artikel_id, vorgangart_id, "
                                        "vorgangdatum, datum_erstellt) values (101, 1, 1, ?, ?)",
                                        {today + QStringLiteral("  ") + now.toString(u("HH:mm")), today}));
                ASSERT_TRUE(trvdb::executeAlone(
                    *db, "update artikel set vorgang_id = 101, datum_geaendert = ? where artikel_id = 1",
                    {today}));
            }
            crashedRun(program, h, 1000);
            {
                auto db = testenv::sqliteAt(h.file(), false);
                ASSERT_TRUE(trvdb::executeAlone(*db, QLatin1String(c.sql), {today}));
            }
            User asking(program, h);
            SCOPED_TRACE(std::string(c.change) + ", " + asking.name());
            const QString asked = asking.start();
            ASSERT_TRUE(asked.startsWith(QStringLiteral("asked"))) << asked.toStdString();
            QStringList sides;
            for (const QRegularExpressionMatch& m :
                 QRegularExpression(u("\\(zuletzt geändert [^)]*\\)")).globalMatch(asked))
                sides << m.captured(0);
            ASSERT_EQ(sides.size(), 2) << asked.toStdString();
            EXPECT_NE(sides[0], sides[1]) << asked.toStdString();
            EXPECT_EQ(sides[0], u("(zuletzt geändert heute, nach der Sicherung)"));
            EXPECT_EQ(sides[1], u("(zuletzt geändert heute)"));
            EXPECT_TRUE(asked.contains(u(c.loss))) << asked.toStdString();
            EXPECT_EQ(asking.answer(0), QStringLiteral("started 1"));
            asking.end();
        }
}

int gaugesIn(const QString& file, const char* where = "1 = 1");
QByteArray bytesOf(const QString& file);

// A copy of the database made by hand (the same identity) is a database of
// its own once it has started: the first one's crash copy put beside it is no
// way back for it, whatever it holds. It is put aside and named, and the
// second database and its records stay as they are.
TEST(FileLife, ACrashCopyOfAHandMadeCopyOfTheDatabaseIsNotOfferedBesideTheOther) {
    for (User::Program program : {User::Tarvelo, User::Vendrix}) {
        const Home first = newHome("hFirst");
        const Home second = newHome("hSecond");
        newFile(first);
        populate(first.file());
        {
            User run(User::Tarvelo, first);
            ASSERT_TRUE(run.startsOpen()) << run.boxes.join('\n').toStdString();
            run.end();
        }
        ASSERT_TRUE(QFile::copy(first.file(), second.file()));
        {
            auto c = testenv::sqliteAt(second.file(), false);
            ASSERT_TRUE(trvdb::executeAlone(*c, "delete from artikel where artikel_id > 304"));
        }
        {
            User run(program, second);
            ASSERT_TRUE(run.startsOpen()) << run.boxes.join('\n').toStdString();
            ASSERT_TRUE(run.book(2000));
            run.end();
        }
        crashedRun(program, first, 1000);
        ASSERT_TRUE(QFile::copy(first.copy(), second.copy()));
        const QByteArray fileBefore = bytesOf(second.file());
        User user(program, second);
        SCOPED_TRACE(user.name());
        EXPECT_EQ(user.start(), QStringLiteral("started 0")) << "another database's crash copy asked about";
        EXPECT_TRUE(
            user.told(u("wurde nicht beim letzten Start der Datenbankdatei %1 angelegt").arg(second.file())))
            << user.boxes.join('\n').toStdString();
        EXPECT_EQ(asideBeside(second).size(), 1);
        user.end();
        EXPECT_EQ(gaugesIn(second.file()), 304);
        EXPECT_EQ(bookedIn(second.file()), std::set<int>{2000});
    }
}

// While the question stands, the copy it asked about is replaced by another
// file (a backup the user puts there): "Aktuelle Datei behalten" deletes
// nothing, says so, and the start ends refused; the file put there stays,
// and the next start asks about it.
TEST(FileLife, AKeepAnswerActsOnlyOnTheCopyTheQuestionNamed) {
    for (User::Program program : {User::Tarvelo, User::Vendrix}) {
        const Home h = newHome("home");
        newFile(h);
        populate(h.file());
        crashedRun(program, h, 1000);
        User asking(program, h);
        SCOPED_TRACE(asking.name());
        const QString asked = asking.start();
        ASSERT_TRUE(asked.startsWith(QStringLiteral("asked"))) << asked.toStdString();
        const int keep = int(buttonsOf(asked).indexOf(u("Aktuelle Datei behalten")));
        ASSERT_GE(keep, 0) << asked.toStdString();
        const QString backup = h.root + QStringLiteral("/backup.rsd");
        ASSERT_TRUE(QFile::copy(h.file(), backup));
        ASSERT_TRUE(QFile::remove(h.copy()));
        ASSERT_TRUE(QFile::copy(backup, h.copy()));
        const QByteArray put = bytesOf(h.copy());
        EXPECT_EQ(asking.answer(keep), QStringLiteral("started 1"));
        EXPECT_TRUE(asking.quits);
        EXPECT_TRUE(asking.told(u("Die Sicherung %1 wurde nicht gelöscht: an ihrer Stelle liegt jetzt eine "
                                  "andere Datei als die, nach der gefragt wurde.")
                                    .arg(h.copy())))
            << asking.boxes.join('\n').toStdString();
        EXPECT_TRUE(logOf(h).contains(
            QStringLiteral("%1 was not deleted: another file lies there since the question was asked")
                .arg(h.copy())))
            << logOf(h).toStdString();
        asking.end();
        EXPECT_TRUE(bytesOf(h.copy()) == put) << "the file put in the copy's place was changed or deleted";
        EXPECT_EQ(bookedIn(h.file()), std::set<int>{1000});
        User next(program, h);
        EXPECT_TRUE(next.start().startsWith(QStringLiteral("asked")));
        next.answer(0);
        next.end();
    }
}

// While the box that puts another database's copy aside stands, a file is
// put in the copy's place (a backup the user lays there): its OK deletes
// nothing, names the file kept, and the start ends refused; the file put
// there and the copy put aside both stay as they are.
TEST(FileLife, AFilePutInTheCopysPlaceWhileItIsPutAsideIsKeptAndNamed) {
    for (User::Program program : {User::Tarvelo, User::Vendrix}) {
        const Home h = newHome("home");
        newFile(h);
        populate(h.file());
        {
            User first(User::Tarvelo, h);
            ASSERT_TRUE(first.startsOpen()) << first.boxes.join('\n').toStdString();
            first.end();
        }
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_EMPTY_DB), h.copy()));
        const QByteArray foreign = bytesOf(h.copy());
        User user(program, h);
        SCOPED_TRACE(user.name());
        user.send("hold");
        user.send("start");
        const QString held = user.until({QStringLiteral("held"), QStringLiteral("started")});
        ASSERT_TRUE(held.startsWith(QStringLiteral("held"))) << held.toStdString();
        EXPECT_TRUE(
            held.contains(u("wurde nicht beim letzten Start der Datenbankdatei %1 angelegt").arg(h.file())))
            << held.toStdString();
        const QStringList aside = asideBeside(h);
        ASSERT_EQ(aside.size(), 1);
        const QString backup = h.root + QStringLiteral("/backup.rsd");
        ASSERT_TRUE(QFile::copy(h.file(), backup));
        ASSERT_TRUE(QFile::copy(backup, h.copy()));
        const QByteArray put = bytesOf(h.copy());
        user.send("go");
        const QString next = user.until({QStringLiteral("held"), QStringLiteral("started")});
        ASSERT_TRUE(next.startsWith(QStringLiteral("held"))) << next.toStdString();
        // That box asked nothing: its words say what it told of.
        EXPECT_TRUE(next.contains(u("Die Sicherung %1 wurde nicht gelöscht: an ihrer Stelle liegt jetzt eine "
                                    "andere Datei als die, von der die Meldung sprach. An ihr und an der "
                                    "Datenbankdatei %2 wurde nichts geändert.")
                                      .arg(h.copy(), h.file())))
            << next.toStdString();
        EXPECT_FALSE(next.contains(u("gefragt wurde"))) << next.toStdString();
        EXPECT_TRUE(logOf(h).contains(
            QStringLiteral("%1 was not deleted: another file lies there since the message was shown")
                .arg(h.copy())))
            << logOf(h).toStdString();
        user.send("go");
        EXPECT_EQ(user.until({QStringLiteral("started")}), QStringLiteral("started 1"));
        user.end();
        EXPECT_TRUE(bytesOf(h.copy()) == put) << "the file put in the copy's place was changed or deleted";
        EXPECT_TRUE(bytesOf(QDir(h.folder()).filePath(aside[0])) == foreign);
        EXPECT_EQ(gaugesIn(h.file()), 504);
    }
}

bool soundTarveloDatabase(const QString& file);

int gaugesIn(const QString& file, const char* where) {
    auto c = testenv::sqliteAt(file, false);
    auto cur = c->query(QStringLiteral("select count(*) from artikel where ") + QLatin1String(where));
    return cur.isNil() ? -1 : cur.text(1).toInt();
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The copy a crash left is this database's own even where the file cannot
// show it by its identity: a file that lost its version rows (its identity
// with them), and a file of the version before identities beside a copy of
// its own from before a gauge was deleted, are offered their copy with what
// each holds, and a reset brings the copy back. A copy that holds none of an
// older file's gauges (the empty database Tarvelo starts from, another
// older database) is put aside; beside a file without version rows the
// start then ends, refused for its file.
TEST(FileLife, ACopyIsToldOwnByItsIdentityOrByTheGaugesBothHold) {
    enum Copy { Own, Template, OtherDatabase };
    const struct {
        const char* name;
        bool identities;  // the file had run with this version: file and copy carry one
        bool versionRows; // the file still holds its version rows after the crash
        Copy copy;
    } cases[] = {
        {"version rows lost, own copy", true, false, Own},
        {"older file, own copy, a gauge deleted since", false, true, Own},
        {"older file, the empty database", false, true, Template},
        {"older file, another older database", false, true, OtherDatabase},
        {"older file without version rows, the empty database", false, false, Template},
    };
    for (const auto& c : cases)
        for (User::Program program : {User::Tarvelo, User::Vendrix}) {
            const Home h = newHome("home");
            newFile(h);
            populate(h.file());
            if (c.identities) {
                crashedRun(program, h, 1000);
            } else if (c.copy == Own) {
                ASSERT_TRUE(QFile::copy(h.file(), h.copy()));
            } else if (c.copy == Template) {
                ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_EMPTY_DB), h.copy()));
            } else {
                // Its gauges of the same ids and idents, made at other times.
                ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_EMPTY_DB), h.copy()));
                QFile::setPermissions(h.copy(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                populate(h.copy());
                auto other = testenv::sqliteAt(h.copy(), false);
                ASSERT_TRUE(
                    trvdb::executeAlone(*other, "update artikel set datum_erstellt = '2023-11-20 10:15:00'"));
            }
            {
                auto file = testenv::sqliteAt(h.file(), false);
                if (!c.identities) {
                    ASSERT_TRUE(trvdb::executeAlone(*file, "delete from artikel where artikel_id = 7"));
                }
                if (!c.versionRows) {
                    ASSERT_TRUE(trvdb::executeAlone(*file, "delete from trv_version"));
                }
            }
            const QByteArray copyBefore = bytesOf(h.copy());
            const QByteArray fileBefore = bytesOf(h.file());
            User user(program, h);
            SCOPED_TRACE(std::string(c.name) + ", " + user.name());
            const QString asked = user.start();
            if (c.copy == Own) {
                ASSERT_TRUE(asked.startsWith(QStringLiteral("asked"))) << asked.toStdString();
                EXPECT_FALSE(user.told(u("einer anderen Datenbank"))) << user.boxes.join('\n').toStdString();
                EXPECT_TRUE(asked.contains(QRegularExpression(
                    u("Die Datenbankdatei( \\(zuletzt geändert [^)]*\\))? enthält jetzt %1 Prüfmittel")
                        .arg(c.identities ? 504 : 503))))
                    << asked.toStdString();
                EXPECT_TRUE(asked.contains(
                    QRegularExpression(u("die Sicherung( \\(zuletzt geändert [^)]*\\))? 504 Prüfmittel"))))
                    << asked.toStdString();
                const int reset = int(buttonsOf(asked).indexOf(u("Zurücksetzen")));
                ASSERT_GE(reset, 0) << asked.toStdString();
                EXPECT_EQ(buttonsOf(asked).contains(QStringLiteral("Aktuelle Datei behalten")),
                          c.versionRows);
                EXPECT_EQ(user.answer(reset), QStringLiteral("started 1"));
                user.end();
                EXPECT_TRUE(asideBeside(h).isEmpty());
                EXPECT_EQ(gaugesIn(h.file()), 504);
                EXPECT_EQ(gaugesIn(h.file(), "artikel_id = 7"), 1);
                EXPECT_TRUE(soundTarveloDatabase(h.file()));
                continue;
            }
            // Put aside, named, and never offered as the way back.
            EXPECT_EQ(asked, c.versionRows ? QStringLiteral("started 0") : QStringLiteral("started 1"));
            EXPECT_TRUE(
                user.told(u("kann nicht als Kopie der Datenbankdatei %1 erkannt werden").arg(h.file())))
                << user.boxes.join('\n').toStdString();
            const QStringList aside = asideBeside(h);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(bytesOf(QDir(h.folder()).filePath(aside[0])) == copyBefore);
            if (!c.versionRows) {
                EXPECT_TRUE(bytesOf(h.file()) == fileBefore) << "a refused start changed the file";
                // The file's state in the log as on the screen, in English.
                EXPECT_TRUE(logOf(h).contains(
                    QStringLiteral("The current database file is damaged: its version rows are missing or "
                                   "incomplete. It still holds 503 gauges and 100 transactions.")))
                    << logOf(h).toStdString();
                EXPECT_FALSE(logOf(h).contains(u("Die aktuelle Datenbankdatei"))) << logOf(h).toStdString();
            }
            user.end();
            EXPECT_EQ(gaugesIn(h.file()), 503);
        }
}

// A start that cannot make its copy (the disk full) is refused and leaves
// the file as it was: a file of the version before identities gets none.
TEST(FileLife, AStartRefusedForItsCopyLeavesTheFileAsItWas) {
    for (User::Program program : {User::Tarvelo, User::Vendrix}) {
        const Home h = newHome("home");
        newFile(h);
        populate(h.file());
        const QByteArray before = bytesOf(h.file());
        // Room for what the start writes beside the file, not for a copy of it.
        const rlim_t room = rlim_t(before.size() / 2);
        User user(program, h, [room] {
            ::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit { room, room };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        SCOPED_TRACE(user.name());
        EXPECT_EQ(user.start(), QStringLiteral("started 1"));
        EXPECT_TRUE(user.told(QStringLiteral("Backup"))) << user.boxes.join('\n').toStdString();
        user.end();
        EXPECT_FALSE(QFile::exists(h.copy()));
        EXPECT_TRUE(bytesOf(h.file()) == before) << "a refused start changed the file";
    }
}

QString logOf(const Home& h) {
    QFile f(h.folder() + QStringLiteral("/Tarvelo.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The sqlite3 shell on the file, in exclusive locking mode: its write
// committed, it keeps the file locked and its journal beside it, the
// journal's header zeroed, until it ends; killed, it leaves that journal.
class ExclusiveShell : public testenv::SqliteShell {
  public:
    explicit ExclusiveShell(const QString& file)
        : SqliteShell(file,
                      "PRAGMA locking_mode = EXCLUSIVE;\n"
                      "update kostenstelle set notes = 'shell' where kostenstelle_id = 1;\n"
                      "select 'writ' || 'ten';\n",
                      "written") {}
};

// A journal SQLite would not roll back (its header zeroed, no lock held)
// lies beside the file once a shell in exclusive locking mode was
// killed: no end keeps the copy for it and no start asks about it. Only the
// end that really met the shell holding the file keeps its copy, and the one
// start after it asks once.
TEST(FileLife, AJournalSqliteWouldNotRollBackKeepsNoCopyAndAsksNothing) {
    const Home h = newHome("home");
    newFile(h);
    User first(User::Tarvelo, h);
    ASSERT_TRUE(first.startsOpen()) << first.boxes.join('\n').toStdString();
    ASSERT_TRUE(first.book(1000));
    {
        ExclusiveShell shell(h.file());
        first.end();
        EXPECT_TRUE(QFile::exists(h.copy())) << "the end met the shell holding the file";
        shell.kill();
    }
    const QString journal = h.file() + QStringLiteral("-journal");
    {
        QFile j(journal);
        ASSERT_TRUE(j.open(QIODevice::ReadOnly)) << "the shell left no journal";
        EXPECT_EQ(j.read(28), QByteArray(28, '\0'));
    }
    // The one start after that end asks, naming why the copy stayed.
    User asking(User::Tarvelo, h);
    const QString asked = asking.start();
    ASSERT_TRUE(asked.startsWith(QStringLiteral("asked"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(u("weil ein anderes Programm sie hielt"))) << asked.toStdString();
    ASSERT_EQ(asking.answer(int(buttonsOf(asked).indexOf(QStringLiteral("Aktuelle Datei behalten")))),
              QStringLiteral("started 0"));
    asking.end();
    EXPECT_FALSE(QFile::exists(h.copy())) << logOf(h).toStdString();
    // From then on every start opens without a question, and every end settles
    // its copy. Each start marks the file as its copy's: SQLite's own write of
    // that mark takes the journal it would never roll back away.
    for (User::Program program : {User::Tarvelo, User::Tarvelo}) {
        User user(program, h);
        SCOPED_TRACE(user.name());
        EXPECT_EQ(user.start(), QStringLiteral("started 0")) << user.boxes.join('\n').toStdString();
        EXPECT_TRUE(user.boxes.isEmpty()) << user.boxes.join('\n').toStdString();
        user.end();
        EXPECT_FALSE(QFile::exists(h.copy()));
        EXPECT_FALSE(QFile::exists(journal));
    }
    User booking(User::Vendrix, h);
    EXPECT_EQ(booking.start(), QStringLiteral("started 0")) << booking.boxes.join('\n').toStdString();
    EXPECT_TRUE(booking.book(1001));
    booking.end();
    EXPECT_FALSE(QFile::exists(h.copy()));
    EXPECT_EQ(bookedIn(h.file()), (std::set<int>{1000, 1001}));
    EXPECT_EQ(logOf(h).count(QStringLiteral("could not be checked at the end")), 1) << logOf(h).toStdString();
}

// Every reset, done or refused, is logged by either program with the file,
// the copy and what it changed: the gauges and transactions the file held
// and those it holds now.
TEST(FileLife, EveryResetDoneOrRefusedIsLoggedWithTheFileTheCopyAndWhatChanged) {
    for (User::Program program : {User::Tarvelo, User::Vendrix})
        for (const bool refused : {false, true}) {
            const Home h = newHome("home");
            newFile(h);
            crashedRun(program, h, 1000);
            // A gauge and a transaction the run saved after its copy was made.
            {
                auto c = testenv::sqliteAt(h.file(), false);
                ASSERT_TRUE(trvdb::executeAlone(*c,
                                                "insert into artikel (artikel_id, ident_nr, datum_geaendert) "
                                                "values (7, 'G-7', '2024-05-06')",
                                                {}));
                ASSERT_TRUE(trvdb::executeAlone(
                    *c,
                    "insert into vorgang (vorgang_id, artikel_id, vorgangdatum) values (9, 7, '2024-05-07')",
                    {}));
            }
            User asking(program, h);
            SCOPED_TRACE(std::string(asking.name()) + (refused ? ", refused" : ", done"));
            const QString asked = asking.start();
            ASSERT_TRUE(asked.startsWith(QStringLiteral("asked"))) << asked.toStdString();
            if (refused) {
                // Written since the question: the reset is refused.
                auto other = testenv::sqliteAt(h.file(), false);
                ASSERT_TRUE(trvdb::executeAlone(
                    *other, "insert into kostenstelle (kostenstelle_id, notes) values (1300, 'other')", {}));
            }
            EXPECT_EQ(asking.answer(int(buttonsOf(asked).indexOf(u("Zurücksetzen")))),
                      QStringLiteral("started 1"));
            asking.end();
            const QString log = logOf(h);
            if (refused) {
                EXPECT_TRUE(log.contains(
                    QStringLiteral("the database file %1 was not reset to its backup copy %2: the reset "
                                   "was refused; nothing was changed")
                        .arg(h.file(), h.copy())))
                    << log.toStdString();
            } else {
                // The crashed run's booking is one master data record more in the file.
                const QRegularExpressionMatch m =
                    QRegularExpression(
                        QRegularExpression::escape(
                            QStringLiteral(
                                "the database file %1 was reset to its backup copy %2: it held gauges "
                                "1 (newest 2024-05-06), transactions 1 (newest 2024-05-07), master "
                                "data records ")
                                .arg(h.file(), h.copy())) +
                        QStringLiteral("(\\d+), it holds gauges 0, transactions 0, master data records "
                                       "(\\d+) now"))
                        .match(log);
                ASSERT_TRUE(m.hasMatch()) << log.toStdString();
                EXPECT_EQ(m.captured(1).toInt(), m.captured(2).toInt() + 1);
            }
            EXPECT_EQ(QFile::exists(h.copy()), refused);
        }
}

// Whether a running process of the user holds a database file open that no
// name leads to any more (one a reset put another file in the place of).
bool worksOnADeletedFile(qint64 pid) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.contains(QStringLiteral("tarvelo30.rsd")) && target.endsWith(QStringLiteral(" (deleted)")))
            return true;
    }
    return false;
}

bool soundTarveloDatabase(const QString& file) {
    if (QFileInfo(file).size() == 0) return false;
    auto c = testenv::sqliteAt(file, false);
    auto check = c->query(QStringLiteral("PRAGMA quick_check"));
    if (check.isNil() || check.text(1) != QLatin1String("ok")) return false;
    auto rows = c->query(QStringLiteral("select count(*) from trv_version where id in (1, 2, 3)"));
    return !rows.isNil() && rows.text(1) == QLatin1String("3");
}

// Random interleavings of both programs' starts, questions left open and
// answered, bookings, orderly ends and kills, on one file reached by its
// path, a symbolic link and a hard link. After each step: every booking a
// user was told of is in the file unless a reset the user answered named
// its loss (what was saved before the question and is not in the copy it
// offered), no program works on a file no name leads to, no empty or
// damaged copy is offered, and no copy of another database once a start has
// made the file one of its own.
// TARVELO_FILE_LIFE_SEED repeats a run, TARVELO_FILE_LIFE_STEPS makes it longer.
TEST(FileLife, RandomInterleavingsOfBothProgramsKeepEveryToldBooking) {
    const quint32 seed = qEnvironmentVariableIsSet("TARVELO_FILE_LIFE_SEED")
                             ? quint32(qEnvironmentVariableIntValue("TARVELO_FILE_LIFE_SEED"))
                             : 11302u;
    const int steps = qEnvironmentVariableIsSet("TARVELO_FILE_LIFE_STEPS")
                          ? qEnvironmentVariableIntValue("TARVELO_FILE_LIFE_STEPS")
                          : 36;
    std::printf("file life: seed %u, %d steps a road\n", seed, steps);
    QRandomGenerator random(seed);
    enum Road { SamePath, SymbolicLink, HardLink };
    for (Road road : {SamePath, SymbolicLink, HardLink}) {
        SCOPED_TRACE(road == SamePath ? "one path" : road == SymbolicLink ? "symbolic link" : "hard link");
        const Home a = newHome("hA");
        const Home b = road == SamePath ? a : newHome("hB");
        newFile(a);
        if (road == SymbolicLink) {
            ASSERT_TRUE(QFile::link(a.file(), b.file()));
        }
        if (road == HardLink) {
            ASSERT_EQ(
                ::link(QFile::encodeName(a.file()).constData(), QFile::encodeName(b.file()).constData()), 0);
        }
        const QString real = a.file();
        const QString copy = real + QStringLiteral(".000");
        struct Slot {
            User::Program program;
            const Home* home;
            std::unique_ptr<User> user;
            bool asking = false;
            bool open = false;
            QString asked{};
            // The copy its question stands over is the empty database put beside the file.
            bool askedOverForeign = false;
        };
        Slot places[2] = {{User::Tarvelo, &a, nullptr}, {User::Vendrix, &b, nullptr}};
        // Told bookings, and those a question now standing would name as lost.
        std::set<int> told;
        std::map<int, std::set<int>> namedByQuestion;
        int nextBooking = 1000;
        QStringList trail;
        // A copy of another database put beside the file (the user moved a database in from
        // elsewhere over an old crash's copy): never the way back.
        const QByteArray foreign = [] {
            QFile f(QStringLiteral(TARVELO_EMPTY_DB));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const auto foreignThere = [&] {
            QFile f(copy);
            return f.open(QIODevice::ReadOnly) && f.readAll() == foreign;
        };
        // Whether a start has made the file a database of its own (its identity and its start's
        // mark given). Until then it is the empty database itself, byte for byte: the empty one
        // beside it is no other database's, and going back to it loses nothing.
        bool fileStarted = false;
        for (int step = 0; step < steps; ++step) {
            Slot& s = places[random.bounded(2)];
            const int what = int(random.bounded(10));
            QString did;
            if (road != HardLink && !places[0].user && !places[1].user && random.bounded(6) == 0) {
                QFile::remove(copy);
                ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_EMPTY_DB), copy));
                trail << QStringLiteral("%1. a copy of another database put beside the file").arg(step);
            }
            if (!s.user) {
                // A start: the question, an open file, or a refusal.
                s.user = std::make_unique<User>(s.program, *s.home);
                const QString got = s.user->start();
                did =
                    QStringLiteral("start %1: %2").arg(s.user->name(), got.section(QLatin1Char('\t'), 0, 1));
                if (got.startsWith(QStringLiteral("asked"))) {
                    s.asking = true;
                    s.asked = got;
                    // What a reset would lose: the told bookings the copy, read now, does not hold.
                    // A reset that then restores an older copy loses more, and is caught.
                    const std::set<int> inCopy = bookedIn(copy);
                    std::set<int> named;
                    for (int n : told)
                        if (!inCopy.count(n)) named.insert(n);
                    namedByQuestion[int(s.program)] = named;
                    s.askedOverForeign = foreignThere();
                    // A way back offered is a sound Tarvelo database, this one's own.
                    if (buttonsOf(got).contains(u("Zurücksetzen"))) {
                        EXPECT_TRUE(soundTarveloDatabase(copy)) << "an unsound copy offered at step " << step;
                        ASSERT_FALSE(fileStarted && s.askedOverForeign)
                            << "another database's copy offered at step " << step << "\n"
                            << trail.join('\n').toStdString();
                    }
                } else if (got == QLatin1String("started 0")) {
                    s.open = true;
                    fileStarted = true;
                } else {
                    s.user->end();
                    s.user.reset();
                }
            } else if (s.asking && what < 4) {
                did = QStringLiteral("%1 leaves its question open").arg(s.user->name());
            } else if (s.asking) {
                // Keep where offered, else reset where offered, else quit; now and then quit all the same.
                const QStringList buttons = buttonsOf(s.asked);
                int answer = 0;
                if (what < 7 && buttons.contains(u("Zurücksetzen")))
                    answer = int(buttons.indexOf(u("Zurücksetzen")));
                else if (what < 9 && buttons.contains(u("Aktuelle Datei behalten")))
                    answer = int(buttons.indexOf(u("Aktuelle Datei behalten")));
                const QString got = s.user->answer(answer);
                did = QStringLiteral("%1 answers %2: %3").arg(s.user->name(), buttons.value(answer), got);
                s.asking = false;
                const bool reset = buttons.value(answer) == u("Zurücksetzen") &&
                                   !s.user->told(u("wurde nicht zurückgesetzt"));
                if (reset) {
                    // What the question named is gone; what was told since must stay.
                    std::set<int> kept;
                    for (int n : told)
                        if (!namedByQuestion[int(s.program)].count(n)) kept.insert(n);
                    told = kept;
                    // The file is the copy now: the empty database again, or a copy a start made.
                    fileStarted = !s.askedOverForeign;
                }
                if (got == QLatin1String("started 0")) {
                    s.open = true;
                    fileStarted = true;
                } else {
                    s.user->end();
                    s.user.reset();
                }
            } else if (what < 5) {
                const int n = nextBooking++;
                const bool booked = s.user->book(n);
                if (booked) told.insert(n);
                did = QStringLiteral("%1 books %2: %3").arg(s.user->name()).arg(n).arg(booked);
            } else if (what < 7) {
                did = QStringLiteral("%1 ends").arg(s.user->name());
                s.user->end();
                s.user.reset();
                s.open = false;
            } else {
                did = QStringLiteral("%1 killed").arg(s.user->name());
                s.user->kill9();
                s.user.reset();
                s.open = false;
            }
            trail << QStringLiteral("%1. %2").arg(step).arg(did);
            const std::set<int> inFile = bookedIn(real);
            for (int n : told)
                ASSERT_TRUE(inFile.count(n)) << "booking " << n << " lost\n"
                                             << trail.join('\n').toStdString();
            for (const Slot& o : places)
                if (o.user && o.user->running()) {
                    ASSERT_FALSE(worksOnADeletedFile(o.user->pid()))
                        << o.user->name() << " works on a deleted file\n"
                        << trail.join('\n').toStdString();
                }
            if (road == HardLink) {
                ASSERT_FALSE(places[0].open || places[1].open || places[0].asking || places[1].asking)
                    << trail.join('\n').toStdString();
                ASSERT_FALSE(QFile::exists(copy));
            }
        }
        if (qEnvironmentVariableIsSet("TARVELO_FILE_LIFE_TRAIL"))
            std::printf("%s\n", qPrintable(trail.join('\n')));
        for (Slot& s : places)
            if (s.user) {
                if (s.asking) s.user->answer(0);
                s.user->end();
            }
    }
}

// Both programs take the same gauges to "Extern" and back through their own
// transactions at once, each group stopped at its seam between its reads and
// its writes while the test lets the other program go on, in random
// interleavings. On the file a group holds the write lock from before its
// reads to its commit: the other program's group waits at its reads and then
// decides on what the first one wrote, so no transaction writes a state the
// gauge already had (a decision on a read the other program overtook).
// TARVELO_FILE_LIFE_SEED repeats a run, TARVELO_FILE_LIFE_STEPS makes it longer.
TEST(FileLife, TwoProgramsDecidingOnTheSameGaugesTakeTurnsInsideTheirGroups) {
    const quint32 seed = qEnvironmentVariableIsSet("TARVELO_FILE_LIFE_SEED")
                             ? quint32(qEnvironmentVariableIntValue("TARVELO_FILE_LIFE_SEED"))
                             : 4711u;
    const int steps = qEnvironmentVariableIsSet("TARVELO_FILE_LIFE_STEPS")
                          ? qEnvironmentVariableIntValue("TARVELO_FILE_LIFE_STEPS")
                          : 40;
    std::printf("two writers: seed %u, %d steps\n", seed, steps);
    QRandomGenerator random(seed);
    const Home a = newHome("hM");
    newFile(a);
    {
        auto c = testenv::sqliteAt(a.file(), false);
        for (int g = 1; g <= 3; ++g)
            ASSERT_TRUE(trvdb::executeAlone(
                *c,
                QStringLiteral("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, "
                               "kostenstelle_id, hersteller_id, intervall, status_id, intern) values "
                               "(?, ?, 'Lehre', 1, 1, 1, 12, 1, 1)"),
                {g, QStringLiteral("G-%1").arg(g)}));
        ASSERT_TRUE(trvdb::executeAlone(*c, QStringLiteral("create table statuslog (n integer primary key, "
                                                           "artikel_id integer, alt integer, neu integer)")));
        ASSERT_TRUE(trvdb::executeAlone(
            *c, QStringLiteral("create trigger statuslog_t after update of status_id on artikel begin insert "
                               "into statuslog (artikel_id, alt, neu) values (old.artikel_id, old.status_id, "
                               "new.status_id); end")));
    }
    enum State { Idle, AtSeam, Waiting };
    struct Side {
        std::unique_ptr<User> user;
        State state = Idle;
    };
    Side sides[2];
    sides[0].user = std::make_unique<User>(User::Tarvelo, a);
    sides[1].user = std::make_unique<User>(User::Vendrix, a);
    for (Side& s : sides)
        ASSERT_TRUE(s.user->startsOpen()) << s.user->boxes.join('\n').toStdString();
    QStringList trail;
    // A reply after the group went on: at the next seam, or the transaction's end.
    const auto settle = [](Side& s, const QString& reply) {
        s.state = reply == QLatin1String("seam")              ? AtSeam
                  : reply.startsWith(QStringLiteral("moved")) ? Idle
                                                              : Waiting;
    };
    int moved = 0;
    for (int step = 0; step < steps; ++step) {
        std::vector<int> ready;
        for (int i = 0; i < 2; ++i)
            if (sides[i].state != Waiting) ready.push_back(i);
        ASSERT_FALSE(ready.empty()) << trail.join('\n').toStdString();
        const int i = ready[random.bounded(quint32(ready.size()))];
        Side& s = sides[i];
        Side& other = sides[1 - i];
        QString did;
        if (s.state == Idle) {
            const int g = 1 + int(random.bounded(3));
            const QByteArray command = (random.bounded(2) ? "nach " : "von ") + QByteArray::number(g);
            s.user->send(command);
            const QString reply = s.user->nextWithin(400);
            settle(s, reply);
            did = QStringLiteral("%1: %2 -> %3")
                      .arg(s.user->name(), QString::fromLatin1(command),
                           reply.isEmpty() ? QStringLiteral("waits") : reply);
        } else {
            s.user->send("go");
            const QString reply = s.user->until({QStringLiteral("moved")});
            ASSERT_FALSE(reply.isEmpty()) << trail.join('\n').toStdString();
            moved += reply == QLatin1String("moved 1");
            settle(s, reply);
            did = QStringLiteral("%1 goes on: %2").arg(s.user->name(), reply);
            if (other.state == Waiting) {
                const QString next = other.user->until({QStringLiteral("seam"), QStringLiteral("moved")});
                ASSERT_FALSE(next.isEmpty()) << trail.join('\n').toStdString();
                moved += next == QLatin1String("moved 1");
                settle(other, next);
                did += QStringLiteral("; %1 then: %2").arg(other.user->name(), next);
            }
        }
        trail << QStringLiteral("%1. %2").arg(step).arg(did);
        auto c = testenv::sqliteAt(a.file(), false);
        trvdb::Cursor stale = c->query(QStringLiteral("select count(*) from statuslog where alt = neu"));
        ASSERT_FALSE(stale.isNil());
        ASSERT_EQ(stale.text(1), QStringLiteral("0"))
            << "a state written over itself after step " << step << "\n"
            << trail.join('\n').toStdString();
    }
    for (Side& s : sides)
        if (s.state == AtSeam) {
            s.user->send("go");
            s.user->until({QStringLiteral("moved")});
        }
    for (Side& s : sides) {
        if (s.state == Waiting) s.user->until({QStringLiteral("seam"), QStringLiteral("moved")});
        s.user->end();
    }
    // The run wrote: its groups were not all refused.
    EXPECT_GT(moved, steps / 8) << trail.join('\n').toStdString();
    if (qEnvironmentVariableIsSet("TARVELO_FILE_LIFE_TRAIL"))
        std::printf("%s\n", qPrintable(trail.join('\n')));
}

// A program whose booking waits for the other program's lock on the file
// tells that program so, as either program's own start opened the file:
// the holder (a long job's step) then lets go at its next commit.
TEST(FileLife, EitherProgramWaitingForTheFileTellsTheOther) {
    for (const User::Program program : {User::Tarvelo, User::Vendrix}) {
        const Home h = newHome(program == User::Tarvelo ? "wT" : "wV");
        newFile(h);
        User user(program, h);
        ASSERT_TRUE(user.startsOpen()) << user.boxes.join('\n').toStdString();
        testenv::SqliteShell holder(h.file(), "begin immediate;\nselect 'held';\n", "held");
        EXPECT_FALSE(DatabaseLock::othersWait(h.file()));
        user.send("book 1001");
        bool told = false;
        for (QDeadlineTimer within(3000); !told && !within.hasExpired(); QThread::msleep(20))
            told = DatabaseLock::othersWait(h.file());
        EXPECT_TRUE(told) << user.name() << " waited for the file unsaid";
        holder.send("commit;\nselect 'free';\n", "free");
        EXPECT_EQ(user.until({QStringLiteral("booked"), QStringLiteral("unbooked")}),
                  QStringLiteral("booked 1001"))
            << user.name() << ": " << user.boxes.join('\n').toStdString();
        EXPECT_FALSE(DatabaseLock::othersWait(h.file())) << user.name() << "'s wait stayed told";
        user.end();
        EXPECT_EQ(bookedIn(h.file()), std::set<int>{1001}) << user.name();
    }
}

} // namespace
