// The about boxes and the help window, through the Help menu's openers.
#include "LocalHttpServer.h"

#include "../controls/Screenshots.h"
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "core/Paths.h"
#include "help/HelpWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// The literals hold umlauts as UTF-8 bytes, so they have to be decoded as such before they are
// compared with window texts.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Each test opens windows through the program's own functions and reads their controls. Those
// windows do not belong to the fixture and are found again by later calls, so TearDown has to
// destroy them. Message boxes go to the responder, which records them, so a test can count them or
// expect none.
class HelpMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App.reset();
        App.setListColour(5); // as the main window's start sets it
        // The help pages are read from the folder "help" under the program folder; this points it
        // at the built copy. The test of missing pages replaces it with a temporary folder.
        paths::setProgramFolder(QStringLiteral(TARVELO_BIN_DIR));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // A closed window is destroyed only when its deferred delete is delivered, and no event
        // loop runs here to do that. Without this line the next test could meet a window of this
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        paths::setProgramFolder(QString());
    }
    // Lists the rows visible at the moment: those inside a collapsed folder are absent, and
    // expanding a folder shifts the numbers of the rows after it. Look a row up again after each
    // such change.
    QStringList topRows(help::WindowHelp* w) const {
        QStringList rows;
        for (int i = 0; i < w->ListBox1->listCount(); ++i)
            rows << w->ListBox1->RowName(i);
        return rows;
    }
    // Gives -1 for a title that is not visible, which the tests also use to show that a folder is
    // collapsed.
    int rowOf(help::WindowHelp* w, const QString& title) const { return int(topRows(w).indexOf(title)); }
    // Sends a real mouse click to the middle of the row, so the tree's selection and the loading
    // of the page are tested together. The row has to be visible. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    void choose(help::WindowHelp* w, const QString& title) {
        const int row = rowOf(w, title);
        ASSERT_GE(row, 0) << title.toStdString();
        QTreeView* view = w->ListBox1->treeWidget();
        const QRect r = view->visualRect(w->ListBox1->rowIndex(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Declared before the scope that points to it: members are destroyed in reverse order, so the
    // scope ends while the responder still exists.
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

} // namespace

TEST_F(HelpMenuTest, TheAboutBox) {
    showInfobox();
    help::AboutBox* box = help::AboutBox::find(u("Infobox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->size(), QSize(440, 319));
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->windowTitle(), u("Über Tarvelo 3"));
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(box->text(u("StaticText1")), u("Version 3.9.3 (Build 0) "));
    EXPECT_TRUE(box->text(u("StaticText4")).startsWith(u("Weitere Informationen:\nwww.orvane.example")));
    EXPECT_NE(box->control(u("Canvas2")), nullptr) << "the maker's logo";
    ctltest::saveShot(box->grab(), u("infobox.png"));

    // Asked again while open: the same box, its line not rebuilt.
    static_cast<QLabel*>(box->control(u("StaticText1")))->setText(u("kept"));
    // The label was overwritten with "kept" just before. If this second call built the texts anew,
    // the version line would be back.
    showInfobox();
    EXPECT_EQ(help::AboutBox::find(u("Infobox")), box);
    EXPECT_EQ(box->text(u("StaticText1")), u("kept"));

    // A click anywhere, on a text too, closes it.
    QPointer<help::AboutBox> gone(box);
    // The click goes to the box itself, at the centre of the area the text covers.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->control(u("StaticText2"))->geometry().center());
    EXPECT_FALSE(box->isVisible());
    showInfobox(); // at once, before the closed box is gone: a new one
    // The old box still exists at this point, so the new one cannot have its address and comparing
    // pointers is conclusive. The search by name must pass over the closed box.
    EXPECT_NE(help::AboutBox::find(u("Infobox")), box);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // The version line shows that this is a newly built box, since the old one still said "kept".
    EXPECT_EQ(help::AboutBox::find(u("Infobox"))->text(u("StaticText1")), u("Version 3.9.3 (Build 0) "));
}

TEST_F(HelpMenuTest, TheSecondAboutBox) {
    // This opener returns the box itself, so no search by name is needed. The controls it lacks,
    // the logo and StaticText4, are asked for by name and come back as null.
    help::AboutBox* box = Infobox1();
    EXPECT_EQ(box->objectName(), u("Infobox1"));
    EXPECT_EQ(box->size(), QSize(440, 270));
    EXPECT_EQ(box->control(u("Canvas2")), nullptr);
    EXPECT_EQ(box->control(u("StaticText4")), nullptr);
    EXPECT_EQ(box->text(u("StaticText1")), u("Version 3.9.3 (Build 0) "));
    // The line ends exactly at the lower edge of the box: 252 + 18 = 270.
    EXPECT_EQ(box->control(u("StaticText3"))->geometry(), QRect(20, 252, 400, 18));
    ctltest::saveShot(box->grab(), u("infobox1.png"));
}

TEST_F(HelpMenuTest, TheHelpWindowOpensOnWelcome) {
    // Shows the window; WindowHelp() below then returns that same window. Called with none open,
    // as in the tests further down, WindowHelp() creates one.
    showWindowHelp();
    help::WindowHelp* w = WindowHelp();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), u("Tarvelo Hilfe"));
    EXPECT_EQ(w->size(), QSize(1013, 661));
    EXPECT_EQ(w->minimumSize(), QSize(500, 410));
    // The folders start collapsed, so only the top level is listed; the four folders counted below
    // are among these rows.
    EXPECT_EQ(
        topRows(w),
        (QStringList{u("Willkommen"), u("Vorwort"), u("Schnellübersicht"), u("Tarvelo anpassen"),
                     u("Weiterer Arbeitsplatz"), u("Prüfmittel verwalten"), u("Vorgänge durchführen"),
                     u("Prüfkataloge"), u("Suchfunktionen"), u("Merkmale verwalten"), u("Meßdatenimport"),
                     u("Sicherheit"), u("Tastenkürzel"), u("Oft gestellte Fragen")}));
    int folders = 0;
    for (int i = 0; i < w->ListBox1->listCount(); ++i)
        folders += w->ListBox1->rowIsFolder(i) ? 1 : 0;
    EXPECT_EQ(folders, 4);
    EXPECT_EQ(w->ListBox1->listIndex(), 0);
    EXPECT_EQ(w->shownPage(), u("index.html"));
    // A page holds its German and its English text one after the other, so both greetings are
    // found whatever language the program is set to.
    EXPECT_TRUE(w->HTMLViewer1->toPlainText().contains(u("Willkommen")));
    EXPECT_TRUE(w->HTMLViewer1->toPlainText().contains(u("Welcome")));
    EXPECT_TRUE(responder.shown.empty());
    ctltest::saveShot(w->grab(), u("help.png"));

    // Expanding a folder shows its rows; choosing one loads its page.
    w->ListBox1->setExpanded(rowOf(w, u("Vorgänge durchführen")), true);
    // The expanded folder's rows follow it directly. Counting twelve from "Reparaturen" has to end
    // on "Prüfzeitraum verlängern", whose page is tasks12.html.
    const int first = rowOf(w, u("Reparaturen"));
    EXPECT_EQ(topRows(w).mid(first, 12).last(), u("Prüfzeitraum verlängern"));
    choose(w, u("Bewertungen"));
    EXPECT_EQ(w->shownPage(), u("tasks10.html"));
    choose(w, u("Prüfzeitraum verlängern"));
    EXPECT_EQ(w->shownPage(), u("tasks12.html"));
    EXPECT_TRUE(w->HTMLViewer1->toPlainText().contains(u("Verlängern um:")));
    choose(w, u("Weiterer Arbeitsplatz"));
    EXPECT_EQ(w->shownPage(), u("desks.html"));
    EXPECT_TRUE(w->HTMLViewer1->toPlainText().contains(u("Erste Schritte")));
    choose(w, u("Prüfmittel verwalten"));
    // The window is left on a page other than index.html, so the reopening below can tell a kept
    // window from a rebuilt one.
    EXPECT_EQ(w->shownPage(), u("gages.html"));

    // Opened again while open: nothing rebuilt.
    showWindowHelp();
    EXPECT_EQ(WindowHelp(), w);
    EXPECT_EQ(w->shownPage(), u("gages.html"));
    // "Reparaturen" is still visible, so the folder has stayed expanded too.
    EXPECT_GE(rowOf(w, u("Reparaturen")), 0);

    // "Schliessen" (Return), then a fresh window with every folder collapsed.
    QPointer<help::WindowHelp> old(w);
    // Return works the button "Schliessen". The window is closed but not yet destroyed, so the
    // next call has to build a new one beside it, and the two pointers differ for certain.
    QTest::keyClick(w, Qt::Key_Return);
    showWindowHelp();
    EXPECT_NE(WindowHelp(), w) << "a closed window is not brought back";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    // The new window keeps nothing of the old one: the folder is collapsed again and the first
    // page is shown.
    EXPECT_EQ(rowOf(WindowHelp(), u("Reparaturen")), -1);
    EXPECT_EQ(WindowHelp()->shownPage(), u("index.html"));
}

