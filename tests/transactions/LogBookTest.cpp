#include "TransactionTestSupport.h"

#include "certificates/Status0.h"
#include "controls/CalendarWindow.h"
#include "controls/Job.h"
#include "transactions/WindowLog.h"

#include "../controls/Screenshots.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <array>

namespace gtest_transactions {
namespace {

// Transactions around Tuesday 2024-05-07 on top of the gauge history
// (PM-001 is gauge 1, PM-002 gauge 2, PM-ÄÖ gauge 3).
class LogBook : public TransactionDb {
  protected:
    void SetUp() override {
        TransactionDb::SetUp();
        exec(QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, notes)"
                            " values (101, '2024-05-07  08:00', 9, 1, ?), (102, '2024-05-07', 1, 3, ?),"
                            " (103, '2024-05-07  23:59', 13, 2, ''), (104, '2024-05-06  12:00', 4, 1, ''),"
                            " (105, '2024-05-08', 6, 2, ''), (106, '2024-05-07', 5, 99, ''),"
                            " (107, '2024-05-07', 11, 2, ''), (108, '2024-04-30', 2, 3, '')"),
             {u("Prüfung\tmit Tab\r\nzweite Zeile"), u("Ausgabe an Müller")});
    }
    void TearDown() override {
        if (WindowLog* open = WindowLog::current()) open->close();
        controls::waitForAllJobs(20000);
        TransactionDb::TearDown();
    }
    WindowLog* openLog() {
        WindowLog* log = WindowLog::get();
        EXPECT_TRUE(controls::waitForAllJobs(20000));
        return log;
    }
    static QStringList ids(const WindowLog* log) {
        QStringList v;
        for (int r = 0; r < log->Listbox1->listCount(); ++r)
            v << log->Listbox1->cell(r, 6);
        return v;
    }
    static void onlyFlags(WindowLog* log, std::initializer_list<bool WindowLog::*> on) {
        for (bool WindowLog::*f :
             {&WindowLog::checkcheck, &WindowLog::checkcheckout, &WindowLog::checkcreated,
              &WindowLog::checkintervallcheck, &WindowLog::checklocked, &WindowLog::checkrepair,
              &WindowLog::checkscrapped, &WindowLog::checkstore, &WindowLog::checklocation,
              &WindowLog::checkpzv})
            log->*f = false;
        for (bool WindowLog::*f : on)
            log->*f = true;
    }
};

TEST_P(LogBook, OpensOnTodayWithEveryKindSortedByIdent) {
    WindowLog* log = openLog();
    EXPECT_EQ(log->TextField1->text(), u("2024-05-07"));
    EXPECT_EQ(log->TextField2->text(), u("2024-05-07"));
    EXPECT_EQ(log->dateselected1, u("2024-05-07"));
    EXPECT_EQ(log->dateselected2, u("2024-05-07"));
    for (controls::CheckBox* box : log->CheckBox) {
        EXPECT_TRUE(box->value()) << box->text().toStdString();
        EXPECT_FALSE(box->isHidden()) << box->text().toStdString();
    }
    EXPECT_EQ(log->kindList(), (QList<int>{9, 1, 4, 10, 8, 5, 7, 3, 2, 11, 12, 6, 13}));
    // The gauge that is gone (106) is not listed; the late time of day is.
    EXPECT_EQ(ids(log), (QStringList{u("101"), u("103"), u("107"), u("102")}));
    EXPECT_EQ(log->Listbox1->cell(0, 0), u("2024-05-07  08:00"));
    EXPECT_EQ(log->Listbox1->cell(0, 1), u("PM-001"));
    EXPECT_EQ(log->Listbox1->cell(0, 2), u("Dreherei"));
    EXPECT_EQ(log->Listbox1->cell(0, 3), u("Messschieber"));
    EXPECT_EQ(log->Listbox1->cell(3, 1), u("PM-ÄÖ"));
    EXPECT_EQ(log->Listbox1->cell(3, 2), u("Qualitätssicherung"));
    EXPECT_EQ(log->Listbox1->cell(3, 5), u("Ausgabe an Müller"));
    EXPECT_EQ(log->Listbox1->selCount(), 1);
    EXPECT_FALSE(Status0::isOpen());
}

