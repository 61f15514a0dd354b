// The Standard-values tab, the alignment of default values with the
// catalogue and the two completeness tests, on every back-end.
#include "GaugeTestSupport.h"

#include "../controls/Screenshots.h"
#include "mainwindow/GaugeEditTab.h"

using gtest_gauges::GaugeDb;
using gtest_gauges::u;

namespace {

// The tests write gauge 1's default values (vorgabewerte) and catalogue 1's positions
// (pruefkatalogpos) with plain SQL, call the program's functions, then compare what the table, the
// list box and the labels hold. "Held" means the gauge's own rows, "listed" the steps its
// catalogue names; the catalogue counts as current or not by comparing the two.
class Vorgabewerte : public GaugeDb {
  protected:
    void SetUp() override {
        GaugeDb::SetUp();
        // Catalogue 1 lists the steps 1 and 2; the gauge holds both.
        exec(QStringLiteral("delete from pruefkatalogpos where pruefpos_id = 99"));
        // With testintern 1 the tab checks the catalogue and shows the result; the end of the
        // first test sets it to 0 and gets blank labels. State 1 is also needed for the update
        // button: the case with state 3 keeps it off although the catalogue is not current.
        App.index = 1;
        App.testintern = 1;
        App.pruefkatalog_id = 1;
        App.statuspm = 1;
    }
    // The gauge's default values as "catalogue:step", sorted.
    QStringList held() {
        // Duplicates are kept, so a step stored twice comes back as two equal strings, and rows of
        // other catalogues are included too.
        return rows(
            QStringLiteral("select pruefkatalog_id, pruefpos_id from vorgabewerte where artikel_id = 1"
                           " order by pruefkatalog_id, pruefpos_id"));
    }
    // Removes the gauge's rows of all catalogues first, so an empty list leaves it without any
    // default values. The pairs go in as given, repeated ones too. The values 7, 8 and -9 are not
    // zero, unlike those of a row the update adds.
    void setHeld(const std::vector<std::pair<int, int>>& catalogueSteps) {
        exec(QStringLiteral("delete from vorgabewerte where artikel_id = 1"));
        for (auto [k, s] : catalogueSteps)
            exec(QStringLiteral(
                     "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id,"
                     " sollwert, ot, ut) values (1, ?, ?, 1, 7, 8, -9)"),
                 {k, s});
    }
    // Replaces the positions of catalogue 1 alone; those of other catalogues stay. Positions count
    // from 1 in the order given, so {1, 2, 4} stores step 4 at position 3. The hint has an
    // apostrophe and an umlaut, and the update has to carry both over intact.
    void setListed(const std::vector<int>& steps) {
        exec(QStringLiteral("delete from pruefkatalogpos where pruefkatalog_id = 1"));
        int pos = 1;
        for (int s : steps)
            exec(QStringLiteral("insert into pruefkatalogpos (pruefkatalog_id, pruefpos_id, pos, hinweistext)"
                                " values (1, ?, ?, ?)"),
                 {s, pos++, u("O'Hinweis ä")});
    }
    // Reads twelve cells a row, though headings are compared for the first six only; the cells
    // after those are part of the expected strings as well.
    QStringList shownRows() {
        QStringList out;
        for (int r = 0; r < w->VorgabewerteListBox1->listCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 12; ++c)
                cells << w->VorgabewerteListBox1->cell(r, c);
            out << cells.join('|');
        }
        return out;
    }
};
TARVELO_ON_ALL_BACKENDS(Vorgabewerte);

} // namespace

