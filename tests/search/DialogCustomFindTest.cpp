// The custom-find dialog, offscreen, on every back-end.
#include "search/DialogCustomFind.h"

#include "app/Application.h"
#include "mainwindow/Window1.h"
#include "search/ops/CustomFind.h"
#include "support/AppDatabase.h"

#include <QCoreApplication>

namespace {
QString u(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Drives the dialog through its controls and checks what lands in the table or in the main
// window's tree. The dialog is not created in SetUp, because it reads the sets when it opens: each
// test first stores its rows and then calls get(). Sets stored later need
// DCFLoadCustomFindListbox() before they can be chosen.
class DialogCustomFindTest : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("dcf"));
        App.stationkey = QStringLiteral("S1");
        App.sprachversion = 0;
        // This set of S2 must not turn up in the dialog; the list counts below would be one too
        // high.
        exec(u("insert into customfind (customfind_id, stationkey, benennung1, code, status_id, due_id)"
               " values (1, 'S2', 'fremd', '1000', 1, 0)"));
    }
    // Both windows are single instances reached through get(), so one left behind would carry its
    // state into the next test. exists() is asked first because get() would create the window.
    void TearDown() override {
        if (DialogCustomFind::exists()) delete DialogCustomFind::get();
        if (Window1::exists()) delete Window1::get();
        AppDatabaseTest::TearDown();
    }
    // Stores a set for S1 with an id chosen by the caller. Shorter lists are fine: value(i) gives
    // an empty string past the end, so {"00"} fills code10 and leaves the other three codes empty.
    void addSet(int id, const char* name, const char* pattern, const QStringList& codes,
                const QStringList& texts, int status, int due) {
        trvdb::Params p{id, u(name), u(pattern)};
        for (int i = 0; i < 4; ++i)
            p << codes.value(i) << texts.value(i);
        p << status << due;
        exec(u("insert into customfind (customfind_id, stationkey, benennung1, code, code10, code11, code20,"
               " code21, code30, code31, code40, code41, status_id, due_id) values (?, 'S1', ?, ?, ?, ?, ?, "
               "?, ?,"
               " ?, ?, ?, ?, ?)"),
             p);
    }
    // Finds a set by its name in the first column. The result for a missing name, -1, clears the
    // selection when passed on to setListIndex().
    int rowOf(const char* name) const {
        for (int r = 0; r < d->ListBox1->listCount(); ++r)
            if (d->ListBox1->cell(r, 0) == u(name)) return r;
        return -1;
    }
    // Joins the pattern, the four pairs of code and text, the state and the due value with bars.
    // The row has to exist, as the cursor is read without checking for its end.
    QString stored(int id) {
        trvdb::Cursor c = conn->query(
            QStringLiteral(
                "select code, code10, code11, code20, code21, code30, code31, code40, code41, status_id,"
                " due_id from customfind where customfind_id = %1")
                .arg(id));
        QStringList out;
        for (int k = 1; k <= 11; ++k)
            out << c.text(k);
        return out.join(QLatin1Char('|'));
    }

    DialogCustomFind* d = nullptr;
};
TARVELO_ON_ALL_BACKENDS(DialogCustomFindTest);

