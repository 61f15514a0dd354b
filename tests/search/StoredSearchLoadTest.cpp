// Stored searches run into the main list, on every back-end.
#include "mainwindow/StoredSearchLoad.h"

#include "app/Application.h"
#include "certificates/Status0.h"
#include "controls/JobTestHelper.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <functional>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A load that runs something at its first turn.
class TurnTakingSearch : public ClassDCFLoadListboxmain {
  public:
    using ClassDCFLoadListboxmain::ClassDCFLoadListboxmain;
    std::function<void()> atFirstTurn;

  protected:
    void yieldTurn() override {
        if (atFirstTurn) {
            auto f = std::move(atFirstTurn);
            atFirstTurn = nullptr;
            f();
        }
        ClassDCFLoadListboxmain::yieldTurn();
    }
};

} // namespace

class StoredSearchLoad : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        if (Window1::exists()) delete Window1::get();
        openDatabase(QStringLiteral("ssl"));
        fixtures::addListGauges(*conn);
        exec(u("update artikel set benennung2 = ? where artikel_id = 10"), {u("alt x")});
        exec(u("update artikel set benennung2 = ? where artikel_id = 26"), {u("y")});
        App.stationkey = QStringLiteral("S1");
        App.sortby = 0;
        App.sprachversion = 0;
        App.pref_viewinuseoption = false;
        // Another installation's set of the same name is never read.
        exec(u(
            "insert into customfind (customfind_id, stationkey, benennung1, code, code10, code11, status_id,"
            " due_id) values (1, 'S2', 'S', '1000', '00', 'B', 3, 0)"));
        w = Window1::get();
    }
    void TearDown() override {
        controls::waitForAllJobs(5000);
        Status0::closeIt();
        if (Window1::exists()) delete Window1::get();
        AppDatabaseTest::TearDown();
    }
    void store(const char* pattern, const QStringList& codes, const QStringList& texts, int status, int due) {
        exec(u("delete from customfind where customfind_id = 2"));
        trvdb::Params p{u(pattern)};
        for (int i = 0; i < 4; ++i) {
            p << codes.value(i) << texts.value(i);
        }
        p << status << due;
        exec(u("insert into customfind (customfind_id, stationkey, benennung1, code, code10, code11, code20,"
               " code21, code30, code31, code40, code41, status_id, due_id) values (2, 'S1', 'S', ?, ?, ?, "
               "?, ?,"
               " ?, ?, ?, ?, ?, ?)"),
             p);
    }
    void load(const QDate& today = QDate(2024, 12, 1)) {
        App.customfinditem = QStringLiteral("S");
        ClassDCFLoadListboxmain job([today] { return today; });
        job.setAutoDelete(false);
        job.Event_Run();
    }
    QStringList idents() const {
        QStringList out;
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            out << w->ListeListBox1->cell(r, gaugelist::Ident);
        return out;
    }

    Window1* w = nullptr;
};
TARVELO_ON_ALL_BACKENDS(StoredSearchLoad);

