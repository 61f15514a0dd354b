// Selecting a gauge: what it shows, what its state allows, and the Edit tab's
// buttons and popups that act on it.
#include "mainwindow/SelectedGauge.h"
#include "GaugeListWindowTest.h"
#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/LittleArrows.h"
#include "controls/Screenshots.h"
#include "controls/TestResponder.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/Window1.h"
#include "masterdata/PopupLookups.h"

#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <QAction>
#include <QDate>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

using namespace selectedgauge;

namespace {

// The expected texts contain umlauts and German quotation marks, which QString::fromLatin1 would
// turn into other characters, so they are decoded as UTF-8.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Forwards to the program's connection and notes every statement sent, with
// its values; the history's long query comes from a thread of its own.
class SentStatements : public trvdb::Connection {
  public:
    // Shares ownership of the wrapped connection, so that connection lives at least as long as
    // this wrapper forwards to it.
    explicit SentStatements(std::shared_ptr<trvdb::Connection> to) : to_(std::move(to)) {}

    // Hands over the statements noted so far and leaves the list empty in one step under the lock,
    // so a statement sent meanwhile from another thread lands in this batch or the next, but is
    // not lost.
    std::vector<std::pair<QString, trvdb::Params>> taken() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(sent_, {});
    }

    trvdb::BackendKind kind() const override { return to_->kind(); }
    const trvdb::BackendRules& rules() const override { return to_->rules(); }
    bool isOpen() const override { return to_->isOpen(); }
    // The statement is noted before it is forwarded, so one that fails in the database is counted
    // as sent too.
    trvdb::Cursor query(const QString& sql, const trvdb::Params& params = {}) override {
        note(sql, params);
        return to_->query(sql, params);
    }
    trvdb::Cursor tableList() override { return to_->tableList(); }
    bool servesAnyThread() const override { return to_->servesAnyThread(); }
    void holdLocked(const std::function<void()>& work) override { to_->holdWhile(work); }
    // A second way for reads to reach the database; without the note here, statements sent through
    // it would be missing from the counts.
    trvdb::Cursor queryReporting(const QString& sql, const trvdb::Params& params, trvdb::DbError& error,
                                 const Filling& filling = {}) override {
        note(sql, params);
        return to_->queryReporting(sql, params, error, filling);
    }
    void close() override { to_->close(); }

  protected:
    // Writes are noted like reads. Work, commit and rollback all go to the wrapped connection, so
    // the transaction is the wrapped connection's own.
    bool executeWork(const QString& sql, const trvdb::Params& params) override {
        note(sql, params);
        return executeOn(*to_, sql, params);
    }
    // Commit and rollback carry no statement text and are passed on without a note, so they do not
    // appear among the statements compared.
    bool commitWork() override { return commitOn(*to_); }
    bool rollbackWork() override { return rollbackOn(*to_); }

  private:
    // The lock covers just the append and is released before the statement runs, so a long query
    // on one thread does not hold up notes from another.
    void note(const QString& sql, const trvdb::Params& params) {
        const std::lock_guard<std::mutex> lock(mutex_);
        sent_.emplace_back(sql, params);
    }
    std::shared_ptr<trvdb::Connection> to_;
    std::mutex mutex_;
    std::vector<std::pair<QString, trvdb::Params>> sent_;
};

// The tests of this class run once for each database kind listed at the instantiation below;
// GetParam() tells which one is in use.
class SelectedGaugeTest : public mwtest::GaugeListWindowTest {
  protected:
    // Each pair is a row of the gauge list, id first and then ident, and select() finds gauges by
    // that ident. A-100 has to stay in row 0, because the delete test selects row 0 and expects
    // that ident.
    void SetUp() override {
        open(QStringLiteral("sg"), {{"10", "A-100"},
                                    {"11", "A-101"},
                                    {"12", "A-102"},
                                    {"13", "A-103"},
                                    {"14", "B-200"},
                                    {"15", "B-201"},
                                    {"16", "B-202"},
                                    {"17", "B-203"},
                                    {"25", "C-305"},
                                    {"22", "C-303"}});
    }
};

TEST_P(SelectedGaugeTest, SelectionFillsTheEditTabAndTheOtherTabs) {
    select("A-100");
    EXPECT_EQ(App.index, 10);
    EXPECT_EQ(App.toolid, "A-100");
    EXPECT_EQ(App.pmidentnr, "A-100");
    EXPECT_EQ(w->indextext->text(), "10");
    EXPECT_EQ(w->EditierenEditField1->text(), "A-100");
    // The ident of a stored gauge cannot be typed over; "Neu" and "Duplizieren" make the field
    // writable again, and the selection of another gauge locks it.
    EXPECT_TRUE(w->EditierenEditField1->isReadOnly());
    EXPECT_EQ(App.statuspm, 1);
    EXPECT_EQ(App.artikelartpm, 1);
    EXPECT_EQ(App.kostenstelle, 2);
    EXPECT_EQ(App.kalibvorgangid, 5);
    EXPECT_EQ(w->EditierenEditField8->text(), "12");
    EXPECT_EQ(w->EditierenEditField9->text(), "2024-03-05");
    EXPECT_EQ(w->EditFieldKalibschein->text(), "KS-100.pdf");
    EXPECT_EQ(w->ProgressBar3->value(), 7);
    EXPECT_EQ(w->StaticText43->text(), "7%");
    // The popups stand on the gauge's rows, by id.
    EXPECT_EQ(ReadPopupPMTyp(*w->PopupMenuArtikelart), 1);
    EXPECT_EQ(ReadPopupKST(*w->PopupMenuKST), 2);
    EXPECT_EQ(ReadPopupHersteller(*w->PopupMenuHersteller), 3);
    EXPECT_EQ(w->StaticTextKSTName->text(), "Halle 2");
    for (controls::StaticText* s : {w->StaticText17, w->StaticText34, w->StaticText18, w->StaticText24})
        EXPECT_EQ(s->text(), "A-100");
    EXPECT_FALSE(App.katalogchanged);

    // A rating beyond the bar's range fills it, never leaves the last gauge's.
    select("C-303");
    // Bar and text are set separately: for a rating of 1234 the bar stops at its maximum of 100,
    // while the text keeps the real figure.
    EXPECT_EQ(w->ProgressBar3->value(), 100);
    EXPECT_EQ(w->StaticText43->text(), "1234%");
}

