// The add, change and delete rules of every master-data entity, driven through
// the windows' buttons, on the three back-ends and in both languages.
#include "MaintenanceTest.h"

#include "core/NewIds.h"
#include "masterdata/Maintenance.h"

#include <algorithm>
#include <functional>

using namespace mdtest;

namespace {

// The dialog texts expected for one entity in one language. The tables in entities() fill it by
// position, so a field that is moved or inserted here has to be moved in every initializer too.
struct Texts {
    const char* addTitle;
    // Serves the edit as well: saving an empty name shows this text under editTitle.
    const char* addEmpty;
    // For a user named Baum the two parts give "Benutzer Baum bereits vorhanden.".
    const char* dupBefore; // the duplicate text: dupBefore + name + dupAfter
    const char* dupAfter;  // nullptr: the name is not part of the text
    const char* editTitle;
    const char* editDup;
};

// Everything the shared rules need to know about one kind of master data, so that one test body
// can drive all of them. The widgets are reached through functions, which ask the window again at
// each use instead of keeping a pointer to a control.
struct Entity {
    const char* what;
    const char* table;
    const char* idColumn;
    const char* nameColumn;
    std::function<controls::ListBox*()> list;
    std::function<controls::EditField*()> name;
    std::function<controls::PushButton*()> add, edit, del;
    // A pointer, so the tests read the count as it stands at that moment, after earlier adds have
    // moved it. Check it for null before reading.
    int* counter;          // the loader's id counter; nullptr: new id = largest id + 1
    // The row has to exist before the test starts, and under one id only, since idOf() looks it up
    // by this name.
    const char* otherName; // a name another row has
    Texts de, en;
};

WindowPref* wp() {
    return WindowPref::get();
}
WindowPref1* wp1() {
    return WindowPref1::get();
}

// The order of the entries is the order of the test runs. The texts are compared character for
// character with the boxes shown, so double spaces and German titles in the English set have to
// match the windows as well. A new entity needs only an entry here to be put through all the loops
// below.
std::vector<Entity> entities() {
    return {
        {"user",
         "user",
         "user_id",
         "name1",
         [] { return wp()->UserListBox1; },
         [] { return wp()->EditField1User; },
         [] { return wp()->PushAddUser; },
         [] { return wp()->PushEditUser; },
         [] { return wp()->PushDeleteUser; },
         &App.newmaxuser,
         "Anders",
         {"Benutzer hinzufügen", "Bitte füllen Sie mindestens das Feld Name aus", "Benutzer ",
          " bereits vorhanden.", "Benutzerdaten ändern", "Benutzer mit diesem Namen bereits vorhanden"},
         {"Add user", "Please give the user a name", "User ", " already exists.", "Modify user data",
          "User with that name already exists"}},
        {"manufacturer",
         "hersteller",
         "hersteller_id",
         "benennung1",
         [] { return wp()->HerstellerListBox1; },
         [] { return wp()->EditField1Hersteller; },
         [] { return wp()->PushAddHersteller; },
         [] { return wp()->PushEditHersteller; },
         [] { return wp()->PushDeleteHersteller; },
         &App.newmaxhersteller,
         "M3",
         {"Hersteller hinzufügen", "Bitte füllen Sie mindestens das Feld Name aus", "Hersteller ",
          " bereits vorhanden.", "Herstellerdaten ändern", "Hersteller bereits vorhanden"},
         {"Hersteller hinzufügen", "Please insert data at least in field NAME", "Manufacturer ",
          " already exists.", "Modify manufacturer data", "Manufacturer already exists"}},
        {"cost centre",
         "kostenstelle",
         "kostenstelle_id",
         "benennung1",
         [] { return wp()->KSTListBox1; },
         [] { return wp()->EditField1KST; },
         [] { return wp()->PushAddKst; },
         [] { return wp()->PushEditKst; },
         [] { return wp()->PushDeleteKst; },
         &App.newmaxkst,
         "Alt-Werk",
         {"Kostenstelle hinzufügen", "Bitte füllen Sie mindestens das Feld Kostenstelle aus", "Kostenstelle ",
          " bereits vorhanden.", "Kostenstellendaten ändern",
          "Kostenstelle mit dieser Bezeichnung bereits vorhanden"},
         {"Add location/cost centre", "Please enter data at least in field LOCATION/COST CENTRE",
          "Location/Cost centre ", " already exists.", "Modify location/cost centre data",
          "Location/Cost centre already exists"}},
        {"gauge type",
         "artikelart",
         "artikelart_id",
         "benennung1",
         [] { return wp()->PMTypListBox1; },
         [] { return wp()->EditField1PMTyp; },
         [] { return wp()->PushAddPMTyp; },
         [] { return wp()->PushEditPMTyp; },
         [] { return wp()->PushDeletePMTyp; },
         &App.newmaxpmtyp,
         "Messschieber",
         {"Prüfmitteltyp hinzufügen", "Bitte füllen Sie mindestens das Feld Benennung1 aus", "Prüfmitteltyp ",
          " bereits vorhanden.", "Prüfmitteltypdatenändern", "Prüfmitteltyp bereits vorhanden"},
         {"Add gage type", "Please enter data at least in field DESCRIPTION1", "Gage type  ",
          " already exists.", "Edit gage type data", "Gage type already exists"}},
        {"inspector",
         "pruefer",
         "pruefer_id",
         "name1",
         [] { return wp1()->PrueferListBox1; },
         [] { return wp1()->EditField1Pruefer; },
         [] { return wp1()->PushAddPruefer; },
         [] { return wp1()->PushEditPruefer; },
         [] { return wp1()->PushDeletePruefer; },
         &App.newmaxpruefer,
         "Alt",
         {"Prüfer hinzufügen", "Bitte geben Sie einen Namen ein.", "Prüfer ", " bereits vorhanden.",
          "Prüferdaten ändern", "Prüfer mit diesem Namen bereits vorhanden"},
         {"Add Inspector", "Please enter a name.", "Inspector ", " already exists.", "Modify inspector data",
          "Inspector with that name already exists"}},
        {"test step",
         "pruefpos",
         "pruefpos_id",
         "benennung1",
         [] { return wp1()->TestposListBox1; },
         [] { return wp1()->TestposEditField1; },
         [] { return wp1()->PushAddTestpos; },
         [] { return wp1()->PushEditTestpos; },
         [] { return wp1()->PushDeleteTestpos; },
         nullptr,
         "Bohrung",
         {"Prüfposition hinzufügen", "Bitte geben Sie eine Bezeichnung ein.",
          "Prüfposition bereits vorhanden.", nullptr, "Prüfposionsdaten ändern",
          "Prüfposition mit dieser Bezeichnung bereits vorhanden"},
         {"Add calibration step", "Please give the calibration step a name.",
          "Calibration step already exists.", nullptr, "Modify calibration step data",
          "Calibration step with that name already exists"}},
        {"characteristic",
         "merkmale",
         "merkmal_id",
         "benennung1",
         [] { return wp()->MerkmaleListBox1; },
         [] { return wp()->EditField1Merkmale; },
         [] { return wp()->PushAddMerkmale; },
         [] { return wp()->PushEditMerkmale; },
         [] { return wp()->PushDeleteMerkmale; },
         nullptr,
         "Länge",
         {"Merkmale hinzufügen", "Bitte füllen Sie mindestens das Feld Name aus",
          "Merkmal mit diesem Namen bereits vorhanden", nullptr, "Merkmale ändern",
          "Merkmal mit dieser Bezeichnung bereits vorhanden"},
         {"Merkmale hinzufügen", "Please insert data at least in field NAME",
          "Property with that name already exists", nullptr, "Modify property name",
          "Property name already exists"}},
    };
}

class MaintenanceRules : public MaintenanceDb {
  protected:
    // The base set-up comes first, because the insert needs its database. The row "Länge" is the
    // otherName of the characteristic entity, and the interval lets the first gauge-type add go
    // through.
    void SetUp() override {
        MaintenanceDb::SetUp();
        exec(QStringLiteral("insert into merkmale (merkmal_id, benennung1, art, notes) values (3, ?, 0, '')"),
             {u("Länge")});
        WindowPref::get()->EditField3PMTyp->setText(QStringLiteral("12"));
    }
    // Table and column names are put into the statement text because SQL parameters can stand only
    // for values. They come from the fixed entries of entities(), never from typed names.
    int maxId(const Entity& e) {
        return queryInt(
            QStringLiteral("select max(%1) from %2").arg(QLatin1String(e.idColumn), QLatin1String(e.table)));
    }
    // The name is bound as a parameter, so test names with quotes or dashes are counted as they
    // are. What counts as equal here is left to the back-end's own comparison.
    int rowsNamed(const Entity& e, const QString& name) {
        return queryInt(QStringLiteral("select count(*) from %1 where %2 = ?")
                            .arg(QLatin1String(e.table), QLatin1String(e.nameColumn)),
                        {name});
    }
    // Meant for names that stand on a single row; with duplicates the id would depend on which row
    // the query returns first.
    int idOf(const Entity& e, const QString& name) {
        return queryInt(
            QStringLiteral("select %1 from %2 where %3 = ?")
                .arg(QLatin1String(e.idColumn), QLatin1String(e.table), QLatin1String(e.nameColumn)),
            {name});
    }
    // Types a name the way a user would before Add or Edit. The gauge-type entity is recognised by
    // its add button, and its interval is filled only when empty, so the interval of a chosen row
    // is not altered by the way.
    void typeName(const Entity& e, const QString& name) {
        e.name()->setText(name);
        // The gauge-type tab asks for an interval before its add.
        if (e.add() == wp()->PushAddPMTyp && wp()->EditField3PMTyp->text().isEmpty())
            wp()->EditField3PMTyp->setText(QStringLiteral("12"));
    }
    // The title is a literal from Texts, while the text arrives as a QString because it may
    // already contain the typed name.
    Box stop(const char* title, const QString& text) { return {controls::DialogKind::Stop, u(title), text}; }
};

// Each pass takes one entity in one language through a whole life: refused empty add, add, refused
// duplicate, edits, delete, and a second add and delete. The steps build on each other, so the
// state one step leaves behind is the start of the next.
TEST_P(MaintenanceRules, AddEditDeleteOfEveryEntityInBothLanguages) {
    for (const Entity& e : entities()) {
        // The largest id this test saw given, deleted ones included: none is given again.
        int given = maxId(e);
        // given is declared outside this loop so that the English pass knows the ids the German
        // pass used up, although their rows are gone by then.
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::string(e.what) + (language ? " English" : " German"));
            // Set before the first click, since the boxes are expected in the language chosen at
            // that moment.
            App.sprachversion = language;
            const Texts& t = language ? e.en : e.de;
            // Umlauts, quotes, a semicolon and dashes have to survive storing, listing and
            // searching unchanged. The two names differ, so the passes cannot mistake each other's
            // rows.
            const QString fresh = u(language ? "Neu Ü'; --" : "Neu Ä\"x");
            responder.shown.clear();

            // Empty name: only the stop box; nothing written.
            const int before =
                queryInt(QStringLiteral("select count(*) from %1").arg(QLatin1String(e.table)));
            typeName(e, QString());
            e.add()->click();
            EXPECT_EQ(boxes(), (std::vector<Box>{stop(t.addTitle, u(t.addEmpty))}));
            EXPECT_EQ(queryInt(QStringLiteral("select count(*) from %1").arg(QLatin1String(e.table))),
                      before);

            // A new name: the next id, listed, the name field emptied.
            const int top = std::max({maxId(e), given, e.counter ? *e.counter : 0});
            typeName(e, fresh);
            responder.shown.clear();
            e.add()->click();
            EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
            const int id = idOf(e, fresh);
            EXPECT_EQ(id, top + 1);
            EXPECT_GE(rowWithName(e.list(), fresh), 0);
            // A finished add leaves an empty name field and no chosen row, which is why the next
            // step has to type the name again.
            EXPECT_EQ(e.name()->text(), QString());
            EXPECT_EQ(e.list()->listIndex(), -1);

            // The same name again: refused, nothing written, fields emptied.
            typeName(e, fresh);
            e.add()->click();
            // Where dupAfter is null, as for test steps and characteristics, dupBefore is already
            // the whole text and the name is left out.
            const QString dup = t.dupAfter ? u(t.dupBefore) + fresh + u(t.dupAfter) : u(t.dupBefore);
            EXPECT_EQ(boxes(), (std::vector<Box>{stop(t.addTitle, dup)}));
            EXPECT_EQ(rowsNamed(e, fresh), 1);
            // A refused duplicate add empties the field, whereas the refused edit further down
            // keeps what was typed.
            EXPECT_EQ(e.name()->text(), QString());

            // Edit with nothing changed writes nothing and says so; the
            // window keeps the row it shows.
            responder.shown.clear();
            choose(e.list(), id);
            EXPECT_EQ(e.name()->text(), fresh);
            ASSERT_TRUE(e.edit()->isEnabled());
            e.edit()->click();
            // A Note and not a Stop box: saving without a change is not treated as an error.
            EXPECT_EQ(boxes(),
                      (std::vector<Box>{{controls::DialogKind::Note, u(t.editTitle),
                                         language == 0 ? u("Es wurde nichts geändert. Es gibt nichts zu "
                                                           "speichern.")
                                                       : u("Nothing has been changed. There is nothing to "
                                                           "save.")}}));
            EXPECT_EQ(idOf(e, fresh), id);
            EXPECT_EQ(e.name()->text(), fresh);
            responder.shown.clear();

            // A new name stands under the same id; then back to the old one.
            for (const QString& name : {fresh + u(" 2"), fresh}) {
                choose(e.list(), id);
                typeName(e, name);
                e.edit()->click();
                EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
                EXPECT_EQ(idOf(e, name), id);
            }

            // Edit to another row's name is refused and keeps what was typed.
            choose(e.list(), id);
            // The list still has this entity's row chosen, so the clash is with a different id.
            // Both the stored name and the typed text must stay as they are.
            typeName(e, u(e.otherName));
            e.edit()->click();
            EXPECT_EQ(boxes(), (std::vector<Box>{stop(t.editTitle, u(t.editDup))}));
            EXPECT_EQ(e.name()->text(), u(e.otherName));
            EXPECT_EQ(rowsNamed(e, fresh), 1);

            // Edit to an empty name is refused with the entity's name text.
            responder.shown.clear();
            // The row is not chosen again, since the refused edit above left it chosen and Edit
            // works on that row.
            typeName(e, QString());
            e.edit()->click();
            EXPECT_EQ(boxes(), (std::vector<Box>{stop(t.editTitle, u(t.addEmpty))}));
            EXPECT_EQ(rowsNamed(e, fresh), 1);

            // Delete without a question; the list has no row chosen after.
            responder.shown.clear();
            // Choosing the row again brings its stored name back into the field that the step
            // before emptied.
            choose(e.list(), id);
            ASSERT_TRUE(e.del()->isEnabled());
            e.del()->click();
            // A confirmation question would be recorded here as a shown box, so an empty list
            // proves that none was asked.
            EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
            EXPECT_EQ(rowsNamed(e, fresh), 0);
            EXPECT_EQ(rowWithName(e.list(), fresh), -1);
            EXPECT_FALSE(e.del()->isEnabled());
            EXPECT_EQ(e.name()->text(), QString());

            // The next id: the deleted id is not given again, another
            // desk's window may still show its entry.
            typeName(e, fresh);
            e.add()->click();
            EXPECT_EQ(idOf(e, fresh), id + 1);
            // Read before the delete below, since the id cannot be looked up once the row is gone.
            given = idOf(e, fresh);
            choose(e.list(), idOf(e, fresh));
            e.del()->click();
        }
    }
}

