/*
 * Drives the main window, the preferences window and the status windows in-process and compares
 * their texts, enabled states, written files and staged rows with literal expectations. The window
 * tests run on a new single-user database: the fixture prepares it, `open()` lets the window start
 * and connect, and a test then stages rows and works the controls directly. Message boxes go to a
 * recording responder, so a test queues its answer before the step that asks and reads afterwards
 * what was shown. The windows and `App` outlive a single test, so the fixtures close windows and
 * reset state at the end. The status window tests need no database: they set counters in `App` and
 * a decision, show a dialog and read its lines.
 */
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/LittleArrows.h"
#include "controls/PopupMenu.h"
#include "controls/Screenshots.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "core/Paths.h"
#include "db/SqliteConnection.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/list/Lists.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/mainwindow/Toolbar1.h"
#include "vendrix/prefs/Preferences.h"
#include "vendrix/status/StatusWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <functional>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;

namespace {

using vtest::flush;

// The literals hold umlauts as UTF-8, where "ü" takes two bytes; read as Latin-1 it would become
// two characters, and both comparisons and measured widths would be off.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The program's start road on a fixture database: the window opens, reads the
// preferences and connects.
class VendrixWindow : public ::testing::Test {
  protected:
    // Runs before the window exists. The window reads the preferences as it starts, so a file left
    // by an earlier test would decide its options and its connection; both files therefore go
    // before the database is made and `App` is pointed at it.
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(BackendKind::SqliteFile);
    }
    // The windows close and the loop turns while the database still exists, so that what closing
    // posted can still use it; only then is the database given up. `isOpen()` is asked first
    // because `Fenster1::get()` makes a window when there is none.
    // ARefusedFileIsToldInOneBoxInTarvelosWords also calls this by hand, followed by `SetUp()`, so
    // the pair must stay repeatable.
    void TearDown() override {
        if (Fenster1::isOpen()) Fenster1::get()->close();
        if (vendrix::Preferences::isOpen()) vendrix::Preferences::get()->close();
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        // `App` lives as long as the test program, so an option a test switched on would reach the
        // next one.
        App.usegeneric = false;
    }
    // `get()` makes the window, and the turns of the loop let its posted start run, which reads
    // the preferences and connects. What the start should find, such as a missing or damaged
    // database file, has to be arranged before this call; values for `App` are set after it, or
    // the start could replace them.
    Fenster1* open() {
        Fenster1* w = Fenster1::get();
        flush();
        return w;
    }
    // Brings the menus up to date the way opening a menu does.
    void openMenus(Fenster1* w) { emit w->menu->UntitledMenu5->aboutToShow(); }
    void shot(QWidget* w, const char* name) { ctltest::saveShot(w->grab(), QString::fromLatin1(name)); }

    // A staged row as the list loader shows it, and in the database.
    void stage(Fenster1* w, int dataId, int pmId, int status, int ext, int katalog, int typ,
               const char* ident = "P-1", int kst = 1) {
        // The same values go into the database and into the list, tied together by `data_id`.
        // Tests can thus select a row without running a loader and still see in the database what
        // an operation did to it.
        db->exec("insert into vendrixdaten (data_id, pm_id, pmidentnr, status_id, extern, pruefkatalog_id, "
                 "pmtyp_id, kst_id, intervall, stationkey) values (?, ?, ?, ?, ?, ?, ?, ?, 12, 'desk-a')",
                 {dataId, pmId, QString::fromLatin1(ident), status, ext, katalog, typ, kst});
        // The order of the cells is the list's column order: four shown texts (ident, cost centre,
        // catalogue, certificate), then from cell 4 the ids `data_id`, `pm_id`, type, cost centre
        // and catalogue, the interval, "A-1", and last the extern flag and the state. Swapping two
        // of the number cells would still compile and give a row with the wrong meaning.
        w->ListBox1->addRow({QString::fromLatin1(ident), "KST", "Katalog", "ks.pdf", QString::number(dataId),
                             QString::number(pmId), QString::number(typ), QString::number(kst),
                             QString::number(katalog), "12", "A-1", QString::number(ext),
                             QString::number(status)});
    }