TEST_F(HelpMenuTest, TheEnglishTree) {
    // Set before the window is first asked for, so that the tree is built with the English titles.
    App.sprachversion = 1;
    help::WindowHelp* w = WindowHelp();
    EXPECT_EQ(topRows(w).size(), 14);
    EXPECT_EQ(topRows(w).first(), u("Welcome"));
    EXPECT_EQ(topRows(w).last(), u("Frequently asked questions"));
    // This title is the same in both languages, so it is found in the English tree as well.
    w->ListBox1->setExpanded(rowOf(w, u("Prüfkataloge")), true);
    const int row = rowOf(w, u("Prüfkataloge"));
    EXPECT_EQ(topRows(w).mid(row + 1, 2), (QStringList{u("Managing"), u("Checking Positions")}));
    // Expanding a folder does not load a page; the window still shows the first one.
    EXPECT_EQ(w->shownPage(), u("index.html"));
}

TEST_F(HelpMenuTest, EveryTitleLoadsItsPageOnlyInItsLanguage) {
    // Each row holds the German title, the English title and the page both lead to, so p[lang] is
    // the title valid in the current language and p[1 - lang] the other one.
    const char* pages[][3] = {
        {"Willkommen", "Welcome", "index.html"},
        {"Vorwort", "Preface", "preface.html"},
        {"Schnellübersicht", "Overview", "basics.html"},
        {"Tarvelo anpassen", "Customize Tarvelo", "customize.html"},
        {"Weiterer Arbeitsplatz", "Another workstation", "desks.html"},
        {"Prüfmittel verwalten", "Managing Gages", "gages.html"},
        {"Anlegen", "Create", "gages1.html"},
        {"Merkmale", "Properties", "gages2.html"},
        {"Vorgabewerte", "Standard values", "gages3.html"},
        {"Kosten", "Expenses", "gages4.html"},
        {"Vorgänge durchführen", "Managing Tasks", "tasks.html"},
        {"Reparaturen", "Repair", "tasks1.html"},
        {"Kostenstellenwechsel", "Change Location", "tasks2.html"},
        {"Intervallprüfung", "Interval Check", "tasks3.html"},
        {"Prüfung", "Check", "tasks4.html"},
        {"Sperrung", "Lock", "tasks5.html"},
        {"Extern", "External", "tasks6.html"},
        {"Auslagern", "Store", "tasks7.html"},
        {"Ausgeben", "Check out", "tasks8.html"},
        {"Verschrotten", "Scrapping", "tasks9.html"},
        {"Bewertungen", "Evaluation", "tasks10.html"},
        {"Archiv", "Archive", "tasks11.html"},
        {"Prüfzeitraum verlängern", "Extend check interval", "tasks12.html"},
        {"Prüfkataloge", "Prüfkataloge", "catalogs.html"},
        {"Verwalten", "Managing", "catalogs1.html"},
        {"Prüfpunkte", "Checking Positions", "catalogs2.html"},
        {"Suchfunktionen", "Search", "find.html"},
        {"Listenansicht", "List View", "find1.html"},
        {"Smartsearch", "Smartsearch", "find2.html"},
        {"Merkmale verwalten", "Managing Properties", "properties.html"},
        {"Meßdatenimport", "Calibration Data Import", "import.html"},
        {"Mobil", "Mobile", "mobile.html"},
        {"Sicherheit", "Security", "security.html"},
        {"Tastenkürzel", "Key Shortcuts", "shortcuts.html"},
        {"Oft gestellte Fragen", "Frequently asked questions", "faq.html"},
    };
    for (int lang : {0, 1}) {
        App.sprachversion = lang;
        help::WindowHelp* w = WindowHelp();
        for (const auto& p : pages) {
            SCOPED_TRACE(p[lang]);
            LoadHelpText(u("Willkommen") == u(p[lang]) ? u("Oft gestellte Fragen") : u("Willkommen"));
            LoadHelpText(u(p[lang]));
            EXPECT_EQ(w->shownPage(), u(p[2]));
            EXPECT_FALSE(w->HTMLViewer1->toPlainText().trimmed().isEmpty());
            // The other language's title loads nothing, unless both are the same.
            if (QString::fromUtf8(p[0]) != QString::fromUtf8(p[1])) {
                // Only one of these two titles is known in the current language, so after both
                // calls faq.html is shown either way. The other language's title then has to leave
                // it there: with German set, "Preface" must not load preface.html.
                LoadHelpText(u("Oft gestellte Fragen"));
                LoadHelpText(u("Frequently asked questions"));
                LoadHelpText(u(p[1 - lang]));
                EXPECT_TRUE(w->shownPage() == u("faq.html")) << w->shownPage().toStdString();
            }
        }
        // The window is destroyed before the language changes, so that the next WindowHelp()
        // builds a tree with the other titles.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A title of the other language is passed over without a message, although it loads nothing.
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(HelpMenuTest, AMissingFolderOrPageShowsTheMessageOnceAndKeepsThePage) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(u("help"));
    // Only the first page is copied, so the window opens normally and every other known title
    // leads to a page that is not there.
    QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/help/index.html"), dir.filePath(u("help/index.html")));
    paths::setProgramFolder(dir.path());
    showWindowHelp();
    help::WindowHelp* w = WindowHelp();
    EXPECT_EQ(w->shownPage(), u("index.html"));
    // Kept for comparison: after a failed load, the text on show has to be the same as well as the
    // page's name.
    const QString before = w->HTMLViewer1->toHtml();

    LoadHelpText(u("Vorwort")); // no such page in the folder
    EXPECT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown.back().text, u("Keine Daten gefunden:LoadHelpText"));
    EXPECT_EQ(w->shownPage(), u("index.html"));
    EXPECT_EQ(w->HTMLViewer1->toHtml(), before);

    // Now the folder itself is gone, and the title is chosen by a click instead of a direct call.
    // Again one message is expected, and the page stays.
    QDir(dir.filePath(u("help"))).removeRecursively();
    responder.shown.clear();
    choose(w, u("Sicherheit"));
    EXPECT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(w->shownPage(), u("index.html"));
    // The click has already moved the selection, and the failed load does not take it back, so the
    // selected row and the page on show differ here.
    EXPECT_EQ(w->ListBox1->RowName(w->ListBox1->listIndex()), u("Sicherheit"))
        << "the tree keeps its selection";

    // Unknown and empty titles: no message, nothing loaded.
    responder.shown.clear();
    // The title is looked up before the folder, so an unknown one ends quietly even though the
    // folder is missing. The lower-case "willkommen" is unknown too: titles are compared with
    // regard to case.
    LoadHelpText(QString());
    LoadHelpText(u("willkommen"));
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(HelpMenuTest, TheTreeKeepsItsWidthAndTheButtonItsCorner) {
    help::WindowHelp* w = WindowHelp();
    w->show();
    // At a width of 1213 the tree keeps its 183, and the page takes the rest up to 20 from the
    // right edge: 215 + 978 = 1193. Tree and page both end at 708, and the button follows at 720.
    w->resize(1213, 761);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->ListBox1->geometry(), QRect(20, 14, 183, 694));
    EXPECT_EQ(w->HTMLViewer1->geometry(), QRect(215, 14, 978, 694));
    EXPECT_EQ(w->PushButton1->geometry(), QRect(1105, 720, 89, 20));
}

