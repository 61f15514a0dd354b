/*
 * Turns the application object into the preferences file and back, and checks both directions on a
 * real file. The saving tests fill App, call SavePreferences and look at the bytes; the loading
 * tests write a file, call LoadPreferences and look at App and at the dialogs gathered in
 * responder.shown. Some settings have two fields: saving takes pref_netdbneu and pref_pma, the
 * choice for the next start, while loading fills netdb and pmapref, the values in force. App is
 * global, so the loops set or reset the fields they judge before each load. The last test needs
 * neither App nor a file and checks the conversion of old folder paths.
 */
#include "PrefsTestSupport.h"

#include "app/Application.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesIO.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <functional>

using prefs::Setting;
using prefstest::prefsLine;

namespace {

// Compared whole with what the dialog shows, so the two must agree letter for letter. It is the
// answer to a file whose first line is no well-formed document, an empty file included.
const QString kNoFile = QStringLiteral("Kein gültiges Voreinstellungsdatei gefunden");
// Stands for two situations: a key without content, and a file that is there but cannot be opened.
const QString kIncompleteDe = QStringLiteral("Die Daten sind nicht vollständig oder die Daten sind ungültig. "
                                             "Löschen Sie die Datei Tarvelo.preferences");
// Just the beginning of the refusal; the tests match it with startsWith because more text follows
// in the dialog.
const QString kRefusalDe = QStringLiteral("Die gelesenen Voreinstellungsdaten sind nicht gültig.");

// The slash at the end belongs to the value: the default file is compared byte for byte with this
// text in KSPATH.
QString ksDefault() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/KS/");
}

