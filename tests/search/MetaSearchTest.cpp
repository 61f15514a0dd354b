// The search-index rebuilds with their progress windows, on every back-end.
#include "../gauges/GaugeTestSupport.h"
#include "MetaSearchFixture.h"

#include "certificates/Status1.h"
#include "certificates/Status2.h"
#include "controls/JobTestHelper.h"
#include "core/Log.h"
#include "db/SqliteConnection.h"
#include "mainwindow/DWSearchField.h"
#include "search/ops/MetaSearch.h"
#include "search/ops/MetaSearchJob.h"
#include "support/HeldRow.h"
#include "support/OtherProgram.h"
#include "support/StepPatience.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>

#include <unistd.h>

using gtest_gauges::GaugeDb;
using gtest_gauges::u;

// ---- every gauge at once, with the progress windows ---------------------------------

class MetaSearchAll : public MetaSearchFixture<GaugeDb> {};
TARVELO_ON_ALL_BACKENDS(MetaSearchAll);

TEST_P(MetaSearchAll, RebuildWritesWhatTheOneGaugeRewriteWrites) {
    // Strays: a duplicate and an unknown kind of gauge 1, rows of a gauge that is gone.
    exec(QStringLiteral("insert into metasearch (artikel_id, metadata_id, metadata) values"
                        " (1, '1', 'dup'), (1, '99', 'x'), (77, '1', 'weg')"));
    exec(QStringLiteral("update artikel set notes = ? where artikel_id = 3"), {u("Größe 'A'")});
    // The pass's first turn between two gauges runs this.
    bool shownDuringThePass = false;
    const QObject thisTest; // the call goes with the test, fired or not
    QTimer::singleShot(0, &thisTest,
                       [&] { shownDuringThePass = Status1::isOpen() && Status1::get()->isVisible(); });
    QThread::msleep(6);
    CreateMetasearchData();
    EXPECT_TRUE(shownDuringThePass);
    EXPECT_FALSE(Status1::isOpen());
    const QStringList rebuilt = index();
    for (int g : {1, 2, 3})
        CreateMetasearchDataItem(g);
    EXPECT_EQ(index(), rebuilt);
    for (int g : {1, 2, 3})
        EXPECT_EQ(count("metasearch", QStringLiteral("artikel_id = %1").arg(g)), 16) << g;
    EXPECT_EQ(count("metasearch", "artikel_id = 77"), 1);
    EXPECT_EQ(texts(3)[7], u("Größe 'A'"));
    EXPECT_EQ(texts(1).mid(13), (QStringList{"2", "075", "82"}));
    EXPECT_TRUE(responder.shown.empty());
}

