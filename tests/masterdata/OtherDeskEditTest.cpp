// The master-data windows' "Ändern" while another desk changes the same row:
// a field this desk did not change keeps the other desk's value, a field
// both changed is refused in words with nothing written, and a row another
// desk deleted is not written again.
#include "MaintenanceTest.h"

#include "masterdata/KatalogMaintenance.h"
#include "masterdata/Merkmale.h"
#include "masterdata/WindowKataloge.h"
#include "masterdata/WindowMerkmale.h"
#include "masterdata/ops/KatalogSteps.h"
#include "masterdata/ops/MasterData.h"
#include "masterdata/ops/Merkmale.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTreeView>
#include <functional>
#include <future>
#include <thread>

using namespace mdtest;
using masterdata::Entry;
using masterdata::Kind;

namespace {

class OtherDeskEdit : public MaintenanceDb {
  protected:
    void SetUp() override {
        MaintenanceDb::SetUp();
        exec(QStringLiteral("insert into merkmale (merkmal_id, benennung1, art, notes) values"
                            " (3, 'Härte', 1, 'HRC'), (5, 'Farbe', 0, 'RAL')"));
        exec(QStringLiteral("insert into artikelartmm (artikelart_id, merkmal_id) values (4, 3)"));
        exec(QStringLiteral("insert into artikelart (artikelart_id, benennung1, benennung2, intervall) values"
                            " (8, 'Ohne', '', 5)"));
        closeWindows();
        closeOthers();
    }
    void TearDown() override {
        closeOthers();
        MaintenanceDb::TearDown();
    }
    static void closeOthers() {
        WindowKataloge::get()->close();
        WindowMerkmale::get()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Fresh windows: they read the rows as they stand.
    static void reopen() {
        closeWindows();
        closeOthers();
    }
    // The other desk writes one field of the row: read holds what it read,
    // typed what it typed; the other fields are left alone.
    void otherDeskEdits(Kind k, int id, Entry read, Entry typed, const QString& select) {
        // The other desk's window shows the row's name as stored.
        const QString name = row(select, {id}).section(QLatin1Char('|'), 0, 0);
        if (read.name.isEmpty()) read.name = name;
        if (typed.name.isEmpty()) typed.name = read.name;
        atOtherDesk([&] {
            EXPECT_EQ(masterdata::editEntry(k, read, typed, id), masterdata::EditStep::Written)
                << shownTexts().join('|').toStdString();
        });
    }
    // The other desk deletes the row straight away, whatever it holds.
    void otherDeskDeletes(const char* table, const char* idColumn, int id) {
        atOtherDesk([&] {
            exec(QStringLiteral("delete from %1 where %2 = %3")
                     .arg(QLatin1String(table), QLatin1String(idColumn))
                     .arg(id));
        });
    }
    static QString changed(const char* subject) {
        return u("%1 wurde inzwischen an einem anderen Arbeitsplatz geändert. Die Änderungen wurden nicht "
                 "gespeichert."
                 " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre Änderungen erneut vor.")
            .arg(u(subject));
    }
    static QString deleted(const char* subject) {
        return u("%1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die Änderungen wurden nicht "
                 "gespeichert.")
            .arg(u(subject));
    }
    QString row(const QString& sql, const trvdb::Params& params = {}) {
        // Each read sees what the desks committed.
        trvdb::Cursor c = otherDesk().query(sql, params);
        if (c.isNil()) return QStringLiteral("<nil>");
        if (c.eof()) return QStringLiteral("<none>");
        QStringList cells;
        for (int k = 1; k <= c.fieldCount(); ++k)
            cells << c.text(k);
        c.close();
        return cells.join('|');
    }
    static void setTextOf(QWidget* field, const QString& text) {
        if (auto* e = qobject_cast<controls::EditField*>(field)) return e->setText(text);
        if (auto* a = qobject_cast<controls::TextArea*>(field)) return a->setText(text);
        ADD_FAILURE() << "no text field";
    }
    static QString textOf(QWidget* field) {
        if (auto* e = qobject_cast<controls::EditField*>(field)) return e->text();
        if (auto* a = qobject_cast<controls::TextArea*>(field)) return a->text();
        return QStringLiteral("<no text field>");
    }
};
TARVELO_ON_ALL_BACKENDS(OtherDeskEdit);

// One tab: the row this desk chooses, the field it types into and its
// button; the other desk's change of another field and of the same field;
// the row's columns (select) after each: both changes standing (afterOther),
// the other desk's value standing (afterSame).
struct TabCase {
    const char* what;
    Kind kind;
    int id;
    std::function<controls::ListBox*()> list;
    std::function<QWidget*()> field; // an EditField or a TextArea
    std::function<controls::PushButton*()> button;
    Entry otherRead, otherTyped; // the other desk's change of another field
    Entry sameRead, sameTyped;   // and of this desk's field, after the first
    const char* select;
    const char* afterOther;
    const char* afterSame;
    const char* title;
    const char* subject;               // as the window read the row for the second change
    const char* subjectGone = nullptr; // for the third, when the second renamed it
};

} // namespace

TEST_P(OtherDeskEdit, EachTabWritesOnlyItsChangeOntoTheRowAsItStands) {
    const auto pref = [] { return WindowPref::get(); };
    const auto pref1 = [] { return WindowPref1::get(); };
    const auto kat = [] { return WindowKataloge::get(); };
    const TabCase tabs[] = {
        {"user", Kind::User, 1, [=] { return pref()->UserListBox1; }, [=] { return pref()->EditField2User; },
         [=] { return pref()->PushEditUser; }, Entry{.third = u("mueller@example.com")},
         Entry{.third = u("b@example.com")}, Entry{.second = u("Werk A")}, Entry{.second = u("Werk B")},
         "select name1, notes, emailaddress, status_id, score from user where user_id = ?",
         // The hidden factor is never written: the score stays.
         "Müller|Werk A|b@example.com|1|5", "Müller|Werk B|b@example.com|1|5", "Benutzerdaten ändern",
         "Der Benutzer Müller"},
        {"manufacturer", Kind::Hersteller, 5, [=] { return pref()->HerstellerListBox1; },
         [=] { return pref()->EditField2Hersteller; }, [=] { return pref()->PushEditHersteller; },
         Entry{.status = 2}, Entry{.status = 1}, Entry{.second = u("Lieferant A")},
         Entry{.second = u("Lieferant B")},
         "select benennung1, notes, status_id from hersteller where hersteller_id = ?", "M3|Lieferant A|1",
         "M3|Lieferant B|1", "Herstellerdaten ändern", "Der Hersteller M3"},
        {"cost centre", Kind::KST, 4, [=] { return pref()->KSTListBox1; },
         [=] { return pref()->EditField2Kst; }, [=] { return pref()->PushEditKst; },
         Entry{.third = u("geschlossen")}, Entry{.third = u("offen")}, Entry{.second = u("Halle A")},
         Entry{.second = u("Halle B")},
         "select benennung1, benennung2, notes, status_id, score from kostenstelle where kostenstelle_id = ?",
         "Alt-Werk|Halle A|offen|2|9", "Alt-Werk|Halle B|offen|2|9", "Kostenstellendaten ändern",
         "Die Kostenstelle Alt-Werk"},
        {"gauge type", Kind::PMTyp, 8, [=] { return pref()->PMTypListBox1; },
         [=] { return pref()->EditField2PMTyp; }, [=] { return pref()->PushEditPMTyp; },
         Entry{.third = u("5")}, Entry{.third = u("9")}, Entry{.second = u("Zweit A"), .third = u("9")},
         Entry{.second = u("Zweit B"), .third = u("9")},
         "select benennung1, benennung2, intervall from artikelart where artikelart_id = ?", "Ohne|Zweit A|9",
         "Ohne|Zweit B|9", "Prüfmitteltypdatenändern", "Der Prüfmitteltyp Ohne"},
        {"inspector", Kind::Pruefer, 4, [=] { return pref1()->PrueferListBox1; },
         [=] { return pref1()->EditField2Pruefer; }, [=] { return pref1()->PushEditPruefer; },
         Entry{.status = 1}, Entry{.status = 2}, Entry{.second = u("Labor A")}, Entry{.second = u("Labor B")},
         "select name1, notes, status_id from pruefer where pruefer_id = ?", "Bähr|Labor A|2",
         "Bähr|Labor B|2", "Prüferdaten ändern", "Der Prüfer Bähr"},
        {"calibration step", Kind::Testpos, 4, [=] { return pref1()->TestposListBox1; },
         [=] { return pref1()->TestposEditField1; }, [=] { return pref1()->PushEditTestpos; },
         Entry{.number = 0}, Entry{.number = 1}, Entry{.name = u("Ebenheit A")},
         Entry{.name = u("Ebenheit B")}, "select benennung1, evaluation from pruefpos where pruefpos_id = ?",
         "Ebenheit A|1", "Ebenheit B|1", "Prüfposionsdaten ändern", "Die Prüfposition Ebenheit A",
         "Die Prüfposition Ebenheit B"},
        {"characteristic", Kind::Merkmal, 5, [=] { return pref()->MerkmaleListBox1; },
         [=] { return pref()->EditField2Merkmale; }, [=] { return pref()->PushEditMerkmale; },
         Entry{.number = 0}, Entry{.number = 1}, Entry{.second = u("RAL A")}, Entry{.second = u("RAL B")},
         "select benennung1, notes, art from merkmale where merkmal_id = ?", "Farbe|RAL A|1", "Farbe|RAL B|1",
         "Merkmale ändern", "Das Merkmal Farbe"},
        // The name says which entry it is: another desk's rename refuses
        // this desk's save (a row of its own below), so here this desk renames.
        {"calibration catalog", Kind::Katalog, 2, [=] { return kat()->ListBoxKatalog; },
         [=] { return kat()->EditField1Katalogname; }, [=] { return kat()->PushEditKatalog; },
         Entry{.second = QString()}, Entry{.second = u("Notiz A")}, Entry{.name = u("Bügel A")},
         Entry{.name = u("Bügel B")}, "select benennung1, notes from pruefkatalog where pruefkatalog_id = ?",
         "Bügel A|Notiz A", "Bügel B|Notiz A", "Prüfkatalogdaten ändern", "Der Prüfkatalog Bügel A",
         "Der Prüfkatalog Bügel B"},
    };
    for (const TabCase& t : tabs) {
        SCOPED_TRACE(t.what);
        const QString select = QString::fromLatin1(t.select);
        const auto save = [&](const char* typed) {
            reopen();
            choose(t.list(), t.id);
            setTextOf(t.field(), u(typed));
            return QString(u(typed));
        };
        const auto click = [&] {
            responder.shown.clear();
            QApplication::setActiveWindow(t.button()->window());
            ASSERT_TRUE(t.button()->isEnabled());
            t.button()->click();
        };

        // Another field: both changes stand.
        save(t.sameRead.name.isEmpty() ? t.sameRead.second.toUtf8().constData()
                                       : t.sameRead.name.toUtf8().constData());
        otherDeskEdits(t.kind, t.id, t.otherRead, t.otherTyped, select);
        click();
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(row(select, {t.id}), u(t.afterOther));

        // The same field: refused in words, the other desk's value stands,
        // and the tab shows the row as it stands.
        save("von hier");
        otherDeskEdits(t.kind, t.id, t.sameRead, t.sameTyped, select);
        click();
        EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Stop, u(t.title), changed(t.subject)}}));
        EXPECT_EQ(row(select, {t.id}), u(t.afterSame));
        const QString otherValue = t.sameTyped.name.isEmpty() ? t.sameTyped.second : t.sameTyped.name;
        EXPECT_EQ(textOf(t.field()), otherValue);

        // Typed again in the same window: judged against the row the
        // refusal showed, the save stands.
        setTextOf(t.field(), u("von hier"));
        click();
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(row(select, {t.id}), QString(u(t.afterSame)).replace(otherValue, u("von hier")));

        // Chosen again and saved unchanged: nothing written, the user told.
        choose(t.list(), t.id);
        click();
        EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Note, u(t.title),
                                              u("Es wurde nichts geändert. Es gibt nichts zu speichern.")}}));
        EXPECT_EQ(row(select, {t.id}), QString(u(t.afterSame)).replace(otherValue, u("von hier")));

        // The value another desk stored already as this desk writes it: no conflict.
        choose(t.list(), t.id);
        setTextOf(t.field(), otherValue);
        {
            Entry read = t.sameRead, typed = t.sameTyped;
            (read.name.isEmpty() ? read.second : read.name) = u("von hier");
            otherDeskEdits(t.kind, t.id, read, typed, select);
        }
        click();
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(row(select, {t.id}), u(t.afterSame));

        // Deleted: refused in words, not written again.
        save("nochmal");
        {
            // The table and id column of the tab's select.
            const QString from = select.section(QStringLiteral(" from "), 1);
            const QByteArray table = from.section(QLatin1Char(' '), 0, 0).toLatin1();
            const QByteArray idColumn = from.section(QLatin1Char(' '), 2, 2).toLatin1();
            otherDeskDeletes(table.constData(), idColumn.constData(), t.id);
        }
        click();
        EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Stop, u(t.title),
                                              deleted(t.subjectGone ? t.subjectGone : t.subject)}}));
        EXPECT_EQ(row(select, {t.id}), QStringLiteral("<none>"));
    }
}

