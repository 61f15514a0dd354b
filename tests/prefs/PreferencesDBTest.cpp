#include "PrefsTestSupport.h"

#include "app/Application.h"
#include "core/Schema.h"
#include "prefs/PreferencesIO.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QStandardPaths>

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

INSTANTIATE_TEST_SUITE_P(Backends, PreferenceRows,
                         ::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

} // namespace