// More gauges than one statement of the pass writes: each keeps its own
// sixteen rows, as the one-gauge rewrite writes them.
TEST_P(MetaSearchAll, ARebuildOfManyGaugesWritesEachOnesRows) {
    for (int g = 100; g < 160; ++g)
        exec(QStringLiteral(
                 "insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, hersteller_id,"
                 " kostenstelle_id) select ?, ?, ?, artikelart_id, hersteller_id, kostenstelle_id"
                 " from artikel where artikel_id = 1"),
             {g, QStringLiteral("M-%1").arg(g), QStringLiteral("Lehre %1").arg(g)});
    CreateMetasearchData();
    const QStringList rebuilt = index();
    EXPECT_EQ(count("metasearch"), 16 * count("artikel"));
    for (int g : {100, 124, 125, 126, 159})
        EXPECT_EQ(texts(g)[4], QStringLiteral("Lehre %1").arg(g)) << g;
    const QStringList ids = column(QStringLiteral("select artikel_id from artikel"));
    for (const QString& g : ids)
        CreateMetasearchDataItem(g.toInt());
    EXPECT_EQ(index(), rebuilt);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(MetaSearchAll, WithoutGaugesTheIndexIsEmptied) {
    CreateMetasearchData();
    exec(QStringLiteral("delete from artikel"));
    CreateMetasearchData();
    EXPECT_EQ(count("metasearch"), 0);
    EXPECT_FALSE(Status1::isOpen());
}

TEST_P(MetaSearchAll, AFailureStopsThePassAndClosesTheWindow) {
    const QStringList before = index();
    exec(QStringLiteral("alter table vorgang rename to vorgang_alt"));
    CreateMetasearchData();
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:CreateMetaSearchData"});
    EXPECT_FALSE(Status1::isOpen());
    EXPECT_EQ(index(), before);
}

// A row the database refuses takes its whole group back: the gauges written
// before it keep their old rows, even though the loop turns while the group
// is written and a statement committed meanwhile.
TEST_P(MetaSearchAll, ARefusedRowTakesItsWholeGroupBack) {
    CreateMetasearchData();
    const QStringList before = index();
    exec(QStringLiteral("update artikel set benennung1 = ? where artikel_id in (1, 2, 3)"), {u("Neu")});
    // Gauge 3 (PM-ÄÖ) comes last in the pass's order.
    if (db->backend->isServer())
        exec(
            QStringLiteral("create trigger refuse3 before insert on metasearch for each row begin"
                           " if new.artikel_id = 3 then signal sqlstate '45000' set message_text = 'refused';"
                           " end if; end"));
    else
        exec(QStringLiteral("create trigger refuse3 before insert on metasearch when new.artikel_id = 3"
                            " begin select raise(abort, 'refused'); end"));
    bool committed = false;
    const QObject thisTest; // the call goes with the test, fired or not
    QTimer::singleShot(0, &thisTest, [&] {
        committed = core().SQLEXE(
            core().netdb, QStringLiteral("update artikel set intervall = intervall where artikel_id = 2"), 1);
    });
    QThread::msleep(6);
    CreateMetasearchData();
    QCoreApplication::processEvents();
    EXPECT_TRUE(committed);
    EXPECT_EQ(index(), before);
    EXPECT_EQ(shownTexts().size(), 1) << shownTexts().join("|").toStdString();
    EXPECT_FALSE(Status1::isOpen());
}

TEST_P(MetaSearchAll, OneKindOfEveryGauge) {
    CreateMetasearchData();
    exec(QStringLiteral("delete from metasearch where artikel_id = 3"));
    exec(QStringLiteral("update vorgang set rating = 95 where vorgang_id = 3"));
    exec(QStringLiteral("update artikel set benennung1 = ? where artikel_id in (1, 2)"), {u("Über")});
    for (int kind : {0, 17})
        UpdateMetasearchdata(kind);
    EXPECT_EQ(texts(1)[4], u("Messschieber 150"));
    bool shownDuringThePass = false;
    const QObject thisTest; // the call goes with the test, fired or not
    QTimer::singleShot(0, &thisTest,
                       [&] { shownDuringThePass = Status4::isOpen() && Status4::get()->isVisible(); });
    QThread::msleep(6);
    UpdateMetasearchdata(15);
    EXPECT_TRUE(shownDuringThePass);
    EXPECT_FALSE(Status4::isOpen());
    UpdateMetasearchdata(16);
    UpdateMetasearchdata(5);
    // The mean of 10 and 95, 52.5, rounds as the gauge's does.
    EXPECT_EQ(texts(1).mid(14), (QStringList{"005", "47"}));
    EXPECT_EQ(texts(1)[4], u("Über"));
    EXPECT_EQ(texts(2)[4], u("Über"));
    // A gauge without rows gets none.
    EXPECT_EQ(count("metasearch", "artikel_id = 3"), 0);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(MetaSearchAll, TheBackgroundRebuildRunsOnceAtATime) {
    exec(QStringLiteral("delete from metasearch"));
    App.sprachversion = 0;
    ASSERT_TRUE(startMetaSearchRebuild());
    EXPECT_FALSE(startMetaSearchRebuild());
    App.sprachversion = 1;
    EXPECT_FALSE(startMetaSearchRebuild());
    EXPECT_EQ(shownTexts(), (QStringList{u("Der Suchindex wird bereits neu aufgebaut."),
                                         u("The search index is already being rebuilt.")}));
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_FALSE(metaSearchRebuildRunning());
    EXPECT_FALSE(Status1::isOpen());
    const QStringList rebuilt = index();
    EXPECT_FALSE(rebuilt.isEmpty());
    CreateMetasearchData();
    EXPECT_EQ(index(), rebuilt);
    EXPECT_TRUE(startMetaSearchRebuild()); // free again
    ASSERT_TRUE(controls::waitForAllJobs(20000));
}

// Another desk (on the file another program) keeps a gauge's rows locked past
// every retry of the rebuild: the rebuild stops and says in words that it is
// not finished, never that nothing was saved or the user's entries kept; the
// next start offers to finish it, and finishing it writes every gauge's rows.
TEST_P(MetaSearchAll, ARebuildStoppedByAnotherDesksLocksSaysItIsNotFinished) {
    exec(QStringLiteral("delete from metasearch"));
    std::unique_ptr<trvdb::Connection> other = db->backend->connect();
    ASSERT_TRUE(other && other->isOpen());
    // The rebuild's waits end soon.
    const testenv::ShortPatience patience;
    exec(kind == 0 ? QStringLiteral("PRAGMA busy_timeout = 20")
                   : QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    if (kind == 0) exec(QStringLiteral("insert into trv_version (id, benennung1) values (7, '')"));
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        App.sprachversion = language;
        responder.shown.clear();
        {
            trvdb::TransactionGuard holding(*other);
            if (kind == 0) {
                // Another program reading the file in a transaction of its own.
                ASSERT_TRUE(holding.execute(QStringLiteral("select count(*) from artikel")));
            } else {
                trvdb::Cursor held = other->query(
                    QStringLiteral("select ident_nr from artikel where artikel_id = 3 for update"));
                ASSERT_FALSE(held.isNil());
                held.close();
            }
            // On the file the other program's lock would refuse the rebuild's
            // first record as well (told as nothing saved, which is then so):
            // there the rebuild stopped before is finished, as "Zu Ende führen" does.
            CreateMetasearchData(kind == 0);
        }
        ASSERT_EQ(responder.shown.size(), 1u) << shownTexts().join(" | ").toStdString();
        const QString told = responder.shown[0].text;
        // On the file the one that holds it is another program, not a desk.
        const QString why =
            kind == 0 ? (language == 0 ? u("Ein anderes Programm schrieb so lange in die Datenbankdatei, "
                                           "dass er abgebrochen wurde.")
                                       : u("another program wrote to the database file so long that it "
                                           "stopped."))
                      : (language == 0 ? u("Andere Arbeitsplätze hielten dieselben Daten so lange gesperrt, "
                                           "dass er abgebrochen wurde.")
                                       : u("other desks kept the same data locked so long that it stopped."));
        EXPECT_EQ(told, language == 0 ? u("Der Neuaufbau des Suchindex wurde nicht beendet: %1 Prüfmittel, "
                                          "die er nicht mehr erreicht hat, behalten ihre bisherigen "
                                          "Suchindexzeilen: Die Suche findet sie nach dem Stand vor dem "
                                          "Neuaufbau. Beim nächsten Start wird angeboten, ihn zu Ende zu "
                                          "führen.")
                                            .arg(why)
                                      : u("The rebuild of the search index was not finished: %1 The gages "
                                          "it did not reach keep their earlier index rows: the search finds "
                                          "them as they stood before the rebuild. The next start offers "
                                          "to finish it.")
                                            .arg(why));
        EXPECT_FALSE(metaSearchRebuildRunning());
    }
    exec(kind == 0 ? QStringLiteral("PRAGMA busy_timeout = 5000")
                   : QStringLiteral("set session innodb_lock_wait_timeout = 50"));
    // The next start: offered, finished.
    responder.shown.clear();
    App.sprachversion = 0;
    offerToFinishMetaSearchRebuild();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].buttons, (QStringList{u("Zu Ende führen"), u("Später")}));
    ASSERT_TRUE(controls::waitForAllJobs(60000));
    for (int g : {1, 2, 3})
        EXPECT_EQ(count("metasearch", QStringLiteral("artikel_id = %1").arg(g)), 16) << g;
    EXPECT_EQ(responder.shown.size(), 1u) << shownTexts().join(" | ").toStdString();
}

