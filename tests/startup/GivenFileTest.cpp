// Either program started with a file, as the desktop starts it on a
// double-click: the program runs on a virtual display of its own, and what
// its windows show is read through the desktop's accessibility bus, as a
// screen reader reads it; where the user goes on, the test clicks with the
// display's own mouse.
#include "ScreenReader.h"
#include "core/Paths.h"
#include "db/SqliteConnection.h"
#include "prefs/PreferencesIO.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPoint>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <functional>
#include <optional>
#include <xcb/xcb.h>

namespace {

using namespace ondisplay;

QString u(const char* s) {
    return QString::fromUtf8(s);
}

QString folder() {
    return paths::preferencesFolder();
}

QString fixture(const QString& rel) {
    return QStringLiteral(TARVELO_SOURCE_DIR "/tests/") + rel;
}

class GivenFile : public ::testing::Test {
  protected:
    void SetUp() override {
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    }
    void TearDown() override {
        if (p.state() != QProcess::NotRunning) {
            // The end asked as the desktop asks it; the modal box is cancelled first.
            ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
            if (!p.waitForFinished(120000)) p.kill();
            p.waitForFinished();
        }
    }
    // Both programs' preferences: past the first start, on the single-user
    // file, with the lab's customer number.
    void writePreferences() {
        QFile t(prefs::preferencesFilePath());
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(prefs::defaultDocument(0, 0, prefs::defaultKSPath()).render());
        t.close();
        ASSERT_TRUE(testenv::writeCompanionPreferences(folder(), "K-100"));
    }
    void start(const char* program, const QStringList& arguments) {
        const QProcessEnvironment env = environmentOn(display.name());
        p.setProcessEnvironment(env);
        p.setProgram(QStringLiteral(TARVELO_BIN_DIR "/") + QLatin1String(program));
        p.setArguments(arguments);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start();
        ASSERT_TRUE(p.waitForStarted());
    }
    VirtualDisplay display;
    QProcess p;
};

// A lab file handed over at the start is read as one opened from the menu:
// its header and the end of the reading are shown.
TEST_F(GivenFile, TheCompanionReadsTheLabFileItWasStartedWith) {
    writePreferences();
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/tarvelo30.rsd"),
                            QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd"))));
    const QString lab = QDir(folder()).filePath(QStringLiteral("../lab"));
    ASSERT_TRUE(QDir().mkpath(lab));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("vendrix/data/decabase/three.dat")),
                            QDir(lab).filePath(QStringLiteral("three.dat"))));
    // Named as the shell names it: relative to the folder it was started in.
    p.setWorkingDirectory(lab);
    start("TarveloVendrix", {QStringLiteral("three.dat")});
    ScreenReader reader(p.processId());
    ASSERT_TRUE(reader.reachable()) << "no accessibility bus on the test session";
    QList<Seen> seen;
    const char* headers[] = {"2026-12-01", "Jürgen Weiß", "K-100", "A-2026-17"};
    // The end's label and the header's fields reach the screen reader one
    // after the other: it waits for all of them.
    EXPECT_TRUE(reader.waitFor(
        [&](const QList<Seen>& s) {
            if (!shows(s, QStringLiteral("label"), u("Die Daten wurde eingelesen."))) return false;
            for (const char* header : headers)
                if (!shows(s, QStringLiteral("text"), u(header))) return false;
            return true;
        },
        &seen))
        << told(seen);
    for (const char* header : headers)
        EXPECT_TRUE(shows(seen, QStringLiteral("text"), u(header))) << header << "\n" << told(seen);
}