// A file as a user of the previous release had it, with every key set.
QList<Setting> fullUserpref() {
    // Several values differ on purpose from the standard ones, for example 7 years against 10, CHF
    // against EUR, colour value 3 against 5 and back end 2 against 0. After a refused file the
    // test can thus tell a standard value from one that was read.
    return {{"TOOLBAR", "N"},
            {"ARCHIVE", "1"},
            {"ARCHIVEYEARS", "7"},
            {"NETWORKDB", "2"},
            {"DBNAME", "trvdb30"},
            {"DBUSERNAME", "anna"},
            {"DBPASSWD", "NA"},
            {"DBHOST", "db.local"},
            {"DBPORT", "3307"},
            {"CURRENCY", "CHF"},
            {"LSTBOXCTHEME", "Y"},
            {"LSTBOXCVALUE", "3"},
            {"KSPATH", "NA"},
            {"CMMENU", "N"},
            {"GRDEFAULT", "4"},
            {"DBLCLCK1", "1"},
            {"LOGINDLG", "1"},
            {"LOGINUSR", "1"},
            {"EMAILSMTPSERVER", "mail.example.org"},
            {"EMAILSMTPPORT", "587"},
            {"EMAILSMTPUSER", "anna"},
            {"EMAILSMTPPASSWD", "NA"},
            {"DUE", "1"},
            {"MOBILEUSE", "0"},
            {"MOBILEDBPATH", "NA"},
            {"NUMBERING", "3"},
            {"VIEWOPTION1", "1"},
            {"VIEWOPTION2", "0"},
            {"VIEWOPTION3", "1"}};
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class PreferencesFile : public prefstest::PrefsTest {};

// The document is compared as one piece, so the order of the keys, the declaration and the lack of
// line breaks are all fixed here. A new or moved key has to be entered in the expected text at the
// same place.
TEST_F(PreferencesFile, SavedFileIsByteExact) {
    App.pref_Archive = true;
    App.pref_ArchiveYears = 10;
    App.pref_netdbneu = 2;
    App.pref_databasename = "trvdb30";
    App.pref_databaseuser = "anna";
    // A real text, so that NA under DBPASSWD shows that the password stays out of the file. The
    // mail password and the KS folder below are set for the same reason.
    App.pref_databasepasswd = "geheim";
    App.pref_hostip = "db.local";
    App.pref_portnumber = "3307";
    App.pref_waehrung = "USD";
    // The two switches are spelt differently: this one is written as Y, while pref_Archive above
    // is written as 1. The reader takes both spellings for either key.
    App.pref_listboxcolor = true;
    App.pref_listboxcvalue = 2;
    App.pref_kspath = "/data/KS/";
    App.pref_pma = 5;
    App.pref_listdblclick = 1;
    App.showloginwindow = 1;
    App.showusername = 0;
    App.pref_emailsmtpserver = "smtp.example.org";
    App.pref_emailsmtpserverport = 25;
    // An empty user becomes the placeholder NA, because a key without content would make the
    // reader stop at that place.
    App.pref_emailuser = "";
    App.pref_emailpasswd = "pw";
    App.due = 1;
    App.pref_num1 = 4;
    App.pref_viewinuseoption = true;
    App.pref_optionverschrottet = false;
    App.pref_optionduecolored = true;
    SavePreferences();
    EXPECT_EQ(
        readPrefsFile(),
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME>"
            "<VERSION>3.9.0</VERSION></GENERAL><USERPREF><TOOLBAR>N</TOOLBAR><ARCHIVE>1</ARCHIVE>"
            "<ARCHIVEYEARS>10</ARCHIVEYEARS><NETWORKDB>2</NETWORKDB><DBNAME>trvdb30</DBNAME>"
            "<DBUSERNAME>anna</DBUSERNAME><DBPASSWD>NA</DBPASSWD><DBHOST>db.local</DBHOST>"
            "<DBPORT>3307</DBPORT><CURRENCY>USD</CURRENCY><LSTBOXCTHEME>Y</LSTBOXCTHEME>"
            "<LSTBOXCVALUE>2</LSTBOXCVALUE><KSPATH>NA</KSPATH><CMMENU>N</CMMENU>"
            "<GRDEFAULT>5</GRDEFAULT><DBLCLCK1>1</DBLCLCK1><LOGINDLG>1</LOGINDLG>"
            "<LOGINUSR>0</LOGINUSR><EMAILSMTPSERVER>smtp.example.org</EMAILSMTPSERVER>"
            "<EMAILSMTPPORT>25</EMAILSMTPPORT><EMAILSMTPUSER>NA</EMAILSMTPUSER>"
            "<EMAILSMTPPASSWD>NA</EMAILSMTPPASSWD><DUE>1</DUE><MOBILEUSE>0</MOBILEUSE>"
            "<MOBILEDBPATH>NA</MOBILEDBPATH><NUMBERING>4</NUMBERING><VIEWOPTION1>1</VIEWOPTION1>"
            "<VIEWOPTION2>0</VIEWOPTION2><VIEWOPTION3>1</VIEWOPTION3></USERPREF></ROOT>"));
    // A save that succeeds is silent.
    EXPECT_TRUE(responder.shown.empty());
}

// The back end to save, and the texts the connection keys must then have in the file.
struct KindCase {
    int kind;
    const char *dbname, *user, *host, *port;
};

// The fields of App are the same in each pass and just the kind changes. Kind 0 writes its fixed
// database name and NA for the rest, kind 1 keeps the name "dsn" and the user "anna", kind 2 adds
// host "h" and port "3306".
TEST_F(PreferencesFile, ConnectionKeysFollowTheKindForTheNextStart) {
    const KindCase cases[] = {
        {0, "tarvelo30.rsd", "NA", "NA", "NA"},
        {1, "dsn", "anna", "NA", "NA"},
        {2, "dsn", "anna", "h", "3306"},
    };
    for (const auto& c : cases) {
        // Set again in each pass, so that no case depends on what the save before it left in App.
        App.pref_netdbneu = c.kind;
        App.pref_databasename = "dsn";
        App.pref_databaseuser = "anna";
        App.pref_hostip = "h";
        App.pref_portnumber = "3306";
        SavePreferences();
        const auto r = prefs::readPreferencesDocument(readPrefsFile());
        // A key missing from the file reads from the map as an empty text. As none of the expected
        // texts is empty, a missing key fails the comparison instead of slipping through.
        QMap<QString, QString> v;
        for (const auto& s : r.userpref)
            v[s.key] = s.value;
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(v["NETWORKDB"], QString::number(c.kind));
        EXPECT_EQ(v["DBNAME"], c.dbname);
        EXPECT_EQ(v["DBUSERNAME"], c.user);
        EXPECT_EQ(v["DBHOST"], c.host);
        EXPECT_EQ(v["DBPORT"], c.port);
    }
    // Empty texts of the network kinds are written as the placeholder.
    App.pref_netdbneu = 2;
    // The user is left at "anna"; name, host and currency are the texts that go empty here.
    App.pref_databasename.clear();
    App.pref_hostip.clear();
    App.pref_waehrung.clear();
    SavePreferences();
    const QByteArray file = readPrefsFile();
    EXPECT_TRUE(file.contains("<DBNAME>NA</DBNAME>"));
    EXPECT_TRUE(file.contains("<DBHOST>NA</DBHOST>"));
    // The currency has a fallback of its own: empty gives EUR, not the placeholder.
    EXPECT_TRUE(file.contains("<CURRENCY>EUR</CURRENCY>"));
}

