// The first session of a new installation, from "Erste Schritte" on, without
// a restart: what it books is found where the program's own views look.
#include "MainWindowTestSupport.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/PopupMenu.h"
#include "controls/Toolbar1.h"
#include "core/Paths.h"
#include "mainwindow/NavigationTree.h"
#include "prefs/PreferencesIO.h"
#include "startup/FirstStart.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"
#include "transactions/WindowAusgabe.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeView>

using mwtest::MainWindowTest;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The user at "Erste Schritte": the single-user file, as offered.
class FirstStartUser : public controls::RecordingResponder {
  public:
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Custom && r.title == "Erste Schritte")
            WindowFirstStart::get()->PushButton1->click();
        return controls::RecordingResponder::respond(r);
    }
};

// A click on a row of the navigation tree, as the user makes it.
void clickTreeRow(Window1* w, const QString& name) {
    NavigationTree* tree = w->ListBox1;
    int row = -1;
    for (int r = 0; r < tree->listCount() && row < 0; ++r)
        if (tree->RowName(r) == name && tree->RowParent(r).isEmpty()) row = r;
    ASSERT_GE(row, 0) << name.toStdString();
    QTreeView* view = tree->treeWidget();
    view->scrollTo(tree->rowIndex(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(tree->rowIndex(row)).center());
    ASSERT_TRUE(controls::waitForAllJobs(20000));
}

QStringList idents(Window1* w) {
    QStringList out;
    for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
        out << w->ListeListBox1->cell(r, 1);
    return out;
}

// Issues PM-001 to Müller through the toolbar's dialog, as the user does.
void issueFirstGauge(Window1* w) {
    clickTreeRow(w, u("Ident-Nr."));
    const int row = int(idents(w).indexOf(u("PM-001")));
    ASSERT_GE(row, 0) << idents(w).join(u(",")).toStdString();
    w->ListeListBox1->setListIndex(row);
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    ASSERT_TRUE(w->Toolbar11->TBCheckout->isEnabled());
    QTest::mouseClick(w->Toolbar11->widgetForAction(w->Toolbar11->TBCheckout), Qt::LeftButton);
    WindowAusgabe* issue = WindowAusgabe::current();
    ASSERT_NE(issue, nullptr);
    ASSERT_TRUE(issue->PopupMenuUser->setText(u("Müller")));
    QTest::mouseClick(issue->PushAusgabe, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    if (WindowAusgabe* open = WindowAusgabe::current()) open->close();
}

// PM-001 at the standard issue point "PMA".
void gaugeAtTheIssuePoint() {
    auto c = testenv::sqliteAt(
        QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName)), false);
    trvdb::TransactionGuard g(*c);
    ASSERT_TRUE(g.execute(u("update artikel set kostenstelle_id = 1 where artikel_id = 1")));
    ASSERT_TRUE(g.commit());
    c->close();
}

} // namespace

// A gauge issued in the first session is listed under "Ausgegeben" at once:
// the issue point is the standard one from the first start on.
TEST_F(MainWindowTest, AGaugeIssuedInTheFirstSessionIsListedAsIssued) {
    FirstStartUser user;
    controls::ScopedResponder scope(&user);
    Window1* w = Window1::open();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    ASSERT_EQ(App.connected, 0);
    w->show();
    // The users, types and gauges, as the master-data windows would add them.
    {
        auto c = testenv::sqliteAt(
            QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName)), false);
        fixtures::addMasterData(*c);
        c->close();
    }
    // A new gauge stands at the standard issue point "PMA".
    gaugeAtTheIssuePoint();
    issueFirstGauge(w);

    clickTreeRow(w, u("Ausgegeben"));
    EXPECT_EQ(idents(w), QStringList{u("PM-001")});
    EXPECT_EQ(w->StatusText1->text(), u("1 Prüfmittel gefunden"));
    EXPECT_EQ(user.texts(), QStringList{u("Prüfmittel erfolgreich ausgegeben")});
}

// A preferences file without GRDEFAULT (written by hand or by an older
// program): the issue point is the standard one, so the issue books onto it
// and "Ausgegeben" lists what was issued.
TEST_F(MainWindowTest, AGaugeIssuedUnderAPreferencesFileWithoutAnIssuePointIsListedAsIssued) {
    {
        prefs::PreferencesDocument d = prefs::defaultDocument(0, 0, prefs::defaultKSPath());
        d.userpref.removeIf([](const prefs::Setting& s) { return s.key == u("GRDEFAULT"); });
        QFile f(prefs::preferencesFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.render());
        ASSERT_FALSE(d.render().contains("GRDEFAULT"));
    }
    writeGaugeDatabase();
    gaugeAtTheIssuePoint();
    Window1* w = Window1::open();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    ASSERT_EQ(App.connected, 0);
    w->show();
    responder.shown.clear();
    issueFirstGauge(w);

    clickTreeRow(w, u("Ausgegeben"));
    EXPECT_EQ(idents(w), QStringList{u("PM-001")});
    EXPECT_EQ(w->StatusText1->text(), u("1 Prüfmittel gefunden"));
    EXPECT_EQ(responder.texts(), QStringList{u("Prüfmittel erfolgreich ausgegeben")});
}