TEST_P(LogBook, RangeLoadsListTheKindsAndDaysChosen) {
    struct Case {
        const char* from;
        const char* to;
        std::initializer_list<bool WindowLog::*> on;
        QStringList expected; // sorted by ident, then id
    };
    const Case cases[] = {
        {"2024-05-06",
         "2024-05-07",
         {&WindowLog::checkcheck, &WindowLog::checkcheckout, &WindowLog::checkcreated,
          &WindowLog::checkintervallcheck, &WindowLog::checklocked, &WindowLog::checkrepair,
          &WindowLog::checkscrapped, &WindowLog::checkstore, &WindowLog::checklocation, &WindowLog::checkpzv},
         {"101", "104", "103", "107", "102"}},
        {"2024-05-06",
         "2024-05-07",
         {&WindowLog::checkcheck, &WindowLog::checkcheckout, &WindowLog::checkstore},
         {"101", "104", "107", "102"}},
        {"2024-04-30", "2024-05-08", {&WindowLog::checkstore}, {"107"}},
        {"2024-05-08", "2024-05-08", {&WindowLog::checklocation}, {"105"}},
        {"2024-01-01",
         "2024-12-31",
         {&WindowLog::checkcheckout, &WindowLog::checkscrapped},
         {"104", "4", "102", "108"}},
        {"2024-05-07", "2024-05-07", {&WindowLog::checkcheck}, {"101"}},
        {"2024-05-07", "2024-05-07", {&WindowLog::checkpzv}, {"103"}},
        {"2022-01-01", "2022-12-31", {&WindowLog::checkcreated}, {}},
    };
    WindowLog* log = openLog();
    for (const Case& c : cases) {
        log->dateselected1 = QString::fromLatin1(c.from);
        log->dateselected2 = QString::fromLatin1(c.to);
        onlyFlags(log, c.on);
        (new ClassLoadHistorieLog)->Run();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        EXPECT_EQ(ids(log), c.expected) << c.from << ".." << c.to;
        EXPECT_EQ(log->Listbox1->selCount(), c.expected.isEmpty() ? 0 : 1);
        // Every back-end selects the period's first transaction.
        if (!c.expected.isEmpty()) {
            const auto lowest =
                std::min_element(c.expected.begin(), c.expected.end(),
                                 [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            EXPECT_EQ(log->Listbox1->cell(log->Listbox1->listIndex(), 6), *lowest) << c.from << ".." << c.to;
        }
    }
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u("; ")).toStdString();
}

// The log lists by ident and then by transaction number, as texts, in the
// directions its headings were left in; the list's own sort keeps that order.
TEST_P(LogBook, OrderFollowsTheHeadingsPressed) {
    exec(QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, notes)"
                        " values (1009, '2024-05-07', 9, 1, ''), (120, '2024-05-07', 3, 1, '')"));
    WindowLog* log = openLog();
    log->show();
    QApplication::processEvents();
    controls::ListBox* list = log->Listbox1;
    QHeaderView* header = list->treeWidget()->header();
    const auto reloadAndCheck = [&](const QStringList& expected) {
        (new ClassLoadHistorieLog)->Run();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        EXPECT_EQ(ids(log), expected);
        EXPECT_EQ(list->selCount(), 1);
        list->sort();
        EXPECT_EQ(ids(log), expected) << "the list's own sort moved rows";
    };
    // PM-001's rows by number as text, then PM-002's, then PM-ÄÖ's.
    reloadAndCheck({u("1009"), u("101"), u("120"), u("103"), u("107"), u("102")});
    // A click on the ident heading turns its order round.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(list->columnSortDirection(1), controls::ListBox::Descending);
    reloadAndCheck({u("102"), u("103"), u("107"), u("1009"), u("101"), u("120")});
    // The number's heading pressed last: the load turns the numbers round too.
    list->pressHeader(6);
    reloadAndCheck({u("102"), u("107"), u("103"), u("120"), u("101"), u("1009")});
}