// "Metadaten neu erstellen" while another desk holds the place of the
// rebuild's first record (on the file: another program, a sqlite3 shell,
// holds the file's write lock). Held longer than a save's attempts last
// (on the file one wait of SQLite's, five seconds) but shorter than the
// job's patience, the rebuild waits in the words of a waiting job and writes
// every gauge's rows; held past the patience it stops in its own words,
// never a save's, and has written nothing.
TEST_P(MetaSearchAll, TheRebuildsFirstRecordWaitsWithTheJobsPatienceInItsWords) {
    const bool file = kind == 0;
    // Each attempt on a server fails at once, so that a save's twelve
    // attempts would be over long before the desk lets go.
    if (!file) exec(QStringLiteral("set session innodb_lock_wait_timeout = 0"));
    const QString waiting =
        file ? u("Warte auf das andere Programm, das gerade in die Datenbankdatei schreibt …")
             : u("Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …");
    const struct {
        const char* what;
        int letGoAfterMs; // 0: held past the patience
        qint64 patienceMs;
    } cases[] = {
        {"let go within the patience", file ? 6500 : 2500, 20000},
        // On the file past two of SQLite's waits, so that the rebuild waits again before it stops.
        {"held past the patience", 0, file ? 7000 : 2000},
    };
    App.sprachversion = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("delete from metasearch"));
        responder.shown.clear();
        const testenv::ShortPatience patience(c.patienceMs);
        QFile log(logFilePath());
        const qint64 logBefore = log.exists() ? log.size() : 0;
        QStringList said;
        QTimer sampling;
        sampling.setInterval(2);
        QObject::connect(&sampling, &QTimer::timeout, [&] {
            if (Status1::isOpen() && Status1::get()->isVisible() && !said.contains(Status1::get()->message()))
                said << Status1::get()->message();
        });
        sampling.start();
        QElapsedTimer took;
        took.start();
        if (file) {
            auto* sqlite = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
            ASSERT_NE(sqlite, nullptr);
            otherprogram::WritingShell shell(sqlite->databaseFile());
            const QObject thisCase; // the commit goes with the case, fired or not
            if (c.letGoAfterMs > 0)
                QTimer::singleShot(c.letGoAfterMs, Qt::PreciseTimer, &thisCase,
                                   [&] { EXPECT_TRUE(shell.commit()); });
            CreateMetasearchData();
        } else {
            // A rebuild begun at another desk at the same moment, its record not yet committed.
            testenv::HeldRow desk(db->backend->connect(),
                                  QStringLiteral("insert into trv_version (id, benennung1) values (7, '')"),
                                  std::chrono::milliseconds(c.letGoAfterMs > 0 ? c.letGoAfterMs : 120000));
            ASSERT_TRUE(desk.held());
            CreateMetasearchData();
        }
        sampling.stop();
        QString logged;
        if (log.open(QIODevice::ReadOnly) && log.seek(logBefore)) logged = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(said.contains(waiting)) << said.join(" | ").toStdString();
        EXPECT_FALSE(Status1::isOpen());
        if (c.letGoAfterMs > 0) {
            EXPECT_GE(took.elapsed(), c.letGoAfterMs);
            // More attempts than a save makes, on a server.
            if (!file) {
                EXPECT_TRUE(logged.contains(QLatin1String("attempt 13:"))) << logged.toStdString();
            }
            EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(" | ").toStdString();
            for (int g : {1, 2, 3})
                EXPECT_EQ(count("metasearch", QStringLiteral("artikel_id = %1").arg(g)), 16) << g;
        } else {
            EXPECT_EQ(shownTexts(),
                      QStringList{u("Der Neuaufbau des Suchindex wurde nicht begonnen: %1 Der Suchindex ist "
                                    "unverändert; bitte starten Sie den Neuaufbau später noch einmal.")
                                      .arg(file ? u("Ein anderes Programm schrieb so lange in die "
                                                    "Datenbankdatei, dass er abgebrochen wurde.")
                                                : u("Andere Arbeitsplätze hielten dieselben Daten so lange "
                                                    "gesperrt, dass er abgebrochen wurde."))});
            EXPECT_EQ(count("metasearch"), 0);
        }
        // Nothing left for the next start to finish.
        EXPECT_EQ(count("trv_version", "id = 7"), 0);
    }
}

