#include "PrefsTestSupport.h"

#include "app/Application.h"
#include "core/Schema.h"
#include "prefs/PreferencesIO.h"
#include "prefs/PreferencesWindow.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <functional>

using trvdb::BackendKind;

namespace {

const QString kMissingSave = QStringLiteral("Keine Daten gefunden:SavePreferencesDB");

QString pathMessage(const QString& path) {
    return QStringLiteral("Der voreingestellte Kalibrierschein-Pfad '") + path +
           QStringLiteral("' existiert nicht. Bitte passen Sie die Voreinstellungen an.");
}

QString ksDefault() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/KS/");
}

// The preference rows on every back-end, through the application object.
class PreferenceRows : public prefstest::PrefsTest, public ::testing::WithParamInterface<BackendKind> {
  protected:
    void SetUp() override {
        PrefsTest::SetUp();
        backend_ = std::make_unique<testenv::Backend>(GetParam(), QStringLiteral("prefrows"));
        std::shared_ptr<trvdb::Connection> c = backend_->connect();
        QString error;
        ASSERT_TRUE(schema::createEmptyDatabase(
            *c, backend_->isServer() ? schema::Dialect::MariaDB : schema::Dialect::Sqlite, &error))
            << error.toStdString();
        testenv::installAsAppConnection(c, GetParam());
        App.connected = 0;
        conn_ = c.get();
    }
    void TearDown() override {
        App.reset();
        conn_ = nullptr;
        backend_.reset();
        PrefsTest::TearDown();
    }

    void exec(const QString& sql, const trvdb::Params& p = {}) {
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(*conn_, sql, p, &error)) << error.message.toStdString();
    }
    // "id|wert|notes" per row, in pref_id order.
    QStringList rows() {
        trvdb::Cursor c =
            conn_->query(QStringLiteral("select pref_id, wert, notes from trv_prefs order by pref_id"));
        QStringList out;
        for (; !c.eof(); c.moveNext())
            out << c.text(1) + '|' + c.text(2) + '|' + c.text(3);
        return out;
    }
    void setRow(int id, const QString& wert) {
        exec(QStringLiteral("delete from trv_prefs where pref_id = ?"), {id});
        exec(QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (?, ?, 'x')"), {id, wert});
    }
    // A database of an older release, whose trv_prefs has no key.
    void useTableWithoutKey() {
        exec(QStringLiteral("drop table trv_prefs"));
        exec(QStringLiteral("create table trv_prefs (pref_id integer, wert %1, notes %1)")
                 .arg(backend_->textType()));
    }

    std::unique_ptr<testenv::Backend> backend_;
    trvdb::Connection* conn_ = nullptr;
};

TEST_P(PreferenceRows, SaveFillsAnEmptyTableAndLoadReadsItBack) {
    const QString folder = testenv::freshDir("ks") + "/O'Brien KS/";
    QDir().mkpath(folder);
    App.pref_waehrung = "C'HF";
    App.pref_Archive = true;
    App.pref_ArchiveYears = 10;
    App.pref_kspath = folder;
    SavePreferencesDB();
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(rows(), (QStringList{"1|C'HF|Waehrungssymbol", "2|1|Archivieren", "3|10|Archivierungsdauer",
                                   "4|" + folder + "|KS Pfad"}));

    App.pref_waehrung = "EUR";
    App.pref_Archive = false;
    App.pref_ArchiveYears = 0;
    App.pref_kspath.clear();
    LoadPreferencesDB();
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(App.pref_waehrung, "C'HF");
    EXPECT_TRUE(App.pref_Archive);
    EXPECT_EQ(App.pref_ArchiveYears, 10);
    EXPECT_EQ(App.pref_kspath, folder);

    // A second save updates the single rows in place.
    App.pref_Archive = false;
    SavePreferencesDB();
    EXPECT_EQ(rows()[1], "2|0|Archivieren");
    EXPECT_EQ(rows().size(), 4);
}

TEST_P(PreferenceRows, SaveWithoutFolderStoresTheDefaultFolder) {
    App.pref_kspath.clear();
    SavePreferencesDB();
    EXPECT_EQ(App.pref_kspath, ksDefault());
    EXPECT_EQ(rows().value(3), "4|" + ksDefault() + "|KS Pfad");
}

