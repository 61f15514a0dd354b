// The certificate window opened from the main window's menu, used as a user
// does: selections, buttons, double clicks, tab changes; and the progress
// windows of the family.
#include "certificates/CertificateWindow.h"
#include "certificates/Status0.h"
#include "certificates/Status1.h"
#include "certificates/Status2.h"
#include "certificates/StatusLayout.h"

#include "app/Application.h"
#include "certificates/ops/MobileStatus.h"
#include "controls/Buttons.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/Progress.h"
#include "controls/Screenshots.h"
#include "controls/TabPanel.h"
#include "gauges/ops/GaugeRecords.h"
#include "mainwindow/Menu.h"
#include "mainwindow/Window1.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

namespace {

// Literals with umlauts or the ellipsis go through here, so their bytes are read as UTF-8 whatever
// the locale.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A failed open ends this helper but not the test that called it: ASSERT_TRUE returns from the
// enclosing void function.
void write(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// An unreadable file yields "<missing>" rather than an empty array, so a comparison can tell an
// absent file from an empty one.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Column 0 of every row in display order, with a star added to bold names: a bold A.pdf comes out
// as "A.pdf*". One comparison thus checks order, text and weight together.
QStringList names(const controls::ListBox* list) {
    QStringList out;
    for (int r = 0; r < list->listCount(); ++r)
        out << list->cell(r, 0) + (list->cellBold(r, 0) ? QStringLiteral("*") : QString());
    return out;
}

// Compares the plain cell text, without the star that names() adds, and gives the first match or
// -1.
int rowOf(const controls::ListBox* list, const QString& name) {
    for (int r = 0; r < list->listCount(); ++r)
        if (list->cell(r, 0) == name) return r;
    return -1;
}

// Fixture with a certificate folder on disk, a temp_kslist table describing it and the main
// window. Table and folder disagree on purpose in some rows, and the tests live off those
// differences.
class CertificateWindow : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("kswin"));
        // The start values come first, so that the settings below are not overwritten by them.
        // With sprachversion 0 the messages are German, with 1 English.
        App.applyStartValues();
        App.connected = 0;
        App.sprachversion = 0;
        folder = testenv::freshDir(QStringLiteral("kswin")) + QStringLiteral("/KS");
        App.pref_kspath = folder;
        // Making ARCHIVE creates the certificate folder above it as well, which the writes below
        // need.
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/ARCHIVE")));
        // Each file contains its own name, so a test can see by content which file arrived at a
        // place.
        for (const char* name : {"A.pdf", "B.pdf", "In Gebrauch.pdf", "Doppelt.pdf"})
            write(folder + QLatin1Char('/') + u(name), name);
        // Doppelt.pdf exists here as well as in the folder above, which gives the archiving tests
        // their name clash.
        for (const char* name : {"Alt.pdf", "Alt benutzt.pdf", "Doppelt.pdf"})
            write(folder + QStringLiteral("/ARCHIVE/") + u(name), name);
        // Stands one level above the folder, exactly where folder + "/../x" leads. Tests read it
        // back to see that its content is still "outside".
        write(QFileInfo(folder).absolutePath() + QStringLiteral("/x"), "outside");
        // Status 0 and 1 belong to the first list, 2 and 3 to the archive list; 1 and 3 mark
        // certificates in use, which are not bold and cannot be archived or deleted. Weg.pdf and
        // Fehlt.pdf have a row but no file, and "../x" occurs in both lists, as ids 4 and 12.
        exec(QStringLiteral(
            "insert into temp_kslist (kslist_id, ksfilename, status) values"
            " (1, 'A.pdf', 0), (2, 'In Gebrauch.pdf', 1), (3, 'B.pdf', 0), (4, '../x', 0),"
            " (5, 'Doppelt.pdf', 0), (6, 'a/b', 0), (7, 'Weg.pdf', 0),"
            " (9, 'Alt.pdf', 2), (10, 'Alt benutzt.pdf', 3), (11, 'Fehlt.pdf', 2), (12, '../x', 2)"));
        main = Window1::get();
    }
    void TearDown() override {
        // The order matters: the certificate window goes first, then running jobs get up to 5000
        // ms to finish, and only after that are the main window and the base class's database
        // setup taken down, so that a job does not lose them halfway.
        if (WindowKS::exists()) delete WindowKS::get();
        controls::waitForAllJobs(5000);
        if (Window1::exists()) delete Window1::get();
        AppDatabaseTest::TearDown();
    }

    // Extras > "Kalibrierscheine...", as a user chooses it.
    WindowKS* openWindow() {
        main->Event_EnableMenuItems();
        QAction* item = Menu::get()->item(QStringLiteral("ExtrasKalibrierscheine"));
        // Fatal assertions cannot be used in a function that returns a value, so failures are
        // recorded with EXPECT and the null check guards the trigger. A window that did not open
        // comes back as nullptr, on which callers stop with ASSERT_TRUE(w).
        EXPECT_TRUE(item && item->isEnabled());
        if (item) item->trigger();
        EXPECT_TRUE(WindowKS::exists());
        return WindowKS::exists() ? WindowKS::get() : nullptr;
    }
    // Sets the row through the control instead of the mouse; the buttons follow the selection
    // either way the test needs them. An unknown name fails here, before -1 could be taken as "no
    // selection".
    static void select(controls::ListBox* list, const QString& name) {
        const int row = rowOf(list, name);
        ASSERT_GE(row, 0) << name.toStdString();
        list->setListIndex(row);
    }
    // Goes through the tab bar with a mouse click, so the window's own handling of a tab change
    // runs, including the rereading of the list. Index 0 is the list of current certificates, 1
    // the archive.
    static void clickTab(WindowKS* w, int index) {
        QTabBar* bar = w->TabPanel1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(w->TabPanel1->value(), index);
    }
    static void doubleClickRow(controls::ListBox* list, int row) {
        // The list control holds a QTreeView inside. Its visualRect() is in viewport coordinates,
        // so the clicks must be sent to the viewport and not to the view or the list.
        auto* view = list->findChild<QTreeView*>();
        ASSERT_NE(view, nullptr);
        const QRect r = view->visualRect(view->model()->index(row, 0));
        // A double click follows the first click's press, as on a desktop.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    QString statusOf(int id) {
        trvdb::Cursor c =
            otherDesk().query(QStringLiteral("select status from temp_kslist where kslist_id=?"), {id});
        return c.isNil() || c.eof() ? QStringLiteral("<none>") : c.text(1);
    }
    // Stop messages in the order shown, as "title|text"; other kinds of request are left out. The
    // responder keeps collecting, so tests clear responder.shown before a step whose messages they
    // want alone.
    QStringList stops() const {
        QStringList out;
        for (const controls::DialogRequest& r : responder.shown)
            if (r.kind == controls::DialogKind::Stop) out << r.title + QLatin1Char('|') + r.text;
        return out;
    }
    // Requests to open a document are recorded like dialogs, with the full path as their text.
    QStringList opened() const {
        QStringList out;
        for (const controls::DialogRequest& r : responder.shown)
            if (r.kind == controls::DialogKind::OpenDocument) out << r.text;
        return out;
    }

    // Path of the certificate folder without a trailing slash, the same value as App.pref_kspath;
    // tests append "/name" or "/ARCHIVE/name".
    QString folder;
    Window1* main = nullptr;
};
TARVELO_ON_ALL_BACKENDS(CertificateWindow);

} // namespace

