// Prices, amounts and measured values on the gauge's tabs in the notation of
// the user's number settings, and saved back into the same stored values.
#include "TransactionTestSupport.h"

#include "mainwindow/SelectedGauge.h"
#include "measurement/ops/NumberMask.h"
#include "measurement/ops/NumberText.h"
#include "support/TestEnv.h"
#include "support/ToolTips.h"

#include <QHelpEvent>
#include <QLocale>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

using gtest_transactions::TransactionDb;

namespace {

using testenv::tipOf;

class LocaleNumbers : public TransactionDb {
  protected:
    void SetUp() override {
        TransactionDb::SetUp();
        App.connected = 0;
        // Gauge 1: a price, one expense on a cost centre, and its first
        // step 12.5 +0.05 / -0.01 with uncertainty 0.00397.
        exec(QStringLiteral("update artikel set betrag = 24990 where artikel_id = 1"));
        exec(QStringLiteral("update kosten set kostenstelle_id = 2, waehrung = 'EUR'"
                            " where kosten_id in (1, 2, 3)"));
        exec(QStringLiteral("update vorgabewerte set sollwert = 1250000, ot = 5000, ut = -1000, mu = 397,"
                            " einheiten_id = 1 where artikel_id = 1 and pruefpos_id = 1"));
        LoadEinheitenPopup(); // as the start-up fills it
        w->show();
        QApplication::setActiveWindow(w);
    }
    // A click on the row of the list, as the user picks it.
    void clickRow(controls::ListBox* list, int row) {
        ASSERT_GE(row, 0);
        QTreeView* view = list->treeWidget();
        view->scrollTo(list->rowIndex(row));
        const QRect r = view->visualRect(list->rowIndex(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(list->listIndex(), row);
    }
    int rowWith(controls::ListBox* list, int column, const QString& text) {
        for (int r = 0; r < list->listCount(); ++r)
            if (list->cell(r, column) == text) return r;
        return -1;
    }
};
TARVELO_ON_ALL_BACKENDS(LocaleNumbers);

TEST_P(LocaleNumbers, TheGaugesTabsShowTheLocalesMarkAndSaveTheSameValues) {
    const struct {
        QLocale locale;
        const char* mark;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), ","},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "."},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.mark);
        testenv::ScopedLocale locale(tc.locale);
        const auto m = [&](const char* text) { return QString::fromLatin1(text).replace('.', tc.mark); };
        // Another gauge first: the list's load selected gauge 1 before the
        // values above were set.
        w->TabPanel1->setValue(0);
        clickRow(w->ListeListBox1, rowWith(w->ListeListBox1, 0, QStringLiteral("2")));
        clickRow(w->ListeListBox1, rowWith(w->ListeListBox1, 0, QStringLiteral("1")));
        EXPECT_EQ(w->EditFieldKosten->text(), m("249.90"));

        controls::ListBox* costs = w->KostenListBox;
        ASSERT_GT(costs->listCount(), 0);
        EXPECT_EQ(costs->cell(rowWith(costs, 0, QStringLiteral("1")), 3), m("10.00"));
        EXPECT_TRUE(w->SummeKosten->text().contains(m("15.00"))) << w->SummeKosten->text().toStdString();

        // The standard values: the list, the fields the row fills, and its
        // "Speichern" keep the stored values exactly.
        w->TabPanel1->setValue(4);
        controls::ListBox* steps = w->VorgabewerteListBox1;
        const int step = rowWith(steps, 8, QStringLiteral("1"));
        clickRow(steps, step);
        EXPECT_EQ(steps->cell(step, 2), m("12.50000"));
        EXPECT_EQ(w->VorgabeEditField1->text(), m("12.50000"));
        EXPECT_EQ(w->VorgabeEditField2->text(), m(".05000"));
        EXPECT_EQ(w->VorgabeEditField3->text(), m("-.01000"));
        EXPECT_EQ(w->EditFieldMU->text(), m(".00397"));
        QTest::mouseClick(w->VorgabePushButton1, Qt::LeftButton);
        EXPECT_EQ(rows(QStringLiteral("select sollwert, ot, ut, mu from vorgabewerte"
                                      " where artikel_id = 1 and pruefpos_id = 1")),
                  QStringList{"1250000|5000|-1000|397"});
        EXPECT_EQ(gauge(1, "betrag"), "24990");
    }
}

