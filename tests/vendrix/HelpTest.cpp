// TarveloVendrix's help window and about boxes, reached the way the user
// reaches them: the Hilfe menu, the toolbar's help button and the About item.
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/Screenshots.h"
#include "core/Paths.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/help/Help.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/mainwindow/Toolbar1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using vendrix::App;
using vendrix::Fenster1;

namespace {

// The literals are UTF-8 bytes. Decoding them here lets umlauts and ß compare equal to the
// QStrings the windows return.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Handlers may post further events while they run, so the queue is worked through five times.
// processEvents() leaves deferred deletes alone, hence the explicit last step: without it a closed
// window would still exist, and checks such as old.isNull() would fail.
void flush() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const QString NoFolder = u("Der HELP Ordner mit den Hilfetexte konnte nicht gefunden werden.");

// The program started on a fixture database, its pages and pictures where
// the build put them beside it.
class VendrixHelp : public ::testing::Test {
  protected:
    // Leftover preferences go first, so an earlier run cannot decide how the program starts. No
    // window is made here: a test can still move the program folder or change App before it calls
    // start() or vendrix::WindowHelp().
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(trvdb::BackendKind::SqliteFile);
        paths::setProgramFolder(QStringLiteral(TARVELO_BIN_DIR));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // The windows' deferred deletes run while the database still exists; db.reset() must stay
        // behind this.
        flush();
        db.reset();
        paths::setProgramFolder(QString());
        QFile::remove(vendrix::preferencesFilePath());
    }
    // Messages recorded while the program starts are dropped, so shown() afterwards lists just
    // what the test itself caused. The connection check does not stop the test.
    Fenster1* start() {
        Fenster1* w = Fenster1::get();
        flush();
        EXPECT_EQ(w->connected, 1);
        responder.shown.clear();
        return w;
    }
    // Titles in the order the tree shows them. Rows inside a collapsed folder are not counted, so
    // both the list and the row numbers change when a folder is expanded.
    static QStringList rows(help::WindowHelp* h) {
        QStringList out;
        for (int i = 0; i < h->ListBox1->listCount(); ++i)
            out << h->ListBox1->RowName(i);
        return out;
    }
    // Gives -1 for a title that is absent or hidden in a collapsed folder, and the first match if
    // a title occurs twice.
    static int rowOf(help::WindowHelp* h, const QString& title) { return int(rows(h).indexOf(title)); }
    // Selects by a real mouse click, so the tree's own selection handling is what loads the page.
    // The assertion leaves just this helper, not the calling test; a title in a collapsed folder
    // fails there.
    static void choose(help::WindowHelp* h, const QString& title) {
        const int row = rowOf(h, title);
        ASSERT_GE(row, 0) << title.toStdString();
        QTreeView* view = h->ListBox1->treeWidget();
        // Item views take their mouse events on the viewport, and visualRect() is in viewport
        // coordinates, so the click has to go there and not to the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(h->ListBox1->rowIndex(row)).center());
    }
    // Null once the window has been closed, which the tests use to tell a reused window from a
    // fresh one. Tests that want a window without going through the menu call
    // vendrix::WindowHelp() instead.
    static help::WindowHelp* openHelp() { return help::WindowHelp::instance(); }
    QStringList shown() const { return vtest::texts(responder); }