TEST_P(StoredSearchLoad, ListsExactlyTheGaugesOfTheSet) {
    // Listed at all (interval, joins): A-100..A-103, B-200..B-204, C-302..C-306;
    // by a due kind (3: up to the month's end) not C-302, whose due date is
    // the empty text an older version stored.
    const struct {
        const char* pattern;
        QStringList codes;
        QStringList texts;
        int status;
        int due;
        bool inUse;
        QDate today;
        QStringList idents;
    } cases[] = {
        {"1000", {"00"}, {"A-1"}, 1, 0, false, {}, {"A-100"}},
        {"1000", {"00"}, {"A-1"}, 4, 0, false, {}, {"A-102", "A-103"}},
        {"1000", {""}, {"C"}, 1, 0, false, {}, {"C-302", "C-303", "C-304", "C-305", "C-306"}},
        // Lines of one code: either; of two codes: both.
        {"1100", {"00", "00"}, {"A-", "C-303"}, 1, 0, false, {}, {"A-100", "C-303"}},
        {"1100", {"00", "02"}, {"C", "04"}, 1, 0, false, {}, {"C-304"}},
        {"1100",
         {"00", ""},
         {"A", "C"},
         1,
         0,
         false,
         {},
         {"A-100", "C-302", "C-303", "C-304", "C-305", "C-306"}},
        // Three lines: manufacturer contains 2 or "Größ", type begins "Mess".
        {"1110", {"32", "10", "32"}, {"2", "Mess", "Größ"}, 1, 3, true, {}, {"A-101"}},
        // Four lines: manufacturer ends with 1, type contains one of three.
        {"1111",
         {"31", "12", "12", "12"},
         {"1", "schieb", "ring", "schraube"},
         1,
         3,
         true,
         {},
         {"A-100", "A-103", "C-303", "C-304", "C-306"}},
        {"1111", {"00", "22", "22", "03"}, {"C-30", "Dreh", "Qual", "4"}, 1, 3, true, {}, {"C-303", "C-306"}},
        {"1111",
         {"00", "00", "00", "00"},
         {"A-100", "B-2", "C-306", "Z"},
         1,
         3,
         true,
         {},
         {"A-100", "C-306"}},
        // A line switched off between others still filters, and so does the state.
        {"1101", {"00", "31", "99", "00"}, {"A", "1", "", "C"}, 4, 0, false, {}, {"A-103"}},
        {"1011", {"00", "00", "31", "31"}, {"A", "", "2", "G"}, 1, 3, true, {}, {"A-101", "A-102"}},
        // "Enthält nicht": neither text, and a gauge without a value qualifies.
        {"1110", {"53", "53", "00"}, {"x", "y", "C"}, 1, 3, true, {}, {"C-303", "C-304", "C-305"}},
        {"1000", {"03"}, {""}, 1, 3, true, {}, {}},
        // Wildcards act, an apostrophe is searched as typed.
        {"1000", {"02"}, {"-1_0"}, 1, 0, false, {}, {"A-100"}},
        {"1000", {"02"}, {"'"}, 1, 3, true, {}, {}},
        // An invalid code adds nothing; the other line still filters.
        {"1100", {"60", "31"}, {"A", "2"}, 1, 3, true, {}, {"A-101"}},
        // Stored states the closing conditions used to shut out.
        {"1000", {"00"}, {""}, 3, 0, false, {}, {"B-200"}},
        {"1000", {"00"}, {""}, 8, 0, false, {}, {"B-204"}},
        // Due kinds on 15 March 2024. C-302's due date is the empty text an
        // older version stored, PM-001's and PM-ÄÖ's is NULL: neither is due.
        {"1000",
         {"00"},
         {""},
         5,
         1,
         false,
         QDate(2024, 3, 15),
         {"A-100", "A-102", "A-103", "B-201", "C-305"}},
        {"1000", {"00"}, {""}, 2, 1, false, QDate(2024, 3, 5), {"A-100", "A-101", "C-305"}},
        {"1000", {"00"}, {""}, 1, 2, true, QDate(2024, 3, 5), {"C-305"}},
        {"1000",
         {"00"},
         {""},
         1,
         3,
         false,
         QDate(2024, 3, 15),
         {"A-100", "A-102", "A-103", "C-303", "C-305", "C-306"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.codes.join(u(",")).toStdString() + " | " +
                     c.texts.join(u(",")).toStdString() + " state " + std::to_string(c.status) + " due " +
                     std::to_string(c.due));
        store(c.pattern, c.codes, c.texts, c.status, c.due);
        App.pref_viewinuseoption = c.inUse;
        load(c.today.isValid() ? c.today : QDate(2024, 12, 1));
        EXPECT_EQ(idents(), c.idents);
        EXPECT_EQ(w->StatusText1->text(), c.idents.isEmpty()
                                              ? u("Keine Prüfmittel gefunden")
                                              : QString::number(c.idents.size()) + u(" Prüfmittel gefunden"));
        EXPECT_FALSE(Status0::isOpen());
    }
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u("\n")).toStdString();
}