// A rebuild stopped before it reached a gauge leaves that gauge's earlier
// index rows standing, as the stop's words and the next start's offer say.
TEST_P(MetaSearchAll, AStoppedRebuildLeavesTheGaugesItDidNotReachTheirEarlierRows) {
    CreateMetasearchData();
    const auto rowsOf = [&](int g) {
        return rows(QStringLiteral("select metadata_id, metadata from metasearch where artikel_id = ?"
                                   " order by metadata_id"),
                    {g});
    };
    const QStringList before = rowsOf(3);
    ASSERT_EQ(before.size(), 16);
    std::unique_ptr<trvdb::Connection> other = db->backend->connect();
    ASSERT_TRUE(other && other->isOpen());
    exec(kind == 0 ? QStringLiteral("PRAGMA busy_timeout = 20")
                   : QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    if (kind == 0) exec(QStringLiteral("insert into trv_version (id, benennung1) values (7, '')"));
    App.sprachversion = 0;
    {
        trvdb::TransactionGuard holding(*other);
        if (kind == 0) {
            ASSERT_TRUE(holding.execute(QStringLiteral("select count(*) from artikel")));
        } else {
            trvdb::Cursor held =
                other->query(QStringLiteral("select ident_nr from artikel where artikel_id = 3 for update"));
            ASSERT_FALSE(held.isNil());
            held.close();
        }
        CreateMetasearchData(kind == 0);
    }
    exec(kind == 0 ? QStringLiteral("PRAGMA busy_timeout = 5000")
                   : QStringLiteral("set session innodb_lock_wait_timeout = 50"));
    ASSERT_EQ(responder.shown.size(), 1u) << shownTexts().join(" | ").toStdString();
    EXPECT_TRUE(responder.shown[0].text.contains(u("behalten ihre bisherigen Suchindexzeilen")));
    EXPECT_EQ(rowsOf(3), before);

    // The next start's offer tells the same.
    responder.shown.clear();
    responder.queueAnswer(1); // "Später"
    offerToFinishMetaSearchRebuild();
    ASSERT_EQ(responder.shown.size(), 1u);
    const QString server =
        kind == 0 ? QString() : u(" Läuft er an einem anderen Arbeitsplatz noch, wählen Sie „Später“.");
    EXPECT_EQ(
        responder.shown[0].explanation,
        u("Prüfmittel, die er nicht mehr erreicht hat, behalten ihre bisherigen Suchindexzeilen: Die Suche "
          "findet sie nach dem Stand vor dem Neuaufbau. Dies kann, je nach Konfiguration und "
          "Prüfmittelzahl, längere Zeit in Anspruch nehmen.") +
            server);
    EXPECT_EQ(rowsOf(3), before);
}

// "Metadaten aktualisieren" at a desk whose program is killed (SIGKILL) once
// the rebuild's first group stood: the next start finishes the rebuild, and
// the search finds a gauge the killed run never reached.
TEST_P(MetaSearchAll, ARebuildKilledBetweenItsGroupsIsFinishedAtTheNextStart) {
    // More gauges than one group of the pass on each back-end, and on the
    // file a second group of the pass's full width: the count below may
    // wait out one of the rebuild's commits in SQLite's busy wait (up to
    // 100 ms a look), and a short last group would be done meanwhile.
    const int gauges = kind == 0 ? 25000 : 1000;
    exec(QStringLiteral("delete from metasearch"));
    {
        trvdb::TransactionGuard g(*conn);
        for (int i = 0; i < gauges; ++i)
            ASSERT_TRUE(g.execute(
                QStringLiteral(
                    "insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, hersteller_id,"
                    " kostenstelle_id, status_id, intervall, nextkal) select ?, ?, ?, artikelart_id,"
                    " hersteller_id, kostenstelle_id, status_id, intervall, nextkal"
                    " from artikel where artikel_id = 1"),
                {1000 + i, QStringLiteral("IX-%1").arg(i, 5, 10, QLatin1Char('0')), u("Lehre")}));
        ASSERT_TRUE(g.commit());
    }
    const auto indexed = [&] {
        trvdb::Cursor c = conn->query(QStringLiteral("select count(*) from metasearch"));
        const int n = c.isNil() ? -1 : c.integer(1);
        c.close();
        conn->endIdleReads();
        return n;
    };
    QProcess desk;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    desk.setProcessEnvironment(env);
    desk.start(QStringLiteral(TARVELO_REBUILD_DRIVER), {kind == 0   ? "sqlite"
                                                        : kind == 1 ? "odbc"
                                                                    : "mysql",
                                                        db->backend->name()});
    ASSERT_TRUE(desk.waitForStarted());
    QDeadlineTimer deadline(120000);
    while (indexed() <= 0 && desk.state() != QProcess::NotRunning && !deadline.hasExpired())
        QThread::msleep(2);
    ::kill(static_cast<pid_t>(desk.processId()), SIGKILL);
    ASSERT_TRUE(desk.waitForFinished(60000));
    const int rowsLeft = indexed();
    ASSERT_GT(rowsLeft, 0) << desk.readAllStandardOutput().toStdString();
    ASSERT_LT(rowsLeft, 16 * gauges) << "the rebuild ended before the kill";
    // Whole gauges only; each rebuilt one is marked to see whether the finishing goes over it again.
    EXPECT_EQ(rowsLeft % 16, 0);
    exec(QStringLiteral("update metasearch set metadata = ? where metadata_id = ?"), {u("vorher"), "5"});

    // The next start: the opening of the database tells of it and offers it.
    const QString pastTheKill = QStringLiteral("IX-%1").arg(gauges - 1, 5, 10, QLatin1Char('0'));
    responder.shown.clear();
    App.sprachversion = 0;
    offerToFinishMetaSearchRebuild();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text,
              u("Der Neuaufbau des Suchindex wurde nicht beendet. Möchten Sie ihn jetzt zu Ende führen?"));
    EXPECT_EQ(responder.shown[0].buttons, (QStringList{u("Zu Ende führen"), u("Später")}));
    ASSERT_TRUE(controls::waitForAllJobs(120000));
    EXPECT_EQ(count("metasearch", "artikel_id >= 1000"), 16 * gauges);
    // It went on after the last gauge the killed run left standing.
    EXPECT_EQ(count("metasearch", "metadata = 'vorher'"), rowsLeft / 16);
    // Finished: the start after asks no more.
    responder.shown.clear();
    offerToFinishMetaSearchRebuild();
    EXPECT_TRUE(responder.shown.empty());
    // As the start leaves them: the database open, the field searching the index.
    App.connected = 0;
    App.dwsearchfieldmode = 0;
    App.findtype = 6;
    for (const QString& ident : {pastTheKill, QStringLiteral("IX-00000")}) {
        SCOPED_TRACE(ident.toStdString());
        w->DWSearchField1->setEnabled(true);
        w->DWSearchField1->setFocus();
        w->DWSearchField1->clear();
        QTest::keyClicks(w->DWSearchField1, ident);
        QTest::keyClick(w->DWSearchField1, Qt::Key_Return);
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        QStringList found;
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            found << w->ListeListBox1->cell(r, gaugelist::Ident);
        EXPECT_EQ(found, QStringList{ident}) << w->StatusText1->text().toStdString();
    }
}
