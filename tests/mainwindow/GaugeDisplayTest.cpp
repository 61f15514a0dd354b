// The shared protocols of the gauge display, the handlers that are built, and
// the number texts the pages take in.
#include "MainWindowTestSupport.h"

#include "app/Application.h"
#include "mainwindow/GaugeList.h"

#include <QAction>
#include <QDate>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>

using mwtest::MainWindowTest;
using Kind = Window1::ResetKind;

namespace {

// Every field and popup of the Edit page holding something, the TB items on.
void fillDisplay(Window1* w) {
    // The display is put into a state that differs from a reset one, so each later check sees a
    // real change and not a default value.
    for (controls::EditField* f : {w->EditierenEditField1, w->EditierenEditField5, w->EditierenAddUser,
                                   w->EditierenEditUser, w->EditFieldKalibschein, w->EditFieldKosten})
        f->setText(QStringLiteral("x"));
    w->EditierenEditField7->setText(QStringLiteral("in Benutzung"));
    for (controls::PopupMenu* p :
         {w->PopupMenuArtikelart, w->PopupMenuHersteller, w->PopupMenuKST, w->PopupMenuPruefkatalog}) {
        // Only the choice matters here; the change handlers read the database.
        const QSignalBlocker quiet(p);
        // Row 0 is the empty choice and row 1 a filled one; choosing row 1 makes the return to
        // index 0 visible.
        p->addRow(QString());
        p->addRow(QStringLiteral("A"), 1);
        p->setListIndex(1);
        p->setEnabled(true);
    }
    for (controls::StaticText* s : {w->StaticText17, w->StaticText18, w->StaticText24, w->StaticTextKSTName})
        s->setText(QStringLiteral("PM-001"));
    for (controls::PushButton* b : {w->PushButtonDelete, w->PushButtonDuplicate, w->PushButtonAdd})
        b->setEnabled(true);
    // One row in each of the three lists is enough to show whether the list gets emptied.
    w->HistorieListBox1->addRow(QStringList{"1", "2024-01-01"});
    w->KostenListBox->addRow(QStringList{"1"});
    w->VorgabewerteListBox1->addRow(QStringList{"-"});
    // Both boxes get the opposite of what a list reset leaves behind, which is on for
    // CheckBoxIntern and off for CheckBoxMasterGage.
    w->CheckBoxIntern->setValue(false);
    w->CheckBoxMasterGage->setValue(true);
    for (QAction* a : {w->Toolbar11->TBCheckout, w->Toolbar11->TBChange, w->Toolbar11->TBLock})
        a->setEnabled(true);
    // The filter starts disabled, so finding it enabled later means the reset switched it on.
    w->ListePopupMenu1->setEnabled(false);
    // The selected gauge is held twice, in this label and in App.index. Both get the same old
    // number so that a reset forgetting one of them is noticed.
    w->indextext->setText(QStringLiteral("17"));
    App.index = 17;
}

} // namespace

