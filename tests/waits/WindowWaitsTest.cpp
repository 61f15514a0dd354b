// A window's action beside another desk's row lock: the window's loop turns
// while it waits, a box in front of it says for what and offers
// "Abbrechen", a click made meanwhile is not carried out afterwards, and the
// action either stores once the lock is let go or is refused in words at
// the program's own bound, nothing written, the entries kept.
#include "../transactions/TransactionTestSupport.h"
#include "support/OneStepDialogs.h"
#include "support/OtherProgram.h"
#include "support/StepPatience.h"

#include "certificates/ops/ClassUpdateKSFiles.h"
#include "controls/Progress.h"
#include "core/LockedRead.h"
#include "core/Log.h"
#include "core/LoopWaits.h"
#include "core/StatementGroup.h"
#include "db/SqliteConnection.h"
#include "mainwindow/HListbox.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"
#include "search/ops/GiveWay.h"
#include "search/ops/LongJob.h"
#include "transactions/DlgExtern.h"
#include "transactions/UndoVorgang.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

using gtest_gauges::kSaveQuestion;
using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

// The longest stretch the window's loop did not turn while it lived.
// A loop that stood still for a wait stands a whole attempt (a second in
// these rows); a busy machine's scheduler alone stays well under this.
constexpr qint64 kLoopStoodStillMs = 500;

class LoopSampler {
  public:
    LoopSampler() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (since_.isValid()) longest_ = std::max(longest_, since_.restart());
        });
        since_.start();
        timer_.start();
    }
    qint64 longest() const { return longest_; }

  private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// What the test does while the window waits: once the wait box shows, its
// words are read, a click goes to the window, and then `then` runs.
class WhileWaiting {
  public:
    explicit WhileWaiting(QWidget* clicked, std::function<void()> then) : clicked_(clicked) {
        QObject::connect(&poll_, &QTimer::timeout, [this, then] {
            QDialog* box = waits::waitBox();
            if (!box || !box->isVisible() || done_) return;
            done_ = true;
            if (auto* text = box->findChild<QLabel*>(QStringLiteral("WaitForOthersText")))
                words = text->text();
            // In front of the window waited for, which takes no click meanwhile.
            inFront = box->isModal() && box->parentWidget() && box->windowHandle() &&
                      box->windowHandle()->transientParent() == box->parentWidget()->windowHandle();
            if (clicked_) {
                clickedEnabled = clicked_->isEnabled();
                QTest::mouseClick(clicked_, Qt::LeftButton);
            }
            then();
        });
        poll_.start(10);
    }
    QString words;
    bool inFront = false;
    bool clickedEnabled = false;
    bool seen() const { return done_; }

  private:
    QTimer poll_;
    QWidget* clicked_;
    bool done_ = false;
};

// Whether the wait box was still on screen when a box was told; the boxes
// go on to the fixture's responder.
class BoxesBehindTheWait : public controls::DialogResponder {
  public:
    explicit BoxesBehindTheWait(controls::DialogResponder* next) : next_(next), scope_(this) {}
    QVariant respond(const controls::DialogRequest& request) override {
        if (QDialog* box = waits::waitBox(); box && box->isVisible()) waitBoxBehind = true;
        return next_->respond(request);
    }
    bool waitBoxBehind = false;

  private:
    controls::DialogResponder* next_;
    controls::ScopedResponder scope_;
};

