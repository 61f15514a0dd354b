// "Referenzprüfmittel": the reference gauges offered and the remark written
// into the check wizard that opened the dialog, on the three back-ends.
#include "../controls/Screenshots.h"

#include "app/Application.h"
#include "support/AppDatabase.h"
#include "transactions/referencedialog.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <functional>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

class ReferenceDialog : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("ref"));
        // Reference gauges (mastergage 1) in use, and gauges that never show:
        // locked, scrapped, not a reference, no ident, no mastergage.
        exec(QStringLiteral("insert into artikel (artikel_id, ident_nr, mastergage, status_id) values"
                            " (10, '12', '1', 1), (11, 'A-120', '1', 1), (12, 'X12', '1', 1),"
                            " (13, 'B-7', '1', 1), (14, 'O''12', '1', 1), (15, 'Q-12', '1', 2),"
                            " (16, 'S-12', '1', 3), (17, 'Z12', '0', 1), (18, null, '1', 1),"
                            " (19, 'Y-12', null, 1), (20, 'M-12', '1', 7)"));
        App.testpmpref = QStringLiteral("12");
        App.referencedlg = 12;
        // Instances left by an earlier test go first. The new wizards then get known old remarks,
        // so that an unwanted write shows up as a changed text.
        closeAll();
        wizzard11::get()->EditField5->setText(QStringLiteral("alt 11"));
        wizzard12::get()->EditField5->setText(QStringLiteral("alt 12"));
    }
    void TearDown() override {
        // The windows go before the base TearDown runs. The App fields are reset because they
        // outlive the fixture and would carry over into other tests.
        closeAll();
        App.testpmpref.clear();
        App.referencedlg = 0;
        App.sprachversion = 0;
        App.pref_listboxcolor = false;
        AppDatabaseTest::TearDown();
    }
    static void closeAll() {
        referencedialog::get()->close();
        wizzard11::get()->close();
        wizzard12::get()->close();
        // No event loop runs between the tests, so the pending deletions have to be delivered by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList listed(const referencedialog* d) {
        QStringList idents;
        for (int r = 0; r < d->ListBox1->listCount(); ++r)
            idents << d->ListBox1->cell(r, 0);
        return idents;
    }
    // Gives -1 for an ident that is not listed, which setListIndex takes as no choice.
    static int rowOf(const referencedialog* d, const QString& ident) { return int(listed(d).indexOf(ident)); }
    // For each step's text, a freshly opened dialog lists these idents.
    static void expectListedFor(const std::vector<std::pair<QString, QStringList>>& cases) {
        for (const auto& [text, idents] : cases) {
            SCOPED_TRACE(text.toStdString());
            // Set before the last get(), because the dialog fills its list when it is created,
            // even without being shown.
            App.testpmpref = text;
            referencedialog::get()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(listed(referencedialog::get()), idents);
        }
    }
};

// The text may stand anywhere in the ident: 12 is found in A-120 and O'12 but not in B-7. The
// lists are compared in ident order, not insertion order; X12 is inserted before B-7 and O'12 yet
// comes last.
const QStringList kMatching{"12", "A-120", "O'12", "X12"};
const QStringList kAll{"12", "A-120", "B-7", "O'12", "X12"};

TEST_P(ReferenceDialog, ListsTheMatchingReferenceGaugesThenAllOfThem) {
    showReferencedialog();
    referencedialog* d = referencedialog::get();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->windowTitle(), u("Referenzprüfmittel"));
    EXPECT_EQ(d->size(), QSize(366, 250));
    EXPECT_EQ(d->PopupMenu1->text(), "kein");
    EXPECT_FALSE(d->CheckBox1->value());
    EXPECT_EQ(listed(d), kMatching);
    EXPECT_EQ(d->ListBox1->listIndex(), -1);
    EXPECT_FALSE(d->PushButtonOK->isEnabled());

    d->ListBox1->setListIndex(1);
    EXPECT_TRUE(d->PushButtonOK->isEnabled());
    // Ticking the box reloads the list without the step's text, so B-7 joins the four matches.
    d->CheckBox1->setValue(true);
    EXPECT_EQ(listed(d), kAll);
    EXPECT_FALSE(d->PushButtonOK->isEnabled()) << "the reload drops the choice";
    // A row is chosen again so that the reload in the other direction also has a choice to drop.
    d->ListBox1->setListIndex(0);
    d->CheckBox1->setValue(false);
    EXPECT_EQ(listed(d), kMatching);
    EXPECT_EQ(d->ListBox1->listIndex(), -1);
    EXPECT_FALSE(d->PushButtonOK->isEnabled());
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(ReferenceDialog, TheStepsTextDecidesWhatIsListed) {
    // An empty text filters nothing, even with the box unticked. The text '1 fits only O'12, where
    // the quote stands directly before the 1, and a text that no ident contains gives an empty
    // list without a message.
    const std::vector<std::pair<QString, QStringList>> cases{
        {QString(), kAll},                // a step without reference text
        {QStringLiteral("'1"), {"O'12"}}, // a quote is looked for like any text
        {QStringLiteral("-7"), {"B-7"}},
        {QStringLiteral("nichts"), {}},
    };
    expectListedFor(cases);
    EXPECT_TRUE(responder.shown.empty());
}