// One selection runs its handler once and asks the database each question
// once: the History and Expenses lists share their read of the highest
// transaction id, which the next selection reads afresh.
TEST_P(SelectedGaugeTest, ASelectionSendsEachStatementOnce) {
    // Gauge 10 gets two transactions, and 302 becomes the highest id in the table. The price row
    // below hangs on 302, so the History list should end with two rows and the Expenses list with
    // one.
    exec(QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, user_id,"
                        " pruefer_id, rating) values (301, '2024-01-02', 10, 10, 0, 0, 0),"
                        " (302, '2024-02-03', 9, 10, 0, 0, 40)"));
    exec(QStringLiteral("insert into kosten (kosten_id, vorgang_id, betrag, status, kostenstelle_id)"
                        " values (31, 302, 1250, 0, 2)"));
    // slot is a reference to the pointer the program itself uses, picked by App.netdb. Assigning
    // to it therefore puts the recorder into the program's path, and the last line of the test
    // puts the original connection back.
    std::shared_ptr<trvdb::Connection>& slot = App.netdb == 1 ? App.db1 : App.netdb == 2 ? App.db2 : App.db;
    const std::shared_ptr<trvdb::Connection> original = slot;
    auto sent = std::make_shared<SentStatements>(original);
    slot = sent;
    // Counts by a part of the text, so the same question asked for different gauges matches
    // whatever values are bound to it.
    const auto times = [](const std::vector<std::pair<QString, trvdb::Params>>& all, const QString& part) {
        return std::count_if(all.begin(), all.end(), [&](const auto& s) { return s.first.contains(part); });
    };
    const QString highest = QStringLiteral("select max(vorgang_id) from vorgang");
    const QString display = QStringLiteral("artikel.user_geaendert, artikel.score, artikel.nextkal_score");

    // The second step still expects 302 because nothing was added. The third expects 303, which a
    // maximum remembered from an earlier selection would miss.
    for (const auto& [ident, newest] : {std::pair{"A-100", 302}, {"A-101", 302}, {"A-100", 303}}) {
        SCOPED_TRACE(ident);
        // The new row belongs to gauge 11 although A-100 is selected next: the highest id is taken
        // over the whole table, not per gauge. It goes in through the original connection, past
        // the recorder.
        if (newest == 303) {
            ASSERT_TRUE(
                trvdb::executeAlone(*original, QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum,"
                                                              " vorgangart_id, artikel_id) values (303,"
                                                              " '2024-03-01', 1, 11)")));
        }
        // Throws away what was noted before this point, so that the batch read below holds the
        // statements of this selection alone.
        sent->taken();
        select(ident);
        // The lists are filled by jobs that send statements of their own. Taken earlier, the batch
        // would lack some of them, and they would turn up in the next round.
        controls::waitForAllJobs(5000);
        const auto all = sent->taken();
        EXPECT_EQ(times(all, display), 1);
        EXPECT_EQ(times(all, highest), 1);
        // Compares each pair of statements with their values. The same text with other values is
        // allowed; an exact repeat means something was read twice.
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(all[i] == all[j]) << all[i].first.toStdString();
        EXPECT_EQ(App.newmaxhistorie, newest);
    }
    // Both lists were filled by that one read.
    select("A-101");
    // The loop ended on A-100, so another gauge is selected in between to make this a real change
    // of selection that fills the lists again.
    select("A-100");
    EXPECT_EQ(w->HistorieListBox1->listCount(), 2);
    EXPECT_EQ(w->KostenListBox->listCount(), 1);
    // The price is stored in cents, so the 1250 inserted above is shown as 12.50.
    EXPECT_EQ(w->EditFieldKosten1->text(), "12.50");
    slot = original;
}

TEST_P(SelectedGaugeTest, TheGaugesTypeDecidesWhetherItGoesWithoutAnInterval) {
    // Gauge 19 is not among the rows the fixture lists, so it is added by hand with its id in the
    // first cell, where the other rows carry theirs.
    w->ListeListBox1->addRow(QStringList{"19", "C-300", "", "", "", ""});
    // Type 5 has no interval, types 1 and 4 have one; each selection sets it anew.
    const struct {
        const char* ident;
        bool none;
    } cases[] = {{"A-100", false}, {"C-300", true}, {"A-103", false}, {"C-300", true}, {"A-100", false}};
    // Gauges with and without an interval alternate, so a flag left over from the gauge before
    // gives the wrong answer in the next step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ident);
        select(c.ident);
        EXPECT_EQ(App.keinintervall, c.none);
    }
}

TEST_P(SelectedGaugeTest, StateDecidesWhichCommandsAreEnabled) {
    // Issue point is cost centre 1 ("PMA"); A-100 stands at Dreherei.
    const struct {
        // The first five flags are toolbar commands. edit covers a whole group of editing
        // controls, certificate is PushButton4 and results is PushButton5. State and place count
        // together: a gauge in use can be checked out at the issue point (C-305) but not from
        // Dreherei (A-100).
        const char* ident;
        bool checkout, lock, change, extern_, auslagern, edit, certificate, results;
    } cases[] = {
        {"A-100", false, true, true, true, true, true, true, true},        // in use, not at the issue point
        {"C-305", true, true, true, true, true, true, false, false},       // in use at the issue point
        {"A-102", true, false, false, false, false, true, false, true},    // issued, at the issue point
        {"A-103", false, false, false, false, false, true, true, false},   // issued elsewhere
        {"A-101", false, true, false, false, false, true, true, false},    // locked
        {"B-201", false, false, false, true, false, true, true, false},    // external
        {"B-202", false, false, false, false, true, true, true, false},    // stored away
        {"B-200", false, false, false, false, false, false, false, false}, // scrapped
        {"B-203", false, false, false, false, false, true, false, false},  // mobile
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ident);
        select(c.ident);
        const auto* tb = w->Toolbar11;
        EXPECT_EQ(tb->TBCheckout->isEnabled(), c.checkout);
        EXPECT_EQ(tb->TBLock->isEnabled(), c.lock);
        EXPECT_EQ(tb->TBChange->isEnabled(), c.change);
        EXPECT_EQ(tb->TBExtern->isEnabled(), c.extern_);
        EXPECT_EQ(tb->TBAuslagern->isEnabled(), c.auslagern);
        // These controls share one rule and follow the edit flag together. In the table they are
        // off for the scrapped gauge alone; even a locked or stored-away gauge keeps them.
        for (QWidget* b : std::initializer_list<QWidget*>{
                 w->PushButtonModify, w->PushButtonDuplicate, w->PushButtonAdd, w->ButtonBearbeiten,
                 w->PopupMenuPruefkatalog, w->CheckBoxIntern, w->CheckBoxMasterGage, w->pushsaveMerkmale,
                 w->PushSaveMerkmale1, w->PushButton7})
            EXPECT_EQ(b->isEnabled(), c.edit) << b->objectName().toStdString();
        EXPECT_EQ(w->PushButton4->isEnabled(), c.certificate);
        EXPECT_EQ(w->PushButton5->isEnabled(), c.results);
        // Delete does not follow the state columns. It is offered as long as InUseArtikel finds no
        // use of the gauge, so the expected value is asked for here and not listed in the table.
        EXPECT_EQ(w->PushButtonDelete->isEnabled(), !InUseArtikel(App.index));
        // Always, whatever the state.
        for (QWidget* p : std::initializer_list<QWidget*>{w->PopupMenuArtikelart, w->PopupMenuHersteller,
                                                          w->PopupMenuKST, w->PushButton6, w->EditField1})
            EXPECT_FALSE(p->isEnabled()) << p->objectName().toStdString();
        // These stay enabled in every state of the table, even for the scrapped gauge whose
        // editing controls are off.
        for (QWidget* f :
             std::initializer_list<QWidget*>{w->EditierenEditField1, w->EditierenEditField8,
                                             w->EditFieldKosten, w->LittleArrows1, w->BevelButtonDiagram})
            EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString();
    }
}