TEST_P(CertificateWindow, OpensFromTheMenuWithBothListsAndNothingEnabled) {
    // Set before the window opens; the pixel checks at the end look for exactly this colour.
    App.pref_listboxcolor = true;
    App.rgb_r = 200, App.rgb_g = 230, App.rgb_b = 255;
    WindowKS* w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Kalibrierscheine");
    EXPECT_EQ(w->size(), QSize(434, 320));
    // Modal, yet the menu action has already returned with the window open, which is what lets the
    // test go on and drive it.
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->TabPanel1->value(), 0);
    // The lists come from the table and not from the directory: Weg.pdf is shown although no such
    // file exists, and the odd names appear just as stored.
    EXPECT_EQ(names(w->ListBox1), (QStringList{"A.pdf*", "In Gebrauch.pdf", "B.pdf*", "../x*", "Doppelt.pdf*",
                                               "a/b*", "Weg.pdf*"}));
    EXPECT_EQ(names(w->ListBox2), (QStringList{"Alt.pdf*", "Alt benutzt.pdf", "Fehlt.pdf*", "../x*"}));
    // Without a selection the commands that work on a certificate are off; the closing button
    // below stays on and takes the Enter key.
    for (auto* b : {w->PushButton1, w->PushButton3, w->PushButton4, w->PushButton5})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(w->PushButton2->isEnabled());
    EXPECT_TRUE(w->PushButton2->isDefault());
    // Every caption shows whole inside its button.
    for (auto* b : {w->PushButton1, w->PushButton3, w->PushButton4, w->PushButton5, w->PushButton2}) {
        // The style is asked for the contents rectangle, which leaves out frame and padding.
        // Comparing with the full button width would let a clipped caption pass.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), inside.width()) << b->text().toStdString();
    }
    // Rows 0, 2, ... in the list colour.
    const QImage shot = w->grab().toImage();
    ctltest::saveShot(shot, QStringLiteral("WindowKS.png"));
    auto* view = w->ListBox1->findChild<QTreeView*>();
    const QRect row0 = view->visualRect(view->model()->index(0, 0));
    const QRect row1 = view->visualRect(view->model()->index(1, 0));
    const QImage rows = view->viewport()->grab().toImage();
    // Sampled 4 pixels from the right edge at half height, clear of the short names at the left,
    // so the background is measured and not a letter.
    EXPECT_EQ(rows.pixelColor(row0.right() - 4, row0.center().y()), QColor(200, 230, 255));
    EXPECT_NE(rows.pixelColor(row1.right() - 4, row1.center().y()), QColor(200, 230, 255));
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(CertificateWindow, TheSelectionEnablesByStatus) {
    WindowKS* w = openWindow();
    ASSERT_TRUE(w);
    const struct {
        const char* name;
        // archive picks the list and its pair of buttons; command tells whether archiving or
        // deleting is allowed. Preview is expected for every row: "In Gebrauch.pdf" with status 1
        // turns PushButton3 on but leaves PushButton1 off.
        bool archive, command;
    } cases[] = {{"A.pdf", false, true},
                 {"In Gebrauch.pdf", false, false},
                 {"Alt.pdf", true, true},
                 {"Alt benutzt.pdf", true, false}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        controls::ListBox* list = tc.archive ? w->ListBox2 : w->ListBox1;
        select(list, u(tc.name));
        EXPECT_TRUE((tc.archive ? w->PushButton4 : w->PushButton3)->isEnabled());
        EXPECT_EQ((tc.archive ? w->PushButton5 : w->PushButton1)->isEnabled(), tc.command);
        // Index -1 clears the selection, and both buttons must go off again, also the one that was
        // on.
        list->setListIndex(-1);
        EXPECT_FALSE((tc.archive ? w->PushButton4 : w->PushButton3)->isEnabled());
        EXPECT_FALSE((tc.archive ? w->PushButton5 : w->PushButton1)->isEnabled());
    }
}