class WindowWaits : public TransactionDb {
  protected:
    void SetUp() override {
        TransactionDb::SetUp();
        if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "a row lock is a server's";
        saved_ = waits::bounds();
        // Short, so that the rows run in seconds.
        waits::bounds().attemptLockWaitSeconds = 1;
        waits::bounds().wholeMs = 2500;
        waits::bounds().boxAfterMs = 200;
        ASSERT_TRUE(conn->applyLockWait());
        App.sprachversion = 0;
        // The window on the screen, as the user has it.
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override {
        release();
        holder.reset();
        if (GetParam() != trvdb::BackendKind::SqliteFile) {
            waits::bounds() = saved_;
            conn->applyLockWait();
        }
        TransactionDb::TearDown();
    }
    // Another desk holds the rows the read locks until release(): from a
    // thread of its own that keeps the connection, so that this program's
    // idle loop, which ends every idle read, leaves it alone.
    void hold(const QString& lockingRead, const trvdb::Params& params = {}) {
        release();
        holder = db->backend->connect();
        QSemaphore locked;
        letGo_ = std::make_unique<QSemaphore>();
        letGoGiven_ = false;
        QString failed;
        holding_ = std::thread([this, lockingRead, params, &locked, &failed] {
            holder->holdWhile([&] {
                trvdb::Cursor c = holder->query(lockingRead, params);
                if (c.isNil()) failed = holder->lastError().message + QStringLiteral(" ");
                c.close();
                locked.release();
                letGo_->acquire();
            });
            holder->endIdleReads();
        });
        locked.acquire();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    // The other desk lets go and ends its transaction on its own thread: the
    // window's loop, which this runs on, does not wait for that desk.
    void letGo() {
        if (!letGo_ || letGoGiven_) return;
        letGoGiven_ = true;
        letGo_->release();
    }
    void release() {
        if (!holding_.joinable()) return;
        letGo();
        holding_.join();
    }
    void cancelInTheBox() {
        QDialog* box = waits::waitBox();
        ASSERT_NE(box, nullptr);
        auto* cancel = box->findChild<QPushButton*>(QStringLiteral("WaitForOthersCancel"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    // A click on `button` while another desk holds what `lockingRead` locks,
    // let go once the wait box shows where `letGo`: the loop never stands
    // still; let go, nothing is told; held, the action waits the whole bound
    // and `refused` is told. The other desk has let go when it returns.
    void clickBesideAHeldRow(QWidget* button, const QString& lockingRead, bool letGo,
                             const QString& refused) {
        hold(lockingRead);
        const LoopSampler loop;
        WhileWaiting meanwhile(nullptr, [&] {
            if (letGo) this->letGo();
        });
        responder.shown.clear();
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(button, Qt::LeftButton);
        controls::waitForAllJobs(20000);
        EXPECT_TRUE(meanwhile.seen());
        EXPECT_LT(loop.longest(), kLoopStoodStillMs);
        release();
        if (letGo) {
            EXPECT_EQ(shownTexts(), QStringList{});
        } else {
            EXPECT_GE(took.elapsed(), waits::bounds().wholeMs) << "it gave up before the whole bound";
            EXPECT_EQ(shownTexts(), QStringList{refused});
        }
        holder.reset();
    }
    // Gauge 3 (PM-ÄÖ) in stock, selected, shown on the tabs.
    void selectGaugeInStock() {
        exec(QStringLiteral("update artikel set status_id = 1, vorgangart_id = 10, nextkal = '2025-01-01'"
                            " where artikel_id = 3"));
        App.index = 3;
        App.toolid = u("PM-ÄÖ");
        App.pmidentnr = App.toolid;
        App.statuspm = 1;
        App.kostenstelle = 6;
        App.nextkal = QStringLiteral("2025-01-01");
        w->indextext->setText(QStringLiteral("3"));
        w->showGauge(QStringLiteral("3"), u("PM-ÄÖ"));
    }
    // The Edit tab of gauge 2 with a new Benennung typed.
    void typeNewName() {
        selectInMainList(2);
        controls::waitForAllJobs(20000);
        w->EditierenEditField2->setText(QStringLiteral("Neu benannt"));
    }
    QString storedName() { return gauge(2, "benennung1"); }

    trvdb::WaitBounds saved_;
    std::shared_ptr<trvdb::Connection> holder;
    std::thread holding_;
    std::unique_ptr<QSemaphore> letGo_;
    bool letGoGiven_ = false;
};
INSTANTIATE_TEST_SUITE_P(Servers, WindowWaits,
                         ::testing::Values(trvdb::BackendKind::Odbc, trvdb::BackendKind::Mysql),
                         testenv::backendName);

// The same on the single-user file, beside the other program's write lock.
class FileWaits : public TransactionDb {
  protected:
    void SetUp() override {
        TransactionDb::SetUp();
        if (GetParam() != trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "the file's write lock";
        saved_ = waits::bounds();
        // The window's own thread waits only a moment for the file; the rest beside the loop.
        waits::bounds().fileAttemptMs = 20;
        waits::bounds().otherProgramWaitMs = 1000;
        App.sprachversion = 0;
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override {
        if (GetParam() == trvdb::BackendKind::SqliteFile) waits::bounds() = saved_;
        TransactionDb::TearDown();
    }
    QString file() {
        auto* c = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
        return c ? c->databaseFile() : QString();
    }
    // The file's wait box on screen now.
    // A job step's attempt: the locking read of gauge 2, then its new name.
    static bool renamesGaugeTwo() {
        if (otherdesk::lockedRows(QStringLiteral("select ident_nr from artikel where artikel_id = ?"), {2})
                .empty())
            return false;
        StatementGroup group(core().netdb);
        group.add(QStringLiteral("update artikel set benennung1 = ? where artikel_id = ?"),
                  {QStringLiteral("Vom Schritt"), 2});
        return group.run();
    }
    static controls::ProgressWindow* fileBox() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("WaitBesideTheLoop") && top->isVisible())
                return qobject_cast<controls::ProgressWindow*>(top);
        return nullptr;
    }
    trvdb::WaitBounds saved_;
};
INSTANTIATE_TEST_SUITE_P(File, FileWaits, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);

const char* const kWaitWords = "Warte auf andere Arbeitsplätze, die das Prüfmittel %1 bearbeiten …";

} // namespace

// "Speichern" on the Edit tab while another desk holds the gauge's row, let
// go within the bound: the loop turned throughout, the box named the gauge
// in front of the window, the click on "Speichern" made meanwhile did not
// save a second time, and the change is stored.
TEST_P(WindowWaits, ASaveWaitsBesideTheLoopAndStoresOnceTheRowIsLetGo) {
    typeNewName();
    const QString ident = gauge(2, "ident_nr");
    hold(QStringLiteral("select ident_nr from artikel where artikel_id = 2 for update"));
    const LoopSampler loop;
    WhileWaiting meanwhile(w->PushButtonAdd, [this] { letGo(); });
    responder.shown.clear();
    QTest::mouseClick(w->PushButtonAdd, Qt::LeftButton);
    controls::waitForAllJobs(20000);
    QCoreApplication::processEvents();

    EXPECT_TRUE(meanwhile.seen()) << "no wait box was shown: " << shownTexts().join("|").toStdString();
    EXPECT_EQ(meanwhile.words, u(kWaitWords).arg(ident));
    EXPECT_TRUE(meanwhile.inFront);
    EXPECT_TRUE(meanwhile.clickedEnabled) << "the click went to a button that takes none";
    EXPECT_LT(loop.longest(), kLoopStoodStillMs) << "the window's loop stood still";
    EXPECT_EQ(shownTexts(), QStringList{u(kSaveQuestion)})
        << "the click made during the wait was carried out";
    EXPECT_EQ(storedName(), QStringLiteral("Neu benannt"));
    EXPECT_EQ(waits::waitBox(), nullptr);
}

// The row held past the whole wait, or "Abbrechen" in the box: refused in
// words, nothing stored, what was typed still in the field.
TEST_P(WindowWaits, ASaveHeldPastTheBoundOrCancelledIsRefusedAndKeepsTheEntries) {
    const struct Case {
        const char* name;
        bool cancel;
        QString words;
    } cases[] = {
        {"whole bound", false, waits::waitEndedText()},
        {"Abbrechen", true, waits::waitCancelledText()},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        typeNewName();
        const QString before = storedName();
        hold(QStringLiteral("select ident_nr from artikel where artikel_id = 2 for update"));
        const LoopSampler loop;
        WhileWaiting meanwhile(nullptr, [&] {
            if (tc.cancel) cancelInTheBox();
        });
        responder.shown.clear();
        QElapsedTimer took;
        took.start();
        BoxesBehindTheWait told(&responder);
        QTest::mouseClick(w->PushButtonAdd, Qt::LeftButton);
        controls::waitForAllJobs(20000);
        ASSERT_TRUE(meanwhile.seen());
        EXPECT_FALSE(told.waitBoxBehind) << "the wait box stood behind the refusal";
        EXPECT_LT(loop.longest(), kLoopStoodStillMs);
        EXPECT_EQ(shownTexts(), (QStringList{u(kSaveQuestion), tc.words}));
        if (tc.cancel) {
            EXPECT_LT(took.elapsed(), waits::bounds().wholeMs) << "Abbrechen did not end the wait";
        }
        release();
        EXPECT_EQ(storedName(), before);
        EXPECT_EQ(w->EditierenEditField2->text(), QStringLiteral("Neu benannt"));
        EXPECT_EQ(waits::waitBox(), nullptr);
        release();
        holder.reset();
    }
}

// "Sperren" through the lock's own dialog while another desk holds the
// gauge's row: stored once it is let go; held past the bound, refused.
TEST_P(WindowWaits, ALockWaitsBesideTheLoopThenStoresOrIsRefused) {
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go" : "held");
        selectGaugeInStock();
        hold(QStringLiteral("select status_id from artikel where artikel_id = 3 for update"));
        w->Toolbar11_Action(w->Toolbar11->TBLock);
        const QPointer<OneStepDialog> lock = openOneStep();
        ASSERT_NE(lock, nullptr);
        const LoopSampler loop;
        WhileWaiting meanwhile(nullptr, [&] {
            if (letGo) this->letGo();
        });
        responder.shown.clear();
        BoxesBehindTheWait told(&responder);
        QTest::mouseClick(lock->PushButton1, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(meanwhile.seen());
        EXPECT_EQ(meanwhile.words, u(kWaitWords).arg(u("PM-ÄÖ")));
        EXPECT_FALSE(told.waitBoxBehind) << "the wait box stood behind the refusal";
        EXPECT_LT(loop.longest(), kLoopStoodStillMs);
        if (letGo) {
            EXPECT_EQ(shownTexts(), QStringList{});
            EXPECT_EQ(gauge(3, "status_id"), QStringLiteral("2"));
        } else {
            EXPECT_EQ(shownTexts(), QStringList{waits::waitEndedText()});
            release();
            EXPECT_EQ(gauge(3, "status_id"), QStringLiteral("1"));
        }
        if (OneStepDialog* open = openOneStep()) open->PushButton2_Action();
        release();
        holder.reset();
    }
}

// "Rückgängig" in the undo window beside another desk's lock on the gauge:
// past the bound it says that the transaction was not undone, in words of
// its own (nothing was typed), the gauge and its journal row as they were;
// let go within the bound, the gauge is given back its state.
TEST_P(WindowWaits, AnUndoBesideAHeldGaugeSaysWhatWasNotDoneOrUndoesOnceLetGo) {
    App.selecttype = 9; // the list keeps what it shows
    selectGaugeInStock();
    w->Toolbar11_Action(w->Toolbar11->TBLock);
    const QPointer<OneStepDialog> lock = openOneStep();
    ASSERT_NE(lock, nullptr);
    QTest::mouseClick(lock->PushButton1, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    ASSERT_EQ(gauge(3, "status_id"), QStringLiteral("2"));
    const QString journal = QStringLiteral("select count(*) from vorgangundo where artikel_id = 3");
    ASSERT_EQ(one(journal), QStringLiteral("1"));

    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go" : "held");
        w->_EditUndo_Action();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        UndoVorgang* undo = UndoVorgang::get();
        ASSERT_EQ(undo->ListBox1->listCount(), 1);
        undo->ListBox1->setListIndex(0);
        ASSERT_TRUE(undo->PushButton2->isEnabled());
        hold(QStringLiteral("select status_id from artikel where artikel_id = 3 for update"));
        const LoopSampler loop;
        WhileWaiting meanwhile(nullptr, [&] {
            if (letGo) this->letGo();
        });
        responder.shown.clear();
        responder.queueAnswer(0); // "Rückgängig"
        QTest::mouseClick(undo->PushButton2, Qt::LeftButton);
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        EXPECT_TRUE(meanwhile.seen());
        EXPECT_EQ(meanwhile.words, u(kWaitWords).arg(u("PM-ÄÖ")));
        EXPECT_LT(loop.longest(), kLoopStoodStillMs);
        release();
        const QStringList shown = shownTexts();
        if (letGo) {
            EXPECT_EQ(shown.size(), 1) << shown.join('|').toStdString();
            EXPECT_EQ(gauge(3, "status_id"), QStringLiteral("1"));
            EXPECT_EQ(one(journal), QStringLiteral("0"));
        } else {
            ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
            EXPECT_EQ(shown.at(1), u("Der Vorgang wurde nicht rückgängig gemacht: Andere Arbeitsplätze "
                                     "bearbeiten gerade dieselben Daten und haben sie länger gesperrt, als "
                                     "dieses Programm wartet. Bitte versuchen Sie es später noch einmal."));
            EXPECT_EQ(gauge(3, "status_id"), QStringLiteral("2"));
            EXPECT_EQ(one(journal), QStringLiteral("1"));
        }
        holder.reset();
        undo->close();
    }
}

// "Bewertungsausnahmen zurücksetzen" > "Zurücksetzen" beside a desk's lock
// on a check's row: the loop turns, and past the bound it says that the
// exceptions were not reset, in words of its own (nothing was typed).
TEST_P(WindowWaits, TheResetOfRatingExceptionsWaitsBesideTheLoopInItsOwnWords) {
    exec(QStringLiteral("update vorgangpos set rating_yn = 0"));
    hold(QStringLiteral(
        "select rating_yn from vorgangpos order by vorgang_id, vorgangpos_id limit 1 for update"));
    const LoopSampler loop;
    WhileWaiting meanwhile(nullptr, [] {});
    responder.shown.clear();
    w->_menupruefmittelresetratingchanges_Action();
    controls::waitForAllJobs(20000);
    EXPECT_TRUE(meanwhile.seen()) << shownTexts().join("|").toStdString();
    EXPECT_EQ(meanwhile.words, u("Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …"));
    EXPECT_LT(loop.longest(), kLoopStoodStillMs);
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1),
              u("Die Bewertungsausnahmen wurden nicht zurückgesetzt: Andere Arbeitsplätze bearbeiten "
                "gerade dieselben Daten und haben sie länger gesperrt, als dieses Programm wartet. "
                "Bitte versuchen Sie es später noch einmal."));
    release();
    EXPECT_EQ(one(QStringLiteral("select count(*) from vorgangpos where rating_yn = 1")),
              QStringLiteral("0"));

    // Let go within the bound: every exception is reset.
    hold(QStringLiteral(
        "select rating_yn from vorgangpos order by vorgang_id, vorgangpos_id limit 1 for update"));
    WhileWaiting letGo(nullptr, [this] { this->letGo(); });
    responder.shown.clear();
    w->_menupruefmittelresetratingchanges_Action();
    controls::waitForAllJobs(20000);
    EXPECT_TRUE(letGo.seen());
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(one(QStringLiteral("select count(*) from vorgangpos where rating_yn = 0")),
              QStringLiteral("0"));
}

// "Speichern" while the other program writes to the file: the loop turns,
// the box in front of the window names the other program, a click on
// "Speichern" meanwhile is not carried out, and once the other program has
// committed the change is stored.
TEST_P(FileWaits, ASaveBesideTheOtherProgramsWriteStoresOnceItCommitsAndDropsTheClick) {
    // The other program commits once the box shows; on a busy machine that
    // can take longer than the fixture's short bound, which this row does not test.
    waits::bounds().otherProgramWaitMs = 15000;
    selectInMainList(2);
    controls::waitForAllJobs(20000);
    w->EditierenEditField2->setText(QStringLiteral("Neu benannt"));
    auto shell = std::make_unique<otherprogram::WritingShell>(file());
    const LoopSampler loop;
    QString said;
    bool inFront = false;
    qint64 longestBefore = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        controls::ProgressWindow* box = fileBox();
        if (!box || longestBefore >= 0) return;
        longestBefore = loop.longest();
        said = box->message();
        inFront = box->isModal() && box->parentWidget() == w;
        QTest::mouseClick(w->PushButtonAdd, Qt::LeftButton);
        EXPECT_TRUE(shell->commit());
    });
    poll.start(10);
    responder.shown.clear();
    QTest::mouseClick(w->PushButtonAdd, Qt::LeftButton);
    controls::waitForAllJobs(20000);
    poll.stop();

