// "Prüfkataloge verwalten": opening, enabling, the catalogue and step
// operations and the row painting, on the three back-ends.
#include "MaintenanceTest.h"

#include "../controls/Screenshots.h"

#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/Window1.h"
#include "masterdata/KatalogMaintenance.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/WindowKataloge.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>

using namespace mdtest;

namespace {

// Fixture: catalogue 1 "Katalog Ä" (positions 2 Zylinder, 10 Bohrung, 12 a
// step that is gone), catalogue 2 "Bügel" without steps, used by gauge 3.
class CatalogueWindow : public MaintenanceDb {
  protected:
    // The base class comes first, because closeCatalogues() goes through get(), which makes a
    // window and fills its lists when there is none, and that needs the open database. The gauge
    // is changed only after the old window is gone, so that the window of the test reads the
    // changed row.
    void SetUp() override {
        MaintenanceDb::SetUp();
        closeCatalogues();
        exec(QStringLiteral("update artikel set pruefkatalog_id = 2 where artikel_id = 3"));
        // App outlives the single test, so its counter and its catalogue id would otherwise still
        // hold what the test before left there.
        App.newmaxkatalogpos = 0;
        App.pruefkatalog_id = 0;
        App.testintern = 1;
    }
    // The window goes before the base class clears up, since it works on that class's database.
    // The stripe option is reset because the painting test leaves it on.
    void TearDown() override {
        closeCatalogues();
        App.pref_listboxcolor = false;
        MaintenanceDb::TearDown();
    }
    // Closing only posts the deletion. Deferred deletes are not handled by ordinary event
    // processing outside an event loop, so they are sent explicitly; without that the next get()
    // could still meet the old instance with its old choices.
    static void closeCatalogues() {
        WindowKataloge::get()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static WindowKataloge* window() { return WindowKataloge::get(); }
    // Chooses the popup entry that carries the step id.
    static void chooseStep(int stepId) {
        // The popup's tags are doubles, hence the cast. The assertion leaves only this helper and
        // not the test that called it, so a test goes on after a missing entry, already marked as
        // failed.
        ASSERT_TRUE(window()->PopupMenuPruefPos->setListIndexByTag(double(stepId))) << stepId;
    }
    // Needed because the step list is in name order and not in position order: in catalogue 1,
    // position 2 (Zylinder) is in row 1, behind position 10 (Bohrung) in row 0. The cell text is
    // compared as a number.
    static void chooseRowAtPosition(int pos) {
        controls::ListBox* list = window()->ListBoxKatalogpos;
        for (int r = 0; r < list->listCount(); ++r)
            if (list->cell(r, 0).toInt() == pos) return list->setListIndex(r);
        ADD_FAILURE() << "no step at position " << pos;
    }
    // pos|step|mark|hint|reference of a catalogue's steps, by position.
    QStringList steps(int katalog) {
        // Read on a second connection, so only committed rows appear. Unlike the window's list,
        // the result also holds steps whose pruefpos row is gone, such as 99 at position 12.
        QStringList out;
        trvdb::Cursor c =
            otherDesk().query(QStringLiteral("select pos, pruefpos_id, mark, hinweistext, pmtypref, intern"
                                             " from pruefkatalogpos where pruefkatalog_id = ? order by pos"),
                              {katalog});
        // A sixth field, intern, ends each line. It is empty for the rows of the fixture and 1 for
        // those the window adds: "10|2|N|||" against "13|6|-|||1". A failed query gives an empty
        // list.
        for (; !c.isNil() && !c.eof(); c.moveNext())
            out << QStringList{c.text(1), c.text(2), c.text(3), c.text(4), c.text(5), c.text(6)}.join('|');
        return out;
    }
    static QStringList popupTexts(const controls::PopupMenu* p) {
        QStringList t;
        for (int i = 0; i < p->listCount(); ++i)
            t << p->list(i);
        return t;
    }
};

TEST_P(CatalogueWindow, OpensWithOwnCataloguesAndStepsAndNothingChosen) {
    WindowKataloge* w = window();
    EXPECT_EQ(w->windowTitle(), u("Prüfkataloge verwalten"));
    EXPECT_EQ(w->size(), QSize(575, 580));
    // The columns are id, name, notes and intern, in name order. The external catalogues of the
    // fixture, such as "Decabase Kat", are in the table but must not be listed.
    EXPECT_EQ(rowsOf(w->ListBoxKatalog, 4),
              (std::vector<QStringList>{{"2", u("Bügel"), "", "1"}, {"1", u("Katalog Ä"), "eigener", "1"}}));
    EXPECT_EQ(w->ListBoxKatalog->listIndex(), -1);
    EXPECT_EQ(popupTexts(w->PopupMenuPruefPos),
              (QStringList{"", "Bohrung", "Ebenheit", "Rundlauf", u("Sichtprüfung"), "Zylinder"}));
    // The empty first entry has no tag at all, not a tag of 0. That is how "no step" can be told
    // from a step id.
    EXPECT_FALSE(w->PopupMenuPruefPos->rowTag(0).isValid());
    // -1 means that nothing is chosen, while 0 would be the empty entry. The popup has this state
    // only after opening; a reload after adding a step leaves it on 0.
    EXPECT_EQ(w->PopupMenuPruefPos->listIndex(), -1);
    EXPECT_TRUE(w->PushAddKatalog->isEnabled());
    for (QWidget* off :
         std::initializer_list<QWidget*>{w->PushEditKatalog, w->PushDeleteKatalog, w->PushAddKatalogpos,
                                         w->PushEditKatalogpos, w->PushDeleteKatalogpos, w->EditFieldHints})
        EXPECT_FALSE(off->isEnabled()) << off->metaObject()->className();
    EXPECT_TRUE(w->PushButton7->isEnabled());
    EXPECT_EQ(w->ListBoxKatalogpos->listCount(), 0);
    EXPECT_EQ(w->pruefkatalog_id, 0);
    EXPECT_EQ(w->StaticKatalogPos->text(), "Pos");
    EXPECT_TRUE(responder.shown.empty());

    // "Schliessen" ends the instance; the next opening starts afresh.
    w->ListBoxKatalog->setListIndex(0);
    // A catalogue was chosen just before, so that a choice carried over to the next instance would
    // show in the checks below.
    w->PushButton7->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // w points to a deleted object from here on, so the instance is fetched again for each check.
    EXPECT_EQ(window()->ListBoxKatalog->listIndex(), -1);
    EXPECT_EQ(window()->pruefkatalog_id, 0);
    EXPECT_EQ(window()->EditField1Katalogname->text(), "");
}

TEST_P(CatalogueWindow, TheMenuItemShowsTheWindowModal) {
    closeCatalogues();
    // The handler has to return while the window is still open. If it waited for the window to
    // close, the test would never reach the lines below.
    Window1::get()->_ExtrasKataloge_Action();
    WindowKataloge* w = window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModal());
    // The label stays hidden although other tests read its text: it carries the position of the
    // chosen step.
    EXPECT_FALSE(w->StaticKatalogPos->isVisible());
    EXPECT_EQ(w->ListBoxKatalog->listCount(), 2);
    // Escape does not close it.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
}

// What a catalogue choice enables, and what a step choice then enables.
TEST_P(CatalogueWindow, EnablingFollowsTheChosenCatalogueAndStep) {
    WindowKataloge* w = window();
    // One line per kind of catalogue choice. edit, del and addStep are the expected states of the
    // three buttons that depend on the catalogue; del differs from edit only where a gauge uses
    // the catalogue.
    struct Case {
        const char* what;
        int row;          // -1: no catalogue chosen
        const char* flag; // the catalogue row's intern text, when set by hand
        bool edit, del, addStep;
    };
    // Rows in name order: 0 Bügel (in use by gauge 3), 1 Katalog Ä.
    const std::vector<Case> cases{
        {"own catalogue in use", 0, nullptr, true, false, true},
        {"own catalogue not in use", 1, nullptr, true, true, true},
        {"no catalogue chosen", -1, nullptr, false, false, true}, // the step group stays on the last one
        // Another desk made the listed catalogue an external one meanwhile:
        // the choice reads it as stored, and an own one it no longer is.
        {"intern not 1", 1, "0", false, false, false},
        {"intern empty", 1, "", false, false, false},
    };
    // Each pass first brings the window into the same state, with catalogue 1 and its first step
    // chosen and all step buttons on. Only then can the choice under test show what it switches
    // off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A step chosen before, so that the catalogue choice shows what it
        // does to the step buttons.
        w->ListBoxKatalog->setListIndex(1);
        w->ListBoxKatalogpos->setListIndex(0);
        ASSERT_TRUE(w->PushEditKatalogpos->isEnabled());
        // Taking the choice back makes the one below a real change even where c.row is 1. The
        // stored flag is altered between the two, so the list still shows the row as it was
        // loaded: "0" is written as 0 and the empty text as null.
        w->ListBoxKatalog->setListIndex(-1);
        if (c.flag)
            exec(QStringLiteral("update pruefkatalog set intern = ? where pruefkatalog_id = 1"),
                 {*c.flag ? QVariant(QString::fromLatin1(c.flag).toInt()) : QVariant()});
        w->ListBoxKatalog->setListIndex(c.row);
        EXPECT_EQ(w->PushEditKatalog->isEnabled(), c.edit);
        EXPECT_EQ(w->PushDeleteKatalog->isEnabled(), c.del);
        EXPECT_EQ(w->PushAddKatalogpos->isEnabled(), c.addStep);
        // Without a catalogue the step group keeps its state, so there is nothing to expect of the
        // step buttons when row is -1.
        if (c.row >= 0) {
            // A catalogue choice reloads the steps: no step is chosen then.
            EXPECT_FALSE(w->PushEditKatalogpos->isEnabled());
            EXPECT_FALSE(w->PushDeleteKatalogpos->isEnabled());
            EXPECT_FALSE(w->EditFieldHints->isEnabled());
            EXPECT_FALSE(w->EditFieldref->isEnabled());
        }
        // The user gets the same message for a catalogue that is no longer an own one as for a
        // deleted one. The box is then cleared from the record, and the flag is restored before
        // the list is reloaded, because the next pass needs catalogue 1 in row 1 again.
        if (c.flag) {
            ASSERT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Stop, u("Prüfkatalogdaten ändern"),
                                                  u("Der Prüfkatalog Katalog Ä wurde inzwischen an einem "
                                                    "anderen Arbeitsplatz gelöscht.")}}));
            responder.shown.clear();
            exec(QStringLiteral("update pruefkatalog set intern = 1 where pruefkatalog_id = 1"));
            LoadKatalogListbox();
        }
    }

    // Steps: chosen or not.
    w->ListBoxKatalog->setListIndex(1);
    // The window keeps an id of its own beside the one in App. App's value is shared with the main
    // window and can change while this window is open, as the tests for changing catalogues and
    // steps play through.
    EXPECT_EQ(w->pruefkatalog_id, 1);
    EXPECT_EQ(App.pruefkatalog_id, 1);
    EXPECT_EQ(App.newmaxkatalogpos, 12) << "the gone step's position counts";
    EXPECT_EQ(w->EditField1Katalogname->text(), u("Katalog Ä"));
    EXPECT_EQ(w->EditField1KatalogNotes->text(), "eigener");
    // The columns are position, name, mark, step id, hint and reference. Only two of the three
    // stored rows appear, because step 99 no longer has a name to show.
    ASSERT_EQ(rowsOf(w->ListBoxKatalogpos, 6),
              (std::vector<QStringList>{{"10", "Bohrung", "N", "2", "", ""},
                                        {"2", "Zylinder", "J", "1", u("Hinweis ä"), "R1"}}));
    w->ListBoxKatalogpos->setListIndex(1);
    for (QWidget* on : std::initializer_list<QWidget*>{w->PushEditKatalogpos, w->PushDeleteKatalogpos,
                                                       w->EditField3, w->EditFieldHints, w->EditFieldref})
        EXPECT_TRUE(on->isEnabled());
    EXPECT_EQ(w->StaticKatalogPos->text(), "2");
    EXPECT_EQ(w->PopupMenuPruefPos->text(), "Zylinder");
    EXPECT_EQ(w->EditField3->text(), "-") << "the step's current kind, from the popup";
    EXPECT_EQ(w->EditFieldHints->text(), u("Hinweis ä"));
    EXPECT_EQ(w->EditFieldref->text(), "R1");
    // A press in the kind field changes nothing.
    QTest::mouseClick(w->EditField3, Qt::LeftButton);
    EXPECT_EQ(w->EditField3->text(), "-");
    w->ListBoxKatalogpos->setListIndex(-1);
    for (QWidget* off : std::initializer_list<QWidget*>{w->PushEditKatalogpos, w->PushDeleteKatalogpos,
                                                        w->EditField3, w->EditFieldHints, w->EditFieldref})
        EXPECT_FALSE(off->isEnabled());
    // Taking the choice back empties the reference but not the hint, so the hint text alone
    // doesn't tell whether a step is chosen; the disabled field does.
    EXPECT_EQ(w->EditFieldref->text(), "");
    EXPECT_EQ(w->EditFieldHints->text(), u("Hinweis ä")) << "the hint stays";
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