TEST_P(CertificateWindow, ArchivingMovesTheFileFirstAndThenItsRow) {
    WindowKS* w = openWindow();
    ASSERT_TRUE(w);
    // The archive is emptied and given a Doppelt.pdf with other content. The fixture's two copies
    // are identical, so an overwrite would not show with them.
    ASSERT_TRUE(QDir(folder + QStringLiteral("/ARCHIVE")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/ARCHIVE")));
    write(folder + QStringLiteral("/ARCHIVE/Doppelt.pdf"), "old");
    select(w->ListBox1, QStringLiteral("A.pdf"));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(read(folder + QStringLiteral("/ARCHIVE/A.pdf")), "A.pdf");
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/A.pdf")));
    // The row is kept and changes from status 0 to 2, which moves it to the archive list when that
    // is next read.
    EXPECT_EQ(statusOf(1), "2");
    EXPECT_EQ(rowOf(w->ListBox1, QStringLiteral("A.pdf")), -1);
    EXPECT_FALSE(w->PushButton1->isEnabled());
    // Shown in the archive list, bold, after a change of tab.
    EXPECT_EQ(rowOf(w->ListBox2, QStringLiteral("A.pdf")), -1);
    clickTab(w, 1);
    EXPECT_EQ(names(w->ListBox2).filter(QStringLiteral("A.pdf")), QStringList{"A.pdf*"});
    clickTab(w, 0);
    EXPECT_TRUE(shownTexts().isEmpty());

    // Gone since the scan: nothing happens. A clash and names that leave the
    // folder: a message, nothing changes.
    const struct {
        // A null stop means that no message may appear. The marker <ks> is replaced by the real
        // folder in the loop, since that path is known only at run time.
        const char* name;
        int id;
        const char* stop;
    } cases[] = {{"Weg.pdf", 7, nullptr},
                 {"Doppelt.pdf", 5, "Dateifehler|Im Ordner ARCHIVE liegt bereits eine Datei Doppelt.pdf."},
                 {"../x", 4, "Dateifehler|Datei ../x liegt außerhalb des Kalibrierscheinordners <ks>."},
                 {"a/b", 6, "Dateifehler|Datei a/b liegt außerhalb des Kalibrierscheinordners <ks>."}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        responder.shown.clear();
        select(w->ListBox1, u(tc.name));
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        EXPECT_EQ(stops(),
                  tc.stop ? QStringList{u(tc.stop).replace(QStringLiteral("<ks>"), folder)} : QStringList{});
        // In each of these cases the row keeps status 0 and stays listed, so the user can try
        // again.
        EXPECT_EQ(statusOf(tc.id), "0");
        EXPECT_GE(rowOf(w->ListBox1, u(tc.name)), 0);
    }
    EXPECT_EQ(read(folder + QStringLiteral("/Doppelt.pdf")), "Doppelt.pdf");
    EXPECT_EQ(read(folder + QStringLiteral("/ARCHIVE/Doppelt.pdf")), "old");
    EXPECT_EQ(read(QFileInfo(folder).absolutePath() + QStringLiteral("/x")), "outside");

    // The certificate folder gone: the folder message; the row stays.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    responder.shown.clear();
    select(w->ListBox1, QStringLiteral("B.pdf"));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    // The folder is checked ahead of the file. B.pdf has vanished with it, but the outcome is this
    // message and not the silence that met Weg.pdf.
    EXPECT_EQ(stops(), QStringList{"Kalibrierscheinpfad Fehler|Ordner " + folder + " nicht gefunden."});
    EXPECT_GE(rowOf(w->ListBox1, QStringLiteral("B.pdf")), 0);
    EXPECT_EQ(statusOf(3), "0");
}

TEST_P(CertificateWindow, DeletingTrashesTheFileAndDropsItsRow) {
    WindowKS* w = openWindow();
    ASSERT_TRUE(w);
    clickTab(w, 1);
    select(w->ListBox2, QStringLiteral("Alt.pdf"));
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/ARCHIVE/Alt.pdf")));
    // The freedesktop trash keeps its files below the user's data directory. Finding the content
    // there shows that deleting can be undone by the user and does not erase the file.
    EXPECT_EQ(read(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/Trash/files/Alt.pdf")),
              "Alt.pdf");
    // Deleting removes the row itself, unlike archiving, which only changes its status.
    EXPECT_EQ(statusOf(9), "<none>");
    // Leaving the tab and returning rereads the archive list, so the next check sees the table's
    // state and not just the control's.
    clickTab(w, 0);
    clickTab(w, 1);
    EXPECT_EQ(rowOf(w->ListBox2, QStringLiteral("Alt.pdf")), -1);

    // The language is switched while the window is open, so the messages must look it up when they
    // are shown. The refused deletions change nothing, which lets the second round use the same
    // two rows.
    for (int lang : {0, 1}) {
        App.sprachversion = lang;
        responder.shown.clear();
        select(w->ListBox2, QStringLiteral("Fehlt.pdf"));
        QTest::mouseClick(w->PushButton5, Qt::LeftButton);
        select(w->ListBox2, QStringLiteral("../x"));
        QTest::mouseClick(w->PushButton5, Qt::LeftButton);
        EXPECT_EQ(
            stops(),
            lang == 0
                ? (QStringList{"Dateifehler|Datei Fehlt.pdf nicht gefunden.",
                               u("Dateifehler|Datei ../x liegt außerhalb des Kalibrierscheinordners ") +
                                   folder + "."})
                : (QStringList{"File Error|File Fehlt.pdf could't be found",
                               "File Error|File ../x lies outside the certificate folder " + folder + "."}));
    }
    // Here a missing file is reported and its row stays; archiving a missing file passes without a
    // message.
    EXPECT_EQ(statusOf(11), "2");
    EXPECT_EQ(read(QFileInfo(folder).absolutePath() + QStringLiteral("/x")), "outside");

    // No folder: the folder message.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    responder.shown.clear();
    // This row has status 3, so deleting is off, but preview is available and must report the lost
    // folder too. The text is English because the loop above left sprachversion at 1.
    select(w->ListBox2, QStringLiteral("Alt benutzt.pdf"));
    w->PushButton4->click();
    EXPECT_EQ(stops(), QStringList{"Certificate Folder Error|Folder " + folder + " could't be found"});
}

TEST_P(CertificateWindow, PreviewAndDoubleClickOpenTheFile) {
    WindowKS* w = openWindow();
    ASSERT_TRUE(w);
    select(w->ListBox1, QStringLiteral("B.pdf"));
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    // Being in use bars archiving but not viewing, hence a row with status 1 for the double click.
    doubleClickRow(w->ListBox1, rowOf(w->ListBox1, QStringLiteral("In Gebrauch.pdf")));
    clickTab(w, 1);
    doubleClickRow(w->ListBox2, rowOf(w->ListBox2, QStringLiteral("Alt.pdf")));
    // The folder depends on the list: names from the archive list are looked up below ARCHIVE, the
    // others directly in the folder.
    EXPECT_EQ(opened(),
              (QStringList{folder + "/B.pdf", folder + "/In Gebrauch.pdf", folder + "/ARCHIVE/Alt.pdf"}));

    // A missing file says so; nothing opens.
    responder.shown.clear();
    doubleClickRow(w->ListBox2, rowOf(w->ListBox2, QStringLiteral("Fehlt.pdf")));
    select(w->ListBox2, QStringLiteral("../x"));
    w->PushButton4->click();
    EXPECT_EQ(stops(), (QStringList{"Dateifehler|Datei Fehlt.pdf nicht gefunden.",
                                    u("Dateifehler|Datei ../x liegt außerhalb des Kalibrierscheinordners ") +
                                        folder + "."}));
    EXPECT_TRUE(opened().isEmpty());

    // No program set up for the file: a message names it.
    struct NoProgram : controls::RecordingResponder {
        // The base class still records each request and gives its answer; only for opening a
        // document is that answer replaced by false, which the window takes as a failed opening.
        QVariant respond(const controls::DialogRequest& r) override {
            const QVariant answer = RecordingResponder::respond(r);
            return r.kind == controls::DialogKind::OpenDocument ? QVariant(false) : answer;
        }
    } desktop;
    {
        // Takes the place of the fixture's responder for this block, so requests land in
        // desktop.shown. desktop is declared outside and therefore outlives it.
        controls::ScopedResponder without(&desktop);
        for (int lang : {0, 1}) {
            App.sprachversion = lang;
            desktop.shown.clear();
            select(w->ListBox2, QStringLiteral("Alt.pdf"));
            w->PushButton4->click();
            // Must be fatal, because the lines below index both entries: first the attempt to
            // open, then the message about it.
            ASSERT_EQ(desktop.shown.size(), 2u);
            EXPECT_EQ(desktop.shown[0].kind, controls::DialogKind::OpenDocument);
            EXPECT_EQ(desktop.shown[0].text, folder + "/ARCHIVE/Alt.pdf");
            EXPECT_EQ(desktop.shown[1].kind, controls::DialogKind::Stop);
            EXPECT_EQ(desktop.shown[1].title + QLatin1Char('|') + desktop.shown[1].text,
                      lang == 0 ? u("Dateifehler|Für die Datei ") + folder +
                                      u("/ARCHIVE/Alt.pdf ist kein Programm eingerichtet, das sie öffnet.")
                                : "File Error|No program is set up to open the file " + folder +
                                      "/ARCHIVE/Alt.pdf.");
        }
    }
    // Back to German, which the folder messages below are compared with.
    App.sprachversion = 0;

    // The certificate folder gone: the two titles of the folder message.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    responder.shown.clear();
    clickTab(w, 0);
    select(w->ListBox1, QStringLiteral("B.pdf"));
    w->PushButton3->click();
    doubleClickRow(w->ListBox1, rowOf(w->ListBox1, QStringLiteral("B.pdf")));
    // The same text under two titles: the first comes from the preview button, the second from the
    // double click.
    EXPECT_EQ(stops(), (QStringList{"Kalibrierscheinpfad Fehler|Ordner " + folder + " nicht gefunden.",
                                    "Dateifehler|Ordner " + folder + " nicht gefunden."}));
    EXPECT_TRUE(opened().isEmpty());

    // "Schliessen" ends the window; the next opening reads the table afresh.
    w->PushButton2->click();
    // The closed window is destroyed by a deferred delete, which normally waits for the event
    // loop. Delivering it by hand makes exists() answer at once; w must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WindowKS::exists());
}

TEST_P(CertificateWindow, AMissingTableIsToldOnOpeningAndAtATabChange) {
    // Dropped before the window is opened, so both reads fail: one while opening, one for the
    // archive at the tab change. The window still opens, with an empty list, and each failure
    // brings its own message.
    exec(QStringLiteral("drop table temp_kslist"));
    WindowKS* w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ListBox1->listCount(), 0);
    clickTab(w, 1);
    EXPECT_EQ(shownTexts(),
              (QStringList{"Keine Daten gefunden:WindowKS", "Keine Daten gefunden:WindowKS:KSArchive"}));
}

TEST_P(CertificateWindow, ScrappingAGaugeArchivesItsCertificate) {
    // C.pdf has no row in temp_kslist. Scrapping finds the certificate by the name stored in
    // artikel.kalib_schein, without the certificate window.
    write(folder + QStringLiteral("/C.pdf"), "certificate C");
    exec(QStringLiteral("update artikel set kalib_schein='C.pdf' where artikel_id=1"));
    exec(QStringLiteral("update artikel set kalib_schein='Doppelt.pdf' where artikel_id=2"));
    ASSERT_TRUE(ArchiviereArtikel(1, QStringLiteral("weg")));
    EXPECT_EQ(read(folder + QStringLiteral("/ARCHIVE/C.pdf")), "certificate C");
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/C.pdf")));
    // The certificate ends up in two places: a copy in ARCHIVE and the original in the trash.
    EXPECT_EQ(read(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/Trash/files/C.pdf")),
              "certificate C");
    EXPECT_TRUE(shownTexts().isEmpty());

    // A same-named file in the archive: both files stay, and the scrapping stands.
    ASSERT_TRUE(ArchiviereArtikel(2, QStringLiteral("weg")));
    EXPECT_EQ(read(folder + QStringLiteral("/Doppelt.pdf")), "Doppelt.pdf");
    EXPECT_EQ(read(folder + QStringLiteral("/ARCHIVE/Doppelt.pdf")), "Doppelt.pdf");
    // The clash costs one message but does not undo the scrapping: the call returned true and the
    // gauge has status 3.
    EXPECT_EQ(otherDesk().query(QStringLiteral("select status_id from artikel where artikel_id=2")).text(1),
              "3");
    EXPECT_EQ(stops().size(), 1);
    controls::waitForAllJobs(5000);
}

// ---- the progress windows -----------------------------------------------------------

// A job's window says what its step waits for in place of its own words,
// then its own again: on their one line, where they stood before.
TEST(ProgressWindows, TheOwnWordsStandOnTheirLineAgainAfterAWait) {
    // The casts give the list one element type; three different pointer types would not let the
    // compiler deduce it.
    for (controls::ProgressWindow* w : {static_cast<controls::ProgressWindow*>(Status1::get()),
                                        static_cast<controls::ProgressWindow*>(Status2::get()),
                                        static_cast<controls::ProgressWindow*>(Status4::get())}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        auto* label = w->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        // Words and geometry are taken after show() and before the wait, as the state that has to
        // come back.
        const QString own = w->message();
        const QRect before = label->geometry();
        w->showWaiting(u("Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …"));
        EXPECT_GT(label->height(), before.height()) << "the waiting words on two lines";
        // An empty text ends the wait. Wrapping, switched on for the long words, must be off
        // again, or the window's own words could break into two lines.
        w->showWaiting(QString());
        EXPECT_EQ(w->message(), own);
        EXPECT_EQ(label->geometry(), before);
        EXPECT_FALSE(label->wordWrap());
        ctltest::saveShot(w->grab(), w->objectName() + QStringLiteral("-after-wait.png"));
        w->hide();
    }
}

TEST(ProgressWindows, FiveWindowsOfOneShapeInGermanOnly) {
    // Set to English on purpose: the expected titles and texts below stay German regardless.
    App.sprachversion = 1;
    const struct {
        // A plain function pointer, so a window is fetched only when its case runs. The lambdas
        // spell out their return type to turn each derived pointer into the common base.
        controls::ProgressWindow* (*get)();
        const char* title;
        const char* text;
        // The label's place in a window 380 wide; the check below moves it by the shift. bar
        // chooses between the progress bar (true) and the turning wheel (false), which exclude
        // each other.
        QRect label;
        bool bar;
        bool modal;
    } cases[] = {
        {[]() -> controls::ProgressWindow* { return Status0::get(); }, "Status",
         "Die Daten werden angefordert. Bitte warten...", QRect(20, 14, 340, 20), true, false},
        {[]() -> controls::ProgressWindow* { return Status1::get(); },
         "Die Metadaten werden erstellt. Bitte warten...", "Die Metadaten werden erstellt. Bitte warten...",
         QRect(43, 14, 275, 20), false, true},
        {[]() -> controls::ProgressWindow* { return Status2::get(); },
         "Bewertung der Prüfmittel läuft. Bitte warten...", "Bewertung der Prüfmittel läuft. Bitte warten...",
         QRect(43, 14, 275, 20), false, true},
        {[]() -> controls::ProgressWindow* { return Status4::get(); },
         "Aktualisiere die Metadaten. Bitte warten...", "Aktualisiere die Metadaten. Bitte warten...",
         QRect(64, 24, 275, 20), false, true},
        {[]() -> controls::ProgressWindow* { return Status5::get(); }, "Liste auf den Status mobil setzen...",
         "Setze die aktuelle Lste auf den Status Mobil. Bitte warten...", QRect(48, 24, 312, 20), false,
         true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.title);
        controls::ProgressWindow* w = tc.get();
        EXPECT_EQ(tc.get(), w); // one instance
        w->show();
        EXPECT_EQ(w->windowTitle(), u(tc.title));
        EXPECT_EQ(w->message(), u(tc.text));
        // 380 wide, or wider where the title needs it, the controls moved along to stay centred.
        const int width = statusWindowWidth(w, w->windowTitle());
        // Measured in bold, with 100 pixels to spare for the rest of the title bar.
        QFont bold = w->font();
        bold.setBold(true);
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + 100);
        EXPECT_EQ(w->size(), QSize(width, 64));
        // Half of the extra width. A window 400 wide gives (400 - 380) / 2 = 10, so a label at x =
        // 43 is expected at 53; at 380 nothing moves.
        const QPoint shift((width - 380) / 2, 0);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(w->isModal(), tc.modal);
        EXPECT_EQ(w->findChild<QLabel*>()->geometry(), tc.label.translated(shift));
        EXPECT_EQ(w->bar()->isVisible(), tc.bar);
        EXPECT_EQ(w->wheel()->isVisible(), !tc.bar);
        if (tc.bar) {
            // In Qt a progress bar with the range 0 to 0 shows a busy display without a
            // percentage.
            EXPECT_EQ(w->bar()->maximum(), 0);
            EXPECT_EQ(w->bar()->size(), QSize(340, 12));
        } else {
            EXPECT_EQ(w->wheel()->size(), QSize(16, 16));
        }
        ctltest::saveShot(w->grab(), w->objectName() + QStringLiteral(".png"));
    }
    // The windows are single instances that would outlast this test, and so would the language set
    // above; both are put back here.
    Status0::closeIt();
    Status1::closeIt();
    Status2::closeIt();
    Status4::closeIt();
    Status5::closeIt();
    EXPECT_FALSE(Status5::isOpen());
    App.reset();
}

TEST_P(CertificateWindow, TheMobileJobsShowStatusFiveUntilTheyEnd) {
    main->ListeListBox1->addRow(QStringList{"1", "PM-001"});
    main->ListeListBox1->addRow(QStringList{"2", "PM-002"});
    // Gauge 2 gets a status that the job is expected to pass over, while gauge 1 is changed.
    exec(QStringLiteral("update artikel set status_id=2 where artikel_id=2"));
    QList<bool> seen;
    const auto original = core().hooks.mobileProgress;
    ASSERT_TRUE(original);
    // Calls the real hook first and then notes whether the window is open, so opening yields true
    // and closing false. The original is captured by value: calling through the hook itself would
    // end up in this lambda again.
    core().hooks.mobileProgress = [&seen, original](bool open) {
        original(open);
        seen << Status5::isOpen();
    };
    // Queued before the command runs, since its question is answered from this queue during the
    // call.
    responder.queueAnswer(0);
    ASSERT_FALSE(main->menuHandlers().value(QStringLiteral("pmmobilelist"))());
    // The list may be loaded anew meanwhile: the job keeps the ids it was given.
    main->ListeListBox1->deleteAllRows();
    ASSERT_TRUE(controls::waitForAllJobs());
    // Exactly one opening and one closing, in that order, for the whole job and not per gauge.
    EXPECT_EQ(seen, (QList<bool>{true, false}));
    EXPECT_FALSE(Status5::isOpen());
    trvdb::Cursor c =
        otherDesk().query(QStringLiteral("select status_id from artikel where artikel_id in (1,2)"
                                         " order by artikel_id"));
    ASSERT_FALSE(c.isNil());
    // Both ids were handed over, but only gauge 1 became mobile (status 7); gauge 2 kept its 2.
    EXPECT_EQ(c.text(1), "7");
    c.moveNext();
    EXPECT_EQ(c.text(1), "2");

    responder.queueAnswer(0);
    ASSERT_FALSE(main->menuHandlers().value(QStringLiteral("menugagemobilereset"))());
    ASSERT_TRUE(controls::waitForAllJobs());
    // seen goes on growing, so the second job adds its own pair to the first. The reset takes
    // gauge 1 from 7 back to 1.
    EXPECT_EQ(seen, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(otherDesk().query(QStringLiteral("select status_id from artikel where artikel_id=1")).text(1),
              "1");
}