// A new gauge's price typed with either mark is shown back in the user's
// notation and stored in whole cents.
TEST_P(LocaleNumbers, ANewGaugesPriceTakesEitherMarkAndShowsTheLocales) {
    testenv::ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char *ident, *typed, *shown;
        int cents;
    } cases[] = {{"N-1", "249.9", "249,90", 24990},
                 {"N-2", "0,5", ",50", 50},
                 {"N-3", "1.234,56", "1234,56", 123456},
                 {"N-4", "  5", "5,00", 500},
                 // A point before three digits groups thousands: cents have two places.
                 {"N-5", "1.234", "1234,00", 123400}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.ident);
        w->TabPanel1->setValue(1);
        QTest::mouseClick(w->PushButtonModify, Qt::LeftButton);
        fillTab(QString::fromLatin1(tc.ident), QStringLiteral("M1"), QStringLiteral("Dreherei"),
                QStringLiteral("Lehrring"), QString(), true);
        w->EditFieldKosten->setFocus();
        w->EditFieldKosten->selectAll();
        QTest::keyClicks(w->EditFieldKosten, QString::fromLatin1(tc.typed));
        QTest::mouseClick(w->PushButtonAdd, Qt::LeftButton);
        EXPECT_EQ(w->EditFieldKosten->text(), tc.shown);
        EXPECT_EQ(one(QStringLiteral("select betrag from artikel where ident_nr = ?"),
                      {QString::fromLatin1(tc.ident)}),
                  QString::number(tc.cents));
    }
}

// An amount typed on the Expenses tab and saved with "Ändern": a point before
// three digits groups thousands unless a zero leads; what groups nothing is
// refused as ambiguous and nothing is written.
TEST_P(LocaleNumbers, AnAmountChangedOnTheExpensesTabIsBookedAsTyped) {
    testenv::ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* typed;
        int cents; // -1: refused
    } cases[] = {{"0.500", 50},     {"000.500", 50},     {"1.234", 123400}, {"1.234,56", 123456},
                 {"0.500.000", -1}, {"000.500.000", -1}, {"0.500,00", -1}};
    // The amount column is a real on the file: compared as a number.
    const auto stored = [this] {
        return QStringLiteral("%1|%2")
            .arg(one(QStringLiteral("select betrag from kosten where kosten_id = 1")).toDouble())
            .arg(one(QStringLiteral("select status from kosten where kosten_id = 1")));
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.typed);
        exec(QStringLiteral("update kosten set betrag = 1000, status = 0 where kosten_id = 1"));
        w->TabPanel1->setValue(0);
        clickRow(w->ListeListBox1, rowWith(w->ListeListBox1, 0, QStringLiteral("2")));
        clickRow(w->ListeListBox1, rowWith(w->ListeListBox1, 0, QStringLiteral("1")));
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        w->TabPanel1->setValue(5);
        clickRow(w->KostenListBox, rowWith(w->KostenListBox, 8, QStringLiteral("1")));
        ASSERT_TRUE(w->PushButtonEditBetrag->isEnabled());
        w->EditFieldBetrag->setFocus();
        w->EditFieldBetrag->selectAll();
        QTest::keyClick(w->EditFieldBetrag, Qt::Key_Delete);
        QTest::keyClicks(w->EditFieldBetrag, QString::fromUtf8(tc.typed));
        responder.shown.clear();
        QTest::mouseClick(w->PushButtonEditBetrag, Qt::LeftButton);
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        if (tc.cents < 0) {
            ASSERT_EQ(responder.shown.size(), 1u);
            EXPECT_EQ(
                responder.shown.front().text,
                QString::fromUtf8("Bitte geben Sie einen gültigen Betrag ein.\n\n„%1“ ist mehrdeutig: Punkt "
                                  "und Komma trennen darin weder Tausender noch Nachkommastellen.")
                    .arg(QString::fromUtf8(tc.typed)));
            EXPECT_EQ(stored(), QStringLiteral("1000|0"));
        } else {
            EXPECT_TRUE(responder.shown.empty());
            EXPECT_EQ(stored(), QStringLiteral("%1|1").arg(tc.cents));
        }
    }
}