    EXPECT_EQ(said, u("Warte auf das andere Programm, das gerade in die Datenbankdatei schreibt …"));
    EXPECT_TRUE(inFront);
    EXPECT_GE(longestBefore, 0) << "no wait box was shown";
    EXPECT_LT(longestBefore, kLoopStoodStillMs) << "the window's loop stood still";
    EXPECT_EQ(shownTexts(), QStringList{u(kSaveQuestion)})
        << "the click made during the wait was carried out";
    EXPECT_EQ(gauge(2, "benennung1"), QStringLiteral("Neu benannt"));
}

// "Abbrechen" in the file's wait box: the save ends at once, before the
// bound, in words that say the user ended the wait; nothing stored, the
// typed text kept. Escape ends it alike.
TEST_P(FileWaits, CancellingTheWaitForTheOtherProgramRefusesTheSaveAtOnce) {
    waits::bounds().otherProgramWaitMs = 15000;
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Abbrechen");
        selectInMainList(2);
        controls::waitForAllJobs(20000);
        const QString stored = gauge(2, "benennung1");
        w->EditierenEditField2->setText(QStringLiteral("Neu benannt"));
        auto shell = std::make_unique<otherprogram::WritingShell>(file());
        QString button;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            controls::ProgressWindow* box = fileBox();
            if (!box || !button.isNull()) return;
            auto* cancel = box->findChild<QPushButton*>(QStringLiteral("WaitBesideTheLoopCancel"));
            button = cancel ? cancel->text() : QStringLiteral("(none)");
            if (!cancel) return;
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        poll.start(10);
        responder.shown.clear();
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(w->PushButtonAdd, Qt::LeftButton);
        controls::waitForAllJobs(20000);
        poll.stop();
        EXPECT_EQ(button, QStringLiteral("Abbrechen"));
        EXPECT_LT(took.elapsed(), waits::bounds().otherProgramWaitMs) << "it waited the whole bound";
        EXPECT_EQ(shownTexts(), (QStringList{u(kSaveQuestion),
                                             u("Es wurde nichts gespeichert: Sie haben das Warten auf das "
                                               "andere Programm abgebrochen. Ihre Eingaben sind erhalten "
                                               "geblieben.")}));
        EXPECT_EQ(fileBox(), nullptr);
        EXPECT_EQ(w->EditierenEditField2->text(), QStringLiteral("Neu benannt"));
        ASSERT_TRUE(shell->commit());
        EXPECT_EQ(gauge(2, "benennung1"), stored);
    }
}