// A name is the same name whatever its letter case or the white space around
// and inside it, on every back-end: the file compares texts exactly and a
// server by its collation, the companion by one rule that Tarvelo keeps too.
TEST_P(MaintenanceRules, ANameSpeltOtherwiseIsRefusedAsTakenOnEveryBackEnd) {
    App.sprachversion = 0;
    const QString taken = u("Neu Feinmess");
    // The variants cover letter case, white space before and after, a tab, a no-break space in
    // place of the ordinary one, and inner white space that is doubled or mixed. Each must count
    // as the stored name "Neu Feinmess".
    const QString spellings[] = {u("NEU FEINMESS"),  u("neu feinmess"),   u(" Neu Feinmess"),
                                 u("Neu Feinmess "), u("Neu Feinmess\t"), u("Neu\u00a0Feinmess"),
                                 u("Neu  Feinmess"), u("Neu \t Feinmess")};
    for (const Entity& e : entities()) {
        SCOPED_TRACE(e.what);
        typeName(e, taken);
        clickButton(e.add());
        // Without the stored row there would be nothing to clash with, so the test stops here
        // instead of reporting every spelling below.
        ASSERT_GT(idOf(e, taken), 0);
        const QString count = QStringLiteral("select count(*) from %1").arg(QLatin1String(e.table));
        // Counted after the add, so the stored name is included and any spelling that slips
        // through shows as one row more.
        const int rows = queryInt(count);
        for (const QString& spelling : spellings) {
            SCOPED_TRACE(spelling.toStdString());
            responder.shown.clear();
            typeName(e, spelling);
            clickButton(e.add());
            // The message repeats the name as it was typed, not as it is stored: "NEU FEINMESS"
            // gives "Benutzer NEU FEINMESS bereits vorhanden.".
            const QString dup =
                e.de.dupAfter ? u(e.de.dupBefore) + spelling + u(e.de.dupAfter) : u(e.de.dupBefore);
            EXPECT_EQ(boxes(), (std::vector<Box>{stop(e.de.addTitle, dup)}));
            EXPECT_EQ(queryInt(count), rows);

            // Another row renamed to it is refused too, and keeps its name.
            responder.shown.clear();
            const int other = idOf(e, u(e.otherName));
            // Chosen anew for every spelling, so that each rename starts from the stored row and
            // not from the text the last refusal left in the field.
            choose(e.list(), other);
            typeName(e, spelling);
            clickButton(e.edit());
            EXPECT_EQ(boxes(), (std::vector<Box>{stop(e.de.editTitle, u(e.de.editDup))}));
            // Finding the same id under its old name shows that the refused rename wrote nothing.
            EXPECT_EQ(idOf(e, u(e.otherName)), other);
        }
    }
}