// A file that is not there is named in the companion's box.
TEST_F(GivenFile, TheCompanionNamesALabFileThatIsNotThere) {
    writePreferences();
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/tarvelo30.rsd"),
                            QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd"))));
    const QString missing = QDir(folder()).filePath(QStringLiteral("fehlt.dat"));
    start("TarveloVendrix", {missing});
    ScreenReader reader(p.processId());
    ASSERT_TRUE(reader.reachable()) << "no accessibility bus on the test session";
    QList<Seen> seen;
    const QString text = u("Die Datei %1 wurde nicht gefunden.").arg(missing);
    EXPECT_TRUE(
        reader.waitFor([&](const QList<Seen>& s) { return shows(s, QStringLiteral("label"), text); }, &seen))
        << told(seen);
    EXPECT_TRUE(shows(seen, QStringLiteral("alert"), QStringLiteral("TarveloVendrix"))) << told(seen);
}

// The same program started again with another lab file while a box of the
// first asks about one of its rows: the box's answer acts on that row, and
// the file handed over waits until the box has gone; then it asks before it
// replaces the rows the user has checked, and "Nein" keeps them.
TEST_F(GivenFile, AFileHandedOverWhileABoxAsksWaitsAndAsksBeforeItReplaces) {
    writePreferences();
    ASSERT_TRUE(testenv::writeCompanionPreferences(folder(), "K-100", "<EXPERTMODE>1</EXPERTMODE>"));
    const QString file = QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/tarvelo30.rsd"), file));
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // Three gauges at the lab, on the catalogue the companion's start
        // makes for lab files: the next free id of the catalogues.
        auto c = testenv::sqliteAt(file, false);
        const trvdb::Cursor next =
            c->query(QStringLiteral("select coalesce(max(pruefkatalog_id), 0) + 1 from pruefkatalog"));
        ASSERT_FALSE(next.isNil() || next.eof());
        const int catalogue = next.integer(1);
        trvdb::TransactionGuard g(*c);
        ASSERT_TRUE(g.execute(QStringLiteral(
            "insert into artikelart (artikelart_id, benennung1, intervall) values (1, 'Messschieber', 12)")));
        int id = 1;
        for (const char* ident : {"DC-0001", "DC-0002", "DC-0003"})
            ASSERT_TRUE(
                g.execute(QStringLiteral(
                              "insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, "
                              "kostenstelle_id, intervall, status_id, intern, pruefkatalog_id) values (?, ?, "
                              "'Messschieber 150', 1, 1, 12, 5, 0, ?)"),
                          {id++, QString::fromLatin1(ident), catalogue}));
        ASSERT_TRUE(g.commit());
        c->close();
    }
    const QString lab = QDir(folder()).filePath(QStringLiteral("../lab"));
    ASSERT_TRUE(QDir().mkpath(lab));
    // B is A sent again, DC-0002 and DC-0003 swapped.
    const auto write = [&](const char* name, std::initializer_list<const char*> idents) {
        QByteArray text = "[HEADER]\r\nDatum:2026-12-01\r\nBearbeiter:x\r\nLabor:x\r\nKundeNr: K-100\r\n"
                          "Stueckzahl:  3\r\nAuftrag:  A-17\r\n8\r\n9\r\n10\r\n11\r\n";
        int id = 0;
        for (const char* ident : idents) {
            const QByteArray n = QByteArray::number(++id);
            text += "[STAMMDATEN (" + n + ")]\r\nIdentnr=" + ident +
                    "\r\nBenennung=Messschieber 150\r\n[MESSDATEN (" + n +
                    ")]\r\nPrüfer=Jürgen Weiß\r\nPrüfentscheid=bedingt i.O.\r\nDatum=30.11.2026\r\n==\r\n";
        }
        const QString path = QDir(lab).filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    const QString a = write("A.dat", {"DC-0001", "DC-0002", "DC-0003"});
    const QString b = write("B2.dat", {"DC-0001", "DC-0003", "DC-0002"});
    start("TarveloVendrix", {a});
    ScreenReader reader(p.processId());
    ASSERT_TRUE(reader.reachable()) << "no accessibility bus on the test session";
    QList<Seen> seen;
    // Clicks the node, again a second later, until done() holds.
    const auto clickUntil = [&](const char* role, const QString& caption,
                                const std::function<bool(const QList<Seen>&)>& done) {
        QDeadlineTimer nextClick;
        return reader.waitFor(
            [&](const QList<Seen>& s) {
                if (done(s)) return true;
                const std::optional<Seen> target = node(s, QLatin1String(role), caption);
                if (!target || !target->enabled || !nextClick.hasExpired()) return false;
                if (const std::optional<QPoint> at = reader.centre(*target)) {
                    display.click(*at);
                    nextClick.setRemainingTime(1000);
                }
                return false;
            },
            &seen);
    };
    const auto enabled = [](const QList<Seen>& s, const char* role, const char* caption) {
        const std::optional<Seen> n = node(s, QLatin1String(role), u(caption));
        return n && n->enabled;
    };
    ASSERT_TRUE(reader.waitFor(
        [](const QList<Seen>& s) {
            return shows(s, QStringLiteral("label"), u("Die Daten wurde eingelesen.")) &&
                   shows(s, QString(), QStringLiteral("DC-0003"));
        },
        &seen))
        << told(seen);
    // "Prüfen": the rows are checked and "Übertragen" waits for nothing more;
    // the check's report is closed with its "OK".
    ASSERT_TRUE(clickUntil("push button", u("Prüfen"), [&](const QList<Seen>& s) {
        return enabled(s, "push button", "Übertragen");
    })) << told(seen);
    const auto reportShown = [](const QList<Seen>& s) {
        return shows(s, QStringLiteral("dialog"), u("Status der Prüfung"));
    };
    ASSERT_TRUE(reader.waitFor(reportShown, &seen)) << told(seen);
    ASSERT_TRUE(clickUntil("push button", QStringLiteral("OK"), [&](const QList<Seen>& s) {
        return !reportShown(s);
    })) << told(seen);
    // DC-0002 chosen, and Bearbeiten > Löschen.
    ASSERT_TRUE(clickUntil("", QStringLiteral("DC-0002"), [&](const QList<Seen>& s) {
        return shows(s, QStringLiteral("text"), QStringLiteral("DC-0002"));
    })) << told(seen);
    const QString question = u("Soll das Prüfmittel „DC-0002“ aus den eingelesenen Daten gelöscht werden?");
    // The menu, opened, enables the item for the row chosen.
    ASSERT_TRUE(clickUntil("", QStringLiteral("Bearbeiten"), [&](const QList<Seen>& s) {
        return enabled(s, "menu item", "Löschen");
    })) << told(seen);
    // Its item taken as a screen reader's user takes it.
    const std::optional<Seen> item = node(seen, QStringLiteral("menu item"), u("Löschen"));
    ASSERT_TRUE(item && reader.act(*item)) << told(seen);
    ASSERT_TRUE(reader.waitFor(
        [&](const QList<Seen>& s) { return shows(s, QStringLiteral("label"), question); }, &seen))
        << told(seen);

    // The program started again with B while the box is open.
    QProcess second;
    second.setProcessEnvironment(p.processEnvironment());
    second.setProgram(QStringLiteral(TARVELO_BIN_DIR "/TarveloVendrix"));
    second.setArguments({b});
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    // It hears that its file waits there, and waits itself.
    QString secondSaid;
    QDeadlineTimer hears(90000);
    while (!secondSaid.contains(u("die Datei wartet dort")) && !hears.hasExpired() &&
           second.state() == QProcess::Running) {
        second.waitForReadyRead(1000);
        secondSaid += QString::fromUtf8(second.readAllStandardError());
    }
    EXPECT_TRUE(secondSaid.contains(u("TarveloVendrix läuft auf diesem Arbeitsplatz schon; die Datei wartet "
                                      "dort, bis die offenen Fenster und Arbeiten beendet sind.")))
        << secondSaid.toStdString();
    EXPECT_EQ(second.state(), QProcess::Running);

    const QString replace = u("Die eingelesenen Daten ersetzen?");
    ASSERT_TRUE(clickUntil("push button", u("Löschen"), [&](const QList<Seen>& s) {
        return shows(s, QStringLiteral("label"), replace);
    })) << told(seen);
    ASSERT_TRUE(clickUntil("push button", QStringLiteral("Nein"), [&](const QList<Seen>& s) {
        return !shows(s, QStringLiteral("label"), replace);
    })) << told(seen);
    // "Nein": the second start says its file was not opened, and why.
    ASSERT_TRUE(second.waitForFinished(90000));
    EXPECT_EQ(second.exitCode(), 1);
    secondSaid += QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(
        secondSaid.contains(u("TarveloVendrix läuft auf diesem Arbeitsplatz schon; die Datei wurde dort "
                              "nicht geöffnet: die eingelesenen Daten wurden behalten.")))
        << secondSaid.toStdString();
    // A start without a file brings the running program forward and says so,
    // not that it opens a file.
    QProcess plain;
    plain.setProcessEnvironment(p.processEnvironment());
    plain.setProgram(QStringLiteral(TARVELO_BIN_DIR "/TarveloVendrix"));
    plain.start();
    ASSERT_TRUE(plain.waitForStarted());
    ASSERT_TRUE(plain.waitForFinished(90000));
    EXPECT_EQ(plain.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(plain.readAllStandardError())
                    .contains(u("TarveloVendrix läuft auf diesem Arbeitsplatz schon; sein Fenster wird nach "
                                "vorn geholt.")));
    // DC-0002 is gone from what was read, DC-0003 is still there.
    trvdb::SqliteConnection c;
    c.setDatabaseFile(QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd")));
    ASSERT_TRUE(c.connect());
    QStringList staged;
    for (auto cur = c.query(QStringLiteral("select pmidentnr from vendrixdaten order by data_id"));
         !cur.isNil() && !cur.eof(); cur.moveNext())
        staged << cur.text(1);
    c.close();
    EXPECT_EQ(staged, QStringList({QStringLiteral("DC-0001"), QStringLiteral("DC-0003")}));
    seen = reader.read();
    EXPECT_FALSE(shows(seen, QString(), QStringLiteral("DC-0002"))) << told(seen);
    EXPECT_TRUE(enabled(seen, "push button", "Übertragen")) << told(seen);
}

// A crash copy's question answered "Zurücksetzen" on the screen, while a
// program that takes no part in the claim has written the file since the
// question: the reset is refused in a box, and once its OK is clicked either
// program ends with 1, as every start refused for its file does; the file
// and its copy stay as they are.
TEST_F(GivenFile, ARefusedResetEndsEitherProgramWithOne) {
    const QString file = QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd"));
    const QString copy = file + QStringLiteral(".000");
    for (const char* program : {"Tarvelo", "TarveloVendrix"}) {
        SCOPED_TRACE(program);
        writePreferences();
        QFile::remove(file);
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/tarvelo30.rsd"), file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            // The identity and the start's mark a killed run left in both.
            auto c = testenv::sqliteAt(file, false);
            ASSERT_TRUE(trvdb::executeAlone(
                *c, "insert into trv_version (id, benennung1) values (6, 'own'), (8, 'its start')"));
        }
        ASSERT_TRUE(QFile::copy(file, copy));
        const QByteArray copyBefore = [&] {
            QFile f(copy);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        start(program, {});
        ScreenReader reader(p.processId());
        ASSERT_TRUE(reader.reachable()) << "no accessibility bus on the test session";
        QList<Seen> seen;
        ASSERT_TRUE(reader.waitFor(
            [](const QList<Seen>& s) {
                return node(s, QStringLiteral("push button"), u("Zurücksetzen")).has_value();
            },
            &seen))
            << told(seen);
        {
            auto c = testenv::sqliteAt(file, false);
            ASSERT_TRUE(trvdb::executeAlone(
                *c, "insert into kostenstelle (kostenstelle_id, notes) values (1300, 'other')"));
        }
        const auto refusal = [](const QList<Seen>& s) {
            return std::any_of(s.begin(), s.end(),
                               [](const Seen& n) { return n.text.contains(u("wurde nicht zurückgesetzt")); });
        };
        // Clicked again a second later, until its step has had its effect.
        const auto clickUntil = [&](const QString& caption,
                                    const std::function<bool(const QList<Seen>&)>& done) {
            QDeadlineTimer nextClick;
            return reader.waitFor(
                [&](const QList<Seen>& s) {
                    if (done(s)) return true;
                    const std::optional<Seen> target = node(s, QStringLiteral("push button"), caption);
                    if (!target || !target->enabled || !nextClick.hasExpired()) return false;
                    if (const std::optional<QPoint> at = reader.centre(*target)) {
                        display.click(*at);
                        nextClick.setRemainingTime(1000);
                    }
                    return false;
                },
                &seen);
        };
        ASSERT_TRUE(clickUntil(u("Zurücksetzen"), refusal)) << told(seen);
        ASSERT_TRUE(clickUntil(QStringLiteral("OK"), [&](const QList<Seen>&) {
            return p.waitForFinished(0);
        })) << told(seen);
        ASSERT_EQ(p.state(), QProcess::NotRunning);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        QFile kept(copy);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll() == copyBefore) << "the copy changed";
        auto c = testenv::sqliteAt(file, false);
        EXPECT_EQ(c->query(QStringLiteral("select count(*) from kostenstelle where kostenstelle_id = 1300"))
                      .integer(1),
                  1);
    }
}

