// The master-data operations called with values, as a program without
// windows calls them: add, change and delete of every kind, their refusals,
// and the loaders that return rows.
#include "core/Core.h"
#include "masterdata/ops/KatalogSteps.h"
#include "masterdata/ops/MasterData.h"
#include "masterdata/ops/Merkmale.h"
#include "masterdata/ops/Rows.h"
#include "support/AppDatabase.h"

#include <gtest/gtest.h>

using masterdata::AddStep;
using masterdata::Entry;
using masterdata::Kind;

namespace {

// Runs the master-data add, edit, delete, load and assignment functions directly against a test
// database and checks three things: the returned result, the rows left in the tables and the
// messages shown. The functions report refusals through a responder that collects messages, so a
// test clears that list before a stretch in which it counts or compares them. The fixture's query
// helpers read the tables with their own SQL, independent of the functions under test. Within a
// test the steps build on each other: rows, counters and shown values left by one call are the
// starting point of the next.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Adds read-back helpers to the database fixture. They return plain strings and numbers, so an
// expectation can compare a whole cell or row at once.
class MasterDataOps : public testenv::AppDatabaseTest {
  protected:
    // googletest calls this before each test. Several tests insert fixed ids, such as merkmal_id 1
    // and 2, and one drops a table, so none may depend on rows another test left behind.
    void SetUp() override { openDatabase(QStringLiteral("mdops")); }
    // Gives the first column of the first row as text; columns count from 1. A query that yields
    // no cursor gives "<nil>", while a query without a matching row gives an empty string, so the
    // two cases stay apart in an expectation.
    QString text(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = conn->query(sql, params);
        const QString v = c.isNil() ? QStringLiteral("<nil>") : c.text(1);
        c.close();
        return v;
    }
    // toInt gives 0 for text that is not a number, so an empty result, a null and "<nil>" all read
    // as 0. The next-id calculation below relies on this for an empty table.
    int number(const QString& sql, const trvdb::Params& params = {}) { return text(sql, params).toInt(); }
    // Every row of a query, its cells joined by "|".
    QStringList rows(const QString& sql, const trvdb::Params& params = {}) {
        QStringList out;
        trvdb::Cursor c = conn->query(sql, params);
        // A nil cursor skips the loop and leaves an empty list, the same result as a query without
        // rows.
        for (; !c.isNil() && !c.eof(); c.moveNext()) {
            QStringList cells;
            for (int k = 1; k <= c.fieldCount(); ++k)
                cells << c.text(k);
            out << cells.join(QLatin1Char('|'));
        }
        c.close();
        return out;
    }
};

// Tells the shared test where a kind is stored. The table and column names are pasted into the SQL
// text because placeholders can stand only for values, so they must be plain identifiers.
struct KindCase {
    Kind kind;
    const char* table;
    const char* idColumn;
    const char* nameColumn;
    // Null where there is no such row; the clash check is then skipped.
    const char* taken; // a name a row of the fixture has
};

const KindCase kKinds[] = {
    {Kind::User, "user", "user_id", "name1", "Zöllner"},
    {Kind::Hersteller, "hersteller", "hersteller_id", "benennung1", "M2"},
    {Kind::KST, "kostenstelle", "kostenstelle_id", "benennung1", "Dreherei"},
    {Kind::PMTyp, "artikelart", "artikelart_id", "benennung1", "Lehrring"},
    {Kind::Pruefer, "pruefer", "pruefer_id", "name1", "Bähr"},
    {Kind::Testpos, "pruefpos", "pruefpos_id", "benennung1", "Bohrung"},
    {Kind::Merkmal, "merkmale", "merkmal_id", "benennung1", nullptr},
    {Kind::Katalog, "pruefkatalog", "pruefkatalog_id", "benennung1", "Katalog Ä"},
};

// Every kind goes the whole road: add under the next free id, refuse the
// same name again, change, delete; an empty name writes nothing.
TEST_P(MasterDataOps, EveryKindAddsChangesAndDeletes) {
    // All kinds share one database, and each pass deletes the row it added, so the next starts
    // from unchanged tables. A failing ASSERT ends the whole test, including the kinds still to
    // come.
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.table);
        const QString table = QString::fromLatin1(k.table);
        const QString id = QString::fromLatin1(k.idColumn);
        const QString nameCol = QString::fromLatin1(k.nameColumn);
        // Queries again on each call, so the same lambda serves before and after a change.
        const auto count = [&] { return number(QStringLiteral("select count(*) from %1").arg(table)); };
        const int before = count();
        // Must be read before the add. On an empty table max is null, which number turns into 0,
        // so the first id expected is 1.
        const int next = number(QStringLiteral("select max(%1) from %2").arg(id, table)) + 1;
        responder.shown.clear();

