// What the user types into the check wizards reaches the database as typed:
// steps left unmeasured, remarks of several lines, amounts and their cost
// centres; and the wizards' frames and captions. Driven from the main
// window's "Wizard..." button.
#include "TransactionTestSupport.h"

#include "../controls/Screenshots.h"

#include "mainwindow/GaugeList.h"
#include "measurement/MeasuredValueLists.h"
#include "measurement/WinMesswerte.h"
#include "measurement/ops/Rating.h"
#include "transactions/OneStepDialogs.h"
#include "transactions/WizardDate.h"
#include "transactions/wizzard1.h"
#include "transactions/wizzardSchrott.h"

#include <QApplication>
#include <QTest>
#include <functional>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

// Takes the user's path: openStep goes from the main list through wizzard1 to a wizard, measure
// and chooseFindingAndInspector fill it in, and the test presses OK itself. Results are read back
// by SQL, messages through responder.
class WizardEntry : public TransactionDb {
  protected:
    void SetUp() override {
        TransactionDb::SetUp();
        // Gauge 1: measured steps Ebenheit (row 0) and Zylinder (row 1,
        // 12.5 +-0.05), one attributive step.
        prepareCheckOfGaugeOne();
    }
    // Runs before the base class closes its own list of windows. wizzard1 and WinMesswerte are not
    // in that list, so after a test that failed half way it is this method that closes them.
    void TearDown() override {
        for (QWidget* open : std::initializer_list<QWidget*>{wizzard1::current(), wizzard12::current()})
            if (open) open->close();
        if (WinMesswerte::exists()) WinMesswerte::get()->close();
        // A wizard that closed itself on OK goes before the next one is asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Tests switch this to 1 for English, and the value outlives the fixture, so German is
        // restored for the next test.
        App.sprachversion = 0;
        TransactionDb::TearDown();
    }
    // "Wizard...", the action's radio button, "Weiter >".
    void openStep(int gauge, QRadioButton* wizzard1::*action) {
        // The gauge is selected first, as the button works on the main list's selection. gtest's
        // ASSERT macros need a function returning void, which is why the caller fetches the opened
        // wizard itself.
        selectInMainList(gauge);
        w->ButtonBearbeiten->click();
        wizzard1* first = wizzard1::current();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE((first->*action)->isEnabled());
        (first->*action)->click();
        first->ButtonWeiter->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    wizzard11* openIntervalCheck() {
        openStep(1, &wizzard1::RadioTestInt);
        return wizzard11::get();
    }
    // Selects a measured row, types the value and presses "Speichern".
    static void measure(CheckWizard* s, QPushButton* speichern, QLineEdit* value, int row,
                        const char* typed) {
        // The row comes first, since field and button act on the selected step; clearing then
        // removes what the selection may have put into the field. Static, because lambdas without
        // a capture call it further down.
        s->TestIntListBox1->setListIndex(row);
        value->clear();
        QTest::keyClicks(value, QString::fromLatin1(typed));
        QTest::mouseClick(speichern, Qt::LeftButton);
    }
    static void chooseFindingAndInspector(CheckWizard* s) {
        ASSERT_TRUE(s->PopupMenu1->setText(u("Einsatzfähig")));
        ASSERT_TRUE(s->PopupMenu2->setText(u("Prüfer Weiß")));
    }
    QStringList shownOf(controls::DialogKind kind) const {
        QStringList out;
        for (const auto& r : responder.shown)
            if (r.kind == kind) out << r.title + QLatin1Char('|') + r.text;
        return out;
    }
};
TARVELO_ON_ALL_BACKENDS(WizardEntry);

// Adds nothing to the fixture. gtest instantiates by class name, so tests under this name run on
// the SQLite file alone, while those of WizardEntry run on every back-end.
class WizardEntryOnFile : public WizardEntry {};
INSTANTIATE_TEST_SUITE_P(File, WizardEntryOnFile, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);

} // namespace

// ---- steps left unmeasured --------------------------------------------------------