// A folder given at the start is called a folder, not a file not found.
TEST_F(GivenFile, TheCompanionSaysAFolderItWasStartedWithIsAFolder) {
    writePreferences();
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/tarvelo30.rsd"),
                            QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd"))));
    const QString given = QDir(folder()).filePath(QStringLiteral("ordner.trvxml"));
    ASSERT_TRUE(QDir().mkpath(given));
    start("TarveloVendrix", {given});
    ScreenReader reader(p.processId());
    ASSERT_TRUE(reader.reachable()) << "no accessibility bus on the test session";
    QList<Seen> seen;
    const QString text =
        u("TarveloVendrix kann %1 nicht öffnen: der Name ist der eines Ordners, nicht einer Datei.")
            .arg(given);
    EXPECT_TRUE(
        reader.waitFor([&](const QList<Seen>& s) { return shows(s, QStringLiteral("label"), text); }, &seen))
        << told(seen);
}

// The close box of a window, as the window system sends it: WM_DELETE_WINDOW
// to the top-level window of the process that has that title.
class CloseBox {
  public:
    explicit CloseBox(const QString& display) : c_(xcb_connect(display.toLatin1().constData(), nullptr)) {}
    ~CloseBox() { xcb_disconnect(c_); }
    // False when no such window is mapped.
    bool press(qint64 pid, const QString& title) {
        if (xcb_connection_has_error(c_)) return false;
        const xcb_atom_t pidAtom = atom("_NET_WM_PID"), protocols = atom("WM_PROTOCOLS"),
                         del = atom("WM_DELETE_WINDOW"), name = atom("_NET_WM_NAME"),
                         utf8 = atom("UTF8_STRING");
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr);
        if (!tree) return false;
        bool sent = false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !sent; ++i) {
            const xcb_window_t w = children[i];
            const QByteArray owner = property(w, pidAtom, XCB_ATOM_CARDINAL);
            if (owner.size() != 4 || *reinterpret_cast<const quint32*>(owner.constData()) != quint32(pid))
                continue;
            if (QString::fromUtf8(property(w, name, utf8)) != title) continue;
            xcb_client_message_event_t e = {};
            e.response_type = XCB_CLIENT_MESSAGE;
            e.format = 32;
            e.window = w;
            e.type = protocols;
            e.data.data32[0] = del;
            e.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
            xcb_flush(c_);
            sent = true;
        }
        free(tree);
        return sent;
    }

  private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }
    QByteArray property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, name, type, 0, 1024), nullptr);
        QByteArray out;
        if (r)
            out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                             xcb_get_property_value_length(r));
        free(r);
        return out;
    }
    xcb_connection_t* c_;
};