        // One entry has to be acceptable to every kind. The third value is "6" because a gauge
        // type takes it as its interval in months and refuses text that is not a number.
        Entry e{.name = u("Neu ä"), .second = QStringLiteral("-"), .third = QStringLiteral("6")};
        int counter = 0;
        int newId = 0;
        // ASSERT rather than EXPECT, since everything after it works on the row with this id. On
        // failure the messages shown are printed, which gives the reason for the refusal.
        ASSERT_EQ(masterdata::addEntry(k.kind, e, &counter, &newId), AddStep::Insert)
            << shownTexts().join("|").toStdString();
        EXPECT_EQ(newId, next);
        EXPECT_EQ(counter, next);
        // Reads the name back by id; the umlaut in "Neu ä" also shows that the text survives the
        // way into the database and out again.
        EXPECT_EQ(text(QStringLiteral("select %1 from %2 where %3 = ?").arg(nameCol, table, id), {next}),
                  e.name);
        EXPECT_TRUE(responder.shown.empty());

        // A duplicate answers Refresh, not Stop, with one message. The count below shows that the
        // first row stays the only new one.
        EXPECT_EQ(masterdata::addEntry(k.kind, e, &counter), AddStep::Refresh) << "the same name again";
        EXPECT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(count(), before + 1);

        responder.shown.clear();
        Entry empty = e;
        empty.name.clear();
        // The result for an empty name depends on the kind: Merkmal answers Refresh, the others
        // Stop. In both cases one message appears and no row is written.
        EXPECT_EQ(masterdata::addEntry(k.kind, empty, &counter),
                  k.kind == Kind::Merkmal ? AddStep::Refresh : AddStep::Stop);
        EXPECT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(count(), before + 1);

        Entry changed = e;
        changed.name = u("Geändert");
        // The edit takes the values as read, the values wanted and the id. Later calls must
        // therefore pass changed, not e, as what the row now holds.
        EXPECT_EQ(masterdata::editEntry(k.kind, e, changed, next), masterdata::EditStep::Written);
        EXPECT_EQ(text(QStringLiteral("select %1 from %2 where %3 = ?").arg(nameCol, table, id), {next}),
                  changed.name);
        if (k.taken) {
            responder.shown.clear();
            Entry clash = e;
            clash.name = u(k.taken);
            EXPECT_EQ(masterdata::editEntry(k.kind, changed, clash, next), masterdata::EditStep::Stop)
                << "another row has the name";
            EXPECT_EQ(responder.shown.size(), 1u);
        }

        // As the window shows it: a new cost centre is active, its popup's first entry.
        Entry shown = changed;
        if (k.kind == Kind::KST) shown.status = 0;
        EXPECT_TRUE(masterdata::deleteEntry(k.kind, next, shown)) << shownTexts().join("|").toStdString();
        EXPECT_EQ(count(), before);
    }
}

TEST_P(MasterDataOps, RefusalsLeaveTheRowsAsTheyAre) {
    // A manufacturer that a gauge carries stays.
    EXPECT_FALSE(masterdata::deleteEntry(
        Kind::Hersteller, 3,
        {.name = text(QStringLiteral("select benennung1 from hersteller where hersteller_id = 3"))}));
    EXPECT_EQ(shownTexts(),
              QStringList{u("Dieser Eintrag kann nicht gelöscht werden, da noch in Benutzung")});
    EXPECT_EQ(number(QStringLiteral("select count(*) from hersteller where hersteller_id = 3")), 1);

    // No chosen row: nothing is written, and the operation names itself.
    responder.shown.clear();
    EXPECT_EQ(masterdata::editEntry(Kind::User, Entry{}, Entry{.name = QStringLiteral("X")}, std::nullopt),
              masterdata::EditStep::Stop);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Keine Daten gefunden:EditUser")});

    // A gauge type needs a whole number of months unless it has no interval.
    responder.shown.clear();
    int counter = 0;
    Entry type{.name = QStringLiteral("Typ"), .third = QStringLiteral("zwölf")};
    EXPECT_EQ(masterdata::addEntry(Kind::PMTyp, type, &counter), AddStep::Stop);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Bitte geben Sie ein Prüfinterval an.")});
    // The third value is still "zwölf". With noInterval set it is no longer checked, and the
    // interval is stored as 0.
    type.noInterval = true;
    EXPECT_EQ(masterdata::addEntry(Kind::PMTyp, type, &counter), AddStep::Insert);
    EXPECT_EQ(number(QStringLiteral("select intervall from artikelart where benennung1 = 'Typ'")), 0);
}

