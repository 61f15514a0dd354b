/*
 * Checks how the companion reads and writes two XML preference files: its own, through
 * LoadPreferences and SavePreferences, and Tarvelo's, which LoadPrefs reads. The loaders put their
 * results into the global App, so the fixture first fills App with marker values; after a load, a
 * surviving marker means "left alone" and anything else means "replaced or cleared". Messages go
 * to a recording responder and are compared as a whole list. The table tests run many files within
 * one test and call SetUp again for each row, because App, the files and the recorded messages
 * would otherwise carry over. Passwords take a separate path through the credential store, whose
 * entries the tests delete themselves.
 */
#include "vendrix/VendrixTestSupport.h"

#include "core/Paths.h"
#include "prefs/ops/CredentialStore.h"
#include "prefs/ops/Folders.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

using vendrix::App;

namespace {

// Both fragments go in as they are, without escaping, so a caller can pass broken bytes or
// elements without text. The result is one line with a newline only at its end and GENERAL before
// USERPREF; rows that need another order or layout write the document by hand or add to this one.
QByteArray doc(const QByteArray& general, const QByteArray& userpref) {
    return "<?xml version=\"1.0\"?><ROOT><GENERAL>" + general + "</GENERAL><USERPREF>" + userpref +
           "</USERPREF></ROOT>\n";
}

// The PRODUCTNAME here is what the Tarvelo rows expect in App.programmname after a load that got
// past GENERAL.
const QByteArray General = "<PRODUCTNAME>Tarvelo</PRODUCTNAME><VERSION>2.5.0</VERSION>";

// A failed ASSERT leaves only this helper: the test is marked as failed but goes on. The file is
// closed when f goes out of scope, so the content is on disk before a loader opens it.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A file that cannot be opened gives the same empty result as an empty one, so only a comparison
// with non-empty content also shows that the file exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class VendrixPreferences : public ::testing::Test {
  protected:
    // Runs before each test and again for each row of the table tests, so it has to work from any
    // state an earlier row left behind. The reset comes before the markers, which it would
    // otherwise wipe out.
    void SetUp() override {
        // A test that ended the program left its quit pending, and the
        // credential store's wait on the loop would end at once: one turn of
        // the application's own loop takes it away, as a new start would.
        vtest::takePendingQuit();
        App.reset();
        prefs::setCredentialService(testenv::credentialServiceFor(QStringLiteral("VendrixTest")));
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(tarveloFile());
        // Values a reader must either replace or keep.
        App.netdb = 7;
        // None of these texts occurs in the files the tables write, and the 7 above is none of the
        // kinds 0 to 3 used there, so finding one after a load proves the reader did not touch
        // that field.
        App.pref_databasename = "keepname";
        App.pref_databaseuser = "keepuser";
        App.pref_hostip = "keephost";
        App.pref_portnumber = "keepport";
        App.customerid = "keepcustomer";
        App.xfername = "keepformat";
        App.waehrungsymbol = "keepcurrency";
        App.pref_kspath = "keepks";
    }
    // GoogleTest calls this after a failed assertion too, so no preference file is left for the
    // next test. It does not touch credential entries or a folder standing in a file's place;
    // tests that make those remove them.
    void TearDown() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(tarveloFile());
        App.reset();
    }
    static QString tarveloFile() { return vtest::prefsFile("Tarvelo.preferences"); }
    QStringList shown() const { return vtest::texts(responder); }

    controls::RecordingResponder responder;
    // Declared after the responder it points to, so it is destroyed first, while that responder
    // still exists.
    controls::ScopedResponder scope{&responder};
};

// Expected from both loaders when the file is empty or its first line holds nothing but the XML
// declaration, and from LoadPreferences also for bytes that are not UTF-8.
const QString NotValid = QString::fromUtf8("Kein gültiges Voreinstellungsdatei gefunden");
// Expected when an element of the companion's own file has no text. It names the file to delete,
// unlike the text for Tarvelo's file further down.
const QString OwnIncomplete =
    QString::fromUtf8("Die Daten sind nicht vollständig oder die Daten sind ungültig. Löschen Sie die Datei "
                      "TarveloVendrix.preferences");