TEST_P(SelectedGaugeTest, DeselectingEmptiesAndDisablesButKeepsNew) {
    select("A-100");
    // Index -1 means no row is selected; the handler runs for it as for any other change, and id
    // and state drop to 0.
    w->ListeListBox1->setListIndex(-1);
    EXPECT_EQ(App.index, 0);
    EXPECT_EQ(App.statuspm, 0);
    // The ident of the last gauge is kept on purpose of the check: only id and state say that
    // nothing is selected, so code must not take a filled toolid for a selection.
    EXPECT_EQ(App.toolid, "A-100");
    EXPECT_TRUE(w->EditierenEditField2->text().isEmpty());
    EXPECT_EQ(w->StaticText43->text(), "") << "no gauge, no rating";
    // With no gauge shown, the box stands ticked, the same start value "Neu" gives an empty form.
    EXPECT_TRUE(w->CheckBoxIntern->value());
    // Adding a gauge needs none to be selected, so "Neu" stays available while saving, duplicating
    // and the toolbar commands go off.
    EXPECT_TRUE(w->PushButtonModify->isEnabled());
    for (QAction* a : {w->Toolbar11->TBCheckout, w->Toolbar11->TBLock, w->Toolbar11->TBChange,
                       w->Toolbar11->TBExtern, w->Toolbar11->TBAuslagern})
        EXPECT_FALSE(a->isEnabled());
    for (QWidget* c :
         std::initializer_list<QWidget*>{w->PushButtonAdd, w->PushButtonDuplicate, w->EditFieldKosten,
                                         w->PopupMenuPruefkatalog, w->ButtonBearbeiten})
        EXPECT_FALSE(c->isEnabled());
    // The certificate name is emptied, but stays usable for the next gauge.
    EXPECT_TRUE(w->EditFieldKalibschein->text().isEmpty());
    EXPECT_TRUE(w->EditFieldKalibschein->isEnabled());
}

TEST_P(SelectedGaugeTest, WithoutAConnectionSelectingChangesNothing) {
    // The value 1 stands for "no connection" here, not for a connected state. It is set before the
    // selection because the handler looks at it first and then leaves id, fields and toolbar as
    // they were.
    App.connected = 1;
    select("A-100");
    EXPECT_EQ(App.index, 0);
    EXPECT_TRUE(w->EditierenEditField1->text().isEmpty());
    EXPECT_FALSE(w->Toolbar11->TBLock->isEnabled());
}

TEST_P(SelectedGaugeTest, AnInactiveManufacturerIsShownAndKeptOnSave) {
    exec(QStringLiteral("update artikel set hersteller_id = 5 where artikel_id = 10"));
    select("A-101");
    select("A-100");
    // Manufacturer 5 is no regular entry of the popup. It is put in for this gauge with the
    // suffix, so the field neither looks empty nor shows another maker.
    EXPECT_EQ(w->PopupMenuHersteller->text(), "M3 (inaktiv)");
    EXPECT_EQ(ReadPopupHersteller(*w->PopupMenuHersteller), 5);
    // Only the designation is changed. The save writes the manufacturer from the popup as well, so
    // id 5 survives only if the added entry carries the real id.
    w->EditierenEditField2->setText(QStringLiteral("geändert"));
    w->PushButtonAdd_Action();
    EXPECT_EQ(count("select hersteller_id from artikel where artikel_id = 10"), 5);
    // The entry belongs to that gauge alone.
    select("A-101");
    // The whole list is searched below, not just the entry shown, because an extra entry left
    // behind could still be chosen for this gauge.
    EXPECT_EQ(ReadPopupHersteller(*w->PopupMenuHersteller), 7);
    for (int r = 0; r < w->PopupMenuHersteller->listCount(); ++r)
        EXPECT_FALSE(w->PopupMenuHersteller->list(r).contains("inaktiv"));
}

// The popups were filled before another desk added a manufacturer and gave
// it to a gauge: the gauge shows it as the active entry it is.
TEST_P(SelectedGaugeTest, AnEntryAddedAtAnotherDeskSinceThePopupWasFilledIsNotShownInactive) {
    // Inserted after the popup was filled, id 50 is missing from it just as an inactive maker
    // would be. Absence from the popup alone therefore cannot decide about the suffix; the row's
    // own state has to.
    exec(QStringLiteral("insert into hersteller (hersteller_id, benennung1, status_id)"
                        " values (50, 'Neu Messtechnik', 1)"));
    exec(QStringLiteral("update artikel set hersteller_id = 50 where artikel_id = 10"));
    select("A-101");
    select("A-100");
    // The text has no suffix, and the entry still carries id 50, so a save would keep the maker.
    EXPECT_EQ(w->PopupMenuHersteller->text(), "Neu Messtechnik");
    EXPECT_EQ(ReadPopupHersteller(*w->PopupMenuHersteller), 50);
    for (int r = 0; r < w->PopupMenuHersteller->listCount(); ++r)
        EXPECT_FALSE(w->PopupMenuHersteller->list(r).contains("inaktiv"));
}