TEST_P(MasterDataOps, ACostCentreKeepsItsStatusWithoutAChosenEntry) {
    const Entry base{.name = u("Lager Süd"), .second = QStringLiteral("b"), .third = QStringLiteral("n")};
    // No entry chosen changes nothing: nothing is written.
    struct Case {
        int entry;
        int status;
        masterdata::EditStep step;
    } const cases[] = {{1, 2, masterdata::EditStep::Written},
                       {-1, 2, masterdata::EditStep::Stop},
                       {0, 1, masterdata::EditStep::Written},
                       {5, 1, masterdata::EditStep::Stop}};
    // Lager Süd is an issue point (status 3, the popup's third entry).
    int shown = 2;
    for (const Case& c : cases) {
        Entry read = base;
        read.status = shown;
        Entry e = base;
        e.status = c.entry;
        EXPECT_EQ(masterdata::editEntry(Kind::KST, read, e, 3), c.step) << "entry " << c.entry;
        // Turns the stored status back into a popup index for the next case: after status 2 the
        // window would show entry 1. A refused case repeats the earlier status, so shown stays as
        // it was.
        shown = c.status - 1;
        EXPECT_EQ(number(QStringLiteral("select status_id from kostenstelle where kostenstelle_id = 3")),
                  c.status)
            << "entry " << c.entry;
    }
}

TEST_P(MasterDataOps, LoadersReturnRows) {
    const masterdata::PopupQuery makers{
        "LoadHerstellerPopup",
        "select benennung1, hersteller_id from hersteller where status_id = 1 order by benennung1", true};
    const masterdata::PopupRows rows = masterdata::popupRows(makers);
    // Without rows the loop below would check nothing and still pass.
    ASSERT_FALSE(rows.empty());
    for (const masterdata::PopupRow& r : rows) {
        ASSERT_TRUE(r.tag.has_value());
        // Looks each tag up as an id, which proves that name and tag belong to the same row
        // without fixing the fixture's manufacturer names here.
        EXPECT_EQ(
            text(QStringLiteral("select benennung1 from hersteller where hersteller_id = ?"), {int(*r.tag)}),
            r.name);
    }

    int counter = 0;
    const masterdata::ListRows users = masterdata::listRows(
        "select user_id, name1 from user where user_id <> 0 order by user_id", {}, &counter);
    ASSERT_EQ(users.size(), 7u);
    EXPECT_EQ(users.front(), (QStringList{"1", u("Müller")}));
    EXPECT_EQ(counter, 7);

    QStringList recipients = masterdata::emailRecipients();
    // Sorted here so that the comparison does not depend on the order in which the addresses are
    // returned.
    recipients.sort();
    EXPECT_EQ(recipients, (QStringList{u("Müller"), u("Zöllner")})) << "the users with an address";
    EXPECT_EQ(masterdata::extendableMonths(1), 12);
    EXPECT_EQ(masterdata::extendableMonths(999), 0);
}

