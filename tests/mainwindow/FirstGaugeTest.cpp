// The first gauge after the program opens a database with gauges: shown once,
// from filled popups, selected for every tab, after one load of the list.
#include "MainWindowTestSupport.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "core/Paths.h"
#include "core/Schema.h"
#include "measurement/WinMesswerte.h"
#include "preview/ops/PrintViews.h"
#include "startup/Connect.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <algorithm>

using mwtest::MainWindowTest;

namespace {

// The server's record of every statement, switched on for a test's span
// and back to what it was after. The record is the whole server's: a test
// in another process (the same executable run beside this one) switching it
// off or emptying it at its end would leave this test none of its session's
// statements, so the processes take turns, under a lock the server drops
// with the connection should a test die holding it.
class GeneralLog {
  public:
    explicit GeneralLog(trvdb::Connection& admin) : admin_(admin) {
        EXPECT_TRUE(trvdb::executeAlone(
            admin_, QStringLiteral("set @held = get_lock('tarvelo_test_general_log', 600)")));
        trvdb::Cursor held = admin_.query(QStringLiteral("select @held"));
        EXPECT_EQ(held.integer(1), 1) << "another test process kept the server's general log for ten minutes";
        held.close();
        trvdb::Cursor c = admin_.query(QStringLiteral("select @@global.general_log, @@global.log_output"));
        wasOn_ = c.integer(1) != 0;
        output_ = c.text(2);
        c.close();
        EXPECT_TRUE(trvdb::executeAlone(admin_, QStringLiteral("set global log_output = 'TABLE'")));
        EXPECT_TRUE(trvdb::executeAlone(admin_, QStringLiteral("set global general_log = 1")));
    }
    ~GeneralLog() {
        trvdb::executeAlone(admin_, QStringLiteral("set global general_log = %1").arg(wasOn_ ? 1 : 0));
        trvdb::executeAlone(admin_, QStringLiteral("set global log_output = '%1'").arg(output_));
        if (!wasOn_) trvdb::executeAlone(admin_, QStringLiteral("truncate table mysql.general_log"));
        trvdb::executeAlone(admin_, QStringLiteral("do release_lock('tarvelo_test_general_log')"));
    }
    // What one session ran, in order.
    QStringList statementsOf(int session) {
        QStringList out;
        trvdb::Cursor c =
            admin_.query(QStringLiteral("select convert(argument using utf8mb4) from mysql.general_log"
                                        " where thread_id = ? and command_type in ('Query', 'Execute')"
                                        " order by event_time"),
                         {session});
        EXPECT_FALSE(c.isNil()) << admin_.lastError().message.toStdString();
        for (; !c.isNil() && !c.eof(); c.moveNext())
            out << c.text(1);
        return out;
    }