// Plain idents order without regard to case, an ident that begins a longer
// one first, and a gauge's rows by number as text; long idents that begin
// alike are told apart.
TEST_P(LogBook, PlainIdentsOrderWithoutRegardToCase) {
    exec(QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, notes)"
                        " values (1009, '2024-05-07', 9, 1, ''), (120, '2024-05-07', 3, 1, '')"));
    const std::array<const char*, 3> identSets[] = {{"pm-a", "PM-B", "PM-"},
                                                    {"pm-a-0123456789-x", "PM-A-0123456789-Y", "PM-A"}};
    WindowLog* log = openLog();
    for (const auto& idents : identSets) {
        SCOPED_TRACE(idents[0]);
        for (int gauge = 1; gauge <= 3; ++gauge)
            exec(QStringLiteral("update artikel set ident_nr = ? where artikel_id = %1").arg(gauge),
                 {QString::fromLatin1(idents[std::size_t(gauge - 1)])});
        log->Listbox1->setColumnSortDirection(1, controls::ListBox::Ascending);
        (new ClassLoadHistorieLog)->Run();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        EXPECT_EQ(ids(log), (QStringList{u("102"), u("1009"), u("101"), u("120"), u("103"), u("107")}));
        log->Listbox1->pressHeader(1);
        (new ClassLoadHistorieLog)->Run();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        EXPECT_EQ(ids(log), (QStringList{u("103"), u("107"), u("1009"), u("101"), u("120"), u("102")}));
    }
}

TEST_P(LogBook, DateButtonsLoadTheRangeAndRefuseAReversedOne) {
    WindowLog* log = openLog();
    CalendarModule::gReturnDate = QDateTime(QDate(2024, 5, 6), QTime(12, 0));
    log->BevelButton1_Action();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(log->TextField1->text(), u("2024-05-06"));
    EXPECT_EQ(log->dateselected1, u("2024-05-06"));
    EXPECT_EQ(ids(log).size(), 5); // 101 to 104 and 107

    // An end before the start: the stop box, both dates back on today, no load.
    CalendarModule::gReturnDate = QDateTime(QDate(2024, 5, 5), QTime(12, 0));
    responder.shown.clear();
    log->BevelButton2_Action();
    EXPECT_EQ(controls::Job::runningCount(), 0);
    ASSERT_EQ(responder.shown.size(), 2u); // the picker, then the stop box
    EXPECT_EQ(responder.shown[1].kind, controls::DialogKind::Stop);
    EXPECT_EQ(responder.shown[1].title, u("Alle Vorgänge anzeigen"));
    EXPECT_EQ(responder.shown[1].text, u("Das Startdatum darf nicht später sein als das Enddatum"));
    for (const QString& d :
         {log->TextField1->text(), log->TextField2->text(), log->dateselected1, log->dateselected2})
        EXPECT_EQ(d, u("2024-05-07"));
    EXPECT_EQ(ids(log).size(), 5); // the rows of the last load stay

    App.sprachversion = 1;
    CalendarModule::gReturnDate = QDateTime(QDate(2024, 5, 9), QTime(12, 0));
    responder.shown.clear();
    log->BevelButton1_Action();
    App.sprachversion = 0;
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[1].title, u("Show all tasks"));
    EXPECT_EQ(responder.shown[1].text, u("The start date is later then the end date."));
}

TEST_P(LogBook, TheLastKindCannotBeUnchecked) {
    WindowLog* log = openLog();
    for (int n = 1; n <= 9; ++n)
        log->CheckBox[size_t(n - 1)]->setValue(false);
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(log->kindList(), QList<int>{13});
    EXPECT_EQ(ids(log), QStringList{u("103")});
    responder.shown.clear();
    log->CheckBox[9]->setValue(false);
    EXPECT_EQ(controls::Job::runningCount(), 0);
    EXPECT_EQ(shownTexts(), QStringList{u("Es muss minestens eine Option ausgewählt werden")});
    // The kind stays in the filter, and its box says so.
    EXPECT_TRUE(log->checkpzv);
    EXPECT_TRUE(log->CheckBox[9]->value());
    EXPECT_EQ(ids(log), QStringList{u("103")});
}

TEST_P(LogBook, ANewerLoadSupersedesAndAClosedWindowStaysClosed) {
    // Enough rows that a load gives way while it fills the list.
    QStringList values;
    trvdb::Params params;
    for (int i = 0; i < 300; ++i) {
        values << QStringLiteral("(?, '2024-05-07', 3, 1, '')");
        params << 1000 + i;
    }
    exec(QStringLiteral(
             "insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, notes) values ") +
             values.join(u(",")),
         params);
    WindowLog* log = openLog();
    onlyFlags(log, {&WindowLog::checkrepair});
    (new ClassLoadHistorieLog)->Run();
    (new ClassLoadHistorieLog)->Run();
    log->checkrepair = false;
    log->checkcheck = true;
    // The third load reads the filters when it runs: only the check of the day.
    (new ClassLoadHistorieLog)->Run();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(ids(log), QStringList{u("101")});
    EXPECT_FALSE(Status0::isOpen());

    (new ClassLoadHistorieLog)->Run();
    log->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(WindowLog::current(), nullptr);
    EXPECT_FALSE(Status0::isOpen());
}