// A gauge follows its type's set: new ones come as fixed rows, fixed rows the
// type lost turn variable and keep their values, and back again.
TEST_P(MasterDataOps, AGaugeFollowsItsTypesCharacteristics) {
    for (int id : {1, 2})
        exec(QStringLiteral("insert into merkmale (merkmal_id, benennung1, art, notes) values (?, ?, 0, '')"),
             {id, QStringLiteral("M%1").arg(id)});
    // "0" is a fixed row, "1" a variable one, and an empty string means the gauge has no row for
    // this characteristic.
    const auto statusOf = [&](int merkmalId) {
        return text(
            QStringLiteral("select status from artikelmerkmale where artikel_id = 1 and merkmal_id = ?"),
            {merkmalId});
    };
    // The third argument lists the ids assigned so far, the fourth the set wanted. The later call
    // passes {1, 2} and then only 2, which leaves one row for the type.
    ASSERT_TRUE(masterdata::assignMerkmale(1, u("Messschieber"), {}, {{1, "M1"}, {2, "M2"}}));
    masterdata::alignMerkmale(1, 1);
    EXPECT_EQ(statusOf(1), "0");
    EXPECT_EQ(statusOf(2), "0");
    // Comes after the alignment, which created the row, and before the type loses characteristic
    // 1, so that there is a value to keep.
    ASSERT_TRUE(masterdata::saveMerkmalValues(1, "PM-001", {{1, "M1", "", u("wert ä")}}));

    ASSERT_TRUE(masterdata::assignMerkmale(1, u("Messschieber"), {1, 2}, {{2, "M2"}}));
    EXPECT_EQ(number(QStringLiteral("select count(*) from artikelartmm where artikelart_id = 1")), 1);
    masterdata::alignMerkmale(1, 1);
    EXPECT_EQ(statusOf(1), "1");
    EXPECT_EQ(
        text(QStringLiteral("select wert from artikelmerkmale where artikel_id = 1 and merkmal_id = 1")),
        u("wert ä"));

    masterdata::deleteMerkmalV(1, u("PM-001"), 1);
    EXPECT_EQ(statusOf(1), "") << "no such row";
}

// The steps of a catalogue: the chosen step at the next position, once; hint
// and reference into the position and the gauges' default values.
TEST_P(MasterDataOps, CatalogueStepsTakeTheValuesTheyAreGiven) {
    // Rows are joined by "/", so a second row at the same position would show up in the
    // comparison; a position without a row gives an empty string.
    const auto step = [&](int pos) {
        return rows(QStringLiteral("select pruefpos_id, mark, hinweistext, pmtypref"
                                   " from pruefkatalogpos where pruefkatalog_id = 1 and pos = ?"),
                    {pos})
            .join(QLatin1Char('/'));
    };
    // The counter is the last position, not the number of steps: the catalogue has three steps
    // here, yet the next one goes to 13. Refused adds must leave it at 12.
    int counter = 12; // as the list of catalogue 1 leaves it
    EXPECT_FALSE(masterdata::addKatalogPos(1, std::nullopt, {}, counter));
    EXPECT_FALSE(masterdata::addKatalogPos(1, 1, {}, counter)) << "step 1 is in the catalogue already";
    EXPECT_EQ(shownTexts(), (QStringList{u("Bitte wählen Sie einen Prüfschritt aus."),
                                         u("Kalibrierschritt mit diesem Namen existiert bereits")}));
    EXPECT_EQ(counter, 12);

    responder.shown.clear();
    ASSERT_TRUE(masterdata::addKatalogPos(1, 3, {"X", u("Hinweis ü"), "R3"}, counter));
    EXPECT_EQ(counter, 13);
    EXPECT_EQ(step(13), u("3|X|Hinweis ü|R3"));

    // Both rows concern step 3 but belong to different catalogues. The second one is the control:
    // editing catalogue 1 must not touch it.
    exec(QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, hinweistext)"
                        " values (1, 1, 3, 'alt'), (2, 2, 3, 'anderer Katalog')"));
    EXPECT_TRUE(masterdata::editKatalogPos(1, 13, 3, {"X", u("Hinweis ü"), "R3"}, {"-", u("neu ä"), "R9"},
                                           u("Sichtprüfung"), u("Katalog Ä")));
    EXPECT_EQ(step(13), u("3|X|neu ä|R9")) << "the mark stays";
    EXPECT_EQ(rows(QStringLiteral("select hinweistext, pmtypref from vorgabewerte"
                                  " where pruefpos_id = 3 order by artikel_id")),
              (QStringList{u("neu ä|R9"), u("anderer Katalog|")}));

    // The mark passed is "-" while the row holds "X"; the delete goes through all the same.
    EXPECT_TRUE(
        masterdata::deleteKatalogPos(1, 13, 3, {"-", u("neu ä"), "R9"}, u("Sichtprüfung"), u("Katalog Ä")));
    EXPECT_EQ(number(QStringLiteral("select count(*) from pruefkatalogpos where pruefkatalog_id = 1")), 3);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(MasterDataOps, AStepsKindIsItsOwnOrTheOneOfItsId) {
    const struct {
        const char* name;
        int id;
        const char* kind;
    } cases[] = {
        {"", 3, "-"},              // nothing chosen
        {"Sichtprüfung", 0, "X"},  // by name
        {"Zylinder", 3, "X"},      // the id wins over a shared name
        {"Extern Schritt", 0, ""}, // only the own steps by name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty kind and nullopt differ: the first means that no own step matched, the second
        // that the query failed, as after the drop below.
        EXPECT_EQ(masterdata::testposKind(u(c.name), c.id), std::optional<QString>(u(c.kind)));
    }
    exec(QStringLiteral("drop table pruefpos"));
    EXPECT_EQ(masterdata::testposKind(u("Zylinder")), std::nullopt);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Keine Daten gefunden:InsertTestposartInEditfield")});
}