// A backslash in a line's text is a plain character on every back-end; "%"
// and "_" stay wildcards.
TEST_P(StoredSearchLoad, BackslashInALineIsAPlainCharacter) {
    exec(u("update artikel set benennung2 = ? where artikel_id = 22"), {u("C:\\temp")});
    exec(u("update artikel set benennung2 = ? where artikel_id = 23"), {u("C:temp")});
    exec(u("update artikel set benennung2 = ? where artikel_id = 26"), {u("a!b")});
    const struct {
        const char* code;
        const char* text;
        QStringList idents;
    } cases[] = {
        {"52", "C:\\temp", {"C-303"}},
        {"50", "C:\\", {"C-303"}},
        {"51", "\\temp", {"C-303"}},
        {"52", "C:_temp", {"C-303"}},
        {"52", "C:%temp", {"C-303", "C-304"}},
        {"52", "a!b", {"C-306"}},
        {"53", ":\\", {"A-100", "C-302", "C-304", "C-305", "C-306", "PM-001", u("PM-ÄÖ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.text);
        store("1000", {u(c.code)}, {u(c.text)}, 1, 0);
        load();
        EXPECT_EQ(idents(), c.idents);
    }
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u("\n")).toStdString();
}

TEST_P(StoredSearchLoad, RowsResetSelectionAndOrder) {
    store("1000", {"00"}, {""}, 1, 3);
    App.pref_viewinuseoption = true;
    App.sortby = 1; // gauge type; sorting never filters
    App.sprachversion = 1;
    load();
    const controls::ListBox* list = w->ListeListBox1;
    ASSERT_EQ(list->listCount(), 8);
    QStringList types;
    for (int r = 0; r < list->listCount(); ++r)
        types << list->cell(r, gaugelist::Type);
    QStringList sorted = types;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(types, sorted);
    EXPECT_EQ(w->StatusText1->text(), u("8 gages found"));
    const int a100 = idents().indexOf(u("A-100"));
    const int a101 = idents().indexOf(u("A-101"));
    EXPECT_EQ(list->cell(a100, gaugelist::Rating), u("007"));
    EXPECT_EQ(list->cell(a101, gaugelist::Rating), u("042"));
    EXPECT_FALSE(list->cellItalic(a100, gaugelist::Ident));
    EXPECT_TRUE(list->cellItalic(a101, gaugelist::Ident));
    // Reset, then select: the first row's gauge is the selected one.
    EXPECT_EQ(list->listIndex(), 0);
    EXPECT_EQ(App.index, list->cell(0, 0).toInt());
    EXPECT_EQ(App.newmax >= 26, true);
    EXPECT_FALSE(Status0::isOpen());
}

TEST_P(StoredSearchLoad, MissingSetListsNothingAndSaysSo) {
    store("1000", {"00"}, {""}, 1, 0);
    load();
    ASSERT_FALSE(idents().isEmpty());
    App.customfinditem = QStringLiteral("Gibt es nicht");
    ClassDCFLoadListboxmain job;
    job.setAutoDelete(false);
    job.Event_Run();
    EXPECT_TRUE(idents().isEmpty());
    EXPECT_EQ(shownTexts(), QStringList{u("Keine Daten gefunden:DCFLoadListboxMain")});
    EXPECT_EQ(w->StatusText1->text(), u("Keine Prüfmittel gefunden"));
    EXPECT_EQ(App.index, 0);
    EXPECT_FALSE(Status0::isOpen());
}

TEST_P(StoredSearchLoad, NewerLoadSupersedesTheOneStillRunning) {
    store("1000", {"00"}, {""}, 1, 3);
    App.pref_viewinuseoption = true;
    exec(u("insert into customfind (customfind_id, stationkey, benennung1, code, code10, code11, status_id,"
           " due_id) values (3, 'S1', 'T', '1000', '00', 'A-101', 1, 3)"));
    auto* older = new TurnTakingSearch([] { return QDate(2024, 12, 1); });
    older->atFirstTurn = [] {
        App.customfinditem = QStringLiteral("T");
        (new ClassDCFLoadListboxmain([] { return QDate(2024, 12, 1); }))->Run();
    };
    App.customfinditem = QStringLiteral("S");
    older->Run();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(idents(), QStringList{u("A-101")});
    EXPECT_EQ(w->StatusText1->text(), u("1 Prüfmittel gefunden"));
    EXPECT_EQ(App.index, 11);
    EXPECT_FALSE(Status0::isOpen());
}

TEST_P(StoredSearchLoad, RejectedQueryShowsTheStopBoxAndClosesTheProgressWindow) {
    // A set the database cannot read as a number where one is compared.
    exec(u("drop table hersteller"));
    store("1000", {"00"}, {""}, 1, 0);
    load();
    EXPECT_TRUE(idents().isEmpty());
    EXPECT_EQ(shownTexts(), QStringList{u("Error DCFLoadListboxMain: Nil cursor")});
    EXPECT_FALSE(Status0::isOpen());
}