    controls::RecordingResponder responder;
    // Declared after responder because it holds its address: members are destroyed in reverse
    // order, so the scope ends before the responder does.
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

// The tree with its folders collapsed. Counted from 0, "Meßdatenimport" is row 8, the index the
// tests expect to be selected on opening.
const QStringList GermanTopRows{u("Willkommen"),           u("Vorwort"),
                                u("Schnellübersicht"),     u("Tarvelo anpassen"),
                                u("Prüfmittel verwalten"), u("Vorgänge durchführen"),
                                u("Prüfkataloge"),         u("Suchfunktionen"),
                                u("Meßdatenimport"),       u("Sicherheit"),
                                u("Tastenkürzel"),         u("Oft gestellte Fragen")};

// One window is carried through all the stages, so each stage relies on the page and the expanded
// folder the one before it left behind.
TEST_F(VendrixHelp, TheHelpMenuAndTheToolbarShowOneWindowOnTheImportTopic) {
    Fenster1* w = start();
    w->menu->HelpTarveloVendrixHilfe->trigger();
    flush();
    help::WindowHelp* h = openHelp();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->windowTitle(), u("Tarvelo Hilfe"));
    EXPECT_EQ(h->size(), QSize(1012, 650));
    EXPECT_EQ(h->minimumSize(), QSize(500, 410));
    EXPECT_EQ(h->ListBox1->geometry(), QRect(20, 14, 183, 583));
    EXPECT_EQ(h->HTMLViewer1->geometry(), QRect(215, 14, 778, 583));
    EXPECT_EQ(h->PushButton1->geometry(), QRect(904, 609, 89, 20));
    EXPECT_EQ(rows(h), GermanTopRows);
    // The four are the topics with numbered subpages: gages, tasks, catalogs and find.
    int folders = 0;
    for (int i = 0; i < h->ListBox1->listCount(); ++i)
        folders += h->ListBox1->rowIsFolder(i) ? 1 : 0;
    EXPECT_EQ(folders, 4);
    EXPECT_EQ(h->ListBox1->listIndex(), 8);
    EXPECT_EQ(h->shownPage(), u("import.html"));
    EXPECT_TRUE(h->HTMLViewer1->toPlainText().contains(u("Meßdatenimport")));
    EXPECT_TRUE(shown().isEmpty()) << shown().join('|').toStdString();
    ctltest::saveShot(h->grab(), u("vendrix-help.png"));

    // A folder opens on its rows; a row and a folder row each load their own page.
    h->ListBox1->setExpanded(rowOf(h, u("Vorgänge durchführen")), true);
    // The folder is row 5, so its eleven rows take 6 to 16 and "Prüfkataloge" moves from 6 to 17.
    // Row numbers taken before expanding are stale, which is why choose() looks the title up
    // again.
    const int first = rowOf(h, u("Reparaturen"));
    EXPECT_EQ(first, rowOf(h, u("Vorgänge durchführen")) + 1);
    EXPECT_EQ(rows(h).mid(first, 11),
              (QStringList{u("Reparaturen"), u("Kostenstellenwechsel"), u("Intervallprüfung"), u("Prüfung"),
                           u("Sperrung"), u("Extern"), u("Auslagern"), u("Ausgeben"), u("Verschrotten"),
                           u("Bewertungen"), u("Archiv")}));
    choose(h, u("Bewertungen"));
    EXPECT_EQ(h->shownPage(), u("tasks10.html"));
    choose(h, u("Prüfkataloge"));
    EXPECT_EQ(h->shownPage(), u("catalogs.html"));

    // The toolbar's button while it is open: the same window as the user left it.
    w->Toolbar11->TBHelp->trigger();
    flush();
    EXPECT_EQ(openHelp(), h);
    EXPECT_EQ(h->shownPage(), u("catalogs.html"));
    // A child row is still listed, so the folder stayed expanded; a rebuilt tree would give -1
    // here.
    EXPECT_GE(rowOf(h, u("Reparaturen")), 0);

