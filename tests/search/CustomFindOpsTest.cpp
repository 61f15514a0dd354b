// The stored search sets as operations with values, without any window.
#include "search/ops/CustomFind.h"
#include "search/ops/StoredSearch.h"

#include "core/Core.h"
#include "support/AppDatabase.h"

namespace {
// Decodes the literal as UTF-8, so that umlauts compare equal to the text read back from the
// database.
QString u(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Two sets of installation S2, with the ids 5 and 9, are in place before each test. The tests work
// as S1, so a mix-up between installations shows in the names, counts or removals.
class CustomFindOps : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("cfops"));
        core().stationkey = QStringLiteral("S1");
        // Language 0 selects the German message texts compared below.
        core().sprachversion = 0;
        // Sets of another installation; one carries the name this one will use.
        exec(QStringLiteral("insert into customfind (customfind_id, stationkey, benennung1, code, status_id,"
                            " due_id) values (5, 'S2', ?, '1100', 2, 0), (9, 'S2', 'Fremd', '1000', 1, 0)"),
             {u("Prüf'set")});
    }
};
TARVELO_ON_ALL_BACKENDS(CustomFindOps);

TEST_P(CustomFindOps, AddListNameAndRemoveByInstallation) {
    EXPECT_EQ(customfind::add(u("Prüf'set"), 0), CustomFindAdded::Created);
    EXPECT_EQ(customfind::add(u("Größe 100%"), 2), CustomFindAdded::Created);
    const auto rows = DCFCustomFindRows();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    // The cells are the name, the line pattern, a code and a text for each of the four lines, then
    // state, id and due value. The highest id in the table was 9, so the two new sets got 10 and
    // 11.
    EXPECT_EQ(rows->at(1),
              (QStringList{u("Größe 100%"), "1000", "00", "", "00", "", "00", "", "00", "", "1", "11", "2"}));
    EXPECT_EQ(DCFCustomFindNames(), (QStringList{u("Prüf'set"), u("Größe 100%")}));
    EXPECT_EQ(DCFCountCustomFindItems(), 2);
    // Another installation's set of the same id stays.
    EXPECT_TRUE(customfind::remove(5));
    EXPECT_EQ(
        conn->query(QStringLiteral("select count(*) from customfind where stationkey = 'S2'")).integer(1), 2);
    // 10 is the first set added above, one past the highest id of S2.
    EXPECT_TRUE(customfind::remove(10));
    EXPECT_EQ(DCFCustomFindNames(), QStringList{u("Größe 100%")});
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(CustomFindOps, ANameInUseIsRefusedAndNothingIsWritten) {
    ASSERT_EQ(customfind::add(u("Prüf'set"), 0), CustomFindAdded::Created);
    // S2 holds this name as well, which did not stop the first call; the second one meets it
    // within S1.
    EXPECT_EQ(customfind::add(u("Prüf'set"), 1), CustomFindAdded::NameInUse);
    EXPECT_EQ(shownTexts(), QStringList{u("Set Prüf'set bereits vorhanden.")});
    EXPECT_EQ(DCFCountCustomFindItems(), 1);
}

TEST_P(CustomFindOps, AFailedQueryGivesNoRowsAndSaysSo) {
    exec(QStringLiteral("alter table customfind rename to customfind_alt"));
    EXPECT_EQ(customfind::add(u("Neu"), 0), CustomFindAdded::Failed);
    // A failed query gives no value at all, which keeps it apart from an empty list.
    EXPECT_FALSE(DCFCustomFindRows());
    EXPECT_FALSE(DCFCustomFindNames());
    // The rows report as DCFLoadCustomFindItems and the names as DCFAddCustomMenuItems, so a
    // message does not carry the name of the function called.
    EXPECT_EQ(shownTexts(), (QStringList{"Error DCFAddCustomFindItems: Nil cursor",
                                         "Error DCFLoadCustomFindItems: Nil cursor",
                                         "Error DCFAddCustomMenuItems: Nil cursor"}));
}

TEST_P(CustomFindOps, StatesInIdOrder) {
    const auto states = DCFStatusRows();
    ASSERT_TRUE(states);
    ASSERT_GE(states->size(), 8);
    for (int i = 0; i < states->size(); ++i) {
        if (i > 0) {
            // Strictly ascending, so an id listed twice fails too.
            EXPECT_LT(states->at(i - 1).first, states->at(i).first);
        }
        EXPECT_EQ(DCFReadStatusPopup(states->at(i).second), states->at(i).first);
    }
}

TEST_P(CustomFindOps, ReadSetByNameOfThisInstallation) {
    exec(QStringLiteral("insert into customfind (customfind_id, stationkey, benennung1, code, code10, code11,"
                        " code20, code21, status_id, due_id) values (7, 'S1', 'Mein', '1100', '13', 'x',"
                        " null, 'y', 4, 2)"));
    const auto set = storedsearch::readSet(QStringLiteral("Mein"));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->pattern, "1100");
    EXPECT_EQ(set->lines[0].code, "13");
    EXPECT_EQ(set->lines[0].text, "x");
    // A switched-on line without a code searches the ident number from its start.
    EXPECT_EQ(set->lines[1].code, "00");
    EXPECT_EQ(set->lines[1].text, "y");
    EXPECT_EQ(set->status, 4);
    EXPECT_EQ(set->due, 2);
    // Another installation's set is not found by its name.
    EXPECT_FALSE(storedsearch::readSet(QStringLiteral("Fremd")));
    EXPECT_FALSE(storedsearch::readSet(QStringLiteral("Keins")));
}