// The gauge type's "Merkmale": the characteristics this desk moved go in or
// out of the type's set as it stands; another desk's additions and removals
// stay, and a characteristic deleted meanwhile is refused in words.
TEST_P(OtherDeskEdit, AGaugeTypesCharacteristicsKeepAnotherDesksChanges) {
    exec(QStringLiteral(
        "insert into merkmale (merkmal_id, benennung1, art, notes) values (6, 'Gewicht', 0, '')"));
    exec(QStringLiteral("insert into artikelartmm (artikelart_id, merkmal_id) values (8, 3)"));
    const auto set = [&] {
        QStringList ids;
        trvdb::Cursor c = otherDesk().query(QStringLiteral(
            "select merkmal_id from artikelartmm where artikelart_id = 8 order by merkmal_id"));
        for (; !c.isNil() && !c.eof(); c.moveNext())
            ids << c.text(1);
        return ids.join(',');
    };
    // This desk opens the type's window and moves Farbe into the set.
    const auto addFarbe = [&] {
        reopen();
        WindowPref* w = WindowPref::get();
        choose(w->PMTypListBox1, 8);
        w->BevelButton1->click();
        WindowMerkmale* m = WindowMerkmale::get();
        for (int r = 0; r < m->ListBox1->listCount(); ++r)
            if (m->ListBox1->cell(r, 0) == QLatin1String("Farbe")) m->ListBox1->setListIndex(r);
        m->BevelButtonAdd->click();
        return m;
    };
    const auto save = [&](WindowMerkmale* m) {
        responder.shown.clear();
        responder.queueAnswer(0);
        m->PushButton1->click();
    };
    const struct {
        const char* name;
        std::function<void()> other;
        const char* after;
        bool refused;
    } cases[] = {
        {"another desk adds one",
         [&] {
             EXPECT_TRUE(masterdata::assignMerkmale(8, u("Ohne"), {3}, {{3, u("Härte")}, {6, u("Gewicht")}}));
         },
         "3,5,6", false},
        {"another desk takes one out",
         [&] {
             EXPECT_TRUE(masterdata::assignMerkmale(8, u("Ohne"), {3, 6}, {{6, u("Gewicht")}}));
         },
         "5,6", false},
        {"another desk deletes the one moved",
         [&] {
             EXPECT_TRUE(masterdata::deleteEntry(Kind::Merkmal, 5, {.name = u("Farbe"), .second = u("RAL")}));
         },
         "6", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Farbe is not the type's when this desk's window opens.
        exec(QStringLiteral("delete from artikelartmm where artikelart_id = 8 and merkmal_id = 5"));
        WindowMerkmale* m = addFarbe();
        atOtherDesk(c.other);
        save(m);
        EXPECT_EQ(set(), c.after);
        if (c.refused) {
            ASSERT_EQ(boxes().size(), 2u) << shownTexts().join('|').toStdString();
            EXPECT_EQ(boxes()[1],
                      (Box{controls::DialogKind::Stop, u("Merkmale"), deleted("Das Merkmal Farbe")}));
            // The window stays and shows the set as it stands.
            ASSERT_EQ(WindowMerkmale::get(), m);
            EXPECT_EQ(m->ListBox2->listCount(), 1);
        } else {
            EXPECT_EQ(boxes().size(), 1u) << "only the question";
        }
    }
}

// A catalogue step's "Ändern": the hint or reference this desk changed goes
// onto the step as it stands, into the gauges' default values too.
TEST_P(OtherDeskEdit, ACatalogueStepKeepsAnotherDesksChange) {
    exec(QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, hinweistext,"
                        " pmtypref) values (1, 1, 1, 'Hinweis ä', 'R1')"));
    const auto step = [&] {
        return row(
            QStringLiteral("select hinweistext, pmtypref from pruefkatalogpos where pruefkatalog_id = 1"
                           " and pos = 2"));
    };
    const auto values = [&] {
        return row(QStringLiteral("select hinweistext, pmtypref from vorgabewerte where artikel_id = 1"
                                  " and pruefpos_id = 1"));
    };
    const auto typeHint = [&](const char* hint) {
        reopen();
        WindowKataloge* w = WindowKataloge::get();
        choose(w->ListBoxKatalog, 1);
        controls::ListBox* list = w->ListBoxKatalogpos;
        for (int r = 0; r < list->listCount(); ++r)
            if (list->cell(r, 0).toInt() == 2) list->setListIndex(r);
        w->EditFieldHints->setText(u(hint));
        return w;
    };
    const auto click = [&](WindowKataloge* w) {
        responder.shown.clear();
        ASSERT_TRUE(w->PushEditKatalogpos->isEnabled());
        w->PushEditKatalogpos->click();
    };
    const QString subject = u("Der Prüfschritt Zylinder des Prüfkatalogs Katalog Ä");
    const QString title = u("Prüfschritt ändern");

    // Another field: both stand.
    WindowKataloge* w = typeHint("Hinweis A");
    atOtherDesk([&] {
        EXPECT_TRUE(masterdata::editKatalogPos(1, 2, 1, {"J", u("Hinweis ä"), "R1"},
                                               {"J", u("Hinweis ä"), "R2"}, u("Zylinder"), u("Katalog Ä")));
    });
    click(w);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(step(), u("Hinweis A|R2"));
    EXPECT_EQ(values(), u("Hinweis A|R2"));

    // The same field: refused, the other desk's hint stands and is shown.
    w = typeHint("Hinweis C");
    atOtherDesk([&] {
        EXPECT_TRUE(masterdata::editKatalogPos(1, 2, 1, {"J", u("Hinweis A"), "R2"},
                                               {"J", u("Hinweis B"), "R2"}, u("Zylinder"), u("Katalog Ä")));
    });
    click(w);
    EXPECT_EQ(
        boxes(),
        (std::vector<Box>{
            {controls::DialogKind::Stop, title,
             u("%1 wurde inzwischen an einem anderen Arbeitsplatz geändert. Die "
               "Änderungen wurden nicht gespeichert."
               " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre Änderungen erneut vor.")
                 .arg(subject)}}));
    EXPECT_EQ(step(), u("Hinweis B|R2"));
    EXPECT_EQ(values(), u("Hinweis B|R2"));
    EXPECT_EQ(w->EditFieldHints->text(), u("Hinweis B"));

    // Deleted: refused, nothing written.
    w = typeHint("Hinweis D");
    atOtherDesk([&] {
        EXPECT_TRUE(masterdata::deleteKatalogPos(1, 2, 1, {"J", u("Hinweis B"), "R2"}, u("Zylinder"),
                                                 u("Katalog Ä")));
    });
    click(w);
    EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Stop, title,
                                          u("%1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die "
                                            "Änderungen wurden nicht gespeichert.")
                                              .arg(subject)}}));
    EXPECT_EQ(step(), QStringLiteral("<none>"));
    EXPECT_EQ(values(), u("Hinweis B|R2"));
}