// The correction from 0 to 1 is made in App as well as in the file, so the running program and the
// next start agree on the value.
TEST_F(PreferencesFile, IssuePointZeroIsSavedAsOne) {
    App.pref_pma = 0;
    SavePreferences();
    EXPECT_EQ(App.pref_pma, 1);
    EXPECT_TRUE(readPrefsFile().contains("<GRDEFAULT>1</GRDEFAULT>"));
}

TEST_F(PreferencesFile, SaveReadRoundTrip) {
    App.pref_Archive = true;
    App.pref_ArchiveYears = 3;
    // Kind 1 is needed for the name below to reach the file; kind 0 would write its fixed name
    // instead.
    App.pref_netdbneu = 1;
    // Holds a letter outside ASCII, an ampersand and angle brackets, so the trip fails if the
    // encoding or the escaping is wrong in either direction.
    App.pref_databasename = "Prüf & <mittel>";
    App.pref_databaseuser = "anna";
    App.pref_waehrung = "GBR";
    App.pref_listboxcolor = false;
    App.pref_listboxcvalue = 4;
    App.pref_pma = 6;
    App.pref_emailsmtpserver = "";
    App.pref_emailsmtpserverport = 465;
    App.pref_num1 = 2;
    App.pref_optionverschrottet = true;
    SavePreferences();

    // Throws away what was set above. From here on a matching value can come from the file alone.
    App.reset();
    App.applyStartValues();
    LoadPreferences(0);
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_TRUE(App.pref_Archive);
    EXPECT_EQ(App.pref_ArchiveYears, 3);
    // Saved from pref_netdbneu and read into netdb: what was the choice for the next start is now
    // the back end in force. GRDEFAULT goes the same way from pref_pma to pmapref.
    EXPECT_EQ(App.netdb, 1);
    EXPECT_FALSE(App.singleuser);
    EXPECT_EQ(App.pref_databasename, "Prüf & <mittel>");
    EXPECT_EQ(App.pref_databaseuser, "anna");
    EXPECT_EQ(App.pref_waehrung, "GBR");
    EXPECT_FALSE(App.pref_listboxcolor);
    EXPECT_EQ(App.pref_listboxcvalue, 4);
    EXPECT_EQ(App.pmapref, 6);
    // The empty server was saved as NA and the reader leaves it so. For the database name, by
    // contrast, NA is turned back into an empty text.
    EXPECT_EQ(App.pref_emailsmtpserver, "NA");
    EXPECT_EQ(App.pref_emailsmtpserverport, 465);
    EXPECT_EQ(App.pref_num1, 2);
    EXPECT_TRUE(App.pref_optionverschrottet);
    EXPECT_FALSE(App.prefcreated);
    // The reader leaves the values for the next start alone.
    EXPECT_EQ(App.pref_netdbneu, 0);
    EXPECT_EQ(App.pref_pma, 0);
}

