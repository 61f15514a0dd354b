// The check wizard driven as a user drives it: the action choice from the
// main window, the check step's tabs, its rating and its finish.
#include "TransactionTestSupport.h"
#include "support/ToolTips.h"

#include "../controls/Screenshots.h"

#include "controls/CalendarWindow.h"
#include "mainwindow/GaugeList.h"
#include "measurement/GraphCanvas.h"
#include "measurement/ops/NumberText.h"
#include "measurement/ops/Rating.h"
#include "measurement/ops/RatingScore.h"
#include "transactions/WizardDate.h"
#include "transactions/WizardParts.h"
#include "transactions/wizzard1.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QToolTip>
#include <QUrl>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

using testenv::tipOf;

// Row 0 "Ebenheit": nominal -25, upper 0, lower -1234.56789, uncertainty 7
// (zone code 1, evaluation 2). Row 1 "Zylinder": 12.5 +-0.05, uncertainty 3.
// One attributive step, "Sichtprüfung".
class CheckWizardDb : public TransactionDb {
  protected:
    void SetUp() override {
        TransactionDb::SetUp();
        giveGaugeOneItsCheckSteps();
        App.pref_kspath.clear();
        App.sprachversion = 0;
        App.pref_listboxcolor = false;
        CalendarModule::gReturnDate.reset();
    }
    void TearDown() override {
        for (QWidget* open : std::initializer_list<QWidget*>{wizzard1::current(), wizzard12::current()})
            if (open) open->close();
        App.sprachversion = 0;
        TransactionDb::TearDown();
    }
    void selectGauge(int id) {
        selectInMainList(id);
        ASSERT_EQ(App.index, id);
    }
    // "Wizard...", "Prüfung", "Weiter >" for the selected gauge.
    wizzard12* openCheck(int gauge) {
        selectGauge(gauge);
        w->ButtonBearbeiten->click();
        wizzard1* first = wizzard1::current();
        if (!first) return nullptr;
        first->RadioTest->click();
        first->ButtonWeiter->click();
        return wizzard12::current();
    }
    // Types a value for a measured row and presses "Speichern".
    static void save(wizzard12* s, int row, const QString& value, const QString& remark = {}) {
        s->TestIntListBox1->setListIndex(row);
        s->EditField4->setText(value);
        s->EditField5->setText(remark);
        s->PushButton1->click();
    }
    QStringList shownOf(controls::DialogKind kind) const {
        QStringList out;
        for (const auto& r : responder.shown)
            if (r.kind == kind) out << r.title + QLatin1Char('|') + r.text;
        return out;
    }
    // Rates both measured steps inside their tolerance and chooses finding and inspector.
    static void fillValid(wizzard12* s) {
        save(s, 0, QStringLiteral("-25"));
        save(s, 1, QStringLiteral("12,501"), QStringLiteral("Ref. R1"));
        s->PopupMenu1->setText(u("Einsatzfähig"));
        s->PopupMenu2->setText(u("Prüfer Weiß"));
    }
};
TARVELO_ON_ALL_BACKENDS(CheckWizardDb);

// The same, on the file back-end only, for what does not touch the database.
class CheckWizardWindow : public CheckWizardDb {};
INSTANTIATE_TEST_SUITE_P(File, CheckWizardWindow, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);

} // namespace

TEST_P(CheckWizardWindow, TheActionChoiceOffersWhatTheGaugesStateAllows) {
    // statuspm, no interval, testintern, catalogue, calibrated -> interval check, check, repair, extension
    const struct Case {
        int state;
        bool noInterval;
        int intern, catalogue, calibrated;
        const char* enabled;
    } cases[] = {
        {1, true, 1, 1, 1, "0111"},  {1, true, 0, 0, 0, "0110"},  {1, false, 1, 1, 1, "1111"},
        {1, false, 1, 1, 0, "1110"}, {1, false, 1, 0, 1, "0011"}, {1, false, 2, 1, 1, "0011"},
        {1, false, 0, 1, 0, "0010"}, {2, true, 1, 1, 1, "0010"},  {2, false, 1, 1, 1, "0110"},
        {2, false, 0, 1, 1, "0010"}, {5, true, 0, 0, 1, "0110"},  {5, false, 1, 1, 1, "1110"},
        {5, false, 1, 0, 1, "0010"}, {4, false, 1, 1, 1, "0000"}, {3, false, 1, 1, 1, "0000"},
        {6, true, 1, 1, 1, "0000"},  {7, false, 1, 1, 1, "0000"}, {8, false, 1, 1, 1, "0000"},
        {0, false, 1, 1, 1, "0000"},
    };
    w->StaticText17->setText(QStringLiteral("PM-001"));
    w->indextext->setText(QStringLiteral("1"));
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message()
                     << tc.state << tc.noInterval << tc.intern << tc.catalogue << tc.calibrated);
        App.statuspm = tc.state;
        App.keinintervall = tc.noInterval;
        App.testintern = tc.intern;
        App.pruefkatalog_id = tc.catalogue;
        App.kalibvorgangid = tc.calibrated;
        wizzard1* s = wizzard1::get();
        QString got;
        for (QRadioButton* b : {s->RadioTestInt, s->RadioTest, s->RadioRep, s->RadioKST})
            got += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(got, QLatin1String(tc.enabled));
        EXPECT_FALSE(s->ButtonWeiter->isEnabled());
        EXPECT_EQ(s->RadioClicked, 0);
        EXPECT_EQ(s->StaticToolId->text(), "PM-001");
        EXPECT_EQ(s->index, 1);
        EXPECT_TRUE(s->ButtonAbbruch->isDefault());
        s->close();
    }
}

// The pointer resting on a greyed choice or on "Weiter >" reads why.
TEST_P(CheckWizardWindow, TheGreyedChoicesSayWhy) {
    const struct {
        int state, calibrated;
        const char *extension, *weiter;
    } cases[] = {
        {1, 0, "Dieses Prüfmittel hat noch keine Kalibrierung, deren Prüfzeitraum verlängert werden kann.",
         "Bitte wählen Sie zuerst eine Aktion aus."},
        {2, 1, "Nur für ein Prüfmittel im Status „Im Gebrauch“.", "Bitte wählen Sie zuerst eine Aktion aus."},
        {4, 1, "Nur für ein Prüfmittel im Status „Im Gebrauch“.",
         "In seinem Status bietet dieses Prüfmittel hier keine Aktion an."},
    };
    w->StaticText17->setText(QStringLiteral("PM-001"));
    w->indextext->setText(QStringLiteral("1"));
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.state);
        App.statuspm = tc.state;
        App.keinintervall = false;
        App.testintern = 1;
        App.pruefkatalog_id = 1;
        App.kalibvorgangid = tc.calibrated;
        wizzard1* s = wizzard1::get();
        s->show();
        ASSERT_FALSE(s->RadioKST->isEnabled());
        EXPECT_EQ(tipOf(s->RadioKST), u(tc.extension));
        EXPECT_EQ(tipOf(s->ButtonWeiter), u(tc.weiter));
        s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QToolTip::hideText();
}

