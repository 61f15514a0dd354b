/*
 * Works the list window as a user does, on a filled test database and a fixed date, and compares
 * the table, messages, printed PDF, exported file and e-mail hand-over with what is expected. The
 * ListWindow fixture steers the window through static hooks for the clock, the print job and the
 * e-mail window. Dialog answers are queued on the responder before the click that opens the
 * dialog, and messages are read back from it afterwards. Printed pages are judged by the word
 * positions that pdftotext reports. A closed window is deleted by a deferred event, so the tests
 * send those events before they open the next one. Two derived fixtures cover lists that fill in
 * batches and fills that are cut short.
 */
#include "app/Application.h"
#include "controls/Screenshots.h"
#include "email/WindowEmail.h"
#include "output/ListOutput.h"
#include "output/ops/ListReports.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"
#include "support/ToolTips.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A file that cannot be opened gives the same empty result as an empty file, so a caller for whom
// that matters has to check for emptiness itself.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Places are measured from the top left corner of the page, so a larger y stands lower on the
// paper.
struct Word {
    double x, y;
    QString text;
    double right = 0, bottom = 0;
};

// The words of every page of a PDF with their top left corners, in points.
std::vector<std::vector<Word>> wordsOf(const QString& pdf) {
    QProcess p;
    // The final "-" sends the result to standard output. If the tool cannot be run there is no
    // output and thus no page, and the callers' page counts fail.
    p.start(u("pdftotext"), {u("-bbox"), pdf, u("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<std::vector<Word>> pages;
    static const QRegularExpression wordRe(u("<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" "
                                             "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    // The part before the first page tag is dropped. A page without words still adds an empty
    // entry, so the size of the result is the number of pages.
    for (const QString& page : html.split(u("<page ")).mid(1)) {
        std::vector<Word> words;
        for (auto m = wordRe.globalMatch(page); m.hasNext();) {
            const auto w = m.next();
            // The tool names the four edges first and the text last, while Word holds the text
            // third; hence capture 5 stands before 3 and 4.
            words.push_back({w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(5),
                             w.captured(3).toDouble(), w.captured(4).toDouble()});
        }
        pages.push_back(words);
    }
    return pages;
}

// Gives the first word that equals the text exactly, or null. The pointer leads into the caller's
// vector and is valid only as long as that vector is neither changed nor replaced.
const Word* find(const std::vector<Word>& words, const char* text) {
    for (const Word& w : words)
        if (w.text == u(text)) return &w;
    return nullptr;
}

class ListWindow : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("lw"));
        fixtures::addListGauges(*conn);
        App.pref_waehrung = u("EUR");
        App.pref_emailsmtpserver = u("127.0.0.1");
        App.pref_emailuser = u("me");
        App.pref_emailsmtpserverport = 2525;
        // Fixes today as 5 March 2024. The month and year fields and the due list are expected to
        // follow this date, so the results do not depend on the day the tests run.
        Listenausgabe::clock = [] { return QDate(2024, 3, 5); };
        // Stands in for the opening of the e-mail window and records what it would have been
        // given. The lambda holds this fixture, so TearDown has to clear the hook before the
        // fixture is gone.
        Listenausgabe::openEmail = [this] {
            mails.push_back(
                {App.emailanhangundpath, App.listenselectedpopupitem, readAll(App.emailanhangundpath)});
        };
    }
    // The windows go first, while the hooks and the database are still in place. The hooks are
    // static and outlive a test; a prepareJob left behind would refer to the local path of a test
    // that has ended.
    void TearDown() override {
        closeWindows();
        Listenausgabe::clock = nullptr;
        Listenausgabe::openEmail = nullptr;
        Listenausgabe::prepareJob = nullptr;
        testenv::AppDatabaseTest::TearDown();
    }
    void closeWindows() {
        // Takes just the list and e-mail windows and leaves other top-level widgets alone. Hiding
        // ends their modality at once, before the deletion is carried out.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<Listenausgabe*>(t) || qobject_cast<WindowEmail*>(t)) {
                t->hide();
                t->deleteLater();
            }
        // Carries out the deletions here; they would otherwise wait for an event loop, and a
        // window could live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Listenausgabe* open() {
        showListenausgabe();
        Listenausgabe* w = Listenausgabe::current();
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Sorted, so that comparisons depend on which rows are there and not on their order;
    // duplicates are kept.
    QStringList column(Listenausgabe* w, int c) const {
        QStringList out;
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            out << w->ListBox1->cell(r, c);
        out.sort();
        return out;
    }
    // Picks only messages and stops out of what the responder recorded, so file and print dialogs
    // do not count. A message with a title reads "title|text", one without is the bare text.
    QStringList messages() const {
        QStringList out;
        for (const auto& r : responder.shown)
            if (r.kind == controls::DialogKind::Message || r.kind == controls::DialogKind::Stop)
                out << (r.title.isEmpty() ? r.text : r.title + QLatin1Char('|') + r.text);
        return out;
    }

    struct Mail {
        QString attachment, subject;
        QByteArray bytes; // the attachment as it was when the window opened
    };
    std::vector<Mail> mails;
};

TEST_P(ListWindow, OpensOnTheDueListOfToday) {
    // The popup's own handler does not run while the window is built: the
    // cost-centre label stays empty (the handler would name it).
    App.listenselectedpopupitem = u("vorher");
    Listenausgabe* w = open();
    EXPECT_EQ(w->size(), QSize(689, 525));
    EXPECT_EQ(w->minimumSize(), QSize(689, 525));
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(w->EditField2->text(), u("03"));
    EXPECT_EQ(w->EditField4->text(), u("2024"));
    EXPECT_EQ(w->EditField3->text(), QString());
    EXPECT_EQ(w->StaticText1->text(), u("Monat:"));
    EXPECT_EQ(w->StaticText2->text(), QString());
    EXPECT_EQ(w->StaticText3->text(), u("Jahr:"));
    // The type is spelled out because the controls are of different classes, from which no common
    // element type can be deduced.
    for (QWidget* off : std::initializer_list<QWidget*>{w->EditField2, w->EditField3, w->EditField4,
                                                        w->PushButton3, w->LittleArrows1})
        EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(w->PushButton4->isEnabled());
    EXPECT_EQ(App.listenselectedpopupitem, u("Fällige Prüfmittel"));
    EXPECT_EQ(w->PopupMenu1->listCount(), 8);
    EXPECT_EQ(w->PopupMenu1->list(7), u("Ausgelagerte Prüfmittel"));
    // C-302's due date is the empty text an older version stored: not due.
    EXPECT_EQ(column(w, 1), (QStringList{u("A-100"), u("C-305")}));
    EXPECT_EQ(w->ListBox1->heading(4), u("Fällig am"));
    QApplication::processEvents();
    ctltest::saveShot(w->grab(), u("list-window-open.png"));

    // Only enlarged: the list grows, the buttons keep to their corners.
    w->resize(400, 300);
    EXPECT_EQ(w->size(), QSize(689, 525));
    // This is 200 wider and 100 higher than the smallest size. The controls on the right and at
    // the bottom have to move by that much, while the popup keeps its place.
    w->resize(889, 625);
    QApplication::processEvents();
    EXPECT_EQ(w->ListBox1->geometry(), QRect(20, 73, 846, 478));
    EXPECT_EQ(w->PushButton1->pos(), QPoint(701, 585));
    EXPECT_EQ(w->PushButton2->pos(), QPoint(789, 585));
    EXPECT_EQ(w->PushButton4->pos(), QPoint(20, 585));
    EXPECT_EQ(w->PushButton5->pos(), QPoint(101, 585));
    EXPECT_EQ(w->PushButton3->pos(), QPoint(589, 14));
    EXPECT_EQ(w->PopupMenu1->pos(), QPoint(20, 15));
    ctltest::saveShot(w->grab(), u("list-window-enlarged.png"));

    // Return presses "Schliessen"; the next opening starts again from list 0.
    w->PopupMenu1->setListIndex(3);
    w->activateWindow();
    w->PopupMenu1->setFocus();
    // The key goes to the window although the popup has the focus, with list 3 selected; this is
    // what lets the next opening prove that it starts from list 0.
    QTest::keyClick(w, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Listenausgabe::current(), nullptr);
    w = open();
    EXPECT_EQ(w->PopupMenu1->listIndex(), 0);
    EXPECT_EQ(w->ListBox1->listCount(), 2);
}

TEST_P(ListWindow, TheEmailButtonNeedsServerUserAndPort) {
    struct Case {
        const char* server;
        const char* user;
        int port;
        bool enabled;
    };
    // "NA" stands for a value that is not set, and port 0 counts as none. Empty texts do not: an
    // empty server and user with port 1 leave the button enabled.
    const Case cases[] = {
        {"127.0.0.1", "me", 25, true}, {"NA", "me", 25, false}, {"127.0.0.1", "NA", 25, false},
        {"127.0.0.1", "me", 0, false}, {"", "", 1, true},
    };
    for (const Case& c : cases) {
        App.pref_emailsmtpserver = u(c.server);
        App.pref_emailuser = u(c.user);
        App.pref_emailsmtpserverport = c.port;
        // Opened anew for each case, because the button's state is settled when the window opens.
        Listenausgabe* w = open();
        EXPECT_EQ(w->PushButton4->isEnabled(), c.enabled) << c.server << " " << c.user << " " << c.port;
        // Greyed, the pointer resting on it reads why; enabled, no tip.
        EXPECT_EQ(testenv::tipOf(w->PushButton4),
                  c.enabled ? QString()
                            : u("Der Versand ist nicht eingerichtet: Tragen Sie unter Bearbeiten > "
                                "Voreinstellungen > „E-Mail“ SMTP-Server, Benutzer und Port ein, und öffnen "
                                "Sie die Liste erneut."));
        // A tip still on display could be mistaken for that of the next case.
        QToolTip::hideText();
        // A change while the window is open changes nothing there.
        App.pref_emailsmtpserver = u("NA");
        // Another list is chosen after the server became "NA", since the change of list would be
        // the likely moment for the button to be set again.
        w->PopupMenu1->setListIndex(2);
        EXPECT_EQ(w->PushButton4->isEnabled(), c.enabled);
        w->PushButton2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(ListWindow, EachListPreparesItsFields) {
    struct Case {
        int index;
        int lang;
        // One digit per control, 1 for enabled, in the order of the array that is read further
        // down. "10100" means that only the show button and the cost centre are enabled.
        const char* onOff; // show button, month, cost centre, year, arrows
        const char* month;
        const char* centre;
        const char* year;
        const char* monthLabel;
        const char* centreLabel;
    };
    const Case cases[] = {
        {0, 0, "00000", "03", "", "2024", "Monat:", "Kostenstelle:"},
        {0, 1, "00000", "03", "", "2024", "Month:", "Locacation:"},
        {1, 0, "11111", "03", "%", "2024", "Monat:", "Kostenstelle:"},
        {1, 1, "11111", "03", "%", "2024", "Month:", "Location:"},
        {2, 1, "11011", "03", "", "2024", "Month:", ""},
        {3, 0, "00000", "", "", "", "", ""},
        {4, 1, "00000", "", "", "", "", ""},
        {5, 0, "00000", "", "", "", "", ""},
        {6, 0, "10100", "", "PMA", "", "", "Kostenstelle:"},
        {6, 1, "10100", "", "GR", "", "", "Location:"},
        {7, 0, "00000", "", "", "", "", ""},
    };
    // One window serves all cases. The language is switched while it is open, so labels and
    // default values have to be worked out at each change of list.
    Listenausgabe* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "list " << c.index << " language " << c.lang);
        App.sprachversion = c.lang;
        // From list 1 with typed values, so every field must be set anew.
        w->PopupMenu1->setListIndex(1);
        w->EditField2->setText(u("7"));
        w->EditField3->setText(u("Dreh%"));
        w->EditField4->setText(u("1999"));
        w->PopupMenu1->setListIndex(c.index);
        // List 1 is already selected at this point, so choosing it again is no change. The handler
        // is called directly to have the typed values replaced.
        if (c.index == 1) w->PopupMenu1_Change();
        const QWidget* controls[] = {w->PushButton3, w->EditField2, w->EditField3, w->EditField4,
                                     w->LittleArrows1};
        QString states;
        for (const QWidget* ctl : controls)
            states += ctl->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(states, u(c.onOff));
        EXPECT_EQ(w->EditField2->text(), u(c.month));
        EXPECT_EQ(w->EditField3->text(), u(c.centre));
        EXPECT_EQ(w->EditField4->text(), u(c.year));
        EXPECT_EQ(w->StaticText1->text(), u(c.monthLabel));
        EXPECT_EQ(w->StaticText2->text(), u(c.centreLabel));
        EXPECT_EQ(w->StaticText3->text(), u("Jahr:"));
        EXPECT_EQ(App.listenselectedpopupitem, w->PopupMenu1->list(c.index));
        if (c.index == 6) ctltest::saveShot(w->grab(), QStringLiteral("list-window-6-%1.png").arg(c.lang));
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(ListWindow, YearArrowsAndShowRefillTheList) {
    Listenausgabe* w = open();
    w->PopupMenu1->setListIndex(2);
    EXPECT_EQ(w->ListBox1->listCount(), 6); // March 2024
    struct Step {
        const char* before;
        QToolButton* arrow;
        const char* after;
    };
    // The year has no bounds, going below zero and above 9999. Text that is no number counts as 0,
    // so "abc" goes up to 1, and a fraction is dropped before the step: "2024.7" becomes 2024 and
    // then 2025.
    const Step steps[] = {
        {"2026", w->ArrowUp, "2027"},   {"2026", w->ArrowDown, "2025"}, {"1", w->ArrowDown, "0"},
        {"0", w->ArrowDown, "-1"},      {"9999", w->ArrowUp, "10000"},  {"abc", w->ArrowUp, "1"},
        {"2024.7", w->ArrowUp, "2025"},
    };
    for (const Step& s : steps) {
        w->EditField4->setText(u(s.before));
        QTest::mouseClick(s.arrow, Qt::LeftButton);
        EXPECT_EQ(w->EditField4->text(), u(s.after)) << s.before;
    }
    // The arrows leave the list alone; "Zeigen" pads a one-digit month.
    EXPECT_EQ(w->ListBox1->listCount(), 6);
    // Puts back a real year, as the last step left 2025 in the field. The month "4" has to find
    // the April gauge, yet the field goes on showing what was typed.
    w->EditField4->setText(u("2024"));
    w->EditField2->setText(u("4"));
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    EXPECT_EQ(column(w, 1), QStringList{u("C-304")});
    EXPECT_EQ(w->EditField2->text(), u("4"));

    // List 6: the cost centre typed, the empty month passed as it is.
    w->PopupMenu1->setListIndex(6);
    w->EditField3->setText(u("Dreherei"));
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    // One row of costs and, after it, the row with the total.
    EXPECT_EQ(w->ListBox1->listCount(), 2);
    EXPECT_EQ(w->ListBox1->cell(1, 2), u("Gesamtsumme:"));
    EXPECT_EQ(w->windowTitle(), u("Listenausgabe - Summe der Kosten für ausgewählte Kostenstelle"));
    EXPECT_TRUE(messages().isEmpty());
}

// A month that is none is refused in words, in either language and either
// month list; the list stays as it was, never emptied as if nothing were due,
// and the words name the month it shows.
TEST_P(ListWindow, AMonthThatIsNoneIsRefusedInWords) {
    const struct {
        int index;
        const char* month;
        int language;
        // Null means that the month is accepted and no message comes.
        const char* told;
    } rows[] = {
        {2, "13", 0,
         "Monat|Bitte geben Sie den Monat als Zahl von 1 bis 12 ein. Die Liste zeigt weiter die Prüfmittel "
         "des Monats 3/2024."},
        {2, "", 0,
         "Monat|Bitte geben Sie den Monat als Zahl von 1 bis 12 ein. Die Liste zeigt weiter die Prüfmittel "
         "des Monats 3/2024."},
        {1, "0", 1,
         "Month|Please enter the month as a number from 1 to 12. The list still shows the gages of 3/2024."},
        {1, "Mai", 1,
         "Month|Please enter the month as a number from 1 to 12. The list still shows the gages of 3/2024."},
        {2, "12", 0, nullptr},
        {2, " 3", 1, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.month);
        App.sprachversion = r.language;
        Listenausgabe* w = open();
        w->PopupMenu1->setListIndex(r.index);
        w->EditField4->setText(u("2024"));
        // Shows March 2024 first, so there is a known list on the screen for a refused month to
        // leave alone.
        w->EditField2->setText(u("3"));
        QTest::mouseClick(w->PushButton3, Qt::LeftButton);
        const QStringList before = column(w, 1);
        // With an empty list to begin with, the later check that nothing changed would prove
        // nothing.
        ASSERT_FALSE(before.isEmpty());
        responder.shown.clear();
        w->EditField2->setText(u(r.month));
        QTest::mouseClick(w->PushButton3, Qt::LeftButton);
        if (r.told) {
            // The message names 3/2024, the month of the list on the screen, and not the text just
            // typed.
            EXPECT_EQ(messages(), QStringList{u(r.told)});
            EXPECT_EQ(column(w, 1), before);
        } else {
            EXPECT_TRUE(messages().isEmpty());
        }
        // The next case opens its own window, so no typed month or shown list carries over from
        // this one.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(ListWindow, RefusedIndexAndFailedStatement) {
    Listenausgabe* w = open();
    App.sprachversion = 1;
    // Called directly, because the popup's eight lists end at index 7 and cannot select 8.
    PrintListe(u("2024"), u("03"), u("05"), QString(), 8);
    EXPECT_EQ(messages(), QStringList{u("Error|An Error occured. Please contact the developer")});
    // The refusal empties the rows but does not touch the columns, so the earlier headings remain.
    EXPECT_EQ(w->ListBox1->listCount(), 0);
    EXPECT_EQ(w->ListBox1->heading(0), u("KST")); // the headings of the list before
    App.sprachversion = 0;
    responder.shown.clear();
    // The text version refuses a bad index in the same way, with a message in the current
    // language, and returns an empty text.
    EXPECT_EQ(ListToText(-1), QString());
    EXPECT_EQ(
        messages(),
        QStringList{u("Fehler|Ein Ausnahmefehler ist aufgetreten. Bitte kontaktieren Sie den Entwickler")});

    responder.shown.clear();
    // Without this table the statement behind list 2 fails. The selected name and the column count
    // checked below show that the list was set up before the query failed.
    exec(u("drop table hersteller"));
    w->PopupMenu1->setListIndex(2);
    EXPECT_EQ(messages(), QStringList{u("Keine Daten gefunden:PrintListe:2")});
    EXPECT_EQ(App.listenselectedpopupitem, u("Fällige Prüfmittel im Monat"));
    EXPECT_EQ(w->ListBox1->columnCount(), 5);
}

TEST_P(ListWindow, ListToTextReadsTheWindowsList) {
    open()->PopupMenu1->setListIndex(4);
    const QString text = ListToText(4);
    const QStringList lines = text.chopped(1).split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 5);
    // The type has 17 characters, more than the 10 of its column, so it takes three blanks and
    // moves the rest to the right. The date has 10 characters and stays whole, also with three
    // blanks.
    EXPECT_EQ(lines[4], u("Alt-Werk      B-201               Bügelmessschraube   M2      2024-03-12   "));
}

TEST_P(ListWindow, PrintsTheListAsItStands) {
    QTemporaryDir dir;
    QString target;
    // Holds target by reference: each click prints to whatever path the variable contains at that
    // moment, so one hook serves all the jobs below. The page is 600 points wide without margins,
    // which gives the column widths round numbers.
    Listenausgabe::prepareJob = [&target](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(target);
        p.setPageSize(QPageSize(QSizeF(600, 400), QPageSize::Point, u("test")));
        p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    };
    Listenausgabe* w = open();

    // Columns 300 and 150 wide on screen print 400 and 200 wide.
    w->PopupMenu1->setListIndex(3);
    // The two columns share the page in proportion: 300 of 450 on screen is two thirds of 600
    // points, which is 400.
    w->ListBox1->setColumnWidths(u("300,150"));
    target = dir.filePath(u("statistics.pdf"));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    auto pages = wordsOf(target);
    ASSERT_EQ(pages.size(), 1u);
    const Word* heading = find(pages[0], "Benennung");
    ASSERT_TRUE(heading && find(pages[0], "Ergebnis"));
    const Word* first = find(pages[0], "Anzahl");
    const Word* second = find(pages[0], "20");
    ASSERT_TRUE(first && second);
    // Both words are the first cells of their columns, so their distance is the printed width of
    // the first column.
    EXPECT_NEAR(second->x - first->x, 400, 1);
    for (const Word& word : pages[0])
        EXPECT_GE(word.y + 0.5, heading->y) << word.text; // nothing above the headings

    // A list longer than a page: the headings on top of every page.
    for (int i = 0; i < 70; ++i)
        exec(u("insert into artikel (artikel_id, ident_nr, artikelart_id, hersteller_id, kostenstelle_id, "
               "status_id, nextkal) values (?,?,1,3,2,5,'2024-01-01')"),
             {100 + i, QStringLiteral("X-%1").arg(100 + i)});
    // Selecting the list runs its query again and brings in the rows just inserted.
    w->PopupMenu1->setListIndex(4);
    target = dir.filePath(u("external.pdf"));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    pages = wordsOf(target);
    ASSERT_GE(pages.size(), 3u);
    int rows = 0;
    for (const auto& page : pages) {
        const Word* kst = find(page, "KST");
        ASSERT_TRUE(kst);
        for (const Word& word : page) {
            EXPECT_GE(word.y + 0.5, kst->y) << word.text;
            if (word.text.startsWith(u("X-")) || word.text == u("B-201")) ++rows;
        }
    }
    // The 70 new gauges and B-201. A row lost at a page break, or printed on two pages, would
    // change the count.
    EXPECT_EQ(rows, 71);

    // An empty list: one page of headings.
    w->PopupMenu1->setListIndex(2);
    // A month in which no gauge is due, so the table is empty but keeps its headings.
    w->EditField4->setText(u("1999"));
    w->EditField2->setText(u("11"));
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    ASSERT_EQ(w->ListBox1->listCount(), 0);
    target = dir.filePath(u("empty.pdf"));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    pages = wordsOf(target);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(find(pages[0], "Hersteller"));
    // Turns the long list into pictures for people to look at. The outcome is not checked, so the
    // test does not need this tool to succeed.
    QProcess::execute(u("pdftoppm"), {u("-png"), u("-r"), u("60"), dir.filePath(u("external.pdf")),
                                      qEnvironmentVariable("TARVELO_SHOTS", dir.path()) + u("/list-print")});

    // Cancelling either dialog prints nothing.
    for (int cancelAt : {0, 1}) {
        responder.shown.clear();
        // Two dialogs come one after the other. For the second one to be cancelled, the first has
        // to be accepted.
        if (cancelAt == 1) responder.queueAnswer(int(QDialog::Accepted));
        responder.queueAnswer(int(QDialog::Rejected));
        target = dir.filePath(QStringLiteral("cancel%1.pdf").arg(cancelAt));
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        // Cancelling the first dialog must keep the second from opening: one dialog is recorded
        // for cancelAt 0 and two for 1.
        EXPECT_EQ(responder.shown.size(), std::size_t(cancelAt + 1));
        EXPECT_FALSE(QFile::exists(target));
    }
}

// Under German number settings the printed shares take the comma, as every
// window writes numbers: one rule on the page.
TEST_P(ListWindow, PrintedSharesTakeTheUsersDecimalMark) {
    // Set before the window opens and held until the test ends, so that both the filling of the
    // list and the printing happen under it.
    testenv::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir dir;
    const QString target = dir.filePath(u("statistics.pdf"));
    Listenausgabe::prepareJob = [&target](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(target);
    };
    Listenausgabe* w = open();
    w->PopupMenu1->setListIndex(3);
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    const auto pages = wordsOf(target);
    ASSERT_EQ(pages.size(), 1u);
    QStringList shares;
    for (const Word& word : pages[0])
        if (word.text.endsWith(u("%)"))) shares << word.text;
    // Without any share found the loop below would pass without having checked anything.
    ASSERT_FALSE(shares.isEmpty());
    // Accepts "(-%)" or one digit after a comma, as in "(12,5%)". The digits before the comma may
    // be missing, as in "(,5%)", while a decimal point fails.
    for (const QString& share : shares)
        EXPECT_TRUE(QRegularExpression(u("^\\((-|\\d*,\\d)%\\)$")).match(share).hasMatch())
            << share.toStdString();
}

// The popup shows every list's name whole, and list 6 its transactions'
// stored times, on the screen and on paper.
TEST_P(ListWindow, LongTextsShowWhole) {
    // The stored time has two blanks between date and hour; the table is expected to keep both.
    exec(u("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id) "
           "values (900, '2026-04-10  14:35', 9, 10)"));
    exec(u("insert into kosten (kosten_id, vorgang_id, betrag, status, kostenstelle_id) "
           "values (900, 900, 1250, 0, 2)"));
    QTemporaryDir dir;
    const QString target = dir.filePath(u("costs.pdf"));
    Listenausgabe::prepareJob = [&target](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(target);
    };
    Listenausgabe* w = open();
    QApplication::processEvents();

    controls::PopupMenu* popup = w->PopupMenu1;
    // Asks the style how much room the popup leaves for its text, since the frame and the arrow
    // take up a part of its width.
    QStyleOptionComboBox opt;
    opt.initFrom(popup);
    opt.editable = false;
    const QRect text =
        popup->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, popup);
    for (int i = 0; i < popup->listCount(); ++i)
        EXPECT_GE(text.width(), popup->fontMetrics().horizontalAdvance(popup->list(i)))
            << popup->list(i).toStdString();
    EXPECT_EQ(popup->geometry().topLeft(), QPoint(20, 15));
    EXPECT_GE(popup->width(), 280);
    // "Monat:" stays whole beside it, where it was.
    controls::StaticText* month = w->StaticText1;
    EXPECT_EQ(month->x() + month->width(), 365);
    // The label's right edge stays at 365. Its text, measured back from there, must not reach
    // under the popup, even where the label's own box does.
    EXPECT_LE(popup->x() + popup->width() + month->fontMetrics().horizontalAdvance(month->text()),
              month->x() + month->width());
    popup->setListIndex(1);
    ctltest::saveShot(w->grab(), u("list-window-popup.png"));

    popup->setListIndex(6);
    w->EditField3->setText(u("Dreherei"));
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    // The two rows that this cost centre has without the added cost, and the new one; the total is
    // among them.
    ASSERT_EQ(w->ListBox1->listCount(), 3);
    const QString when = w->ListBox1->cell(0, 0);
    EXPECT_EQ(when, u("2026-04-10  14:35"));
    const QFontMetrics fm(w->ListBox1->treeWidget()->font());
    EXPECT_GE(w->ListBox1->columnWidth(0), fm.horizontalAdvance(when) + 12);
    // Only the column that needs more room grows; the next one keeps its width.
    EXPECT_EQ(w->ListBox1->columnWidth(1), 200);
    QApplication::processEvents();
    ctltest::saveShot(w->grab(), u("list-window-costs.png"));

    // On paper the whole value stands in its column: the printer wraps a
    // cell at its blanks rather than cut it.
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    const auto pages = wordsOf(target);
    ASSERT_EQ(pages.size(), 1u);
    const Word* date = find(pages[0], "2026-04-10");
    const Word* time = find(pages[0], "14:35");
    const Word* task = find(pages[0], "Vorgang");
    ASSERT_TRUE(date && time && task);
    // The time may stand beside the date or on a line below it, but not above it and not further
    // left.
    EXPECT_GE(time->y, date->y - 0.5);
    EXPECT_GE(time->x, date->x - 0.5);
    // The right edge of either part has to end before the heading of the second column begins, or
    // the text would run into its neighbour.
    EXPECT_LT(std::max(date->right, time->right), task->x);
    QProcess::execute(u("pdftoppm"),
                      {u("-png"), u("-r"), u("80"), target,
                       qEnvironmentVariable("TARVELO_SHOTS", dir.path()) + u("/list-costs-print")});
}

// A job as the print dialog leaves it: the list keeps off the paper's edge
// by what printers leave unprinted, and starts there.
TEST_P(ListWindow, APlainJobKeepsOffThePapersEdge) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u("plain.pdf"));
    Listenausgabe::prepareJob = [&target](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(target);
    };
    Listenausgabe* w = open();
    w->PopupMenu1->setListIndex(4);
    ASSERT_GT(w->ListBox1->listCount(), 0);
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);

    QProcess info;
    // This job sets no paper size, so the size is read from the finished file rather than assumed.
    info.start(u("pdfinfo"), {target});
    info.waitForFinished(30000);
    const QRegularExpressionMatch size = QRegularExpression(u("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                                             .match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(size.hasMatch());
    const double width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
    const auto pages = wordsOf(target);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_TRUE(find(pages[0], "B-201"));
    // Both start at the far edge, so the first word already brings them down to a real position.
    double left = width, top = height;
    for (const Word& word : pages[0]) {
        // 36 points are half an inch, kept free on all four sides; the half point allows for
        // rounding.
        EXPECT_GE(word.x, 36 - 0.5) << word.text;
        EXPECT_GE(word.y, 36 - 0.5) << word.text;
        EXPECT_LE(word.right, width - 36 + 0.5) << word.text;
        EXPECT_LE(word.bottom, height - 36 + 0.5) << word.text;
        left = std::min(left, word.x);
        top = std::min(top, word.y);
    }
    // The first column's text 3 points in, the headings at the top.
    EXPECT_NEAR(left, 36 + 3, 1.5);
    // Checks the other direction: a list that merely stayed inside the margins but began far down
    // the page would fail here.
    EXPECT_NEAR(top, 36, 3);
}

TEST_P(ListWindow, ExportWritesTheGoldenFiles) {
    QTemporaryDir dir;
    Listenausgabe* w = open();
    struct Case {
        int index;
        const char* golden;
    };
    for (const Case c : {Case{0, "due.xls"}, Case{3, "statistics.xls"}, Case{6, "costs.xls"}}) {
        w->PopupMenu1->setListIndex(c.index);
        const QString path = dir.filePath(u(c.golden));
        // An older, longer file is replaced whole.
        {
            // 5000 bytes of filler; if the export wrote over the file without shortening it, the
            // rest would remain and the comparison would fail.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(5000, 'x'));
        }
        responder.queueAnswer(path);
        QTest::mouseClick(w->PushButton5, Qt::LeftButton);
        EXPECT_EQ(w->emailfitem, path);
        const QByteArray golden = readAll(QStringLiteral(TARVELO_OUTPUT_GOLDEN "/") + u(c.golden));
        // A golden file that cannot be read comes back empty and would match an export that wrote
        // nothing.
        ASSERT_FALSE(golden.isEmpty()) << "missing golden file " << c.golden;
        EXPECT_EQ(readAll(path), golden) << c.golden;
    }
    EXPECT_TRUE(messages().isEmpty());

    // A cancelled dialog: no file, and the window forgets the last one.
    responder.queueAnswer(QString());
    // The path of the last export is cleared as well, so nothing later can take the older file for
    // the result of this click.
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    EXPECT_TRUE(w->emailfitem.isEmpty());

    // A folder that is not there, or a name that is a folder: a message, no file.
    for (const QString& path : {dir.filePath(u("fehlt/list.xls")), dir.path()}) {
        responder.shown.clear();
        responder.queueAnswer(path);
        QTest::mouseClick(w->PushButton5, Qt::LeftButton);
        // Has to stop here when the count is wrong, because the next check reads the first
        // message.
        ASSERT_EQ(messages().size(), 1) << path;
        EXPECT_TRUE(messages()[0].startsWith(u("Export in xls|Die Datei konnte nicht geschrieben werden: ")));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(u("fehlt/list.xls"))));
    // Switched while the window is open: title and text of the message follow the language at the
    // time of the failure.
    App.sprachversion = 1;
    responder.shown.clear();
    responder.queueAnswer(dir.filePath(u("fehlt/list.xls")));
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(u("Export to xls|The file could not be written: ")));
}