// The close box pressed while the companion reads a long lab file and its
// waiting window shows: the load stops at its next safe point and the
// program ends within seconds, with the staged rows whole and the copy and
// the lock gone.
TEST_F(GivenFile, TheCloseBoxDuringALongLoadStopsItAndEndsTheProgram) {
    writePreferences();
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/tarvelo30.rsd"),
                            QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd"))));
    constexpr int Blocks = 60000;
    QByteArray text = "[HEADER]\nDatum:2026-12-01\nBearbeiter:x\nLabor:x\nKundeNr: K-100\nStueckzahl:  " +
                      QByteArray::number(Blocks) + "\nAuftrag:  A-17\n8\n9\n10\n11\n";
    for (int i = 1; i <= Blocks; ++i) {
        const QByteArray id = QByteArray::number(i);
        text += "[STAMMDATEN (" + id + ")]\nIdentnr=G-" + id + "\nBenennung=Messschieber\n[MESSDATEN (" + id +
                ")]\nDatum=2026-11-30\n==\n";
    }
    const QString lab = QDir(folder()).filePath(QStringLiteral("lang.dat"));
    QFile f(lab);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    const QString log = QDir(folder()).filePath(QStringLiteral("Tarvelo.log"));
    QFile::remove(log);
    start("TarveloVendrix", {lab});
    ScreenReader reader(p.processId());
    ASSERT_TRUE(reader.reachable()) << "no accessibility bus on the test session";
    QList<Seen> seen;
    ASSERT_TRUE(reader.waitFor(
        [](const QList<Seen>& s) {
            return shows(s, QStringLiteral("label"), u("Die Transferdatei wird eingelesen. Bitte warten..."));
        },
        &seen))
        << told(seen);
    CloseBox box(display.name());
    ASSERT_TRUE(box.press(p.processId(), QStringLiteral(" Tarvelo Vendrix")));
    // Ended within seconds: the load alone takes minutes.
    ASSERT_TRUE(p.waitForFinished(30000)) << "the program waited for the load";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd.000"))));
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("tarvelo30.rsd.*.lock")}, QDir::Files).isEmpty());
    QFile told(log);
    ASSERT_TRUE(told.open(QIODevice::ReadOnly)) << log.toStdString();
    EXPECT_TRUE(told.readAll().contains("LoadXferdata: stopped for the program's end"));
    trvdb::SqliteConnection c;
    c.setDatabaseFile(QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd")));
    ASSERT_TRUE(c.connect());
    const int rows = c.query(QStringLiteral("select count(*) from vendrixdaten")).integer(1);
    EXPECT_TRUE(rows == 0 || rows == Blocks) << rows;
    EXPECT_EQ(c.query(QStringLiteral("select count(*) from vendrixdatenpos")).integer(1), rows * 3);
    c.close();
}