TEST_P(CheckWizardWindow, WeiterOpensTheChosenStepAndOnlyAChoiceEnablesIt) {
    selectGauge(1);
    w->ButtonBearbeiten->click();
    wizzard1* s = wizzard1::current();
    ASSERT_TRUE(s && s->isVisible());
    EXPECT_EQ(s->windowTitle(), u("Wizard - Prüfmittel (1 von 2)"));
    // Without a choice (not reachable through the window) the stop box, and the step stays.
    s->ButtonWeiter_Action();
    EXPECT_EQ(shownOf(controls::DialogKind::Stop), QStringList{u("Wizard|Bitte wählen Sie eine Aktion aus")});
    EXPECT_EQ(wizzard1::current(), s);
    // "Prüfung" then "Reparatur": the repair step (L's) is asked for, and the choice step closes.
    s->RadioTest->click();
    EXPECT_EQ(s->RadioClicked, 2);
    EXPECT_TRUE(s->ButtonWeiter->isEnabled());
    s->RadioRep->click();
    EXPECT_EQ(s->RadioClicked, 3);
    EXPECT_FALSE(s->RadioTest->isChecked());
    s->ButtonWeiter->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wizzard1::current(), nullptr);
    EXPECT_EQ(wizzard12::current(), nullptr);
    // A double click opens it too; with the preference off the edit tab turns up instead.
    App.pref_listdblclick = 1;
    w->ListeListBox1_DoubleClick();
    ASSERT_NE(wizzard1::current(), nullptr);
    wizzard1::current()->ButtonAbbruch->click();
    App.pref_listdblclick = 0;
    w->ListeListBox1_DoubleClick();
    EXPECT_EQ(wizzard1::current(), nullptr);
}

TEST_P(CheckWizardWindow, TheCheckStepOpensBoundToItsGaugeAndStaysSo) {
    App.pref_waehrung = QStringLiteral("CHF");
    App.pref_kspath = testenv::freshDir(QStringLiteral("ks"));
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(wizzard1::current(), nullptr);
    EXPECT_EQ(s->statictoolid->text(), "PM-001");
    EXPECT_EQ(s->StaticText1->text(), "1");
    EXPECT_EQ(s->TabPanel1->value(), 0);
    EXPECT_EQ(s->TabPanel1->caption(2), "Kosten und Ergebnisse");
    ASSERT_EQ(s->TestIntListBox1->listCount(), 2);
    EXPECT_EQ(s->TestIntListBox1->cell(0, 1), "Ebenheit");
    EXPECT_EQ(s->TestIntListBox2->listCount(), 1);
    EXPECT_EQ(s->bewertungstart, 33);
    EXPECT_EQ(s->StaticText20->text(), "Bewertung: 0 %");
    EXPECT_EQ(s->EditFieldKalibDatum->text(), wizarddate::text(QDate(2024, 5, 7)));
    EXPECT_EQ(wizarddate::parse(s->EditFieldKalibDatum->text()), QDate(2024, 5, 7));
    EXPECT_GT(s->PopupMenu1->listCount(), 0);
    EXPECT_EQ(s->PopupMenu1->listIndex(), -1);
    EXPECT_GT(s->PopupMenu2->listCount(), 0);
    EXPECT_EQ(s->PopupMenu2->listIndex(), -1);
    EXPECT_EQ(s->PopupKST->text(), "Dreherei");
    EXPECT_EQ(s->PopupKST1->text(), "Dreherei");
    EXPECT_EQ(s->PopupKST2->listIndex(), -1);
    for (controls::StaticText* c : {s->StaticText17, s->StaticText18, s->StaticText19})
        EXPECT_EQ(c->text(), "CHF");
    EXPECT_FALSE(s->CheckBox2->isVisibleTo(s));
    EXPECT_TRUE(s->CheckBox2->value());
    EXPECT_TRUE(s->EditFieldKalibschein->isVisibleTo(s));
    EXPECT_FALSE(s->PushButton1->isEnabled());
    EXPECT_TRUE(s->ButtonOK->isDefault());

    // Work begun, then the main list moves to another gauge and the wizard is passed through again.
    save(s, 1, QStringLiteral("12,501"), QStringLiteral("bleibt"));
    selectGauge(2);
    w->ButtonBearbeiten->click();
    ASSERT_NE(wizzard1::current(), nullptr);
    EXPECT_EQ(wizzard1::current()->StaticToolId->text(), "PM-002");
    wizzard1::current()->RadioTest->setEnabled(true); // whatever PM-002 allows
    wizzard1::current()->RadioTest->click();
    wizzard1::current()->ButtonWeiter->click();
    EXPECT_EQ(wizzard12::current(), s);
    EXPECT_EQ(s->index, 1);
    EXPECT_EQ(s->statictoolid->text(), "PM-001");
    EXPECT_EQ(s->TestIntListBox1->cell(1, 11), "bleibt");
    EXPECT_EQ(s->TestIntListBox1->cell(1, 22), "1250100");

    // English tab captions; a new opening after "Abbrechen" reads the selection anew.
    s->PushButton2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wizzard12::current(), nullptr);
    App.sprachversion = 2;
    App.pref_kspath.clear();
    exec(QStringLiteral("update artikel set status_id = 5 where artikel_id = 1"));
    s = openCheck(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TabPanel1->caption(0), "Measuring Values");
    EXPECT_EQ(s->TabPanel1->caption(1), "Attributive");
    EXPECT_EQ(s->TabPanel1->caption(2), "Expenses and Results");
    EXPECT_EQ(s->TestIntListBox1->cell(1, 22), "");
    EXPECT_EQ(s->TestIntListBox1->cell(1, 11), "");
    EXPECT_TRUE(s->CheckBox2->isVisibleTo(s));
    EXPECT_FALSE(s->EditFieldKalibschein->isVisibleTo(s));
}