// Another desk deletes the entry this desk shows and puts another under the
// same id, as an older version that gives ids again would: this desk's
// "Ändern" and "Löschen" write and delete nothing, say so, and the tab then
// shows the entry as stored. A rename at another desk counts the same way.
TEST_P(OtherDeskEdit, AnotherEntryUnderTheShownIdIsNeitherChangedNorDeleted) {
    // The largest id, named by no gauge.
    exec(QStringLiteral(
             "insert into hersteller (hersteller_id, benennung1, notes, status_id) values (11, ?, '', 1)"),
         {u("Alpha Messtechnik")});
    reopen();
    WindowPref* w = WindowPref::get();
    const auto replaceMaker = [&](const char* name) {
        exec(QStringLiteral("delete from hersteller where hersteller_id = 11"));
        exec(QStringLiteral(
                 "insert into hersteller (hersteller_id, benennung1, notes, status_id) values (11, ?, ?, 1)"),
             {u(name), QString()});
    };
    const auto maker = [&] {
        return row(
            QStringLiteral("select benennung1, notes, status_id from hersteller where hersteller_id = 11"));
    };
    const auto click = [&](controls::PushButton* b) {
        responder.shown.clear();
        QApplication::setActiveWindow(b->window());
        ASSERT_TRUE(b->isEnabled());
        b->click();
    };
    choose(w->HerstellerListBox1, 11);
    replaceMaker("Gamma Kalibrierdienst");
    w->EditField2Hersteller->setText(u("Notiz zu Alpha"));
    click(w->PushEditHersteller);
    EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Stop, u("Herstellerdaten ändern"),
                                          changed("Der Hersteller Alpha Messtechnik")}}));
    EXPECT_EQ(maker(), u("Gamma Kalibrierdienst||1"));
    EXPECT_EQ(w->EditField1Hersteller->text(), u("Gamma Kalibrierdienst"));
    EXPECT_EQ(w->EditField2Hersteller->text(), QString());

    // Now showing Gamma, which another desk replaces by Delta.
    replaceMaker("Delta Werkzeuge");
    click(w->PushDeleteHersteller);
    EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Stop, u("Löschen"),
                                          u("Der Hersteller Gamma Kalibrierdienst wurde inzwischen an einem "
                                            "anderen Arbeitsplatz gelöscht oder geändert. Der Eintrag wurde "
                                            "nicht gelöscht.")}}));
    EXPECT_EQ(maker(), u("Delta Werkzeuge||1"));
    EXPECT_EQ(w->EditField1Hersteller->text(), u("Delta Werkzeuge"));
    // Shown as stored, the entry is this desk's to delete.
    click(w->PushDeleteHersteller);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(maker(), QStringLiteral("<none>"));

    // A catalogue another desk renamed keeps its name and notes.
    WindowKataloge* k = WindowKataloge::get();
    choose(k->ListBoxKatalog, 2);
    exec(QStringLiteral("update pruefkatalog set benennung1 = ? where pruefkatalog_id = 2"), {u("Rachen")});
    k->EditField1KatalogNotes->setText(u("Notiz zu Bügel"));
    click(k->PushEditKatalog);
    EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Stop, u("Prüfkatalogdaten ändern"),
                                          changed("Der Prüfkatalog Bügel")}}));
    EXPECT_EQ(row(QStringLiteral("select benennung1, notes from pruefkatalog where pruefkatalog_id = 2")),
              u("Rachen|"));
    EXPECT_EQ(k->EditField1Katalogname->text(), u("Rachen"));
}