TEST_P(WizardEntry, AStepLeftUnmeasuredIsStoredShownAndRatedAsNotMeasured) {
    wizzard11* s = openIntervalCheck();
    ASSERT_TRUE(s->isVisible());
    // Zylinder measured on its nominal value; Ebenheit left alone.
    measure(s, s->PushButton1, s->EditField4, 1, "12,5");
    ASSERT_EQ(s->TestIntListBox1->cell(1, 18), "0");
    // Zylinder earns its 11 points, the clear attributive step none;
    // Ebenheit counts neither way.
    EXPECT_EQ(s->StaticText20->text(), "Bewertung: 50 %");
    chooseFindingAndInspector(s);
    responder.shown.clear();
    QTest::mouseClick(s->ButtonOK, Qt::LeftButton);
    ASSERT_EQ(shownTexts(), QStringList{u("Intervallprüfung erfolgreich durchgeführt")});

    // Values are stored as whole numbers in units of 0.00001, so the typed 12,5 becomes 1250000.
    // The unmeasured step 4 has a row too, but its actual value and finding are empty, not 0.
    // Transaction 6 follows the fixture's five.
    EXPECT_EQ(
        rows(QStringLiteral("select pruefpos_id, istwert, befund_id from vorgangpos where vorgang_id = 6"
                            " and mark is null order by pruefpos_id")),
        (QStringList{"1|1250000|0", "4||"}));
    EXPECT_EQ(vorgang(6, "rating"), "50");
    // Rated again from the stored rows, the check keeps its rating.
    startratingitem(1);
    EXPECT_EQ(vorgang(6, "rating"), "50");

    // The results window lists Ebenheit as not measured, neither in nor out
    // of tolerance, and its entry fields hold no zeros.
    App.index = 1;
    App.vorgangid = 6;
    WinMesswerte* m = WinMesswerte::get();
    controls::ListBox* list = m->ListBox1;
    int ebenheit = -1, zylinder = -1;
    // Rows are found by the step's name, so their order in the window is left open. A step that is
    // missing keeps its -1 and fails at the ASSERTs below.
    for (int r = 0; r < list->listCount(); ++r) {
        if (list->cell(r, 1) == "Ebenheit") ebenheit = r;
        if (list->cell(r, 1) == "Zylinder") zylinder = r;
    }
    ASSERT_GE(ebenheit, 0);
    ASSERT_GE(zylinder, 0);
    EXPECT_EQ(list->cell(ebenheit, 3), "nicht gemessen");
    EXPECT_FALSE(list->cellItalic(ebenheit, 3));
    EXPECT_FALSE(list->cell(zylinder, 3).contains(QStringLiteral("gemessen")));
    list->setListIndex(ebenheit);
    EXPECT_EQ(m->MesswerteEditField3->text(), "nicht gemessen");
    EXPECT_EQ(m->MesswerteEditField6->text(), "");
    // The German window has to be gone, pending delete included, before the language changes;
    // otherwise the next get() could hand back the same window with its German texts.
    m->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App.sprachversion = 1;
    m = WinMesswerte::get();
    ASSERT_NE(m->ListBox1->listCount(), 0);
    // The row number comes from the German window, so this line relies on both languages listing
    // the steps in the same order.
    EXPECT_EQ(m->ListBox1->cell(ebenheit, 3), "not measured");
}