// The creation's cost entry is the purchase price: changed with "Ändern" on
// the Expenses tab, the Edit tab shows the stored price, and what was typed
// on the Edit tab meanwhile stays.
TEST_P(LocaleNumbers, APriceChangedOnTheExpensesTabShowsOnTheEditTab) {
    testenv::ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
    w->TabPanel1->setValue(0);
    clickRow(w->ListeListBox1, rowWith(w->ListeListBox1, 0, QStringLiteral("2")));
    clickRow(w->ListeListBox1, rowWith(w->ListeListBox1, 0, QStringLiteral("1")));
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    w->TabPanel1->setValue(1);
    ASSERT_EQ(w->EditFieldKosten->text(), QStringLiteral("249,90"));
    ASSERT_TRUE(w->EditierenEditField4->isEnabled());
    w->EditierenEditField4->setFocus();
    w->EditierenEditField4->selectAll();
    QTest::keyClicks(w->EditierenEditField4, QStringLiteral("noch nicht gesichert"));

    w->TabPanel1->setValue(5);
    clickRow(w->KostenListBox, rowWith(w->KostenListBox, 8, QStringLiteral("1")));
    w->EditFieldBetrag->setFocus();
    w->EditFieldBetrag->selectAll();
    QTest::keyClick(w->EditFieldBetrag, Qt::Key_Delete);
    QTest::keyClicks(w->EditFieldBetrag, QStringLiteral("1.300,5"));
    responder.shown.clear();
    QTest::mouseClick(w->PushButtonEditBetrag, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(one(QStringLiteral("select betrag from artikel where artikel_id = 1")),
              QStringLiteral("130050"));

    // Changed once, the entry's amount is greyed; the pointer resting on
    // it reads why.
    const int changed = rowWith(w->KostenListBox, 8, QStringLiteral("1"));
    clickRow(w->KostenListBox, changed);
    EXPECT_FALSE(w->PushButtonEditBetrag->isEnabled());
    const QString why =
        QString::fromUtf8("Der Betrag dieses Kosteneintrags wurde schon einmal geändert: er wird "
                          "nur einmal geändert.");
    EXPECT_EQ(tipOf(w->PushButtonEditBetrag), why);
    EXPECT_EQ(tipOf(w->EditFieldBetrag), why);

    w->TabPanel1->setValue(1);
    EXPECT_EQ(w->EditFieldKosten->text(), QStringLiteral("1300,50"));
    EXPECT_EQ(w->EditierenEditField4->text(), QStringLiteral("noch nicht gesichert"));
    QToolTip::hideText();
}

// The standard values are read whole, thousands marks and surrounding
// blanks included; a text that is no number is refused and nothing saved.
TEST_P(LocaleNumbers, StandardValuesAreReadWholeOrRefused) {
    testenv::ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
    w->TabPanel1->setValue(0);
    clickRow(w->ListeListBox1, rowWith(w->ListeListBox1, 0, QStringLiteral("2")));
    clickRow(w->ListeListBox1, rowWith(w->ListeListBox1, 0, QStringLiteral("1")));
    w->TabPanel1->setValue(4);
    const auto stored = [this] {
        return rows(QStringLiteral("select sollwert, ot, ut, mu from vorgabewerte"
                                   " where artikel_id = 1 and pruefpos_id = 1"));
    };
    const auto type = [](controls::EditField* f, const char* text) {
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Delete);
        QTest::keyClicks(f, QString::fromUtf8(text));
    };
    const QString numbersOnly = QStringLiteral("Bitte geben Sie nur Zahlenwerte ein");
    const struct {
        const char *nominal, *upper;
        const char* expected; // empty: refused
        QString told;
    } cases[] = {
        {"1.234,5", "  0,05", "123450000|5000|-1000|397", {}},
        {"12 mm", "0,05", "", numbersOnly},
        {"12,5", "99999999999999999999", "", numbersOnly},
        {"12,5", "0,05.1", "", numbersOnly},
        // An emptied value is no 0: the step would drop out of every check.
        {"", "0,05", "", QString::fromUtf8("Bitte geben Sie unter „Sollwert“ einen Zahlenwert ein.")},
        {"12,5", "  ", "", QString::fromUtf8("Bitte geben Sie unter „Obere Tol.“ einen Zahlenwert ein.")},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.nominal);
        responder.shown.clear();
        const QStringList before = stored();
        controls::ListBox* steps = w->VorgabewerteListBox1;
        clickRow(steps, rowWith(steps, 8, QStringLiteral("1")));
        type(w->VorgabeEditField1, tc.nominal);
        type(w->VorgabeEditField2, tc.upper);
        QTest::mouseClick(w->VorgabePushButton1, Qt::LeftButton);
        if (*tc.expected) {
            EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
            EXPECT_EQ(stored(), QStringList{QString::fromLatin1(tc.expected)});
        } else {
            ASSERT_EQ(responder.shown.size(), 1u);
            EXPECT_EQ(responder.shown.front().text, tc.told);
            EXPECT_EQ(stored(), before);
        }
    }
}

} // namespace

// The mark follows the user's number settings; what is shown reads back as
// the stored value whichever mark it carries.
TEST(NumberMask, TheDecimalMarkIsTheLocalesAndReadsBack) {
    const struct {
        QLocale locale;
        const char *value, *negative, *plus, *price, *smallPrice, *roundsToZero;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "12,50000", "-,05000", "+1234,56789", "249,90", ",05",
         ",00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12.50000", "-.05000", "+1234.56789", "249.90",
         ".05", ".00"},
        {QLocale(QLocale::French, QLocale::France), "12,50000", "-,05000", "+1234,56789", "249,90", ",05",
         ",00"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.locale.name().toStdString());
        testenv::ScopedLocale locale(tc.locale);
        EXPECT_EQ(StoredInMask("1250000", "-#####.00000"), tc.value);
        EXPECT_EQ(StoredInMask("-5000", "-#.00000"), tc.negative);
        // No digit grouping, however large.
        EXPECT_EQ(StoredInMask("123456789", "+#####.00000"), tc.plus);
        EXPECT_EQ(selectedgauge::priceText(24990), tc.price);
        EXPECT_EQ(selectedgauge::priceText(5), tc.smallPrice);
        EXPECT_EQ(FormatMask(-0.004, QStringLiteral("#.00")), tc.roundsToZero);
        EXPECT_EQ(CorrectFloat(tc.value), "1250000");
        EXPECT_EQ(CorrectFloat(tc.negative), "-5000");
        EXPECT_EQ(CorrectFloat(tc.plus), "123456789");
        EXPECT_EQ(selectedgauge::priceCents(tc.price), 24990);
        EXPECT_EQ(CorrectEuro(tc.smallPrice), "5");
    }
}