// A long job's step (a transfer's row, a rating's gauge) whose locking read
// waits for the other program's write: the box says so but offers no
// "Abbrechen", which would only end one attempt and show the box again; the
// job's patience decides, and once the other program commits the step stores.
TEST_P(FileWaits, AJobStepsWaitForTheOtherProgramOffersNoCancelAndStoresOnceItCommits) {
    waits::bounds().otherProgramWaitMs = 15000;
    auto shell = std::make_unique<otherprogram::WritingShell>(file());
    QString said;
    QString button;
    // Escape cannot end a wait that offers no cancel: the box stays and says so.
    QPointer<controls::ProgressWindow> seen;
    bool stayed = false;
    bool committed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seen) {
            if (committed) return;
            committed = true;
            stayed = seen->isVisible();
            EXPECT_TRUE(shell->commit());
            return;
        }
        controls::ProgressWindow* box = fileBox();
        if (!box) return;
        seen = box;
        said = box->message();
        auto* cancel = box->findChild<QPushButton*>(QStringLiteral("WaitBesideTheLoopCancel"));
        button = cancel ? cancel->text() : QStringLiteral("(none)");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start(10);
    const searchops::WalksJob job;
    const bool stood = searchops::retryJobStep({"Schritt", "Step"}, renamesGaugeTwo);
    poll.stop();
    EXPECT_EQ(said, u("Warte auf das andere Programm, das gerade in die Datenbankdatei schreibt …"));
    EXPECT_EQ(button, QStringLiteral("(none)"));
    EXPECT_TRUE(stayed) << "Escape hid the box while the wait went on";
    EXPECT_TRUE(stood);
    EXPECT_EQ(gauge(2, "benennung1"), QStringLiteral("Vom Schritt"));
}