TEST_F(MainWindowTest, ListResetFollowsTheKindOfLoad) {
    const struct {
        Kind kind;
        // Each flag describes the state after the reset, measured against what fillDisplay put in.
        // A false for an "emptied" column means the old text must still be there, not merely that
        // emptying is optional.
        bool usersEmptied, certificateEmptied, popupsEnabled, identLabelsEmptied, toolItemsOff, filterEnabled;
    } cases[] = {
        {Kind::MainAllActive, true, true, false, true, false, true},
        {Kind::MainByIdent, true, true, false, true, false, false},
        {Kind::MainByType, true, true, false, true, true, false},
        {Kind::MainOther, true, true, false, false, true, false},
        {Kind::StoredSearch, false, true, true, false, true, false},
        {Kind::GlobalSearch, false, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        // Every case runs the fixture's SetUp and TearDown itself, so no kind of load starts from
        // the window another one has already reset.
        SetUp();
        Window1* w = window();
        // Without a database the catalogue popup cannot be refilled.
        QSignalBlocker quietIntern(w->CheckBoxIntern);
        fillDisplay(w);
        w->listReset(c.kind);
        // The kind is printed as a number with each failure, because the checks are the same lines
        // for all six cases.
        const int k = static_cast<int>(c.kind);
        // Common to every load.
        EXPECT_EQ(w->EditierenEditField1->text(), "") << k;
        EXPECT_EQ(w->EditierenEditField7->text(), "") << k;
        EXPECT_EQ(w->EditFieldKosten->text(), "") << k;
        for (controls::PopupMenu* p :
             {w->PopupMenuArtikelart, w->PopupMenuHersteller, w->PopupMenuKST, w->PopupMenuPruefkatalog})
            EXPECT_EQ(p->listIndex(), 0) << k;
        EXPECT_FALSE(w->PushButtonAdd->isEnabled()) << k;
        // Row counts are not negative, so a sum of zero means that all three lists are empty.
        EXPECT_EQ(w->HistorieListBox1->listCount() + w->KostenListBox->listCount() +
                      w->VorgabewerteListBox1->listCount(),
                  0)
            << k;
        EXPECT_EQ(w->StaticText17->text(), "") << k;
        EXPECT_EQ(w->StaticTextKSTName->text(), "") << k;
        EXPECT_TRUE(w->CheckBoxIntern->value()) << k;
        EXPECT_FALSE(w->CheckBoxMasterGage->value()) << k;
        // The gauge shown before is no longer the selected one.
        EXPECT_EQ(w->indextext->text(), "0") << k;
        EXPECT_EQ(App.index, 0) << k;
        // What differs by the kind of load.
        EXPECT_EQ(w->EditierenAddUser->text().isEmpty(), c.usersEmptied) << k;
        EXPECT_EQ(w->EditierenEditUser->text().isEmpty(), c.usersEmptied) << k;
        EXPECT_EQ(w->EditFieldKalibschein->text().isEmpty(), c.certificateEmptied) << k;
        // PopupMenuKST stands for the popups whose state depends on the kind of load. The
        // catalogue popup is checked apart, as it stays enabled after each of them.
        EXPECT_EQ(w->PopupMenuKST->isEnabled(), c.popupsEnabled) << k;
        EXPECT_TRUE(w->PopupMenuPruefkatalog->isEnabled()) << k;
        EXPECT_EQ(w->StaticText18->text().isEmpty(), c.identLabelsEmptied) << k;
        EXPECT_EQ(w->StaticText24->text().isEmpty(), c.identLabelsEmptied) << k;
        // The table says when the items are off, so the state of the button is negated before the
        // comparison.
        EXPECT_EQ(!w->Toolbar11->TBLock->isEnabled(), c.toolItemsOff) << k;
        EXPECT_EQ(w->ListePopupMenu1->isEnabled(), c.filterEnabled) << k;
        // The box goes with the window: the blocker must not touch it afterwards.
        quietIntern.unblock();
        TearDown();
    }
}

TEST_F(MainWindowTest, ListResetSelectsTheFirstRowExceptAfterAGlobalSearch) {
    for (Kind kind : {Kind::MainAllActive, Kind::StoredSearch, Kind::GlobalSearch}) {
        SetUp();
        Window1* w = window();
        // 0 is the value App.connected has while a database is open. It is set by hand here,
        // although there is none, for the selection to be followed up.
        App.connected = 0;
        w->ListeListBox1->addRow(QStringList{"5", "PM-005"});
        w->ListeListBox1->addRow(QStringList{"6", "PM-006"});
        // An old number that belongs to neither row shows that both possible results, "5" and "0",
        // were written by the reset.
        w->indextext->setText(QStringLiteral("99"));
        w->listReset(kind);
        // After a global search the list has rows but no selection, so the index is -1 and no
        // gauge counts as the current one. The other two kinds select row 0, whose first cell goes
        // to indextext and whose second goes to App.toolid.
        const bool selects = kind != Kind::GlobalSearch;
        EXPECT_EQ(w->ListeListBox1->listIndex(), selects ? 0 : -1);
        EXPECT_EQ(w->indextext->text(), selects ? "5" : "0");
        EXPECT_EQ(App.toolid, selects ? "PM-005" : "");
        TearDown();
    }
}

TEST_F(MainWindowTest, EmptyDisplayClearsEveryPageAndTheSelectedGauge) {
    Window1* w = window();
    App.connected = 0;
    // Without a database the catalogue popup cannot be refilled.
    const QSignalBlocker quietIntern(w->CheckBoxIntern);
    w->ListeListBox1->addRow(QStringList{"5", "PM-005"});
    // Selecting the row makes its gauge the current one: the first cell arrives in indextext, the
    // second in App.toolid.
    w->ListeListBox1->setListIndex(0);
    responder.shown.clear(); // no database here: the gauge itself cannot be read
    EXPECT_EQ(w->indextext->text(), "5");
    EXPECT_EQ(App.toolid, "PM-005");
    // Filling comes after the selection, because selecting a row writes to the same fields. It
    // also replaces the number 5 with 17, so the zeros below must come from the deselection.
    fillDisplay(w);
    w->ProgressBar3->setValue(40);
    w->StaticText43->setText(QStringLiteral("40%"));
    w->ButtonBearbeiten->setEnabled(true);
    // Taking the selection away is what triggers the empty display; no reset is called directly.
    w->ListeListBox1->setListIndex(-1);
    EXPECT_EQ(w->indextext->text(), "0");
    EXPECT_EQ(App.index, 0);
    EXPECT_EQ(w->EditierenAddUser->text(), "");
    // Here the page is also locked. This differs from a list reset, which leaves the catalogue
    // popup enabled.
    EXPECT_FALSE(w->EditierenAddUser->isEnabled());
    EXPECT_FALSE(w->PopupMenuPruefkatalog->isEnabled());
    EXPECT_FALSE(w->ButtonBearbeiten->isEnabled());
    EXPECT_EQ(w->ProgressBar3->value(), 0);
    EXPECT_EQ(w->StaticText43->text(), "") << "no gauge, no rating";
    EXPECT_FALSE(w->Toolbar11->TBLock->isEnabled());

    // With the reloaded list empty, a context command has no gauge to act on.
    w->ContextualMenu1_Action(QStringLiteral("Ausgabe"));
    // The messages were cleared before the deselection, so an empty record covers both that step
    // and the command: neither may open a dialog.
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(MainWindowTest, StatusLineTexts) {
    Window1* w = window();
    // Language 0 is German and 1 is English. A count of 0 has a sentence of its own in both, while
    // other counts are put in front of a fixed text.
    const struct {
        int language, count;
        const char* text;
    } cases[] = {{0, 0, "Keine Prüfmittel gefunden"},
                 {0, 1, "1 Prüfmittel gefunden"},
                 {1, 0, "No gages found"},
                 {1, 12, "12 gages found"}};
    for (const auto& c : cases) {
        // The text is chosen when the status is set, so the language has to be in place before the
        // call.
        App.sprachversion = c.language;
        w->statusFound(c.count);
        EXPECT_EQ(w->StatusText1->text(), QString::fromUtf8(c.text));
    }
    App.sprachversion = 1;
    w->statusLoading();
    EXPECT_EQ(w->StatusText1->text(), "Loading data ...");
    App.sprachversion = 0;
    w->statusFetching();
    EXPECT_EQ(w->StatusText1->text(), "Fordere die Daten an. Bitte warten...");
}

TEST_F(MainWindowTest, UpAndDownKeepTheRowInTheListAndRecordIt) {
    Window1* w = window();
    App.connected = 0;
    // The numbers in the first cell are one higher than the row index, so a mix-up of row and
    // gauge number would show: row 2 must give "3".
    for (int i = 0; i < 3; ++i)
        w->ListeListBox1->addRow(QStringList{QString::number(i + 1), QStringLiteral("PM-%1").arg(i)});
    w->ListeListBox1->setListIndex(0);
    // Up on the first row stays at row 0 instead of going to -1, which would deselect the gauge.
    w->Toolbar11_Action(w->Toolbar11->TBUp);
    EXPECT_EQ(w->liste1zeile, 0);
    w->Toolbar11_Action(w->Toolbar11->TBDown);
    w->Toolbar11_Action(w->Toolbar11->TBDown);
    // Three steps down from row 0 in a list of three rows go to 1, 2 and again 2.
    w->Toolbar11_Action(w->Toolbar11->TBDown);
    EXPECT_EQ(w->liste1zeile, 2);
    EXPECT_EQ(w->indextext->text(), "3");
}

TEST_F(MainWindowTest, DueColouringReadsTheSameCellsForEveryLoader) {
    Window1* w = window();
    App.pref_optionduecolored = true;
    // The dates are taken relative to today, because the colour depends on the current day; fixed
    // dates would change their colour as time passes.
    const QDate today = QDate::currentDate();
    const QString past = today.addYears(-1).toString(Qt::ISODate);
    // The last day of the month is never before today, so this case stays "due this month" on
    // whatever day the test runs.
    const QString thisMonth = QDate(today.year(), today.month(), today.daysInMonth()).toString(Qt::ISODate);
    const QString later = today.addYears(1).toString(Qt::ISODate);
    const QString yesterday = today.addDays(-1).toString(Qt::ISODate);
    // Going to day 1 before adding the month gives the first day beyond the current month, the
    // nearest date that must stay uncoloured.
    const QString firstOfNext = QDate(today.year(), today.month(), 1).addMonths(1).toString(Qt::ISODate);
    const struct {
        QString nextkal, interval;
        QColor expected; // invalid: the list's own colour
        // The default lets the rows leave out the list type; only the last one names it.
        int findtype = 0;
    } cases[] = {{past, "12", QColor(255, 0, 0)},
                 {thisMonth, "12", QColor(255, 128, 0)},
                 {later, "12", QColor()},
                 {past, "0", QColor()},
                 {past, "", QColor()},
                 // Overdue is red before due this month; the interval counts by its leading number.
                 {yesterday, "12", QColor(255, 0, 0)},
                 {today.toString(Qt::ISODate), "12", QColor(255, 128, 0)},
                 {firstOfNext, "12", QColor()},
                 {past, "12 Monate", QColor(255, 0, 0)},
                 {past, "-3", QColor()},
                 {"", "12", QColor()},
                 // Nothing is coloured in the list of scrapped gauges.
                 {past, "12", QColor(), 9}};
    for (const auto& c : cases) {
        App.findtype = c.findtype;
        // Emptying the list first keeps the row under test at index 0, which is the row handed to
        // the paint handler.
        w->ListeListBox1->deleteAllRows();
        QStringList cells(9);
        // Both cells are placed by the list's column names. The other seven stay empty, so the
        // colour can depend on nothing else in the row.
        cells[gaugelist::NextCal] = c.nextkal;
        cells[gaugelist::Interval] = c.interval;
        w->ListeListBox1->addRow(cells);
        QImage img(10, 10, QImage::Format_ARGB32);
        QPainter g(&img);
        // This pen colour is none of the warning colours. If it is still there afterwards, the
        // handler left the list's own colour alone.
        g.setPen(QColor(1, 2, 3));
        // The result is false whether or not the row gets a colour; the handler's effect is seen
        // in the painter's pen.
        EXPECT_FALSE(w->ListeListBox1_CellTextPaint(g, 0, 1, 0, 0));
        EXPECT_EQ(g.pen().color(), c.expected.isValid() ? c.expected : QColor(1, 2, 3))
            << c.nextkal.toStdString() << " " << c.interval.toStdString();
    }
}

TEST_F(MainWindowTest, StripesFollowThePreference) {
    Window1* w = window();
    App.rgb_r = 10, App.rgb_g = 20, App.rgb_b = 30;
    for (bool on : {false, true}) {
        App.pref_listboxcolor = on;
        // Row 0 is the striped one and row 1 the plain one, and with the preference off neither is
        // painted.
        for (int row : {0, 1}) {
            QImage img(20, 10, QImage::Format_ARGB32);
            // A new QImage has undefined pixels, so it needs a known background before white can
            // mean "not painted".
            img.fill(Qt::white);
            QPainter g(&img);
            EXPECT_FALSE(w->KostenListBox_CellBackgroundPaint(g, row, 0, QSize(20, 10)));
            // Painting has to be finished before the pixels are read.
            g.end();
            const bool striped = on && row == 0;
            // Pixel (5, 5) lies well inside the cell. The row is 10 high, so its last line is y =
            // 9, and a stripe covers y = 0 to 8.
            EXPECT_EQ(img.pixelColor(5, 5), striped ? QColor(10, 20, 30) : QColor(Qt::white));
            EXPECT_EQ(img.pixelColor(5, 9), QColor(Qt::white)); // one pixel less high than the row
        }
    }
}

TEST_F(MainWindowTest, SmallHandlersOfThePages) {
    Window1* w = window();
    // The button copies the upper limit to the lower one with a minus in front and keeps the
    // decimal comma as typed.
    w->VorgabeEditField2->setText(QStringLiteral("0,05"));
    w->PushButton3_Action();
    EXPECT_EQ(w->VorgabeEditField3->text(), "-0,05");

    // The menu text loses its "Suche in " and only the name of the searched column becomes the
    // placeholder.
    w->DWSearchField1_Action(QStringLiteral("Suche in Hersteller"));
    EXPECT_EQ(w->DWSearchField1->placeholderText(), "Hersteller");

    // The menu is emptied first, so the five entries counted are those the open handler adds. The
    // count must hold before entry 3 is read.
    w->ContextualMenu1->clear();
    w->ContextualMenu1_Open();
    ASSERT_EQ(w->ContextualMenu1->actions().size(), 5);
    EXPECT_EQ(w->ContextualMenu1->actions().at(3)->text(), "Kostenstellenwechsel");

    w->EditierenEditField8->setText(QStringLiteral("1"));
    w->LittleArrows1_Down();
    // The second step down starts at 0 and must stay there, since an interval cannot be lowered
    // below zero with the arrows.
    w->LittleArrows1_Down();
    EXPECT_EQ(w->EditierenEditField8->text(), "0");
    w->LittleArrows1_Up();
    EXPECT_EQ(w->EditierenEditField8->text(), "1");

    w->ListBoxprop2->addRow(QStringList{"3", "Länge", "12"});
    w->ListBoxprop2->setListIndex(0);
    EXPECT_TRUE(w->PushButton6->isEnabled());
    // The button follows the selection both ways, so it cannot be used without a property row.
    w->ListBoxprop2->setListIndex(-1);
    EXPECT_FALSE(w->PushButton6->isEnabled());
}

TEST_F(MainWindowTest, IntervalFieldShowsZeroOnlyForNoNumberWhileANewGaugeIsEdited) {
    Window1* w = window();
    // A new gauge is stored with interval 0 unless it has a test catalogue.
    w->PopupMenuPruefkatalog->deleteAllRows();
    // Row 0 means no catalogue and row 1 a chosen one; the cases below switch between these two.
    w->PopupMenuPruefkatalog->addRow(QString());
    w->PopupMenuPruefkatalog->addRow(QStringLiteral("Katalog"));
    // With editbutton at 1 or 2 and a catalogue chosen, only a text without a value turns into
    // "0": "", "abc" and "0.0" do, "2.5" and "-3" stay. Without a catalogue even "12" becomes "0".
    // With editbutton at 0 the field keeps what it was given, the empty text included.
    const struct {
        int editbutton;
        bool catalogue;
        const char* text;
        const char* shown;
    } cases[] = {{2, true, "", "0"},      {1, true, "abc", "0"},   {2, true, "0.0", "0"},
                 {2, true, "2.5", "2.5"}, {1, true, "-3", "-3"},   {2, true, "12", "12"},
                 {0, true, "", ""},       {0, true, "2.5", "2.5"}, {2, false, "12", "0"},
                 {1, false, "2.5", "0"},  {0, false, "12", "12"}};
    for (const auto& c : cases) {
        // The catalogue is chosen outside of editing, so that this choice does not itself alter
        // the interval; the mode under test is set only afterwards.
        App.editbutton = 0;
        w->PopupMenuPruefkatalog->setListIndex(c.catalogue ? 1 : 0);
        App.editbutton = c.editbutton;
        // The 7 in between makes the text that follows a real change of the field, also when a
        // case sets the same text as the one before.
        w->EditierenEditField8->setText(QStringLiteral("7"));
        w->EditierenEditField8->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(w->EditierenEditField8->text(), QString::fromLatin1(c.shown))
            << c.editbutton << c.catalogue << c.text;
    }
    // App outlives this test, so the editing mode is switched off again.
    App.editbutton = 0;
}

TEST_F(MainWindowTest, CostEntryIsEditableOnlyUntilChanged) {
    Window1* w = window();
    App.connected = 0;
    w->KostenListBox->addRow(
        QStringList{"40", "2024-05-01", "Kalibrierung", "120.50", "EUR", "Halle", "", "0", "7"});
    w->KostenListBox->addRow(
        QStringList{"41", "2024-06-01", "Reparatur", "80.00", "EUR", "Halle", "", "1", "8"});
    // The first cell, 40, goes to App.kstvorgangid and the last, 7, to App.kostenid. The two rows
    // differ in the cell before the last: "0" leaves the amount open to editing, "1" locks it.
    w->KostenListBox->setListIndex(0);
    EXPECT_EQ(App.kostenid, 7);
    EXPECT_EQ(App.kstvorgangid, 40);
    EXPECT_EQ(w->EditFieldBetrag->text(), "120.50");
    EXPECT_TRUE(w->PushButtonEditBetrag->isEnabled());
    w->KostenListBox->setListIndex(1);
    EXPECT_EQ(w->EditFieldBetrag->text(), "80.00");
    EXPECT_FALSE(w->PushButtonEditBetrag->isEnabled());
    // Without a selected entry the amount is emptied and locked, so an old amount cannot be taken
    // for a new one.
    w->KostenListBox->setListIndex(-1);
    EXPECT_EQ(w->EditFieldBetrag->text(), "");
    EXPECT_FALSE(w->EditFieldBetrag->isEnabled());

    // An amount that is no number is refused with a message.
    w->EditFieldBetrag->setText(QStringLiteral("zwölf"));
    // The handler is called directly, because the field and its button are not enabled without a
    // selection.
    w->PushButtonEditBetrag_Action();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown.front().kind, controls::DialogKind::Stop);
}

// The result counts units of the last decimal place as a whole number: "0.29" with 5 places is
// 29000. No binary fraction is involved in what is expected, so values compare exactly. Halves
// round away from zero, "12,345" to 1235 and "-12,345" to -1235.
TEST(DecimalText, ScalesExactlyAndRounds) {
    const struct {
        const char* text;
        int decimals;
        // An empty optional means the text is no number, which keeps it apart from a true 0. It
        // also stands for a number too large for 64 bits, as the one with twenty digits is.
        std::optional<qint64> expected;
    } cases[] = {
        {"0.29", 5, 29000},
        {"0,29", 5, 29000},
        {"-0,00001", 5, -1},
        {"12,345", 2, 1235},
        {"12,344", 2, 1234},
        {"12.50", 2, 1250},
        {"12", 2, 1200},
        {",5", 2, 50},
        {"  7,1 ", 5, 710000},
        {"-12,345", 2, -1235},
        {"", 2, std::nullopt},
        {"abc", 2, std::nullopt},
        {"1.2.3", 2, std::nullopt},
        {"-", 2, std::nullopt},
        {"99999999999999999999", 2, std::nullopt},
        // Thousands marks in either notation; the last mark of two kinds is
        // the decimal mark, a repeated one groups, a single one is decimal.
        {"1.234,56", 2, 123456},
        {"1,234.56", 2, 123456},
        {"-1.234,5", 5, -123450000},
        {"1.234.567", 2, 123456700},
        {"1,234,567.5", 2, 123456750},
        {"1.234", 2, 123},
        {"0.500.000", 2, std::nullopt},
        {"12.34,5", 2, std::nullopt},
        {"1.234,5,6", 2, std::nullopt},
        {"1,234,5", 2, std::nullopt},
        {"1.234,5.6", 2, std::nullopt},
        {".234,5", 2, std::nullopt},
        {"5 mm", 5, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimaltext::scaled(QString::fromUtf8(c.text), c.decimals), c.expected) << c.text;
}

// As plain texts "99999" would sort behind "100000", because 9 is greater than 1. The keys restore
// the order by value for a list that sorts its cells as text.
TEST(GaugeListKeys, TextSortOrdersByValue) {
    EXPECT_LT(gaugelist::idSortKey(99999), gaugelist::idSortKey(100000));
    EXPECT_LT(gaugelist::idSortKey(99), gaugelist::idSortKey(100));
    EXPECT_EQ(gaugelist::ratingText(7), "007");
    EXPECT_GT(gaugelist::ratingText(100), gaugelist::ratingText(99));
}

TEST_F(MainWindowTest, DoubleClickOpensTheEditTabForScrappedGaugesAndByThePreference) {
    Window1* w = window();
    // The Edit tab opens for status 3 whatever the preference, and otherwise when the preference
    // is not 1. With preference 1 and another status the list tab stays in front.
    const struct {
        int statuspm, preference, tab;
    } cases[] = {{3, 1, 1}, {3, 0, 1}, {1, 0, 1}, {0, 2, 1}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        // Going back to the first tab before each case makes sure that a value of 1 comes from
        // this double click and not from the previous one.
        w->TabPanel1->setValue(0);
        App.statuspm = c.statuspm;
        App.pref_listdblclick = c.preference;
        w->ListeListBox1_DoubleClick();
        EXPECT_EQ(w->TabPanel1->value(), c.tab) << c.statuspm << " " << c.preference;
    }
}