TEST_F(PreferencesFile, AFailedWriteKeepsTheOldFile) {
    // A first, valid save puts a file in place that the failed one could damage.
    SavePreferences();
    const QByteArray before = readPrefsFile();
    // Without this, two empty reads would count as an unchanged file.
    ASSERT_FALSE(before.isEmpty());
    App.pref_emailsmtpserver = QString(QChar(2)); // no XML text can carry it
    SavePreferences();
    EXPECT_EQ(readPrefsFile(), before);
    // The pattern also catches names that merely begin like the preferences file, so a temporary
    // file beside it would show up in the list.
    EXPECT_EQ(QDir(prefs::preferencesFolder()).entryList({"Tarvelo.preferences*"}, QDir::Files),
              QStringList{"Tarvelo.preferences"}); // no temporary file left behind
}

// One key with its raw text, a condition on App to be checked after loading, and words for the
// failure message.
struct DecodeCase {
    const char* key;
    const char* value;
    std::function<bool()> holds;
    const char* what;
};

// Shows that the placeholder NA is decoded key by key: empty for DBNAME and DBHOST, "admin" for
// DBUSERNAME, and unchanged for the mail server and user.
TEST_F(PreferencesFile, KeysDecodeByTheirRules) {
    // Numbers are read from the front and cut: "12.9" gives 12 and "x5" gives 0. GRDEFAULT has a
    // floor of 1, so "0", "-4" and "abc" all end at 1, and a file without the key, as in the DUE
    // row, gives 1 too. The switches differ at 2: it is off for ARCHIVE but on for VIEWOPTION2.
    // The last row accepts 9 years with the archive on and 0 with it off, which fits both starting
    // states.
    const DecodeCase cases[] = {
        {"ARCHIVE", "1", [] { return App.pref_Archive; }, "1 is on"},
        {"ARCHIVE", "Y", [] { return App.pref_Archive; }, "Y is on"},
        {"ARCHIVE", "2", [] { return !App.pref_Archive; }, "2 is off"},
        {"ARCHIVE", "N", [] { return !App.pref_Archive; }, "N is off"},
        {"ARCHIVEYEARS", "12.9", [] { return App.pref_ArchiveYears == 12; }, "fraction dropped"},
        {"ARCHIVEYEARS", "x5", [] { return App.pref_ArchiveYears == 0; }, "no number is 0"},
        {"DBNAME", "NA", [] { return App.pref_databasename.isEmpty(); }, "NA is empty"},
        {"DBUSERNAME", "NA", [] { return App.pref_databaseuser == "admin"; }, "NA user is admin"},
        {"DBHOST", "NA", [] { return App.pref_hostip.isEmpty(); }, "NA host is empty"},
        {"DBPORT", "3306x", [] { return App.pref_portnumber == "3306x"; }, "port stays text"},
        {"LSTBOXCTHEME", "N", [] { return !App.pref_listboxcolor; }, "N is off"},
        {"LSTBOXCTHEME", "0", [] { return !App.pref_listboxcolor; }, "0 is off"},
        {"LSTBOXCTHEME", "1", [] { return App.pref_listboxcolor; }, "1 is on"},
        {"LSTBOXCTHEME", "Y", [] { return App.pref_listboxcolor; }, "Y is on"},
        {"GRDEFAULT", "0", [] { return App.pmapref == 1; }, "0 gives 1"},
        {"GRDEFAULT", "-4", [] { return App.pmapref == 1; }, "negative gives 1"},
        {"GRDEFAULT", "abc", [] { return App.pmapref == 1; }, "no number gives 1"},
        {"GRDEFAULT", "3", [] { return App.pmapref == 3; }, "3 stays"},
        {"GRDEFAULT", " 3", [] { return App.pmapref == 3; }, "a blank before 3"},
        {"DUE", "2", [] { return App.pmapref == 1; }, "GRDEFAULT absent gives 1"},
        {"EMAILSMTPSERVER", "NA", [] { return App.pref_emailsmtpserver == "NA"; }, "NA stays"},
        {"EMAILSMTPUSER", "NA", [] { return App.pref_emailuser == "NA"; }, "NA stays"},
        {"VIEWOPTION2", "2", [] { return App.pref_optionverschrottet; }, "2 is on"},
        {"VIEWOPTION2", "x", [] { return !App.pref_optionverschrottet; }, "no number is off"},
        {"VIEWOPTION1", "1", [] { return App.pref_viewinuseoption; }, "1 is on"},
        {"VIEWOPTION3", "0", [] { return !App.pref_optionduecolored; }, "0 is off"},
        {"LOGINDLG", "2", [] { return App.showloginwindow == 2; }, "number"},
        {"UNKNOWNKEY", "1", [] { return App.pref_ArchiveYears == (App.pref_Archive ? 9 : 0); }, "ignored"},
    };
    // Each case starts once from cleared and once from set properties, so a
    // key that changes nothing cannot pass by chance.
    for (const auto& c : cases) {
        for (const bool set : {false, true}) {
            // The reset comes first and the set values last; the other way round both passes would
            // start cleared.
            App.reset();
            App.applyStartValues();
            if (set) {
                App.pref_Archive = App.pref_listboxcolor = true;
                App.pref_viewinuseoption = App.pref_optionverschrottet = App.pref_optionduecolored = true;
                // The same 9 that the UNKNOWNKEY row expects; change them together.
                App.pref_ArchiveYears = 9;
                App.pref_databasename = App.pref_databaseuser = App.pref_hostip = "x";
            }
            writePrefsFile(prefsLine({{c.key, c.value}}));
            LoadPreferences(0);
            EXPECT_TRUE(c.holds()) << c.key << "=" << c.value << ": " << c.what << (set ? " (from set)" : "");
        }
    }
    // The list is not cleared between the passes, so this one check covers the whole table.
    EXPECT_TRUE(responder.shown.empty());
}

