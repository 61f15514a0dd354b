// With autocommit off every select begins a transaction on a server: once a
// pass of the main window has ended and the window waits, the program's
// session holds none.
#include "support/IdleSession.h"
#include "GaugeListWindowTest.h"

#include "certificates/Status0.h"
#include "controls/Buttons.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/HListbox.h"
#include "mainwindow/Menu.h"
#include "mainwindow/NavigationTree.h"

#include <QAction>
#include <QTimer>
#include <functional>

namespace {

using idlesession::goIdle;

class IdleSession : public mwtest::GaugeListWindowTest {
  protected:
    void SetUp() override {
        open(QStringLiteral("idle"), {});
        LoadHListbox();
        DCFAddCustomMenuItems();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        // Read before any pass, and ended at once: it holds nothing.
        session = idlesession::sessionOf(*conn);
        ASSERT_GT(session, 0);
        observer = db->backend->connect();
        ASSERT_TRUE(trvdb::executeAlone(*observer, QStringLiteral("set session lock_wait_timeout = 5")));
        responder.shown.clear();
    }
    // A stored search of this installation, by ident and state.
    void prepare() override {
        App.stationkey = QStringLiteral("S1");
        exec(QStringLiteral(
            "insert into customfind (customfind_id, stationkey, benennung1, code, code10, code11,"
            " status_id, due_id) values (1, 'S1', 'Meine Suche', '1000', '00', 'A-10', 4, 0)"));
    }
    void TearDown() override {
        controls::waitForAllJobs(20000);
        Status0::closeIt();
        observer.reset();
        GaugeListWindowTest::TearDown();
    }

    int openTransactions() { return idlesession::openTransactionsOnceIdle(*conn); }
    std::string described() { return idlesession::describedTransactions(*observer, session); }
    // Another client's rename of the gauge table, and back. A read left open
    // keeps the table's metadata lock even where the engine lists no
    // transaction of the session; the short wait fails it instead of a hang.
    void renameAndBack() {
        trvdb::DbError error;
        if (!trvdb::executeAlone(*observer, QStringLiteral("rename table artikel to artikel_idle"), {},
                                 &error)) {
            ADD_FAILURE() << "another client's rename: " << error.message.toStdString();
            return;
        }
        EXPECT_TRUE(trvdb::executeAlone(*observer, QStringLiteral("rename table artikel_idle to artikel"), {},
                                        &error))
            << error.message.toStdString();
    }
    QString stored(const QString& sql) {
        trvdb::Cursor c = observer->query(sql);
        const QString text = c.isNil() || c.eof() ? QStringLiteral("(none)") : c.text(1);
        c.close();
        observer->endIdleReads();
        return text;
    }
    int seen(const QString& sql) {
        trvdb::Cursor c = observer->query(sql);
        const int n = c.isNil() || c.eof() ? -1 : c.integer(1);
        c.close();
        observer->endIdleReads();
        return n;
    }
    // A menu item as a user chooses it; the question it asks is confirmed.
    void choose(const char* name) {
        w->Event_EnableMenuItems();
        QAction* a = Menu::get()->item(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // A row of the navigation tree as a user clicks it, its folder opened first.
    void chooseTreeRow(const QString& row, const QString& folder = QString()) {
        NavigationTree* tree = w->ListBox1;
        for (int r = 0; r < tree->listCount(); ++r)
            if (!folder.isEmpty() && tree->RowName(r) == folder && !tree->expanded(r))
                tree->setExpanded(r, true);
        for (int r = 0; r < tree->listCount(); ++r)
            if (tree->RowName(r) == row && tree->RowParent(r) == folder) {
                tree->setListIndex(r);
                return;
            }
        FAIL() << "no row " << row.toStdString();
    }
    QStringList boxes() const {
        QStringList out;
        for (const controls::DialogRequest& r : responder.shown)
            out << r.text;
        return out;
    }
    QStringList idents() const {
        QStringList out;
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            out << w->ListeListBox1->cell(r, gaugelist::Ident);
        return out;
    }

    std::unique_ptr<trvdb::Connection> observer;
    int session = 0;
};

INSTANTIATE_TEST_SUITE_P(Servers, IdleSession,
                         ::testing::Values(trvdb::BackendKind::Odbc, trvdb::BackendKind::Mysql),
                         testenv::backendName);

TEST_P(IdleSession, TheMainWindowsPassesLeaveNoTransactionOpen) {
    const struct {
        const char* what;
        std::function<void()> start;
        std::function<bool()> done; // what shows that the pass ran
    } passes[] = {
        {"rating", [&] { choose("menupruefmittelbewertungprogressivx2"); },
         [&] {
             return seen(QStringLiteral(
                        "select count(*) from trv_version where id = 5 and benennung1 = '1'")) == 1;
         }},
        {"index rebuild", [&] { choose("menupruefmittelcreatemetadata"); },
         [&] { return seen(QStringLiteral("select count(*) from metasearch")) > 0; }},
        {"list load", [&] { chooseTreeRow(QStringLiteral("Gesperrt")); },
         [&] { return idents() == QStringList{"A-101"}; }},
        {"stored search",
         [&] { chooseTreeRow(QStringLiteral("Meine Suche"), QStringLiteral("SmartSearch")); },
         [&] {
             return App.findtype == 11 && idents() == QStringList{"A-102", "A-103"};
         }},
    };
    for (const auto& p : passes) {
        SCOPED_TRACE(p.what);
        p.start();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        goIdle();
        EXPECT_TRUE(p.done()) << idents().join(',').toStdString() << ' ' << boxes().join('|').toStdString();
        EXPECT_EQ(openTransactions(), 0) << described();
        renameAndBack();
    }
}

// The save question waits for the person as long as they like: meanwhile
// another desk's rename of the gauge table goes through at once, and the
// save then does what they chose.
TEST_P(IdleSession, AnotherClientsRenameGoesThroughWhileTheSaveQuestionWaits) {
    chooseTreeRow(QStringLiteral("Gesperrt"));
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    goIdle();
    ASSERT_EQ(idents(), QStringList{"A-101"});
    w->ListeListBox1->setListIndex(0);
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    goIdle();
    ASSERT_EQ(w->EditierenEditField1->text(), QStringLiteral("A-101"));
    const QString before = stored(QStringLiteral("select benennung1 from artikel where artikel_id = 11"));
    w->EditierenEditField2->setText(QStringLiteral("Bügelmessschraube"));
    const struct {
        const char* button;
        QString stands;
    } answers[] = {{"Abbrechen", before}, {"OK", QStringLiteral("Bügelmessschraube")}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.button);
        responder.shown.clear();
        ASSERT_TRUE(w->PushButtonAdd->isEnabled());
        const QString asked = idlesession::whileTheBoxWaits(
            &responder, [&] { w->PushButtonAdd->click(); }, [&] { renameAndBack(); },
            QString::fromUtf8(a.button));
        EXPECT_EQ(asked, QStringLiteral("Möchten Sie die Änderungen wirklich sichern?"));
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        goIdle();
        EXPECT_EQ(stored(QStringLiteral("select benennung1 from artikel where artikel_id = 11")), a.stands)
            << boxes().join('|').toStdString();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    }
}

} // namespace