    // Declared before `scope`, which keeps its address. Members are destroyed in reverse order, so
    // the scope ends before the responder it points to. `TearDown()` runs before either goes, so
    // boxes raised while windows close are still recorded.
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

TEST_F(VendrixWindow, AConnectedStartEndsInStateThreeWithItsMenus) {
    Fenster1* w = open();
    // The texts are streamed into the message so that a failing start shows which box came up.
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(w->connected, 1);
    EXPECT_EQ(w->windowTitle(), " Tarvelo Vendrix");
    EXPECT_TRUE(w->CheckBox1->isChecked() && w->CheckBox1->isEnabled());
    EXPECT_TRUE(w->ResetStatusExtern);
    // State three by its signs: the transfer file can be opened, the certificate not yet. This is
    // the row {1, 1, 0} of the table in StatesAndMenuEnablingInEveryCase.
    EXPECT_TRUE(w->Toolbar11->TBOpenDAT->isEnabled());
    EXPECT_FALSE(w->Toolbar11->TBOpenKS->isEnabled());
    EXPECT_TRUE(w->Toolbar11->TBup->isEnabled() && w->Toolbar11->TBHelp->isEnabled());
    EXPECT_EQ(App.waehrungsymbol, "EUR");
    // The entries are brought up to date when a menu is about to show; without this step the
    // checks below would read whatever the entries had before.
    openMenus(w);
    vendrix::Menu& m = *w->menu;
    for (QAction* a : {m.OpenDecabaseDAT, m.OpenTRVXML, m.OpenProkalPMV, m.DateiKalibrierscheinoeffnen,
                       m.BearbeitenVoreinstellungen, m.HelpTarveloVendrixHilfe, m.AppleUeberTarveloVendrix})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    // A fresh start has nothing read in and nothing selected. ExtrasPruefen needs the first,
    // EditClear needs both, so neither can be offered yet.
    for (QAction* a : {m.ExtrasPruefen, m.EditClear, m.menu_ablageExportnachTRVXML, m.EditUndo, m.EditCut})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(m.FileQuit->isEnabled());
    EXPECT_EQ(m.DateiOeffnen->actions().size(), 3);
    for (int page = 0; page < 3; ++page) {
        w->TabPanel1->setValue(page);
        flush();
        shot(w, page == 0   ? "fenster1-uebersicht.png"
                : page == 1 ? "fenster1-transferdaten.png"
                            : "fenster1-importdetails.png");
    }
    // The loop has left page 2 in front. A widget on a tab page behind it counts as not visible,
    // which is why the one list shows and the other does not.
    EXPECT_FALSE(w->ListBox1->isVisible());
    EXPECT_TRUE(w->ListBox2->isVisible());
}

TEST_F(VendrixWindow, AFailedConnectLeavesStateZeroAndOnlyThePreferences) {
    // The file goes after `SetUp()` made it and before the window starts, since the start is where
    // the connect happens. The box names the path in the platform's own separators, hence the
    // conversion in the expected text.
    QFile::remove(vtest::prefsFile(paths::DatabaseFileName));
    Fenster1* w = open();
    EXPECT_EQ(vtest::texts(responder),
              (QStringList{QStringLiteral("Die Datenbankdatei %1 wurde nicht gefunden. Tarvelo legt sie bei "
                                          "seinem ersten Start an: bitte starten Sie zuerst Tarvelo.")
                               .arg(QDir::toNativeSeparators(vtest::prefsFile(paths::DatabaseFileName)))}));
    EXPECT_EQ(w->connected, 0);
    EXPECT_FALSE(w->CheckBox1->isEnabled());
    openMenus(w);
    vendrix::Menu& m = *w->menu;
    EXPECT_TRUE(m.BearbeitenVoreinstellungen->isEnabled());
    EXPECT_TRUE(m.FileQuit->isEnabled());
    // Without a connection the menu's help entry is grey, while the toolbar's help item checked
    // below stays usable. The two follow different rules, and both are held here.
    for (QAction* a : {m.OpenDecabaseDAT, m.OpenTRVXML, m.OpenProkalPMV, m.DateiKalibrierscheinoeffnen,
                       m.HelpTarveloVendrixHilfe, m.AppleUeberTarveloVendrix, m.ExtrasPruefen, m.EditClear})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(w->Toolbar11->TBOpenDAT->isEnabled());
    EXPECT_TRUE(w->Toolbar11->TBHelp->isEnabled());
    // The refusal comes before the file is looked at: /tmp/x.dat has the ending of a transfer file
    // but need not exist.
    EXPECT_FALSE(w->openDroppedFile("/tmp/x.dat")) << "no database, no opener";
    // The preferences still open, showing where the program looks.
    w->menu->BearbeitenVoreinstellungen->trigger();
    flush();
    ASSERT_TRUE(vendrix::Preferences::isOpen());
    EXPECT_TRUE(vendrix::Preferences::get()->isVisible());
}

// The single-user file refused, for damage where the start opens it or
// further in: one box in Tarvelo's words with what to do, no word of a
// connection after it, and the start ends as after a refused station key.
TEST_F(VendrixWindow, ARefusedFileIsToldInOneBoxInTarvelosWords) {
    const QString file = vtest::prefsFile(paths::DatabaseFileName);
    const QString shown = QDir::toNativeSeparators(file);
    const QString advice = QString::fromUtf8(
        " TarveloVendrix hat nichts an ihr geändert. Legen Sie eine Sicherung der Datenbankdatei an ihre "
        "Stelle, "
        "oder "
        "entfernen Sie die Datei, damit Tarvelo beim nächsten Start eine leere Datenbank anlegt.");
    const struct {
        const char* damage;
        // Counted from zero, so 3 is the fourth page and begins at byte 3 * 4096 = 12288. With -1
        // no page is written and `spoil` does the damage instead.
        qint64 page;
        // The beginning of the expected box. It is compared with `startsWith`, so further text may
        // follow it without failing the case.
        QString says;
        // Instead of a page: the file made empty, or another program's database.
        std::function<void()> spoil;
    } cases[] = {
        {"page 1 zeroed", 0,
         QString::fromUtf8(
             "Fehler 1.1: Kann die Datenbankdatei nicht öffnen\nDie Datei %1 ist keine "
             "Tarvelo-Datenbank, oder ihr Anfang ist beschädigt. TarveloVendrix hat nichts an ihr "
             "geändert.")
             .arg(shown),
         nullptr},
        {"page 4 overwritten", 3,
         QString::fromUtf8("Die Datenbankdatei %1 ist beschädigt; TarveloVendrix arbeitet nicht mit ihr.")
             .arg(shown),
         nullptr},
        {"an empty file (a full disk)", -1,
         QString::fromUtf8("Die Datenbankdatei %1 ist leer.").arg(shown) + advice,
         [&] {
             // Opening with Truncate is the whole damage: the file keeps its name and has length
             // 0. It is closed again when the lambda ends, before the window starts.
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         }},
        {"another program's database", -1,
         QString::fromUtf8("Die Datenbankdatei %1 enthält keine Tarvelo-Datenbank.").arg(shown) + advice,
         [&] {
             // With the old file gone the connection makes a new SQLite file whose one table is
             // `kunden`. It is undamaged and opens normally, so the refusal has to come from what
             // the database contains. The connection is closed before the window opens the same
             // file.
             QFile::remove(file);
             trvdb::SqliteConnection c;
             c.setDatabaseFile(file);
             ASSERT_TRUE(c.connect(true));
             ASSERT_TRUE(trvdb::executeAlone(c, "create table kunden (id integer, name varchar)"));
             c.close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        // Each case needs an unspoilt database and a start of its own, so the fixture is run down
        // and up again by hand. In the first round this merely repeats what has just been done.
        // The responder is not rebuilt by this, so its boxes are cleared separately below.
        TearDown();
        SetUp();
        responder.shown.clear();
        // Taken away so that no case begins with a record that an earlier start left beside the
        // database.
        QFile::remove(vtest::prefsFile(paths::SoundRecordFileName));
        if (c.spoil) {
            c.spoil();
        } else {
            QFile f(file);
            // ReadWrite keeps the rest of the file; WriteOnly alone would cut it to nothing and
            // turn this into the empty-file case. The file closes at the end of the block, so the
            // bytes are on their way to disk before they are read back below.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(c.page * 4096));
            // Zeroing the first page wipes the signature every SQLite file begins with, so the
            // file fails where it is opened. Filling the fourth page with another byte leaves that
            // signature whole, so the file still looks like a database and the damage is met
            // further in.
            f.write(QByteArray(4096, c.page == 0 ? '\0' : '\x5a'));
        }
        // Read after the damage and before the start, so it is the exact state the start must
        // leave behind. Taken any earlier it would differ because of the test's own writing.
        const QByteArray before = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        Fenster1* w = open();
        const QStringList told = vtest::texts(responder);
        // An ASSERT, because `told[0]` is read next and must exist. Exactly one box also rules out
        // a second one about the failed connection.
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_TRUE(told[0].startsWith(c.says)) << told[0].toStdString();
        EXPECT_TRUE(vendrix::fileRefused());
        EXPECT_EQ(w->connected, 0);
        // A refused file must not be copied as a backup either; the folder shows no such file
        // after the start.
        EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "nothing is written to a refused file";
    }
}

TEST_F(VendrixWindow, StatesAndMenuEnablingInEveryCase) {
    Fenster1* w = open();
    // state: CheckBox1, TBOpenDAT, TBOpenKS
    const int expected[5][3] = {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}};
    for (int s = 0; s < 5; ++s) {
        w->guielementstatus(s);
        EXPECT_EQ(w->CheckBox1->isEnabled(), expected[s][0] == 1) << s;
        EXPECT_EQ(w->Toolbar11->TBOpenDAT->isEnabled(), expected[s][1] == 1) << s;
        EXPECT_EQ(w->Toolbar11->TBOpenKS->isEnabled(), expected[s][2] == 1) << s;
        // These controls belong to a selected row or to data read in. With neither present they
        // stay grey in all five states, so a change of state alone must not switch one on.
        for (QWidget* c :
             std::initializer_list<QWidget*>{w->EditField1, w->PushButton2, w->PushButtonTransfer,
                                             w->PushButtonPruefen, w->BevelButton1, w->LittleArrows1})
            EXPECT_FALSE(c->isEnabled()) << s << ' ' << c->objectName().toStdString();
    }
    // State 4 from the loop is still in force and has TBOpenKS enabled. A value outside 0 to 4
    // that fell through to some default would switch it off, which makes this item the one to look
    // at.
    for (int s : {5, -1}) {
        w->guielementstatus(s);
        EXPECT_TRUE(w->Toolbar11->TBOpenKS->isEnabled()) << "state " << s << " changes nothing";
    }
    // connected, read, selected -> Status Prüfen, Löschen
    struct Case {
        // `connected` is a number in the window, not a flag, and is handed over as it is; the
        // other four are the inputs and the two expected entries.
        int connected;
        bool read, selected, pruefen, clear;
    };
    // Checking needs a connection and data read in; deleting also needs a selected row. The last
    // case has data and a selection but no connection, and that alone turns both off.
    for (const Case& c : {Case{1, false, false, false, false}, Case{1, false, true, false, false},
                          Case{1, true, false, true, false}, Case{1, true, true, true, true},
                          Case{0, true, true, false, false}}) {
        // The three members are set directly, without loading anything, because they are what the
        // menu update looks at. `openMenus()` must follow, or the entries would still show the
        // case before.
        w->connected = c.connected;
        w->eingelesen = c.read;
        w->selected = c.selected;
        openMenus(w);
        EXPECT_EQ(w->menu->ExtrasPruefen->isEnabled(), c.pruefen);
        EXPECT_EQ(w->menu->EditClear->isEnabled(), c.clear);
        EXPECT_FALSE(w->menu->menu_ablageExportnachTRVXML->isEnabled()) << "the export's writer is not ready";
        // Opening a menu updates the toolbar as well. In the last case `connected` falls from 1 to
        // 0 and the item has to turn grey, though nothing but the menu was touched.
        EXPECT_EQ(w->Toolbar11->TBOpenDAT->isEnabled(), c.connected == 1);
    }
}

TEST_F(VendrixWindow, PreferencesFromTheMenuCancelRestoresTheOptions) {
    Fenster1* w = open();
    openMenus(w);
    // Set after the start, which reads the options from the preferences, and before the window
    // opens, which has to remember them to put them back on cancel. Each value is one that the
    // later checks can tell from a change made in the window.
    App.addnewpm = false;
    App.expertmode = true;
    App.usegeneric = true;
    w->menu->BearbeitenVoreinstellungen->trigger();
    flush();
    ASSERT_TRUE(vendrix::Preferences::isOpen());
    vendrix::Preferences* p = vendrix::Preferences::get();
    EXPECT_TRUE(p->RadioButtonSingle->isChecked());
    EXPECT_EQ(p->EditField2->text(), "trvdb30");
    EXPECT_EQ(p->EditField7->text(), "3306");
    EXPECT_FALSE(p->StaticText11->isVisible());
    EXPECT_EQ(p->PopupMenu2->currentText(), "Decabase4 (dat)");
    EXPECT_TRUE(p->CheckBox1->isEnabled() && p->CheckBox1->isChecked());
    // The explanation under "Nicht vorhandene Prüfmittel neu anlegen." shows whole, in any font.
    const controls::StaticText* hint = p->StaticText13;
    // `heightForWidth` gives the height the wrapped text needs at the label's width. If it exceeds
    // the label's height, the last lines are cut off.
    EXPECT_LE(hint->heightForWidth(hint->width()), hint->height()) << "cut at its box";
    EXPECT_FALSE(hint->geometry().intersects(p->CheckBox1->geometry())) << "under the next box";
    shot(p, "preferences-allgemein.png");
    p->TabPanel1->setValue(1);
    flush();
    shot(p, "preferences-verbindungen.png");
    p->TabPanel1->setValue(0);

    // The order matters: CheckBox2 can be clicked only while expert mode is on. Were
    // CheckBoxExpert clicked first, CheckBox2 would already be grey and `addnewpm` would stay
    // false.
    QTest::mouseClick(p->CheckBox2, Qt::LeftButton);
    QTest::mouseClick(p->CheckBoxExpert, Qt::LeftButton);
    EXPECT_TRUE(App.addnewpm) << "the option acts at once";
    EXPECT_FALSE(App.expertmode);
    EXPECT_FALSE(p->CheckBox1->isEnabled());
    EXPECT_TRUE(p->CheckBox1->isChecked()) << "unticking expert mode leaves the tick";
    // Read after the options were clicked and before the window is left. The comparison at the end
    // therefore shows that cancelling writes nothing to the file, not even the old values in a new
    // form.
    const QByteArray before = [] {
        QFile f(vendrix::preferencesFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Return is "Abbrechen".
    QApplication::setActiveWindow(p);
    p->EditField1->setFocus();
    QTest::keyClick(p->EditField1, Qt::Key_Return);
    flush();
    EXPECT_FALSE(vendrix::Preferences::isOpen());
    // The options act at once, so cancelling has to undo them in `App` itself: `addnewpm` goes
    // back from true to false and `expertmode` from false to true. `usegeneric` was not clicked
    // and must come through unchanged.
    EXPECT_FALSE(App.addnewpm) << "a cancelled window creates no gauges";
    EXPECT_TRUE(App.expertmode);
    EXPECT_TRUE(App.usegeneric);
    QFile f(vendrix::preferencesFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(VendrixWindow, PreferencesSaveWritesAndAnUnwritableFileKeepsTheWindow) {
    Fenster1* w = open();
    w->_BearbeitenVoreinstellungen_Action();
    vendrix::Preferences* p = vendrix::Preferences::get();
    p->EditField1->setText("K-77");
    // Missing gauges are created only in expert mode: the option is offered there.
    QTest::mouseClick(p->CheckBoxExpert, Qt::LeftButton);
    QTest::mouseClick(p->CheckBox2, Qt::LeftButton);
    // The file's place taken by a folder: it cannot be written.
    QFile::remove(vendrix::preferencesFilePath());
    // A folder under the file's own name makes opening it for writing fail on any platform,
    // without touching access rights, which a privileged user could pass over.
    QDir().mkpath(vendrix::preferencesFilePath());
    QTest::mouseClick(p->PushButton1, Qt::LeftButton);
    flush();
    ASSERT_EQ(responder.shown.size(), 1u);
    // Only the beginning is compared, since a reason follows the colon and its wording is not
    // fixed here.
    EXPECT_TRUE(
        responder.shown[0].text.startsWith("Die Voreinstellungen konnten nicht gespeichert werden: "));
    EXPECT_TRUE(vendrix::Preferences::isOpen());
    // With the folder gone the same window, still holding what was entered, can save at the second
    // click. This is the point of keeping it open after a failure: "K-77" in the file comes from
    // the first input.
    QDir(vendrix::preferencesFilePath()).removeRecursively();
    QTest::mouseClick(p->PushButton1, Qt::LeftButton);
    flush();
    EXPECT_FALSE(vendrix::Preferences::isOpen());
    QFile f(vendrix::preferencesFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    EXPECT_TRUE(file.contains("<CUSTOMERNO>K-77</CUSTOMERNO>"));
    EXPECT_TRUE(file.contains("<ADDNEWPM>1</ADDNEWPM>"));
    EXPECT_TRUE(file.contains("<XCHANGE>Decabase4 (dat)</XCHANGE>"));
    EXPECT_TRUE(App.addnewpm) << "kept after a save";
}

// "Nicht vorhandene Prüfmittel neu anlegen." acts only in expert mode: outside
// it the box and its line are grey as the generic box is, and a click there
// changes nothing; the line says what the option does.
TEST_F(VendrixWindow, TheCreationOptionIsOfferedInExpertModeOnlyAndSaysWhatItDoes) {
    Fenster1* w = open();
    App.expertmode = false;
    App.addnewpm = false;
    w->_BearbeitenVoreinstellungen_Action();
    vendrix::Preferences* p = vendrix::Preferences::get();
    EXPECT_EQ(p->StaticText13->text(), QString::fromUtf8("Legt im „Expert Modus“ beim Übertragen fehlende "
                                                         "Prüfmittel an, und ggf. ihren Hersteller; PM-Typ "
                                                         "und Katalog müssen vorhanden sein."));
    EXPECT_FALSE(p->CheckBox2->isEnabled());
    EXPECT_FALSE(p->StaticText13->isEnabled());
    // Both boxes depend on expert mode, so they are compared with each other and not just with a
    // fixed value; a change to one alone shows up here.
    EXPECT_EQ(p->CheckBox2->isEnabled(), p->CheckBox1->isEnabled());
    // The click reaches a disabled widget, which Qt lets have no effect. Neither the option in
    // `App` nor the tick may change.
    QTest::mouseClick(p->CheckBox2, Qt::LeftButton);
    EXPECT_FALSE(App.addnewpm);
    EXPECT_FALSE(p->CheckBox2->isChecked());

    QTest::mouseClick(p->CheckBoxExpert, Qt::LeftButton);
    EXPECT_TRUE(p->CheckBox2->isEnabled());
    EXPECT_TRUE(p->StaticText13->isEnabled());
    QTest::mouseClick(p->CheckBox2, Qt::LeftButton);
    EXPECT_TRUE(App.addnewpm);
    // Out of expert mode again: grey, the tick kept for the next time.
    QTest::mouseClick(p->CheckBoxExpert, Qt::LeftButton);
    EXPECT_FALSE(p->CheckBox2->isEnabled());
    EXPECT_TRUE(p->CheckBox2->isChecked());
    shot(p, "preferences-not-expert.png");
    // Saves with expert mode off and the tick still set. The two are independent values: the tick
    // survives, and it takes effect again once expert mode is on.
    QTest::mouseClick(p->PushButton1, Qt::LeftButton);
    flush();
    EXPECT_FALSE(vendrix::Preferences::isOpen());

    // Opened again outside expert mode, as the next start finds it.
    w->_BearbeitenVoreinstellungen_Action();
    // Fetched anew, because the former pointer belongs to the window that was closed above.
    p = vendrix::Preferences::get();
    EXPECT_FALSE(p->CheckBox2->isEnabled());
    EXPECT_TRUE(p->CheckBox2->isChecked());
}

struct StatusCase {
    // 0 as `pmId` is a gauge the database does not know; 0 as `katalog` or `typ` means that the
    // assignment is missing. State 5 is the one the texts call EXTERN, as the cases with 5 and 1
    // show.
    int pmId, status, ext, katalog, typ;
    bool expert, trvxml;
    const char* text;
    int kst, katalogOn;   // enabled state after the selection
    bool generic = false; // "Generischen Prüfkatalog für alle PM benutzen"
};

TEST_F(VendrixWindow, RowSelectionShowsTheStatusOfEveryCode) {
    Fenster1* w = open();
    App.addnewpm = true;
    const char* const missing = "Prüfmittel nicht vorhanden. Bitte legen Sie das Prüfmittel erst an.";
    // The cases also fix which text wins when several apply. A known gauge with state 1 and `ext`
    // 0 is told about the missing external marking, not about its state. A row without type and
    // catalogue names both gaps for one file type and only the type for TRVXML. The text does not
    // decide the popups: the same "nicht vorhanden" comes with grey popups when catalogue and type
    // are there and with enabled ones when the catalogue is missing.
    const StatusCase cases[] = {
        {5, 5, 1, 1, 1, false, false, "Die Prüfergebnisse können korrekt importiert werden.", 0, 0},
        {5, 5, 0, 1, 1, false, false, "Prüfmittel ist nicht für die externe Prüfung vorgesehen.", 0, 0},
        {5, 1, 1, 1, 1, true, false, "Prüfmittel ist nicht auf Status EXTERN gesetzt.", 0, 0},
        {5, 1, 0, 1, 1, false, true, "Prüfmittel ist nicht für die externe Prüfung vorgesehen.", 0, 0},
        // A gauge of the database without a catalogue is offered the catalogues its row can take.
        {5, 5, 1, 0, 1, false, true,
         "Kein Prüfkatalog: Wählen Sie einen Prüfkatalog im Feld „Katalog“ und „Korrigieren“, oder in den "
         "Voreinstellungen „Generischen Prüfkatalog für alle PM benutzen“.",
         0, 1},
        {5, 5, 1, 0, 1, true, true, "Die Prüfergebnisse können korrekt importiert werden.", 0, 0, true},
        {0, 0, 0, 1, 1, false, false, missing, 0, 0},
        {0, 0, 0, 1, 1, true, false, "Prüfmittel nicht vorhanden und wird neu angelegt.", 1, 1},
        // A TRVXML row is offered the catalogues it can take, as every other.
        {0, 0, 0, 1, 1, true, true, "Prüfmittel nicht vorhanden und wird neu angelegt.", 1, 1},
        {0, 0, 0, 1, 0, true, false,
         "Prüfmittel nicht vorhanden, kann aber nicht anlegt werden, da der PM-Typ fehlt.", 1, 1},
        {0, 0, 0, 0, 1, false, false, missing, 1, 1},
        // Without a catalogue a row names the way out; on the generic catalogue it needs none.
        {0, 0, 0, 0, 1, true, true,
         "Prüfmittel nicht vorhanden, kann aber nicht anlegt werden, da der PM-Katalogtyp fehlt. Wählen Sie "
         "einen Prüfkatalog im Feld „Katalog“ oder in den Voreinstellungen „Generischen Prüfkatalog für alle "
         "PM "
         "benutzen“.",
         1, 1},
        {0, 0, 0, 0, 1, true, true, "Die Prüfergebnisse können korrekt importiert werden.", 1, 1, true},
        {0, 0, 0, 0, 1, true, false,
         "Prüfmittel nicht vorhanden, kann aber nicht anlegt werden, da der PM-Katalogtyp fehlt. Wählen Sie "
         "einen Prüfkatalog im Feld „Katalog“ oder in den Voreinstellungen „Generischen Prüfkatalog für alle "
         "PM "
         "benutzen“.",
         1, 1},
        {0, 0, 0, 0, 0, true, true,
         "Prüfmittel nicht vorhanden, kann aber nicht anlegt werden, da der PM-Typ fehlt.", 1, 1},
        {0, 0, 0, 0, 0, true, false,
         "Prüfmittel nicht vorhanden, kann aber nicht anlegt werden, da der PM-Typ und der PM-Katalogtyp "
         "fehlen.",
         1, 1},
    };
    // Only the list is emptied between the cases; the database rows stay. Each case therefore
    // takes the next number, 101, 102 and so on, which keeps `data_id` distinct and lets the check
    // of `App.datid` prove that this very row was selected.
    int id = 100;
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The options and the file type go in before the selection, because the text is worked out
        // when a row is selected and not when an option changes.
        App.expertmode = c.expert;
        App.usegeneric = c.generic;
        App.importfiletype = c.trvxml ? 3 : 1;
        w->ListBox1->deleteAllRows();
        stage(w, ++id, c.pmId, c.status, c.ext, c.katalog, c.typ);
        // Selecting by index runs the same steps as a user's choice. The list was emptied before,
        // so index 0 is a new selection and not a repeat of the former one.
        w->ListBox1->setListIndex(0);
        EXPECT_EQ(w->StaticText13->text(), QString::fromUtf8(c.text));
        // Read whole where it stands, not only in its tip.
        EXPECT_LE(w->StaticText13->heightForWidth(w->StaticText13->width()), w->StaticText13->height());
        EXPECT_EQ(w->popupMenuKST->isEnabled(), c.kst == 1);
        EXPECT_EQ(w->popupmenupruefkatalog->isEnabled(), c.katalogOn == 1);
        EXPECT_EQ(App.datid, id);
        EXPECT_EQ(App.pmid, c.pmId);
        EXPECT_TRUE(w->selected);
    }
}

// An id no popup entry carries shows the blank entry, not the previous row's.
TEST_F(VendrixWindow, AnUnknownIdSelectsTheBlankEntry) {
    Fenster1* w = open();
    // The popup already begins with a blank entry at index 0, so these two come after it. The
    // number is the id an entry carries and is looked up by, not its position.
    w->popupMenuKST->addRow("Lager", 1);
    w->popupMenuKST->addRow("Werkstatt", 2);
    stage(w, 1, 0, 0, 0, 0, 0, "A", 2);
    stage(w, 2, 0, 0, 0, 0, 0, "B", 99);
    w->ListBox1->setListIndex(0);
    EXPECT_EQ(w->popupMenuKST->currentText(), "Werkstatt");
    // "Werkstatt" is still showing from the first row. The second row's cost centre 99 belongs to
    // no entry, so a lookup that simply leaves the popup alone would show the wrong cost centre
    // for "B".
    w->ListBox1->setListIndex(1);
    EXPECT_EQ(w->popupMenuKST->listIndex(), 0);
    EXPECT_EQ(w->EditField1->text(), "B");
    EXPECT_EQ(w->EditField3->text(), "12");
}

TEST_F(VendrixWindow, UpAndDownMoveTheSelection) {
    Fenster1* w = open();
    // Up with an empty list leaves it without a selection.
    emit w->Toolbar11->action(w->Toolbar11->TBup);
    EXPECT_EQ(w->ListBox1->listIndex(), -1);
    for (int i = 1; i <= 3; ++i)
        stage(w, i, 0, 0, 0, 0, 0);
    // `from` and `to` are row indexes, -1 for no selection; `item` is the arrow pressed in
    // between.
    struct Step {
        int from;
        controls::ToolItem* item;
        int to;
    };
    // Without a selection either arrow goes to row 0. At the ends the selection stays put and does
    // not wrap: up from 0 stays 0, and down from 2, the last of three rows, stays 2.
    for (const Step& s : {Step{-1, w->Toolbar11->TBup, 0}, Step{-1, w->Toolbar11->TBdown, 0},
                          Step{0, w->Toolbar11->TBup, 0}, Step{0, w->Toolbar11->TBdown, 1},
                          Step{2, w->Toolbar11->TBdown, 2}, Step{2, w->Toolbar11->TBup, 1}}) {
        w->ListBox1->setListIndex(s.from);
        s.item->trigger();
        EXPECT_EQ(w->ListBox1->listIndex(), s.to) << s.from << ' ' << s.item->name().toStdString();
    }
    EXPECT_TRUE(w->selected);
    // Taking the selection away must also clear `selected` and turn the button grey, or an
    // operation on the row could still be started with no row behind it.
    w->ListBox1->setListIndex(-1);
    EXPECT_FALSE(w->selected);
    EXPECT_FALSE(w->PushButton2->isEnabled());
}

TEST_F(VendrixWindow, CertificateDropsAndTheClearButton) {
    Fenster1* w = open();
    const QString dir = testenv::freshDir("ks");
    // Before a transfer file is open a drop changes nothing.
    vtest::dropOn(w->EditField2, {dir + "/a.pdf"});
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    // A value other than 0 tells the window that a transfer file is open, which the drop depends
    // on; nothing is really loaded. The same kind of drop that was ignored above is accepted from
    // here on, if the ending fits.
    App.importfiletype = 1;
    vtest::dropOn(w->EditField2, {dir + "/notes.txt"});
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    // Two files that both could be certificates: the first is taken and the second ignored. The
    // field shows the bare name, while the whole path is kept apart in `ksfilenameandpath`, so
    // both are compared.
    vtest::dropOn(w->EditField2, {dir + "/b.ll", dir + "/c.pdf"});
    EXPECT_EQ(w->EditField2->text(), "b.ll");
    EXPECT_EQ(w->ksfilenameandpath, dir + "/b.ll");
    EXPECT_TRUE(w->BevelButton1->isEnabled());
    // "X" detaches the file, not only the text.
    w->BevelButton1->click();
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    EXPECT_TRUE(w->KSFilename.isEmpty() && w->ksfilenameandpath.isEmpty());
    // One file for one row needs that row chosen.
    w->CheckBox2->click();
    EXPECT_TRUE(App.ksfiletoone);
    vtest::dropOn(w->EditField2, {dir + "/d.pdf"});
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(
        responder.shown[0].text,
        QString::fromUtf8("Bitte wählen Sie zuerst das Prüfmittel aus, zu dem der Kalibrierschein gehört."));
}

// The check's marks stay on their rows when the list reloads for a
// certificate: unticking "one file for all", a file for one row.
TEST_F(VendrixWindow, TheChecksMarksStayWhenACertificateReloadsTheList) {
    Fenster1* w = open();
    App.importfiletype = 1;
    stage(w, 1, 0, 0, 0, 3, 1, "NEU-1");
    stage(w, 2, 0, 0, 0, 3, 1, "NEU-2");
    // Builds the list anew from the database and replaces the rows `stage()` put in by hand. The
    // count is therefore 2 and not 4, and from here on the list is in the state a reload produces.
    vendrix::LoadListboxMain();
    ASSERT_EQ(w->ListBox1->listCount(), 2);
    w->ListBox1->setCellBold(1, 0, true); // as the check left it
    w->CheckBox2->click();
    ASSERT_FALSE(w->CheckBox2->isChecked());
    EXPECT_TRUE(w->ListBox1->cellBold(1, 0));
    const QString dir = testenv::freshDir("ks-marks");
    // The temporary object creates an empty file and closes it at the end of the statement. The
    // certificate is assigned to a row in the database below, so here the file really exists.
    QFile(dir + "/eins.pdf").open(QIODevice::WriteOnly);
    w->ListBox1->setListIndex(0);
    vtest::dropOn(w->EditField2, {dir + "/eins.pdf"});
    // One certificate for one row is written to the database at once, to the selected row with
    // `data_id` 1, and the list loads again. That is the second reload the mark has to survive.
    EXPECT_EQ(db->field("select kalib_schein from vendrixdaten where data_id = 1"), "eins.pdf");
    EXPECT_TRUE(w->ListBox1->cellBold(1, 0));
    // The row that took the certificate had no mark and must not gain one: marks are kept per row,
    // not for the list as a whole.
    EXPECT_FALSE(w->ListBox1->cellBold(0, 0));
}

TEST_F(VendrixWindow, WindowDropsOpenByTypeAndRefuseWhileAJobRuns) {
    Fenster1* w = open();
    // Endings that are no transfer file are turned down without a box, so a stray drop does not
    // interrupt the user. The count of boxes below relies on this silence.
    EXPECT_FALSE(w->openDroppedFile("/tmp/x.pdf"));
    EXPECT_FALSE(w->openDroppedFile("/tmp/x.txt"));
    EXPECT_TRUE(responder.shown.empty());
    // Raising the counter makes the window believe a job is running, without one that could end in
    // the meantime. It has to come down again in this test, since `App` is shared and later tests
    // would be refused as well.
    ++App.jobsRunning;
    EXPECT_FALSE(w->openDroppedFile("/tmp/x.dat"));
    // `trigger()` does nothing on a disabled action. Enabling the entry first makes sure that the
    // refusal comes from the handler behind it and not from a grey entry.
    w->menu->OpenDecabaseDAT->setEnabled(true);
    w->menu->OpenDecabaseDAT->trigger();
    w->PushButtonPruefen_Action();
    --App.jobsRunning;
    // One box for each of the three ways tried: the dropped file, the menu entry and the button's
    // action. The count stays 3 after the drop below, which neither opens anything nor says
    // anything.
    EXPECT_EQ(responder.shown.size(), 3u);
    // Three files at once are no transfer file.
    vtest::dropOn(w, {"/tmp/a.dat", "/tmp/b.dat", "/tmp/c.dat"});
    EXPECT_EQ(responder.shown.size(), 3u);
}

// "Löschen" from the list asks, naming the ident, then removes the selected
// row and deletes that row's staged data.
TEST_F(VendrixWindow, ClearActsOnTheSelectedRowAfterAQuestion) {
    Fenster1* w = open();
    stage(w, 1, 0, 0, 0, 0, 0, "A");
    stage(w, 2, 0, 0, 0, 0, 0, "B");
    // A click on row 0 comes first and row 1 is selected afterwards. Question and deletion must
    // follow the present selection, "B", and not the row last clicked.
    w->ListBox1_CellClick(0, 0, 1, 1);
    w->ListBox1->setListIndex(1);
    // The entry acts on whatever has the focus. With the focus in a text field it would take text
    // there and leave the gauge alone.
    w->ListBox1->treeWidget()->setFocus();
    w->eingelesen = true;
    openMenus(w);
    ASSERT_TRUE(w->menu->EditClear->isEnabled());
    // Answers are the index of the button, 0 for "Löschen" and 1 for "Abbrechen". They are queued
    // ahead, because the box is answered while `trigger()` is still running.
    responder.queueAnswer(1); // "Abbrechen"
    w->menu->EditClear->trigger();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text,
              QString::fromUtf8("Soll das Prüfmittel „B“ aus den eingelesenen Daten gelöscht werden?"));
    EXPECT_EQ(responder.shown[0].buttons, (QStringList{QString::fromUtf8("Löschen"), "Abbrechen"}));
    EXPECT_EQ(responder.shown[0].defaultButton, 1) << "Return keeps the gauge";
    EXPECT_EQ(w->ListBox1->listCount(), 2);
    EXPECT_EQ(db->field("select count(*) from vendrixdaten"), "2");
    responder.queueAnswer(0);
    w->menu->EditClear->trigger();
    ASSERT_EQ(w->ListBox1->listCount(), 1);
    EXPECT_EQ(w->ListBox1->cell(0, 0), "A");
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where pmidentnr = 'B'"), "0");
    // A delete the database refuses: the error shows, the row stays staged and listed.
    db->exec("insert into vendrixvorgang (data_id, pruefpos_id, stationkey) values (1, 7, 'desk-a')");
    // Makes the database refuse the deletion of the result row just staged for `data_id` 1. The
    // row in `vendrixdaten` itself could still be deleted, so finding it afterwards shows that a
    // deletion which fails in part leaves the gauge as it was.
    db->exec("create trigger keep_results before delete on vendrixvorgang begin select raise(abort, "
             "'refused'); end");
    responder.shown.clear();
    w->ListBox1->setListIndex(0);
    openMenus(w);
    responder.queueAnswer(0);
    w->menu->EditClear->trigger();
    // Two boxes: the question, answered with "Löschen", and then the error.
    EXPECT_EQ(responder.shown.size(), 2u);
    ASSERT_EQ(w->ListBox1->listCount(), 1);
    EXPECT_EQ(w->ListBox1->cell(0, 0), "A");
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where pmidentnr = 'A'"), "1");
}

// In a text field "Löschen" takes the selected text, as the field's keys do,
// and never the staged gauge; without a selection it is not offered.
TEST_F(VendrixWindow, ClearInATextFieldTakesTheSelectedText) {
    Fenster1* w = open();
    stage(w, 1, 0, 0, 0, 0, 0, "PM-0815");
    w->eingelesen = true;
    w->ListBox1->setListIndex(0);
    ASSERT_TRUE(w->EditField1->isEnabled());
    w->EditField1->setFocus();
    w->EditField1->setSelection(3, 3); // "081"
    openMenus(w);
    ASSERT_TRUE(w->menu->EditClear->isEnabled());
    w->menu->EditClear->trigger();
    // "PM-0815" without the three characters from position 3 on, "081", leaves "PM-" and "5".
    EXPECT_EQ(w->EditField1->text(), "PM-5");
    EXPECT_TRUE(responder.shown.empty()) << "no question, the gauge is not meant";
    EXPECT_EQ(w->ListBox1->listCount(), 1);
    EXPECT_EQ(db->field("select count(*) from vendrixdaten"), "1");
    // No selection: nothing to take, nothing offered.
    openMenus(w);
    // Taking the text has also ended the selection. The field still has the focus, so the entry
    // must not fall back to the selected gauge, though a row is selected and data are read in.
    EXPECT_FALSE(w->menu->EditClear->isEnabled());
    w->menu->EditClear->trigger();
    EXPECT_EQ(w->EditField1->text(), "PM-5");
    EXPECT_EQ(w->ListBox1->listCount(), 1);
    // A read-only field keeps its text.
    w->EditField2->setText("ks.pdf");
    // All the text is selected here, so a missing selection cannot be what turns the entry grey;
    // what remains is that the field cannot be edited.
    w->EditField2->setFocus();
    w->EditField2->selectAll();
    openMenus(w);
    EXPECT_FALSE(w->menu->EditClear->isEnabled());
    w->menu->EditClear->trigger();
    EXPECT_EQ(w->EditField2->text(), "ks.pdf");
    EXPECT_TRUE(responder.shown.empty());
}

// The same from the keyboard: Alt+B opens "Bearbeiten" while the field keeps
// its selection, and Return on "Löschen" takes the selected text.
TEST_F(VendrixWindow, ClearFromTheKeyboardActsOnTheFocusedField) {
    Fenster1* w = open();
    stage(w, 1, 0, 0, 0, 0, 0, "PM-0815");
    w->eingelesen = true;
    w->ListBox1->setListIndex(0);
    w->activateWindow();
    // Qt hands a menu's Alt key only to the active window. Without the wait the key press could
    // come too early and no menu would open.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->EditField1->setFocus();
    w->EditField1->setSelection(3, 3);
    QTest::keyClick(w, Qt::Key_B, Qt::AltModifier);
    flush();
    QMenu* edit = w->menu->UntitledMenu2;
    // An ASSERT, since the keys below are sent to this menu and would prove nothing if another one
    // had opened. The popup leaves the text field as the window's focused widget, which is how the
    // entry still finds its target.
    ASSERT_EQ(QApplication::activePopupWidget(), edit);
    EXPECT_EQ(edit->activeAction(), w->menu->EditClear) << "the first entry that can be chosen";
    QTest::keyClick(edit, Qt::Key_Return);
    flush();
    EXPECT_EQ(w->EditField1->text(), "PM-5");
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(db->field("select count(*) from vendrixdaten"), "1");
}

TEST_F(VendrixWindow, TransferReportsWhatTheJobDid) {
    Fenster1* w = open();
    // A staged row without results the transfer refuses: no question about
    // a certificate for it, and the job says nothing was transferred.
    vtest::stage(*db, {1, "PM-X", 99, 5, 1, 1, 1, 1, 0});
    // The action is called directly, so it does not matter whether the button is enabled. The
    // transfer runs as a job; the wait turns the loop until it has ended, and the checks below
    // would otherwise look at a transfer still under way.
    w->PushButtonTransfer_Action();
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(vtest::texts(responder), QStringList());
    // The job must have cleaned up after itself even though it transferred nothing: its waiting
    // window is gone and the counter is back at 0, so the next job is not refused.
    EXPECT_FALSE(vendrix::Status6::isOpen());
    EXPECT_EQ(App.jobsRunning, 0);
    EXPECT_EQ(w->StaticText18->text(), "Die Prüfmitteldaten wurden nicht übertragen.");
}

// Every text the status line takes, in both languages, shows whole in the
// window's fixed size: measured in the font it is drawn in, against the
// part of the line that is on the screen.
TEST_F(VendrixWindow, TheStatusLineShowsEveryTextWhole) {
    Fenster1* w = open();
    // The window really has to be on the screen, because the visible region of a widget that is
    // not shown is empty and the check of the seen part could not succeed.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QStringList texts{
        u("Die Prüfmitteldaten werden übertragen. Bitte warten..."),
        u("Die Prüfmitteldaten wurden erfolgreich übertragen."),
        u("12345 von 12345 Prüfmitteln wurden übertragen."),
        u("Die Prüfmitteldaten wurden nicht übertragen."),
        u("Die Daten wurde eingelesen."),
        u("Das Programm wird nach dem laufenden Prüfmittel beendet; die übrigen Prüfmittel werden nicht "
          "übertragen. Bitte warten..."),
        u("Das Programm wird beendet, sobald die laufende Arbeit fertig ist. Bitte warten..."),
        u("The gage data were transferred successfully."),
        u("12345 of 12345 gages were transferred."),
        u("The program ends after the current gage; the other gages are not transferred. Please wait..."),
        u("The program ends as soon as the running work is done. Please wait..."),
    };
    // The fixed size of the window leaves no room to grow, so a long text has to wrap or be drawn
    // smaller. Both are allowed for below.
    controls::StaticText* line = w->StaticText18;
    int shown = 0;
    for (const QString& text : texts) {
        line->setText(text);
        flush();
        const QRect box = line->contentsRect();
        // The font in which the line is drawn, which may be smaller than the one set in `font()`;
        // measuring with the latter would judge a text that is not on the screen. The height of
        // 100000 used for wrapping is just large enough not to limit the result.
        const QFontMetrics metrics(line->shownFont());
        // Measured on one line where the label does not wrap.
        const QRect needed =
            line->wordWrap()
                ? metrics.boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap, line->text())
                : QRect(0, 0, metrics.horizontalAdvance(line->text()), metrics.height());
        // The contents box alone is not enough: a parent can cut off part of the label or another
        // widget can cover it. The visible region leaves such parts out, so the measured text must
        // lie inside it from the top left corner of the box.
        const QRect seen = line->visibleRegion().boundingRect();
        EXPECT_TRUE(line->showsAll()) << text.toStdString();
        EXPECT_LE(needed.width(), box.width()) << text.toStdString();
        EXPECT_LE(needed.height(), box.height()) << text.toStdString();
        EXPECT_TRUE(seen.contains(QRect(box.topLeft(), needed.size())))
            << text.toStdString() << ": " << seen.width() << " px shown of " << needed.width();
        // Keeps the shrinking within bounds, since a tiny font would make any text fit. The height
        // is compared with that of the same family at 7 points, with one pixel allowed for
        // rounding.
        EXPECT_GE(metrics.height(), QFontMetrics(QFont(line->font().family(), 7)).height() - 1)
            << "drawn no smaller than 7 points: " << text.toStdString();
        shot(w, QStringLiteral("fenster1-status-%1.png").arg(++shown).toLatin1().constData());
    }
}

struct CountCase {
    // `countpm0` to `countpm5` in order: gauges not present, present, meant for external
    // calibration, ready to be read in, without a catalogue, without a type. The dialog does not
    // show them in this order: its first line comes from the second number and its fourth from the
    // first.
    int c[6];
    const char* lines[6];
    // "Nicht vorhandene Prüfmittel neu anlegen." and expert mode: a missing gauge is created only with both.
    bool addnewpm = true, expert = true;
};

// The check's and the transfer's status windows on their own: whatever a
// test leaves open is closed, and the counts it set are reset.
class VendrixStatus : public ::testing::Test {
  protected:
    // `decided` is static and outlives the dialog, so a decision left behind would change the
    // lines of the next test. `App.reset()` comes last, after the loop has turned, so that closing
    // still sees the old state; it also takes back the language that one test switches to English.
    void TearDown() override {
        vendrix::DialogStatus::decided.reset();
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        if (vendrix::DialogStatusTransfer::isOpen()) vendrix::DialogStatusTransfer::get()->close();
        vendrix::Status1::closeIt();
        vendrix::Status2::closeIt();
        vendrix::Status6::closeIt();
        flush();
        App.reset();
    }
};

// After "Prüfen" the lines count what the transfer was decided to do: a
// gauge in state Extern that the file names twice is not called "not
// Extern", and a new gauge the transfer refuses is not one it creates.
TEST_F(VendrixStatus, TheLinesAfterACheckCountWhatTheTransferDoes) {
    using Decided = vendrix::DialogStatus::Decided;
    const struct {
        // The counts as the load left them, `countpm0` to `countpm5`. Several cases contradict the
        // decision beside them, so that a line still taken from the load shows up.
        int c[6];
        // In order: known gauges that are taken over, new ones that are created, known ones
        // refused for their state, and whether the generic catalogue serves all. In the second
        // case the load counts 2 external and 1 ready, and the decision has 1 refused, which is
        // the number the third line names.
        Decided decided;
        const char* line3;
        const char* line4;
        const char* line5;
        // Red when external gauges are present but none can be read in. With three unknown gauges
        // and no known one the same words appear in the normal colour.
        bool line3Red;
    } cases[] = {
        {{0, 1, 1, 1, 0, 0},
         {0, 0, 0, false},
         "Davon können keine Prüfmittel eingelesen werden",
         "Keine Prüfmittel, die nicht vorhanden und neu angelegt werden",
         "Davon kein Prüfmittel ohne Prüfkatalog-Zuordnung",
         true},
        {{0, 2, 2, 1, 0, 0},
         {0, 0, 1, false},
         "Davon kann 1 Prüfmittel nicht eingelesen werden, da nicht auf Status <EXTERN> gesetzt",
         "Keine Prüfmittel, die nicht vorhanden und neu angelegt werden",
         "Davon kein Prüfmittel ohne Prüfkatalog-Zuordnung",
         true},
        {{3, 0, 0, 0, 3, 0},
         {0, 1, 0, false},
         "Davon können keine Prüfmittel eingelesen werden",
         "3 Prüfmittel, die nicht vorhanden sind; davon werden 1 neu angelegt",
         "Davon 3 Prüfmittel ohne Prüfkatalog-Zuordnung",
         false},
        {{3, 0, 0, 0, 3, 0},
         {0, 3, 0, true},
         "Davon können keine Prüfmittel eingelesen werden",
         "3 Prüfmittel, die nicht vorhanden und neu angelegt werden",
         "3 Prüfmittel der Datei auf den allgemeinen externen Prüfkatalog gebucht",
         false},
        // Counted are the rows that will be booked there: none created, or one of them red.
        {{3, 0, 0, 0, 3, 0},
         {0, 0, 0, true},
         "Davon können keine Prüfmittel eingelesen werden",
         "3 Prüfmittel, die nicht vorhanden sind; davon werden 0 neu angelegt",
         "Kein Prüfmittel der Datei auf den allgemeinen externen Prüfkatalog gebucht",
         false},
        {{3, 0, 0, 0, 3, 0},
         {0, 2, 0, true},
         "Davon können keine Prüfmittel eingelesen werden",
         "3 Prüfmittel, die nicht vorhanden sind; davon werden 2 neu angelegt",
         "2 Prüfmittel der Datei auf den allgemeinen externen Prüfkatalog gebucht",
         false},
        // Known gauges go there too: the file's count, not one of the missing ones.
        {{2, 2, 2, 2, 2, 0},
         {2, 1, 0, true},
         "Davon können 2 Prüfmittel eingelesen werden",
         "2 Prüfmittel, die nicht vorhanden sind; davon werden 1 neu angelegt",
         "3 Prüfmittel der Datei auf den allgemeinen externen Prüfkatalog gebucht",
         false},
    };
    // Both options are on, so the fourth line depends on the decision alone; with one of them off
    // it would speak of the option.
    App.addnewpm = true, App.expertmode = true;
    for (const auto& c : cases) {
        App.countpm0 = c.c[0], App.countpm1 = c.c[1], App.countpm2 = c.c[2];
        App.countpm3 = c.c[3], App.countpm4 = c.c[4], App.countpm5 = c.c[5];
        // Set before `showIt()`, which fills the lines. The dialog stays open between the cases,
        // so each round also tests that showing it again replaces the old texts.
        vendrix::DialogStatus::decided = c.decided;
        vendrix::DialogStatus::showIt();
        vendrix::DialogStatus* d = vendrix::DialogStatus::get();
        EXPECT_EQ(d->StaticText3->text(), QString::fromUtf8(c.line3));
        EXPECT_EQ(d->StaticText3->palette().color(QPalette::WindowText) == QColor(255, 0, 0), c.line3Red)
            << c.line3;
        EXPECT_EQ(d->StaticText4->text(), QString::fromUtf8(c.line4));
        EXPECT_EQ(d->StaticText5->text(), QString::fromUtf8(c.line5));
        // A missing catalogue is a warning only while it holds gauges back. With the generic
        // catalogue for all, the same line just reports how many are booked there, so it stays in
        // the normal colour even with `countpm4` above 0.
        EXPECT_EQ(d->StaticText5->palette().color(QPalette::WindowText) == QColor(255, 0, 0),
                  c.c[4] > 0 && !c.decided.genericForAll)
            << c.line5;
    }
    // In English the same counts say the same.
    App.sprachversion = 1;
    // Two gauges are missing and the decision creates 1 of them. The 3 booked on the generic
    // catalogue are the 2 known ones taken over plus that 1 new one.
    App.countpm0 = 2, App.countpm1 = 2, App.countpm2 = 2, App.countpm3 = 2, App.countpm4 = 2,
    App.countpm5 = 0;
    vendrix::DialogStatus::decided = Decided{2, 1, 0, true};
    vendrix::DialogStatus::showIt();
    EXPECT_EQ(vendrix::DialogStatus::get()->StaticText4->text(),
              "2 gages not present; 1 of them are created");
    EXPECT_EQ(vendrix::DialogStatus::get()->StaticText5->text(),
              "3 gages of the file booked on the generic external test catalogue");
    // The counters in `App` keep their 2s; only the decision goes to zero. That the line then says
    // "No gage" shows that it does not count from the load.
    vendrix::DialogStatus::decided = Decided{0, 0, 0, true};
    vendrix::DialogStatus::showIt();
    EXPECT_EQ(vendrix::DialogStatus::get()->StaticText5->text(),
              "No gage of the file booked on the generic external test catalogue");
}

TEST_F(VendrixStatus, DialogStatusLinesAndARefillWhenShownAgain) {
    // Without a decision the third line has three forms. With 2 of 5 ready it names the 2; with
    // none ready it names the external ones as refused, as for 0 of 3; with no external gauge it
    // says that none can be read in.
    const CountCase cases[] = {
        {{0, 0, 0, 0, 0, 0},
         {"Keine Prüfmittel bereits vorhanden",
          "Davon sind keine Prüfmittel für die externe Kalibrierung vorgesehen",
          "Davon können keine Prüfmittel eingelesen werden",
          "Keine Prüfmittel, die nicht vorhanden und neu angelegt werden",
          "Davon kein Prüfmittel ohne Prüfkatalog-Zuordnung",
          "Davon kein Prüfmittel ohne Prüfmitteltyp-Zuordnung"}},
        {{1, 7, 1, 0, 1, 0},
         {"7 Prüfmittel bereits vorhanden", "Davon sind 1 Prüfmittel für die externe Kalibrierung vorgesehen",
          "Davon kann 1 Prüfmittel nicht eingelesen werden, da nicht auf Status <EXTERN> gesetzt",
          "1 Prüfmittel, die nicht vorhanden und neu angelegt werden",
          "Davon 1 Prüfmittel ohne Prüfkatalog-Zuordnung",
          "Davon kein Prüfmittel ohne Prüfmitteltyp-Zuordnung"}},
        {{0, 5, 5, 2, 0, 3},
         {"5 Prüfmittel bereits vorhanden", "Davon sind 5 Prüfmittel für die externe Kalibrierung vorgesehen",
          "Davon können 2 Prüfmittel eingelesen werden",
          "Keine Prüfmittel, die nicht vorhanden und neu angelegt werden",
          "Davon kein Prüfmittel ohne Prüfkatalog-Zuordnung",
          "Davon 3 Prüfmittel ohne Prüfmitteltyp-Zuordnung"}},
        // Missing gauges the transfer will not create are not said to be created.
        {{2, 0, 0, 0, 1, 0},
         {"Keine Prüfmittel bereits vorhanden",
          "Davon sind keine Prüfmittel für die externe Kalibrierung vorgesehen",
          "Davon können keine Prüfmittel eingelesen werden",
          "2 Prüfmittel, die nicht vorhanden sind und nicht neu angelegt werden",
          "Davon 1 Prüfmittel ohne Prüfkatalog-Zuordnung",
          "Davon kein Prüfmittel ohne Prüfmitteltyp-Zuordnung"},
         false,
         true},
        {{2, 0, 0, 0, 0, 0},
         {"Keine Prüfmittel bereits vorhanden",
          "Davon sind keine Prüfmittel für die externe Kalibrierung vorgesehen",
          "Davon können keine Prüfmittel eingelesen werden",
          "2 Prüfmittel, die nicht vorhanden sind und nur im „Expert Modus“ neu angelegt werden",
          "Davon kein Prüfmittel ohne Prüfkatalog-Zuordnung",
          "Davon kein Prüfmittel ohne Prüfmitteltyp-Zuordnung"},
         true,
         false},
        {{0, 3, 3, 0, 0, 0},
         {"3 Prüfmittel bereits vorhanden", "Davon sind 3 Prüfmittel für die externe Kalibrierung vorgesehen",
          "Davon können 3 Prüfmittel nicht eingelesen werden, da nicht auf Status <EXTERN> gesetzt",
          "Keine Prüfmittel, die nicht vorhanden und neu angelegt werden",
          "Davon kein Prüfmittel ohne Prüfkatalog-Zuordnung",
          "Davon kein Prüfmittel ohne Prüfmitteltyp-Zuordnung"}},
    };
    // Counts of the load alone: no check has decided the rows.
    vendrix::DialogStatus::decided.reset();
    // The dialog stays open between the cases: each show must count anew.
    for (const CountCase& c : cases) {
        // The two options change only the line about missing gauges: not created at all without
        // `addnewpm`, created only in expert mode when just that is lacking.
        App.addnewpm = c.addnewpm, App.expertmode = c.expert;
        App.countpm0 = c.c[0], App.countpm1 = c.c[1], App.countpm2 = c.c[2];
        App.countpm3 = c.c[3], App.countpm4 = c.c[4], App.countpm5 = c.c[5];
        vendrix::DialogStatus::showIt();
        vendrix::DialogStatus* d = vendrix::DialogStatus::get();
        // In the order of the expected texts, so that the index in a failure message names the
        // line.
        const controls::StaticText* lines[] = {d->StaticText1, d->StaticText2, d->StaticText3,
                                               d->StaticText4, d->StaticText5, d->StaticText6};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(lines[i]->text(), QString::fromUtf8(c.lines[i])) << i;
    }
    vendrix::DialogStatus* d = vendrix::DialogStatus::get();
    // The dialog still shows the last case, three external gauges of which none is ready, which is
    // the situation that turns the line red.
    EXPECT_EQ(d->StaticText3->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    ctltest::saveShot(d->grab(), "dialogstatus.png");
    QTest::keyClick(d, Qt::Key_Return);
    flush();
    EXPECT_FALSE(vendrix::DialogStatus::isOpen());

    // The three counters fill the three lines below the headline, while the headline's number is
    // the argument of `showIt`. The values are chosen apart, 1 against 4 + 1 + 0 = 5, so that
    // taking one for the other would be seen.
    App.countpmx1 = 4, App.countpmx2 = 1, App.countpmx3 = 0;
    vendrix::DialogStatusTransfer::showIt(1);
    vendrix::DialogStatusTransfer* t = vendrix::DialogStatusTransfer::get();
    EXPECT_EQ(t->StaticText2->text(), QString::fromUtf8("Es wurden 1 Prüfmittel eingelesen. Davon wurden:"));
    EXPECT_EQ(t->StaticText3->text(),
              QString::fromUtf8("Messdaten von 4 bereits vorhandenen Prüfmitteln korrekt übertragen."));
    EXPECT_EQ(t->StaticText4->text(),
              QString::fromUtf8("1 Prüfmittel neu angelegt und deren Prüfdaten korrekt übertragen."));
    EXPECT_EQ(t->StaticText5->text(),
              QString::fromUtf8("Bei 0 Prüfmitteln konten die Daten nicht übertragen werden."));
    // This line is red even at 0, unlike the third line of the dialog before.
    EXPECT_EQ(t->StaticText5->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    ctltest::saveShot(t->grab(), "dialogstatustransfer.png");
}

// A job that fails still takes its waiting window down.
TEST_F(VendrixStatus, AFailingJobClosesItsWindow) {
    try {
        // The object ties window and counter to the block: making it opens the waiting window and
        // raises `jobsRunning` to 1. The exception leaves the block, and the destructor takes both
        // back, which a plain call at the end of the block would not do.
        vendrix::JobWindow<vendrix::Status4> job;
        EXPECT_TRUE(vendrix::Status4::isOpen());
        EXPECT_EQ(App.jobsRunning, 1);
        ctltest::saveShot(vendrix::Status4::get()->grab(), "status4.png");
        throw std::runtime_error("check failed");
    } catch (const std::runtime_error&) {
    }
    // Gives a close that was posted its turn before the window is looked for.
    flush();
    EXPECT_FALSE(vendrix::Status4::isOpen());
    EXPECT_EQ(App.jobsRunning, 0);
    // These are shown without a job, just to be drawn and to check a title. They stay open here,
    // and `TearDown()` closes them.
    vendrix::Status1::showIt();
    vendrix::Status2::showIt();
    vendrix::Status6::showIt();
    ctltest::saveShot(vendrix::Status1::get()->grab(), "status1.png");
    ctltest::saveShot(vendrix::Status2::get()->grab(), "status2.png");
    ctltest::saveShot(vendrix::Status6::get()->grab(), "status6.png");
    EXPECT_EQ(vendrix::Status6::get()->windowTitle(), QString::fromUtf8("Prüfmittel werden übertragen..."));
}

} // namespace