TEST_P(DialogCustomFindTest, OpensWithTheSetsAndStatesLowerPartDisabled) {
    addSet(2, "Meine", "1000", {"00"}, {""}, 1, 0);
    d = DialogCustomFind::get();
    EXPECT_EQ(d->ListBox1->listCount(), 1);
    EXPECT_EQ(d->ListBox1->cell(0, 0), u("Meine"));
    EXPECT_GT(d->PopupMenu9->listCount(), 0);
    EXPECT_EQ(d->PopupMenu9->listIndex(), -1);
    // A code has two digits, the first for the field popup and the second for the operator popup.
    // 00 thus stands for the first item in both.
    EXPECT_EQ(d->code10, u("00"));
    EXPECT_EQ(d->code40, u("00"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{d->PopupMenu1, d->PopupMenu5, d->EditField1, d->CheckBox2,
                                         d->PopupMenu9, d->CheckBox1, d->PushButton2, d->PushButton5})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(d->PushButton3->isEnabled());
    EXPECT_TRUE(d->EditField5->isEnabled());
    EXPECT_TRUE(d->PushButton4->isDefault());
    EXPECT_EQ(d->windowTitle(), u("Benutzerdefinierte Suche"));
}

TEST_P(DialogCustomFindTest, ShowsASetByItsLinePattern) {
    const struct {
        const char* pattern;
        bool ticks[3];
        QList<int> setLines; // lines whose popups show the stored codes
    } cases[] = {
        {"", {false, false, false}, {0}},
        {"1000", {false, false, false}, {0}},
        {"1100", {true, false, false}, {0, 1}},
        {"1110", {true, true, false}, {0, 1, 2}},
        {"1101", {true, false, true}, {0, 1, 3}},
        {"1001", {false, false, true}, {0, 3}},
        {"1111", {true, true, true}, {0, 1, 2, 3}},
        {"1011", {false, true, true}, {0, 1, 2, 3}},
        {"1010", {false, true, false}, {0, 1, 2, 3}},
    };
    int id = 10;
    // The list is searched by name, so each set is named after its pattern, and the one with the
    // empty pattern is called "leer".
    for (const auto& c : cases)
        addSet(id++, c.pattern[0] ? c.pattern : "leer", c.pattern, {"12", "23", "31", "53"},
               {"a", "b", "c", "d'"}, 2, 2);
    d = DialogCustomFind::get();
    controls::PopupMenu* fields[] = {d->PopupMenu1, d->PopupMenu2, d->PopupMenu3, d->PopupMenu4};
    controls::PopupMenu* operators[] = {d->PopupMenu5, d->PopupMenu6, d->PopupMenu7, d->PopupMenu8};
    // The stored codes 12, 23, 31 and 53 split into field and operator index.
    const int stored[4][2] = {{1, 2}, {2, 3}, {3, 1}, {5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Start each from a blank dialog so untouched popups show their first items.
        d->ListBox1->setListIndex(-1);
        // Choosing a row is what loads the set into the lower part.
        d->ListBox1->setListIndex(rowOf(c.pattern[0] ? c.pattern : "leer"));
        EXPECT_EQ(d->CheckBox2->value(), c.ticks[0]);
        EXPECT_EQ(d->CheckBox3->value(), c.ticks[1]);
        EXPECT_EQ(d->CheckBox4->value(), c.ticks[2]);
        for (int i = 0; i < 4; ++i) {
            const bool set = c.setLines.contains(i);
            // A line that is not filled keeps index 0 from the blank dialog, although its code is
            // stored in the row.
            EXPECT_EQ(fields[i]->listIndex(), set ? stored[i][0] : 0) << "line " << i + 1;
            EXPECT_EQ(operators[i]->listIndex(), set ? stored[i][1] : 0) << "line " << i + 1;
        }
        EXPECT_EQ(d->EditField4->text(), u("d'"));
        EXPECT_EQ(d->PopupMenu9->rowTag(d->PopupMenu9->listIndex()).toInt(), 2);
        // The due value holds the switch and the choice in one number: 0 is off, otherwise it is
        // the popup index plus one. The stored 2 therefore ticks the box and selects index 1.
        EXPECT_TRUE(d->CheckBox1->value());
        EXPECT_EQ(d->PopupMenu10->listIndex(), 1);
        EXPECT_TRUE(d->PushButton2->isEnabled());
        EXPECT_TRUE(d->PushButton5->isEnabled());
    }
    EXPECT_TRUE(shownTexts().isEmpty());

    // An unknown pattern: the lower part is emptied before the message.
    addSet(30, "kaputt", "1x00", {"12"}, {"z"}, 2, 0);
    // The set was stored after the dialog had read its list, so the list is loaded again.
    DCFLoadCustomFindListbox();
    // A set with all lines on goes first, so that there is something to empty.
    d->ListBox1->setListIndex(rowOf("1111"));
    d->ListBox1->setListIndex(rowOf("kaputt"));
    EXPECT_EQ(shownTexts(), QStringList{u("Fehler in DCFLoadListbox")});
    EXPECT_FALSE(d->CheckBox3->value());
    EXPECT_TRUE(d->EditField2->text().isEmpty());
    EXPECT_EQ(d->PopupMenu2->listIndex(), 0);
}

TEST_P(DialogCustomFindTest, SwitchChainAndSave) {
    addSet(2, "Meine", "1000", {"00"}, {""}, 1, 0);
    d = DialogCustomFind::get();
    d->ListBox1->setListIndex(0);
    d->CheckBox2->setValue(true);
    EXPECT_TRUE(d->CheckBox3->isEnabled());
    EXPECT_FALSE(d->CheckBox4->isEnabled());
    d->CheckBox3->setValue(true);
    EXPECT_TRUE(d->CheckBox4->isEnabled());
    d->CheckBox4->setValue(true);
    d->PopupMenu2->setListIndex(3);
    d->EditField2->setText("weg");
    d->CheckBox2->setValue(false); // line 2 off, lines 3 and 4 stay on
    EXPECT_FALSE(d->CheckBox3->isEnabled());
    EXPECT_FALSE(d->CheckBox4->isEnabled());
    // Switching the line off empties its text but leaves its popup, which is why code20 is saved
    // as 30 below.
    EXPECT_TRUE(d->EditField2->text().isEmpty());
    d->PopupMenu1->setListIndex(4);
    d->EditField1->setText(u("O'Brien 5%"));
    d->PopupMenu3->setListIndex(2);
    d->PopupMenu7->setListIndex(2);
    d->EditField3->setText("Dreh");
    d->PopupMenu4->setListIndex(1);
    d->EditField4->setText("T");
    d->CheckBox1->setValue(true);
    d->PopupMenu10->setListIndex(2);
    // The state is chosen by its id in the tag, not by its row.
    d->PopupMenu9->setListIndexByTag(4);
    d->PushButton2->click();
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(stored(2), u("1011|40|O'Brien 5%|30||22|Dreh|10|T|4|3"));
    // Reset after a save: nothing chosen, lower part disabled.
    EXPECT_EQ(d->ListBox1->listIndex(), -1);
    EXPECT_FALSE(d->PushButton2->isEnabled());
    EXPECT_FALSE(d->EditField1->isEnabled());
}

TEST_P(DialogCustomFindTest, SaveChecksStateAndDescriptionFields) {
    addSet(2, "Meine", "1000", {"00"}, {"alt"}, 1, 0);
    d = DialogCustomFind::get();
    // Each case sets the field index of the four lines, and the message tells whether the save is
    // refused. Repeating field 4 or field 5 alone among the lines that are on is refused, while
    // the cases that mix 4 and 5 are saved. Field 0 may repeat freely.
    const struct {
        int language;
        int fields[4];
        bool on[3];
        int state;
        const char* message; // empty: saved
    } cases[] = {
        {0, {4, 0, 0, 0}, {true, true, true}, 1, ""},
        {0,
         {4, 4, 0, 0},
         {true, true, true},
         1,
         "Diese Datenbankkonfiguration unterstützt keine Mehrfachsuche in Feld BENENNUNG"},
        {1,
         {0, 4, 0, 4},
         {true, true, true},
         1,
         "This database configuration does not support multiple search criteria for the field DESCRIPTION"},
        {0,
         {5, 5, 5, 0},
         {true, true, true},
         1,
         "Diese Datenbankkonfiguration unterstützt keine Mehrfachsuche in Feld BENENNUNG"},
        {0, {4, 4, 5, 0}, {true, true, true}, 1, ""},
        {0, {5, 4, 4, 5}, {true, true, true}, 1, ""},
        {0, {0, 0, 0, 0}, {true, true, true}, 1, ""},
        // A switched-off line's field does not count.
        {0, {4, 4, 0, 0}, {false, false, false}, 1, ""},
        // The state message comes first.
        {0, {4, 4, 0, 0}, {true, true, true}, 0, "Bitte wählen Sie den Status aus"},
        {1, {0, 0, 0, 0}, {true, false, false}, 0, "Please choose a status"},
    };
    controls::PopupMenu* fields[] = {d->PopupMenu1, d->PopupMenu2, d->PopupMenu3, d->PopupMenu4};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fields[0]) + std::to_string(c.fields[1]) + std::to_string(c.fields[2]) +
                     std::to_string(c.fields[3]));
        responder.shown.clear();
        App.sprachversion = c.language;
        // An earlier case may have saved over the row, so its pattern and first text are put back
        // before the list is loaded again.
        exec(u("update customfind set code = '1000', code11 = 'alt' where customfind_id = 2"));
        DCFLoadCustomFindListbox();
        d->ListBox1->setListIndex(0);
        d->CheckBox2->setValue(true);
        d->CheckBox3->setValue(true);
        d->CheckBox4->setValue(true);
        for (int i = 0; i < 4; ++i)
            fields[i]->setListIndex(c.fields[i]);
        d->CheckBox2->setValue(c.on[0]);
        if (!c.on[0]) {
            d->CheckBox3->setValue(false);
            d->CheckBox4->setValue(false);
        }
        // The row holds "alt", so finding "neu" there proves that the save went through.
        d->EditField1->setText("neu");
        if (c.state == 0)
            d->PopupMenu9->setListIndex(-1);
        else
            d->PopupMenu9->setListIndexByTag(c.state);
        d->PushButton2->click();
        if (*c.message) {
            EXPECT_EQ(shownTexts(), QStringList{u(c.message)});
            // With all lines on a save would have written 1111, so the old pattern shows that
            // nothing was stored.
            EXPECT_TRUE(stored(2).startsWith(u("1000|")));
            // The entries stay for another try.
            EXPECT_EQ(d->EditField1->text(), u("neu"));
            EXPECT_EQ(d->ListBox1->listIndex(), 0);
        } else {
            EXPECT_TRUE(shownTexts().isEmpty());
            EXPECT_EQ(stored(2).section(QLatin1Char('|'), 2, 2), u("neu"));
        }
    }
}

