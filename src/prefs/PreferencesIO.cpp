#include "prefs/PreferencesIO.h"

#include "core/Backend.h"
#include "core/Paths.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/FileErrors.h"
#include "core/Log.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "prefs/CredentialStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <optional>

namespace prefs {

namespace {

const QString NA = QStringLiteral("NA");

QString orNA(const QString& s) {
    return s.isEmpty() ? NA : s;
}

QString decimal(int v) {
    return QString::number(v);
}

QString bit(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool isNetworkKind(int kind) {
    return backend::server(kind);
}

QList<Setting> generalSection() {
    return {{QStringLiteral("PRODUCTNAME"), QString::fromLatin1(ProductName)},
            {QStringLiteral("VERSION"), QString::fromLatin1(FileVersion)}};
}

// Writes the bytes to a temporary file in the same folder (f names the
// preferences file); commitFile() puts it in the old one's place only once
// it is complete, so a failed write keeps the old file.
bool prepareBytes(QSaveFile& f, const QByteArray& bytes, QString* why) {
    const QString folder = preferencesFolder();
    if (folder.isEmpty()) throw trvdb::NilObjectException(QStringLiteral("no preferences folder"));
    if (bytes.isEmpty()) {
        logLine(QStringLiteral("preferences: the values cannot be written as XML"));
        return false;
    }
    if (!QDir().mkpath(folder)) {
        logLine(QStringLiteral("preferences: cannot create %1").arg(folder));
        // The log lives in that folder too: the box is all the user learns.
        if (why)
            *why = App.sprachversion == 0
                       ? QString::fromUtf8("der Ordner %1 kann nicht angelegt werden").arg(folder)
                       : QStringLiteral("the folder %1 cannot be created").arg(folder);
        return false;
    }
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        const QString cause = fileerrors::reason(f);
        logLine(QStringLiteral("preferences: cannot write %1: %2").arg(f.fileName(), f.errorString()));
        if (why) *why = cause;
        return false;
    }
    return true;
}

bool commitFile(QSaveFile& f, QString* why) {
    if (!f.commit()) {
        const QString cause = fileerrors::reason(f);
        logLine(QStringLiteral("preferences: cannot write %1: %2").arg(f.fileName(), f.errorString()));
        if (why) *why = cause;
        return false;
    }
    paths::forUserAlone(f.fileName());
    return true;
}

bool writeFile(const PreferencesDocument& doc, QString* why = nullptr) {
    QSaveFile f(preferencesFilePath());
    return prepareBytes(f, doc.render(), why) && commitFile(f, why);
}

bool german() {
    return App.sprachversion == 0;
}

QString incompleteText() {
    return german() ? QStringLiteral("Die Daten sind nicht vollständig oder die Daten sind ungültig. Löschen "
                                     "Sie die Datei Tarvelo.preferences")
                    : QStringLiteral("The data is not valid. Please delete the file Tarvelo.preferences and "
                                     "restart the application.");
}

void showRefusal() {
    const QString message = german() ? QStringLiteral("Die gelesenen Voreinstellungsdaten sind nicht gültig.")
                                     : QStringLiteral("The current preferences are not valid.");
    const QString explanation =
        german()
            ? QStringLiteral("Die eingelesenen Voreinstellungsdaten sind mit dieser Version von Tarvelo "
                             "nicht kompatibel. Es werden die Standardwerte benutzt. Sie können diese "
                             "Werte durch verändern der Voreinstellungen überschreiben.")
            : QStringLiteral("The current preferences are not compatible with this version of Tarvelo. "
                             "The standard values will be used. You can alter the preferences by changing "
                             "the values in the preferences dialog.");
    QMessageBox box(QMessageBox::Critical, QString(), message);
    box.setInformativeText(explanation);
    box.addButton(QStringLiteral("OK"), QMessageBox::ActionRole);
    controls::runModal(&box, controls::DialogRequest{controls::DialogKind::Stop,
                                                     QString(),
                                                     message + QStringLiteral("\n\n") + explanation,
                                                     {QStringLiteral("OK")}});
}

void setStandardValues() {
    App.pref_Archive = true;
    App.pref_ArchiveYears = 10;
    App.netdb = 0;
    App.singleuser = true;
    App.pref_databasename.clear();
    App.pref_databaseuser.clear();
    App.pref_databasepasswd.clear();
    App.pref_hostip.clear();
    App.pref_portnumber.clear();
    App.pref_waehrung = QStringLiteral("EUR");
    App.pref_listboxcolor = false;
    App.pref_listboxcvalue = 5;
    App.pmapref = 1; // the standard issue point, as the file's GRDEFAULT has it
    App.pref_cmshow = false;
    App.prefcreated = true;
}

bool isOnFlag(const QString& v) {
    return trvdb::textToInt(v) != 0;
}

// What one reading of USERPREF gathers beside the App properties.
// Set by LoadPreferences: the server password belongs in the credential
// store, but the store could not give it.
bool& dbPasswordStoreFailed() {
    static bool failed = false;
    return failed;
}

// Set with it when the store answered but the last save could not put the
// password there.
bool& dbPasswordWasNotKept() {
    static bool notKept = false;
    return notKept;
}

// Set with it when the store's collection is locked.
bool& dbPasswordStoreWasLocked() {
    static bool locked = false;
    return locked;
}

// Set by LoadPreferences when the last save could not keep the e-mail
// password: the store's entry is older than it.
bool& smtpPasswordWasNotKept() {
    static bool notKept = false;
    return notKept;
}

// The password the last reading took from the store, or the last save kept,
// with its key: a save that finds it unchanged has nothing to keep. An empty
// password leaves the store alone (a server's password outlives a spell on
// the single-user file).
struct StoredPassword {
    CredentialKey key;
    bool found = false;
    QString text;
};
StoredPassword& storedDbPassword() {
    static StoredPassword p;
    return p;
}
// The file held the server's password in clear (a file of old): it leaves
// the file once the server took the password the start logged in with.
bool& clearDbPasswordInFile() {
    static bool clear = false;
    return clear;
}
StoredPassword& storedSmtpPassword() {
    static StoredPassword p;
    return p;
}

bool isPassword(const QString& text) {
    return !text.isEmpty() && text != NA;
}

// The keys of the passwords the preferences in App name: the database's for
// the back-end kind given, and the SMTP server's.
CredentialKey dbKeyFor(int kind) {
    return databasePasswordKey(kind, App.pref_hostip, App.pref_portnumber, App.pref_databasename,
                               App.pref_databaseuser);
}
CredentialKey smtpKey() {
    return smtpPasswordKey(App.pref_emailsmtpserver, App.pref_emailuser);
}

struct ReadState {
    int netdbRead = 0;
    bool netdbMet = false;
    QString netdbText;
    bool dbPasswdFromStore = true; // the key was absent or held "NA"
    bool smtpPasswdFromStore = true;
};

void decodeKey(const Setting& s, ReadState& st) {
    const QString& k = s.key;
    const QString& v = s.value;
    const int number = trvdb::textToInt(v);
    if (k == u"ARCHIVE") {
        App.pref_Archive = v == u"1" || v == u"Y";
    } else if (k == u"ARCHIVEYEARS") {
        App.pref_ArchiveYears = number;
    } else if (k == u"NETWORKDB") {
        st.netdbRead = number;
        st.netdbText = v;
        st.netdbMet = true;
    } else if (k == u"DBNAME") {
        App.pref_databasename = connectionValue(k, v);
    } else if (k == u"DBUSERNAME") {
        App.pref_databaseuser = connectionValue(k, v);
    } else if (k == u"DBPASSWD") {
        App.pref_databasepasswd = connectionValue(k, v);
        st.dbPasswdFromStore = v == NA;
    } else if (k == u"DBHOST") {
        App.pref_hostip = connectionValue(k, v);
    } else if (k == u"DBPORT") {
        App.pref_portnumber = connectionValue(k, v);
    } else if (k == u"CURRENCY") {
        App.pref_waehrung = v;
    } else if (k == u"LSTBOXCTHEME") {
        App.pref_listboxcolor = !(v == u"0" || v == u"N");
    } else if (k == u"LSTBOXCVALUE") {
        App.pref_listboxcvalue = number;
    } else if (k == u"GRDEFAULT") {
        App.pmapref = number < 1 ? 1 : number;
    } else if (k == u"DBLCLCK1") {
        App.pref_listdblclick = number;
    } else if (k == u"LOGINDLG") {
        App.showloginwindow = number;
    } else if (k == u"LOGINUSR") {
        App.showusername = number;
    } else if (k == u"EMAILSMTPSERVER") {
        App.pref_emailsmtpserver = v;
    } else if (k == u"EMAILSMTPPORT") {
        App.pref_emailsmtpserverport = number;
    } else if (k == u"EMAILSMTPUSER") {
        App.pref_emailuser = v;
    } else if (k == u"EMAILSMTPPASSWD") {
        // "NA" is the file's word for no password, never a password to log in with.
        App.pref_emailpasswd = v == NA ? QString() : v;
        st.smtpPasswdFromStore = v == NA;
    } else if (k == u"DUE") {
        App.due = number;
    } else if (k == u"MOBILEUSE") {
        // Read into App.mobileuse once the application object has it; no
        // reader of this program uses it yet.
    } else if (k == u"NUMBERING") {
        App.pref_num1 = number;
    } else if (k == u"VIEWOPTION1") {
        App.pref_viewinuseoption = isOnFlag(v);
    } else if (k == u"VIEWOPTION2") {
        App.pref_optionverschrottet = isOnFlag(v);
    } else if (k == u"VIEWOPTION3") {
        App.pref_optionduecolored = isOnFlag(v);
    }
}

// Passwords of files written before they moved to the credential store are
// still taken from the file; otherwise the store has them, each under the key
// of what it opens. Only a server needs a database password.
void readStoredPasswords(const ReadState& st) {
    const CredentialKey db = dbKeyFor(st.netdbRead);
    clearDbPasswordInFile() = !st.dbPasswdFromStore && !db.isNull();
    if (!db.isNull()) {
        storedDbPassword() = {db, false, {}};
        const DbPasswordChoice choice =
            chooseDbPassword(db, clearDbPasswordInFile() ? App.pref_databasepasswd : QString(),
                             {QString::fromLatin1(DbPasswordEntry)});
        if (clearDbPasswordInFile()) {
            // The clear one is kept in the store only once its server took it.
            if (choice.from == DbPasswordFrom::Store && isPassword(choice.text)) {
                App.pref_databasepasswd = choice.text;
                storedDbPassword() = {db, true, choice.text};
            }
        } else {
            // The last save could not keep the password: the store's entry is
            // older than it, and opens nothing it should.
            dbPasswordWasNotKept() = choice.from == DbPasswordFrom::NotKept;
            if (choice.from == DbPasswordFrom::Store || choice.from == DbPasswordFrom::OlderEntry) {
                App.pref_databasepasswd = choice.text;
                storedDbPassword().found = choice.from == DbPasswordFrom::Store && isPassword(choice.text);
                storedDbPassword().text = App.pref_databasepasswd;
            }
            // A locked collection cannot say whether it holds the password: asked
            // for as when no store answers, never taken for none needed.
            dbPasswordStoreWasLocked() = choice.from == DbPasswordFrom::StoreLocked;
            dbPasswordStoreFailed() = choice.from == DbPasswordFrom::StoreUnreachable ||
                                      dbPasswordStoreWasLocked() || dbPasswordWasNotKept();
        }
    }
    const CredentialKey smtp = smtpKey();
    if (st.smtpPasswdFromStore && !smtp.isNull()) {
        storedSmtpPassword() = {smtp, false, {}};
        // The last save could not keep the new one: the older one would log in
        // as if it were that, so neither is used.
        smtpPasswordWasNotKept() = passwordNotKept(smtp);
        const CredentialRead stored =
            smtpPasswordWasNotKept() ? CredentialRead{CredentialStatus::NoEntry, {}} : readPassword(smtp);
        // No server answers for it at the start: the older entry moves here.
        if (stored.older) takeOverOlderPassword(smtp, stored.text);
        if (stored.status == CredentialStatus::Found) {
            App.pref_emailpasswd = stored.text == NA ? QString() : stored.text;
            storedSmtpPassword().found = isPassword(stored.text);
            storedSmtpPassword().text = App.pref_emailpasswd;
        }
    }
}

// Puts a password into the credential store under its key. An empty one is
// nothing to keep and is never written: it leaves the store alone, as the
// field shows no stored password and a switch of the back-end empties it.
// Nothing when no password was given; otherwise whether the store took it.
std::optional<bool> keepPassword(const CredentialKey& key, const QString& password, StoredPassword& stored) {
    if (key.isNull() || !isPassword(password)) return std::nullopt;
    if (stored.found && stored.key == key && stored.text == password) return std::nullopt;
    const bool kept = storePassword(key, password);
    if (kept) stored = {key, true, password};
    return kept;
}

// Names each password the store refused; one that was not to be kept is not
// named.
void reportPasswordNotKept(bool database, bool mail = false) {
    if (database && mail)
        controls::msgBox(
            german() ? QString::fromUtf8("Das Datenbank-Kennwort und das E-Mail-Kennwort konnten nicht im "
                                         "Kennwortspeicher des Systems abgelegt werden. Das Datenbank-"
                                         "Kennwort wird bei jedem Start abgefragt, das E-Mail-Kennwort gilt "
                                         "nur, bis das Programm endet.")
                     : QStringLiteral("The database password and the e-mail password could not be kept in "
                                      "the system's password store. The database password will be asked for "
                                      "at each start; the e-mail password is used only until the program "
                                      "ends."));
    else if (database)
        controls::msgBox(
            german() ? QString::fromUtf8("Das Datenbank-Kennwort konnte nicht im Kennwortspeicher des "
                                         "Systems abgelegt werden. Es wird bei jedem Start abgefragt.")
                     : QStringLiteral("The database password could not be kept in the system's "
                                      "password store. It will be asked for at each start."));
    else if (mail)
        controls::msgBox(german() ? QString::fromUtf8("Das E-Mail-Kennwort konnte nicht im Kennwortspeicher "
                                                      "des Systems abgelegt werden. Es gilt nur, bis das "
                                                      "Programm endet.")
                                  : QStringLiteral("The e-mail password could not be kept in the system's "
                                                   "password store. It is used only until the program "
                                                   "ends."));
}

// A file from before the credential store holds passwords in clear text:
// they go to the store and out of the file at once, not at the next save.
// One that opens nothing (a database password of the single-user file) stays.
// The database password waits for its server (serverTookPassword): a stale
// one must never be written over the stored one.
void moveClearTextPasswords(const ReadResult& r, const ReadState& st) {
    if (st.smtpPasswdFromStore) return;
    PreferencesDocument doc{r.general, r.userpref};
    bool moved = false;
    for (Setting& s : doc.userpref) {
        if (s.key != QLatin1String(SmtpPasswordEntry) || !isPassword(s.value)) continue;
        // Kept in the file rather than lost.
        if (smtpKey().isNull() || !storePassword(smtpKey(), s.value)) continue;
        s.value = NA;
        moved = true;
    }
    if (moved) writeFile(doc);
}

// The server took the start's password: the clear one goes from the file.
void dropClearDbPasswordFromFile() {
    QFile f(prefs::preferencesFilePath());
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray line = firstLine(f.readLine());
    f.close();
    const ReadResult r = readPreferencesDocument(line);
    if (r.outcome != ReadOutcome::Read) return;
    PreferencesDocument doc{r.general, r.userpref};
    bool changed = false;
    for (Setting& s : doc.userpref)
        if (s.key == QLatin1String(DbPasswordEntry) && isPassword(s.value)) {
            s.value = NA;
            changed = true;
        }
    if (changed) writeFile(doc);
}

// The single-user file written as the file's NETWORKDB, after the user was
// told it opens without a valid one: the file then says what opens, and the
// box does not come again at every start. Read again from the disk, so that
// a password another step took out of the file stays out.
bool recordSingleUserKind() {
    QFile f(prefs::preferencesFilePath());
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = firstLine(f.readLine());
    f.close();
    const ReadResult r = readPreferencesDocument(line);
    if (r.outcome != ReadOutcome::Read) return false;
    PreferencesDocument doc{r.general, r.userpref};
    bool set = false;
    for (Setting& s : doc.userpref)
        if (s.key == u"NETWORKDB") {
            s.value = QStringLiteral("0");
            set = true;
        }
    if (!set) doc.userpref.prepend({QStringLiteral("NETWORKDB"), QStringLiteral("0")});
    return writeFile(doc);
}

QString onceText(bool recorded) {
    if (!recorded) return QString();
    return german() ? QString::fromUtf8(" Tarvelo hat die Einzelplatz-Datenbank als NETWORKDB in die "
                                        "Voreinstellungsdatei eingetragen; dieser Hinweis erscheint nicht "
                                        "wieder.")
                    : QStringLiteral(" Tarvelo has entered the single-user database as NETWORKDB in the "
                                     "preferences file; this note does not appear again.");
}

// A file without NETWORKDB opens the single-user file. When it names a
// server all the same, the user is told which database opens and why, and
// where to choose the named one: work stored there would otherwise seem lost.
void tellSingleUserWithoutKind(const QList<Setting>& userpref) {
    QString host, port, name;
    for (const Setting& s : userpref) {
        if (s.key == u"DBHOST") host = connectionValue(s.key, s.value);
        if (s.key == u"DBPORT") port = connectionValue(s.key, s.value);
        if (s.key == u"DBNAME") name = connectionValue(s.key, s.value);
    }
    if (host.isEmpty() && namesSingleUserFile(name)) return;
    const bool de = german();
    QString named, kind;
    if (!host.isEmpty()) {
        const QString server = port.isEmpty() ? host : host + QLatin1Char(':') + port;
        named = de ? QString::fromUtf8("den Datenbank-Server „%1“").arg(server)
                   : QStringLiteral("the database server \"%1\"").arg(server);
        if (!namesSingleUserFile(name))
            named += de ? QString::fromUtf8(" mit der Datenbank „%1“").arg(name)
                        : QStringLiteral(" with the database \"%1\"").arg(name);
        kind = QStringLiteral("MySQL");
    } else {
        named = de ? QString::fromUtf8("die ODBC-Datenquelle „%1“").arg(name)
                   : QStringLiteral("the ODBC data source \"%1\"").arg(name);
        kind = QStringLiteral("ODBC");
    }
    const QString file = QDir(paths::locationFolder(0)).filePath(QLatin1String(paths::DatabaseFileName));
    const QString once = onceText(recordSingleUserKind());
    controls::msgBox(
        de ? QString::fromUtf8("In der Voreinstellungsdatei fehlt die Angabe, mit welcher Datenbank Tarvelo "
                               "arbeitet (NETWORKDB). Sie nennt %1, ohne diese Angabe öffnet Tarvelo aber "
                               "die Einzelplatz-Datenbank %2. Um mit jener Datenbank zu arbeiten, wählen "
                               "Sie unter Bearbeiten > Voreinstellungen > „Verbindungen“ den Typ „%3“, "
                               "speichern Sie und starten Sie Tarvelo neu.")
                     .arg(named, file, kind) +
                 once
           : QStringLiteral("The preferences file does not say which database Tarvelo works with "
                            "(NETWORKDB). It names %1, but without that entry Tarvelo opens the "
                            "single-user database %2. To work with that database, choose the type \"%3\" "
                            "under Bearbeiten > Voreinstellungen > \"Connections\", save, and start "
                            "Tarvelo again.")
                     .arg(named, file, kind) +
                 once);
}

// NETWORKDB as a kind Tarvelo opens: a number 0, 1 or 2.
bool knownKindText(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?[0-9]"));
    const int kind = trvdb::textToInt(text);
    return number.match(text).hasMatch() && kind >= 0 && kind <= 2;
}

// A NETWORKDB of no kind Tarvelo knows keeps the single-user file: said as
// the missing entry is, once.
void tellSingleUserForUnknownKind(const QString& text) {
    const QString file = QDir(paths::locationFolder(0)).filePath(QLatin1String(paths::DatabaseFileName));
    const QString once = onceText(recordSingleUserKind());
    controls::msgBox(
        german()
            ? QString::fromUtf8("Die Angabe der Voreinstellungsdatei, mit welcher Datenbank Tarvelo arbeitet "
                                "(NETWORKDB), lautet „%1“; Tarvelo kennt nur 0 (Einzelplatz), 1 (ODBC) und 2 "
                                "(MySQL) und öffnet daher die Einzelplatz-Datenbank %2. Um mit einer anderen "
                                "Datenbank zu arbeiten, wählen Sie unter Bearbeiten > Voreinstellungen > "
                                "„Verbindungen“ ihren Typ, speichern Sie und starten Sie Tarvelo neu.")
                      .arg(text, file) +
                  once
            : QStringLiteral("The preferences file's entry for the database Tarvelo works with (NETWORKDB) "
                             "reads \"%1\"; Tarvelo knows only 0 (single-user), 1 (ODBC) and 2 (MySQL) and "
                             "so opens the single-user database %2. To work with another database, choose "
                             "its type under Bearbeiten > Voreinstellungen > \"Connections\", save, and "
                             "start Tarvelo again.")
                      .arg(text, file) +
                  once);
}

void applyBackendRead(int netdbRead) {
    if (netdbRead < 0 || netdbRead > 2) return;
    App.netdb = netdbRead;
    App.singleuser = netdbRead == 0;
}

void readExistingFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw trvdb::NilObjectException(QStringLiteral("cannot open ") + path);
    const QByteArray line = firstLine(f.readLine());
    f.close();