  private:
    trvdb::Connection& admin_;
    bool wasOn_ = false;
    QString output_;
};

// The main list's statement and the selected gauge's read, told apart by
// what each names.
bool isListLoad(const QString& sql) {
    return sql.contains(QLatin1String("from artikel, kostenstelle, hersteller, artikelart, status")) &&
           !sql.contains(QLatin1String("nextkal_score"));
}
bool isGaugeRead(const QString& sql) {
    return sql.contains(QLatin1String("nextkal_score"));
}

void addGauges(trvdb::Connection& c) {
    fixtures::addMasterData(c);
    fixtures::addGaugeHistory(c);
    // The history lists a transaction with its user and inspector; the
    // checks were made with the own catalogue.
    trvdb::TransactionGuard g(c);
    ASSERT_TRUE(g.execute(QStringLiteral("update vorgang set user_id = 0, pruefer_id = 0, intern = 1")));
    ASSERT_TRUE(g.execute(QStringLiteral("update vorgang set pruefer_id = 1 where vorgangart_id in (8, 9)")));
    ASSERT_TRUE(g.execute(QStringLiteral("delete from trv_prefs where pref_id = 5")));
    ASSERT_TRUE(g.execute(
        QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (5, ?, ?)"),
        {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("last KS sync")}));
    ASSERT_TRUE(g.commit());
}

bool offersInactiveRow(const controls::PopupMenu* p) {
    for (int i = 0; i < p->listCount(); ++i)
        if (p->list(i).contains(QLatin1String("(inaktiv)"))) return true;
    return false;
}

// What a user sees of the first gauge, PM-001 (Messschieber by M1 at
// Dreherei, catalogue "Katalog Ä", a check with measured values), once the
// start has settled.
void checkFirstGauge(Window1* w, const controls::RecordingResponder& responder) {
    EXPECT_EQ(w->ListeListBox1->listCount(), 3);
    EXPECT_EQ(w->StatusText1->text(), QString::fromUtf8("3 Prüfmittel gefunden"));
    ASSERT_EQ(w->ListeListBox1->listIndex(), 0);
    EXPECT_EQ(App.index, 1);
    EXPECT_EQ(w->indextext->text(), "1");

    // The Edit tab, from popups that offer their rows and not the gauge's as a stray one.
    EXPECT_EQ(w->EditierenEditField1->text(), "PM-001");
    EXPECT_EQ(w->EditierenEditField2->text(), "Messschieber 150");
    EXPECT_EQ(w->PopupMenuArtikelart->text(), "Messschieber");
    EXPECT_EQ(w->PopupMenuHersteller->text(), "M1");
    EXPECT_EQ(w->PopupMenuKST->text(), "Dreherei");
    EXPECT_EQ(w->PopupMenuPruefkatalog->text(), QString::fromUtf8("Katalog Ä"));
    EXPECT_EQ(w->PopupMenuArtikelart->listCount(), 4);   // the empty row and three types
    EXPECT_EQ(w->PopupMenuPruefkatalog->listCount(), 3); // the empty row and two own catalogues
    for (const controls::PopupMenu* p :
         {w->PopupMenuArtikelart, w->PopupMenuHersteller, w->PopupMenuKST, w->PopupMenuPruefkatalog})
        EXPECT_FALSE(offersInactiveRow(p)) << p->objectName().toStdString();
    EXPECT_TRUE(w->CheckBoxIntern->value());
    EXPECT_TRUE(w->PushButtonModify->isEnabled());
    EXPECT_EQ(w->VorgabewerteListBox1->listCount(), 2);

    // Ctrl+P prints what the tab shows.
    const std::optional<preview::Report> report = PrintViews(previewValues(w), 0);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->text.contains(QRegularExpression(QStringLiteral("Prüfmitteltyp: *Messschieber"))))
        << report->text.toStdString();
    EXPECT_TRUE(report->text.contains(QRegularExpression(QString::fromUtf8("Prüfkatalog: *Katalog Ä"))));

    // History: the check's "Details..." lists its measured values at once.
    w->TabPanel1->setValue(3);
    int check = -1;
    for (int r = 0; r < w->HistorieListBox1->listCount(); ++r)
        if (w->HistorieListBox1->cell(r, 6) == "9") check = r;
    ASSERT_GE(check, 0) << "the check is not in the history";
    w->HistorieListBox1->setListIndex(check);
    ASSERT_TRUE(w->PushButton2->isEnabled());
    w->PushButton2->click();
    EXPECT_GT(WinMesswerte::get()->ListBox1->listCount(), 0);
    WinMesswerte::get()->close();
    EXPECT_TRUE(responder.shown.empty()) << responder.shown.front().text.toStdString();
}

} // namespace

TEST_F(MainWindowTest, TheFirstGaugeOfTheFileIsShownFromFilledPopups) {
    writePrefs({{"VIEWOPTION2", "0"}});
    writeDatabase();
    {
        auto c = testenv::sqliteAt(
            QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName)), false);
        addGauges(*c);
        c->close();
    }
    Window1* w = Window1::open();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    ASSERT_EQ(App.connected, 0);
    checkFirstGauge(w, responder);
}

// On a server the statements can be counted where they arrive.
TEST_F(MainWindowTest, OnAServerTheFirstGaugeFollowsOneListLoad) {
    testenv::Backend server(trvdb::BackendKind::Mysql, QStringLiteral("firstgauge"));
    {
        auto c = server.connect();
        QString error;
        ASSERT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) << error.toStdString();
        addGauges(*c);
    }
    const testenv::Server s = testenv::server();
    writePrefs({{"NETWORKDB", "2"},
                {"DBNAME", server.name()},
                {"DBUSERNAME", s.user},
                {"DBPASSWD", s.password},
                {"DBHOST", s.host},
                {"DBPORT", QString::number(s.port)},
                {"LOGINDLG", "0"},
                {"VIEWOPTION2", "0"}});
    auto admin = server.connect();
    GeneralLog log(*admin);

    Window1* w = Window1::open();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    ASSERT_EQ(App.connected, 0);
    trvdb::Cursor id = App.SQLSELEKT(QStringLiteral("select connection_id()"), App.netdb);
    const int session = id.integer(1);
    id.close();
    const QStringList started = log.statementsOf(session);
    EXPECT_EQ(std::count_if(started.begin(), started.end(), isListLoad), 1)
        << started.join("\n").toStdString();
    EXPECT_EQ(std::count_if(started.begin(), started.end(), isGaugeRead), 1);

    checkFirstGauge(w, responder);

    // The server database goes only once no session holds it.
    controls::waitForAllJobs(5000);
    CloseDB();
    App.connected = 1;
}