TEST_P(CatalogueWindow, AddingACatalogue) {
    WindowKataloge* w = window();
    // inserted and cleared are separate because a name already taken inserts nothing and yet
    // empties the fields and reloads the list, while an empty name leaves everything as typed.
    struct Case {
        const char* what;
        int language;
        const char* name;
        std::optional<Box> box;
        bool inserted, cleared;
    };
    // Only names of own catalogues block a new one, so "Decabase Kat" can be used although an
    // external catalogue has it. Just the empty text is refused; two blanks count as a name.
    const std::vector<Case> cases{
        {"empty name", 0, "",
         Box{controls::DialogKind::Stop, u("Prüfkatalog hinzufügen"),
             u("Bitte geben Sie dem Katalog eine Bezeichnung")},
         false, false},
        {"empty name, English", 1, "",
         Box{controls::DialogKind::Stop, u("Add Calibration Catalogs"),
             u("Please enter a name for the calibration catalog")},
         false, false},
        {"name of an own catalogue", 0, "Bügel",
         Box{controls::DialogKind::Stop, u("Prüfkatalog hinzufügen"),
             u("Katalog <Bügel> bereits vorhanden.")},
         false, true},
        {"name of an own catalogue, English", 1, "Bügel",
         Box{controls::DialogKind::Stop, u("Add Calibration Catalogs"),
             u("Calibration catalog <Bügel>already exists.")},
         false, true},
        {"name of an external catalogue only", 0, "Decabase Kat", std::nullopt, true, true},
        {"new name of blanks", 0, "  ", std::nullopt, true, true},
    };
    // The largest id in the fixture, external catalogues included. The two inserting cases raise
    // it before they check, so they expect ids 6 and 7.
    int expectedId = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App.sprachversion = c.language;
        responder.shown.clear();
        const int before = queryInt(QStringLiteral("select count(*) from pruefkatalog"));
        w->EditField1Katalogname->setText(u(c.name));
        w->EditField1KatalogNotes->setText(QStringLiteral("Notiz"));
        w->ListBoxKatalog->setListIndex(-1);
        // A row that exists only in the list and not in the table. It marks whether the list was
        // reloaded: the refused empty names leave it standing, and the first reload removes those
        // of earlier passes too.
        w->ListBoxKatalog->addRow(QStringList{"99", "left over"});
        w->PushAddKatalog->click();
        EXPECT_EQ(boxes(), c.box ? std::vector<Box>{*c.box} : std::vector<Box>{});
        EXPECT_EQ(queryInt(QStringLiteral("select count(*) from pruefkatalog")),
                  before + (c.inserted ? 1 : 0));
        EXPECT_EQ(w->EditField1Katalogname->text(), c.cleared ? QString() : u(c.name));
        EXPECT_EQ(w->EditField1KatalogNotes->text(), c.cleared ? QString() : QStringLiteral("Notiz"));
        // A reload drops the row added by hand.
        EXPECT_EQ(rowWithName(w->ListBoxKatalog, "left over") < 0, c.cleared);
        if (c.inserted) {
            ++expectedId;
            EXPECT_EQ(App.newmaxkatalog, expectedId) << "one above every catalogue, external ones too";
            EXPECT_EQ(queryText(QStringLiteral("select benennung1 from pruefkatalog where pruefkatalog_id = ?"
                                               " and intern = 1 and notes = 'Notiz'"),
                                {expectedId}),
                      u(c.name));
            EXPECT_GE(rowWithName(w->ListBoxKatalog, u(c.name)), 0);
            // The main window's popup offers it to the gauges at once.
            EXPECT_TRUE(Window1::get()->PopupMenuPruefkatalog->setListIndexByTag(double(expectedId)));
        }
    }
    App.sprachversion = 0;
    // After the catalogue of the largest id is gone, its id is given again.
    exec(QStringLiteral("delete from pruefkatalog where pruefkatalog_id = ?"), {expectedId});
    // expectedId is 7 here. With that row deleted the largest stored id is 6, so the next
    // catalogue gets 7 again: the id comes from the table and not from the value left in
    // App.newmaxkatalog.
    w->EditField1Katalogname->setText(QStringLiteral("Neu"));
    w->PushAddKatalog->click();
    EXPECT_EQ(queryText(QStringLiteral("select benennung1 from pruefkatalog where pruefkatalog_id = ?"),
                        {expectedId}),
              "Neu");
}