    const ReadResult r = readPreferencesDocument(line);
    switch (r.outcome) {
    case ReadOutcome::NotWellFormed:
        controls::msgBox(german() ? QStringLiteral("Kein gültiges Voreinstellungsdatei gefunden")
                                  : QStringLiteral("No preferences found"));
        return;
    case ReadOutcome::WrongStructure:
        controls::msgBox(QStringLiteral("Error"));
        setStandardValues();
        showRefusal();
        return;
    case ReadOutcome::Incomplete:
    case ReadOutcome::Read:
        break;
    }

    QString productRead;
    for (const Setting& s : r.general)
        if (s.key == u"PRODUCTNAME") productRead = s.value;
    ReadState st;
    for (const Setting& s : r.userpref)
        decodeKey(s, st);
    if (r.outcome == ReadOutcome::Incomplete) throw trvdb::NilObjectException(QStringLiteral("incomplete"));

    readStoredPasswords(st);
    moveClearTextPasswords(r, st);
    if (productRead == App.programmname) {
        applyBackendRead(st.netdbRead);
        if (!st.netdbMet)
            tellSingleUserWithoutKind(r.userpref);
        else if (!knownKindText(st.netdbText) && App.netdb == 0)
            tellSingleUserForUnknownKind(st.netdbText);
        App.pref_cmshow = false;
        App.prefcreated = false;
    } else {
        setStandardValues();
        showRefusal();
    }
}

void writeDefaultFile(int startMode, const QString& ksPath) {
    if (!writeFile(defaultDocument(startMode, App.sprachversion, ksPath))) return;
    const bool firstStart = startMode != 0;
    App.pref_Archive = false;
    App.pref_ArchiveYears = 0;
    App.netdb = 0;
    // The single-user file is in use, so the login must take its single-user
    // steps (the backup copy that reveals a crashed run) on either road.
    App.singleuser = true;
    App.pref_databasename = firstStart ? QStringLiteral("tarvelo30") : QString();
    App.pref_databaseuser.clear();
    App.pref_databasepasswd.clear();
    App.pref_hostip.clear();
    App.pref_portnumber.clear();
    App.pref_waehrung = QStringLiteral("EUR");
    App.pref_listboxcolor = firstStart;
    App.pref_listboxcvalue = 5;
    App.pmapref = 1; // GRDEFAULT as written
    if (firstStart) {
        App.pref_kspath = ksPath;
        if (!paths::makeFolderForUserAlone(ksPath))
            logLine(QStringLiteral("cannot create the certificate folder ") + ksPath);
    }
    App.pref_cmshow = false;
    App.pref_viewinuseoption = false;
    App.pref_optionverschrottet = true;
    App.pref_optionduecolored = true;
    App.prefcreated = true;
}

} // namespace