// A name of nothing but white space is not taken by a nameless row (the
// user and inspector tables keep one): the add stores it, as the edit does.
TEST_P(MaintenanceRules, ABlankNameIsNotTakenByANamelessRow) {
    App.sprachversion = 0;
    for (const Entity& e : entities()) {
        SCOPED_TRACE(e.what);
        const QString count = QStringLiteral("select count(*) from %1").arg(QLatin1String(e.table));
        const int rows = queryInt(count);
        responder.shown.clear();
        // Three spaces are not the empty name that the add refuses: the text has length, so it
        // passes that check and must then not be matched with a row that has no name.
        typeName(e, u("   "));
        clickButton(e.add());
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
        EXPECT_EQ(queryInt(count), rows + 1);
    }
}

// Another desk added a row after this desk loaded its lists: the add takes
// the next free id instead of the one its list load counted on.
TEST_P(MaintenanceRules, AnAddAfterAnotherDeskAddedTakesTheNextFreeId) {
    std::unique_ptr<trvdb::Connection> other;
    // On a server the foreign row is written through a second connection, as another desk would do
    // it. Otherwise other stays null and the row goes in through exec(), which still bypasses the
    // window and its counter.
    if (db->backend->isServer()) other = db->backend->connect();
    for (const Entity& e : entities()) {
        SCOPED_TRACE(e.what);
        // The id this desk would build on. With top 9 the foreign row takes 10, the very id the
        // window would give next, and the add has to move on to 11.
        const int top = e.counter ? std::max(maxId(e), *e.counter) : maxId(e);
        const QString sql =
            QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                .arg(QLatin1String(e.table), QLatin1String(e.idColumn), QLatin1String(e.nameColumn));
        const trvdb::Params row{top + 1, u("Vom anderen Platz")};
        if (other) {
            trvdb::DbError error;
            // The insert has to succeed for the test to mean anything; without the foreign row the
            // add would rightly take top + 1.
            ASSERT_TRUE(trvdb::executeAlone(*other, sql, row, &error)) << error.message.toStdString();
        } else {
            exec(sql, row);
        }
        typeName(e, u("Neu hier"));
        responder.shown.clear();
        clickButton(e.add());
        // Moving on to a free id is not worth a message: the user sees an ordinary add, with the
        // field emptied and the row listed.
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
        EXPECT_EQ(idOf(e, u("Neu hier")), top + 2);
        EXPECT_EQ(idOf(e, u("Vom anderen Platz")), top + 1);
        EXPECT_EQ(e.name()->text(), QString());
        EXPECT_GE(rowWithName(e.list(), u("Neu hier")), 0);
    }
}