// A save after the catalogue choice changed deletes the gauge's default
// values, as ever; the question says so first, and how many.
TEST_P(SelectedGaugeTest, TheSaveQuestionNamesTheDefaultValuesItDeletes) {
    // One save with its starting point, the change made in the form, the text added to the
    // question, and the number of default values left afterwards.
    struct Case {
        const char* name;
        int stored;            // the gauge's catalogue
        bool untick;           // "Interne Kalibrierung" unticked
        const char* catalogue; // then chosen; nullptr keeps the choice
        int values;            // the gauge's default values before
        int language;
        const char* says; // after the question
        int after;        // default values after "OK"
    };
    // Singular, plural and language each have their own wording. With another catalogue the 3 old
    // values go and 2 new empty ones come, hence 2 afterwards; a catalogue without positions makes
    // the save refuse, so the 3 stay and the question announces nothing.
    const Case cases[] = {
        {"unticked", 2, true, nullptr, 3, 0, "\n\nDie 3 Vorgabewerte des Prüfmittels werden gelöscht.", 0},
        {"one value", 2, true, nullptr, 1, 0, "\n\nDer Vorgabewert des Prüfmittels wird gelöscht.", 0},
        {"English", 2, true, nullptr, 3, 1, "\n\nThe gage's 3 default values will be deleted.", 0},
        {"another catalogue", 2, false, "Katalog Ä", 3, 0,
         "\n\nDie 3 Vorgabewerte des Prüfmittels werden gelöscht; der gewählte Prüfkatalog legt neue ohne "
         "Werte an.",
         2},
        {"a catalogue without positions", 1, false, "Bügel", 3, 0, "", 3}, // the save is refused
        {"unchanged", 2, false, nullptr, 3, 0, "", 3},
        {"nothing to lose", 2, true, nullptr, 0, 0, "", 0},
    };
    // Counts by gauge and not by catalogue, so the values a newly chosen catalogue lays down are
    // included.
    const auto values = [this] { return count("select count(*) from vorgabewerte where artikel_id = 10"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The question is worded in the language set at the time of the save. App is shared by the
        // tests, so the setting goes back to 0 at the end.
        App.sprachversion = c.language;
        // The case before may have saved a change, so values, tick and catalogue are all put back
        // to a known start.
        exec(QStringLiteral("delete from vorgabewerte where artikel_id = 10"));
        exec(QStringLiteral("update artikel set intern = 1, pruefkatalog_id = %1 where artikel_id = 10")
                 .arg(c.stored));
        for (int i = 1; i <= c.values; ++i)
            exec(QStringLiteral(
                     "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id,"
                     " sollwert, ot, ut) values (10, %1, %2, 8, 500, 20, -20)")
                     .arg(c.stored)
                     .arg(i));
        // The rows were changed behind the form's back. Going by way of another gauge makes A-100
        // be read again with its new catalogue and values.
        select("A-101");
        select("A-100");
        ASSERT_TRUE(w->CheckBoxIntern->value());
        // A click runs the box's action as a user's click would, which setting the value need not
        // do.
        if (c.untick) w->CheckBoxIntern->click();
        if (c.catalogue) {
            ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(u(c.catalogue)));
        }
        const QString question = (c.language == 0 ? u("Möchten Sie die Änderungen wirklich sichern?")
                                                  : u("Do you want to save changes?")) +
                                 u(c.says);

        // Cancelled: nothing lost.
        responder.shown.clear();
        // Answer 1 is "Cancel" in this question. The second press below has no answer queued and
        // gets the default, which is "OK".
        responder.queueAnswer(1);
        w->PushButtonAdd->click();
        ASSERT_FALSE(responder.shown.empty());
        // Only the first box is compared, since others may follow it, such as the refusal for a
        // catalogue without positions.
        EXPECT_EQ(responder.shown[0].text, question);
        EXPECT_EQ(values(), c.values);

        responder.shown.clear();
        w->PushButtonAdd->click();
        ASSERT_FALSE(responder.shown.empty());
        EXPECT_EQ(responder.shown[0].text, question);
        // Counted after the save has finished: 0 where the values were deleted, 2 where the new
        // catalogue laid down its own, and 3 where nothing changed or the save was refused.
        EXPECT_EQ(values(), c.after);
    }
    App.sprachversion = 0;
}

// "Neu" pressed while the next gauge is still being shown (its lists give way
// as they fill) brings the empty form once that gauge is shown, not a form
// the rest of the gauge is written into.
TEST_P(SelectedGaugeTest, NewPressedWhileAGaugeIsShownEmptiesTheForm) {
    // The first gauge has to be complete before the timer is set, otherwise the press could fall
    // into the loading of that gauge instead of the next.
    select("A-101");
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    ASSERT_TRUE(w->PushButtonModify->isEnabled());
    bool pressed = false;
    // A zero timer fires when the event loop next runs. During select() that is the moment the
    // filling lists let events through, so the press arrives in the middle of the selection.
    QTimer::singleShot(0, w, [&] {
        pressed = true;
        w->PushButtonModify->click();
    });
    select("A-100");
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    // The press is held back until the gauge is shown, so events are processed once more to let
    // the waiting action run.
    QCoreApplication::processEvents();
    // Without this check the test could pass the later ones for the wrong reason, or fail in a way
    // that hides that the timer did not fire.
    ASSERT_TRUE(pressed);
    // The value 2 marks a pending new gauge, 1 a pending copy and 0 no pending add; the save uses
    // it to tell an insert from an update.
    EXPECT_EQ(App.editbutton, 2);
    EXPECT_TRUE(w->EditierenEditField1->text().isEmpty());
    EXPECT_FALSE(w->EditierenEditField1->isReadOnly());
    EXPECT_TRUE(w->EditFieldKosten1->text().isEmpty());
    EXPECT_TRUE(w->StaticText45->text().isEmpty());
    EXPECT_TRUE(w->StaticText40->text().isEmpty());
}

TEST_P(SelectedGaugeTest, NewEmptiesTheTabAndSelectingAnotherGaugeEndsIt) {
    // A gauge with a catalogue, whose state the tab tells.
    exec(QStringLiteral("update artikel set pruefkatalog_id = 1 where artikel_id = 10"));
    select("A-100");
    // The default background is what a field without a state colour has. The check after it makes
    // sure A-100 really is coloured, so that the return to plain means something.
    const QColor plain = QPalette().color(QPalette::Base);
    ASSERT_NE(w->EditierenEditField7->palette().color(QPalette::Base), plain);
    // Costs and catalogue state may arrive from a job after the selection returns, so they are
    // checked as filled only once the jobs are done.
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    ASSERT_FALSE(w->EditFieldKosten1->text().isEmpty());
    ASSERT_FALSE(w->StaticText45->text().isEmpty());
    w->PushButtonModify->click();
    // Nothing of the gauge shown before stays on the empty form.
    EXPECT_TRUE(w->EditFieldKosten1->text().isEmpty());
    EXPECT_TRUE(w->StaticText45->text().isEmpty());
    EXPECT_EQ(w->EditierenEditField7->palette().color(QPalette::Base), plain);
    EXPECT_EQ(w->EditierenEditField9->palette().color(QPalette::Base), plain);
    EXPECT_EQ(App.editbutton, 2);
    EXPECT_TRUE(w->EditierenEditField1->text().isEmpty());
    EXPECT_FALSE(w->EditierenEditField1->isReadOnly());
    // The empty form has no catalogue, and a gauge without one is stored without interval, so the
    // field starts at 0.
    EXPECT_EQ(w->EditierenEditField8->text(), "0");
    EXPECT_EQ(w->PopupMenuArtikelart->listIndex(), 0);
    EXPECT_TRUE(w->PopupMenuArtikelart->isEnabled());
    EXPECT_TRUE(w->CheckBoxIntern->value());
    EXPECT_FALSE(w->PushButtonDelete->isEnabled());
    EXPECT_FALSE(w->PushButtonDuplicate->isEnabled());
    // "Neu" empties the form but does not deselect: the program still holds gauge 10, and the
    // delete and duplicate buttons are switched off for as long as the add is pending.
    EXPECT_EQ(App.index, 10);

    // Nothing typed yet: the pending add ends without a question.
    select("A-101");
    EXPECT_EQ(App.editbutton, 0);
    EXPECT_TRUE(responder.shown.empty());

    // Something typed: the user is asked; keeping it leaves tab and gauge alone.
    w->PushButtonModify_Action();
    // One typed field is enough to make the pending add worth a question; the untouched form
    // before it ended silently.
    w->EditierenEditField1->setText(QStringLiteral("N-1"));
    // Answer 1 keeps the new gauge. The id must then stay 11, that of A-101, although the list was
    // moved to A-102.
    responder.queueAnswer(1);
    select("A-102");
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(App.editbutton, 2);
    EXPECT_EQ(App.index, 11);
    EXPECT_EQ(w->EditierenEditField1->text(), "N-1");
    // Discarding shows the selected gauge, whose save is an update again.
    select("A-103");
    EXPECT_EQ(App.editbutton, 0);
    EXPECT_EQ(App.index, 13);
    EXPECT_EQ(w->EditierenEditField1->text(), "A-103");
}