QString preferencesFolder() {
    return paths::preferencesFolder();
}

QString preferencesFilePath() {
    const QString folder = preferencesFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QString::fromLatin1(FileName);
}

PreferencesDocument documentFromApp() {
    const Application& a = App;
    const int kind = a.pref_netdbneu;
    const bool net = isNetworkKind(kind);
    PreferencesDocument d;
    d.general = generalSection();
    d.userpref = {
        {QStringLiteral("TOOLBAR"), QStringLiteral("N")},
        {QStringLiteral("ARCHIVE"), bit(a.pref_Archive)},
        {QStringLiteral("ARCHIVEYEARS"), decimal(a.pref_ArchiveYears)},
        {QStringLiteral("NETWORKDB"), decimal(kind)},
        {QStringLiteral("DBNAME"), net ? orNA(a.pref_databasename) : QStringLiteral("tarvelo30.rsd")},
        {QStringLiteral("DBUSERNAME"), net ? orNA(a.pref_databaseuser) : NA},
        {QStringLiteral("DBPASSWD"), NA},
        {QStringLiteral("DBHOST"), kind == 2 ? orNA(a.pref_hostip) : NA},
        {QStringLiteral("DBPORT"), kind == 2 ? orNA(a.pref_portnumber) : NA},
        {QStringLiteral("CURRENCY"), a.pref_waehrung.isEmpty() ? QStringLiteral("EUR") : a.pref_waehrung},
        {QStringLiteral("LSTBOXCTHEME"), a.pref_listboxcolor ? QStringLiteral("Y") : QStringLiteral("N")},
        {QStringLiteral("LSTBOXCVALUE"), decimal(a.pref_listboxcvalue)},
        {QStringLiteral("KSPATH"), NA},
        {QStringLiteral("CMMENU"), QStringLiteral("N")},
        {QStringLiteral("GRDEFAULT"), decimal(a.pref_pma)},
        {QStringLiteral("DBLCLCK1"), decimal(a.pref_listdblclick)},
        {QStringLiteral("LOGINDLG"), decimal(a.showloginwindow)},
        {QStringLiteral("LOGINUSR"), decimal(a.showusername)},
        {QStringLiteral("EMAILSMTPSERVER"), orNA(a.pref_emailsmtpserver)},
        {QStringLiteral("EMAILSMTPPORT"), decimal(a.pref_emailsmtpserverport)},
        {QStringLiteral("EMAILSMTPUSER"), orNA(a.pref_emailuser)},
        {QStringLiteral("EMAILSMTPPASSWD"), NA},
        {QStringLiteral("DUE"), decimal(a.due)},
        {QStringLiteral("MOBILEUSE"), QStringLiteral("0")},
        {QStringLiteral("MOBILEDBPATH"), NA},
        {QStringLiteral("NUMBERING"), decimal(a.pref_num1)},
        {QStringLiteral("VIEWOPTION1"), bit(a.pref_viewinuseoption)},
        {QStringLiteral("VIEWOPTION2"), bit(a.pref_optionverschrottet)},
        {QStringLiteral("VIEWOPTION3"), bit(a.pref_optionduecolored)},
    };
    return d;
}