TEST_P(PreferenceRows, SeveralRowsOfOneIdBecomeOne) {
    useTableWithoutKey();
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (2, '1', 'old')"));
    App.pref_Archive = false;
    App.pref_kspath = "/srv/KS/";
    SavePreferencesDB();
    EXPECT_EQ(rows(), (QStringList{"1||Waehrungssymbol", "2|0|Archivieren", "3|0|Archivierungsdauer",
                                   "4|/srv/KS/|KS Pfad"}));
}

TEST_P(PreferenceRows, RowsDecode) {
    struct Case {
        const char *row2, *row3, *row1;
        bool archive;
        int years;
        const char* currency;
    } cases[] = {
        {"1", "7", "USD", true, 7, "USD"},
        {"2", "", "", true, 0, "GBR"},
        {"0", "x", "", false, 0, "GBR"},
    };
    for (const auto& c : cases) {
        setRow(1, c.row1);
        setRow(2, c.row2);
        setRow(3, c.row3);
        App.pref_waehrung = "GBR";
        LoadPreferencesDB();
        EXPECT_EQ(App.pref_Archive, c.archive) << c.row2;
        EXPECT_EQ(App.pref_ArchiveYears, c.years) << c.row3;
        EXPECT_EQ(App.pref_waehrung, c.currency) << c.row1;
    }
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(PreferenceRows, CertificateFolderRow) {
    const QString existing = testenv::freshDir("ksrow") + "/";
    const QString asOldPath = "HD" + QString(existing).replace('/', ':');
    struct Case {
        QString row;
        QString expected;
        QString message;
    } cases[] = {
        {existing, existing, {}},
        {asOldPath, existing, {}},            // stored by an older release
        {"/does/not/exist/", "/before/", {}}, // kept, no message
        {"", ksDefault(), {}},                // the default, folder or not
        {"KS-relative", "/before/", pathMessage("KS-relative")},
    };
    for (const auto& c : cases) {
        responder.shown.clear();
        setRow(4, c.row);
        App.pref_kspath = "/before/";
        LoadPreferencesDB();
        EXPECT_EQ(App.pref_kspath, c.expected) << c.row.toStdString();
        EXPECT_EQ(shownTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
    EXPECT_EQ(rows(), QStringList{"4|KS-relative|x"}); // loading writes nothing back
}

TEST_P(PreferenceRows, WithoutTheTableLoadAndSaveReportIt) {
    exec(QStringLiteral("drop table trv_prefs"));
    App.pref_waehrung = "CAD";
    App.pref_Archive = true;
    App.pref_ArchiveYears = 4;
    App.pref_kspath = "/k/";
    LoadPreferencesDB();
    EXPECT_EQ(shownTexts(), QStringList{pathMessage("")});
    EXPECT_EQ(App.pref_waehrung, "CAD");
    EXPECT_TRUE(App.pref_Archive);
    EXPECT_EQ(App.pref_ArchiveYears, 4);
    EXPECT_EQ(App.pref_kspath, "/k/");

    responder.shown.clear();
    App.sprachversion = 1;
    SavePreferencesDB();
    EXPECT_EQ(shownTexts(), QStringList{kMissingSave});
    responder.shown.clear();
    LoadPreferencesDB();
    EXPECT_EQ(shownTexts(), QStringList{"The defined certificate path '' does not exists. Please change your "
                                        "preferences settings."});
}

TEST_P(PreferenceRows, SavePreferencesWritesRowsOnlyWhileConnected) {
    App.pref_waehrung = "USD";
    App.pref_kspath = "/srv/KS/";
    App.connected = 1;
    SavePreferences();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(readPrefsFile().isEmpty());
    App.connected = 0;
    SavePreferences();
    EXPECT_EQ(rows().value(0), "1|USD|Waehrungssymbol");
    EXPECT_TRUE(responder.shown.empty());
}

// The window's "Speichern" on a database another desk shares and a file
// another program of this user writes too.
class PreferenceSaves : public PreferenceRows {
  protected:
    void SetUp() override {
        PreferenceRows::SetUp();
        other_ = backend_->connect();
        // What an earlier save of this program left: the rows and the file.
        App.pref_waehrung = "EUR";
        App.pref_Archive = false;
        App.pref_ArchiveYears = 0;
        App.pref_kspath = testenv::freshDir("saveks") + "/";
        App.pref_emailsmtpserver = "smtp.alt.example";
        App.pref_emailsmtpserverport = 25;
        ASSERT_TRUE(SavePreferences());
        ASSERT_EQ(rowValues(), (QStringList{"EUR", "0", "0", App.pref_kspath}));
        ASSERT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    }
    void TearDown() override {
        if (Preferences* w = Preferences::instance()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        other_.reset();
        PreferenceRows::TearDown();
    }

    // Rows 1-4 as another desk reads them.
    QStringList rowValues() {
        QStringList out;
        for (int id = 1; id <= 4; ++id) {
            trvdb::Cursor c =
                other_->query(QStringLiteral("select wert from trv_prefs where pref_id = ?"), {id});
            out << (c.isNil() || c.eof() ? QStringLiteral("<none>") : c.text(1));
        }
        other_->endIdleReads();
        return out;
    }
    // Another desk's save of one row.
    void otherDeskSets(int id, const QString& wert) {
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(
            *other_, QStringLiteral("update trv_prefs set wert = ? where pref_id = ?"), {wert, id}, &error))
            << error.message.toStdString();
    }
    // Another desk's save of one row, by a road that labels it as its own:
    // a save of this desk that writes the row puts back its label.
    void otherDeskStores(int id, const QString& wert) {
        trvdb::DbError error;
        ASSERT_TRUE(
            trvdb::executeAlone(*other_,
                                QStringLiteral("update trv_prefs set wert = ?, notes = 'Arbeitsplatz B' "
                                               "where pref_id = ?"),
                                {wert, id}, &error))
            << error.message.toStdString();
    }
    // Rows 1-4 as "wert|notes", as another desk reads them.
    QStringList rowsWithNotes() {
        QStringList out;
        for (int id = 1; id <= 4; ++id) {
            trvdb::Cursor c =
                other_->query(QStringLiteral("select wert, notes from trv_prefs where pref_id = ?"), {id});
            out << (c.isNil() || c.eof() ? QStringLiteral("<none>") : c.text(1) + '|' + c.text(2));
        }
        other_->endIdleReads();
        return out;
    }
    // Another program's save of one setting in the file.
    void otherProgramSets(const char* key, const char* was, const char* now) {
        QByteArray file = readPrefsFile();
        const QByteArray from = QByteArray("<") + key + ">" + was + "</" + key + ">";
        ASSERT_TRUE(file.contains(from)) << file.toStdString();
        writePrefsFile(file.replace(from, QByteArray("<") + key + ">" + now + "</" + key + ">"));
    }
    static bool fileHas(const QByteArray& file, const char* key, const char* value) {
        return file.contains(QByteArray("<") + key + ">" + value + "</" + key + ">");
    }
    // Ticks the archive rule and types its period, on the first tab.
    static void tickArchive(Preferences* w, const char* years) {
        w->TabPanel1->setValue(0);
        QTest::mouseClick(w->CheckBoxHistorie, Qt::LeftButton);
        w->EditField1->setFocus();
        w->EditField1->selectAll();
        QTest::keyClicks(w->EditField1, years);
    }
    static void typeMailServer(Preferences* w, const char* server) {
        w->TabPanel1->setValue(3);
        w->EditField8->setFocus();
        w->EditField8->selectAll();
        QTest::keyClicks(w->EditField8, server);
    }
    // Chooses the next row of "Fortlaufende Nummerierung" from the keyboard.
    static void nextNumbering(Preferences* w) {
        w->TabPanel1->setValue(0);
        w->PopupMenu6->setFocus();
        QTest::keyClick(w->PopupMenu6, Qt::Key_Down);
    }
    static void typeMailUser(Preferences* w, const char* user) {
        w->TabPanel1->setValue(3);
        w->EditField11->setFocus();
        w->EditField11->selectAll();
        QTest::keyClicks(w->EditField11, user);
    }
    static void click(QWidget* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<trvdb::Connection> other_;
};

// A save that is not written whole changes nothing anywhere: the file that
// cannot be written leaves the rows as they stood, and rows the database
// refuses leave the file as it stood.
TEST_P(PreferenceSaves, ASaveNotWrittenWholeChangesNothing) {
    const QString path = prefs::preferencesFilePath();
    const QByteArray fileBefore = readPrefsFile();
    {
        SCOPED_TRACE("the file is a folder");
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(path));
        QPointer<Preferences> w = Preferences::get();
        tickArchive(w, "5");
        click(w->PushButton1);
        EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8("Die Einstellungen konnten nicht gespeichert "
                                                              "werden: der Name ist der eines Ordners, nicht "
                                                              "einer Datei.")});
        ASSERT_TRUE(w);
        click(w->PushButton2); // "Abbrechen"
        EXPECT_EQ(rowValues(), (QStringList{"EUR", "0", "0", App.pref_kspath}));
        EXPECT_FALSE(App.pref_Archive);
        QDir(path).removeRecursively();
        writePrefsFile(fileBefore);
    }
    {
        SCOPED_TRACE("the database refuses the rows");
        responder.shown.clear();
        exec(backend_->isServer()
                 ? QStringLiteral("create trigger refuse_prefs before update on trv_prefs for each row"
                                  " signal sqlstate '45000' set message_text = 'refused by test'")
                 : QStringLiteral("create trigger refuse_prefs before update on trv_prefs"
                                  " begin select raise(abort, 'refused by test'); end"));
        QPointer<Preferences> w = Preferences::get();
        tickArchive(w, "5");
        typeMailServer(w, "smtp.neu.example");
        click(w->PushButton1);
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_TRUE(responder.shown[0].text.contains("refused by test"))
            << shownTexts().join('|').toStdString();
        ASSERT_TRUE(w);
        EXPECT_EQ(readPrefsFile(), fileBefore);
        EXPECT_EQ(rowValues(), (QStringList{"EUR", "0", "0", App.pref_kspath}));
        click(w->PushButton2);
        exec(QStringLiteral("drop trigger refuse_prefs"));
    }
}

// Two windows that read the settings before either saved: each save writes
// what its window changed onto what the other saved meanwhile, in the file
// and in the rows.
TEST_P(PreferenceSaves, ASaveWritesOnlyItsWindowsChangesOntoTheSettingsAsTheyStand) {
    {
        SCOPED_TRACE("an e-mail save after another window's port and archive rule");
        QPointer<Preferences> w = Preferences::get();
        otherProgramSets("EMAILSMTPPORT", "25", "2525");
        otherProgramSets("ARCHIVE", "0", "1");
        otherProgramSets("ARCHIVEYEARS", "0", "7");
        otherDeskSets(2, "1");
        otherDeskSets(3, "7");
        typeMailServer(w, "smtp.neu.example");
        click(w->PushButton1);
        EXPECT_FALSE(w);
        const QByteArray file = readPrefsFile();
        EXPECT_TRUE(fileHas(file, "EMAILSMTPSERVER", "smtp.neu.example")) << file.toStdString();
        EXPECT_TRUE(fileHas(file, "EMAILSMTPPORT", "2525")) << file.toStdString();
        EXPECT_TRUE(fileHas(file, "ARCHIVE", "1")) << file.toStdString();
        EXPECT_TRUE(fileHas(file, "ARCHIVEYEARS", "7")) << file.toStdString();
        EXPECT_EQ(rowValues(), (QStringList{"EUR", "1", "7", App.pref_kspath}));
    }
    {
        SCOPED_TRACE("an archive save after another window's mail server and currency");
        QPointer<Preferences> w = Preferences::get();
        otherProgramSets("EMAILSMTPSERVER", "smtp.neu.example", "smtp.dritt.example");
        otherDeskSets(1, "USD");
        // The window shows the rule as stored when it opened: on, 7 years.
        ASSERT_TRUE(w->CheckBoxHistorie->value());
        ASSERT_EQ(w->EditField1->text(), "7");
        w->TabPanel1->setValue(0);
        w->EditField1->setFocus();
        w->EditField1->selectAll();
        QTest::keyClicks(w->EditField1, "4");
        click(w->PushButton1);
        EXPECT_FALSE(w);
        const QByteArray file = readPrefsFile();
        EXPECT_TRUE(fileHas(file, "EMAILSMTPSERVER", "smtp.dritt.example")) << file.toStdString();
        EXPECT_TRUE(fileHas(file, "EMAILSMTPPORT", "2525")) << file.toStdString();
        EXPECT_TRUE(fileHas(file, "ARCHIVE", "1")) << file.toStdString();
        EXPECT_TRUE(fileHas(file, "ARCHIVEYEARS", "4")) << file.toStdString();
        EXPECT_EQ(rowValues(), (QStringList{"USD", "1", "4", App.pref_kspath}));
    }
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
}

// A save writes only what the user changed in this window. A folder this
// desk cannot see, or rows a start did not read, leave the window showing
// an empty certificate folder; the default the save puts in its place is
// no change, and the folder every desk reads stays as another desk left it.
TEST_P(PreferenceSaves, ASaveWritesNoRowItsWindowDidNotChange) {
    const QString elsewhere = QStringLiteral("/nowhere/desk-b/KS/");
    struct Case {
        const char* name;
        bool startReadTheRows;
        std::function<void(Preferences*)> change;
    } cases[] = {
        {"the row names a folder this desk cannot see; the numbering changes", true, nextNumbering},
        {"the start did not read the rows; the e-mail user changes", false,
         [](Preferences* w) { typeMailUser(w, "pruefer"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.shown.clear();
        otherDeskStores(1, "CHF");
        otherDeskStores(4, elsewhere);
        const QStringList before = rowsWithNotes();
        App.pref_kspath.clear();
        App.pref_waehrung = "EUR";
        if (c.startReadTheRows) LoadPreferencesDB();
        ASSERT_TRUE(App.pref_kspath.isEmpty());
        for (int window = 1; window <= 2; ++window) {
            SCOPED_TRACE(window == 1 ? "the first window" : "a second window that changes the e-mail user");
            QPointer<Preferences> w = Preferences::get();
            if (window == 1)
                c.change(w);
            else
                typeMailUser(w, "zweiter");
            click(w->PushButton1);
            EXPECT_FALSE(w);
            EXPECT_EQ(rowsWithNotes(), before);
        }
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    }
    const QByteArray file = readPrefsFile();
    EXPECT_TRUE(fileHas(file, "EMAILSMTPUSER", "zweiter")) << file.toStdString();
    EXPECT_TRUE(fileHas(file, "NUMBERING", "1")) << file.toStdString();
}

// The window holds what it showed: a row another desk changed after it
// opened is refused when this window changes it too, the window then shows
// the row as it stands, and its next save is judged against that. A value
// stored as this window writes it is no conflict, and a save that changes
// no row writes none.
TEST_P(PreferenceSaves, TheWindowsSaveIsJudgedAgainstWhatItShowed) {
    const QString refused = QString::fromUtf8(
        "Eine Voreinstellung der Datenbank wurde inzwischen an einem "
        "anderen Arbeitsplatz geändert. Die Änderungen wurden nicht "
        "gespeichert."
        " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre Änderungen erneut vor.");
    const QString folder = App.pref_kspath;
    {
        SCOPED_TRACE("another desk set the archive rule after the window opened");
        QPointer<Preferences> w = Preferences::get();
        otherDeskStores(2, "1");
        otherDeskStores(3, "7");
        tickArchive(w, "4");
        typeMailServer(w, "smtp.neu.example");
        click(w->PushButton1);
        EXPECT_EQ(shownTexts(), QStringList{refused});
        ASSERT_TRUE(w);
        EXPECT_EQ(rowValues(), (QStringList{"EUR", "1", "7", folder}));
        EXPECT_FALSE(fileHas(readPrefsFile(), "EMAILSMTPSERVER", "smtp.neu.example"));
        // The window shows the rule as it stands; the mail server as typed.
        EXPECT_TRUE(w->CheckBoxHistorie->value());
        EXPECT_EQ(w->EditField1->text(), "7");
        EXPECT_EQ(w->EditField8->text(), "smtp.neu.example");

        SCOPED_TRACE("saved again as shown");
        responder.shown.clear();
        click(w->PushButton1);
        EXPECT_FALSE(w);
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(rowsWithNotes(), (QStringList{"EUR|Waehrungssymbol", "1|Arbeitsplatz B", "7|Arbeitsplatz B",
                                                folder + "|KS Pfad"}));
        EXPECT_TRUE(fileHas(readPrefsFile(), "EMAILSMTPSERVER", "smtp.neu.example"));
    }
    {
        SCOPED_TRACE("another desk stored the period this window types");
        App.pref_Archive = false;
        App.pref_ArchiveYears = 0;
        otherDeskStores(2, "0");
        otherDeskStores(3, "0");
        QPointer<Preferences> w = Preferences::get();
        otherDeskStores(2, "1");
        otherDeskStores(3, "4");
        tickArchive(w, "4");
        click(w->PushButton1);
        EXPECT_FALSE(w);
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(rowsWithNotes(), (QStringList{"EUR|Waehrungssymbol", "1|Arbeitsplatz B", "4|Arbeitsplatz B",
                                                folder + "|KS Pfad"}));
    }
    {
        SCOPED_TRACE("nothing changed");
        otherDeskStores(1, "EUR");
        otherDeskStores(4, folder);
        const QStringList before = rowsWithNotes();
        QPointer<Preferences> w = Preferences::get();
        click(w->PushButton1);
        EXPECT_FALSE(w);
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(rowsWithNotes(), before);
    }
}

// The rows wait for the file: a file that cannot take its place once the
// rows are written leaves the rows as they stood.
TEST_P(PreferenceSaves, AFileThatCannotTakeItsPlaceLeavesTheRowsUnwritten) {
    const QString path = prefs::preferencesFilePath();
    const QByteArray fileBefore = readPrefsFile();
    bool inTheWay = false;
    // By the time the rows are written the file's new text is ready beside
    // it; a folder then takes the file's name.
    conn_->setPrepareHook([&](const QString& sql) {
        if (inTheWay || !sql.startsWith(QStringLiteral("update trv_prefs"))) return;
        inTheWay = QFile::remove(path) && QDir().mkpath(path);
    });
    QPointer<Preferences> w = Preferences::get();
    tickArchive(w, "5");
    click(w->PushButton1);
    conn_->setPrepareHook({});
    ASSERT_TRUE(inTheWay);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(shownTexts()[0].startsWith("Die Einstellungen konnten nicht gespeichert werden: "))
        << shownTexts()[0].toStdString();
    EXPECT_TRUE(w);
    EXPECT_EQ(rowValues(), (QStringList{"EUR", "0", "0", App.pref_kspath}));
    EXPECT_FALSE(App.pref_Archive);
    if (w) click(w->PushButton2);
    QDir(path).removeRecursively();
    writePrefsFile(fileBefore);
}

// Another desk sets the archive period after this program started and
// before the window opens: the window shows the period in force at the
// start (0). The user ticks the rule and types 4: the 7 this window never
// showed is not replaced without a word.
TEST_P(PreferenceSaves, ARowChangedBeforeTheWindowOpenedIsNotWrittenOverUnseen) {
    otherDeskStores(2, "1");
    otherDeskStores(3, "7");
    QPointer<Preferences> w = Preferences::get();
    const QString shownPeriod = w->EditField1->text();
    const bool shownRule = w->CheckBoxHistorie->value();
    if (shownPeriod == "7" && shownRule) GTEST_SKIP() << "the window shows the rows as they stand";
    tickArchive(w, "4");
    click(w->PushButton1);
    EXPECT_EQ(
        shownTexts(),
        QStringList{QString::fromUtf8(
            "Eine Voreinstellung der Datenbank wurde inzwischen "
            "an einem anderen Arbeitsplatz geändert. Die "
            "Änderungen wurden nicht gespeichert."
            " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre Änderungen erneut vor.")})
        << "shown at the opening: " << shownPeriod.toStdString();
    EXPECT_EQ(rowValues().value(2), "7");
    if (w) click(w->PushButton2);
}

// The shared certificate folder names a folder this desk cannot see: the
// window shows it as stored, says under it why this desk does not use it and
// what it uses instead, and a save that leaves it keeps the row and the
// folder this desk uses.
TEST_P(PreferenceSaves, ASharedFolderThisDeskCannotSeeIsShownAsStoredWithWhy) {
    const QString mine = App.pref_kspath;
    const QString there = testenv::freshDir("sharedks") + "/";
    const struct {
        const char* what;
        QString row;
        QString inUse; // this desk's folder when the start took the rows
        QString note;  // empty: none shown
    } cases[] = {
        {"not there, this desk keeps its own", QStringLiteral("/nowhere/desk-b/KS/"), mine,
         QString::fromUtf8("An diesem Arbeitsplatz nicht erreichbar; verwendet wird ") + mine},
        {"not there, this desk has none", QStringLiteral("/nowhere/desk-b/KS/"), QString(),
         QString::fromUtf8("An diesem Arbeitsplatz nicht erreichbar; hier wird kein KS-Ordner verwendet.")},
        {"there", there, there, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        responder.shown.clear();
        otherDeskStores(4, c.row);
        const QStringList before = rowsWithNotes();
        App.pref_kspath = c.inUse.isEmpty() ? QString() : mine;
        LoadPreferencesDB();
        ASSERT_EQ(App.pref_kspath, c.inUse);
        QPointer<Preferences> w = Preferences::get();
        w->TabPanel1->setValue(0);
        EXPECT_EQ(w->EditField9->text(), c.row);
        // The note as the user sees it: none where it is hidden.
        EXPECT_EQ(w->StaticKSNote->isVisible() ? w->StaticKSNote->text() : QString(), c.note);
        click(w->PushButton1);
        EXPECT_FALSE(w);
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(rowsWithNotes(), before);
        EXPECT_EQ(App.pref_kspath, c.inUse);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PreferenceSaves,
                         ::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Backends, PreferenceRows,
                         ::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

} // namespace