// Values outside the known range still lead to a usable back end: "x" and a missing key give 0,
// and "3" is brought down to 2. The flag singleuser goes with it and is true for back end 0 alone.
TEST_F(PreferencesFile, BackEndKeyChoosesTheDatabase) {
    struct {
        QList<Setting> keys;
        int netdb;
        bool singleuser;
    } cases[] = {
        {{{"NETWORKDB", "1"}}, 1, false}, {{{"NETWORKDB", "2"}}, 2, false},
        {{{"NETWORKDB", "0"}}, 0, true},  {{}, 0, true},
        {{{"NETWORKDB", "x"}}, 0, true},  {{{"NETWORKDB", "3"}}, 2, false},
    };
    for (const auto& c : cases) {
        // Starts from the opposite of what the rows with 0 expect, so those rows pass only if the
        // loader really writes both fields.
        App.netdb = 2;
        App.singleuser = false;
        writePrefsFile(prefsLine(c.keys));
        LoadPreferences(0);
        EXPECT_EQ(App.netdb, c.netdb);
        EXPECT_EQ(App.singleuser, c.singleuser);
    }
}

// The file names the product twice, first "Other" and then "Tarvelo", and is accepted because the
// later entry counts. Its version 1.0 differs from the 3.9.0 that is saved, yet no dialog appears.
TEST_F(PreferencesFile, LaterKeyWinsAndVersionIsNotCompared) {
    prefs::PreferencesDocument d;
    d.general = {{"VERSION", "1.0"}, {"PRODUCTNAME", "Other"}, {"PRODUCTNAME", "Tarvelo"}};
    d.userpref = {{"DUE", "1"}, {"DUE", "0"}};
    // A value that neither DUE entry has, so the 0 below must come from the second one.
    App.due = 5;
    writePrefsFile(d.render());
    LoadPreferences(0);
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(App.due, 0);
}