TEST_P(SelectedGaugeTest, NewGaugeIsSavedAndABadPriceIsRefused) {
    w->PushButtonModify_Action();
    w->EditierenEditField1->setText(QStringLiteral("N-1"));
    // Maker, cost centre and type have to be chosen, because a save without one of them is refused
    // before anything is stored.
    ASSERT_TRUE(w->PopupMenuHersteller->setText(QStringLiteral("M1")));
    ASSERT_TRUE(w->PopupMenuKST->setText(QStringLiteral("Dreherei")));
    ASSERT_TRUE(w->PopupMenuArtikelart->setText(QStringLiteral("Lehrring")));
    EXPECT_EQ(w->EditierenEditField8->text(), "0"); // no catalogue: stored without interval
    // In "1.23,56" the point is followed by two digits, so it cannot group thousands, and the
    // comma after it rules it out as the decimal mark. The other two contain letters.
    for (const char* bad : {"abc", "1.23,56", "12x"}) {
        SCOPED_TRACE(bad);
        responder.shown.clear();
        w->EditFieldKosten->setText(QString::fromUtf8(bad));
        w->PushButtonAdd_Action();
        EXPECT_EQ(count("select count(*) from artikel where ident_nr = ?", {QStringLiteral("N-1")}), 0);
        // Two boxes appear: the save question, answered with its default, and then the refusal of
        // the price. Nothing may have been stored by then.
        ASSERT_EQ(responder.shown.size(), 2u);
        // Marks that group nothing are named as ambiguous.
        const QString ambiguous =
            u("\n\n„1.23,56“ ist mehrdeutig: Punkt und Komma trennen darin weder Tausender "
              "noch Nachkommastellen.");
        EXPECT_EQ(responder.shown.back().text, u("Bitte geben Sie einen gültigen Betrag ein.") +
                                                   (QLatin1String(bad) == "1.23,56" ? ambiguous : QString()));
        // The add is still pending after a refusal, so the form keeps what was typed and the next
        // save is again an insert.
        EXPECT_EQ(App.editbutton, 2);
    }
    w->EditFieldKosten->setText(QStringLiteral("12,5"));
    w->PushButtonAdd_Action();
    EXPECT_EQ(App.editbutton, 0);
    // A comma is accepted as the decimal mark and a single decimal digit counts as tenths: "12,5"
    // becomes 1250 cents.
    EXPECT_EQ(count("select betrag from artikel where ident_nr = ?", {QStringLiteral("N-1")}), 1250);
}

// What the interval field shows while a new gauge is typed is what "Speichern"
// stores: without a test catalogue that is 0, and the gauge gets no due date.
TEST_P(SelectedGaugeTest, ANewGaugeShowsTheIntervalItIsStoredWith) {
    // The mouse clicks below go to real widgets, so the window has to be shown and the Edit tab
    // brought to the front.
    w->show();
    select("A-100");
    w->menuviewmenueditview->trigger();
    ASSERT_TRUE(w->PushButtonModify->isVisible());
    struct Case {
        const char* ident;
        const char* catalogue; // "" for none
        const char* shown;
        const char* stored; // intervall|nextkal
    };
    // The word "today" is replaced by the current date below. With a catalogue the type's 6 months
    // are stored, but the first due date is the day of the save and not six months later; without
    // one the date stays empty.
    const Case cases[] = {
        {"N-1", "", "0", "0|"},
        {"N-2", "Katalog Ä", "6", "6|today"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        QTest::mouseClick(w->PushButtonModify, Qt::LeftButton);
        ASSERT_EQ(App.editbutton, 2);
        w->EditierenEditField1->setText(QString::fromLatin1(c.ident));
        ASSERT_TRUE(w->PopupMenuHersteller->setText(QStringLiteral("M1")));
        ASSERT_TRUE(w->PopupMenuKST->setText(QStringLiteral("Dreherei")));
        ASSERT_TRUE(w->PopupMenuArtikelart->setText(QStringLiteral("Lehrring"))); // 6 months
        if (*c.catalogue) {
            ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(u(c.catalogue)));
        }
        // The arrows cannot show an interval the save would drop.
        QTest::mouseClick(w->LittleArrows1->upButton(), Qt::LeftButton);
        QTest::mouseClick(w->LittleArrows1->downButton(), Qt::LeftButton);
        EXPECT_EQ(w->EditierenEditField8->text(), QString::fromLatin1(c.shown));
        // The file name does not tell the database kind, so the picture is taken for one of them
        // only.
        if (GetParam() == trvdb::BackendKind::SqliteFile)
            ctltest::saveShot(w->grab(), QStringLiteral("new-gauge-%1.png").arg(QLatin1String(c.ident)));
        QTest::mouseClick(w->PushButtonAdd, Qt::LeftButton);
        ASSERT_EQ(App.editbutton, 0);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Cursor columns count from 1. A missing due date reads as empty text, so a gauge without
        // interval gives "0|".
        trvdb::Cursor row =
            conn->query(QStringLiteral("select intervall, nextkal from artikel where ident_nr = ?"),
                        {QString::fromLatin1(c.ident)});
        QString stored = row.text(1) + QLatin1Char('|') + row.text(2);
        row.close();
        EXPECT_EQ(stored, QString::fromLatin1(c.stored).replace(QStringLiteral("today"), today));
    }
    // A copy of a gauge that has an interval but no catalogue says the same.
    select("A-101");
    select("A-100");
    // The stored gauge shows its 12 months although it has no catalogue, whereas the copy shows
    // the 0 it would be saved with.
    ASSERT_EQ(w->EditierenEditField8->text(), "12");
    ASSERT_TRUE(w->PopupMenuPruefkatalog->text().isEmpty());
    QTest::mouseClick(w->PushButtonDuplicate, Qt::LeftButton);
    ASSERT_EQ(App.editbutton, 1);
    EXPECT_EQ(w->EditierenEditField8->text(), "0");
}