// A catalogue's position another desk gave another step: this desk's edit
// and delete of the step it shows write and delete nothing.
TEST_P(OtherDeskEdit, AnotherStepUnderTheShownPositionIsNeitherChangedNorDeleted) {
    WindowKataloge* w = nullptr;
    const auto position = [&] {
        return row(
            QStringLiteral("select pruefpos_id, hinweistext from pruefkatalogpos where pruefkatalog_id = 1"
                           " and pos = 2"));
    };
    const auto chooseStep = [&] {
        // A fresh window reads the positions as they stand.
        reopen();
        w = WindowKataloge::get();
        choose(w->ListBoxKatalog, 1);
        for (int r = 0; r < w->ListBoxKatalogpos->listCount(); ++r)
            if (w->ListBoxKatalogpos->cell(r, 0).toInt() == 2) w->ListBoxKatalogpos->setListIndex(r);
    };
    const auto click = [&](controls::PushButton* b) {
        responder.shown.clear();
        ASSERT_TRUE(b->isEnabled());
        b->click();
    };
    const QString before = position();
    ASSERT_TRUE(before.startsWith(QStringLiteral("1|"))) << before.toStdString();
    const QString other = row(QStringLiteral("select min(pruefpos_id) from pruefpos where pruefpos_id <> 1"
                                             " and intern = 1"));
    // The other step comes with the hint and reference the shown one has.
    const auto replaceStep = [&] {
        const QString hint = position().section(QLatin1Char('|'), 1);
        exec(QStringLiteral("delete from pruefkatalogpos where pruefkatalog_id = 1 and pos = 2"));
        exec(QStringLiteral(
                 "insert into pruefkatalogpos (pos, pruefkatalog_id, pruefpos_id, mark, hinweistext,"
                 " intern, pmtypref) values (2, 1, ?, '-', ?, 1, '')"),
             {other.toInt(), hint});
    };
    const QString subject = u("Der Prüfschritt Zylinder des Prüfkatalogs Katalog Ä");

    chooseStep();
    replaceStep();
    w->EditFieldHints->setText(u("Hinweis von hier"));
    click(w->PushEditKatalogpos);
    EXPECT_EQ(
        boxes(),
        (std::vector<Box>{
            {controls::DialogKind::Stop, u("Prüfschritt ändern"),
             u("%1 wurde inzwischen an einem anderen Arbeitsplatz geändert. Die "
               "Änderungen wurden nicht gespeichert."
               " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre Änderungen erneut vor.")
                 .arg(subject)}}));
    EXPECT_EQ(position(), other + QLatin1Char('|') + before.section(QLatin1Char('|'), 1));

    exec(QStringLiteral("delete from pruefkatalogpos where pruefkatalog_id = 1 and pos = 2"));
    exec(QStringLiteral("insert into pruefkatalogpos (pos, pruefkatalog_id, pruefpos_id, mark, hinweistext,"
                        " intern, pmtypref) values (2, 1, 1, '-', 'eigen', 1, '')"));
    chooseStep();
    replaceStep();
    click(w->PushDeleteKatalogpos);
    EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Stop, u("Löschen"),
                                          u("%1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht oder "
                                            "geändert. Der Eintrag wurde nicht gelöscht.")
                                              .arg(subject)}}));
    EXPECT_EQ(position(), other + u("|eigen"));
}