SavedValues savedFromApp() {
    SavedValues v{
        documentFromApp(),
        {App.pref_waehrung, bit(App.pref_Archive), decimal(App.pref_ArchiveYears), App.pref_kspath}};
    // A save that finds no issue point writes the first.
    for (Setting& s : v.file.userpref)
        if (s.key == u"GRDEFAULT" && App.pref_pma == 0) s.value = decimal(1);
    return v;
}

PreferencesDocument defaultDocument(int startMode, int sprachversion, const QString& ksPath) {
    PreferencesDocument d;
    d.general = generalSection();
    d.userpref = {
        {QStringLiteral("TOOLBAR"), QStringLiteral("N")},
        {QStringLiteral("ARCHIVE"), QStringLiteral("N")},
        {QStringLiteral("ARCHIVEYEARS"), QStringLiteral("0")},
        {QStringLiteral("NETWORKDB"), QStringLiteral("0")},
        {QStringLiteral("DBNAME"), QStringLiteral("tarvelo30")},
        {QStringLiteral("DBUSERNAME"), startMode == 0 ? NA : QStringLiteral("trvuser")},
        {QStringLiteral("DBPASSWD"), NA},
        {QStringLiteral("DBHOST"), NA},
        {QStringLiteral("DBPORT"), NA},
        {QStringLiteral("CURRENCY"), sprachversion == 0 ? QStringLiteral("EUR") : QStringLiteral("USD")},
        {QStringLiteral("LSTBOXCTHEME"), QStringLiteral("1")},
        {QStringLiteral("LSTBOXCVALUE"), QStringLiteral("5")},
        {QStringLiteral("KSPATH"), ksPath},
        {QStringLiteral("CMMENU"), QStringLiteral("Y")},
        {QStringLiteral("GRDEFAULT"), QStringLiteral("1")},
        {QStringLiteral("DBLCLCK1"), QStringLiteral("0")},
        {QStringLiteral("LOGINDLG"), QStringLiteral("0")},
        {QStringLiteral("LOGINUSR"), QStringLiteral("0")},
        {QStringLiteral("EMAILSMTPSERVER"), NA},
        {QStringLiteral("EMAILSMTPPORT"), QStringLiteral("25")},
        {QStringLiteral("EMAILSMTPUSER"), NA},
        {QStringLiteral("EMAILSMTPPASSWD"), NA},
        {QStringLiteral("DUE"), QStringLiteral("0")},
        {QStringLiteral("MOBILEUSE"), QStringLiteral("0")},
        {QStringLiteral("MOBILEDBPATH"), NA},
        {QStringLiteral("NUMBERING"), QStringLiteral("0")},
        {QStringLiteral("VIEWOPTION1"), QStringLiteral("0")},
        {QStringLiteral("VIEWOPTION2"), QStringLiteral("1")},
        {QStringLiteral("VIEWOPTION3"), QStringLiteral("1")},
    };
    return d;
}