TEST_P(SelectedGaugeTest, CatalogueDuringANewGaugeTakesTheChosenTypesInterval) {
    // Gauge A-100 stays the selected one while the new gauge is typed. Its 12 months differ from
    // the 6 of "Lehrring", so the 6 below can only come from the type chosen in the form.
    select("A-100"); // type 1, 12 months
    w->PushButtonModify_Action();
    ASSERT_TRUE(w->PopupMenuArtikelart->setText(QStringLiteral("Lehrring")));
    // Entry 0 stands for no catalogue, which takes the interval down to 0; choosing one afterwards
    // brings in the interval of the type.
    w->PopupMenuPruefkatalog->setListIndex(0);
    EXPECT_EQ(w->EditierenEditField8->text(), "0");
    ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(QStringLiteral("Bügel")));
    EXPECT_EQ(w->EditierenEditField8->text(), "6");
    // Choosing a catalogue sets this flag, and showing a gauge clears it, as the first test
    // checks.
    EXPECT_TRUE(App.katalogchanged);
}

// Answers every box with its default; while the note of a finished delete is
// open, the reload selects the first row, as the real box's event loop lets it.
class ReloadDuringTheNote : public controls::RecordingResponder {
  public:
    // Not owned, and used without a check when a note arrives, so it has to be set before this
    // responder is put in place.
    Window1* w = nullptr;
    QVariant respond(const controls::DialogRequest& r) override {
        // Only the note moves the selection. Doing it at the question would change the gauge about
        // to be deleted. The base class then records the box and gives its default answer.
        if (r.kind == controls::DialogKind::Note) w->ListeListBox1->setListIndex(0);
        return RecordingResponder::respond(r);
    }
};

TEST_P(SelectedGaugeTest, AfterDeleteTheShownGaugeKeepsItsIdentOnEveryTab) {
    // Type 10 is the creation of the gauge. With the other transactions gone the gauge counts as
    // unused, and the delete is allowed.
    exec(QStringLiteral("delete from vorgang where artikel_id = 11 and vorgangart_id <> 10"));
    select("A-101");
    ReloadDuringTheNote reload;
    reload.w = w;
    // Declared after reload, so the scope ends first and the window goes back to the earlier
    // responder while reload still exists.
    controls::ScopedResponder scope(&reload);
    w->PushButtonDelete_Action();
    // Makes sure the delete really went through, since a refusal would bring no note and thus no
    // new selection to check.
    ASSERT_EQ(count("select count(*) from artikel where artikel_id = 11"), 0);
    ASSERT_EQ(w->ListeListBox1->listIndex(), 0);
    // The delete handler carries on after the note has closed. If it emptied these texts then, it
    // would wipe the ident of the gauge selected in the meantime.
    for (controls::StaticText* s : {w->StaticText17, w->StaticText18, w->StaticText24, w->StaticText34})
        EXPECT_EQ(s->text(), "A-100");
}

// Delete was offered for a gauge with nothing but its creation; another desk
// then issued, returned and checked it. The confirmed delete finds that
// history and keeps the gauge with all of it.
TEST_P(SelectedGaugeTest, DeleteRefusesAGaugeAnotherDeskUsedMeanwhile) {
    exec(QStringLiteral("delete from vorgang where artikel_id = 11 and vorgangart_id <> 10"));
    select("A-101");
    ASSERT_TRUE(w->PushButtonDelete->isEnabled());
    {
        // A connection of its own plays the other desk, so the program's window knows nothing of
        // these rows and Delete stays enabled from before.
        auto otherDesk = db->backend->connect();
        trvdb::TransactionGuard g(*otherDesk);
        // All three statements are committed together before the press: the transactions, a price
        // on the check, and the gauge's pointer to its latest transaction 903.
        for (const char* sql :
             {"insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, user_id) values"
              " (901, '2024-05-07  09:00', 1, 11, 1), (902, '2024-05-07  10:00', 4, 11, 1),"
              " (903, '2024-05-07', 8, 11, 0)",
              "insert into kosten (kosten_id, vorgang_id, betrag) values (901, 903, 950)",
              "update artikel set vorgang_id = 903, vorgangart_id = 8 where artikel_id = 11"})
            ASSERT_TRUE(g.execute(QString::fromLatin1(sql))) << sql;
        ASSERT_TRUE(g.commit());
    }
    // Taken before the press, so the creation and the three new transactions can be compared with
    // what is left afterwards.
    const int history = count(QStringLiteral("select count(*) from vorgang where artikel_id = 11"));

    w->PushButtonDelete->click(); // the question is answered "Löschen"

    // Read as a third desk sees the database.
    auto check = db->backend->connect();
    // This lambda reads through yet another connection, which sees committed data. Rows deleted in
    // a transaction that was then rolled back count as kept.
    auto number = [&](const char* sql) { return check->query(QString::fromLatin1(sql)).integer(1); };
    EXPECT_EQ(number("select count(*) from artikel where artikel_id = 11"), 1);
    EXPECT_EQ(number("select count(*) from vorgang where artikel_id = 11"), history);
    EXPECT_EQ(number("select count(*) from kosten where kosten_id = 901"), 1);
    // First the usual question, then the stop box: use is looked up again after the confirmation,
    // because the answer from the time of the selection may be out of date.
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].text, u("Möchten Sie das Prüfmittel wirklich löschen?"));
    EXPECT_EQ(responder.shown[1].kind, controls::DialogKind::Stop);
    EXPECT_EQ(responder.shown[1].title, u("Prüfmittel löschen"));
    EXPECT_EQ(responder.shown[1].text,
              u("Das Prüfmittel wurde inzwischen benutzt und kann nicht mehr gelöscht werden."));
    // Still shown, and no longer offered for deletion.
    EXPECT_FALSE(w->PushButtonDelete->isEnabled());
    EXPECT_EQ(w->EditierenEditField1->text(), "A-101");
    EXPECT_TRUE(w->EditierenEditField1->isReadOnly());
    EXPECT_EQ(w->StaticText17->text(), "A-101");
    if (GetParam() == trvdb::BackendKind::SqliteFile)
        ctltest::saveShot(w->grab(), QStringLiteral("delete-refused.png"));

    // Once the other desk's history is gone again, the delete goes ahead.
    exec(QStringLiteral("delete from vorgang where vorgang_id > 900"));
    exec(QStringLiteral("delete from kosten where kosten_id = 901"));
    // Whether Delete is offered was worked out when the gauge was shown, so it has to be selected
    // anew after the other desk's rows are gone.
    select("A-100");
    select("A-101");
    ASSERT_TRUE(w->PushButtonDelete->isEnabled());
    responder.shown.clear();
    w->PushButtonDelete->click();
    EXPECT_EQ(number("select count(*) from artikel where artikel_id = 11"), 0);
    EXPECT_EQ(responder.shown.back().text, u("Das Prüfmittel wurde gelöscht."));
}