TEST_P(ListWindow, EmailHandsOverTheWrittenFile) {
    QTemporaryDir dir;
    Listenausgabe* w = open();
    w->PopupMenu1->setListIndex(4);
    const QString path = dir.filePath(u("extern.xls"));
    responder.queueAnswer(path);
    // One click asks for the file name, writes the list there and hands path and subject over. The
    // bytes were read inside the hook, so they show that the file was complete before the e-mail
    // window was asked for.
    QTest::mouseClick(w->PushButton4, Qt::LeftButton);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].attachment, path);
    EXPECT_EQ(mails[0].subject, u("Externe Prüfmittel"));
    EXPECT_TRUE(mails[0].bytes.startsWith("KST\tIdent-Nr.\t"));
    EXPECT_TRUE(mails[0].bytes.contains("B-201"));

    // A cancelled dialog or a failed write opens nothing and keeps the last file.
    w->PopupMenu1->setListIndex(3);
    responder.queueAnswer(QString());
    QTest::mouseClick(w->PushButton4, Qt::LeftButton);
    responder.queueAnswer(dir.filePath(u("fehlt/x.xls")));
    QTest::mouseClick(w->PushButton4, Qt::LeftButton);
    EXPECT_EQ(mails.size(), 1u);
    EXPECT_EQ(App.emailanhangundpath, path);
    // Only the failed write is reported; the cancelled dialog stays silent.
    EXPECT_EQ(messages().size(), 1);

    // The e-mail window opened from here takes input above the list window.
    Listenausgabe::openEmail = nullptr;
    // With the hook cleared the real e-mail window is used. It is shown before the click, so the
    // hand-over has to reach a window that is already open.
    WindowEmail* mail = WindowEmail::get();
    mail->show();
    responder.queueAnswer(dir.filePath(u("stat.xls")));
    QTest::mouseClick(w->PushButton4, Qt::LeftButton);
    // The open window takes the new file and subject.
    EXPECT_EQ(mail->EditField5->text(), dir.filePath(u("stat.xls")));
    EXPECT_EQ(mail->EditField3->text(), u("Prüfmittelstatistik (Zusammenfassung)"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(mail->isVisible());
    // The list window is application-modal and would block a window opened earlier; after the
    // hand-over the e-mail window has to be the one that takes input.
    EXPECT_EQ(QApplication::activeModalWidget(), mail);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ListWindow, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);

// A class of its own so that its test can run on other databases. The tests of ListWindow are not
// repeated for it, as they belong to that suite's name.
class ListWindowFill : public ListWindow {};

// The gauge lists come into the window while their query runs and in
// batches: the rows, cells and order the report gives.
TEST_P(ListWindowFill, GaugeListsShowTheReportsRowsInItsOrder) {
    // The fixture's gauges 512 times over, for several batches; C-302 given a
    // due date (it has none), so that the due gauges fill more than two.
    exec(u("update artikel set nextkal = '2024-03-01' where ident_nr = 'C-302'"));
    for (int round = 0; round < 9; ++round) {
        // Each round copies all the rows there are, so nine rounds give 2 to the power of 9, or
        // 512 copies. The offset doubles too: 1000, then 2000, then 4000. With ids below 1000 at
        // the start, the copies of one round always land above the existing ids and do not
        // collide.
        const int offset = 1000 << round;
        // The new number is the new id written as text, so each copy has its own number and a row
        // in the wrong place can be told apart.
        exec(u("insert into artikel (artikel_id, ident_nr, artikelart_id, hersteller_id, kostenstelle_id, "
               "intervall, status_id, nextkal) select artikel_id + ?, cast(artikel_id + ? as char), "
               "artikelart_id, hersteller_id, kostenstelle_id, intervall, status_id, nextkal from artikel"),
             {offset, offset});
    }
    Listenausgabe* w = open();
    struct Case {
        int index;
        const char *year, *month, *day, *centre;
        int due;
    };
    for (const Case c : {Case{0, "2099", "12", "01", "", 1}, Case{0, "2024", "03", "05", "", 0},
                         Case{1, "2024", "03", "05", "%", 0}, Case{2, "2024", "03", "05", "", 0},
                         Case{4, "", "", "", "", 0}, Case{7, "", "", "", "", 0}}) {
        // The window reads these settings from App, while the report below gets the same values
        // through its options; the two have to agree or the rows would differ for that reason
        // alone.
        App.due = c.due;
        App.pref_viewinuseoption = c.index == 0;
        PrintListe(u(c.year), u(c.month), u(c.day), u(c.centre), c.index);
        listreports::Options o;
        o.netdb = App.netdb;
        o.due = c.due;
        o.viewinuseoption = App.pref_viewinuseoption;
        // Runs the report without the window, which gives the rows in the order that the window
        // has to show.
        const listreports::Report r =
            listreports::PrintListe(u(c.year), u(c.month), u(c.day), u(c.centre), c.index, o);
        ASSERT_FALSE(r.failed) << c.index;
        if (c.due == 1) {
            // Makes sure that the list is really long: with 512 copies this takes at least nine
            // due gauges in each.
            EXPECT_GT(r.rows.size(), 4096u);
        }
        // Has to hold before the rows are compared, since the loop uses the window's row count to
        // index the report's rows.
        ASSERT_EQ(w->ListBox1->listCount(), int(r.rows.size())) << c.index;
        for (int row = 0; row < w->ListBox1->listCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < 5; ++col)
                cells << w->ListBox1->cell(row, col);
            ASSERT_EQ(cells, r.rows[std::size_t(row)]) << c.index << " row " << row;
        }
        // Read only after the report is known not to have failed.
        EXPECT_EQ(w->windowTitle(), *r.title);
    }
    EXPECT_TRUE(messages().isEmpty());
}

