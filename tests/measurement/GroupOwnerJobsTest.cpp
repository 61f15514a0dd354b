// Random interleavings of the real jobs on the server: a rating run, an
// index rebuild and a certificate scan write beside the loop, one or two at
// once, a group of the rating and of the index refused in each run, while a window's handlers save meanwhile
// (a plain save, a master-data add, a gauge locked and its lock undone). Every window write reads at another
// desk as it was told, the jobs' own rows are whole, and a watchdog ends the process rather than letting a
// hang pass.
#include "RatingDb.h"
#include "support/ShownGauges.h"

#include "certificates/ops/ClassLoadKSFiles.h"
#include "controls/JobTestHelper.h"
#include "core/StatementGroup.h"
#include "masterdata/ops/MasterData.h"
#include "measurement/ClassStartRating.h"
#include "search/ops/MetaSearchJob.h"
#include "support/TestEnv.h"
#include "transactions/ops/Everyday.h"
#include "transactions/ops/RunUndo.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <thread>
#include <vector>

using rating_test::Pos;

namespace {

// One write a window's handler made, with what it was told and how another
// desk counts it.
struct Told {
    const char* what;
    QString count; // a count(*) query of another desk
    trvdb::Params params;
    int expected; // what the count must be, after what the handler was told
};

class GroupOwnerJobs : public rating_test::RatingDb {
  protected:
    void SetUp() override {
        RatingDb::SetUp();
        // Checks to rate, their steps slow enough that the window's handlers
        // come while a step's group is open.
        for (int g = 10; g < 40; ++g) {
            exec(QStringLiteral("insert into artikel (artikel_id, ident_nr, artikelart_id, hersteller_id, "
                                "kostenstelle_id)"
                                " values (?, ?, 1, 3, 2)"),
                 {g, QStringLiteral("DRV-%1").arg(g)});
            CreateMetasearchDataItem(g);
        }
        for (int g = 1; g < 40; ++g)
            for (int n = 0; n < 3; ++n)
                addCheck(1000 + g * 10 + n, g, -1,
                         {{0, "", n % 2 ? "X" : "-", 0, 0, "1"}, {1000, "1040", "", 100, -100, "1"}});
        exec(QStringLiteral("create trigger slow_rating before update on vorgang for each row begin"
                            " set @slept = sleep(0.005); end"));
        exec(QStringLiteral("create trigger slow_index before update on metasearch for each row begin"
                            " set @slept = sleep(0.001); if new.artikel_id = 30 then signal sqlstate '45000'"
                            " set message_text = 'refused'; end if; end"));
        // A step of each run is refused, and with it the rows of its group.
        exec(QStringLiteral(
            "create trigger refuse_gauge20 before update on artikel for each row begin"
            " if new.artikel_id = 20 and not (new.kalib_vorgangid <=> old.kalib_vorgangid) then"
            " signal sqlstate '45000' set message_text = 'refused'; end if; end"));
        folder = testenv::freshDir(QStringLiteral("drvks")) + QStringLiteral("/KS");
        QDir().mkpath(folder);
        for (int i = 0; i < 5; ++i) {
            QFile f(folder + QStringLiteral("/ks%1.pdf").arg(i));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\n");
        }
        core().pref_kspath = folder;
    }
    QString folder;
};

INSTANTIATE_TEST_SUITE_P(MySQL, GroupOwnerJobs, ::testing::Values(trvdb::BackendKind::Mysql),
                         testenv::backendName);

TEST_P(GroupOwnerJobs, RandomInterleavingsOfTheRealJobsKeepEveryWriteAsItWasTold) {
    const unsigned seed = testenv::driverSeed();
    std::mt19937 r(seed);

    const int indexRowsBefore = value(QStringLiteral("select count(*) from metasearch")).toInt();
    bool scanned = false;

    // The jobs that write beside the loop.
    const struct {
        const char* name;
        std::function<bool()> start;
    } jobs[] = {
        {"rating run",
         [&] {
             App.ratingtype = int(r() % 3);
             return ClassStartRating::start();
         }},
        {"index rebuild", [] { return startMetaSearchRebuild(); }},
        {"certificate scan",
         [&] {
             scanned = true;
             (new ClassLoadKSFiles)->Run();
             return true;
         }},
    };

    std::vector<Told> told;
    int n = 0;
    // The window's handlers, each told whether its write stood.
    const struct {
        const char* name;
        std::function<void()> run;
    } handlers[] = {
        {"save",
         [&] {
             const int id = 1000 + n;
             StatementGroup save(core().netdb);
             save.add(QStringLiteral("insert into merkmale (merkmal_id, benennung1, art) values (?, ?, 1)"),
                      {id, QStringLiteral("Fenster %1").arg(id)});
             trvdb::DbError error;
             const bool stood = save.tryRun(&error);
             told.push_back({"save",
                             QStringLiteral("select count(*) from merkmale where merkmal_id = ?"),
                             {id},
                             stood ? 1 : 0});
         }},
        {"master-data add",
         [&] {
             const QString name = QStringLiteral("Hersteller %1").arg(n);
             const bool stood = masterdata::addEntry(masterdata::Kind::Hersteller, {name}, nullptr) ==
                                masterdata::AddStep::Insert;
             told.push_back({"master-data add",
                             QStringLiteral("select count(*) from hersteller where benennung1 = ?"),
                             {name},
                             stood ? 1 : 0});
         }},
        {"loose statement",
         [&] {
             const int id = 5000 + n;
             trvdb::Connection* c = core().connectionFor(core().netdb);
             const bool stood = trvdb::executeAlone(
                 *c, QStringLiteral("insert into merkmale (merkmal_id, benennung1, art) values (?, ?, 1)"),
                 {id, QStringLiteral("Lose %1").arg(id)});
             told.push_back({"loose statement",
                             QStringLiteral("select count(*) from merkmale where merkmal_id = ?"),
                             {id},
                             stood ? 1 : 0});
         }},
        {"save inside a dialog's loop",
         [&] {
             // A dialog's own loop, with the save made from it while it is open.
             const int id = 8000 + n;
             bool stood = false;
             QDialog dialog;
             QTimer::singleShot(0, &dialog, [&] {
                 StatementGroup save(core().netdb);
                 save.add(
                     QStringLiteral("insert into merkmale (merkmal_id, benennung1, art) values (?, ?, 1)"),
                     {id, QStringLiteral("Dialog %1").arg(id)});
                 trvdb::DbError error;
                 stood = save.tryRun(&error);
                 dialog.accept();
             });
             controls::turnModal(dialog);
             told.push_back({"save inside a dialog's loop",
                             QStringLiteral("select count(*) from merkmale where merkmal_id = ?"),
                             {id},
                             stood ? 1 : 0});
         }},
        {"lock and undo",
         [&] {
             const int gauge = 1 + int(r() % 3);
             const QString reason = QStringLiteral("drv %1").arg(n);
             const bool locked = AddVorgangSperre(shownNow(gauge), reason);
             bool undone = false;
             if (locked && r() % 2) {
                 trvdb::Cursor c = core().SQLSELEKT(
                     QStringLiteral("select max(undo_id) from vorgangundo where artikel_id = ?"),
                     core().netdb, {gauge});
                 const int undo = c.isNil() ? 0 : c.integer(1);
                 c.close();
                 undone = undo > 0 && RunUndoVorgang(undo, shownNow(gauge));
             } else if (!locked) {
                 // Locked already: its lock is undone another time.
                 return;
             }
             told.push_back({"lock and undo",
                             QStringLiteral("select count(*) from vorgang where notes = ?"),
                             {reason},
                             locked && !undone ? 1 : 0});
             // The gauge is unlocked again for the next lock.
             if (locked && !undone) AddVorgangEntsperre(shownNow(gauge), QString());
         }},
    };

    std::atomic<int> progress{0};
    testenv::HangWatch hangs(progress, seed);

    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&] {
        if (r() % 3) return;
        ++n;
        handlers[r() % std::size(handlers)].run();
        ++progress;
    });
    window.start(2);
    QStringList ran;
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        const auto& first = jobs[r() % std::size(jobs)];
        ran << first.name;
        first.start();
        if (r() % 2) {
            const auto& second = jobs[r() % std::size(jobs)];
            ran << second.name;
            second.start();
        }
        ASSERT_TRUE(controls::waitForAllJobs()) << "round " << round << " (seed " << seed << ")";
        ++progress;
    }
    window.stop();
    hangs.stop();

    int lost = 0, kept = 0;
    for (const Told& t : told) {
        const int seen = value(t.count, t.params).toInt();
        if (seen == t.expected) continue;
        ++(t.expected ? lost : kept);
        ADD_FAILURE() << t.what << " " << t.params.first().toString().toStdString() << ": told " << t.expected
                      << ", another desk reads " << seen;
    }
    EXPECT_GT(told.size(), 0u);
    EXPECT_EQ(lost, 0) << "writes told stood and not there (seed " << seed << ")";
    EXPECT_EQ(kept, 0) << "writes told refused and there (seed " << seed << ")";
    // The jobs' own rows: every gauge's index rows, the whole scanned list.
    EXPECT_EQ(value(QStringLiteral("select count(*) from metasearch")).toInt(), indexRowsBefore);
    if (scanned) {
        EXPECT_EQ(value(QStringLiteral("select count(*) from temp_kslist")), "5");
    }
    std::map<std::string, std::pair<int, int>> byKind; // kept, nothing kept
    for (const Told& t : told)
        ++(t.expected ? byKind[t.what].first : byKind[t.what].second);
    std::cout << "jobs: " << ran.join(", ").toStdString() << std::endl;
    for (const auto& [what, counts] : byKind)
        std::cout << what << ": " << counts.first << " writes kept, " << counts.second << " with nothing kept"
                  << std::endl;
    std::cout << responder.shown.size() << " boxes" << std::endl;
}

} // namespace