// The same wait of a job whose window says what it waits for: no box covers
// that window, and once the other program commits the step stores.
TEST_P(FileWaits, AJobStepsWaitForTheOtherProgramIsToldInTheJobsWindowAlone) {
    // Its words come at the pause after the first attempt's wait.
    waits::bounds().otherProgramWaitMs = 1000;
    auto shell = std::make_unique<otherprogram::WritingShell>(file());
    controls::ProgressWindow window(QStringLiteral("Auftrag"));
    window.setMessage(QStringLiteral("Eigene Worte"));
    window.show();
    bool boxShown = false;
    bool said = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (fileBox()) boxShown = true;
        if (said || window.message() != u("Warte auf das andere Programm, das gerade in die Datenbankdatei "
                                          "schreibt …"))
            return;
        said = true;
        EXPECT_TRUE(shell->commit());
    });
    poll.start(10);
    bool stood = false;
    {
        const searchops::WalksJob job;
        job->showsIn(&window);
        stood = searchops::retryJobStep({"Schritt", "Step"}, renamesGaugeTwo);
    }
    poll.stop();
    EXPECT_FALSE(boxShown) << "a wait box covered the job's own window";
    EXPECT_TRUE(said);
    EXPECT_EQ(window.message(), QStringLiteral("Eigene Worte"));
    EXPECT_TRUE(stood);
    EXPECT_EQ(gauge(2, "benennung1"), QStringLiteral("Vom Schritt"));
}

