// Name-to-id look-ups, scores and the e-mail address on the three back-ends.
#include "MasterDataTest.h"

#include "masterdata/PopupLookups.h"

#include <functional>

using namespace mdtest;

namespace {

// The empty subclass gives these cases a suite name of their own, which each TEST_P and the
// TARVELO_ON_ALL_BACKENDS line refer to.
class Lookups : public MasterDataDb {};

TEST_P(Lookups, NamesGiveTheIdsOfTheirRows) {
    // The lookup is stored as a function, so it runs inside the loop, where a wrong id is reported
    // with its case name.
    struct Case {
        const char* what;
        std::function<int()> lookup;
        int id;
    };
    // A name leads to its row even when that row is inactive, and an unknown or empty name gives
    // 0. For catalogues the flag takes part in the match: "Bügel" is 2 with true and 5 with false.
    const std::vector<Case> cases{
        {"manufacturer", [] { return ReadPopupHersteller("M2"); }, 7},
        {"umlauts", [] { return ReadPopupHersteller(u("Größ AG")); }, 9},
        {"inactive manufacturer", [] { return ReadPopupHersteller("M3"); }, 5},
        {"unknown name", [] { return ReadPopupHersteller("M4"); }, 0},
        {"empty name", [] { return ReadPopupHersteller(QString()); }, 0},
        {"cost centre", [] { return ReadPopupKST(u("Lager Süd")); }, 3},
        {"inactive cost centre", [] { return ReadPopupKST("Alt-Werk"); }, 4},
        {"gauge type", [] { return ReadPopupPMTyp(u("Bügelmessschraube")); }, 2},
        {"user", [] { return ReadPopupUser(u("Zöllner")); }, 3},
        {"own catalogue", [] { return ReadPopupKatalog(u("Bügel"), true); }, 2},
        {"external catalogue", [] { return ReadPopupKatalog(u("Bügel"), false); }, 5},
        {"external name among own", [] { return ReadPopupKatalog("Decabase Kat", true); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(), c.id) << c.what;

    // The name holds both kinds of quote, a semicolon and a comment start. Row 12 comes back only
    // if the whole name is compared as one value and none of it is read as SQL.
    exec(QStringLiteral("insert into hersteller (hersteller_id, benennung1, status_id) values (?, ?, ?)"),
         {12, QStringLiteral("O'Brien \"Tools\"; --"), QStringLiteral("1")});
    EXPECT_EQ(ReadPopupHersteller(QStringLiteral("O'Brien \"Tools\"; --")), 12);
    // The guard user is found by its name too.
    exec(QStringLiteral("update user set name1 = ? where user_id = ?"), {QStringLiteral("Wache"), 0});
    EXPECT_EQ(ReadPopupUser(QStringLiteral("Wache")), 0);
    // A name that is not found is an ordinary answer and shows no message, unlike a query that
    // cannot run.
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(", ").toStdString();
}

// One name on several rows books onto the same row every time: an active row
// before an inactive one or the guard user, then the lowest id.
TEST_P(Lookups, SharedNameGivesTheActiveRowWithTheLowestId) {
    // Afterwards M1 stands on rows 1, 3 and 20, with row 1 inactive. The lowest id alone would
    // give 1 and the newest row 20, so the expected 3 needs both parts of the order.
    exec(QStringLiteral("insert into hersteller (hersteller_id, benennung1, status_id) values (?, ?, ?)"),
         {20, QStringLiteral("M1"), QStringLiteral("1")});
    exec(QStringLiteral("insert into hersteller (hersteller_id, benennung1, status_id) values (?, ?, ?)"),
         {1, QStringLiteral("M1"), QStringLiteral("2")});
    EXPECT_EQ(ReadPopupHersteller("M1"), 3);
    EXPECT_EQ(ReadPopupUser("Anders"), 7); // 2 is inactive

    // User 0 now shares its name with user 1. Its id is lower, yet the ordinary user has to win.
    exec(QStringLiteral("update user set name1 = ? where user_id = ?"), {u("Müller"), 0});
    EXPECT_EQ(ReadPopupUser(u("Müller")), 1);
    exec(QStringLiteral("insert into kostenstelle (kostenstelle_id, benennung1, status_id) values (?, ?, ?)"),
         {0, QStringLiteral("Dreherei"), 2});
    EXPECT_EQ(ReadPopupKST("Dreherei"), 2);
    // This insert sets no status, so the id decides between the two gauge types: 4 comes before 9.
    exec(QStringLiteral("insert into artikelart (artikelart_id, benennung1) values (?, ?)"),
         {9, QStringLiteral("Lehrring")});
    EXPECT_EQ(ReadPopupPMTyp("Lehrring"), 4);
}

// With the popup at hand the chosen row's tag is the answer, so of two rows
// with one name the one the user chose is booked.
TEST_P(Lookups, ChosenTaggedRowWinsOverItsName) {
    controls::PopupMenu popup;
    popup.addRow(QString());
    popup.addRow(QStringLiteral("M1"), 3.0);
    popup.addRow(QStringLiteral("M1"), 20.0);
    // List positions count from 0, so 2 is the second M1, tagged 20. A look-up by name could not
    // tell it from the row tagged 3.
    popup.setListIndex(2);
    EXPECT_EQ(ReadPopupHersteller(popup), 20);
    // This test inserts no row 20 into any table, so the tag itself has to be the answer for all
    // five look-ups.
    EXPECT_EQ(ReadPopupKST(popup), 20);
    EXPECT_EQ(ReadPopupKatalog(popup, true), 20);
    EXPECT_EQ(ReadPopupPMTyp(popup), 20);
    EXPECT_EQ(ReadPopupUser(popup), 20);

    // A chosen row without a tag, or no chosen row, falls back to the name.
    popup.setListIndex(0);
    // Row 0 has an empty text and no tag, so the fallback looks up an empty name and ends at 0.
    EXPECT_EQ(ReadPopupHersteller(popup), 0);
    controls::PopupMenu names;
    names.addRow(QStringLiteral("M2"));
    names.setListIndex(0);
    EXPECT_EQ(ReadPopupHersteller(names), 7);
    names.setListIndex(-1);
    EXPECT_EQ(ReadPopupHersteller(names), 0);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(", ").toStdString();
}

TEST_P(Lookups, ScoresAndAddress) {
    EXPECT_EQ(getuserscore(1), 5);
    EXPECT_EQ(getuserscore(2), 0); // no score
    EXPECT_EQ(getuserscore(99), 0);
    // Id 0 is a user like the others here: its stored score is read and not taken for "no user".
    exec(QStringLiteral("update user set score = ? where user_id = ?"), {4, 0});
    EXPECT_EQ(getuserscore(0), 4);
    EXPECT_EQ(getkstscore(2), 4);
    EXPECT_EQ(getkstscore(3), 0);
    EXPECT_EQ(getkstscore(5), 0);

    EXPECT_EQ(AddEMailAddress(u("Müller")), "mueller@example.com");
    // No address to give means an empty string, again without a message.
    EXPECT_EQ(AddEMailAddress("Anders"), "");
    EXPECT_EQ(AddEMailAddress("Niemand"), "");
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(", ").toStdString();
}

TEST_P(Lookups, NoCursorShowsTheOperationsNameAndGivesNothing) {
    // The tables go once, before the loop, so every case below meets a query that cannot run.
    for (const char* t : {"user", "kostenstelle", "hersteller", "artikelart", "pruefkatalog"})
        dropTable(t);
    // The result is text so that look-ups returning a number and the one returning an address fit
    // into one table; the numbers go through QString::number.
    struct Case {
        const char* message;
        std::function<QString()> call;
        QString result;
    };
    const std::vector<Case> cases{
        {"ReadPopupHersteller", [] { return QString::number(ReadPopupHersteller("M2")); }, "0"},
        {"ReadPopupKatalog", [] { return QString::number(ReadPopupKatalog("x", true)); }, "0"},
        {"ReadPopupKST", [] { return QString::number(ReadPopupKST("PMA")); }, "0"},
        {"ReadPopupPMTyp", [] { return QString::number(ReadPopupPMTyp("Lehrring")); }, "0"},
        {"ReadPopupUser", [] { return QString::number(ReadPopupUser("Baum")); }, "0"},
        {"AddEMailAddress", [] { return AddEMailAddress(u("Müller")); }, ""},
        {"getuserscore", [] { return QString::number(getuserscore(1)); }, "0"},
        {"getkstscore", [] { return QString::number(getkstscore(2)); }, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared for each case, because the comparison below expects exactly one message, the one
        // naming this operation.
        responder.shown.clear();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Keine Daten gefunden:") + c.message});
    }
}

TARVELO_ON_ALL_BACKENDS(Lookups);

TEST(LookupsWithoutConnection, MissingConnectionShowsTheMessageAndGivesZero) {
    // App is shared by the whole test program, so it is reset before the test and again at its
    // end; otherwise the netdb value set here would reach later tests.
    App.reset();
    App.netdb = 2;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    EXPECT_EQ(ReadPopupKST("PMA"), 0);
    EXPECT_EQ(AddEMailAddress("x"), "");
    // An assert, not an expect: the two lines below index into the list and must not run when it
    // is shorter.
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].text, "Keine Daten gefunden:ReadPopupKST");
    EXPECT_EQ(responder.shown[1].text, "Keine Daten gefunden:AddEMailAddress");
    App.reset();
}

} // namespace
