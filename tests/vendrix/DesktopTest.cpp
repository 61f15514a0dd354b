// The companion as a desktop program: its menus from the keyboard, Qt's own
// dialogs in its language, the file dialogs' filters and folders, its boxes'
// title.
#include "vendrix/VendrixTestSupport.h"

#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/Pictures.h"
#include "controls/Screenshots.h"
#include "controls/Toolbar1.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/FileTypes.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/mainwindow/Toolbar1.h"
#include "vendrix/status/StatusWindows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;

namespace {

using vtest::flush;

QString fixture(const char* name) {
    return vtest::decabaseFixture(name);
}

class VendrixDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        // A test that closed the program left its quit pending, and every modal
        // window would end at once: one turn of the application's own loop
        // takes it away, as a new start would.
        vtest::takePendingQuit();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(BackendKind::SqliteFile);
        w = Fenster1::get();
        flush();
        App.customerid = QStringLiteral("K-100");
        responder.shown.clear();
    }
    void TearDown() override {
        controls::setDialogResponder(&responder);
        controls::waitForAllJobs();
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        if (Fenster1::isOpen()) Fenster1::get()->close();
        flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
    }
    // Runs `look` on the modal window that `open` shows, with real dialogs
    // until then; the recording responder answers whatever follows.
    void onShownDialog(const std::function<void()>& open, const std::function<void(QWidget*)>& look) {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d || !d->isVisible() || seen) return;
            poll.stop();
            seen = true;
            controls::setDialogResponder(&responder);
            look(d);
        });
        poll.start(20);
        controls::setDialogResponder(nullptr);
        open();
        controls::setDialogResponder(&responder);
        EXPECT_TRUE(seen) << "no dialog was shown";
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    Fenster1* w = nullptr;
};