// A job's step beside the loop (the rating's, the rebuild's on the file)
// waiting in its own wait for the other program: the job's window says so
// once the wait has lasted a moment, not only after that attempt gave up.
TEST_P(FileWaits, AJobStepBesideTheLoopSaysInItsWindowThatItWaitsForTheOtherProgram) {
    auto shell = std::make_unique<otherprogram::WritingShell>(file());
    controls::ProgressWindow window(QStringLiteral("Auftrag"));
    window.setMessage(QStringLiteral("Eigene Worte"));
    window.show();
    bool said = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (said || window.message() != u("Warte auf das andere Programm, das gerade in die Datenbankdatei "
                                          "schreibt …"))
            return;
        said = true;
        EXPECT_TRUE(shell->commit());
    });
    poll.start(10);
    int attempts = 0;
    {
        const searchops::WalksJob job;
        job->showsIn(&window);
        searchops::stepBesideTheLoop(true, [&](const searchops::Read&, StatementGroup& group) {
            ++attempts;
            group.add(QStringLiteral("update artikel set benennung1 = ? where artikel_id = ?"),
                      {QStringLiteral("Vom Schritt"), 2});
            return 0;
        });
    }
    poll.stop();
    EXPECT_TRUE(said);
    EXPECT_EQ(attempts, 1) << "the window said it only after the first attempt gave up";
    EXPECT_EQ(window.message(), QStringLiteral("Eigene Worte"));
    EXPECT_EQ(gauge(2, "benennung1"), QStringLiteral("Vom Schritt"));
}

// The words a step's thread tells reach the window through its loop; those
// still on their way when the wait has ended never stand after it.
TEST_P(FileWaits, WordsAStepsThreadToldOfAWaitThatHasEndedDoNotStand) {
    const QString waiting = u("Warte auf das andere Programm, das gerade in die Datenbankdatei schreibt …");
    controls::ProgressWindow window(QStringLiteral("Auftrag"));
    window.setMessage(QStringLiteral("Eigene Worte"));
    window.show();
    const searchops::WalksJob job;
    job->showsIn(&window);
    std::thread([&] { job->tellWaiting(waiting); }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.message() == waiting; }, 5000));
    job->tellWaiting(QString());
    EXPECT_EQ(window.message(), QStringLiteral("Eigene Worte"));

    // Told on the step's thread, the wait's end told here before they arrive.
    std::thread([&] { job->tellWaiting(waiting); }).join();
    job->tellWaiting(QString());
    QTest::qWait(100);
    EXPECT_EQ(window.message(), QStringLiteral("Eigene Worte"));
}

// "Bewertungsausnahmen zurücksetzen" > "Zurücksetzen" while the other
// program keeps writing: refused at the bound in its own words, nothing reset.
TEST_P(FileWaits, TheResetOfRatingExceptionsBesideTheOtherProgramIsRefusedInItsOwnWords) {
    exec(QStringLiteral("update vorgangpos set rating_yn = 0"));
    auto shell = std::make_unique<otherprogram::WritingShell>(file());
    const LoopSampler loop;
    responder.shown.clear();
    w->_menupruefmittelresetratingchanges_Action();
    controls::waitForAllJobs(20000);
    EXPECT_LT(loop.longest(), kLoopStoodStillMs);
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1),
              u("Die Bewertungsausnahmen wurden nicht zurückgesetzt: Ein anderes Programm schreibt "
                "gerade in die Datenbankdatei. Bitte versuchen Sie es noch einmal, wenn es fertig "
                "ist."));
    ASSERT_TRUE(shell->commit());
    EXPECT_EQ(one(QStringLiteral("select count(*) from vorgangpos where rating_yn = 1")),
              QStringLiteral("0"));
}

// "-" under the tree on a stored search another desk holds: it waits the
// window's whole bound beside the loop and then says that the search was not
// deleted; let go within the bound, the search is deleted.
TEST_P(WindowWaits, DeletingAStoredSearchWaitsTheWholeBoundAndSaysWhatWasNotDone) {
    exec(QStringLiteral("delete from customfind"));
    exec(QStringLiteral("insert into customfind (customfind_id, stationkey, benennung1) values (?,?,?)"),
         {7, App.stationkey, u("Meine Suche")});
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go" : "held");
        LoadHListbox();
        DCFAddCustomMenuItems();
        controls::waitForAllJobs(20000);
        int folder = -1;
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            if (w->ListBox1->RowName(r) == QLatin1String("SmartSearch")) folder = r;
        ASSERT_GE(folder, 0);
        w->ListBox1->setExpanded(folder, true);
        int row = -1;
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            if (w->ListBox1->RowName(r) == u("Meine Suche")) row = r;
        ASSERT_GE(row, 0);
        w->ListBox1->setListIndex(row);
        controls::waitForAllJobs(20000);
        ASSERT_TRUE(w->BevelButton4->isEnabled());
        clickBesideAHeldRow(
            w->BevelButton4,
            QStringLiteral("select benennung1 from customfind where customfind_id = 7 for update"), letGo,
            u("Die gespeicherte Suche wurde nicht gelöscht: Andere Arbeitsplätze bearbeiten gerade "
              "dieselben Daten und haben sie länger gesperrt, als dieses Programm wartet. Bitte "
              "versuchen Sie es später noch einmal."));
        EXPECT_EQ(one(QStringLiteral("select count(*) from customfind where customfind_id = 7")),
                  letGo ? QStringLiteral("0") : QStringLiteral("1"));
    }
}
// "Löschen" of a lab order in "Externe Daten" beside another desk's lock on
// its row: the same whole wait, then words for what was not done.
TEST_P(WindowWaits, DeletingALabOrderWaitsTheWholeBoundAndSaysWhatWasNotDone) {
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go" : "held");
        DlgExtern* dlg = DlgExtern::get();
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        int row = -1;
        for (int r = 0; r < dlg->ListBoxVendrix->listCount(); ++r)
            if (dlg->ListBoxVendrix->cell(r, 0) == QLatin1String("101")) row = r;
        ASSERT_GE(row, 0);
        dlg->ListBoxVendrix->setListIndex(row);
        ASSERT_TRUE(dlg->PushButton2->isEnabled());
        clickBesideAHeldRow(
            dlg->PushButton2, QStringLiteral("select notes from vendrix where auftrag_id = 101 for update"),
            letGo,
            u("Der Auftrag wurde nicht gelöscht: Andere Arbeitsplätze bearbeiten gerade dieselben "
              "Daten und haben sie länger gesperrt, als dieses Programm wartet. Bitte versuchen Sie "
              "es später noch einmal."));
        EXPECT_EQ(one(QStringLiteral("select count(*) from vendrix where auftrag_id = 101")),
                  letGo ? QStringLiteral("0") : QStringLiteral("1"));
        delete dlg;
    }
}