TEST_P(DialogCustomFindTest, AddDeleteAndCloseIntoTheTree) {
    // The main window has to exist before the dialog closes, since closing fills its tree.
    Window1* w = Window1::get();
    d = DialogCustomFind::get();
    // The name field is still empty, so the click asks for a name and adds no set.
    d->PushButton3->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Bitte geben Sie eine Bezeichnung für den Suchset ein")});
    responder.shown.clear();
    for (const char* name : {"Erste", "Zweite", "Dritte"}) {
        d->EditField5->setText(u(name));
        d->PushButton3->click();
    }
    EXPECT_EQ(d->ListBox1->listCount(), 3);
    d->ListBox1->setListIndex(rowOf("Zweite"));
    d->PushButton5->click();
    EXPECT_EQ(d->ListBox1->listCount(), 2);
    EXPECT_EQ(rowOf("Zweite"), -1);
    EXPECT_TRUE(shownTexts().isEmpty());

    // The tree's own rows belong to the tree; here only its search folder.
    w->ListBox1->DeleteHierarchy();
    w->ListBox1->AddHFolder(QStringLiteral("SmartSearch"));
    // The order is noted now, because the dialog and its list are gone after the close.
    QStringList order;
    for (int r = 0; r < d->ListBox1->listCount(); ++r)
        order << d->ListBox1->cell(r, 0);
    d->PushButton4->click();
    // The dialog is deleted through a deferred event. No event loop runs here, so the event is
    // delivered by hand; after this the dialog pointer must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(DialogCustomFind::exists());
    // The rebuilt tree holds the fixed rows too: open its search folder.
    for (int r = 0; r < w->ListBox1->listCount(); ++r)
        if (w->ListBox1->RowName(r) == QStringLiteral("SmartSearch")) w->ListBox1->setExpanded(r, true);
    QStringList entries;
    // Rows of other folders are passed over by their parent, and trimmed() drops any blanks around
    // the name.
    for (int r = 0; r < w->ListBox1->listCount(); ++r)
        if (w->ListBox1->RowParent(r) == u("SmartSearch")) entries << w->ListBox1->RowName(r).trimmed();
    EXPECT_EQ(entries, order);
}