TARVELO_ON_ALL_BACKENDS(ListWindowFill);

class ListWindowStop : public ListWindow {};

// While a list's query runs the window takes input: another list chosen
// meanwhile, or the window closed, ends the older fill without a trace.
TEST_P(ListWindowStop, ANewerListOrTheClosingEndsTheOlderFill) {
    // A QPointer turns null when the window is destroyed, which is how the checks below can tell a
    // window that is merely closed from one that is gone.
    QPointer<Listenausgabe> w = open();
    // With no delay, this runs as soon as events are handled, which happens inside the PrintListe
    // call below while its query is under way. The newer fill therefore runs nested in the older
    // one.
    QTimer::singleShot(0, w, [w] { w->PopupMenu1->setListIndex(4); });
    PrintListe(u("2099"), u("12"), u("01"), QString(), 0);
    // The call for list 0 returns last, yet the table and title must be those of list 4: the older
    // fill may not add rows or set its title after being overtaken.
    EXPECT_EQ(column(w, 1), QStringList{u("B-201")});
    EXPECT_EQ(w->windowTitle(), u("Listenausgabe - Externe Prüfmittel"));

    // "Schliessen" or Escape while the list fills.
    const std::function<void(Listenausgabe*)> closers[] = {
        [](Listenausgabe* l) { QTest::mouseClick(l->PushButton2, Qt::LeftButton); },
        [](Listenausgabe* l) { QTest::keyClick(l, Qt::Key_Escape); },
    };
    for (const auto& closeIt : closers) {
        // Leaves list 0 first, so that selecting it again is a change and starts a fill for the
        // timer to interrupt.
        w->PopupMenu1->setListIndex(4);
        QTimer::singleShot(0, w, [w, closeIt] { closeIt(w); });
        w->PopupMenu1->setListIndex(0);
        // The fill that was running still has the window on its call stack; deleting it at once
        // would let that code return into a destroyed object.
        ASSERT_TRUE(w); // kept until the fill has unwound
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->ListBox1->listCount(), 0);
        EXPECT_EQ(Listenausgabe::current(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Once the deferred deletion has been sent the window is really gone, so an ended fill
        // does not keep it alive.
        EXPECT_FALSE(w);
        EXPECT_TRUE(messages().isEmpty());

        // The next opening starts afresh on the due list.
        w = open();
        // The interrupted fill leaves nothing behind: the due list is complete again. The newly
        // opened window is also the one that the second way of closing works on.
        EXPECT_EQ(w->PopupMenu1->listIndex(), 0);
        EXPECT_EQ(column(w, 1), (QStringList{u("A-100"), u("C-305")}));
    }
}

// Both ways of interrupting a fill are tried on a file database and on a server database.
INSTANTIATE_TEST_SUITE_P(Threaded, ListWindowStop,
                         ::testing::Values(trvdb::BackendKind::SqliteFile, trvdb::BackendKind::Mysql),
                         testenv::backendName);

} // namespace