// A long job's step on the window's thread (through ODBC every step runs
// there) beside another desk's row lock. A job without a window of its own:
// the wait box says so but offers no "Abbrechen", which would only end one
// attempt and start the next, and Escape leaves it standing. A job whose
// window says what it waits for: no box covers that window, which says its
// own words again afterwards. Either way the job's patience decides, and
// once the desk lets go the step stores.
TEST_P(WindowWaits, AJobStepsWaitForAnotherDeskIsToldOnceWithoutACancelAndStoresOnceLetGo) {
    const QString waiting = u("Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …");
    for (const bool windowListens : {false, true}) {
        SCOPED_TRACE(windowListens ? "the job's window listens" : "no window of the job's");
        const QString name =
            windowListens ? QStringLiteral("Vom Schritt mit Fenster") : QStringLiteral("Vom Schritt");
        hold(QStringLiteral("select ident_nr from artikel where artikel_id = 2 for update"));
        controls::ProgressWindow window(QStringLiteral("Auftrag"));
        window.setMessage(QStringLiteral("Eigene Worte"));
        if (windowListens) window.show();
        QString words;
        QString button;
        QPointer<QDialog> escaped;
        bool stayed = false;
        bool boxShown = false;
        bool saidInWindow = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QDialog* box = waits::waitBox();
            if (box && box->isVisible()) boxShown = true;
            if (windowListens) {
                if (window.message() == waiting && !letGoGiven_) {
                    saidInWindow = true;
                    letGo();
                }
                return;
            }
            if (escaped) {
                stayed = escaped->isVisible();
                escaped = nullptr;
                letGo();
                return;
            }
            if (!box || !box->isVisible() || letGoGiven_) return;
            if (auto* text = box->findChild<QLabel*>(QStringLiteral("WaitForOthersText")))
                words = text->text();
            auto* cancel = box->findChild<QPushButton*>(QStringLiteral("WaitForOthersCancel"));
            button = cancel ? cancel->text() : QStringLiteral("(none)");
            QTest::keyClick(box, Qt::Key_Escape);
            escaped = box;
        });
        poll.start(10);
        bool stood = false;
        {
            const searchops::WalksJob job;
            if (windowListens) job->showsIn(&window);
            stood = searchops::retryJobStep({"Schritt", "Step"}, [&name] {
                StatementGroup group(core().netdb);
                group.add(QStringLiteral("update artikel set benennung1 = ? where artikel_id = ?"),
                          {name, 2});
                return group.run();
            });
        }
        poll.stop();
        release();
        if (windowListens) {
            EXPECT_FALSE(boxShown) << "a wait box covered the job's own window";
            EXPECT_TRUE(saidInWindow);
            EXPECT_EQ(window.message(), QStringLiteral("Eigene Worte"));
        } else {
            EXPECT_EQ(words, waiting);
            EXPECT_EQ(button, QStringLiteral("(none)"));
            EXPECT_TRUE(stayed) << "Escape hid the box while the wait went on";
        }
        EXPECT_TRUE(stood);
        EXPECT_EQ(storedName(), name);
        EXPECT_EQ(shownTexts(), QStringList{});
        holder.reset();
    }
}