// A certificate handed over at Tarvelo's start (double-clicked on the
// desktop) waits for the next check: the user opens it from the main window
// and finds the file in its certificate field, as if dropped there; a name a
// gauge already carries, a file of no certificate type or a folder is not taken.
struct HandedOver {
    const char* name;
    const char* field; // what the check's certificate field shows
    const char* box;   // a stop box's text, or nullptr
    const char* note;  // what the start says of the file, over the main window; %1 its path
    bool folder = false;
};

void PrintTo(const HandedOver& h, std::ostream* os) {
    *os << h.name;
}

class GivenCertificate : public GivenFile, public ::testing::WithParamInterface<HandedOver> {
  protected:
    // Tarvelo's preferences, past the first start, and its single-user file
    // with three gauges, the first one due for its check, the certificates
    // scanned today.
    void writeGauges() {
        QFile t(prefs::preferencesFilePath());
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(prefs::defaultDocument(0, 0, prefs::defaultKSPath()).render());
        t.close();
        const QString file = QDir(folder()).filePath(QLatin1String(paths::DatabaseFileName));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/tarvelo30.rsd"), file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto c = testenv::sqliteAt(file, false);
        fixtures::addMasterData(*c);
        fixtures::addGaugeHistory(*c); // the first gauge's catalogue: it may be checked
        {
            trvdb::TransactionGuard g(*c);
            ASSERT_TRUE(
                g.execute(QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (5, ?, ?)"),
                          {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                           QStringLiteral("last KS sync")}));
            // Another gauge's certificate: its name is taken.
            ASSERT_TRUE(g.execute(
                QStringLiteral("update artikel set kalib_schein = 'KS-alt.pdf' where artikel_id = 2")));
            ASSERT_TRUE(g.commit());
        }
        c->close();
    }
    // A file as the user keeps it, outside the program's folders.
    static QString keep(const QString& dir, const QString& name) {
        const QString path = QDir(dir).filePath(name);
        if (name.endsWith(QLatin1String(".pdf"))) {
            QPdfWriter writer(path);
            QPainter page(&writer);
            page.drawText(100, 100, QStringLiteral("Kalibrierschein"));
        } else {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("eine Notiz\n");
        }
        return path;
    }
    // The main window's wizard, then "Prüfung" and "Weiter >", clicked as
    // the user clicks them, until the check's window (or a box it opened
    // with) shows; false with what was shown when a step is stuck. A window
    // that is just being built may not take a click yet: a control is
    // clicked again, a second later, until its step has had its effect.
    bool openCheck(ScreenReader& reader, QList<Seen>* seen) {
        const auto control = [](const QList<Seen>& s, const char* role, const char* caption) {
            return node(s, QLatin1String(role), u(caption));
        };
        const struct {
            const char* role;
            const char* caption;
            std::function<bool(const QList<Seen>&)> done;
        } steps[] = {
            {"push button", "Wizard...",
             [&](const QList<Seen>& s) { return control(s, "radio button", "Prüfung").has_value(); }},
            {"radio button", "Prüfung",
             [&](const QList<Seen>& s) {
                 const std::optional<Seen> next = control(s, "push button", "Weiter >");
                 return next && next->enabled;
             }},
            {"push button", "Weiter >", checkShown},
        };
        for (const auto& step : steps) {
            QDeadlineTimer nextClick;
            const bool done = reader.waitFor(
                [&](const QList<Seen>& s) {
                    if (step.done(s)) return true;
                    const std::optional<Seen> target = control(s, step.role, step.caption);
                    if (!target || !target->enabled || !nextClick.hasExpired()) return false;
                    if (const std::optional<QPoint> at = reader.centre(*target)) {
                        display.click(*at);
                        nextClick.setRemainingTime(1000);
                    }
                    return false;
                },
                seen);
            if (!done) {
                ADD_FAILURE() << "stuck at " << step.caption << "\n" << told(*seen);
                return false;
            }
        }
        return true;
    }
    // A box over the windows: any window but the main one and the wizards.
    static bool boxShown(const QList<Seen>& seen) {
        return std::any_of(seen.begin(), seen.end(), [](const Seen& n) {
            return n.role == QLatin1String("alert") ||
                   (n.role == QLatin1String("dialog") && !n.text.startsWith(QLatin1String("Wizard - ")));
        });
    }
    // The check's window, by its title, or a box it opened with.
    static bool checkShown(const QList<Seen>& seen) {
        for (const Seen& n : seen)
            if (n.text == u("Wizard - Prüfung (2 von 2)") && !n.role.startsWith(QLatin1String("label")))
                return true;
        return boxShown(seen);
    }
};

