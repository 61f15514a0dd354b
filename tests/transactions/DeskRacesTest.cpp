// Two desks recording at the same moment: new ids another desk takes
// meanwhile, and the gauge's search-index rows going in with the transaction.
#include "TransactionTestSupport.h"

#include "search/ops/MetaSearch.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/ops/Everyday.h"

#include <QDeadlineTimer>
#include <QThread>
#include <future>
#include <thread>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

class DeskRaces : public TransactionDb {
  protected:
    // Issues gauge 1 to "Zöllner" through the toolbar's dialog and its OK button.
    void issueThroughTheDialog() {
        App.index = 1;
        App.toolid = QStringLiteral("PM-001");
        w->indextext->setText(QStringLiteral("1"));
        w->Toolbar11_Action(w->Toolbar11->TBCheckout);
        WindowAusgabe* d = WindowAusgabe::current();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->PopupMenuUser->setText(u("Zöllner")));
        d->EditField1Notes->setText(remark);
        d->PushAusgabe->click();
    }
    void refuseIndexRows() {
        if (kind == 0)
            exec(QStringLiteral("create trigger refuse before insert on metasearch"
                                " begin select raise(abort, 'refused by test'); end"));
        else
            exec(QStringLiteral("create trigger refuse before insert on metasearch for each row"
                                " signal sqlstate '45000' set message_text = 'refused by test'"));
    }
};
TARVELO_ON_ALL_BACKENDS(DeskRaces);

// The gauge never stands without its index rows: when they are refused the
// transaction is refused with them, and the dialog keeps what was typed.
TEST_P(DeskRaces, IndexRowsStandOrFallWithTheirTransaction) {
    CreateMetasearchDataItem(1);
    const QString before = gauge(1, "vorgang_id, vorgangart_id, status_id");
    refuseIndexRows();
    issueThroughTheDialog();
    EXPECT_EQ(gauge(1, "vorgang_id, vorgangart_id, status_id"), before);
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(
        one(QStringLiteral("select metadata from metasearch where artikel_id = 1 and metadata_id = '10'")),
        "1");
    ASSERT_NE(WindowAusgabe::current(), nullptr);
    EXPECT_EQ(WindowAusgabe::current()->EditField1Notes->text(), remark);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);

    exec(QStringLiteral("drop trigger refuse"));
    responder.shown.clear();
    WindowAusgabe::current()->PushAusgabe->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Prüfmittel erfolgreich ausgegeben")});
    EXPECT_EQ(gauge(1, "vorgang_id, status_id"), "6|4");
    EXPECT_EQ(
        one(QStringLiteral("select metadata from metasearch where artikel_id = 1 and metadata_id = '10'")),
        "4");
    EXPECT_EQ(count("metasearch", "artikel_id = 1"), 16);
}

class ServerDeskRaces : public DeskRaces {};
INSTANTIATE_TEST_SUITE_P(Servers, ServerDeskRaces,
                         ::testing::Values(trvdb::BackendKind::Odbc, trvdb::BackendKind::Mysql),
                         testenv::backendName);

// Another desk has its transaction 6 and undo row 2 in flight when this desk
// confirms an issue; it commits while this desk waits on its rows. The issue
// takes the next ids instead of reporting the server's clash.
TEST_P(ServerDeskRaces, AnIssueTakesTheIdsAfterAnotherDesksTransactionInFlight) {
    std::unique_ptr<trvdb::Connection> other = db->backend->connect();
    // The server is watched over ODBC, which answers from any thread.
    std::unique_ptr<trvdb::Connection> watch = testenv::odbcTo(db->backend->name());
    ASSERT_TRUE(watch);

    // The other desk's group is its thread's from start to commit: none is
    // open around this desk meanwhile. It commits once this desk waits for
    // its rows, or after a moment in which this desk has surely met them.
    std::promise<void> inFlight;
    std::future<void> rowsWritten = inFlight.get_future();
    bool written = false;
    trvdb::DbError refusal;
    std::thread desk([&] {
        trvdb::TransactionGuard g(*other);
        written =
            g.execute(QStringLiteral("insert into vorgang (vorgang_id, vorgangart_id, artikel_id, notes)"
                                     " values (6, 5, 2, ?)"),
                      {u("anderer Platz")}) &&
            g.execute(QStringLiteral(
                "insert into vorgangundo (undo_id, artikel_id, neu_vorgang_id) values (2, 2, 6)"));
        refusal = g.error();
        inFlight.set_value();
        if (!written) return;
        const QDeadlineTimer deadline(1500);
        while (!deadline.hasExpired()) {
            trvdb::Cursor c = watch->query(QStringLiteral(
                "select count(*) from information_schema.innodb_trx where trx_state = 'LOCK WAIT'"));
            const int waiting = c.isNil() ? 0 : c.integer(1);
            c.close();
            watch->endIdleReads();
            if (waiting > 0) break;
            QThread::msleep(20);
        }
        EXPECT_TRUE(g.commit()) << g.error().message.toStdString();
    });
    rowsWritten.wait();
    if (!written) desk.join();
    ASSERT_TRUE(written) << refusal.message.toStdString();
    issueThroughTheDialog();
    desk.join();

    EXPECT_EQ(shownTexts(), QStringList{u("Prüfmittel erfolgreich ausgegeben")});
    EXPECT_EQ(vorgang(6, "artikel_id, notes"), u("2|anderer Platz"));
    EXPECT_EQ(vorgang(7, "artikel_id, vorgangart_id, notes"), QStringLiteral("1|1|%1").arg(remark));
    EXPECT_EQ(gauge(1, "vorgang_id, status_id"), "7|4");
    EXPECT_EQ(undoRows(1, "undo_id, neu_vorgang_id"), QStringList{"3|7"});
    EXPECT_EQ(undoRows(2, "undo_id, neu_vorgang_id"), QStringList{"2|6"});
}

} // namespace