TEST_P(CheckWizardWindow, SelectingAMeasuredStepFillsTheGroupAndTheSelectionComesBack) {
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    controls::ListBox* list = s->TestIntListBox1;
    list->setCell(1, 11, QStringLiteral("Notiz"));
    list->setListIndex(1);
    EXPECT_EQ(s->EditField1->text(), "Zylinder");
    EXPECT_EQ(s->EditField3->text(), "12.50000");
    EXPECT_EQ(s->EditField4->text(), ".00000");
    EXPECT_EQ(s->EditField5->text(), "Notiz");
    EXPECT_EQ(s->EditField7->text(), u("Hinweis ä"));
    EXPECT_EQ(s->StaticText5->text(), "mm");
    EXPECT_EQ(s->StaticText6->text(), "mm");
    EXPECT_EQ(s->mu, 3);
    EXPECT_EQ(s->ezone, 1);
    EXPECT_EQ(App.testpmpref, "R'1");
    EXPECT_TRUE(s->PushButton1->isEnabled());
    EXPECT_TRUE(s->BevelButton2->isEnabled());
    // Another step first empties every field.
    list->setListIndex(0);
    EXPECT_EQ(s->EditField5->text(), "");
    EXPECT_EQ(s->EditField7->text(), "");
    EXPECT_EQ(s->Listenboxrow, 0);
    // Taking the selection away brings the row selected last back.
    list->setListIndex(-1);
    EXPECT_EQ(list->listIndex(), 0);
    EXPECT_EQ(s->EditField1->text(), "Ebenheit");
    EXPECT_TRUE(s->PushButton1->isEnabled());
    // A row the list no longer has: no selection, no loop, no failure.
    list->setListIndex(1);
    list->removeRow(1);
    list->setListIndex(-1);
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_FALSE(s->PushButton1->isEnabled());
    list->deleteAllRows();
    list->setListIndex(-1);
    EXPECT_EQ(list->listIndex(), -1);
}

TEST_P(CheckWizardWindow, StripesPaintEvenRowsOnlyAndNeverTakeTheBackground) {
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    App.rgb_r = 210;
    App.rgb_g = 225;
    App.rgb_b = 210;
    for (bool on : {true, false}) {
        App.pref_listboxcolor = on;
        for (int row = 0; row < 4; ++row) {
            QImage cell(40, 10, QImage::Format_RGB32);
            cell.fill(Qt::white);
            QPainter g(&cell);
            EXPECT_FALSE(s->TestIntListBox1_CellBackgroundPaint(g, row, 1, cell.size()));
            EXPECT_FALSE(s->TestIntListBox2_CellBackgroundPaint(g, row, 2, cell.size()));
            g.end();
            const bool painted = on && row % 2 == 0;
            EXPECT_EQ(cell.pixelColor(39, 8), painted ? QColor(210, 225, 210) : QColor(Qt::white));
            EXPECT_EQ(cell.pixelColor(0, 9), QColor(Qt::white)); // the bottom line stays
        }
    }
}

TEST_P(CheckWizardWindow, SavingAValueRatesItWithTheValueThatIsRecorded) {
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    controls::ListBox* list = s->TestIntListBox1;
    // Row 1: nominal 12.5, +-0.05, uncertainty 3 (half of it 1.5).
    const struct Case {
        const char* typed;
        int language;
        const char* col5; // "" when refused
        const char *raw, *result, *code;
        bool italic;
    } cases[] = {
        {"12,501", 0, "12.50100", "1250100", "i.O.", "0", false},
        {"12.55", 1, "12.55000", "1255000", "Unc.zone.", "2", false},
        {"12,54999", 0, "12.54999", "1254999", "Uns.Ber.", "2", false},
        {"12.6", 0, "12.60000", "1260000", "n.i.O.", "1", true},
        {"+12.4", 1, "12.40000", "1240000", "n.O.K.", "1", true},
        {"12.500004", 0, "12.50000", "1250000", "i.O.", "0", false},
        {"", 0, "", "", "", "", false},
        {"12a", 1, "", "", "", "", false},
        {"1-2", 0, "", "", "", "", false},
        {"--5", 0, "", "", "", "", false},
        {"+,.", 0, "", "", "", "", false},
        {"12,5,0", 0, "", "", "", "", false},
        {"99999", 0, "", "", "", "", false}, // beyond what a rating can take
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.typed);
        App.sprachversion = tc.language;
        const QStringList before = {list->cell(1, 5), list->cell(1, 13), list->cell(1, 18),
                                    list->cell(1, 22)};
        responder.shown.clear();
        save(s, 1, QString::fromLatin1(tc.typed), QStringLiteral("R"));
        EXPECT_EQ(list->listIndex(), 1);
        if (!*tc.col5) {
            EXPECT_EQ(shownOf(controls::DialogKind::Stop),
                      QStringList{tc.language
                                      ? QStringLiteral("Input Error|Please enter numercal data only")
                                      : QStringLiteral("Eingabefehler|Bitte geben Sie nur Zahlenwerte ein")});
            EXPECT_EQ(
                (QStringList{list->cell(1, 5), list->cell(1, 13), list->cell(1, 18), list->cell(1, 22)}),
                before);
            continue;
        }
        EXPECT_TRUE(responder.shown.empty());
        EXPECT_EQ(list->cell(1, 5), QLatin1String(tc.col5));
        EXPECT_EQ(list->cell(1, 22), QLatin1String(tc.raw));
        EXPECT_EQ(list->cell(1, 6), QLatin1String(tc.result));
        EXPECT_EQ(list->cell(1, 18), QLatin1String(tc.code));
        EXPECT_EQ(list->cell(1, 11), "R");
        EXPECT_EQ(list->cellItalic(1, 5), tc.italic);
        // The step points follow the rating of the very value in column 22.
        const int value =
            DoRatingValue(QString::fromLatin1(tc.raw).toInt(), 1250000, 5000, -5000, 3, 0, 1, 0);
        EXPECT_EQ(list->cell(1, 13),
                  value == 101 ? QStringLiteral("11") : QString::number(std::clamp(value, 0, 100) / 10.0));
        // The group shows the row again, the value in its list form.
        EXPECT_EQ(s->EditField4->text(), QLatin1String(tc.col5));
        EXPECT_EQ(s->ist, QLatin1String(tc.col5));
    }
    // 0.00403 is stored and rated as 403, exactly what the check records.
    list->setCell(1, 2, QStringLiteral(".00400"));
    list->setCell(1, 3, QStringLiteral("+.00003"));
    list->setCell(1, 4, QStringLiteral("-.00003"));
    list->setCell(1, 15, QStringLiteral("0"));
    list->setListIndex(0);
    save(s, 1, QStringLiteral("0,00403"));
    EXPECT_EQ(list->cell(1, 22), "403");
    EXPECT_EQ(list->cell(1, 18), "0"); // the limit itself is inside
    EXPECT_EQ(CorrectFloat(list->cell(1, 5)), "403");
}