TEST_P(GivenCertificate, TarvelosNextCheckShowsTheCertificateItWasStartedWith) {
    const HandedOver& h = GetParam();
    writeGauges();
    const QString desk = testenv::freshDir(QStringLiteral("desk"));
    if (h.folder)
        ASSERT_TRUE(QDir(desk).mkdir(QString::fromUtf8(h.name)));
    else
        keep(desk, QString::fromUtf8(h.name));
    // Named as the shell names it: relative to the folder it was started in.
    p.setWorkingDirectory(desk);
    start("Tarvelo", {QString::fromUtf8(h.name)});
    ScreenReader reader(p.processId());
    ASSERT_TRUE(reader.reachable()) << "no accessibility bus on the test session";
    QList<Seen> seen;
    // The main window, its first gauge selected.
    ASSERT_TRUE(reader.waitFor(
        [](const QList<Seen>& s) { return shows(s, QStringLiteral("label"), u("3 Prüfmittel gefunden")); },
        &seen))
        << told(seen);
    // The start names the file, and "OK" takes the note away.
    QString note = u(h.note);
    if (note.contains(QLatin1String("%1")))
        note = note.arg(QDir::toNativeSeparators(
            QDir(QFileInfo(desk).canonicalFilePath()).filePath(QString::fromUtf8(h.name))));
    ASSERT_TRUE(
        reader.waitFor([&](const QList<Seen>& s) { return shows(s, QStringLiteral("label"), note); }, &seen))
        << told(seen);
    QDeadlineTimer nextClick;
    ASSERT_TRUE(reader.waitFor(
        [&](const QList<Seen>& s) {
            if (!shows(s, QStringLiteral("label"), note)) return true;
            const std::optional<Seen> ok = node(s, QStringLiteral("push button"), QStringLiteral("OK"));
            if (ok && nextClick.hasExpired())
                if (const std::optional<QPoint> at = reader.centre(*ok)) {
                    display.click(*at);
                    nextClick.setRemainingTime(1000);
                }
            return false;
        },
        &seen))
        << told(seen);
    ASSERT_TRUE(openCheck(reader, &seen));
    if (h.box) {
        const QString text = u(h.box);
        EXPECT_TRUE(reader.waitFor(
            [&](const QList<Seen>& s) { return shows(s, QStringLiteral("label"), text); }, &seen))
            << told(seen);
        EXPECT_FALSE(shows(seen, QStringLiteral("text"), u(h.name))) << told(seen);
        return;
    }
    if (*h.field) {
        EXPECT_TRUE(reader.waitFor(
            [&](const QList<Seen>& s) { return shows(s, QStringLiteral("text"), u(h.field)); }, &seen))
            << told(seen);
    } else {
        QThread::msleep(500);
        seen = reader.read();
        EXPECT_FALSE(shows(seen, QStringLiteral("text"), u(h.name))) << told(seen);
    }
    EXPECT_FALSE(boxShown(seen)) << told(seen);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GivenCertificate,
    ::testing::Values(HandedOver{"KS-start.pdf", "KS-start.pdf", nullptr,
                                 "Der Kalibrierschein „KS-start.pdf“ wird der nächsten Prüfung oder "
                                 "Intervallprüfung angefügt, die Sie im Wizard beginnen (Prüfmittel > "
                                 "Wizard...)."},
                      HandedOver{"KS-alt.pdf", "", "Kalibrierschein mit diesem Namen bereits vorhanden.",
                                 "Der Kalibrierschein „KS-alt.pdf“ wird der nächsten Prüfung oder "
                                 "Intervallprüfung angefügt, die Sie im Wizard beginnen (Prüfmittel > "
                                 "Wizard...)."},
                      HandedOver{"notiz.txt", "", nullptr,
                                 "Die Datei „notiz.txt“ ist kein Kalibrierschein (PDF- oder .ll-Datei); "
                                 "sie wird keiner Prüfung angefügt."},
                      HandedOver{"ordner.pdf", "", nullptr,
                                 "„%1“ wird keiner Prüfung als Kalibrierschein angefügt: der Name ist der "
                                 "eines Ordners, nicht einer Datei.",
                                 true}),
    [](const auto& info) {
        QString name = QString::fromUtf8(info.param.name);
        name.replace(QLatin1Char('.'), QLatin1Char('_')).remove(QLatin1Char('-'));
        return name.toStdString();
    });

} // namespace
