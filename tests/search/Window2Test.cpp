// The "MetaSearch" window, offscreen.
#include "search/Window2.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/HListbox.h"
#include "mainwindow/Window1.h"
#include "search/ops/MetaSearch.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QTest>

namespace {
QString u(const char* s) {
    return QString::fromUtf8(s);
}
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(Window2, TextsInBothLanguagesAndTheIdOrder) {
    App.sprachversion = 1;
    Window2* w = Window2::get();
    EXPECT_EQ(w->windowTitle(), u("MetaSearch"));
    EXPECT_EQ(w->StaticText1->text(), u("Search for:"));
    EXPECT_EQ(w->CheckBox3->text(), u("Notes"));
    EXPECT_EQ(w->PushButton1->text(), u("Find"));
    EXPECT_EQ(w->PushButton2->text(), u("Abbrechen"));
    EXPECT_TRUE(w->PushButton2->isDefault());
    EXPECT_FALSE(w->PushButton1->isDefault());
    const struct {
        bool ticks[5];
        const char* ids;
    } cases[] = {
        {{true, true, true, true, true}, "1,5,8,4,6"}, {{true, false, false, true, false}, "1,4"},
        {{false, true, false, false, false}, "5"},     {{false, false, false, false, true}, "6"},
        {{false, false, true, false, true}, "8,6"},    {{false, false, false, false, false}, ""},
    };
    controls::CheckBox* boxes[] = {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4, w->CheckBox5};
    for (const auto& c : cases) {
        for (int i = 0; i < 5; ++i)
            boxes[i]->setValue(c.ticks[i]);
        EXPECT_EQ(w->idList(), u(c.ids));
    }
    w->close();
    flushDeletes();
    App.sprachversion = 0;
    w = Window2::get();
    EXPECT_EQ(w->StaticText1->text(), u("Suchbegriff:"));
    EXPECT_EQ(w->CheckBox2->text(), u("Benennung1"));
    EXPECT_EQ(w->PushButton1->text(), u("Finden"));
    EXPECT_FALSE(w->CheckBox1->value());
    // Return presses "Abbrechen": closed, nothing searched.
    QTest::keyClick(w->EditField1, Qt::Key_Return);
    flushDeletes();
    EXPECT_FALSE(Window2::exists());
}

class Window2Search : public testenv::AppDatabaseTest {};
TARVELO_ON_ALL_BACKENDS(Window2Search);

TEST_P(Window2Search, FindRunsTheGlobalSearchOnceAndCloses) {
    if (Window1::exists()) delete Window1::get();
    openDatabase(QStringLiteral("w2"));
    fixtures::addListGauges(*conn);
    App.findtype = 6;
    CreateMetasearchData();
    Window1* main = Window1::get();
    // A view of the tree chosen before the search.
    LoadHListbox();
    main->ListBox1->setListIndex(0);
    ASSERT_TRUE(controls::waitForAllJobs());
    ASSERT_EQ(main->ListBox1->listIndex(), 0);
    App.findtype = 6;
    Window2* w = Window2::get();
    w->EditField1->setText(u("A-10"));
    w->CheckBox1->setValue(true);
    w->PushButton1->click();
    flushDeletes();
    EXPECT_FALSE(Window2::exists());
    QStringList idents;
    for (int r = 0; r < main->ListeListBox1->listCount(); ++r)
        idents << main->ListeListBox1->cell(r, gaugelist::Ident);
    EXPECT_EQ(idents, (QStringList{u("A-100"), u("A-101"), u("A-102"), u("A-103")}));
    // The list is the search's, no view of the tree's: no row chosen, and the status line says so.
    EXPECT_EQ(main->ListBox1->listIndex(), -1);
    EXPECT_EQ(main->StatusText1->text(), u("MetaSearch „A-10“: 4 Prüfmittel gefunden"));
    delete Window1::get();
}