namespace {

class ServerOtherDeskEdit : public OtherDeskEdit {};
INSTANTIATE_TEST_SUITE_P(Servers, ServerOtherDeskEdit,
                         ::testing::Values(trvdb::BackendKind::Odbc, trvdb::BackendKind::Mysql),
                         testenv::backendName);

} // namespace

// Another desk's save of the same field is in flight when this desk clicks
// "Ändern": the save's read of the row waits for it and sees its commit, so
// it refuses instead of writing over it.
TEST_P(ServerOtherDeskEdit, ASaveWaitsForAnotherDesksSaveInFlightAndSeesIt) {
    otherConnection = db->backend->connect();
    std::unique_ptr<trvdb::Connection> watch = testenv::odbcTo(db->backend->name());
    ASSERT_TRUE(watch);
    WindowPref* w = WindowPref::get();
    choose(w->HerstellerListBox1, 9);
    w->EditField2Hersteller->setText(u("von hier"));

    std::promise<void> inFlight;
    std::future<void> written = inFlight.get_future();
    bool updated = false;
    std::thread desk([&] {
        trvdb::TransactionGuard g(*otherConnection);
        updated = g.execute(QStringLiteral("update hersteller set notes = ? where hersteller_id = 9"),
                            {u("von dort")});
        inFlight.set_value();
        if (!updated) return;
        // It commits once this desk waits for the row, or after a moment in
        // which this desk has surely met it.
        const QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired()) {
            trvdb::Cursor c = watch->query(QStringLiteral(
                "select count(*) from information_schema.innodb_trx where trx_state = 'LOCK WAIT'"));
            const int waiting = c.isNil() ? 0 : c.integer(1);
            c.close();
            watch->endIdleReads();
            if (waiting > 0) break;
            QThread::msleep(20);
        }
        EXPECT_TRUE(g.commit()) << g.error().message.toStdString();
    });
    written.wait();
    if (!updated) desk.join();
    ASSERT_TRUE(updated);
    responder.shown.clear();
    QApplication::setActiveWindow(w);
    w->PushEditHersteller->click();
    desk.join();
    EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Stop, u("Herstellerdaten ändern"),
                                          changed("Der Hersteller Größ AG")}}));
    EXPECT_EQ(row(QStringLiteral("select notes from hersteller where hersteller_id = 9")), u("von dort"));
    EXPECT_EQ(w->EditField2Hersteller->text(), u("von dort"));
}