    // "Schliessen", then the toolbar: a fresh window, folders collapsed, the import topic.
    QTest::mouseClick(h->PushButton1, Qt::LeftButton);
    flush();
    EXPECT_EQ(openHelp(), nullptr);
    w->Toolbar11->TBHelp->trigger();
    flush();
    ASSERT_NE(openHelp(), nullptr);
    EXPECT_EQ(rows(openHelp()), GermanTopRows);
    EXPECT_EQ(openHelp()->shownPage(), u("import.html"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(VendrixHelp, EveryTopicLoadsItsPage) {
    const char* const table[][2] = {
        {"Willkommen", "index.html"},
        {"Vorwort", "preface.html"},
        {"Schnellübersicht", "basics.html"},
        {"Tarvelo anpassen", "customize.html"},
        {"Prüfmittel verwalten", "gages.html"},
        {"Anlegen", "gages1.html"},
        {"Metadaten", "gages2.html"},
        {"Vorgabewerte", "gages3.html"},
        {"Kosten", "gages4.html"},
        {"Vorgänge durchführen", "tasks.html"},
        {"Reparaturen", "tasks1.html"},
        {"Kostenstellenwechsel", "tasks2.html"},
        {"Intervallprüfung", "tasks3.html"},
        {"Prüfung", "tasks4.html"},
        {"Sperrung", "tasks5.html"},
        {"Extern", "tasks6.html"},
        {"Auslagern", "tasks7.html"},
        {"Ausgeben", "tasks8.html"},
        {"Verschrotten", "tasks9.html"},
        {"Bewertungen", "tasks10.html"},
        {"Archiv", "tasks11.html"},
        {"Prüfkataloge", "catalogs.html"},
        {"Verwalten", "catalogs1.html"},
        {"Prüfpunkte", "catalogs2.html"},
        {"Suchfunktionen", "find.html"},
        {"Listenansicht", "find1.html"},
        {"Smartsearch", "find2.html"},
        {"Meßdatenimport", "import.html"},
        {"Sicherheit", "security.html"},
        {"Tastenkürzel", "shortcuts.html"},
        {"Oft gestellte Fragen", "faq.html"},
    };
    // 12 top rows and 4 + 11 + 2 + 2 rows inside the folders make 31. The count catches an entry
    // dropped from the table by mistake.
    EXPECT_EQ(std::size(table), 31u);
    help::WindowHelp* h = vendrix::WindowHelp();
    for (const auto& t : table) {
        SCOPED_TRACE(t[0]);
        // Another page is loaded first, so a matching shownPage() proves that the next call did
        // the loading. "Willkommen" needs a different detour, since it would otherwise start from
        // its own page.
        vendrix::LoadHelpText(u("Willkommen") == u(t[0]) ? u("Vorwort") : u("Willkommen"));
        vendrix::LoadHelpText(u(t[0]));
        EXPECT_EQ(h->shownPage(), u(t[1]));
        EXPECT_FALSE(h->HTMLViewer1->toPlainText().trimmed().isEmpty());
    }
    // Titles outside the table, or none: the view keeps its page, and no message.
    // Tarvelo's topics of its own windows are no topics here.
    for (const char* other : {"", "meßdatenimport", "Merkmale verwalten", "Prüfzeitraum verlängern",
                              "Weiterer Arbeitsplatz", "Stored"}) {
        // The lower-case "meßdatenimport" shows that titles match by case, and "Stored" is a row
        // of the English tree. faq.html is expected because it was the last page the table loaded.
        vendrix::LoadHelpText(u(other));
        EXPECT_EQ(h->shownPage(), u("faq.html")) << other;
    }
    EXPECT_TRUE(shown().isEmpty()) << shown().join('|').toStdString();
}

// The companion's own topics hang below the import page, German before English.
TEST_F(VendrixHelp, TheImportPageLeadsToTheCompanionsOwnPages) {
    help::WindowHelp* h = vendrix::WindowHelp();
    ASSERT_EQ(h->shownPage(), u("import.html"));
    // Address and HTML of the import page are taken before the loop, as setSource() replaces both.
    // Relative links resolve against its folder: help/import.html with vendrix/load.html gives
    // help/vendrix/load.html.
    const QUrl import = h->HTMLViewer1->source();
    const char* const pages[][3] = {{"vendrix/load.html", "Transferdatei laden", "Loading a transfer file"},
                                    {"vendrix/check.html", "Prüfen", "Checking"},
                                    {"vendrix/correct.html", "Korrigieren", "Correcting"},
                                    {"vendrix/transfer.html", "Übertragen", "Transferring"}};
    const QString importHtml = h->HTMLViewer1->toHtml();
    for (const auto& p : pages) {
        SCOPED_TRACE(p[0]);
        EXPECT_TRUE(importHtml.contains(u(p[0]))) << "linked from the import page";
        h->HTMLViewer1->setSource(import.resolved(QUrl(u(p[0]))));
        const QString text = h->HTMLViewer1->toPlainText();
        const int german = text.indexOf(u(p[1]));
        EXPECT_GE(german, 0);
        // A missing English heading gives -1, which cannot exceed a German position of 0 or more,
        // so this checks presence as well as order.
        EXPECT_GT(text.indexOf(u(p[2])), german);
        // Read from disk because toHtml() writes the document out anew and need not keep the tags
        // of the source. The raw text shows whether a page refers to a web address, an embedded
        // file or a stylesheet.
        QFile file(QDir(vendrix::helpFolder()).filePath(u(p[0])));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_FALSE(html.contains(u("http:")) || html.contains(u("https:")) || html.contains(u("src=")) ||
                     html.contains(u("<link")));
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(VendrixHelp, TheEnglishTreeHasNoPages) {
    // Set before the window is made, since the rows are expected to be English from the first
    // look.
    App.sprachversion = 1;
    help::WindowHelp* h = vendrix::WindowHelp();
    EXPECT_EQ(rows(h), (QStringList{u("Gage-Type"), u("Ident-No."), u("Location"), u("Checked out"),
                                    u("Locked"), u("External"), u("Calibr. certificate"), u("Due"),
                                    u("Stored"), u("Scaped"), u("SmartSearch")}));
    EXPECT_TRUE(h->ListBox1->rowIsFolder(10));
    // "Stored" stands at row 8, the same index that holds "Meßdatenimport" in the German tree.
    EXPECT_EQ(h->ListBox1->RowName(h->ListBox1->listIndex()), u("Stored"));
    EXPECT_TRUE(h->shownPage().isEmpty());
    EXPECT_TRUE(h->HTMLViewer1->toPlainText().trimmed().isEmpty());
    vendrix::LoadHelpText(u("Meßdatenimport"));
    EXPECT_TRUE(h->shownPage().isEmpty());
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(VendrixHelp, WithoutTheHelpFolderEverySelectionSaysSoAndChangesNothing) {
    QTemporaryDir dir;
    // Moved to an empty folder before start(), so the program finds no help pages from the
    // beginning.
    paths::setProgramFolder(dir.path());
    Fenster1* w = start();
    w->menu->HelpTarveloVendrixHilfe->trigger();
    flush();
    help::WindowHelp* h = openHelp();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(shown(), QStringList{NoFolder}) << "once, at the opening topic";
    EXPECT_TRUE(h->shownPage().isEmpty());
    EXPECT_EQ(h->ListBox1->listIndex(), 8);

    responder.shown.clear();
    choose(h, u("Sicherheit"));
    choose(h, u("Vorwort"));
    // One message for each choice: an earlier one does not silence the next.
    EXPECT_EQ(shown(), (QStringList{NoFolder, NoFolder}));
    EXPECT_EQ(h->ListBox1->RowName(h->ListBox1->listIndex()), u("Vorwort")) << "the tree stays usable";
    EXPECT_TRUE(h->shownPage().isEmpty());

    // The folder is looked for anew: once it is there, the next choice loads.
    QDir(dir.path()).mkdir(u("help"));
    // QFile::copy() creates no folders, so mkdir() has to come first. This one page is enough, as
    // the next choice asks for no other.
    QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/help/security.html"), dir.filePath(u("help/security.html")));
    responder.shown.clear();
    // The selection stood on "Vorwort", so this click is a real change of row.
    choose(h, u("Sicherheit"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(h->shownPage(), u("security.html"));
}

TEST_F(VendrixHelp, TheTreeTakesTheListColourOfTarvelosTheme) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Both settings are in place before the window is made, and each pass closes its window at
        // the end so that the next one starts with a new one.
        App.listboxcolor = on;
        App.setListColour(5);
        help::WindowHelp* h = vendrix::WindowHelp();
        h->show();
        flush();
        QTreeView* view = h->ListBox1->treeWidget();
        // The viewport is grabbed, not the whole view, so that the rectangles from visualRect()
        // address the same pixels in the image.
        const QImage cells = view->viewport()->grab().toImage();
        // Every row, odd and even, over the whole cell; the selected one is the list's own.
        for (int row : {0, 1, 3}) {
            const QRect r = view->visualRect(h->ListBox1->rowIndex(row));
            // Sampled near the right end on the lowest pixel line, away from where a short title
            // is drawn, so the colour must fill the cell to its edge.
            const QColor colour = cells.pixelColor(r.right() - 2, r.bottom());
            if (on)
                EXPECT_EQ(colour, QColor(210, 210, 225)) << row;
            else
                EXPECT_NE(colour, QColor(210, 210, 225)) << row;
        }
        h->close();
        flush();
    }
}

// Needs neither window nor database, hence no fixture. An empty version keeps both spaces around
// it: "Version  Build(12345)".
TEST(VendrixVersionLine, IsComposedFromVersionAndBuild) {
    const struct {
        const char* version;
        int build;
        const char* line;
    } cases[] = {{"2.0.3", 17, "Version 2.0.3 Build(17)"},
                 {"1.2", 7, "Version 1.2 Build(7)"},
                 {"2.0", 0, "Version 2.0 Build(0)"},
                 {"", 12345, "Version  Build(12345)"}};
    for (const auto& c : cases)
        EXPECT_EQ(vendrix::versionLine(u(c.version), c.build), u(c.line));
}

TEST_F(VendrixHelp, TheAboutItemShowsTheAboutBox) {
    Fenster1* w = start();
    EXPECT_FALSE(App.kestversion);
    w->menu->AppleUeberTarveloVendrix->trigger();
    flush();
    help::AboutBox* box = help::AboutBox::find(u("Aboutbox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(help::AboutBox::find(u("Aboutbox1")), nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal()) << "the user goes on working beside it";
    EXPECT_EQ(box->size(), QSize(400, 215));
    EXPECT_EQ(box->windowTitle(), u("Über Tarvelo Vendrix"));
    // Composed by the program's own functions, so the test holds for any version and build; the
    // wording itself is pinned by VendrixVersionLine.
    const QString line = vendrix::versionLine(vendrix::shortVersion(), vendrix::buildNumber());
    EXPECT_EQ(box->text(u("StaticText3")), line);
    EXPECT_NE(line, u("Version 2.0")) << "the creation text is replaced";
    EXPECT_EQ(box->control(u("StaticText3"))->geometry(), QRect(118, 114, 159, 20));
    EXPECT_EQ(box->text(u("StaticText1")), u("Transferprogramm zur Übernahme externe Meßdaten."));
    EXPECT_EQ(box->control(u("StaticText1"))->geometry(), QRect(20, 141, 360, 34));
    EXPECT_EQ(box->control(u("StaticText4"))->geometry(), QRect(20, 195, 360, 24));
    EXPECT_FALSE(box->text(u("StaticText4")).isEmpty());
    EXPECT_FALSE(vendrix::startPicture().isNull()) << "the picture beside the program";
    ctltest::saveShot(box->grab(), u("vendrix-aboutbox.png"));

    // Asked again while open: the same box, in front.
    w->menu->AppleUeberTarveloVendrix->trigger();
    EXPECT_EQ(help::AboutBox::find(u("Aboutbox")), box);

    // A click closes it; the next one composes its line again.
    QPointer<help::AboutBox> old(box);
    // The point lies above the text controls checked before, the topmost of which begins at y =
    // 114, so the box itself takes the click.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(200, 60));
    // Has to be read before flush(): the box is hidden by now, but the deferred delete that
    // follows destroys it.
    EXPECT_FALSE(box->isVisible());
    flush();
    EXPECT_TRUE(old.isNull());
    w->menu->AppleUeberTarveloVendrix->trigger();
    ASSERT_NE(help::AboutBox::find(u("Aboutbox")), nullptr);
    EXPECT_EQ(help::AboutBox::find(u("Aboutbox"))->text(u("StaticText3")), line);

    // With the flag the second box comes instead: no notice line.
    App.kestversion = true;
    // The flag is changed while the first box is open; it is closed here so that the menu has to
    // choose anew.
    help::AboutBox::find(u("Aboutbox"))->close();
    w->menu->AppleUeberTarveloVendrix->trigger();
    help::AboutBox* second = help::AboutBox::find(u("Aboutbox1"));
    ASSERT_NE(second, nullptr);
    // No flush() has run since the close, so find() must already have stopped returning the closed
    // box.
    EXPECT_EQ(help::AboutBox::find(u("Aboutbox")), nullptr);
    EXPECT_EQ(second->size(), QSize(400, 215));
    EXPECT_EQ(second->windowTitle(), u("Über Tarvelo Vendrix"));
    EXPECT_EQ(second->text(u("StaticText3")), line);
    // control() gives null for a name the box does not have.
    EXPECT_EQ(second->control(u("StaticText4")), nullptr);
    ctltest::saveShot(second->grab(), u("vendrix-aboutbox1.png"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(VendrixHelp, WithoutItsPictureTheAboutBoxOpensPlain) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    EXPECT_TRUE(vendrix::startPicture().isNull());
    // Opens the box by itself; the test calls no show(). A missing picture is no reason for a
    // message.
    help::AboutBox* box = vendrix::Aboutbox();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(shown().isEmpty());
    box->close();
    // Asked again once the picture is there: read then.
    paths::setProgramFolder(QStringLiteral(TARVELO_BIN_DIR));
    // The earlier null result is not kept: the picture is read from the folder set now. Its size
    // is that of the about box, 400 by 215.
    EXPECT_EQ(vendrix::startPicture().size(), QSize(400, 215));
}

} // namespace