// A box of the program's stands open while a job's step waits for another
// desk (as a click's refusal does, opened in a turn of that wait), longer
// than the job's patience: the run waited for the box, not for other desks,
// so once the box is closed and the desk has let go the step stores.
TEST_P(WindowWaits, ABoxOpenWhileAJobsStepWaitsDoesNotUseUpTheJobsPatience) {
    const testenv::ShortPatience patience(2000);
    hold(QStringLiteral("select ident_nr from artikel where artikel_id = 2 for update"));
    bool boxStood = false;
    QTimer::singleShot(300, [&] {
        QDialog box;
        QTimer::singleShot(3000, &box, &QDialog::accept);
        boxStood = controls::turnModal(box) == QDialog::Accepted;
        letGo();
    });
    bool stood = false;
    {
        const searchops::WalksJob job;
        stood = searchops::retryJobStep({"Schritt", "Step"}, [] {
            StatementGroup group(core().netdb);
            group.add(QStringLiteral("update artikel set benennung1 = ? where artikel_id = ?"),
                      {QStringLiteral("Nach dem Kasten"), 2});
            return group.run();
        });
    }
    release();
    EXPECT_TRUE(boxStood);
    EXPECT_TRUE(stood) << "the step gave up for the time the box stood open";
    EXPECT_EQ(storedName(), QStringLiteral("Nach dem Kasten"));
}

// Every text the label paints, as the user sees it come and go.
class PaintedTexts : public QObject {
  public:
    explicit PaintedTexts(QLabel* label) : label_(label) { label_->installEventFilter(this); }
    QStringList texts;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == label_ && e->type() == QEvent::Paint && !texts.contains(label_->text()))
            texts << label_->text();
        return false;
    }

  private:
    QLabel* label_;
};

// A job's statement that takes long with no desk holding anything: the job's
// window goes on saying its own words, not that it waits for other desks.
TEST_P(WindowWaits, AJobStepsLongStatementBesideNoDeskSaysNoWaitingWords) {
    controls::ProgressWindow window(QStringLiteral("Auftrag"));
    window.setMessage(QStringLiteral("Eigene Worte"));
    window.show();
    auto* label = window.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    const PaintedTexts painted(label);
    const LoopSampler loop;
    {
        const searchops::WalksJob job;
        job->showsIn(&window);
        // A locking read of the step's that takes long by itself.
        searchops::stepBesideTheLoop(true, [](const searchops::Read& read, StatementGroup& group) {
            trvdb::Cursor c =
                read(QStringLiteral("select sleep(1) from artikel where artikel_id = ? for update"), {2});
            c.close();
            group.add(QStringLiteral("update artikel set benennung1 = ? where artikel_id = ?"),
                      {QStringLiteral("Langsam"), 2});
            return 0;
        });
    }
    EXPECT_LT(loop.longest(), kLoopStoodStillMs);
    EXPECT_EQ(painted.texts, QStringList{QStringLiteral("Eigene Worte")});
    EXPECT_EQ(storedName(), QStringLiteral("Langsam"));
}

// Every statement of a window waiting beside the loop: jobs queued while the
// save runs (some while it waits inside its group) are not refused for the
// connection being in that group; each runs, the save stands.
TEST_P(WindowWaits, JobsQueuedWhileASaveWaitsInsideItsGroupRunAfterIt) {
    typeNewName();
    exec(QStringLiteral("delete from temp_kslist"));
    waits::bounds().hereMs = 0;
    const qint64 logBefore = QFileInfo(logFilePath()).size();
    int queued = 0;
    QTimer meanwhile;
    meanwhile.setInterval(0);
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        if (queued < 10) (new ClassUpdateKSFiles(QStringLiteral("neu%1.pdf").arg(++queued)))->Run();
    });
    responder.shown.clear();
    meanwhile.start();
    QTest::mouseClick(w->PushButtonAdd, Qt::LeftButton);
    meanwhile.stop();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    QCoreApplication::processEvents();
    ASSERT_GT(queued, 0) << "the save never turned the loop";

    EXPECT_EQ(shownTexts(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(storedName(), QStringLiteral("Neu benannt"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from temp_kslist where ksfilename like 'neu%'")),
              QString::number(queued));
    // No log file: nothing was logged.
    QFile log(logFilePath());
    if (!log.open(QIODevice::ReadOnly)) return;
    log.seek(logBefore);
    EXPECT_FALSE(
        QString::fromUtf8(log.readAll()).contains(QLatin1String("the connection is in another group")));
}

// The main list read while another session holds the gauges' table locked
// (lock tables): the read ends at the program's whole bound and is told in
// words, not after the server's lock wait of a year.
TEST_P(WindowWaits, AListReadBesideALockedTableEndsAtTheBoundAndIsTold) {
    holder = db->backend->connect();
    QSemaphore locked;
    letGo_ = std::make_unique<QSemaphore>();
    letGoGiven_ = false;
    QString failed;
    holding_ = std::thread([this, &locked, &failed] {
        trvdb::DbError error;
        if (!trvdb::executeAlone(*holder, QStringLiteral("lock tables artikel write"), {}, &error))
            failed = error.message + QStringLiteral(" ");
        locked.release();
        letGo_->acquire();
        trvdb::executeAlone(*holder, QStringLiteral("unlock tables"));
    });
    locked.acquire();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    responder.shown.clear();
    QElapsedTimer took;
    took.start();
    startMainListLoad();
    const bool ended = controls::waitForAllJobs(15000);
    const qint64 ms = took.elapsed();
    release();
    ASSERT_TRUE(ended) << "the read still waits";
    EXPECT_LT(ms, waits::bounds().wholeMs + 3000);
    EXPECT_EQ(
        shownTexts(),
        QStringList{u("Die Liste wurde nicht gelesen: Andere Arbeitsplätze haben die Daten länger "
                      "gesperrt, als dieses Programm wartet. Bitte versuchen Sie es später noch einmal.")});
}
