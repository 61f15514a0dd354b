// The list refresh after a change: which view it loads again and with what.
#include "MainWindowTestSupport.h"

#include "app/Application.h"
#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "mainwindow/RefreshListbox.h"

using mwtest::MainWindowTest;

// Every row sets the same globals before the call, so an expected value is either something the
// refresh wrote or a preset it left alone.
TEST_F(MainWindowTest, RefreshListboxReloadsTheViewShown) {
    // A main-list load empties App.ident, and a stored search empties App.customfinditem; where no
    // job starts, both keep their presets.
    enum Start { None, MainList, StoredSearch };
    const struct {
        const char* name;
        int mode, selecttype, kind;
        Start start;
        int findtype, pmtypid;
        QString finditem;
    } cases[] = {
        {"type view", 0, 0, 0, MainList, 0, 5, ""},
        {"type view, search-field mode", 1, 0, 0, MainList, 0, 5, ""},
        {"ident search", 1, 1, 1, MainList, 1, 0, "typed"},
        {"cost-centre search", 1, 2, 2, MainList, 2, 0, "typed"},
        {"certificate search", 1, 6, 6, MainList, 6, 0, "typed"},
        {"locked, search-field mode", 1, 4, 4, MainList, 4, 0, "old"},
        {"due list", 0, 7, 7, MainList, 3, 0, "old"}, // list mode kept as it was
        {"scrapped", 0, 9, 9, MainList, 3, 0, "old"},
        {"smart-search folder", 0, 10, 10, None, 3, 9, "old"},
        {"stored search", 0, 11, 11, StoredSearch, 3, 9, "old"},
        {"stored search, search-field mode", 1, 11, 11, StoredSearch, 3, 9, "old"},
        {"unknown mode", 2, 4, 4, None, 3, 9, "old"},
    };
    for (const auto& c : cases) {
        App.dwsearchfieldmode = c.mode;
        App.selecttype = c.selecttype;
        // The presets differ from what a load writes: in the type view pmtypid goes from 9 to the
        // selected 5 and findtype from 3 to 0, while a 3 or 9 that survives shows the field was
        // not touched.
        App.pmtypselected = 5;
        App.dwsearchfieldstring = "typed";
        App.findtype = 3;
        App.pmtypid = 9;
        App.ident = "id";
        App.finditem = "old";
        App.customfinditem = "before";
        RefreshListbox(c.kind);
        // Counted straight after the call, while the job it started is still registered as
        // running.
        EXPECT_EQ(controls::Job::runningCount(), c.start == None ? 0 : 1) << c.name;
        EXPECT_EQ(App.findtype, c.findtype) << c.name;
        EXPECT_EQ(App.pmtypid, c.pmtypid) << c.name;
        EXPECT_EQ(App.finditem, c.finditem) << c.name;
        EXPECT_EQ(App.ident, c.start == MainList ? "" : "id") << c.name;
        EXPECT_EQ(App.customfinditem, c.start == StoredSearch ? "" : "before") << c.name;
        EXPECT_EQ(App.selecttype, c.selecttype) << c.name;
        // The next row counts running jobs again, so this row's load has to end first or it would
        // be counted there too.
        controls::waitForAllJobs(5000);
    }
}