TEST_P(SelectedGaugeTest, DuplicateProposesTheNextFreeIdent) {
    // The number of digits the proposal may count in. Starting from A-100, the idents A-101 to
    // A-103 are in use, which leads to A-104.
    App.pref_num1 = 3;
    select("A-100");
    w->PushButtonDuplicate_Action();
    EXPECT_EQ(App.editbutton, 1);
    EXPECT_EQ(w->EditierenEditField1->text(), "A-104"); // are taken
    EXPECT_FALSE(w->EditierenEditField1->isReadOnly());
    // This field and the certificate name belong to the source alone and are emptied, while the
    // ident becomes writable so that the proposal can be changed.
    EXPECT_TRUE(w->EditierenEditField5->text().isEmpty());
    EXPECT_TRUE(w->EditFieldKalibschein->text().isEmpty());
    EXPECT_TRUE(w->PopupMenuHersteller->isEnabled());
    // While the copy is pending, neither a new gauge nor another copy can be started; saving is
    // the way on.
    EXPECT_FALSE(w->PushButtonModify->isEnabled());
    EXPECT_FALSE(w->PushButtonDuplicate->isEnabled());
    EXPECT_TRUE(w->PushButtonAdd->isEnabled());

    w->PushButtonAdd_Action();
    EXPECT_EQ(App.editbutton, 0);
    EXPECT_EQ(count("select count(*) from artikel where ident_nr = 'A-104'"), 1);
}

// The unsaved copy shows what the new gauge has: no costs, no catalogue
// state and no state colours of the gauge it was copied from.
TEST_P(SelectedGaugeTest, DuplicateShowsNothingOfTheSourcesOwnLife) {
    App.pref_num1 = 3;
    exec(QStringLiteral("update artikel set pruefkatalog_id = 1 where artikel_id = 10"));
    select("A-100");
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    const QColor plain = QPalette().color(QPalette::Base);
    // These checks come first because empty fields on the copy prove nothing unless the source had
    // filled ones.
    ASSERT_FALSE(w->EditFieldKosten1->text().isEmpty());
    ASSERT_FALSE(w->StaticText45->text().isEmpty());
    ASSERT_FALSE(w->StaticText40->text().isEmpty());
    ASSERT_NE(w->EditierenEditField7->palette().color(QPalette::Base), plain);
    // Remembered before the press, since the form shows the copy afterwards and the source's text
    // could no longer be read from it.
    const QString designation = w->EditierenEditField2->text();
    QTest::mouseClick(w->PushButtonDuplicate, Qt::LeftButton);
    ASSERT_EQ(App.editbutton, 1);
    EXPECT_TRUE(w->EditFieldKosten1->text().isEmpty());
    EXPECT_TRUE(w->StaticText45->text().isEmpty());
    EXPECT_TRUE(w->StaticText40->text().isEmpty());
    EXPECT_EQ(w->EditierenEditField7->palette().color(QPalette::Base), plain);
    EXPECT_EQ(w->EditierenEditField9->palette().color(QPalette::Base), plain);
    // The master data is what the copy keeps.
    EXPECT_EQ(w->EditierenEditField2->text(), designation);
    EXPECT_EQ(w->EditierenEditField1->text(), "A-104");
}

// The copy shows and stores what its source holds: interval, type,
// catalogue, maker and cost centre. A cost centre made inactive since is no
// entry a new gauge can take: the copy shows none, and says so at its save.
TEST_P(SelectedGaugeTest, DuplicateStoresTheSourcesIntervalAndMasterData) {
    App.pref_num1 = 3;
    // The copy needs a catalogue to keep its 12 months; without one it would be stored with
    // interval 0.
    exec(QStringLiteral("update artikel set pruefkatalog_id = 1 where artikel_id = 10"));
    // The active case has to run first: the cost centre is not made active again, and the inactive
    // case ends the loop.
    for (const bool inactive : {false, true}) {
        SCOPED_TRACE(inactive ? "inactive cost centre" : "active cost centre");
        if (inactive) exec(QStringLiteral("update kostenstelle set status_id = 2 where kostenstelle_id = 2"));
        // Leaving A-100 and coming back reads it again after the cost centre's state was changed,
        // and shows the source instead of the copy saved in the first round.
        select("A-101");
        select("A-100");
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        ASSERT_EQ(w->EditierenEditField8->text(), "12");
        responder.shown.clear();
        QTest::mouseClick(w->PushButtonDuplicate, Qt::LeftButton);
        ASSERT_EQ(App.editbutton, 1);
        // Read from the form and not written out, because the copy saved in the first round takes
        // one ident and moves the next proposal on.
        const QString ident = w->EditierenEditField1->text();
        EXPECT_EQ(w->EditierenEditField8->text(), "12");
        EXPECT_EQ(w->StaticTextKSTName->text(), inactive ? "" : "Halle 2");
        // Id 0 means no entry is chosen. It is this missing choice that makes the save below
        // refuse.
        EXPECT_EQ(ReadPopupKST(*w->PopupMenuKST), inactive ? 0 : 2);
        EXPECT_EQ(ReadPopupPMTyp(*w->PopupMenuArtikelart), 1);
        EXPECT_EQ(ReadPopupHersteller(*w->PopupMenuHersteller), 3);
        QTest::mouseClick(w->PushButtonAdd, Qt::LeftButton);
        if (inactive) {
            // The refused copy stays pending, so the user can choose a cost centre and save again.
            // The message is the last box, after the ones asked before it.
            EXPECT_EQ(App.editbutton, 1);
            EXPECT_EQ(
                responder.texts().constLast(),
                u("Bitte wählen Sie unter Hersteller, Kostenstelle und Prüfmitteltyp einen Eintrag aus"));
            EXPECT_EQ(count(QStringLiteral("select count(*) from artikel where ident_nr = ?"), {ident}), 0);
            // Nothing was stored in this case, so there is no row to compare.
            break;
        }
        ASSERT_EQ(App.editbutton, 0) << responder.texts().join('|').toStdString();
        trvdb::Cursor row = conn->query(
            QStringLiteral("select intervall, artikelart_id, pruefkatalog_id, hersteller_id, kostenstelle_id"
                           " from artikel where ident_nr = ?"),
            {ident});
        ASSERT_FALSE(row.isNil() || row.eof());
        // In column order: interval 12, type 1, catalogue 1, maker 3 and cost centre 2, the same
        // ids the form showed.
        EXPECT_EQ(
            (QList<int>{row.integer(1), row.integer(2), row.integer(3), row.integer(4), row.integer(5)}),
            (QList<int>{12, 1, 1, 3, 2}));
        row.close();
    }
}

TEST_P(SelectedGaugeTest, CancelledDuplicateChangesNothing) {
    select("A-100");
    // Answer 1 turns the copy down at its question. The form must not have been touched by then,
    // which the certificate name shows, as a copy would have emptied it.
    responder.queueAnswer(1);
    w->PushButtonDuplicate_Action();
    EXPECT_EQ(App.editbutton, 0);
    EXPECT_EQ(w->EditierenEditField1->text(), "A-100");
    EXPECT_EQ(w->EditFieldKalibschein->text(), "KS-100.pdf");
}