TEST_P(DialogCustomFindTest, TheCloseBoxRebuildsTheTreeToo) {
    Window1* w = Window1::get();
    w->ListBox1->DeleteHierarchy();
    w->ListBox1->AddHFolder(QStringLiteral("SmartSearch"));
    addSet(2, "Meine", "1000", {"00"}, {""}, 1, 0);
    d = DialogCustomFind::get();
    d->show();
    // Closes the window itself instead of clicking the button, which has to lead to the same tree.
    d->close();
    // The rebuilt tree holds the fixed rows too: open its search folder.
    for (int r = 0; r < w->ListBox1->listCount(); ++r)
        if (w->ListBox1->RowName(r) == QStringLiteral("SmartSearch")) w->ListBox1->setExpanded(r, true);
    QStringList entries;
    for (int r = 0; r < w->ListBox1->listCount(); ++r)
        if (w->ListBox1->RowParent(r) == u("SmartSearch")) entries << w->ListBox1->RowName(r).trimmed();
    // Collects each row with its parent just for the failure message, to show where the entries
    // went.
    QStringList all;
    for (int r = 0; r < w->ListBox1->listCount(); ++r)
        all << w->ListBox1->RowName(r) + u("|") + w->ListBox1->RowParent(r);
    EXPECT_EQ(entries, QStringList{u("Meine")}) << all.join(u(";")).toStdString();
}

TEST_P(DialogCustomFindTest, WithoutAMainWindowTheCloseTouchesNoTree) {
    // A main window that went takes its hooks along.
    Window1::get();
    delete Window1::get();
    // An empty hook is what tells the closing dialog that there is no tree to fill.
    EXPECT_FALSE(core().hooks.showStoredSearches);
    EXPECT_FALSE(core().hooks.searchIndex);
    addSet(2, "Meine", "1000", {"00"}, {""}, 1, 0);
    d = DialogCustomFind::get();
    d->show();
    d->close();
    // get() would have created a main window, so this also shows that the close did not call it.
    EXPECT_FALSE(Window1::exists());
    EXPECT_TRUE(shownTexts().isEmpty());
}