TEST_P(CatalogueWindow, ChangingACatalogue) {
    WindowKataloge* w = window();
    w->ListBoxKatalog->setListIndex(1); // Katalog Ä
    struct Case {
        const char* what;
        int language;
        const char* name;
        std::optional<Box> box;
    };
    // The refused names come first, so catalogue 1 still has its old name when "own name" is
    // saved. That case shows that the search for duplicates leaves out the catalogue being
    // changed; the last one shows that external names don't count.
    const std::vector<Case> cases{
        {"name of another own catalogue", 0, "Bügel",
         Box{controls::DialogKind::Stop, u("Prüfkatalogdaten ändern"),
             u("Prüfkatalog mit diesem Namen bereits vorhanden")}},
        {"name of another own catalogue, English", 1, "Bügel",
         Box{controls::DialogKind::Stop, u("Modify calibration catalog data"),
             u("Calibration catalog with that name already exists")}},
        {"empty name", 0, "",
         Box{controls::DialogKind::Stop, u("Prüfkatalogdaten ändern"),
             u("Bitte geben Sie dem Katalog eine Bezeichnung")}},
        {"own name", 0, "Katalog Ä", std::nullopt},
        {"name of an external catalogue", 0, "Prokal Kat", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App.sprachversion = c.language;
        responder.shown.clear();
        // The main window's gauge display wrote another catalogue meanwhile.
        App.pruefkatalog_id = 2;
        // Read before the click, since a refused change is judged by the name staying what it was
        // in this very pass.
        const QString stored =
            queryText(QStringLiteral("select benennung1 from pruefkatalog where pruefkatalog_id = 1"));
        w->EditField1Katalogname->setText(u(c.name));
        w->EditField1KatalogNotes->setText(QStringLiteral("neu"));
        w->PushEditKatalog->click();
        EXPECT_EQ(boxes(), c.box ? std::vector<Box>{*c.box} : std::vector<Box>{});
        EXPECT_EQ(queryText(QStringLiteral("select benennung1 from pruefkatalog where pruefkatalog_id = 1")),
                  c.box ? stored : u(c.name));
        // After a refusal the typed name is still in the field while the table keeps the old one,
        // so the user can correct the entry instead of typing it again.
        EXPECT_EQ(w->EditField1Katalogname->text(), u(c.name)) << "the fields show the catalogue as stored";
        if (!c.box) {
            EXPECT_EQ(queryText(QStringLiteral("select notes from pruefkatalog where pruefkatalog_id = 1")),
                      "neu");
            EXPECT_EQ(queryText(QStringLiteral("select intern from pruefkatalog where pruefkatalog_id = 1")),
                      "1");
            // The catalogue stays chosen, as stored.
            EXPECT_GE(rowWithName(w->ListBoxKatalog, u(c.name)), 0);
            // The row is looked up by name because the list is in name order, and a new name can
            // move the catalogue to another row.
            EXPECT_EQ(w->ListBoxKatalog->listIndex(), rowWithName(w->ListBoxKatalog, u(c.name)));
            EXPECT_TRUE(w->PushEditKatalog->isEnabled());
            controls::PopupMenu* popup = Window1::get()->PopupMenuPruefkatalog;
            // The popup entry is found by the id and then compared by its text, which proves that
            // the main window's entry was renamed and not just that the new name occurs somewhere.
            ASSERT_TRUE(popup->setListIndexByTag(1.0));
            EXPECT_EQ(popup->text(), u(c.name));
            w->ListBoxKatalog->setListIndex(rowWithName(w->ListBoxKatalog, u(c.name)));
        }
    }
    App.sprachversion = 0;
    // Catalogue 2 is the one App.pruefkatalog_id named during each pass. Had the saving followed
    // App and not the window's own id, this name would have been overwritten.
    EXPECT_EQ(queryText(QStringLiteral("select benennung1 from pruefkatalog where pruefkatalog_id = 2")),
              u("Bügel"));
}

TEST_P(CatalogueWindow, DeletingACatalogueTakesItsStepsAndLeavesTheStepGroupIdle) {
    WindowKataloge* w = window();
    // A gauge may hold default values for a catalogue that it isn't assigned to. Such a row
    // doesn't count as use, so the catalogue can still be deleted.
    exec(QStringLiteral(
        "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id) values (2, 1, 1)"));
    Window1::get();
    // The main window's popup is filled while catalogue 1 still exists. Otherwise its absence at
    // the end could simply mean that the popup had never been loaded.
    LoadKatalogPopup(1);
    w->ListBoxKatalog->setListIndex(1); // Katalog Ä, no gauge uses it
    // With a step chosen all step buttons are on, so the deletion has something to switch off.
    w->ListBoxKatalogpos->setListIndex(0);
    ASSERT_TRUE(w->PushDeleteKatalog->isEnabled());
    w->PushDeleteKatalog->click();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from pruefkatalog where pruefkatalog_id = 1")), 0);
    // All three rows have to go, also the one at position 12 that the step list doesn't show.
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from pruefkatalogpos where pruefkatalog_id = 1")), 0);
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from vorgabewerte where pruefkatalog_id = 1")), 1)
        << "the gauges' default values stay";
    EXPECT_EQ(rowsOf(w->ListBoxKatalog, 2), (std::vector<QStringList>{{"2", u("Bügel")}}));
    EXPECT_EQ(w->ListBoxKatalogpos->listCount(), 0);
    EXPECT_EQ(w->EditField1Katalogname->text(), "");
    EXPECT_EQ(w->EditField1KatalogNotes->text(), "");
    for (QWidget* off :
         std::initializer_list<QWidget*>{w->PushEditKatalog, w->PushDeleteKatalog, w->PushAddKatalogpos,
                                         w->PushEditKatalogpos, w->PushDeleteKatalogpos})
        EXPECT_FALSE(off->isEnabled());
    // No step can go into the catalogue that is gone.
    EXPECT_EQ(w->pruefkatalog_id, 0);
    // Nor can a gauge be given it.
    EXPECT_FALSE(Window1::get()->PopupMenuPruefkatalog->setListIndexByTag(1.0));
    EXPECT_EQ(popupTexts(Window1::get()->PopupMenuPruefkatalog), (QStringList{"", u("Bügel")}));
    // Choosing a catalogue brings the step group back.
    w->ListBoxKatalog->setListIndex(0);
    EXPECT_TRUE(w->PushAddKatalogpos->isEnabled());
    EXPECT_EQ(w->pruefkatalog_id, 2);
}

TEST_P(CatalogueWindow, ACatalogueInUseByNowIsNotDeleted) {
    WindowKataloge* w = window();
    // At this moment no gauge uses the catalogue, so the button comes on. It is not updated when
    // another desk changes the database, and the deletion has to look at the use again when
    // clicked.
    w->ListBoxKatalog->setListIndex(1);
    ASSERT_TRUE(w->PushDeleteKatalog->isEnabled());
    // Another desk gives a gauge the catalogue meanwhile.
    exec(QStringLiteral("update artikel set pruefkatalog_id = 1 where artikel_id = 1"));
    w->PushDeleteKatalog->click();
    EXPECT_EQ(boxes(),
              (std::vector<Box>{{controls::DialogKind::Stop, u("Löschen"),
                                 u("Dieser Eintrag kann nicht gelöscht werden, da noch in Benutzung")}}));
    // The refusal must come before anything is removed: all three stored steps are still there,
    // including the one without a name.
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from pruefkatalogpos where pruefkatalog_id = 1")), 3);
}

TEST_P(CatalogueWindow, AddingStepsByTheCounterWithTheChosenStepsKind) {
    WindowKataloge* w = window();
    w->ListBoxKatalog->setListIndex(1); // Katalog Ä: positions 2, 10 and 12 (step gone)
    chooseStep(3);                      // Sichtprüfung, kind "X"
    EXPECT_EQ(w->EditField3->text(), "X");
    w->EditFieldHints->setText(u("Lupe nötig"));
    // The apostrophe checks that the text reaches the table as a value; put into the SQL text as
    // it is, it would end the string early.
    w->EditFieldref->setText(QStringLiteral("L'1"));
    w->PushAddKatalogpos->click();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
    // steps() sorts by position, so last() is the new row. Its position is the counter 12 plus 1,
    // its mark is the "X" of the step's kind, and the final 1 marks it as an own entry.
    EXPECT_EQ(steps(1).last(), u("13|3|X|Lupe nötig|L'1|1"));
    // The reload empties the hint and the position and puts the popup back.
    EXPECT_EQ(w->EditFieldHints->text(), "");
    EXPECT_EQ(w->StaticKatalogPos->text(), "");
    EXPECT_EQ(w->PopupMenuPruefPos->listIndex(), 0);
    EXPECT_EQ(w->EditField3->text(), "-");

    // A step the catalogue holds is refused, in both languages.
    for (int language : {0, 1}) {
        // Changing the language field is enough; the window is not opened again, so the texts have
        // to be picked when the message is shown.
        App.sprachversion = language;
        responder.shown.clear();
        chooseStep(3);
        w->PushAddKatalogpos->click();
        EXPECT_EQ(boxes(), (std::vector<Box>{
                               language == 0 ? Box{controls::DialogKind::Stop, u("Prüfschritt hinzufügen"),
                                                   u("Kalibrierschritt mit diesem Namen existiert bereits")}
                                             : Box{controls::DialogKind::Stop, u("Add calibration step"),
                                                   u("Calibration step with this name already exists")}}));
        // The popup keeps its entry after a refusal, whereas a successful addition puts it back on
        // the empty one.
        EXPECT_EQ(w->PopupMenuPruefPos->text(), u("Sichtprüfung")) << "nothing is reloaded";
    }
    // The empty entry is no step: refused, nothing stored.
    for (int language : {0, 1}) {
        App.sprachversion = language;
        responder.shown.clear();
        w->PopupMenuPruefPos->setListIndex(0);
        w->PushAddKatalogpos->click();
        EXPECT_EQ(boxes(), (std::vector<Box>{
                               language == 0 ? Box{controls::DialogKind::Stop, u("Prüfschritt hinzufügen"),
                                                   u("Bitte wählen Sie einen Prüfschritt aus.")}
                                             : Box{controls::DialogKind::Stop, u("Add calibration step"),
                                                   u("Please choose a calibration step.")}}));
    }
    App.sprachversion = 0;
    responder.shown.clear();
    // The three rows of the fixture and the one at position 13. The four refused clicks above
    // added nothing.
    EXPECT_EQ(steps(1).size(), 4);
    EXPECT_EQ(App.newmaxkatalogpos, 13);

    // Positions are never given twice: a delete leaves its number taken
    // until the catalogue is chosen again.
    chooseRowAtPosition(13);
    w->PushDeleteKatalogpos->click();
    // The deletion has taken back the choice of the catalogue, but the step group still works on
    // it and the counter still says 13. The next step therefore gets 14 although 13 is free.
    chooseStep(4);
    w->PushAddKatalogpos->click();
    EXPECT_EQ(steps(1).last(), u("14|4|-|||1"));
    chooseRowAtPosition(14);
    w->PushDeleteKatalogpos->click();
    // Choosing the catalogue reads the largest stored position anew. With 13 and 14 deleted that
    // is 12, from the row whose step is gone, and the next step gets 13.
    w->ListBoxKatalog->setListIndex(rowWithName(w->ListBoxKatalog, u("Katalog Ä")));
    chooseStep(6);
    w->PushAddKatalogpos->click();
    EXPECT_EQ(steps(1).last(), u("13|6|-|||1"));

    // The first step of a catalogue without steps gets position 1, and a
    // step another catalogue holds does not block.
    w->ListBoxKatalog->setListIndex(rowWithName(w->ListBoxKatalog, u("Bügel")));
    EXPECT_EQ(App.newmaxkatalogpos, 0);
    // Step 1 already belongs to catalogue 1, so this shows that the search for duplicates looks
    // only at the chosen catalogue.
    chooseStep(1);
    w->PushAddKatalogpos->click();
    EXPECT_EQ(steps(2), QStringList{u("1|1|-|||1")});
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

// An external step and a second own step share a name with an own step: the
// entry chosen is the step stored, with its own kind.
// Two steps added one after the other as a user adds them: the reference
// typed for the first is stored with the first only.
TEST_P(CatalogueWindow, EachAddedStepStartsWithEmptyFields) {
    WindowKataloge* w = window();
    // The other tests set texts directly and need no visible window. Here keys are typed into a
    // focused field, and a widget gets the focus only in a shown and active window.
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->ListBoxKatalog->setListIndex(rowWithName(w->ListBoxKatalog, u("Bügel")));
    chooseStep(3);
    // The field comes on with the step chosen in the popup; no row of the step list is needed for
    // it.
    ASSERT_TRUE(w->EditFieldref->isEnabled());
    w->EditFieldref->setFocus();
    QTest::keyClicks(w->EditFieldref, QStringLiteral("Lehre 7"));
    clickButton(w->PushAddKatalogpos);
    EXPECT_EQ(w->EditFieldref->text(), "");
    EXPECT_EQ(w->EditFieldHints->text(), "");
    chooseStep(4);
    clickButton(w->PushAddKatalogpos);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
    // The second line has nothing between its last bars: "Lehre 7" was gone from the field before
    // step 4 was added. The positions 1 and 2 show that both went into the empty catalogue.
    EXPECT_EQ(steps(2), (QStringList{u("1|3|X||Lehre 7|1"), u("2|4|-|||1")}));
}

TEST_P(CatalogueWindow, SharedNamesTakeTheChosenEntrysStep) {
    // Inserted before the window is opened, because the popup is filled on opening. Step 8 is
    // external and shares its name with own step 4; step 9 is own and shares its name with another
    // own step.
    exec(QStringLiteral("insert into pruefpos (pruefpos_id, benennung1, pruefposart, intern) values"
                        " (8, 'Ebenheit', 'X', '0'), (9, 'Rundlauf', 'X', '1')"));
    WindowKataloge* w = window();
    w->ListBoxKatalog->setListIndex(rowWithName(w->ListBoxKatalog, u("Bügel")));
    chooseStep(4); // Ebenheit, own, "-"
    EXPECT_EQ(w->EditField3->text(), "-");
    w->PushAddKatalogpos->click();
    // Two popup entries read "Rundlauf", so only the tag tells them apart. A search by name could
    // store the other step or its kind "-" in place of "X".
    chooseStep(9); // the lower of the two "Rundlauf", "X"
    w->PushAddKatalogpos->click();
    EXPECT_EQ(steps(2), (QStringList{u("1|4|-|||1"), u("2|9|X|||1")}));
    // Choosing the row shows its own step in the popup.
    chooseRowAtPosition(2);
    // The text would be the same for both entries, so the tag is compared.
    EXPECT_EQ(w->PopupMenuPruefPos->rowTag(w->PopupMenuPruefPos->listIndex()).toDouble(), 9.0);
    EXPECT_EQ(w->EditField3->text(), "X");
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

TEST_P(CatalogueWindow, ChangingAStepWritesTheRowsStepAndEveryGaugesDefaultValues) {
    // Default values: gauges 1 and 2 for catalogue 1 step 1 (Zylinder);
    // gauge 3 for catalogue 1 step 2 (Bohrung); gauge 2 for catalogue 2 step 1.
    exec(QStringLiteral(
        "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, hinweistext, pmtypref)"
        " values (1, 1, 1, 'alt', 'a'), (2, 1, 1, 'alt', 'a'), (3, 1, 2, 'alt', 'a'),"
        " (2, 2, 1, 'alt', 'a')"));
    WindowKataloge* w = window();
    w->ListBoxKatalog->setListIndex(1);
    // The row decides which step is written, whereas the two calls below change only the popup and
    // the fields.
    chooseRowAtPosition(2); // Zylinder
    // The user picks another step in the popup before saving: the row's own
    // step is the one written.
    chooseStep(2);
    w->EditFieldHints->setText(u("Messuhr für Ø"));
    w->EditFieldref->setText(QStringLiteral("R'2"));
    App.pruefkatalog_id = 2; // written by the main window's gauge display
    w->PushEditKatalogpos->click();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
    // Step and mark of position 2 stay "1" and "J" although the popup stood on Bohrung; just hint
    // and reference are new. The row of Bohrung itself is untouched.
    EXPECT_EQ(steps(1), (QStringList{u("2|1|J|Messuhr für Ø|R'2|"), u("10|2|N|||"), u("12|99|J|||")}));
    QStringList values;
    trvdb::Cursor c =
        otherDesk().query(QStringLiteral("select artikel_id, pruefkatalog_id, pruefpos_id, hinweistext,"
                                         " pmtypref from vorgabewerte order by pruefkatalog_id, pruefpos_id,"
                                         " artikel_id"));
    for (; !c.eof(); c.moveNext())
        values << QStringList{c.text(1), c.text(2), c.text(3), c.text(4), c.text(5)}.join('|');
    // The update must match both catalogue and step: gauges 1 and 2 get the new texts for
    // catalogue 1, step 1. Gauge 3 has another step and gauge 2's second row another catalogue,
    // the one App named, so both keep "alt".
    EXPECT_EQ(values, (QStringList{u("1|1|1|Messuhr für Ø|R'2"), u("2|1|1|Messuhr für Ø|R'2"), "3|1|2|alt|a",
                                   "2|2|1|alt|a"}));
    // The reload leaves no step chosen.
    EXPECT_EQ(w->ListBoxKatalogpos->listIndex(), -1);
    EXPECT_FALSE(w->PushEditKatalogpos->isEnabled());
    // Without a chosen step nothing is written.
    w->PushEditKatalogpos->setEnabled(true);
    // The button is switched on by hand to get past the disabled state. The handler has to find
    // out for itself that no row is chosen, and its message names the operation.
    w->PushEditKatalogpos->click();
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:EditKatalogPos"});
}

TEST_P(CatalogueWindow, DeletingAStepLeavesAGap) {
    exec(QStringLiteral(
        "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id) values (1, 1, 1)"));
    WindowKataloge* w = window();
    w->ListBoxKatalog->setListIndex(1);
    chooseRowAtPosition(2);
    w->PushDeleteKatalogpos->click();
    // The remaining positions stay 10 and 12; nothing is numbered anew, so a position printed or
    // noted elsewhere still means the same step.
    EXPECT_EQ(steps(1), (QStringList{"10|2|N|||", "12|99|J|||"}));
    // Only the catalogue's row goes. The default value that gauge 1 holds for the step stays, as
    // it does when a whole catalogue is deleted.
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from vorgabewerte where pruefpos_id = 1")), 1);
    EXPECT_EQ(rowsOf(w->ListBoxKatalogpos, 1), (std::vector<QStringList>{{"10"}}));
    // Both lists are reloaded: no catalogue is chosen, the step group stays
    // on the catalogue.
    EXPECT_EQ(w->ListBoxKatalog->listIndex(), -1);
    EXPECT_FALSE(w->PushEditKatalog->isEnabled());
    EXPECT_TRUE(w->PushAddKatalogpos->isEnabled());
    EXPECT_EQ(w->pruefkatalog_id, 1);
}

TEST_P(CatalogueWindow, TheKindFieldFollowsThePopup) {
    exec(QStringLiteral("insert into pruefpos (pruefpos_id, benennung1, pruefposart, intern) values"
                        " (8, 'Extern X', 'X', '0')"));
    WindowKataloge* w = window();
    // There are three outcomes: an own step gives its kind, the empty name gives "-", and a name
    // that belongs to no own step gives an empty text.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"Sichtprüfung", "X"}, {"", "-"}, {"Zylinder", "-"}, {"Extern X", ""}, // not an own step
        {"Niemand", ""},                                                       // no step at all
    };
    for (const auto& [name, kindText] : cases) {
        SCOPED_TRACE(name);
        // The mark tells a field that was emptied from one that was never written: without it ""
        // could be left over from the pass before.
        w->EditField3->setText(QStringLiteral("?"));
        InsertTestposartInEditfield(u(name));
        EXPECT_EQ(w->EditField3->text(), QString::fromLatin1(kindText));
    }
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(CatalogueWindow, NoCursorShowsTheOperationsMessage) {
    WindowKataloge* w = window();
    w->ListBoxKatalog->setListIndex(1);
    // Catalogue and step are chosen while the table still exists. After that only the query of the
    // addition itself can fail, so exactly one message is expected.
    chooseStep(3);
    dropTable("pruefkatalogpos");
    w->PushAddKatalogpos->click();
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:AddKatalogPos"});
    responder.shown.clear();
    dropTable("pruefkatalog");
    w->EditField1Katalogname->setText(QStringLiteral("Neu"));
    w->PushAddKatalog->click();
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:AddKatalog"});
    // The typed name stays in the field after the failure, unlike after a successful addition, so
    // the user can try again.
    EXPECT_EQ(w->EditField1Katalogname->text(), "Neu");
}

TEST_P(CatalogueWindow, RowsAreStripedWhileTheOptionIsOn) {
    App.rgb_r = 210;
    App.rgb_g = 225;
    App.rgb_b = 210;
    WindowKataloge* w = window();
    w->ListBoxKatalog->setListIndex(1);
    w->ListBoxKatalogpos->setListIndex(1);
    // The choices above were needed to fill the step list, which stays filled when they are taken
    // back. They have to be taken back because the highlight of a selected row would cover the
    // stripe colour.
    w->ListBoxKatalog->setListIndex(-1);
    w->ListBoxKatalogpos->setListIndex(-1);
    const QColor stripe(210, 225, 210);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        App.pref_listboxcolor = on;
        for (controls::ListBox* list : {w->ListBoxKatalog, w->ListBoxKatalogpos}) {
            // grab() paints the list at once, so the option has to be read during painting; the
            // lists are not reloaded when it changes.
            const QImage shot = list->grab().toImage();
            QTreeView* view = list->treeWidget();
            const QRect first = view->visualRect(list->rowIndex(0));
            const QRect second = view->visualRect(list->rowIndex(1));
            // visualRect() counts from the viewport while the picture shows the whole list with
            // its header and frame. The offset moves the sampled points from the one to the other.
            const QPoint offset = view->viewport()->mapTo(list, QPoint(0, 0));
            // Away from the text: the right end of the last column.
            const int x = offset.x() + view->viewport()->width() - 4;
            // The stripe belongs to the first row and has to appear exactly while the option is
            // on. The second row must never have it, which rules out a list that is coloured
            // throughout.
            EXPECT_EQ(shot.pixelColor(x, offset.y() + first.center().y()) == stripe, on);
            EXPECT_NE(shot.pixelColor(x, offset.y() + second.center().y()), stripe);
        }
    }
    App.pref_listboxcolor = true;
    w->show();
    w->ListBoxKatalog->setListIndex(1);
    chooseRowAtPosition(2);
    // Nothing is compared here; the picture is saved for looking at. kind is part of the file
    // name, so runs of different kinds don't overwrite each other's picture.
    ctltest::saveShot(w->grab(), QStringLiteral("WindowKataloge-%1.png").arg(kind));
}

} // namespace

// The TEST_P bodies above run only through this instantiation, which repeats each of them per
// back-end.
TARVELO_ON_ALL_BACKENDS(CatalogueWindow);