// The step's reference text takes a backslash as itself on every back-end.
TEST_P(ReferenceDialog, ABackslashInTheStepsTextIsPlain) {
    // The ident is passed as a parameter because SQL dialects differ on whether a backslash inside
    // a literal is an escape. R7 is the counterpart that would turn up if the search swallowed the
    // backslash.
    exec(QStringLiteral("insert into artikel (artikel_id, ident_nr, mastergage, status_id) values"
                        " (21, ?, '1', 1), (22, 'R7', '1', 1)"),
         {u("R\\7")});
    // Each doubled backslash is a single one in the text. The underscore acts as in LIKE and
    // stands for exactly one character: R_7 finds the ident with the backslash, but not R7, which
    // has nothing between R and 7.
    const std::vector<std::pair<QString, QStringList>> cases{
        {u("R\\7"), {u("R\\7")}},
        {u("\\"), {u("R\\7")}},
        {u("R_7"), {u("R\\7")}},
        {u("R7"), {u("R7")}},
    };
    expectListedFor(cases);
    EXPECT_TRUE(responder.shown.empty());
}

// OK writes the chosen ident, with the prefix the popup asks for, into the
// remark of the wizard App.referencedlg names, replacing what it held.
TEST_P(ReferenceDialog, WritesTheChosenIdentIntoTheWizardThatOpenedIt) {
    struct Case {
        int opener, prefix, language;
        const char* written; // nullptr: nothing written
    };
    // Prefix 0 writes the bare ident. Prefix 1 puts "Rückführung: " before it in language 0 and
    // "Reference: " in languages 1 and 2. Openers 0 and 13 match neither wizard, so both remarks
    // stay as they were.
    const std::vector<Case> cases{
        {12, 0, 0, "A-120"},
        {12, 0, 1, "A-120"},
        {11, 0, 0, "A-120"},
        {12, 1, 0, "Rückführung: A-120"},
        {11, 1, 0, "Rückführung: A-120"},
        {12, 1, 1, "Reference: A-120"},
        {11, 1, 2, "Reference: A-120"},
        {0, 1, 0, nullptr},
        {13, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opener << "/" << c.prefix << "/" << c.language);
        // Both remarks are reset for each case, as the one before may have written to either; the
        // wizard that is not named must still hold its old text afterwards.
        wizzard11::get()->EditField5->setText(QStringLiteral("alt 11"));
        wizzard12::get()->EditField5->setText(QStringLiteral("alt 12"));
        App.referencedlg = c.opener;
        App.sprachversion = c.language;
        showReferencedialog();
        // A QPointer turns null once the dialog is deleted, so the check below can tell deletion
        // from mere closing.
        QPointer<referencedialog> d = referencedialog::get();
        d->PopupMenu1->setListIndex(c.prefix);
        d->ListBox1->setListIndex(rowOf(d, QStringLiteral("A-120")));
        d->PushButtonOK->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull()) << "the dialog closes, also without a target";
        // The empty text for a null entry is not compared with anything, since those cases have an
        // opener other than 11 or 12.
        const QString expected = c.written ? u(c.written) : QString();
        EXPECT_EQ(wizzard11::get()->EditField5->text(), c.opener == 11 ? expected : QStringLiteral("alt 11"));
        EXPECT_EQ(wizzard12::get()->EditField5->text(), c.opener == 12 ? expected : QStringLiteral("alt 12"));
    }
    // A second gauge replaces the first.
    App.referencedlg = 12;
    App.sprachversion = 0;
    // The first round writes 12 and the second X12. Only X12 may remain, which shows that the
    // remark is replaced and not extended.
    for (const char* ident : {"12", "X12"}) {
        referencedialog* d = referencedialog::get();
        d->ListBox1->setListIndex(rowOf(d, u(ident)));
        d->PushButtonOK->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(wizzard12::get()->EditField5->text(), "X12");
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(ReferenceDialog, DoubleClickWritesOnlyWithAChosenRow) {
    QPointer<referencedialog> d = referencedialog::get();
    d->ListBox1->setListIndex(0);
    d->ListBox1->setListIndex(-1);
    // Enabled by hand although no row is chosen, so the check below proves that the handler itself
    // turns the button off again.
    d->PushButtonOK->setEnabled(true);
    d->ListBox1_DoubleClick(); // below the last row
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(d.isNull());
    EXPECT_FALSE(d->PushButtonOK->isEnabled());
    EXPECT_EQ(wizzard12::get()->EditField5->text(), "alt 12");

    d->ListBox1->setListIndex(rowOf(d, QStringLiteral("O'12")));
    // Sent as a signal this time, so the connection to the handler is covered as well as the
    // handler.
    emit d->ListBox1->doubleClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(wizzard12::get()->EditField5->text(), "O'12");
}

TEST_P(ReferenceDialog, CancellingWritesNothing) {
    // "Abbrechen", the close box, and Return (the default button) close
    // without writing; Escape does nothing.
    const std::vector<std::function<void(referencedialog*)>> ways{
        [](referencedialog* d) { d->PushButton2->click(); },
        [](referencedialog* d) { d->close(); },
        [](referencedialog* d) { QTest::keyClick(d, Qt::Key_Return); },
    };
    for (const auto& cancel : ways) {
        showReferencedialog();
        QPointer<referencedialog> d = referencedialog::get();
        // A chosen row enables OK, so a write would be possible. The unchanged remark therefore
        // shows that Return does not reach that button.
        d->ListBox1->setListIndex(0);
        QTest::keyClick(d, Qt::Key_Escape);
        // A plain QDialog would reject on Escape. The assertion stops the test here, because the
        // ways of cancelling below need a dialog that is still open.
        ASSERT_TRUE(d->isVisible());
        cancel(d);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
        EXPECT_EQ(wizzard12::get()->EditField5->text(), "alt 12");
    }
}

TEST_P(ReferenceDialog, NoCursorShowsTheMessageAndAnEmptyList) {
    // Created while the table still exists, so the first load succeeds and the one expected
    // message comes from the reload that ticking the box starts. That failed reload must also
    // clear the gauges listed before.
    referencedialog* d = referencedialog::get();
    exec(QStringLiteral("drop table artikel"));
    d->CheckBox1->setValue(true);
    EXPECT_EQ(d->ListBox1->listCount(), 0);
    EXPECT_FALSE(d->PushButtonOK->isEnabled());
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:LoadReferenceListbox"});
}

TEST_P(ReferenceDialog, EveryOtherRowIsStriped) {
    // The colour settings are in place before the dialog is created and fills its list.
    App.pref_listboxcolor = true;
    App.rgb_r = 170;
    App.rgb_g = 170;
    App.rgb_b = 170;
    showReferencedialog();
    referencedialog* d = referencedialog::get();
    d->PopupMenu1->setListIndex(1);
    ctltest::saveShot(d->grab(), QStringLiteral("referencedialog-%1.png").arg(kind));
    const QImage shot = d->ListBox1->grab().toImage();
    // Samples near the right edge, away from the short idents at the left, so that the pixel shows
    // the row's background and not text.
    const int x = d->ListBox1->width() - 8;
    const int rowHeight = d->ListBox1->treeWidget()->visualRect(d->ListBox1->rowIndex(0)).height();
    // Rows are placed relative to the viewport, which can start below the top edge of the list
    // box, so its offset is added. With a row height of 20, the samples lie at top + 10 in the
    // first row and top + 30 in the second.
    const int top = d->ListBox1->treeWidget()->viewport()->mapTo(d->ListBox1, QPoint(0, 0)).y();
    EXPECT_EQ(shot.pixelColor(x, top + rowHeight / 2), QColor(170, 170, 170));
    EXPECT_NE(shot.pixelColor(x, top + rowHeight + rowHeight / 2), QColor(170, 170, 170));
}

} // namespace

// TEST_P bodies run only once their fixture is instantiated. This may stand after the tests, and
// the fixture's name is still visible here although it was declared in the unnamed namespace.
TARVELO_ON_ALL_BACKENDS(ReferenceDialog);