namespace {

// A click on the list row, as the user picks it, on the tab that shows it.
void clickRow(controls::ListBox* list, int id) {
    QWidget* window = list->window();
    window->show();
    for (QWidget* w = list; w && w != window; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            tabs->setCurrentIndex(tabs->indexOf(list->parentWidget()));
    QApplication::setActiveWindow(window);
    int row = -1;
    for (int r = 0; r < list->listCount(); ++r)
        if (list->cell(r, 0).toInt() == id) row = r;
    ASSERT_GE(row, 0) << "no row with id " << id;
    QTreeView* view = list->treeWidget();
    view->scrollTo(list->rowIndex(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(list->rowIndex(row)).center());
}

bool listed(const controls::ListBox* list, int id) {
    for (int r = 0; r < list->listCount(); ++r)
        if (list->cell(r, 0).toInt() == id) return true;
    return false;
}

} // namespace

// The list was read when the window opened; another desk changed or deleted
// the entry since. A click on it shows it as stored, and "Ändern" on what it
// shows is judged against that: no refusal, nothing typed twice. An entry
// gone is said to be gone and leaves the list.
TEST_P(OtherDeskEdit, AClickOnAnEntryShowsItAsStored) {
    const auto pref = [] { return WindowPref::get(); };
    const auto pref1 = [] { return WindowPref1::get(); };
    const auto kat = [] { return WindowKataloge::get(); };
    const struct {
        const char* what;
        int id;
        const char* table;
        const char* idColumn;
        const char* column; // the other desk changes it, this desk's field shows it
        std::function<controls::ListBox*()> list;
        std::function<QWidget*()> field;
        std::function<controls::PushButton*()> button;
        const char* title;
        const char* subject;
    } tabs[] = {
        {"user", 1, "user", "user_id", "notes", [=] { return pref()->UserListBox1; },
         [=] { return pref()->EditField2User; }, [=] { return pref()->PushEditUser; }, "Benutzerdaten ändern",
         "Der Benutzer Müller"},
        {"manufacturer", 9, "hersteller", "hersteller_id", "notes",
         [=] { return pref()->HerstellerListBox1; }, [=] { return pref()->EditField2Hersteller; },
         [=] { return pref()->PushEditHersteller; }, "Herstellerdaten ändern", "Der Hersteller Größ AG"},
        {"cost centre", 4, "kostenstelle", "kostenstelle_id", "benennung2",
         [=] { return pref()->KSTListBox1; }, [=] { return pref()->EditField2Kst; },
         [=] { return pref()->PushEditKst; }, "Kostenstellendaten ändern", "Die Kostenstelle Alt-Werk"},
        {"gauge type", 8, "artikelart", "artikelart_id", "benennung2", [=] { return pref()->PMTypListBox1; },
         [=] { return pref()->EditField2PMTyp; }, [=] { return pref()->PushEditPMTyp; },
         "Prüfmitteltypdatenändern", "Der Prüfmitteltyp Ohne"},
        {"characteristic", 5, "merkmale", "merkmal_id", "notes", [=] { return pref()->MerkmaleListBox1; },
         [=] { return pref()->EditField2Merkmale; }, [=] { return pref()->PushEditMerkmale; },
         "Merkmale ändern", "Das Merkmal Farbe"},
        {"inspector", 4, "pruefer", "pruefer_id", "notes", [=] { return pref1()->PrueferListBox1; },
         [=] { return pref1()->EditField2Pruefer; }, [=] { return pref1()->PushEditPruefer; },
         "Prüferdaten ändern", "Der Prüfer Bähr"},
        {"calibration step", 4, "pruefpos", "pruefpos_id", "benennung1",
         [=] { return pref1()->TestposListBox1; }, [=] { return pref1()->TestposEditField1; },
         [=] { return pref1()->PushEditTestpos; }, "Prüfposionsdaten ändern", "Die Prüfposition von hier"},
        {"calibration catalog", 2, "pruefkatalog", "pruefkatalog_id", "notes",
         [=] { return kat()->ListBoxKatalog; }, [=] { return kat()->EditField1KatalogNotes; },
         [=] { return kat()->PushEditKatalog; }, "Prüfkatalogdaten ändern", "Der Prüfkatalog Bügel"},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.what);
        const QString table = QString::fromLatin1(t.table), idColumn = QString::fromLatin1(t.idColumn);
        const QString stored =
            QStringLiteral("select %1 from %2 where %3 = ?").arg(QLatin1String(t.column), table, idColumn);

        // Changed: shown as stored, and this desk's change of it stands.
        reopen();
        ASSERT_TRUE(listed(t.list(), t.id));
        atOtherDesk([&] {
            exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                     .arg(table, QLatin1String(t.column), idColumn),
                 {u("von dort"), t.id});
        });
        responder.shown.clear();
        clickRow(t.list(), t.id);
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(textOf(t.field()), u("von dort"));
        setTextOf(t.field(), u("von hier"));
        clickButton(t.button());
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(row(stored, {t.id}), u("von hier"));

        // Gone: said so, the list holds it no more and nothing can be saved onto it.
        reopen();
        ASSERT_TRUE(listed(t.list(), t.id));
        otherDeskDeletes(t.table, t.idColumn, t.id);
        responder.shown.clear();
        clickRow(t.list(), t.id);
        EXPECT_EQ(boxes(),
                  (std::vector<Box>{
                      {controls::DialogKind::Stop, u(t.title),
                       u(t.subject) + u(" wurde inzwischen an einem anderen Arbeitsplatz gelöscht.")}}));
        EXPECT_FALSE(listed(t.list(), t.id));
        EXPECT_EQ(t.list()->listIndex(), -1);
        EXPECT_FALSE(t.button()->isEnabled());
        EXPECT_EQ(textOf(t.field()), QString());
    }
}