bool namesSingleUserFile(const QString& name) {
    return name.isEmpty() || name == QLatin1String(paths::DatabaseFileName) || name == u"tarvelo30";
}

} // namespace prefs

using namespace prefs;

void LoadPreferences(int startMode) {
    dbPasswordStoreFailed() = dbPasswordWasNotKept() = dbPasswordStoreWasLocked() = false;
    smtpPasswordWasNotKept() = false;
    storedDbPassword() = storedSmtpPassword() = {};
    try {
        const QString ksPath = defaultKSPath();
        const QString path = preferencesFilePath();
        if (ksPath.isEmpty() || path.isEmpty())
            throw trvdb::NilObjectException(QStringLiteral("no preferences or documents folder"));
        if (!QFileInfo::exists(path)) {
            writeDefaultFile(startMode, ksPath);
            return;
        }
        readExistingFile(path);
        if (smtpPasswordWasNotKept())
            controls::msgBox(german()
                                 ? QString::fromUtf8("Das neue E-Mail-Kennwort konnte beim letzten Speichern "
                                                     "nicht im Kennwortspeicher des Systems abgelegt werden. "
                                                     "Bitte geben Sie es in den Einstellungen unter „E-Mail“ "
                                                     "noch einmal ein.")
                                 : QStringLiteral("The new e-mail password could not be kept in the "
                                                  "system's password store at the last save. Please enter "
                                                  "it again in the preferences under \"E-Mail\"."));
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(incompleteText());
    } catch (const std::exception& e) {
        logLine(QStringLiteral("LoadPreferences: %1").arg(QString::fromUtf8(e.what())));
    }
    // No issue point read (GRDEFAULT absent, or the reading stopped before
    // it): the standard one, where the issue transaction books a gauge and
    // where "Ausgegeben" looks for it.
    if (App.pmapref < 1) App.pmapref = 1;
    // Whatever the file held, the single-user file is only ever opened on the
    // single-user road, which keeps its backup copy and lock.
    App.singleuser = App.netdb == 0;
    // Only a server connection needs the password.
    if (!isNetworkKind(App.netdb))
        dbPasswordStoreFailed() = dbPasswordWasNotKept() = dbPasswordStoreWasLocked() = false;
}