// The keys do not stay as read when the product is wrong. Archive, back end, connection, currency
// and list colours are put to standard values, while the login and mail keys checked at the end
// keep the text of the file.
TEST_F(PreferencesFile, ForeignProductIsRefusedWithStandardValues) {
    // Language 0 is German, which the expected text relies on.
    App.sprachversion = 0;
    writePrefsFile(prefsLine(fullUserpref(), "Other"));
    LoadPreferences(0);
    // Stops the test when no dialog came, since the lines below take the first element.
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
    EXPECT_TRUE(responder.shown[0].text.startsWith(kRefusalDe));
    EXPECT_TRUE(App.pref_Archive);
    EXPECT_EQ(App.pref_ArchiveYears, 10);
    EXPECT_EQ(App.netdb, 0);
    EXPECT_TRUE(App.singleuser);
    // The file said "trvdb30" and "db.local"; both are gone after the refusal.
    EXPECT_TRUE(App.pref_databasename.isEmpty());
    EXPECT_TRUE(App.pref_hostip.isEmpty());
    EXPECT_EQ(App.pref_waehrung, "EUR");
    EXPECT_FALSE(App.pref_listboxcolor);
    EXPECT_EQ(App.pref_listboxcvalue, 5);
    EXPECT_TRUE(App.prefcreated);
    // Keys outside the standard values keep what the file said.
    EXPECT_EQ(App.showloginwindow, 1);
    EXPECT_EQ(App.pref_emailsmtpserver, "mail.example.org");
}

// GENERAL must come before USERPREF. With the two swapped nothing is taken from USERPREF, so
// LOGINDLG stays 0 although the file says 1, and two dialogs follow each other: the plain error,
// then the refusal with the standard values.
TEST_F(PreferencesFile, WrongStructureShowsErrorThenRefuses) {
    writePrefsFile(
        "<ROOT><USERPREF><LOGINDLG>1</LOGINDLG></USERPREF><GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME>"
        "</GENERAL></ROOT>");
    LoadPreferences(0);
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].text, "Error");
    EXPECT_TRUE(responder.shown[1].text.startsWith(kRefusalDe));
    EXPECT_EQ(App.showloginwindow, 0);
    EXPECT_EQ(App.pref_ArchiveYears, 10);
    EXPECT_TRUE(App.singleuser);
}

// Unlike a refused file, an unreadable one does not bring in the standard values: App stays
// exactly as it was before the load.
TEST_F(PreferencesFile, MalformedFileChangesNothing) {
    // An empty file, a document broken by a line feed and some binary bytes. The second would be
    // well formed as a whole, but just its first line "<ROOT><GENERAL>" is read, and that is never
    // closed.
    for (const QByteArray& content :
         {QByteArray(), QByteArray("<ROOT><GENERAL>\n</GENERAL></ROOT>"), QByteArray("\x89PNG\r\n", 6)}) {
        responder.shown.clear();
        // Neither 2 nor CAD is a standard value, so a fallback to those would be noticed.
        App.netdb = 2;
        App.pref_waehrung = "CAD";
        writePrefsFile(content);
        LoadPreferences(0);
        EXPECT_EQ(shownTexts(), QStringList{kNoFile});
        EXPECT_EQ(App.netdb, 2);
        EXPECT_EQ(App.pref_waehrung, "CAD");
        EXPECT_FALSE(App.prefcreated);
    }
}

// Keys before the empty one are in force and those after it are not: LOGINDLG is 1, DUE remains 0.
// The back end is the exception; NETWORKDB 2 was already passed, yet netdb ends at 0.
TEST_F(PreferencesFile, AKeyWithoutContentStopsReadingThere) {
    writePrefsFile(prefsLine({{"NETWORKDB", "2"}, {"LOGINDLG", "1"}, {"DBHOST", ""}, {"DUE", "1"}}));
    LoadPreferences(0);
    EXPECT_EQ(shownTexts(), QStringList{kIncompleteDe});
    EXPECT_EQ(App.showloginwindow, 1);
    EXPECT_EQ(App.due, 0);
    EXPECT_EQ(App.netdb, 0);
    // The single-user file is in use, so its road (lock, backup copy) is taken.
    EXPECT_TRUE(App.singleuser);
    EXPECT_FALSE(App.prefcreated);
}