// "Ändern" in "Prüfkataloge": the fields then show the catalogue as stored,
// this desk's name beside the notes another desk stored meanwhile.
TEST_P(OtherDeskEdit, ACatalogueSavedShowsTheOtherDesksNotesBesideItsOwnName) {
    WindowKataloge* w = WindowKataloge::get();
    clickRow(w->ListBoxKatalog, 1);
    ASSERT_EQ(w->EditField1KatalogNotes->text(), u("eigener"));
    w->EditField1Katalogname->setText(u("Katalog B"));
    otherDeskEdits(Kind::Katalog, 1, Entry{.second = u("eigener")}, Entry{.second = u("von dort")},
                   QStringLiteral("select benennung1 from pruefkatalog where pruefkatalog_id = ?"));
    responder.shown.clear();
    clickButton(w->PushEditKatalog);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(row(QStringLiteral("select benennung1, notes from pruefkatalog where pruefkatalog_id = 1")),
              u("Katalog B|von dort"));
    EXPECT_EQ(w->EditField1Katalogname->text(), u("Katalog B"));
    EXPECT_EQ(w->EditField1KatalogNotes->text(), u("von dort"));
    ASSERT_GE(w->ListBoxKatalog->listIndex(), 0);
    EXPECT_EQ(w->ListBoxKatalog->cell(w->ListBoxKatalog->listIndex(), 0), QStringLiteral("1"));
}