TEST_P(Vorgabewerte, TheTabShowsTheRowsHeadingsAndCatalogueState) {
    exec(QStringLiteral("update pruefpos set pruefposart = 'X' where pruefpos_id = 2"));
    // The values are stored as whole numbers and shown divided by 100000: 2000 appears as .02000
    // and 300 as .00300 in the rows expected below.
    exec(QStringLiteral(
        "update vorgabewerte set mu = 300, ot = 2000 where artikel_id = 1 and pruefpos_id = 1"));
    // The button is on only where the catalogue is not current and the gauge is in state 1, which
    // is why the third case expects it off under the same red label as the second.
    const struct {
        const char* name;
        int language, state;
        bool current;
        const char* text;
        QColor colour;
        bool button;
        const char* headings;
    } cases[] = {
        {"current, German", 0, 1, true, "Prüfkatalog ist aktuell", QColor(0, 175, 0), false,
         "M|Beschreibung|Sollwert|OT|UT|Einheit"},
        {"not current, English", 1, 1, false, "Catalog is not up-to-date", QColor(175, 0, 0), true,
         "M|Description|Std. value|HT|LT|Unit"},
        {"not current, scrapped", 0, 3, false, "Prüfkatalog ist nicht aktuell", QColor(175, 0, 0), false,
         "M|Beschreibung|Sollwert|OT|UT|Einheit"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        App.sprachversion = tc.language;
        App.statuspm = tc.state;
        // The gauge holds steps 1 and 2, so listing step 4 as well is enough to make the catalogue
        // not current.
        setListed(tc.current ? std::vector<int>{1, 2} : std::vector<int>{1, 2, 4});
        w->VorgabeEditField1->setText("1");
        LoadVorgabewerteListbox(1);
        // The same two rows are expected in all cases: language and state change the headings,
        // labels and button, not the cells. Step 2 carries the X set above and has empty value
        // cells.
        EXPECT_EQ(shownRows(), (QStringList{"-|Zylinder|.00500|.02000|-.00020|mm|1|1|1|0|.00300|1",
                                            u("X|Bohrung|||||0|1|2|1||")}));
        QStringList headings;
        for (int c = 0; c < 6; ++c)
            headings << w->VorgabewerteListBox1->heading(c);
        EXPECT_EQ(headings.join('|'), tc.headings);
        for (controls::StaticText* label : {w->StaticText40, w->StaticText45}) {
            EXPECT_EQ(label->text(), u(tc.text));
            EXPECT_EQ(label->palette().color(QPalette::WindowText), tc.colour);
        }
        EXPECT_EQ(w->VorgabePushButton11->isEnabled(), tc.button);
        EXPECT_EQ(w->VorgabeEditField1->text(), "");
        EXPECT_EQ(w->VorgabewerteListBox1->cellAlignment(0, 2), Qt::AlignRight);
        EXPECT_EQ(w->VorgabewerteListBox1->cellAlignment(0, 5), Qt::AlignCenter);
    }
    // Done for one kind only, so a single run writes the picture. The last case left state 3,
    // hence the reset to 1; step 4 is still listed, so the tab is drawn with the catalogue not
    // current.
    if (kind == 0) {
        App.sprachversion = 0;
        App.statuspm = 1;
        LoadVorgabewerteListbox(1);
        w->TabPanel1->setValue(4);
        w->resize(1000, 700);
        ctltest::saveShot(w->grab(), QStringLiteral("standard-values.png"));
    }
    // An external catalogue: the labels go blank, the button off, no check made.
    App.testintern = 0;
    LoadVorgabewerteListbox(1);
    EXPECT_EQ(w->StaticText40->text(), "");
    EXPECT_EQ(w->StaticText45->text(), "");
    EXPECT_FALSE(w->VorgabePushButton11->isEnabled());
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(Vorgabewerte, UpdateAlignsTheDefaultValuesWithTheCatalogue) {
    // Only rows of the gauge's own catalogue decide whether it is current. In the duplicate case
    // the update adds the missing step 2 but leaves both rows of step 1, so three rows face two
    // listed steps and the check stays false.
    const struct {
        const char* name;
        std::vector<int> listed;
        std::vector<std::pair<int, int>> before;
        bool currentBefore;
        QStringList after;
        bool currentAfter;
    } cases[] = {
        {"current", {1, 2}, {{1, 1}, {1, 2}}, true, {"1|1", "1|2"}, true},
        {"a step missing", {1, 2, 4}, {{1, 1}, {1, 2}}, false, {"1|1", "1|2", "1|4"}, true},
        {"no default values at all", {1, 2}, {}, false, {"1|1", "1|2"}, true},
        {"a step no longer listed", {1}, {{1, 1}, {1, 2}}, false, {"1|1"}, true},
        {"a step present twice, one missing", {1, 2}, {{1, 1}, {1, 1}}, false, {"1|1", "1|1", "1|2"}, false},
        {"rows of a catalogue without positions go", {1}, {{1, 1}, {2, 1}}, true, {"1|1"}, true},
        {"rows of another catalogue that lists them stay", {1}, {{1, 1}, {3, 7}}, true, {"1|1", "3|7"}, true},
    };
    // Gives catalogue 3 a position, which setListed never touches. This is what lets the row 3|7
    // stay in the last case, while 2|1 is removed because catalogue 2 has none.
    exec(QStringLiteral("insert into pruefkatalogpos (pruefkatalog_id, pruefpos_id, pos) values (3, 7, 1)"));
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        setListed(tc.listed);
        setHeld(tc.before);
        EXPECT_EQ(checkpmckatalog(1, 1), tc.currentBefore);
        // True is expected even in the first case, where there is nothing to change.
        EXPECT_TRUE(UpdateVorgabewerte(1));
        EXPECT_EQ(held(), tc.after);
        EXPECT_EQ(checkpmckatalog(1, 1), tc.currentAfter);
        EXPECT_EQ(w->StaticText40->text(),
                  tc.currentAfter ? u("Prüfkatalog ist aktuell") : u("Prüfkatalog ist nicht aktuell"));
    }
    // A new row: zero values, unit 0, the position's hint and the step's evaluation.
    setListed({1, 6});
    // Step 6 is listed but not held, so it is the one row the update has to insert.
    setHeld({{1, 1}});
    ASSERT_TRUE(UpdateVorgabewerte(1));
    EXPECT_EQ(
        rows(QStringLiteral("select sollwert, ot, ut, einheiten_id, hinweistext, evaluation from vorgabewerte"
                            " where artikel_id = 1 and pruefpos_id = 6")),
        QStringList{u("0|0|0|0|O'Hinweis ä|3")});
    // External or no catalogue: nothing changes.
    for (const char* gaugeRow : {"intern = '0'", "pruefkatalog_id = 0"}) {
        // Both columns are put back on each turn; otherwise the second turn would still have
        // intern '0' from the first and would not test the missing catalogue by itself.
        exec(QStringLiteral("update artikel set intern = '1', pruefkatalog_id = 1 where artikel_id = 1"));
        exec(QStringLiteral("update artikel set %1 where artikel_id = 1").arg(QLatin1String(gaugeRow)));
        setListed({1, 2, 4});
        setHeld({{1, 1}});
        // Steps 2 and 4 are missing, yet nothing may be added. The test leaves the App fields at
        // 1, so the refusal has to come from the gauge's row in artikel.
        EXPECT_FALSE(UpdateVorgabewerte(1));
        EXPECT_EQ(held(), QStringList{"1|1"});
    }
}

TEST_P(Vorgabewerte, FixedCharacteristicsMatchTheirTypeOneToOne) {
    // Type 1 asks for the characteristics 1 and 2.
    exec(QStringLiteral("insert into merkmale (merkmal_id, benennung1, art) values (3, 'Farbe', 2)"));
    // Status 0 marks a fixed characteristic; rows with status 1 are ignored, and so is the order.
    // Comparing numbers alone would not do: {1, 1} has two rows like the type's {1, 2}, but 2 is
    // missing, so it must not match.
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> held; // characteristic, status
        int type;
        bool matches;
    } cases[] = {
        {"both fixed", {{1, 0}, {2, 0}}, 1, true},
        {"a variable one besides", {{2, 0}, {1, 0}, {3, 1}}, 1, true},
        {"one missing", {{1, 0}}, 1, false},
        {"one replaced", {{1, 0}, {3, 0}}, 1, false},
        {"one twice, one missing", {{1, 0}, {1, 0}}, 1, false},
        {"a type without any, a gauge without fixed ones", {{3, 1}}, 4, true},
        {"a type without any, a gauge with one", {{3, 0}}, 4, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        exec(QStringLiteral("delete from artikelmerkmale where artikel_id = 1"));
        for (auto [m, s] : tc.held)
            exec(QStringLiteral(
                     "insert into artikelmerkmale (artikel_id, merkmal_id, status) values (1, ?, ?)"),
                 {m, s});
        EXPECT_EQ(checkpmproperties(1, tc.type), tc.matches);
    }
}