// An issue point without content stops the reading as any such key does;
// the issue point is the standard one all the same.
TEST_F(PreferencesFile, AnEmptyIssuePointGivesTheStandardOne) {
    // DUE stands first and is therefore still taken, which shows that the reading got as far as
    // the empty key.
    writePrefsFile(prefsLine({{"DUE", "1"}, {"GRDEFAULT", ""}}));
    LoadPreferences(0);
    EXPECT_EQ(shownTexts(), QStringList{kIncompleteDe});
    EXPECT_EQ(App.due, 1);
    EXPECT_EQ(App.pmapref, 1);
}

TEST_F(PreferencesFile, AFileThatCannotBeOpenedIsReported) {
    // The name exists, so no default file is written, but opening it for reading fails.
    QDir().mkpath(prefsFile()); // a folder of that name
    LoadPreferences(0);
    EXPECT_EQ(shownTexts(), QStringList{kIncompleteDe});
}

// Goes through the three kinds of message in one run: not well formed, incomplete and foreign
// product. The dialogs are not cleared in between, so the texts stand in the order of the loads.
TEST_F(PreferencesFile, EnglishMessages) {
    App.sprachversion = 1;
    writePrefsFile("garbage");
    LoadPreferences(0);
    writePrefsFile(prefsLine({{"DUE", ""}}));
    LoadPreferences(0);
    writePrefsFile(prefsLine({}, "Other"));
    LoadPreferences(0);
    const QStringList texts = shownTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "No preferences found");
    EXPECT_EQ(texts[1], "The data is not valid. Please delete the file Tarvelo.preferences and restart the "
                        "application.");
    EXPECT_TRUE(
        texts[2].startsWith("The current preferences are not valid.\n\nThe current preferences are not "
                            "compatible with this version of Tarvelo."));
}

// The argument for LoadPreferences and the language, with the user and currency that the default
// file must then contain.
struct DefaultCase {
    int mode;
    int sprachversion;
    const char* user;
    const char* currency;
};