// A delete while another desk's new gauge naming the entry is not yet
// committed: the delete's read of "in use" waits for it, so that no gauge is
// left naming a deleted manufacturer; rolled back, the delete goes through.
TEST_P(ServerOtherDeskEdit, ADeleteWaitsForAnotherDesksGaugeNamingTheEntry) {
    otherConnection = db->backend->connect();
    std::unique_ptr<trvdb::Connection> watch = testenv::odbcTo(db->backend->name());
    ASSERT_TRUE(watch);
    const struct {
        const char* what;
        bool commits;
        std::vector<Box> boxes;
        const char* maker; // hersteller 5 afterwards
    } cases[] = {
        {"committed",
         true,
         {{controls::DialogKind::Stop, u("Löschen"),
           u("Dieser Eintrag kann nicht gelöscht werden, da noch in "
             "Benutzung")}},
         "M3"},
        {"rolled back", false, {}, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        WindowPref* w = WindowPref::get();
        clickRow(w->HerstellerListBox1, 5);
        ASSERT_TRUE(w->PushDeleteHersteller->isEnabled());

        std::promise<void> inFlight;
        std::future<void> added = inFlight.get_future();
        bool inserted = false;
        std::thread desk([&] {
            trvdb::TransactionGuard g(*otherConnection);
            inserted = g.execute(QStringLiteral("insert into artikel (artikel_id, ident_nr, artikelart_id,"
                                                " hersteller_id, kostenstelle_id, status_id)"
                                                " values (50, 'NEU-50', 1, 5, 2, 1)"));
            inFlight.set_value();
            if (!inserted) return;
            // It ends once this desk waits for the row, or after a moment in
            // which this desk has surely met it.
            const QDeadlineTimer deadline(3000);
            while (!deadline.hasExpired()) {
                trvdb::Cursor q = watch->query(QStringLiteral(
                    "select count(*) from information_schema.innodb_trx where trx_state = 'LOCK WAIT'"));
                const int waiting = q.isNil() ? 0 : q.integer(1);
                q.close();
                watch->endIdleReads();
                if (waiting > 0) break;
                QThread::msleep(20);
            }
            if (c.commits)
                EXPECT_TRUE(g.commit()) << g.error().message.toStdString();
            else
                g.rollback();
        });
        added.wait();
        if (!inserted) desk.join();
        ASSERT_TRUE(inserted);
        responder.shown.clear();
        clickButton(w->PushDeleteHersteller);
        desk.join();
        EXPECT_EQ(boxes(), c.boxes);
        EXPECT_EQ(row(QStringLiteral("select benennung1 from hersteller where hersteller_id = 5")),
                  u(c.maker));
        // No gauge names a manufacturer that is gone.
        EXPECT_EQ(row(QStringLiteral("select count(*) from artikel where hersteller_id not in"
                                     " (select hersteller_id from hersteller)")),
                  QStringLiteral("0"));
        atOtherDesk([&] { exec(QStringLiteral("delete from artikel where artikel_id = 50")); });
    }
}