TEST_P(CheckWizardWindow, TheScoreCountsBothListsWithOneRoundingRule) {
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    // Ticking on the box and clicking the name both move the score.
    controls::ListBox* attr = s->TestIntListBox2;
    attr->setCellCheck(0, 2, true);
    EXPECT_EQ(attr->cell(0, 13), "0");
    // The rating is the one the check keeps: the measured steps not yet
    // saved do not count, the passed attributive step does.
    EXPECT_EQ(s->StaticText20->text(), "Bewertung: 100 %");
    EXPECT_FALSE(s->TestIntListBox2_CellClick(0, 1, 3, 3));
    EXPECT_FALSE(attr->cellCheck(0, 2));
    EXPECT_EQ(attr->cell(0, 13), "11");
    EXPECT_EQ(s->rating, 0);
    s->TestIntListBox2_CellClick(0, 2, 3, 3); // only the name counts
    s->TestIntListBox2_CellAction(0, 1);
    EXPECT_EQ(s->rating, 0);
    s->TestIntListBox2_CellClick(0, 1, 3, 3);
    EXPECT_EQ(s->rating, 100);
    // Selecting the attributive step empties and disables the measured fields.
    s->TestIntListBox1->setListIndex(1);
    attr->setListIndex(0);
    EXPECT_EQ(s->EditField1->text(), "");
    EXPECT_FALSE(s->PushButton1->isEnabled());
    EXPECT_FALSE(s->EditField4->isEnabled());

    // The steps' points: fractions and halves to the nearest whole number, a
    // half away from zero, after every row.
    const struct Case {
        QStringList measured, attributive;
        int bewertung;
    } cases[] = {
        {{"2"}, {"0", "11"}, 20},
        {{"7.3", "7.3"}, {}, 8}, // 3.7 -> 4, 4 + 3.7 = 7.7 -> 8
        {{"11", "11", "11", "11", "11", "11", "11"}, {"0"}, 11},
        {{}, {"0", "0", "11"}, 22},
        {{"10.5"}, {}, 1}, // 0.5 -> 1
    };
    for (const Case& tc : cases) {
        s->TestIntListBox1->deleteAllRows();
        attr->deleteAllRows();
        for (const QString& p : tc.measured) {
            QStringList cells(23);
            cells[13] = p;
            s->TestIntListBox1->addRow(cells);
        }
        for (const QString& p : tc.attributive) {
            QStringList cells(15);
            cells[13] = p;
            attr->addRow(cells);
        }
        s->bewertungstart = 11 * int(tc.measured.size() + tc.attributive.size());
        s->computeScore();
        EXPECT_EQ(s->bewertung, tc.bewertung) << tc.measured.join(',').toStdString();
    }
    // A measured step not yet saved and no attributive step: nothing counts.
    App.sprachversion = 1;
    s->computeScore();
    EXPECT_EQ(s->StaticText20->text(), u("Rating: –"));
    EXPECT_EQ(s->rating, -1);
}

TEST_P(CheckWizardWindow, AStepNeverLosesMoreThanItsOwnPoints) {
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    controls::ListBox* list = s->TestIntListBox1;
    // "NF" with narrowed limits rates 12.5365 above 100 without being "outside" (101).
    const int value = DoRatingValue(1253650, 1250000, 5000, -5000, 3000, 0, 2, 1);
    ASSERT_GT(value, 100);
    ASSERT_NE(value, 101);
    list->setCell(1, 14, QStringLiteral("1"));
    list->setCell(1, 15, QStringLiteral("3000"));
    list->setCell(1, 16, QStringLiteral("2"));
    list->setListIndex(0);
    save(s, 1, QStringLiteral("12.5365"));
    EXPECT_EQ(list->cell(1, 13), "10");
    save(s, 0, QStringLiteral("-25"));
    EXPECT_GE(s->bewertung, 1);
    EXPECT_LE(s->bewertung, s->bewertungstart);
}

TEST_P(CheckWizardWindow, CostsSwitchAndModesOnlyEnableAndNeverClear) {
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    auto state = [s] {
        QString out;
        for (QWidget* c :
             std::initializer_list<QWidget*>{s->RBgesamtkosten, s->RBeinzelkosten, s->EditBetrag, s->PopupKST,
                                             s->EditBetrag1, s->EditBetrag2, s->PopupKST1, s->PopupKST2})
            out += c->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out + (s->RBgesamtkosten->isChecked() ? "G" : "") +
               (s->RBeinzelkosten->isChecked() ? "E" : "");
    };
    EXPECT_EQ(state(), "00000000");
    s->CheckBox1->setValue(true);
    EXPECT_EQ(state(), "11110000G");
    s->EditBetrag->setText(QStringLiteral("10"));
    s->RBeinzelkosten->click();
    EXPECT_EQ(state(), "11001111E");
    s->EditBetrag1->setText(QStringLiteral("5"));
    s->RBgesamtkosten->click();
    EXPECT_EQ(state(), "11110000G");
    s->RBeinzelkosten->click();
    s->CheckBox1->setValue(false);
    EXPECT_EQ(state(), "00000000G");
    s->CheckBox1->setValue(true);
    EXPECT_EQ(state(), "11110000G");
    EXPECT_EQ(s->EditBetrag->text(), "10");
    EXPECT_EQ(s->EditBetrag1->text(), "5");
    // The reset box.
    s->CheckBox2->setValue(false);
    EXPECT_FALSE(s->resetextern);
    s->CheckBox2->setValue(true);
    EXPECT_TRUE(s->resetextern);
}

TEST_P(CheckWizardWindow, CalendarReferenceAndBackWorkForReal) {
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    // A picked date goes into the field in the short form and reads back as that day.
    CalendarModule::gReturnDate = QDateTime(QDate(2024, 4, 30), QTime(8, 0));
    s->BevelButton1->click();
    EXPECT_EQ(wizarddate::parse(s->EditFieldKalibDatum->text()), QDate(2024, 4, 30));
    ASSERT_TRUE(CalendarModule::gReturnDate.has_value());
    EXPECT_EQ(CalendarModule::gReturnDate->date(), QDate::currentDate());
    // A cancelled calendar leaves the field alone.
    responder.queueAnswer(int(QDialog::Rejected));
    s->BevelButton1->click();
    EXPECT_EQ(wizarddate::parse(s->EditFieldKalibDatum->text()), QDate(2024, 4, 30));
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].title, "Kalender");

    // The reference button hands over to the reference dialog.
    App.referencedlg = 0;
    s->TestIntListBox1->setListIndex(1);
    s->EditField5->setText(QStringLiteral("vorher"));
    s->BevelButton2->click();
    EXPECT_EQ(App.referencedlg, 12);
    EXPECT_EQ(s->EditField5->text(), "vorher");

    // "< Zurück": the step goes, a fresh choice step comes.
    s->ButtonZurueck->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wizzard12::current(), nullptr);
    ASSERT_NE(wizzard1::current(), nullptr);
    EXPECT_EQ(wizzard1::current()->RadioClicked, 0);
    EXPECT_FALSE(wizzard1::current()->ButtonWeiter->isEnabled());
    EXPECT_TRUE(wizzard1::current()->RadioTest->isEnabled());
}