// Alt with a title's first letter opens that menu, F10 the first; Escape closes it.
TEST_F(VendrixDesktop, AltLetterAndF10OpenTheMenus) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    vendrix::Menu& m = *w->menu;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QMenu* menu;
        const char* shot;
    } cases[] = {{Qt::Key_A, Qt::AltModifier, m.UntitledMenu5, "vendrix-menu-alt-a.png"},
                 {Qt::Key_B, Qt::AltModifier, m.UntitledMenu2, "vendrix-menu-alt-b.png"},
                 {Qt::Key_E, Qt::AltModifier, m.UntitledMenu1, "vendrix-menu-alt-e.png"},
                 {Qt::Key_H, Qt::AltModifier, m.UntitledMenu0, "vendrix-menu-alt-h.png"},
                 {Qt::Key_F10, Qt::NoModifier, m.UntitledMenu5, "vendrix-menu-f10.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        QTest::keyClick(w, c.key, c.modifiers);
        flush();
        ASSERT_EQ(QApplication::activePopupWidget(), c.menu);
        ctltest::saveShot(c.menu->grab(), QString::fromLatin1(c.shot));
        QTest::keyClick(c.menu, Qt::Key_Escape);
        flush();
        if (QApplication::activePopupWidget())
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        flush();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // The menu's own road on from there: "Ablage" opened by its key, Return on its first entry.
    QTest::keyClick(w, Qt::Key_A, Qt::AltModifier);
    flush();
    ASSERT_EQ(QApplication::activePopupWidget(), m.UntitledMenu5);
    // Opened from the keyboard, the first entry is the active one.
    EXPECT_EQ(m.UntitledMenu5->activeAction(), m.DateiOeffnen->menuAction());
    QTest::keyClick(m.UntitledMenu5, Qt::Key_Return);
    flush();
    EXPECT_EQ(QApplication::activePopupWidget(), m.DateiOeffnen);
    QTest::keyClick(m.DateiOeffnen, Qt::Key_Escape);
    QTest::keyClick(m.UntitledMenu5, Qt::Key_Escape);
    flush();
}

// The open dialog speaks German, filters the kind's files and starts in the
// documents folder; after a file was chosen, in that file's folder.
TEST_F(VendrixDesktop, FileDialogsInGermanWithTheirFiltersAndLastFolder) {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(docs));
    const QString lab = testenv::freshDir(QStringLiteral("vendrix-lab"));
    const QString file = QDir(lab).filePath("three.dat");
    ASSERT_TRUE(QFile::copy(fixture("three.dat"), file));
    // Where a dialog of a kind starts: the documents, or the folder of a file
    // of that kind chosen earlier in this run.
    const QString decabaseStart = vendrix::startFolder(vendrix::FileKind::Decabase);
    const QString prokalStart = vendrix::startFolder(vendrix::FileKind::Prokal);

    QStringList filters;
    QString folder, cancel, title;
    onShownDialog([&] { w->menu->OpenDecabaseDAT->trigger(); },
                  [&](QWidget* d) {
                      auto* dialog = qobject_cast<QFileDialog*>(d);
                      if (!dialog) {
                          ADD_FAILURE() << d->metaObject()->className();
                          d->close();
                          return;
                      }
                      filters = dialog->nameFilters();
                      folder = dialog->directory().absolutePath();
                      title = dialog->windowTitle();
                      if (auto* box = dialog->findChild<QDialogButtonBox*>())
                          if (QPushButton* b = box->button(QDialogButtonBox::Cancel)) cancel = b->text();
                      ctltest::saveShot(dialog->grab(), QStringLiteral("vendrix-open-dialog-de.png"));
                      static_cast<QDialog*>(dialog)->reject();
                  });
    EXPECT_EQ(title, QString::fromUtf8("Decabase4 DAT öffnen"));
    EXPECT_EQ(cancel, "Abbrechen");
    EXPECT_EQ(filters, (QStringList{"Decabase4-Dateien (*.dat)", "Alle Dateien (*)"}));
    EXPECT_EQ(QDir(folder), QDir(decabaseStart));
    EXPECT_TRUE(App.fitem.isEmpty()) << "cancelled";

    // A file chosen there is read.
    responder.queueAnswer(file);
    w->menu->OpenDecabaseDAT->trigger();
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(App.fitem, file);

    // The next dialog of the kind starts beside the last file; another kind still in the documents.
    responder.shown.clear();
    responder.queueAnswer(QString());
    w->menu->OpenDecabaseDAT->trigger();
    responder.queueAnswer(QString());
    emit w->menu->UntitledMenu5->aboutToShow();
    w->menu->OpenProkalPMV->trigger();
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(QDir(responder.shown[0].directory), QDir(lab));
    EXPECT_EQ(QDir(responder.shown[1].directory), QDir(prokalStart));
    EXPECT_EQ(responder.shown[1].filter, "Prokal-Dateien (*.pmv);;Alle Dateien (*)");
    EXPECT_EQ(vendrix::fileFilter(vendrix::FileKind::TrvXml),
              "TRVXML-Dateien (*.xml *.trvxml);;Alle Dateien (*)");
    EXPECT_EQ(vendrix::fileFilter(vendrix::FileKind::Certificate),
              "Kalibrierscheine (*.pdf *.ll);;Alle Dateien (*)");
}

// A box of the companion is titled with its own name, as shown.
TEST_F(VendrixDesktop, BoxesAreTitledWithTheCompanionsName) {
    QString title, text;
    ++App.jobsRunning;
    onShownDialog([&] { w->openDroppedFile(QStringLiteral("/tmp/x.dat")); },
                  [&](QWidget* d) {
                      auto* box = qobject_cast<QMessageBox*>(d);
                      if (!box) {
                          ADD_FAILURE() << d->metaObject()->className();
                          d->close();
                          return;
                      }
                      title = box->windowTitle();
                      text = box->text();
                      ctltest::saveShot(box->grab(), QStringLiteral("vendrix-box-title.png"));
                      box->accept();
                  });
    --App.jobsRunning;
    EXPECT_EQ(title, "TarveloVendrix");
    EXPECT_EQ(text, "Bitte warten Sie, bis die laufende Arbeit an den Transferdaten beendet ist.");
    // Questions without a title of their own too.
    controls::askQuestion(QString(), QStringLiteral("?"), {QStringLiteral("OK")});
    ASSERT_FALSE(responder.shown.empty());
    EXPECT_EQ(responder.shown.back().title, "TarveloVendrix");
}