// The rows go in, the loop turns, then the first row is selected: a load
// asked for in that turn owns the list, its own first row selected, and the
// list paints again.
TEST_P(LogBook, ALoadAskedForAsTheRowsGoInOwnsThePaintedList) {
    WindowLog* log = openLog();
    QTreeView* view = log->Listbox1->treeWidget();
    QObject::connect(
        view->model(), &QAbstractItemModel::rowsInserted, log,
        [log] {
            onlyFlags(log, {&WindowLog::checkcheck});
            (new ClassLoadHistorieLog)->Run();
        },
        Qt::SingleShotConnection);
    (new ClassLoadHistorieLog)->Run();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(ids(log), QStringList{u("101")});
    EXPECT_EQ(log->Listbox1->selCount(), 1);
    EXPECT_EQ(log->Listbox1->listIndex(), 0);
    EXPECT_TRUE(view->updatesEnabled());
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u("; ")).toStdString();
}

TEST_P(LogBook, ExportWritesTheGoldenFile) {
    WindowLog* log = openLog();
    QTemporaryDir dir;
    const QString path = dir.filePath(u("loglist.xls"));
    responder.queueAnswer(path);
    log->PushButton2_Action();
    EXPECT_EQ(log->emailfitem, path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile golden(QStringLiteral(TARVELO_TRANSACTIONS_GOLDEN "/loglist.xls"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "missing golden file";
    EXPECT_EQ(written.readAll(), golden.readAll());

    // A cancelled dialog writes nothing and forgets the file.
    responder.queueAnswer(QString());
    log->PushButton2_Action();
    EXPECT_TRUE(log->emailfitem.isEmpty());
}

// Opened from the menu, each row is as tall as its text: the date stands over
// its time in the narrow first column, and a note shows its every line.
TEST_P(LogBook, RowsShowTheWholeDateAndEveryLineOfTheNote) {
    exec(QStringLiteral("update vorgang set notes = ? where vorgang_id = 107"),
         {u("Ausgelagert wegen Umbau der Messraumklimatisierung im zweiten Stock")});
    w->show();
    w->ExtrasVorgangsLogbuch->trigger();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    WindowLog* log = WindowLog::current();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->isVisible());
    controls::ListBox* list = log->Listbox1;
    ASSERT_EQ(ids(log), (QStringList{u("101"), u("103"), u("107"), u("102")}));
    list->setListIndex(-1);
    QApplication::processEvents();
    QTreeView* view = list->treeWidget();
    const QImage shot = view->viewport()->grab().toImage();
    ctltest::saveShot(log->grab(), QStringLiteral("logbook.png"));
    const int line = QFontMetrics(view->font()).lineSpacing();
    const auto rowRect = [&](int r) { return view->visualRect(list->rowIndex(r)); };
    // Dark pixels (text) in the part of a cell below its first line.
    const auto inkBelowFirstLine = [&](int r, int column) {
        const QRect row = view->visualRect(list->rowIndex(r));
        const int left = view->header()->sectionViewportPosition(column);
        const int right = std::min(left + list->columnWidth(column), shot.width());
        for (int y = row.top() + line + 1; y <= row.bottom(); ++y)
            for (int x = left; x < right; ++x)
                if (shot.pixelColor(x, y).lightness() < 110) return true;
        return false;
    };
    // 101 and 103 have a time of day: under the date, whole.
    for (int r : {0, 1}) {
        SCOPED_TRACE(r);
        EXPECT_GE(rowRect(r).height(), 2 * line);
        EXPECT_TRUE(inkBelowFirstLine(r, 0));
        EXPECT_LT(QFontMetrics(view->font()).horizontalAdvance(u("2024-05-07")), list->columnWidth(0) - 6);
    }
    // A note's line break is one: "zweite Zeile" is its second line.
    EXPECT_LT(rowRect(0).height(), 3 * line);
    EXPECT_TRUE(inkBelowFirstLine(0, 5));
    EXPECT_TRUE(inkBelowFirstLine(2, 5)); // the long note, wrapped
    // A date without a time and a short note keep one line.
    EXPECT_FALSE(inkBelowFirstLine(3, 0));
    EXPECT_FALSE(inkBelowFirstLine(3, 5));
}

TARVELO_ON_ALL_BACKENDS(LogBook);

} // namespace
} // namespace gtest_transactions