TEST_F(HelpMenuTest, AnotherProgramsTableDrivesTheSameWindow) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(u("help"));
    QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/help/import.html"), dir.filePath(u("help/import.html")));
    // The window takes its texts, places, tree and page table from this structure, so a second
    // program can use it with other rules. The two flags at the end reverse what the tests above
    // expect of missing pages and unknown titles.
    auto config = [&] {
        help::HelpConfig c;
        c.title = u("Tarvelo Hilfe");
        c.size = {1012, 650};
        c.treePlace = {20, 14, 183, 583};
        c.viewPlace = {215, 14, 778, 583};
        c.buttonPlace = {904, 609, 89, 20};
        c.buttonCaption = u("Schliessen");
        c.tree = {{help::HelpNode::Row, u("Willkommen")},
                  {help::HelpNode::Folder, u("Ordner")},
                  {help::HelpNode::SubRow, u("Darin")},
                  {help::HelpNode::Row, u("Meßdatenimport")}};
        // Counts the visible rows: with the folder collapsed, "Darin" is hidden, so the rows are
        // "Willkommen" 0, "Ordner" 1 and "Meßdatenimport" 2.
        c.openRow = 2;
        // Maps a title to its page. The second entry names a page the folder does not have, which
        // is what the pageMustExist flag is tried with.
        c.index = {{u("Meßdatenimport"), u("import.html")}, {u("Darin"), u("missing.html")}};
        c.folder = [&] { return dir.filePath(u("help")); };
        c.missingMessage = u("Der HELP Ordner mit den Hilfetexte konnte nicht gefunden werden.");
        // A missing page is then not looked for: its name is passed to the view and no message
        // appears, as long as the folder exists.
        c.pageMustExist = false;
        // The folder is checked before the title is looked up, so once it is gone, an unknown
        // title brings the message too.
        c.folderBeforeTitle = true;
        return c;
    };
    help::WindowHelp* w = help::WindowHelp::get(config);
    EXPECT_EQ(w->size(), QSize(1012, 650));
    EXPECT_EQ(w->ListBox1->RowName(w->ListBox1->listIndex()), u("Meßdatenimport"));
    EXPECT_EQ(w->shownPage(), u("import.html"));
    w->LoadHelpText(u("Darin")); // a page missing from the folder is handed on all the same
    EXPECT_EQ(w->shownPage(), u("missing.html"));
    EXPECT_TRUE(responder.shown.empty());
    QDir(dir.filePath(u("help"))).removeRecursively();
    w->LoadHelpText(u("Unknown")); // without the folder even an unknown title is reported
    // An ASSERT, because the next line reads the first recorded message and must not run on an
    // empty list.
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, u("Der HELP Ordner mit den Hilfetexte konnte nicht gefunden werden."));
}