TEST_P(CheckWizardWindow, TheRemarkMenusCutCopyAndPasteThroughTheClipboard) {
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    QClipboard* clip = QGuiApplication::clipboard();
    s->TestIntListBox1->setListIndex(1);
    s->EditField5->setText(QStringLiteral("Ref. R1"));
    s->EditField6->setText(u("Bemerkung ä"));
    s->EditField5->setSelection(0, 3);
    // A context click pops the field's own menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), s->EditField5->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(s->EditField5, &click);
    EXPECT_TRUE(s->ContextualMenu1->isVisible());
    QStringList items;
    for (QAction* a : s->ContextualMenu1->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Ausschneiden", "Kopieren", u("Einfügen")}));
    s->ContextualMenu1->actions()[1]->trigger(); // copy: the selection
    s->ContextualMenu1->hide();
    EXPECT_EQ(clip->text(), "Ref");
    EXPECT_EQ(s->EditField5->text(), "Ref. R1");
    s->ContextualMenu2->actions()[0]->trigger(); // cut the other field: nothing selected, all of it
    EXPECT_EQ(clip->text(), u("Bemerkung ä"));
    EXPECT_EQ(s->EditField6->text(), "");
    EXPECT_EQ(s->EditField5->text(), "Ref. R1");
    s->ContextualMenu1->actions()[2]->trigger(); // paste replaces the selection
    EXPECT_EQ(s->EditField5->text(), u("Bemerkung ä. R1"));
    clip->clear();
    s->ContextualMenu2_Action(u("Einfügen"));
    EXPECT_EQ(s->EditField6->text(), "");
    s->ContextualMenu2_Action(QStringLiteral("Paste")); // not this language's item
    s->EditField6->setText(QStringLiteral("x"));
    s->ContextualMenu2_Action(QStringLiteral("Copy"));
    EXPECT_EQ(clip->text(), "");
}

TEST_P(CheckWizardWindow, ACertificateIsTakenByDroppingARealFile) {
    App.pref_kspath = testenv::freshDir(QStringLiteral("ksfolder"));
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    const QString dir = testenv::freshDir(QStringLiteral("drop"));
    auto pdf = [&](const QString& name) {
        const QString path = QDir(dir).filePath(name);
        QPdfWriter writer(path);
        QPainter g(&writer);
        g.drawText(100, 100, QStringLiteral("Kalibrierschein"));
        g.end();
        return path;
    };
    auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        // As a drag arrives: it enters the field, then it is dropped there.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s->EditFieldKalibschein, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s->EditFieldKalibschein, &event);
    };
    const QString first = pdf(QStringLiteral("KS-neu.pdf"));
    const QString text = QDir(dir).filePath(QStringLiteral("notiz.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    // Not a certificate type, and a first item without a file: nothing.
    drop({QUrl::fromLocalFile(text), QUrl::fromLocalFile(first)});
    drop({QUrl(QStringLiteral("https://example.com/a.pdf")), QUrl::fromLocalFile(first)});
    EXPECT_EQ(s->EditFieldKalibschein->text(), "");
    EXPECT_TRUE(responder.shown.empty());
    // A PDF: name, path and the field's colour.
    drop({QUrl::fromLocalFile(first), QUrl::fromLocalFile(text)});
    EXPECT_EQ(s->EditFieldKalibschein->text(), "KS-neu.pdf");
    EXPECT_EQ(s->ksfilename, "KS-neu.pdf");
    EXPECT_EQ(App.ksfilename, "KS-neu.pdf");
    EXPECT_EQ(App.ksfilenameandpath, QFileInfo(first).absoluteFilePath());
    EXPECT_EQ(s->EditFieldKalibschein->palette().color(QPalette::Base), QColor(255, 240, 200));
    // A name a gauge already carries is refused, and the first drop stays.
    drop({QUrl::fromLocalFile(pdf(QStringLiteral("KS-100.pdf")))});
    exec(QStringLiteral("update artikel set kalib_schein = 'KS-200.pdf' where artikel_id = 2"));
    drop({QUrl::fromLocalFile(pdf(QStringLiteral("KS-200.pdf")))});
    EXPECT_EQ(shownOf(controls::DialogKind::Stop),
              QStringList{u("Intervallprüfung|Kalibrierschein mit diesem Namen bereits vorhanden.")});
    EXPECT_EQ(s->EditFieldKalibschein->text(), "KS-100.pdf");
    EXPECT_EQ(s->ksfilename, "KS-100.pdf");
}

// A certificate double-clicked on the desktop starts the program with it:
// the next check takes it as a drop on its field; a cancelled check gives it
// back to the next one.
TEST_P(CheckWizardWindow, ACertificateHandedOverAtStartArrivesAsADrop) {
    App.pref_kspath = testenv::freshDir(QStringLiteral("ksfolder"));
    const QString dir = testenv::freshDir(QStringLiteral("given"));
    const QString given = QDir(dir).filePath(QStringLiteral("KS-start.pdf"));
    {
        QPdfWriter writer(given);
        QPainter g(&writer);
        g.drawText(100, 100, QStringLiteral("Kalibrierschein"));
    }
    auto messages = [this] {
        QStringList out;
        for (const auto& r : responder.shown)
            if (r.kind == controls::DialogKind::Message) out << r.text;
        return out;
    };
    wizardparts::handOverCertificate(given);
    // The start says where the file goes.
    wizardparts::tellHandedOverCertificate();
    EXPECT_EQ(
        messages(),
        QStringList{u("Der Kalibrierschein „KS-start.pdf“ wird der nächsten Prüfung oder "
                      "Intervallprüfung angefügt, die Sie im Wizard beginnen (Prüfmittel > Wizard...).")});
    responder.shown.clear();
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EditFieldKalibschein->text(), "KS-start.pdf");
    EXPECT_EQ(s->ksfilename, "KS-start.pdf");
    EXPECT_EQ(App.ksfilenameandpath, QFileInfo(given).absoluteFilePath());
    EXPECT_TRUE(responder.shown.empty());
    s->PushButton2->click(); // "Abbrechen"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cancelled: the file waits for the next check, which takes it again.
    s = openCheck(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EditFieldKalibschein->text(), "KS-start.pdf") << "a cancelled check does not use it up";
    // Emptied, as a saved check empties it: nothing goes back.
    s->EditFieldKalibschein->setText(QString());
    s->PushButton2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s = openCheck(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EditFieldKalibschein->text(), "") << "taken once";
    s->PushButton2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A file of no certificate type is not taken, as a drop of it is not.
    const QString text = QDir(dir).filePath(QStringLiteral("notiz.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    wizardparts::handOverCertificate(text);
    wizardparts::tellHandedOverCertificate();
    EXPECT_EQ(messages(),
              QStringList{u("Die Datei „notiz.txt“ ist kein Kalibrierschein (PDF- oder .ll-Datei); sie wird "
                            "keiner Prüfung angefügt.")});
    responder.shown.clear();
    s = openCheck(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EditFieldKalibschein->text(), "");
    EXPECT_TRUE(responder.shown.empty());
    s->PushButton2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A file that is not there is named and let go.
    const QString gone = QDir(dir).filePath(QStringLiteral("KS-weg.pdf"));
    wizardparts::handOverCertificate(gone);
    wizardparts::tellHandedOverCertificate();
    EXPECT_EQ(
        messages(),
        QStringList{u("Die Datei „%1“ wurde nicht gefunden; sie wird keiner Prüfung als Kalibrierschein "
                      "angefügt.")
                        .arg(QDir::toNativeSeparators(gone))});
    EXPECT_EQ(wizardparts::takeHandedOverCertificate(), QString());
    // Nothing handed over, nothing said.
    responder.shown.clear();
    wizardparts::tellHandedOverCertificate();
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(CheckWizardWindow, TheStepsShowWhatTheUserEnteredAndTheRatingDrawn) {
    App.pref_kspath = testenv::freshDir(QStringLiteral("shot"));
    App.pref_listboxcolor = true;
    App.rgb_r = 210;
    App.rgb_g = 210;
    App.rgb_b = 225;
    exec(QStringLiteral("update artikel set status_id = 5 where artikel_id = 1"));
    selectGauge(1);
    w->ButtonBearbeiten->click();
    wizzard1* first = wizzard1::current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->StaticToolId->text(), "PM-001");
    EXPECT_EQ(first->StaticText1->text(),
              u("Bitte wählen Sie eine Aktion für das ausgewählte Prüfmittel aus."));
    EXPECT_FALSE(first->ButtonWeiter->isEnabled());
    ctltest::saveShot(first->grab(), QStringLiteral("wizzard1-external.png"));
    first->RadioTest->click();
    EXPECT_TRUE(first->ButtonWeiter->isEnabled());
    first->ButtonWeiter->click();
    wizzard12* s = wizzard12::current();
    ASSERT_NE(s, nullptr);
    save(s, 1, QStringLiteral("12,56"), QStringLiteral("Ref. R1"));
    save(s, 0, QStringLiteral("-25"));
    s->TestIntListBox1->setListIndex(1);
    s->TestIntListBox2->setCellCheck(0, 2, true);
    s->CheckBox1->setValue(true);
    s->EditBetrag->setText(QStringLiteral("12,50"));
    s->EditField6->setText(QStringLiteral("Alles gut"));

    // Measured values: Zylinder selected, out of tolerance, its value in the
    // entry row and its bar drawn in red, the colour beyond the limit.
    s->TabPanel1->setValue(0);
    EXPECT_EQ(s->TestIntListBox1->cell(1, 1), "Zylinder");
    EXPECT_EQ(s->EditField1->text(), "Zylinder");
    EXPECT_EQ(s->EditField5->text(), "Ref. R1");
    EXPECT_TRUE(s->PushButton1->isEnabled());
    EXPECT_TRUE(s->TestIntListBox1->cellItalic(1, 5));
    EXPECT_EQ(s->TestIntListBox1->cell(1, 6), "n.i.O.");
    const QImage graph = s->GraphCanvas1->grab().toImage();
    ASSERT_FALSE(graph.isNull());
    ctltest::saveShot(graph, QStringLiteral("wizzard12-graph.png"));
    int bar = 0, longest = 0;
    for (int x = 0; x < graph.width(); ++x) {
        bar = graph.pixelColor(x, graph.height() * 3 / 4) == QColor(255, 0, 0) ? bar + 1 : 0;
        longest = std::max(longest, bar);
    }
    EXPECT_GE(longest, 3);
    // The rating label shows the whole rating of both lists.
    EXPECT_EQ(s->StaticText20->text(), QStringLiteral("Bewertung: %1 %").arg(s->rating));
    EXPECT_LE(s->StaticText20->fontMetrics().horizontalAdvance(s->StaticText20->text()),
              s->StaticText20->width());
    ctltest::saveShot(s->grab(), QStringLiteral("wizzard12-0.png"));

    // Attributive: the ticked step; results and costs: what was typed.
    s->TabPanel1->setValue(1);
    EXPECT_TRUE(s->TestIntListBox2->cellCheck(0, 2));
    ctltest::saveShot(s->grab(), QStringLiteral("wizzard12-1.png"));
    s->TabPanel1->setValue(2);
    EXPECT_EQ(s->EditField6->text(), "Alles gut");
    EXPECT_TRUE(s->EditBetrag->isEnabled());
    EXPECT_FALSE(s->EditBetrag1->isEnabled());
    EXPECT_EQ(s->PopupKST->text(), "Dreherei");
    // The gauge is external: the reset box shows, ticked.
    EXPECT_TRUE(s->CheckBox2->isVisibleTo(s));
    EXPECT_TRUE(s->CheckBox2->value());
    ctltest::saveShot(s->grab(), QStringLiteral("wizzard12-2.png"));
}

// ---- finishing, on every back-end ------------------------------------------------

TEST_P(CheckWizardDb, OkRecordsTheCheckForTheStepsGaugeAndConfirms) {
    exec(QStringLiteral("update artikel set status_id = 5, kalib_vorgangid = 2 where artikel_id = 1"));
    App.pref_kspath = testenv::freshDir(QStringLiteral("ksok"));
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    fillValid(s);
    s->TestIntListBox2->setCellCheck(0, 2, true);
    s->EditField6->setText(remark);
    s->CheckBox1->setValue(true);
    s->RBeinzelkosten->click();
    s->EditBetrag->setText(QStringLiteral("kein Betrag")); // not used in split mode
    s->EditBetrag1->setText(QStringLiteral("12,50"));
    s->EditBetrag2->setText(QString());
    s->PopupKST1->setText(u("Dreherei"));
    s->PopupKST2->setText(u("Qualitätssicherung"));
    CalendarModule::gReturnDate = QDateTime(QDate(2024, 5, 6), QTime(8, 0));
    s->BevelButton1->click();
    const QString dir = testenv::freshDir(QStringLiteral("kssrc"));
    const QString file = QDir(dir).filePath(QStringLiteral("KS-9.pdf"));
    {
        QPdfWriter writer(file);
        QPainter g(&writer);
        g.drawText(100, 100, QStringLiteral("KS"));
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    s->EditFieldKalibschein_DropObject(&data);
    ASSERT_EQ(s->ksfilename, "KS-9.pdf");
    const int rating = s->rating;
    EXPECT_EQ(rating, scoreWhole(double(s->bewertung) / 33 * 100));
    // The main list moves on to a gauge in use with no interval.
    selectGauge(2);
    responder.shown.clear();
    s->ButtonOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    controls::waitForAllJobs(20000);

    EXPECT_EQ(wizzard12::current(), nullptr);
    EXPECT_EQ(shownOf(controls::DialogKind::Note), QStringList{u("Prüfung|Prüfung erfolgreich durchgefürt")});
    EXPECT_EQ(
        vorgang(6, "vorgangdatum, vorgangart_id, pruefer_id, befund_id, artikel_id, rating, kalib_schein"),
        QStringLiteral("2024-05-06|9|1|1|1|%1|KS-9.pdf").arg(rating));
    EXPECT_TRUE(vorgang(6, "notes").endsWith(remark));
    // The step's gauge, external and reset; the next date from its own 12 months.
    EXPECT_EQ(gauge(1, "status_id, vorgang_id, kalib_schein"), "1|6|KS-9.pdf");
    EXPECT_EQ(App.nextkal, "2025-05-06");
    EXPECT_EQ(rows(QStringLiteral("select pruefpos_id, istwert, befund_id, notes, mark from vorgangpos"
                                  " where vorgang_id = 6 order by pruefpos_id")),
              (QStringList{"1|1250100|0|Ref. R1|", "3||||X", "4|-2500000|2||"}));
    EXPECT_EQ(kostenRows(6), "4|1250|2|EUR;5|0|6|EUR");
    EXPECT_TRUE(QFileInfo::exists(QDir(App.pref_kspath).filePath(QStringLiteral("KS-9.pdf"))));
}

// The rating the wizard shows and books is the one the check keeps when its
// gauge is rated again (an undo, "Bewerten", the rating run at the next
// start): the counted steps as stored, 11 points each. A check that measured
// nothing has no rating, and no mean counts it as 0 %.
TEST_P(CheckWizardDb, TheRatingTheWizardBooksIsTheOneItKeepsWhenRatedAgain) {
    App.ratingtype = 0;
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    // Zylinder 12,52: 0,02 of its 0,05 above the nominal, 4 of its 11 points
    // lost; Ebenheit on its nominal and the attributive step passed, none
    // lost: 100 - 100 / 33 * 4 = 87,9. Uncertainty and decision zone take no
    // part in it.
    save(s, 0, QStringLiteral("-25"));
    save(s, 1, QStringLiteral("12,52"));
    s->TestIntListBox2->setCellCheck(0, 2, true);
    EXPECT_EQ(s->StaticText20->text(), "Bewertung: 88 %");
    s->PopupMenu1->setText(u("Einsatzfähig"));
    s->PopupMenu2->setText(u("Prüfer Weiß"));
    CalendarModule::gReturnDate = QDateTime(QDate(2024, 5, 6), QTime(8, 0));
    s->BevelButton1->click();
    responder.shown.clear();
    s->ButtonOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    controls::waitForAllJobs(20000);
    ASSERT_EQ(wizzard12::current(), nullptr) << shownTexts().join('|').toStdString();
    const QString checked = one(QStringLiteral("select max(vorgang_id) from vorgang where artikel_id = 1"));
    EXPECT_EQ(one(QStringLiteral("select rating from vorgang where vorgang_id = ?"), {checked}), "88");
    EXPECT_EQ(gauge(1, "rating"), "88");

    // A second check that measured nothing: the gauge has no step left.
    exec(QStringLiteral("delete from vorgabewerte where artikel_id = 1"));
    s = openCheck(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->StaticText20->text(), u("Bewertung: –"));
    s->PopupMenu1->setText(u("Einsatzfähig"));
    s->PopupMenu2->setText(u("Prüfer Weiß"));
    CalendarModule::gReturnDate = QDateTime(QDate(2024, 5, 6), QTime(8, 0));
    s->BevelButton1->click();
    responder.shown.clear();
    s->ButtonOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    controls::waitForAllJobs(20000);
    ASSERT_EQ(wizzard12::current(), nullptr) << shownTexts().join('|').toStdString();
    const QString nothing = one(QStringLiteral("select max(vorgang_id) from vorgang where artikel_id = 1"));
    ASSERT_NE(nothing, checked);
    EXPECT_EQ(one(QStringLiteral("select count(*) from vorgang where vorgang_id = ? and rating is null"),
                  {nothing}),
              "1");
    EXPECT_EQ(gauge(1, "rating"), "88");

    // The gauge rated again, then the whole database as the rating run does.
    // The fixture's earlier checks of gauge 1 keep 10 and 25: (10 + 25 + 88) / 3.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 0)
            startratingitem(1);
        else
            StartRating();
        EXPECT_EQ(one(QStringLiteral("select rating from vorgang where vorgang_id = ?"), {checked}), "88");
        EXPECT_EQ(one(QStringLiteral("select count(*) from vorgang where vorgang_id = ? and rating is null"),
                      {nothing}),
                  "1");
        EXPECT_EQ(gauge(1, "rating, ratingavg"), "88|41");
    }
}

TEST_P(CheckWizardDb, OkRefusesWhatCannotBeRecordedAndKeepsTheEntries) {
    App.pref_kspath = testenv::freshDir(QStringLiteral("ksrefuse"));
    wizzard12* s = openCheck(1);
    ASSERT_NE(s, nullptr);
    auto press = [&] {
        responder.shown.clear();
        s->ButtonOK->click();
        const QStringList got = shownOf(controls::DialogKind::Stop);
        return got.isEmpty() ? QString() : got.last();
    };
    // Nothing chosen and a date in the future: only the choice is named.
    s->EditFieldKalibDatum->setText(wizarddate::text(QDate(2024, 5, 8)));
    EXPECT_EQ(press(), u("Prüfung|Bitte wählen Sie einen Prüfer und das Prüfergebnis aus"));
    s->PopupMenu1->setText(u("Einsatzfähig"));
    EXPECT_EQ(press(), u("Prüfung|Bitte wählen Sie einen Prüfer und das Prüfergebnis aus"));
    s->PopupMenu2->setText(u("Prüfer Weiß"));
    EXPECT_EQ(press(), u("Intervallprüfung|Datum darf nicht in der Zukunft liegen."));
    s->EditFieldKalibDatum->setText(QStringLiteral("kein Datum"));
    EXPECT_EQ(press(), u("Prüfung|Ungültige Datumsformat"));
    s->EditFieldKalibDatum->setText(wizarddate::text(QDate(2024, 5, 7)));
    // An unrated measured step is named, in both languages.
    EXPECT_EQ(press(), u("Prüfung|Der Prüfschritt \"Ebenheit\" ist noch nicht bewertet. Bitte speichern Sie "
                         "einen Istwert."));
    save(s, 0, QStringLiteral("-25"));
    App.sprachversion = 1;
    EXPECT_EQ(press(), QStringLiteral("Calibration|The test step \"Zylinder\" has not been rated yet. Please "
                                      "save an actual value."));
    App.sprachversion = 0;
    save(s, 1, QStringLiteral("12,5"));
    // An amount that is no number.
    s->CheckBox1->setValue(true);
    s->EditBetrag->setText(QStringLiteral("12,5x"));
    EXPECT_EQ(press(), u("Prüfung|Bitte geben Sie einen gültigen Betrag ein."));
    s->EditBetrag->setText(QStringLiteral("7"));
    // A certificate that cannot be copied: a file of that name has come into the folder.
    const QString file =
        QDir(testenv::freshDir(QStringLiteral("kssrc2"))).filePath(QStringLiteral("KS-x.pdf"));
    QFile(file).open(QIODevice::WriteOnly);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    s->EditFieldKalibschein_DropObject(&data);
    ASSERT_EQ(s->EditFieldKalibschein->text(), "KS-x.pdf");
    QFile(QDir(App.pref_kspath).filePath(QStringLiteral("KS-x.pdf"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(press().startsWith(u("Prüfung|Der Kalibrierschein konnte nicht")));
    EXPECT_EQ(s->EditFieldKalibschein->text(), "KS-x.pdf");
    // A recording that fails keeps the window and says so.
    QFile::remove(QDir(App.pref_kspath).filePath(QStringLiteral("KS-x.pdf")));
    refuseTransactionRows();
    EXPECT_EQ(press(),
              u("Prüfung|Die Prüfung konnte nicht gespeichert werden. Ihre Eingaben bleiben erhalten."));
    EXPECT_EQ(wizzard12::current(), s);
    EXPECT_TRUE(shownOf(controls::DialogKind::Note).isEmpty());
    EXPECT_EQ(s->TestIntListBox1->cell(1, 22), "1250000");
    EXPECT_EQ(s->EditBetrag->text(), "7");
    // The certificate stays with the entries and leaves no copy behind that
    // would refuse its name on the next try.
    EXPECT_EQ(s->EditFieldKalibschein->text(), "KS-x.pdf");
    EXPECT_FALSE(QFile::exists(QDir(App.pref_kspath).filePath(QStringLiteral("KS-x.pdf"))));
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(count("kosten"), 3);
}

TEST_P(CheckWizardDb, OkRefusesAGaugeIssuedAtAnotherDeskWhileTheWizardWasOpen) {
    exec(QStringLiteral("update artikel set status_id = 1, vorgangart_id = 9 where artikel_id = 1"));
    const QPointer<wizzard12> s = openCheck(1);
    ASSERT_TRUE(s);
    fillValid(s);
    s->EditFieldKalibDatum->setText(wizarddate::text(QDate(2024, 5, 7)));
    exec(QStringLiteral("update artikel set status_id = 4, vorgangart_id = 1 where artikel_id = 1"));
    responder.shown.clear();
    s->ButtonOK->click();
    // As the words say: the entries were made for the state that no longer
    // stands, and the wizard closes.
    EXPECT_EQ(
        shownOf(controls::DialogKind::Stop),
        QStringList{u("Vorgang nicht möglich|Das Prüfmittel PM-001 hat inzwischen den Status \"Ausgegeben\"."
                      " Der Vorgang wurde nicht gespeichert."
                      " Angezeigt wird jetzt das Prüfmittel, wie es gespeichert ist; bitte führen Sie den "
                      "Vorgang bei Bedarf erneut aus.")});
    EXPECT_TRUE(!s || !s->isVisible());
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(gauge(1, "status_id, vorgangart_id"), "4|1");
}

TEST_P(CheckWizardWindow, TheStepTakesStateAndCostCentreFromItsOwnGauge) {
    exec(QStringLiteral("update artikel set status_id = 5 where artikel_id = 1"));
    // The choice step was opened for PM-001; the main list has moved on since.
    App.statuspm = 1;
    App.kostenstelle = 6;
    wizzard12* s = wizzard12::openFor(1, QStringLiteral("PM-001"));
    EXPECT_EQ(s->index, 1);
    EXPECT_EQ(s->statictoolid->text(), "PM-001");
    EXPECT_TRUE(s->CheckBox2->isVisibleTo(s));
    EXPECT_EQ(s->PopupKST->text(), "Dreherei");
    EXPECT_EQ(s->PopupKST1->text(), "Dreherei");
    EXPECT_EQ(App.kostenstelle, 6);
    // Escape presses no button; Return presses "OK".
    s->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(s, &escape);
    EXPECT_EQ(wizzard12::current(), s);
    EXPECT_TRUE(s->isVisible());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(s, &enter);
    EXPECT_EQ(shownOf(controls::DialogKind::Stop),
              QStringList{u("Prüfung|Bitte wählen Sie einen Prüfer und das Prüfergebnis aus")});
}

TEST_P(CheckWizardDb, WithOnlyTheLabsInspectorsBothWizardsSayWhyTheListIsEmptyAndHowToFillIt) {
    // Every inspector came from the labs' files (or is hidden): none may sign
    // a check made here.
    exec(QStringLiteral("update pruefer set intern = 0 where status_id not like '2%'"));
    const QString de =
        u("Die Liste „Prüfer“ ist leer: Sie nennt nur die Prüfer, die Sie selbst angelegt und nicht "
          "ausgeblendet haben, keine aus den Dateien der Labore übernommenen. Schließen Sie den Assistenten, "
          "legen Sie unter Extras > Erweiterte Optionen > Prüfer mit „Einfügen“ einen Prüfer an und öffnen "
          "Sie den Assistenten erneut.");
    const QString en = QStringLiteral(
        "The list \"Inspector\" is empty: it names only the inspectors you created yourself and did not "
        "hide, "
        "none taken from the labs' files. Close the wizard, add an inspector under Extras > Erweiterte "
        "Optionen > Inspectors with \"Einfügen\" and open the wizard again.");
    const struct {
        const char* name;
        bool interval;
        const char* title;
        const char* titleEn;
    } cases[] = {{"interval check", true, "Intervallprüfung", "Interval calibration"},
                 {"check", false, "Prüfung", "Calibration"}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        for (int language : {0, 1}) {
            App.sprachversion = language;
            selectGauge(1);
            w->ButtonBearbeiten->click();
            wizzard1* first = wizzard1::current();
            ASSERT_NE(first, nullptr);
            (tc.interval ? first->RadioTestInt : first->RadioTest)->click();
            responder.shown.clear();
            first->ButtonWeiter->click();
            // Said as the wizard opens, before anything is entered, and again at OK.
            const QStringList told{u(language == 0 ? tc.title : tc.titleEn) + QLatin1Char('|') +
                                   (language == 0 ? de : en)};
            EXPECT_EQ(shownOf(controls::DialogKind::Stop), told);
            CheckWizard* wz = tc.interval ? static_cast<CheckWizard*>(wizzard11::get())
                                          : static_cast<CheckWizard*>(wizzard12::current());
            ASSERT_NE(wz, nullptr);
            ASSERT_TRUE(wz->isVisible());
            EXPECT_EQ(wz->PopupMenu2->listCount(), 0);
            wz->PopupMenu1->setListIndex(0);
            responder.shown.clear();
            (tc.interval ? wizzard11::get()->ButtonOK : wizzard12::current()->ButtonOK)->click();
            EXPECT_EQ(shownOf(controls::DialogKind::Stop), told);
            EXPECT_EQ(count("vorgang"), 5);
            EXPECT_TRUE(wz->isVisible());
            wz->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