// A clash that does not go away: our words, not the server's, and the
// entries stay for the next try.
TEST_P(MaintenanceRules, AClashThatPersistsKeepsTheEntries) {
    // The trigger makes every insert into user fail like a duplicate key, in the form each kind of
    // database reports it, so trying another id does not help. That forces the add to give up,
    // which an ordinary clash would not.
    if (kind == 0)
        exec(QStringLiteral("create trigger refuse before insert on user"
                            " begin select raise(abort, 'UNIQUE constraint failed: user.user_id'); end"));
    else
        exec(QStringLiteral("create trigger refuse before insert on user for each row signal sqlstate"
                            " '23000' set message_text = 'Duplicate entry', mysql_errno = 1062"));
    for (int language : {0, 1}) {
        App.sprachversion = language;
        responder.shown.clear();
        wp()->EditField1User->setText(u("Neu hier"));
        wp()->EditField2User->setText(u("Notiz"));
        clickButton(wp()->PushAddUser);
        // clashText() is called after the language is set and so gives the text for that pass. As
        // it is also what the box is compared with, the next check ties its wording to the
        // language separately.
        EXPECT_EQ(boxes(), (std::vector<Box>{
                               stop(language ? "Add user" : "Benutzer hinzufügen", newids::clashText())}));
        EXPECT_TRUE(newids::clashText().startsWith(language ? "Nothing was saved" : "Es wurde nichts"));
        EXPECT_EQ(wp()->EditField1User->text(), u("Neu hier"));
        EXPECT_EQ(wp()->EditField2User->text(), u("Notiz"));
        // The refused entry must not appear in the list either, although its text is still in the
        // fields.
        EXPECT_EQ(rowWithName(wp()->UserListBox1, u("Neu hier")), -1);
    }
    // The list shows only what the window holds, so the table itself is asked as well, once for
    // both passes.
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from user where name1 = ?"), {u("Neu hier")}), 0);
}

// A TEST_P suite runs nothing until it is instantiated, so this line is needed for the cases above
// to run at all. A new test in this suite needs no line of its own.
TARVELO_ON_ALL_BACKENDS(MaintenanceRules);

} // namespace