TEST(HelpPages, OursBesideTheProgramWithNothingRemote) {
    const QDir built(QStringLiteral(TARVELO_BIN_DIR "/help"));
    const QDir source(QStringLiteral(TARVELO_HELP_SOURCE));
    // Lists the pages directly in the folder, not those in its subfolder, which the next test
    // adds. A page added to or taken from the folder changes the number expected here.
    const QStringList files = source.entryList({u("*.html")}, QDir::Files);
    EXPECT_EQ(files.size(), 35);
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_TRUE(built.exists(f)) << "copied beside the program";
        QFile file(source.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // The search covers the whole text of the page, so even a local picture or a mere mention
        // of a web address fails it.
        EXPECT_FALSE(html.contains(u("http:")) || html.contains(u("https:")) || html.contains(u("src=")) ||
                     html.contains(u("<link")));
        // The search starts at the body, so a language mark in the page's head does not count. A
        // page without an English part gives -1, which is never greater than the heading's
        // position, and fails.
        const int english = html.indexOf(u("lang=\"en\""), html.indexOf(u("<body>")));
        EXPECT_GT(english, html.indexOf(u("<h2>"))) << "German first, then English";
    }
}

// Claims a walk through the program found untrue, each on its page; and the
// English halves name a cost centre as the program does.
TEST(HelpPages, NoClaimTheProgramDoesNotKeep) {
    const QDir source(QStringLiteral(TARVELO_HELP_SOURCE));
    auto page = [&source](const char* name) {
        QFile f(source.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // Each phrase is searched for exactly as written, tags included. One starting with "<p>" is
    // therefore refused only at the start of a paragraph; the same words after a qualifying
    // opening are allowed.
    const struct {
        const char* page;
        const char* untrue;
    } claims[] = {
        // With the default numbering the copy keeps the ident, and its save is refused.
        {"gages1.html", "mit der nächsten freien Identnummer."},
        {"gages1.html", "with the next free ident number."},
        // Sending to external asks nothing and writes no transaction.
        {"tasks6.html", "hält dieser Vorgang fest, wohin und seit wann"},
        {"tasks6.html", "this task records where to and since when"},
        // Smartsearch is the tree of stored searches; the term search is another.
        {"find2.html", "Smartsearch durchsucht alle Angaben"},
        {"find2.html", "Smartsearch looks through all the data"},
        // Not every task changes a state or is kept as one (sending to external).
        {"tasks.html", "Ein Vorgang ändert den Zustand eines Prüfmittels und wird"},
        // Only with archiving switched on.
        {"tasks11.html", "<p>Das Archiv bewahrt"},
        // A clear-text password of an older file stays there while the store refuses it.
        {"security.html", "nie in der Einstellungsdatei"},
        // The companion's pages. The generic catalogue books the verdict alone:
        // no measured values, and the gauge keeps its rating.
        {"vendrix/transfer.html", "mit Messwerten, nächstem Prüftermin und Bewertung"},
        {"vendrix/transfer.html", "with measured values, next calibration date and rating"},
        // Every booked gauge goes back into use; the box changes nothing.
        {"vendrix/transfer.html", "setzt die übertragenen Prüfmittel wieder auf"},
        {"vendrix/transfer.html", "sets the transferred gauges back to"},
        // The rating runs before the result is shown, not after it.
        {"vendrix/transfer.html", "Anschließend werden die Prüfmittel neu bewertet"},
        {"vendrix/transfer.html", "The gauges are then rated anew"},
        // Only while new gauges are made does the text below the list say anything.
        {"vendrix/check.html", "<p>Wählen Sie eine Zeile, steht unter der Liste"},
        {"vendrix/check.html", "When you select a row, the text below the list tells"},
        // An existing gauge's type, cost centre and catalogue are never chosen.
        {"vendrix/correct.html", "Typ, Kostenstelle und Katalog lassen sich nur dann wählen"},
        {"vendrix/correct.html", "Only then can type, cost centre and catalogue be chosen"},
        // The waiting windows run a bar without an end: they show no progress.
        {"vendrix/load.html", "„Transferdatei einlesen...“ den Fortgang"},
        {"vendrix/check.html", "„Prüfmittel auf Fehler prüfen...“ den Fortgang"},
    };
    for (const auto& c : claims)
        EXPECT_FALSE(page(c.page).contains(u(c.untrue))) << c.page << ": " << c.untrue;
    // The 35 pages of the folder and the 4 of its subfolder make the 39 expected below. The
    // subfolder's names get their prefix so that page() finds them.
    QStringList pages = source.entryList({u("*.html")}, QDir::Files);
    for (const QString& f : QDir(source.filePath(u("vendrix"))).entryList({u("*.html")}, QDir::Files))
        pages << u("vendrix/") + f;
    ASSERT_EQ(pages.size(), 39);
    for (const QString& f : pages) {
        const QString html = page(f.toLatin1().constData());
        // Everything from the English mark to the end, so German text is not searched. The topic
        // title is taken out of a copy, since remove() changes the string it is called on; any
        // "location" left, in whatever case, fails the page.
        const QString english = html.mid(html.indexOf(u("lang=\"en\""), html.indexOf(u("<body>"))));
        // The topic title "Change Location" is the index's own.
        EXPECT_FALSE(
            QString(english).remove(u("Change Location")).contains(u("location"), Qt::CaseInsensitive))
            << f.toStdString();
    }
}