bool prefs::dbPasswordUnavailable() {
    return dbPasswordStoreFailed();
}

bool prefs::dbPasswordNotKept() {
    return dbPasswordWasNotKept();
}

bool prefs::dbPasswordStoreLocked() {
    return dbPasswordStoreWasLocked();
}

bool prefs::keepPasswordThatConnected() {
    const CredentialKey key = dbKeyFor(App.netdb);
    if (key.isNull()) return true;
    if (!isPassword(App.pref_databasepasswd)) {
        // The server took no password: the refused one opens nothing.
        if (forgetPassword(key)) storedDbPassword().found = false;
        notePasswordNotKept(key, false);
        return true;
    }
    const std::optional<bool> kept = keepPassword(key, App.pref_databasepasswd, storedDbPassword());
    if (!kept) {
        // The one the store holds for it already.
        notePasswordNotKept(key, false);
        return true;
    }
    notePasswordNotKept(key, !*kept);
    if (!*kept) reportPasswordNotKept(true);
    // The server took it: an older version's entry for every installation
    // that holds it belongs to this one.
    if (*kept) takeOverOlderPassword(key, App.pref_databasepasswd);
    return *kept;
}

void prefs::serverTookPassword() {
    const CredentialKey key = dbKeyFor(App.netdb);
    if (takeOverOlderPassword(key, App.pref_databasepasswd))
        storedDbPassword() = {key, true, App.pref_databasepasswd};
    if (!clearDbPasswordInFile() || key.isNull()) return;
    clearDbPasswordInFile() = false;
    // The password that logged in is the store's first; only once it stands
    // there does the clear one leave the file.
    const std::optional<bool> kept = keepPassword(key, App.pref_databasepasswd, storedDbPassword());
    if (kept && !*kept) return;
    if (kept) notePasswordNotKept(key, false);
    dropClearDbPasswordFromFile();
}