// One file content and the state of App expected after loading it. An empty message means that no
// box may appear.
struct OwnCase {
    const char* name;
    QByteArray content;
    QString message;
    int netdb;
    const char* database;
    const char* user;
    const char* host;
    const char* customer;
    const char* xfername;
    bool addnewpm, expertmode, usegeneric;
};

// The failing rows differ in how much they change. An unusable file leaves every marker. A file
// with USERPREF first reports "Error", yet the kind becomes 0, the customer empty and the format
// "decabase4". An element without text stops the reading midway: ADDNEWPM before it is already
// true, EXPERTMODE after it stays false, and the kind is still 7.
TEST_F(VendrixPreferences, OwnFileCases) {
    // The kind decides which connection keys count: 1 takes name and user but not the host, 2
    // takes the host as well, and the unknown 3 leaves kind and connection alone while the
    // customer "42" is still read. The flags do not share one rule: "yes" for ADDNEWPM gives
    // false, "NA" for EXPERTMODE gives true.
    const OwnCase cases[] = {
        {"empty file", "", NotValid, 7, "keepname", "keepuser", "keephost", "keepcustomer", "keepformat",
         false, false, false},
        {"two lines", "<?xml version=\"1.0\"?>\n<ROOT><GENERAL/><USERPREF/></ROOT>\n", NotValid, 7,
         "keepname", "keepuser", "keephost", "keepcustomer", "keepformat", false, false, false},
        {"invalid UTF-8",
         doc(General, "<CUSTOMERNO>K\xfc"
                      "1</CUSTOMERNO>"),
         NotValid, 7, "keepname", "keepuser", "keephost", "keepcustomer", "keepformat", false, false, false},
        {"USERPREF first",
         "<?xml version=\"1.0\"?><ROOT><USERPREF><NETWORKDB>2</NETWORKDB></USERPREF><GENERAL>" + General +
             "</GENERAL></ROOT>\n",
         "Error", 0, "keepname", "keepuser", "keephost", "", "decabase4", false, false, false},
        {"element without text",
         doc(General, "<ADDNEWPM>1</ADDNEWPM><CUSTOMERNO></CUSTOMERNO><EXPERTMODE>1</EXPERTMODE>"),
         OwnIncomplete, 7, "keepname", "keepuser", "keephost", "keepcustomer", "keepformat", true, false,
         false},
        {"USERPREF without children", doc(General, ""), QString(), 0, "keepname", "keepuser", "keephost", "",
         "decabase4", false, false, false},
        {"kind 3", doc(General, "<NETWORKDB>3</NETWORKDB><DBNAME>x</DBNAME><CUSTOMERNO>42</CUSTOMERNO>"),
         QString(), 7, "keepname", "keepuser", "keephost", "42", "decabase4", false, false, false},
        {"kind 1 ignores host",
         doc(General, "<NETWORKDB>1</NETWORKDB><DBNAME>dsn</DBNAME><DBUSERNAME>u</DBUSERNAME>"
                      "<DBPASSWD>pw</DBPASSWD><DBHOST>h</DBHOST><DBPORT>1</DBPORT>"),
         QString(), 1, "dsn", "u", "keephost", "", "decabase4", false, false, false},
        {"kind 2 NA user",
         doc(General, "<NETWORKDB>2</NETWORKDB><DBNAME>db</DBNAME><DBUSERNAME>NA</DBUSERNAME>"
                      "<DBHOST>h</DBHOST><DBPORT>3306</DBPORT>"),
         QString(), 2, "db", "", "h", "", "decabase4", false, false, false},
        {"flag values",
         doc(General, "<ADDNEWPM>yes</ADDNEWPM><EXPERTMODE>NA</EXPERTMODE><EXPERTOPTION1>0</EXPERTOPTION1>"),
         QString(), 0, "keepname", "keepuser", "keephost", "", "decabase4", false, true, false},
    };
    for (const OwnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls SetUp once per test, not per row; without this call a marker replaced
        // by one row would be missing in the next.
        SetUp();
        // SetUp does not empty the recorded messages, so the box of an earlier row would be
        // counted here.
        responder.shown.clear();
        writeFile(vendrix::preferencesFilePath(), c.content);
        vendrix::LoadPreferences();
        EXPECT_EQ(shown(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(App.netdb, c.netdb);
        EXPECT_EQ(App.pref_databasename, c.database);
        EXPECT_EQ(App.pref_databaseuser, c.user);
        EXPECT_EQ(App.pref_hostip, c.host);
        EXPECT_EQ(App.customerid, c.customer);
        EXPECT_EQ(App.xfername, c.xfername);
        EXPECT_EQ(App.addnewpm, c.addnewpm);
        EXPECT_EQ(App.expertmode, c.expertmode);
        EXPECT_EQ(App.usegeneric, c.usegeneric);
        // A bad file is neither rewritten nor deleted.
        EXPECT_EQ(readFile(vendrix::preferencesFilePath()), c.content);
    }
}

TEST_F(VendrixPreferences, NoFileWritesTheDefaultsAndTakesThem) {
    // Set to true beforehand so that the check for false below shows the load really wrote all
    // three.
    App.addnewpm = App.expertmode = App.usegeneric = true;
    vendrix::LoadPreferences();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(App.netdb, 0);
    EXPECT_EQ(App.customerid, "0");
    EXPECT_EQ(App.xfername, "decabase4");
    // The default file names "trvdb30", but with kind 0 that name does not reach App. The marker
    // is cleared here, whereas an existing file without a NETWORKDB key leaves it in place.
    EXPECT_TRUE(App.pref_databasename.isEmpty());
    EXPECT_FALSE(App.addnewpm || App.expertmode || App.usegeneric);
    // Compared byte for byte, so the order of the keys, the encoding declaration and the single
    // newline at the end are all fixed. XCHANGE is "decabase" in the file although App holds
    // "decabase4".
    EXPECT_EQ(readFile(vendrix::preferencesFilePath()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME>"
              "<VERSION>2.5.0</VERSION></GENERAL><USERPREF><NETWORKDB>0</NETWORKDB><DBNAME>trvdb30</DBNAME>"
              "<DBUSERNAME>NA</DBUSERNAME><DBPASSWD>NA</DBPASSWD><DBHOST>NA</DBHOST><DBPORT>NA</DBPORT>"
              "<XCHANGE>decabase</XCHANGE><KSPATH>ks</KSPATH><ADDNEWPM>0</ADDNEWPM><CUSTOMERNO>0</CUSTOMERNO>"
              "<EXPERTMODE>0</EXPERTMODE><EXPERTOPTION1>0</EXPERTOPTION1></USERPREF></ROOT>\n");
}

// The arguments of SavePreferences that vary, with the section they must produce; user, password,
// host and port are the same for each row and stand in the loop.
struct SaveCase {
    const char* name;
    int kind;
    const char* database;
    const char* format;
    const char* ks;
    const char* customer;
    QByteArray expected; // the USERPREF section
};

TEST_F(VendrixPreferences, SaveWritesTheKeyTable) {
    // The file is expected to hold 1, 0 and 1 for these three flags. The last two booleans passed
    // to the save are true and false, the reverse of EXPERTMODE 0 and EXPERTOPTION1 1, so those
    // two agree with App and not with the arguments.
    App.addnewpm = true;
    App.expertmode = false;
    App.usegeneric = true;
    // Kind 0 writes "trvdb30" and "NA" whatever connection was passed, kind 1 drops host and port,
    // kind 2 writes both. Empty texts become placeholders: "NA" for the database, "decabase" for
    // the format, "ks" for the path and "0" for the customer.
    const SaveCase cases[] = {
        {"kind 0", 0, "ignored", "Decabase4 (dat)", "/ks/", "17",
         "<NETWORKDB>0</NETWORKDB><DBNAME>trvdb30</DBNAME><DBUSERNAME>NA</DBUSERNAME><DBPASSWD>NA</DBPASSWD>"
         "<DBHOST>NA</DBHOST><DBPORT>NA</DBPORT><XCHANGE>Decabase4 (dat)</XCHANGE><KSPATH>/ks/</KSPATH>"
         "<ADDNEWPM>1</ADDNEWPM><CUSTOMERNO>17</CUSTOMERNO><EXPERTMODE>0</EXPERTMODE>"
         "<EXPERTOPTION1>1</EXPERTOPTION1>"},
        {"kind 1 empty texts", 1, "", "", "", "",
         "<NETWORKDB>1</NETWORKDB><DBNAME>NA</DBNAME><DBUSERNAME>user</DBUSERNAME><DBPASSWD>NA</DBPASSWD>"
         "<DBHOST>NA</DBHOST><DBPORT>NA</DBPORT><XCHANGE>decabase</XCHANGE><KSPATH>ks</KSPATH>"
         "<ADDNEWPM>1</ADDNEWPM><CUSTOMERNO>0</CUSTOMERNO><EXPERTMODE>0</EXPERTMODE>"
         "<EXPERTOPTION1>1</EXPERTOPTION1>"},
        {"kind 2", 2, "db", "x", "k", "c",
         "<NETWORKDB>2</NETWORKDB><DBNAME>db</DBNAME><DBUSERNAME>user</DBUSERNAME><DBPASSWD>NA</DBPASSWD>"
         "<DBHOST>host</DBHOST><DBPORT>3307</DBPORT><XCHANGE>x</XCHANGE><KSPATH>k</KSPATH>"
         "<ADDNEWPM>1</ADDNEWPM><CUSTOMERNO>c</CUSTOMERNO><EXPERTMODE>0</EXPERTMODE>"
         "<EXPERTOPTION1>1</EXPERTOPTION1>"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        ASSERT_TRUE(vendrix::SavePreferences(c.kind, c.database, "user", "secret", "host", "3307", c.format,
                                             QString(), c.ks, "1", c.customer, true, false, &why))
            << why.toStdString();
        const QByteArray file = readFile(vendrix::preferencesFilePath());
        // The closing tags are part of the text searched for, so an additional key before or after
        // the expected ones fails the check.
        EXPECT_TRUE(file.contains("<USERPREF>" + c.expected + "</USERPREF></ROOT>\n")) << file.toStdString();
        EXPECT_FALSE(file.contains("secret"));
        // The document has to stay on one line, since a file whose first line is only the
        // declaration is refused on loading. One newline also shows that the save replaced the
        // previous row's file and did not append to it.
        EXPECT_EQ(file.count('\n'), 1);
    }
    // Saving changes no property.
    EXPECT_EQ(App.netdb, 7);
    EXPECT_EQ(App.customerid, "keepcustomer");
}

// The password the window shows is Tarvelo's: a save keeps it nowhere, not
// in the file and not under a name of the companion's own in the store.
TEST_F(VendrixPreferences, ASaveKeepsNoPasswordAndAnOldFilesPasswordIsRead) {
    const QString older = QLatin1String(vendrix::OlderDbPasswordEntry);
    // Entries in the store outlive a test run, so the entry is removed first; otherwise the check
    // at the end could find one that the save never wrote.
    ASSERT_TRUE(prefs::deleteCredential(older));
    writeFile(vendrix::preferencesFilePath(),
              doc(General, "<NETWORKDB>1</NETWORKDB><DBNAME>dsn</DBNAME><DBPASSWD>old</DBPASSWD>"));
    vendrix::LoadPreferences();
    // A password standing in the file itself is still read, although a save writes only "NA" in
    // its place.
    EXPECT_EQ(App.pref_databasepasswd, "old");
    ASSERT_TRUE(vendrix::SavePreferences(1, "dsn", "u", "new", "", "", "", "", "", "0", "", false, false));
    const QByteArray file = readFile(vendrix::preferencesFilePath());
    EXPECT_TRUE(file.contains("<DBPASSWD>NA</DBPASSWD>"));
    EXPECT_FALSE(file.contains("new"));
    // Asking for the status lets only a definite "no entry" pass.
    EXPECT_EQ(prefs::readCredentialEntry(older).status, prefs::CredentialStatus::NoEntry);
}

TEST_F(VendrixPreferences, AnUnwritableFileSaysWhyAndChangesNothing) {
    // The same kind of save succeeds first, so the failure below comes from the blocked path and
    // not from the arguments.
    ASSERT_TRUE(vendrix::SavePreferences(1, "dsn", "u", "first", "", "", "", "", "", "0", "5", false, false));
    // Its place taken by a folder, as a file that cannot be replaced.
    const QString path = vendrix::preferencesFilePath();
    // The file has to go before a folder can be created under the same path.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    QString why;
    EXPECT_FALSE(
        vendrix::SavePreferences(1, "dsn", "u", "second", "", "", "", "", "", "0", "6", false, false, &why));
    EXPECT_FALSE(why.isEmpty());
    // The fixture removes files only; this folder would stay and block the file for later tests.
    QDir(path).removeRecursively();
}

const QString TarveloIncomplete =
    QString::fromUtf8("Die Voreinstellungsdaten sind nicht vollständig oder ungültig.");

// Like OwnCase, for the fields LoadPrefs fills. The product is empty in rows where the load ended
// without taking PRODUCTNAME.
struct TarveloCase {
    const char* name;
    QByteArray content;
    QString message;
    int netdb;
    const char* database;
    const char* host;
    const char* currency;
    const char* ks;
    bool colour;
    int colourValue;
    const char* product;
};

// Here only the first line has to be complete: more text after it is accepted, a declaration alone
// on it is not. After a successful load a missing CURRENCY or KSPATH is empty, not the marker. An
// element without text leaves the kind at 7 although NETWORKDB 2 stood before it, while the
// product "Other" is already taken. In an old colon path the first part is dropped and the rest
// joined with slashes: "Disk:Users:ks:" becomes "/Users/ks/". The colour value 4 counts only with
// theme "Y".
TEST_F(VendrixPreferences, TarveloFileCases) {
    const TarveloCase cases[] = {
        {"kind 0 keeps fields",
         doc(General, "<NETWORKDB>0</NETWORKDB><DBNAME>x</DBNAME><CURRENCY>USD</CURRENCY>"), QString(), 0,
         "keepname", "keephost", "USD", "", false, 0, "Tarvelo"},
        {"kind 3 keeps kind", doc(General, "<NETWORKDB>3</NETWORKDB><KSPATH>/k/</KSPATH>"), QString(), 7,
         "keepname", "keephost", "", "/k/", false, 0, "Tarvelo"},
        // The connection keys as Tarvelo reads them: "NA" is none.
        {"kind 1 no host", doc(General, "<NETWORKDB>1</NETWORKDB><DBNAME>NA</DBNAME><DBHOST>h</DBHOST>"),
         QString(), 1, "", "keephost", "", "", false, 0, "Tarvelo"},
        {"kind 2 NA host", doc(General, "<NETWORKDB>2</NETWORKDB><DBNAME>d</DBNAME><DBHOST>NA</DBHOST>"),
         QString(), 2, "d", "", "", "", false, 0, "Tarvelo"},
        {"kind 2 host with blanks around it",
         doc(General, "<NETWORKDB>2</NETWORKDB><DBNAME>d</DBNAME><DBHOST> 127.0.0.1 </DBHOST>"), QString(), 2,
         "d", "127.0.0.1", "", "", false, 0, "Tarvelo"},
        {"no NETWORKDB", doc(General, "<LSTBOXCTHEME>Y</LSTBOXCTHEME>"), QString(), 0, "keepname", "keephost",
         "", "", true, 0, "Tarvelo"},
        {"theme N", doc(General, "<LSTBOXCTHEME>N</LSTBOXCTHEME><LSTBOXCVALUE>4</LSTBOXCVALUE>"), QString(),
         0, "keepname", "keephost", "", "", false, 0, "Tarvelo"},
        {"theme Y 4", doc(General, "<LSTBOXCTHEME>Y</LSTBOXCTHEME><LSTBOXCVALUE>4</LSTBOXCVALUE>"), QString(),
         0, "keepname", "keephost", "", "", true, 4, "Tarvelo"},
        {"old colon path", doc(General, "<KSPATH>Disk:Users:ks:</KSPATH>"), QString(), 0, "keepname",
         "keephost", "", "/Users/ks/", false, 0, "Tarvelo"},
        {"USERPREF first",
         "<?xml version=\"1.0\"?><ROOT><USERPREF/><GENERAL>" + General + "</GENERAL></ROOT>\n", "Error", 0,
         "keepname", "keephost", "", "", false, 0, ""},
        {"element without text",
         doc("<PRODUCTNAME>Other</PRODUCTNAME>", "<NETWORKDB>2</NETWORKDB><DBNAME></DBNAME>"),
         TarveloIncomplete, 7, "keepname", "keephost", "keepcurrency", "keepks", false, 0, "Other"},
        {"two lines", doc(General, "") + "\n<more/>", QString(), 0, "keepname", "keephost", "", "", false, 0,
         "Tarvelo"},
        {"spread", "<?xml version=\"1.0\"?>\n" + doc(General, ""), NotValid, 7, "keepname", "keephost",
         "keepcurrency", "keepks", false, 0, ""},
        {"empty", "", NotValid, 7, "keepname", "keephost", "keepcurrency", "keepks", false, 0, ""},
    };
    for (const TarveloCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        responder.shown.clear();
        writeFile(tarveloFile(), c.content);
        vendrix::LoadPrefs();
        EXPECT_EQ(shown(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(App.netdb, c.netdb);
        EXPECT_EQ(App.pref_databasename, c.database);
        EXPECT_EQ(App.pref_hostip, c.host);
        EXPECT_EQ(App.waehrungsymbol, c.currency);
        EXPECT_EQ(App.pref_kspath, c.ks);
        EXPECT_EQ(App.listboxcolor, c.colour);
        EXPECT_EQ(App.listboxcvalue, c.colourValue);
        EXPECT_EQ(App.programmname, c.product);
        EXPECT_EQ(readFile(tarveloFile()), c.content) << "never written";
    }
}

TEST_F(VendrixPreferences, NoTarveloFileMeansTheSingleUserFile) {
    // GENERAL is the source of this name, so without a file it must survive while the connection,
    // currency and path get their defaults.
    App.programmname = "kept";
    vendrix::LoadPrefs();
    EXPECT_EQ(App.netdb, 0);
    EXPECT_TRUE(App.pref_databasename.isEmpty() && App.pref_hostip.isEmpty() &&
                App.pref_portnumber.isEmpty());
    EXPECT_EQ(App.waehrungsymbol, "EUR");
    EXPECT_EQ(App.pref_kspath, "ks");
    EXPECT_EQ(App.programmname, "kept");
    EXPECT_TRUE(shown().isEmpty());
}

// The companion reads Tarvelo's password for the connection from the entry
// keyed by what it opens; without one, an entry of old under a single name
// (Tarvelo's, then the companion's own) is read but neither moved nor
// removed: that waits until the server has accepted it.
TEST_F(VendrixPreferences, TarvelosPasswordComesFromItsKeyedEntry) {
    // The host is "Srv" here and "srv" in the key below, so the keyed row passes only if letter
    // case makes no difference to the entry that is looked up.
    const QByteArray file = doc(General, "<NETWORKDB>2</NETWORKDB><DBNAME>db</DBNAME><DBUSERNAME>NA"
                                         "</DBUSERNAME><DBPASSWD>NA</DBPASSWD><DBHOST>Srv</DBHOST>"
                                         "<DBPORT>NA</DBPORT>");
    // As Tarvelo reads the file: no user is "admin", no port the default one.
    const prefs::CredentialKey key = prefs::databasePasswordKey(2, "srv", "3306", "db", "admin");
    const QString tarvelos = QLatin1String(prefs::DbPasswordEntry);
    const QString own = QLatin1String(vendrix::OlderDbPasswordEntry);
    // The rows follow the order of the search: the keyed entry wins over both older ones, and
    // Tarvelo's older one over the companion's. An older entry holding "NA" counts as no password.
    struct Row {
        const char* name;
        const char* keyed;    // nullptr: no entry
        const char* tarvelos; // Tarvelo's older single-name entry
        const char* own;      // the companion's older single-name entry
        const char* password;
        vendrix::PasswordFrom from;
    } rows[] = {
        {"keyed", "k", "t", "o", "k", vendrix::PasswordFrom::Store},
        {"tarvelosOlder", nullptr, "t", "o", "t", vendrix::PasswordFrom::OlderEntry},
        {"ownOlder", nullptr, nullptr, "o", "o", vendrix::PasswordFrom::OlderEntry},
        {"olderPlaceholder", nullptr, "NA", nullptr, "", vendrix::PasswordFrom::NoEntry},
        {"none", nullptr, nullptr, nullptr, "", vendrix::PasswordFrom::NoEntry},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // SetUp is not called between these rows and would not clear the store anyway, so all
        // three entries are removed before the row writes its own.
        for (const QString& entry : {key.storeKey(), tarvelos, own})
            ASSERT_TRUE(prefs::deleteCredential(entry));
        if (r.keyed) {
            ASSERT_TRUE(prefs::writeCredential(key.storeKey(), r.keyed));
        }
        if (r.tarvelos) {
            ASSERT_TRUE(prefs::writeCredential(tarvelos, r.tarvelos));
        }
        if (r.own) {
            ASSERT_TRUE(prefs::writeCredential(own, r.own));
        }
        writeFile(tarveloFile(), file);
        vendrix::LoadPrefs();
        // LoadPrefs turns the user "NA" into "admin", where LoadPreferences makes it empty.
        EXPECT_EQ(App.pref_databaseuser, "admin");
        EXPECT_EQ(App.pref_databasepasswd, r.password);
        EXPECT_EQ(App.passwordFrom, r.from);
        // All three entries are read back, so a load that copied an older password to the keyed
        // entry, or deleted the old one, fails here.
        EXPECT_EQ(prefs::readCredential(key.storeKey()),
                  r.keyed ? std::optional<QString>(r.keyed) : std::nullopt);
        EXPECT_EQ(prefs::readCredential(tarvelos),
                  r.tarvelos ? std::optional<QString>(r.tarvelos) : std::nullopt);
        EXPECT_EQ(prefs::readCredential(own), r.own ? std::optional<QString>(r.own) : std::nullopt);
    }
    // A password Tarvelo could not keep is not taken from an entry older than it.
    ASSERT_TRUE(prefs::writeCredential(key.storeKey(), "k"));
    // The file of the last row is still in place, so the load asks for the same key. The entry "k"
    // exists, but the note makes the load ignore it and report NotKept.
    prefs::notePasswordNotKept(key, true);
    vendrix::LoadPrefs();
    EXPECT_EQ(App.pref_databasepasswd, "");
    EXPECT_EQ(App.passwordFrom, vendrix::PasswordFrom::NotKept);
    // Taken back before the next load, so that StoreUnreachable is tested without the note being
    // set as well.
    prefs::notePasswordNotKept(key, false);
    prefs::setCredentialStoreUnreachable(true);
    vendrix::LoadPrefs();
    // Switched back straight after the load, because the deletions at the end need the store.
    prefs::setCredentialStoreUnreachable(false);
    EXPECT_EQ(App.pref_databasepasswd, "");
    EXPECT_EQ(App.passwordFrom, vendrix::PasswordFrom::StoreUnreachable);
    // TearDown does not clear the store, so the entries written here are removed by hand.
    for (const QString& entry : {key.storeKey(), tarvelos, own})
        prefs::deleteCredential(entry);
}

} // namespace