TEST_P(WizardEntryOnFile, OkWithNoStepMeasuredAsksFirstInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        App.sprachversion = language;
        wizzard11* s = openIntervalCheck();
        chooseFindingAndInspector(s);
        // Counted anew in every pass, because the first one saves a transaction: 5 rows before the
        // German pass, 6 before the English one. The new id is taken to be the count plus one, so
        // ids must run from 1 without gaps.
        const int before = count("vorgang");
        // Return in the question keeps the wizard as it is.
        responder.shown.clear();
        // No answer is queued, so the responder falls back on its default, which stands for Return
        // here. The test expects that to cancel: same wizard, still visible, no new row.
        QTest::mouseClick(s->ButtonOK, Qt::LeftButton);
        ASSERT_EQ(responder.shown.size(), 1u);
        // A reference into responder.shown, so its checks have to come before the clear() further
        // down.
        const controls::DialogRequest& asked = responder.shown[0];
        EXPECT_EQ(asked.kind, controls::DialogKind::Question);
        EXPECT_EQ(asked.text, language == 0
                                  ? u("Für keinen Prüfschritt wurde ein Istwert gespeichert. Soll die "
                                      "Intervallprüfung ohne Messwerte gespeichert werden?")
                                  : u("No actual value has been saved for any test step. Save the "
                                      "interval calibration without measured values?"));
        EXPECT_EQ(asked.buttons,
                  language == 0 ? (QStringList{"Speichern", "Abbrechen"}) : (QStringList{"Save", "Cancel"}));
        EXPECT_EQ(wizzard11::get(), s);
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(count("vorgang"), before);

        responder.shown.clear();
        responder.queueAnswer(0);
        QTest::mouseClick(s->ButtonOK, Qt::LeftButton);
        EXPECT_EQ(shownOf(controls::DialogKind::Note).size(), 1);
        // The closed wizard can still be read here, because its pending delete is run at the end
        // of the pass.
        EXPECT_FALSE(s->isVisible());
        const int n = before + 1;
        EXPECT_EQ(
            rows(QStringLiteral("select istwert from vorgangpos where vorgang_id = ? and mark is null"), {n}),
            (QStringList{"", ""}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- remarks of several lines ---------------------------------------------------

TEST_P(WizardEntryOnFile, ReturnInARemarkStartsANewLineAndRecordsNothing) {
    // open brings up a wizard and returns its remark field; stillOpen looks the window up afresh
    // after the typing. The two check wizards have the remark on another tab, which must be turned
    // to first; the repair needs no such step.
    const struct Case {
        const char* name;
        std::function<QPlainTextEdit*()> open;
        std::function<bool()> stillOpen;
    } cases[] = {
        {"interval check",
         [this]() -> QPlainTextEdit* {
             wizzard11* s = openIntervalCheck();
             s->TabPanel1->setValue(2);
             return s->EditField6;
         },
         [] { return wizzard11::get()->isVisible(); }},
        {"check",
         [this]() -> QPlainTextEdit* {
             openStep(1, &wizzard1::RadioTest);
             wizzard12* s = wizzard12::current();
             if (!s) return nullptr;
             s->TabPanel1->setValue(2);
             return s->EditField6;
         },
         [] { return wizzard12::current() && wizzard12::current()->isVisible(); }},
        {"repair",
         [this]() -> QPlainTextEdit* {
             openStep(1, &wizzard1::RadioRep);
             return wizzard13::get()->EditField1;
         },
         [] { return wizzard13::get()->isVisible(); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const int before = count("vorgang");
        QPlainTextEdit* remark = tc.open();
        ASSERT_NE(remark, nullptr);
        QApplication::setActiveWindow(remark->window());
        remark->setFocus();
        responder.shown.clear();
        QTest::keyClicks(remark, QStringLiteral("erste Zeile"));
        // A Return that the field did not use itself could travel on to the wizard and press a
        // button there. No dialog, an open wizard and an unchanged row count together show that it
        // stayed a line break.
        QTest::keyClick(remark, Qt::Key_Return);
        QTest::keyClicks(remark, QStringLiteral("zweite"));
        EXPECT_EQ(remark->toPlainText(), QStringLiteral("erste Zeile\nzweite"));
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(',').toStdString();
        EXPECT_TRUE(tc.stillOpen());
        EXPECT_EQ(count("vorgang"), before);
        remark->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(WizardEntry, ARemarkOfTwoLinesIsRecordedWhole) {
    wizzard11* s = openIntervalCheck();
    measure(s, s->PushButton1, s->EditField4, 0, "-25");
    measure(s, s->PushButton1, s->EditField4, 1, "12,5");
    chooseFindingAndInspector(s);
    s->TabPanel1->setValue(2);
    s->EditField6->setFocus();
    QTest::keyClicks(s->EditField6, QStringLiteral("Taster"));
    QTest::keyClick(s->EditField6, Qt::Key_Return);
    QTest::keyClicks(s->EditField6, u("getauscht"));
    responder.shown.clear();
    QTest::mouseClick(s->ButtonOK, Qt::LeftButton);
    ASSERT_EQ(shownTexts(), QStringList{u("Intervallprüfung erfolgreich durchgeführt")});
    // The note is the finding, a full stop and a space, then the remark with its line break kept.
    // It is read back on each back-end this fixture runs on.
    EXPECT_EQ(vorgang(6, "notes"), u("Einsatzfähig. Taster\ngetauscht"));
}

// ---- amounts and their cost centres ---------------------------------------------

TEST_P(WizardEntryOnFile, AnAmountWithoutItsCostCentreIsRefusedNeverBookedToNone) {
    // The members are functions because the windows do not exist yet when the table is built; each
    // call looks up the one open at that time. ready fills in what the save needs besides the
    // costs and is empty for the repair.
    struct Wizard {
        const char* name;
        std::function<void()> open;
        std::function<CheckWizardBase*()> window;
        std::function<QCheckBox*()> costs;
        std::function<QRadioButton*()> split;
        std::function<QLineEdit*(int)> amount; // 0 total, 1 and 2 the shares
        std::function<void()> ready;           // what else the save needs
        std::function<QPushButton*()> ok;
    };
    const Wizard wizards[] = {
        {"interval check", [this] { openIntervalCheck(); }, [] { return wizzard11::get(); },
         [] { return wizzard11::get()->CheckBox1; }, [] { return wizzard11::get()->RBeinzelkosten; },
         [](int k) -> QLineEdit* {
             wizzard11* s = wizzard11::get();
             return k == 0 ? s->EditBetrag : (k == 1 ? s->EditBetrag1 : s->EditBetrag2);
         },
         [] {
             // One measured step is enough here: the question about saving without measured values
             // then does not come up.
             wizzard11* s = wizzard11::get();
             measure(s, s->PushButton1, s->EditField4, 1, "12,5");
             chooseFindingAndInspector(s);
         },
         [] { return wizzard11::get()->ButtonOK; }},
        {"check", [this] { openStep(1, &wizzard1::RadioTest); }, [] { return wizzard12::current(); },
         [] { return wizzard12::current()->CheckBox1; }, [] { return wizzard12::current()->RBeinzelkosten; },
         [](int k) -> QLineEdit* {
             wizzard12* s = wizzard12::current();
             return k == 0 ? s->EditBetrag : (k == 1 ? s->EditBetrag1 : s->EditBetrag2);
         },
         [] {
             wizzard12* s = wizzard12::current();
             measure(s, s->PushButton1, s->EditField4, 0, "-25");
             measure(s, s->PushButton1, s->EditField4, 1, "12,5");
             chooseFindingAndInspector(s);
         },
         [] { return wizzard12::current()->ButtonOK; }},
        {"repair", [this] { openStep(1, &wizzard1::RadioRep); }, [] { return wizzard13::get(); },
         [] { return wizzard13::get()->CheckBox1; }, [] { return wizzard13::get()->RBeinzelkosten; },
         [](int k) -> QLineEdit* {
             wizzard13* s = wizzard13::get();
             return k == 0 ? s->EditBetrag : (k == 1 ? s->EditBetrag1 : s->EditBetrag2);
         },
         [] {}, [] { return wizzard13::get()->ButtonOK; }},
    };
    // The id the next booking will get. The fixture holds five transactions and each wizard books
    // one, so the passes work with 6, 7 and 8.
    int n = 6;
    const int costRows = count("kosten");
    for (const Wizard& wz : wizards) {
        SCOPED_TRACE(wz.name);
        wz.open();
        CheckWizardBase* s = wz.window();
        ASSERT_NE(s, nullptr);
        wz.ready();
        // Presses OK and expects exactly one Stop, with nothing written and the wizard still open.
        // It captures by reference, so s and n are those of the running pass, and it leaves
        // App.sprachversion at the language given.
        const auto refused = [&](int language) {
            App.sprachversion = language;
            responder.shown.clear();
            QTest::mouseClick(wz.ok(), Qt::LeftButton);
            EXPECT_EQ(
                shownOf(controls::DialogKind::Stop),
                QStringList{language == 0
                                ? u("Kostenstelle|Bitte wählen Sie für jeden Betrag eine Kostenstelle aus.")
                                : u("Cost centre|Please choose a cost centre for every amount.")});
            EXPECT_EQ(count("vorgang"), n - 1);
            // Each wizard already finished has left two cost rows: none extra for n = 6, two for n
            // = 7, four for n = 8.
            EXPECT_EQ(count("kosten"), costRows + 2 * (n - 6));
            EXPECT_TRUE(s->isVisible());
        };
        // Total costs on a gauge whose own cost centre is not offered.
        QTest::mouseClick(wz.costs(), Qt::LeftButton);
        s->PopupKST->setListIndex(-1);
        QTest::keyClicks(wz.amount(0), QStringLiteral("3"));
        refused(0);
        // Split costs: the second share starts without a cost centre.
        QTest::mouseClick(wz.split(), Qt::LeftButton);
        ASSERT_TRUE(s->PopupKST2->isEnabled());
        ASSERT_EQ(s->PopupKST2->listIndex(), -1);
        QTest::keyClicks(wz.amount(1), QStringLiteral("7"));
        QTest::keyClicks(wz.amount(2), QStringLiteral("5,50"));
        refused(1);
        // A second refusal of the same entries shows that the first did not let them through. It
        // also sets the language back to German for the save.
        refused(0);

        ASSERT_TRUE(s->PopupKST2->setText(u("Lager Süd")));
        responder.shown.clear();
        QTest::mouseClick(wz.ok(), Qt::LeftButton);
        EXPECT_TRUE(shownOf(controls::DialogKind::Stop).isEmpty()) << shownTexts().join(',').toStdString();
        QStringList booked;
        for (const QString& r :
             rows(QStringLiteral("select k.betrag, s.benennung1 from kosten k, kostenstelle s"
                                 " where k.kostenstelle_id = s.kostenstelle_id"
                                 " and k.vorgang_id = ? order by k.kosten_id"),
                  {n}))
            booked << QString::number(r.section(QLatin1Char('|'), 0, 0).toDouble()) + QLatin1Char('|') +
                          r.section(QLatin1Char('|'), 1);
        // Amounts are kept in hundredths: 7 becomes 700 and 5,50 becomes 550. The 3 typed as total
        // is not booked once the costs are split. Dreherei comes from the wizard, as the test
        // picks nothing for the first share.
        EXPECT_EQ(booked, (QStringList{u("700|Dreherei"), u("550|Lager Süd")}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++n;
    }
}

// ---- frames and captions ----------------------------------------------------------

namespace {

// A wizard's frame has a title and a close box and nothing else: no
// minimise or maximise box, and it is no plain window, which window managers
// give those boxes whatever it asks for. Its size is fixed.
void expectWizardFrame(QWidget* wizard) {
    const Qt::WindowFlags f = wizard->windowFlags();
    // Qt::Dialog is 3 and contains the bit of Qt::Window, which is 1. A plain test with & would
    // therefore accept an ordinary window too; comparing the masked type tells them apart.
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(f & Qt::CustomizeWindowHint);
    EXPECT_TRUE(f & Qt::WindowTitleHint);
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_EQ(wizard->minimumSize(), wizard->maximumSize());
    EXPECT_FALSE(wizard->isModal());
}

// The caption shows its whole text and ends before its value starts.
void expectBeside(const QLabel* caption, const QWidget* value) {
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width())
        << caption->text().toStdString();
    // right() is the last pixel column inside the label: at x 10 and width 50 it is 59, and a
    // value at 60 passes. Both widgets need the same parent, since these positions are relative to
    // it.
    EXPECT_LT(caption->geometry().right(), value->x()) << caption->text().toStdString();
    EXPECT_LE(value->geometry().right(), value->parentWidget()->width());
}

} // namespace

TEST_P(WizardEntryOnFile, EveryWizardHasATitleAndCloseBoxFrameAndItsIdentCaptionBesideTheValue) {
    selectInMainList(1);
    w->ButtonBearbeiten->click();
    wizzard1* first = wizzard1::current();
    ASSERT_NE(first, nullptr);
    expectWizardFrame(first);
    expectBeside(first->StaticText3, first->StaticToolId);
    EXPECT_EQ(first->StaticToolId->text(), "PM-001");
    // The instruction's every line lies inside the window.
    const QLabel* instruction = first->StaticText1;
    // For a label that wraps its text, heightForWidth gives the height all lines need at the
    // present width; if that exceeds the label's height, the last ones are cut off.
    EXPECT_LE(instruction->heightForWidth(instruction->width()), instruction->height());
    EXPECT_LE(instruction->geometry().right(), first->width() - 8);
    EXPECT_LE(instruction->geometry().bottom(), first->StaticText3->y());
    ctltest::saveShot(first->grab(), QStringLiteral("wizzard1.png"));
    ctltest::saveScreenShot(QStringLiteral("wizzard1-screen.png"));
    // frameGeometry() includes the title bar and border drawn by the window manager, which grab()
    // leaves out.
    ctltest::saveScreenShot(QStringLiteral("wizzard1-frame.png"),
                            first->frameGeometry().adjusted(-4, -4, 4, 4));
    first->close();
    // Without this the closed window could still be the current() one when openIntervalCheck
    // presses the button again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    wizzard11* interval = openIntervalCheck();
    expectWizardFrame(interval);
    expectBeside(interval->StaticText3, interval->statictoolid);
    interval->close();

    openStep(1, &wizzard1::RadioTest);
    ASSERT_NE(wizzard12::current(), nullptr);
    expectWizardFrame(wizzard12::current());
    expectBeside(wizzard12::current()->StaticText3, wizzard12::current()->statictoolid);
    wizzard12::current()->close();

    openStep(1, &wizzard1::RadioRep);
    wizzard13* repair = wizzard13::get();
    expectWizardFrame(repair);
    expectBeside(repair->StaticText3, repair->StaticToolId);
    EXPECT_EQ(repair->StaticToolId->text(), "PM-001");
    ctltest::saveShot(repair->grab(), QStringLiteral("wizzard13.png"));
    repair->close();

    // Opened directly with the gauge's id and ident instead of through wizzard1, so no selection
    // in the main list is needed.
    wizzard14* extension = wizzard14::openFor(1, QStringLiteral("PM-001"));
    expectWizardFrame(extension);
    expectBeside(extension->StaticText3, extension->StaticToolId);
    ctltest::saveShot(extension->grab(), QStringLiteral("wizzard14.png"));
    extension->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    App.index = 1;
    App.toolid = QStringLiteral("PM-001");
    // This call takes no arguments; gauge and ident reach it through App, set just before.
    showWizzardSchrott();
    wizzardSchrott* scrap = wizzardSchrott::current();
    ASSERT_NE(scrap, nullptr);
    expectWizardFrame(scrap);
    expectBeside(scrap->StaticText3, scrap->EditToolId);
    scrap->PushButton1->click();
    wizzardSchrott2* scrap2 = wizzardSchrott2::current();
    ASSERT_NE(scrap2, nullptr);
    expectWizardFrame(scrap2);
    expectBeside(scrap2->StaticText3, scrap2->StaticToolId);
    ctltest::saveShot(scrap2->grab(), QStringLiteral("schrott2.png"));
    scrap2->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(WizardEntryOnFile, TheTransactionDialogsShowTheirIdentCaptionBesideTheColumnOfFields) {
    App.index = 3;
    App.toolid = u("PM-ÄÖ");
    App.pmidentnr = u("PM-ÄÖ");
    WindowAusgabe* issue = WindowAusgabe::get();
    expectBeside(issue->StaticText3, issue->EditToolId);
    // The fields below keep starting in one column with the ident.
    EXPECT_EQ(issue->PopupMenuUser->x(), issue->EditToolId->x());
    EXPECT_EQ(issue->EditField1Notes->x(), issue->EditToolId->x());
    ctltest::saveShot(issue->grab(), QStringLiteral("issue.png"));
    issue->close();

    WindowRuecknahme* back = WindowRuecknahme::get();
    expectBeside(back->StaticText3, back->EditToolId);
    // The field column is tied to the ident: moving EditToolId to make room for the caption
    // without moving EditUser fails here.
    EXPECT_EQ(back->EditUser->x(), back->EditToolId->x());
    back->close();

    DialogKSTWechsel* change = DialogKSTWechsel::get();
    expectBeside(change->StaticText3, change->StaticToolId);
    EXPECT_EQ(change->PopupMenuKST->x(), change->StaticToolId->x());
    ctltest::saveShot(change->grab(), QStringLiteral("kstwechsel.png"));
    change->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