// Every toolbar button has a picture: Tarvelo's for up, down and help, our own for the openers.
TEST_F(VendrixDesktop, ToolbarButtonsShowTarvelosPictures) {
    vendrix::Toolbar1& t = *w->Toolbar11;
    const struct {
        controls::ToolItem* item;
        const char* picture;
    } cases[] = {{t.TBup, "pfeilnachoben.jpg"},
                 {t.TBdown, "pfeilnachunten.jpg"},
                 {t.TBHelp, "helptbicon.pct"},
                 {t.TBOpenDAT, "import_dat.pct"},
                 {t.TBOpenKS, "import_ks.pct"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        ASSERT_FALSE(c.item->icon().isNull());
        const QPixmap tarvelo = controls::picture(QLatin1String(c.picture));
        ASSERT_EQ(tarvelo.size(), QSize(32, 32));
        EXPECT_EQ(c.item->icon().pixmap(32, 32).toImage(), tarvelo.toImage());
    }
    ctltest::saveShot(t.grab(), QStringLiteral("vendrix-toolbar.png"));
}

// A file the desktop hands over at the start opens as a drop would, a
// certificate as one on the certificate field; another kind is named.
TEST_F(VendrixDesktop, AFileGivenAtTheStartOpensAsADrop) {
    const QString lab = testenv::freshDir(QStringLiteral("vendrix-given"));
    const QString file = QDir(lab).filePath("three.dat");
    ASSERT_TRUE(QFile::copy(fixture("three.dat"), file));
    w->openGivenFiles({file});
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(App.fitem, file);
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where stationkey = 'desk-a'"), "3");
    EXPECT_EQ(w->EditAuftragNr->text(), "A-2026-17");

    responder.shown.clear();
    const QString pdf = QDir(lab).filePath("ks.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    w->openGivenFiles({pdf});
    EXPECT_EQ(w->EditField2->text(), "ks.pdf");
    EXPECT_EQ(
        db->field("select count(*) from vendrixdaten where stationkey = 'desk-a' and kalib_schein = 'ks.pdf'"
                  " and ksfilepfad = ?",
                  {QFileInfo(pdf).absoluteFilePath()}),
        "3");
    const QString notes = QDir(lab).filePath("notes.txt");
    QFile(notes).open(QIODevice::WriteOnly);
    w->openGivenFiles({notes});
    w->openGivenFiles({QDir(lab).filePath("fehlt.dat")});
    // A name in Latin-1 bytes, as an older desk wrote it: there, but not under the name the start got.
    const QByteArray latin1 = QFile::encodeName(lab) + "/Pr\xfc"
                                                       "fung.dat";
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString given = QFile::decodeName(latin1);
    w->openGivenFiles({given});
    EXPECT_EQ(
        vtest::texts(responder),
        (QStringList{QStringLiteral("Die Datei %1 ist keine Transferdatei, die TarveloVendrix öffnen kann.")
                         .arg(QDir::toNativeSeparators(notes)),
                     QStringLiteral("Die Datei %1 wurde nicht gefunden.")
                         .arg(QDir::toNativeSeparators(QDir(lab).filePath("fehlt.dat"))),
                     QStringLiteral("Der Name der Datei %1 ist nicht UTF-8-kodiert; unter diesem Namen kann "
                                    "TarveloVendrix sie nicht öffnen. Bitte benennen Sie die Datei um.")
                         .arg(QDir::toNativeSeparators(QFileInfo(given).absoluteFilePath()))}));
    ::unlink(latin1.constData());
}

} // namespace