namespace {

// The file's bytes as they stand; none when there is no file to read.
std::optional<QByteArray> fileBytes(const QString& path) {
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

// The settings of a file of this program; none of another's or a broken one.
QList<Setting> ourSettings(const QByteArray& bytes) {
    const ReadResult r = readPreferencesDocument(firstLine(bytes));
    if (r.outcome != ReadOutcome::Read) return {};
    for (const Setting& s : r.general)
        if (s.key == u"PRODUCTNAME" && s.value != QLatin1String(ProductName)) return {};
    return r.userpref;
}

std::optional<QString> valueOf(const QList<Setting>& settings, const QString& key) {
    for (const Setting& s : settings)
        if (s.key == key) return s.value;
    return std::nullopt;
}

// The back-end and the names that open it go together: a window that
// changed one of them writes them all, otherwise they stay as they stand.
bool connectionSetting(const QString& key) {
    return key == u"NETWORKDB" || key == u"DBNAME" || key == u"DBUSERNAME" || key == u"DBHOST" ||
           key == u"DBPORT";
}

// This window's document laid onto the file's settings as they stand now:
// what it changed since it opened is its own, the rest is taken from the
// file. The passwords never come from the file.
PreferencesDocument onto(const PreferencesDocument& mine, const PreferencesDocument& opened,
                         const QList<Setting>& now) {
    const auto changed = [&](const Setting& s) { return valueOf(opened.userpref, s.key) != s.value; };
    bool connectionChanged = false;
    for (const Setting& s : mine.userpref)
        if (connectionSetting(s.key) && changed(s)) connectionChanged = true;
    PreferencesDocument out = mine;
    for (Setting& s : out.userpref) {
        if (s.key == QLatin1String(DbPasswordEntry) || s.key == QLatin1String(SmtpPasswordEntry)) continue;
        if (connectionSetting(s.key) ? connectionChanged : changed(s)) continue;
        if (const std::optional<QString> standing = valueOf(now, s.key)) s.value = *standing;
    }
    return out;
}

void tellNotSaved(const QString& why) {
    // Without a word the user would take the settings for kept.
    if (why.isEmpty()) return;
    controls::msgBox(
        german() ? QString::fromUtf8("Die Einstellungen konnten nicht gespeichert werden: %1.").arg(why)
                 : QStringLiteral("The preferences could not be saved: %1.").arg(why));
}

// The file as it was before a save whose rows were refused after it.
void putBack(const QString& path, const std::optional<QByteArray>& before) {
    if (!before) {
        QFile::remove(path);
        return;
    }
    QSaveFile f(path);
    QString why;
    if (!prepareBytes(f, *before, &why) || !commitFile(f, &why))
        logLine(QStringLiteral("preferences: the file could not be put back: %1").arg(why));
}

// The file and, while a database is open, its rows: both or neither.
PreferencesSaved writeFileAndRows(Reading* reading) {
    const SavedValues* opened = reading ? &reading->shown : nullptr;
    if (App.pref_pma == 0) App.pref_pma = 1;
    const bool withRows = App.connected == 0;
    // What the controls give, before a default takes the place of an empty
    // folder: a default is no change of this window's.
    const QStringList texts = savedFromApp().rows;
    if (withRows && App.pref_kspath.isEmpty()) {
        App.pref_kspath = defaultKSPath();
        if (App.pref_kspath.isEmpty()) {
            controls::msgBox(QStringLiteral("Keine Daten gefunden:SavePreferencesDB"));
            return PreferencesSaved::NotSaved;
        }
    }
    const SavedValues mine = savedFromApp();
    const QString path = preferencesFilePath();
    // Read again at the save: another window or program may have written it.
    const std::optional<QByteArray> before = fileBytes(path);
    const PreferencesDocument doc =
        opened && before ? onto(mine.file, opened->file, ourSettings(*before)) : mine.file;
    QSaveFile file(path);
    QString why;
    if (!prepareBytes(file, doc.render(), &why)) {
        tellNotSaved(why);
        return PreferencesSaved::NotSaved;
    }
    if (!withRows) {
        if (commitFile(file, &why)) return PreferencesSaved::Stood;
        tellNotSaved(why);
        return PreferencesSaved::NotSaved;
    }
    trvdb::Connection* c = core().connectionFor(App.netdb);
    if (!c) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:SavePreferencesDB"));
        return PreferencesSaved::NotSaved;
    }
    enum class End {
        Stood,
        ReadFailed,
        Refused,
        ChangedElsewhere,
        FileFailed,
        CommitRefused
    } end = End::Stood;
    trvdb::DbError refused;
    QStringList standing;
    {
        // The rows wait in the group while the file takes its place; a file
        // that cannot be put there takes the rows back with it.
        trvdb::TransactionGuard guard(*c);
        try {
            const RowsEnd rows =
                writeRows(guard, mine.rows, texts, reading ? &reading->rows : nullptr, refused, standing);
            if (rows == RowsEnd::ChangedElsewhere) {
                end = End::ChangedElsewhere;
            } else if (rows == RowsEnd::Refused) {
                end = End::Refused;
            } else if (!commitFile(file, &why)) {
                guard.rollback();
                end = End::FileFailed;
            } else if (!guard.commit()) {
                refused = guard.error();
                end = End::CommitRefused;
            }
        } catch (const trvdb::NilObjectException&) {
            guard.rollback();
            end = End::ReadFailed;
        }
    }
    switch (end) {
    case End::Stood:
        return PreferencesSaved::Stood;
    case End::ReadFailed:
        controls::msgBox(QStringLiteral("Keine Daten gefunden:SavePreferencesDB"));
        return PreferencesSaved::NotSaved;
    case End::ChangedElsewhere:
        // The window shows the rows as they stand, and its next save is
        // judged against them.
        for (int id = 1; id <= 4; ++id)
            reading->rows.row[rowColumn(id)] = standing.value(id - 1);
        otherdesk::refuseChanged(QStringLiteral("Voreinstellungen"),
                                 QStringLiteral("Eine Voreinstellung der Datenbank"),
                                 QStringLiteral("A preference kept in the database"));
        return PreferencesSaved::ChangedElsewhere;
    case End::FileFailed:
        tellNotSaved(why);
        return PreferencesSaved::NotSaved;
    case End::CommitRefused:
        putBack(path, before);
        [[fallthrough]];
    case End::Refused:
        newids::reportRefused(App.netdb, refused);
        return PreferencesSaved::NotSaved;
    }
    return PreferencesSaved::NotSaved;
}

PreferencesSaved savePreferences(Reading* reading) {
    try {
        if (const PreferencesSaved end = writeFileAndRows(reading); end != PreferencesSaved::Stood)
            return end;
        // The single-user file has no key: its save leaves every server's password alone.
        const CredentialKey db = dbKeyFor(App.pref_netdbneu);
        bool dbRefused = false;
        if (const std::optional<bool> kept = keepPassword(db, App.pref_databasepasswd, storedDbPassword())) {
            notePasswordNotKept(db, !*kept);
            dbRefused = !*kept;
        }
        const std::optional<bool> mailKept =
            keepPassword(smtpKey(), App.pref_emailpasswd, storedSmtpPassword());
        if (mailKept) notePasswordNotKept(smtpKey(), !*mailKept);
        reportPasswordNotKept(dbRefused, mailKept && !*mailKept);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:SavePreferences"));
        return PreferencesSaved::NotSaved;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("SavePreferences: %1").arg(QString::fromUtf8(e.what())));
        return PreferencesSaved::NotSaved;
    }
    return PreferencesSaved::Stood;
}

} // namespace

bool SavePreferences() {
    return savePreferences(nullptr) == PreferencesSaved::Stood;
}

PreferencesSaved SavePreferences(Reading& reading) {
    return savePreferences(&reading);
}