// Mode 0 differs from the others: it writes NA as the user and leaves database name, list colour
// and KS folder in App alone. The remaining modes, -1 included, behave as a first start. Language
// 1 changes the currency in the file to USD.
TEST_F(PreferencesFile, WithoutAFileTheDefaultFileIsWritten) {
    const DefaultCase cases[] = {
        {0, 0, "NA", "EUR"}, {1, 0, "trvuser", "EUR"}, {2, 1, "trvuser", "USD"}, {-1, 0, "trvuser", "EUR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both folders must be gone before each pass: the first so that no file is found, the
        // second so that its existence afterwards says something about this pass.
        QDir(prefs::preferencesFolder()).removeRecursively();
        QDir(ksDefault()).removeRecursively();
        App.reset();
        App.applyStartValues();
        App.sprachversion = c.sprachversion;
        // A marker that mode 0 must leave untouched and a first start must replace.
        App.pref_kspath = "/kept/";
        LoadPreferences(c.mode);
        EXPECT_TRUE(responder.shown.empty());
        const QByteArray expected =
            "<?xml version=\"1.0\" "
            "encoding=\"UTF-8\"?><ROOT><GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME><VERSION>"
            "3.9.0</VERSION></GENERAL><USERPREF><TOOLBAR>N</TOOLBAR><ARCHIVE>N</ARCHIVE><ARCHIVEYEARS>0"
            "</ARCHIVEYEARS><NETWORKDB>0</NETWORKDB><DBNAME>tarvelo30</DBNAME><DBUSERNAME>" +
            QByteArray(c.user) +
            "</DBUSERNAME><DBPASSWD>NA</DBPASSWD><DBHOST>NA</DBHOST><DBPORT>NA</DBPORT><CURRENCY>" +
            QByteArray(c.currency) +
            "</CURRENCY><LSTBOXCTHEME>1</LSTBOXCTHEME><LSTBOXCVALUE>5</LSTBOXCVALUE>"
            "<KSPATH>" +
            ksDefault().toUtf8() +
            "</KSPATH><CMMENU>Y</CMMENU><GRDEFAULT>1</GRDEFAULT><DBLCLCK1>0</DBLCLCK1><LOGINDLG>0</LOGINDLG>"
            "<LOGINUSR>0</LOGINUSR><EMAILSMTPSERVER>NA</EMAILSMTPSERVER><EMAILSMTPPORT>25</EMAILSMTPPORT>"
            "<EMAILSMTPUSER>NA</EMAILSMTPUSER><EMAILSMTPPASSWD>NA</EMAILSMTPPASSWD><DUE>0</DUE><MOBILEUSE>0"
            "</MOBILEUSE><MOBILEDBPATH>NA</MOBILEDBPATH><NUMBERING>0</NUMBERING><VIEWOPTION1>0</VIEWOPTION1>"
            "<VIEWOPTION2>1</VIEWOPTION2><VIEWOPTION3>1</VIEWOPTION3></USERPREF></ROOT>";
        // The default file spells some values differently from a normal save: ARCHIVE is N instead
        // of 0, LSTBOXCTHEME is 1 instead of Y, and KSPATH holds the real folder.
        EXPECT_EQ(readPrefsFile(), expected);

        const bool first = c.mode != 0;
        EXPECT_EQ(App.netdb, 0);
        EXPECT_TRUE(App.singleuser); // the login must take its single-user steps
        EXPECT_EQ(App.pref_databasename, first ? "tarvelo30" : "");
        // The user written to the file does not reach App in this run; it arrives with the load
        // further down.
        EXPECT_TRUE(App.pref_databaseuser.isEmpty());
        // Stays EUR even in the case with language 1, where the file says USD.
        EXPECT_EQ(App.pref_waehrung, "EUR");
        EXPECT_EQ(App.pref_listboxcolor, first);
        EXPECT_EQ(App.pref_listboxcvalue, 5);
        EXPECT_EQ(App.pref_kspath, first ? ksDefault() : "/kept/");
        // The folder itself is created on a first start, not just its name stored.
        EXPECT_EQ(QFileInfo(ksDefault()).isDir(), first);
        EXPECT_FALSE(App.pref_viewinuseoption);
        EXPECT_TRUE(App.pref_optionverschrottet);
        EXPECT_TRUE(App.pref_optionduecolored);
        EXPECT_TRUE(App.prefcreated);

        // The next start reads the default file as its own.
        responder.shown.clear();
        // Mode 0 is right for each case now, since a file exists. The user NA written by mode 0
        // comes back as "admin", while "trvuser" comes back unchanged.
        LoadPreferences(0);
        EXPECT_TRUE(responder.shown.empty());
        EXPECT_FALSE(App.prefcreated);
        EXPECT_TRUE(App.pref_listboxcolor);
        EXPECT_EQ(App.pref_databaseuser, first ? "trvuser" : "admin");
    }
}

// What counts for writing the default file is whether a file exists, not whether it has content.
// Even mode 1, which would write one, leaves the empty file as it is.
TEST_F(PreferencesFile, AnExistingEmptyFileIsNotReplaced) {
    writePrefsFile("");
    LoadPreferences(1);
    EXPECT_EQ(shownTexts(), QStringList{kNoFile});
    EXPECT_TRUE(readPrefsFile().isEmpty());
}

// In a colon path the first part names the volume and is dropped, and the other colons become
// slashes: "HD:home:anna:Documents:KS:" gives "/home/anna/Documents/KS/". A slash at the end
// appears only where a colon stood there. Paths that begin with a slash, hold backslashes or have
// no colon come back unchanged, so "/srv/KS:2024/" keeps the colon in its folder name.
TEST(PreferencesPaths, OldColonPathsBecomePosixPaths) {
    EXPECT_EQ(prefs::posixFolderPath("HD:home:anna:Documents:KS:"), "/home/anna/Documents/KS/");
    EXPECT_EQ(prefs::posixFolderPath("Macintosh HD:Users:x:KS"), "/Users/x/KS");
    EXPECT_EQ(prefs::posixFolderPath("/srv/KS:2024/"), "/srv/KS:2024/");
    EXPECT_EQ(prefs::posixFolderPath("C:\\KS\\"), "C:\\KS\\");
    EXPECT_EQ(prefs::posixFolderPath("KS"), "KS");
    EXPECT_EQ(prefs::posixFolderPath(""), "");
}

} // namespace
