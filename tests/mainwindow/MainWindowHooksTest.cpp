// What an operation asks of the windows goes through the core's hooks, which
// the main window fills while it exists.
#include "MainWindowTestSupport.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "core/Paths.h"
#include "mainwindow/GaugeList.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

#include <QDir>

using mwtest::MainWindowTest;

namespace {

bool anyHookSet() {
    const CoreHooks& h = core().hooks;
    return h.reloadList || h.selectGauge || h.refreshSelected;
}

bool allHooksSet() {
    const CoreHooks& h = core().hooks;
    return h.reloadList && h.selectGauge && h.refreshSelected;
}

} // namespace

TEST_F(MainWindowTest, TheHooksAreFilledWhileTheMainWindowExists) {
    EXPECT_FALSE(anyHookSet());
    Window1::get();
    EXPECT_TRUE(allHooksSet());
    // A reset of the program state leaves the window's hooks in place.
    App.reset();
    EXPECT_TRUE(allHooksSet());
    delete Window1::get();
    EXPECT_FALSE(anyHookSet());
}

TEST_F(MainWindowTest, AnOperationsHooksReloadSelectAndShowTheGaugeAgain) {
    writeDatabaseWithGauges();
    Window1* w = Window1::open();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    ASSERT_EQ(w->ListeListBox1->listCount(), 3);
    ASSERT_EQ(w->ListeListBox1->listIndex(), 0);
    const int last = w->ListeListBox1->cell(2, gaugelist::Id).toInt();

    // As an operation does after changing a gauge: the next load selects it.
    core().hooks.selectGauge(last);
    core().hooks.reloadList();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(w->ListeListBox1->cell(w->ListeListBox1->listIndex(), gaugelist::Id).toInt(), last);
    EXPECT_EQ(App.index, last);

    // The selected gauge's pages show what is stored now.
    ASSERT_TRUE(App.SQLEXE(App.netdb,
                           QStringLiteral("update artikel set benennung1 = ? where artikel_id = ?"), 1,
                           {QStringLiteral("Renamed meanwhile"), last}));
    core().hooks.refreshSelected();
    EXPECT_EQ(w->EditierenEditField2->text(), "Renamed meanwhile");
    EXPECT_TRUE(responder.shown.empty());
}