TEST_P(SelectedGaugeTest, SelectionFillsThePropertiesTabByName) {
    {
        trvdb::TransactionGuard g(*conn);
        // The ids run against the alphabet: "Werkstoff" is 1 and "Auflösung" is 2. A list in id
        // order would therefore differ from one sorted by name.
        for (const auto& [id, name] : {std::pair{1, "Werkstoff"}, {2, "Auflösung"}, {3, "Länge"}})
            ASSERT_TRUE(g.execute("insert into merkmale (merkmal_id, benennung1, art) values (?,?,0)",
                                  {id, u(name)}));
        for (int id : {1, 2, 3})
            ASSERT_TRUE(
                g.execute("insert into artikelartmm (artikelart_id, merkmal_id) values (1, ?)", {id}));
        // A-100 lacks one of its type's characteristics; B-200 (scrapped) has them all.
        for (const auto& [gauge, merkmal, status, wert] : {std::tuple{10, 1, 0, "Stahl"},
                                                           {10, 2, 0, "0,01"},
                                                           {10, 3, 1, "150"},
                                                           {14, 1, 0, ""},
                                                           {14, 2, 0, ""},
                                                           {14, 3, 0, ""}})
            ASSERT_TRUE(g.execute("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert)"
                                  " values (?,?,0,?,?)",
                                  {gauge, merkmal, status, u(wert)}));
        // The guard has to be committed before the gauge is selected, otherwise the
        // characteristics would not be kept for the tab to read.
        ASSERT_TRUE(g.commit());
    }

    select("A-100");
    // Joins name and value from columns 1 and 2 of each row, so content and order are compared in
    // one go.
    auto cells = [](const controls::ListBox* l) {
        QStringList out;
        for (int r = 0; r < l->listCount(); ++r)
            out << l->cell(r, 1) + "=" + l->cell(r, 2);
        return out;
    };
    // The status picks the list: 0 goes to the first and 1 to the second, so "Länge" with status 1
    // stands alone there.
    EXPECT_EQ(cells(w->ListBoxprop1), (QStringList{u("Auflösung=0,01"), "Werkstoff=Stahl"}));
    EXPECT_EQ(cells(w->ListBoxprop2), QStringList{u("Länge=150")});
    EXPECT_TRUE(w->PushButton8->isEnabled());

    select("B-200");
    // Characteristics without a value are listed as well, so all three of B-200 appear although
    // their values are empty.
    EXPECT_EQ(w->ListBoxprop1->listCount(), 3);
    EXPECT_EQ(w->ListBoxprop2->listCount(), 0);
    // The scrapped gauge shows its characteristics but lets nobody change them.
    for (QWidget* b : std::initializer_list<QWidget*>{w->PushButton8, w->pushsaveMerkmale, w->PushButton7,
                                                      w->PushButton6, w->PushSaveMerkmale1})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// googletest accepts only letters, digits and underscores in such a name, and each must be unique
// within the suite. A further database kind would need its own case, or it would share the name of
// the default.
std::string backendName(const ::testing::TestParamInfo<trvdb::BackendKind>& info) {
    switch (info.param) {
    case trvdb::BackendKind::SqliteFile:
        return "Sqlite";
    case trvdb::BackendKind::Odbc:
        return "Odbc";
    default:
        return "Mysql";
    }
}

// Each TEST_P above runs three times, with the name from backendName at the end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(AllBackends, SelectedGaugeTest,
                         ::testing::Values(trvdb::BackendKind::SqliteFile, trvdb::BackendKind::Odbc,
                                           trvdb::BackendKind::Mysql),
                         backendName);

TEST(SelectedGaugeRules, NextFreeIdent) {
    // These idents make the search step on: from PM-0041 the numbers 0042 and 0043 are taken, so
    // 0044 is proposed.
    const QSet<QString> taken{"PM-0042", "PM-0043", "A002", "PM1001"};
    auto isTaken = [&](const QString& c) { return taken.contains(c); };
    // Leading zeros are kept (MS00007 to MS00008), and a number may outgrow the digits given
    // (PM999 to PM1000). Without digits at the end the last characters give way: "AB-X" with 3
    // keeps "A" and gets 001. An ident shorter than the digits, an empty one, or 0 digits leaves
    // the text as it is.
    const struct {
        const char* ident;
        int digits;
        const char* proposed;
    } cases[] = {
        {"PM-0041", 3, "PM-0044"}, {"PM999", 3, "PM1000"}, {"PM1000", 3, "PM1002"}, {"AB-X", 3, "A001"},
        {"MS00007", 5, "MS00008"}, {"0041", 4, "0042"},    {"AB", 3, "AB"},         {"", 1, ""},
        {"PM-7", 0, "PM-7"},       {"X9", 1, "X10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextFreeIdent(QString::fromUtf8(c.ident), c.digits, isTaken), QString::fromUtf8(c.proposed))
            << c.ident;
}

TEST(SelectedGaugeRules, DueDateAndStateColours) {
    // The month decides, not the day: on 5 March a date anywhere in March is yellow, even the 1st
    // that has passed. April is white, and 29 February is red.
    const QString today = QStringLiteral("2024-03-05");
    EXPECT_EQ(dueColour("2024-03-01", today), QColor(255, 255, 0));
    EXPECT_EQ(dueColour("2024-03-05", today), QColor(255, 255, 0));
    EXPECT_EQ(dueColour("2024-03-31", today), QColor(255, 255, 0));
    EXPECT_EQ(dueColour("2024-04-01", today), QColor(255, 255, 255));
    EXPECT_EQ(dueColour("2024-02-29", today), QColor(255, 0, 0));
    // No due date is no date: not overdue.
    EXPECT_FALSE(dueColour("", today));
    // A known state gives a colour; 0 and 7 give none at all, which is a different result from
    // white.
    EXPECT_EQ(stateColour(1), QColor(0, 255, 0));
    EXPECT_EQ(stateColour(6), QColor(128, 255, 255));
    EXPECT_FALSE(stateColour(7));
    EXPECT_FALSE(stateColour(0));
}

TEST(SelectedGaugeRules, PriceTextAndCents) {
    // Whole units have no leading zero, so 0 becomes ".00" and 5 cents ".05", and no thousands
    // marks are set.
    EXPECT_EQ(priceText(1234), "12.34");
    EXPECT_EQ(priceText(0), ".00");
    EXPECT_EQ(priceText(5), ".05");
    EXPECT_EQ(priceText(123456789), "1234567.89");
    // What priceText writes has to be readable by priceCents, since the text shown in a field is
    // read back at the save; that includes ".00".
    EXPECT_EQ(priceCents(priceText(1234)), 1234);
    EXPECT_EQ(priceCents(".00"), 0);
    // An empty field counts as a price of 0, whereas text that is no amount gives no value at all
    // and lets the caller refuse it.
    EXPECT_EQ(priceCents(""), 0);
    EXPECT_EQ(priceCents("12,5"), 1250);
    EXPECT_FALSE(priceCents("abc"));
    // A point followed by three digits groups thousands and the comma then marks the cents, giving
    // 123456. With two digits after the point the reading is unclear, and no value comes back.
    EXPECT_EQ(priceCents("1.234,56"), 123456);
    EXPECT_FALSE(priceCents("1.23,56"));
}

} // namespace