// The characteristic lists' rows, as their windows show them.
TEST_P(MasterDataOps, CharacteristicListsReturnTheirRows) {
    for (const auto& [id, name] :
         std::initializer_list<std::pair<int, const char*>>{{1, "Länge"}, {2, "Breite"}, {3, "Farbe"}})
        exec(
            QStringLiteral("insert into merkmale (merkmal_id, benennung1, art, notes) values (?, ?, 0, 'n')"),
            {id, u(name)});
    // Inserted as Länge, Breite, Farbe and expected by name, so the ids come back as 2, 3, 1.
    // These rows start with the id, those of merkmalSplit with the name.
    EXPECT_EQ(masterdata::merkmalRows(),
              (masterdata::ListRows{
                  {"2", "Breite", "0", "n"}, {"3", "Farbe", "0", "n"}, {"1", u("Länge"), "0", "n"}}));

    ASSERT_TRUE(masterdata::assignMerkmale(1, u("Messschieber"), {}, {{3, "Farbe"}}));
    const masterdata::MerkmalSplit split = masterdata::merkmalSplit(1);
    EXPECT_EQ(split.available,
              (masterdata::ListRows{{"Breite", "2", "0", "n"}, {u("Länge"), "1", "0", "n"}}));
    EXPECT_EQ(split.assigned, (masterdata::ListRows{{"Farbe", "3", "0", "n"}}));

    ASSERT_TRUE(masterdata::insertMerkmalV(1, u("PM-001"), 1, 0, u("Länge")));
    masterdata::alignMerkmale(1, 1); // gives gauge 1 the type's Farbe as a fixed row
    // Gauge 1 now has Länge from the direct insert and Farbe from the alignment, which leaves
    // Breite.
    EXPECT_EQ(masterdata::merkmaleNotOnGauge(1), (masterdata::ListRows{{"2", "Breite", "0"}}));

    ASSERT_TRUE(masterdata::saveMerkmalValues(1, "PM-001", {{3, "Farbe", "", u("grün")}}));
    masterdata::ListRows fixed;
    // The second argument selects by status. Asking for 0 returns Farbe alone, since Länge was
    // inserted directly and is not a fixed row.
    masterdata::gaugeMerkmale(1, 0, [&](const QStringList& r) {
        fixed.push_back(r);
        return true;
    });
    EXPECT_EQ(fixed, (masterdata::ListRows{{"3", "Farbe", u("grün")}}));
    // Makes both rows of the gauge variable, so the next reading has two to offer and stopping
    // after one can be seen.
    exec(QStringLiteral("update artikelmerkmale set status = 1 where artikel_id = 1"));
    int seen = 0;
    // The first call raises seen to 1, and 1 < 1 is false, so the callback asks to stop at once.
    // Reading on would bring seen to 2.
    masterdata::gaugeMerkmale(1, 1, [&](const QStringList&) { return ++seen < 1; });
    EXPECT_EQ(seen, 1) << "the reading ends when the window says so";
    EXPECT_TRUE(responder.shown.empty());
}

// TEST_P only defines the test bodies; they run once a parameter set is instantiated for the
// fixture.
TARVELO_ON_ALL_BACKENDS(MasterDataOps);

} // namespace
