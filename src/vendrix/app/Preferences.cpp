#include "vendrix/app/Preferences.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/FileErrors.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "db/Cursor.h"
#include "prefs/ops/CredentialStore.h"
#include "prefs/ops/Folders.h"
#include "prefs/ops/PreferencesFormat.h"
#include "vendrix/app/Application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <sys/stat.h>

namespace vendrix {

namespace {

const char* const NotValid = "Kein gültiges Voreinstellungsdatei gefunden";
const char* const TarveloIncomplete = "Die Voreinstellungsdaten sind nicht vollständig oder ungültig.";

QString ownIncomplete() {
    return QString::fromUtf8(
               "Die Daten sind nicht vollständig oder die Daten sind ungültig. Löschen Sie die Datei ") +
           QLatin1String(PreferencesFileName);
}

void box(const QString& text) {
    logLine(QStringLiteral("preferences: ") + text);
    controls::msgBox(text);
}

QString naToEmpty(const QString& v) {
    return v == QLatin1String("NA") ? QString() : v;
}

QString orNA(const QString& v) {
    return v.isEmpty() ? QStringLiteral("NA") : v;
}

// The first line of the file, or nothing when it cannot be read. A line that
// is not UTF-8 counts as no XML at all.
enum class Read { Ok, CannotOpen, NotText };
Read readFile(const QString& path, QByteArray& content) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return Read::CannotOpen;
    content = prefs::firstLine(f.readAll());
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8(content));
    return utf8.hasError() ? Read::NotText : Read::Ok;
}

QList<prefs::Setting> generalSection() {
    return {{QStringLiteral("PRODUCTNAME"), QStringLiteral("Tarvelo")},
            {QStringLiteral("VERSION"), QStringLiteral("2.5.0")}};
}

bool writeDocument(const QString& path, const prefs::PreferencesDocument& doc, QString* why,
                   const std::function<void()>& beforeCommit = {}) {
    const QByteArray line = doc.render();
    QSaveFile f(path);
    if (line.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(line + '\n') < 0) {
        if (why) *why = line.isEmpty() ? QStringLiteral("XML") : fileerrors::reason(f);
        f.cancelWriting();
        return false;
    }
    if (beforeCommit) beforeCommit();
    if (!f.commit()) {
        if (why) *why = fileerrors::reason(f);
        return false;
    }
    paths::forUserAlone(path);
    return true;
}

bool isPassword(const QString& v) {
    return !v.isEmpty() && v != QLatin1String("NA");
}

// The password of the server connection in App: Tarvelo's entry for what
// the connection opens, over a clear one left in the file (a file of old,
// which may be stale); then the file's; then an older entry under one name.
// Nothing is moved or deleted here: a clear or an older password is kept
// under the connection's key only once the server has accepted it.
void takePassword(Application& a, const QString& inFile, int kind) {
    a.passwordOlderEntry.clear();
    a.pref_databasepasswd.clear();
    const prefs::CredentialKey key = prefs::databasePasswordKey(kind, a.pref_hostip, a.pref_portnumber,
                                                                a.pref_databasename, a.pref_databaseuser);
    const auto fromFile = [&] {
        a.pref_databasepasswd = inFile;
        a.passwordFrom = PasswordFrom::File;
    };
    // The store's entry is older than the password last given.
    if (prefs::passwordNotKept(key)) {
        if (isPassword(inFile)) return fromFile();
        a.passwordFrom = PasswordFrom::NotKept;
        return;
    }
    const auto unreadable = [&](prefs::CredentialStatus status) {
        if (status == prefs::CredentialStatus::Locked) a.passwordFrom = PasswordFrom::StoreLocked;
        if (status == prefs::CredentialStatus::Unreachable) a.passwordFrom = PasswordFrom::StoreUnreachable;
        return status == prefs::CredentialStatus::Locked || status == prefs::CredentialStatus::Unreachable;
    };
    const prefs::CredentialRead own = prefs::readCredentialEntry(key.storeKey());
    if (own.status == prefs::CredentialStatus::Found) {
        a.pref_databasepasswd = naToEmpty(own.text);
        a.passwordFrom = PasswordFrom::Store;
        return;
    }
    if (isPassword(inFile)) return fromFile();
    if (unreadable(own.status)) return;
    for (const char* older : {prefs::DbPasswordEntry, OlderDbPasswordEntry}) {
        const prefs::CredentialRead r = prefs::readCredentialEntry(QLatin1String(older));
        if (unreadable(r.status)) return;
        if (r.status == prefs::CredentialStatus::Found && isPassword(r.text)) {
            a.pref_databasepasswd = r.text;
            a.passwordFrom = PasswordFrom::OlderEntry;
            a.passwordOlderEntry = QLatin1String(older);
            return;
        }
    }
    a.passwordFrom = PasswordFrom::NoEntry;
}

} // namespace

QString preferencesFilePath() {
    return QDir(paths::preferencesFolder()).filePath(QLatin1String(PreferencesFileName));
}

void LoadPreferences() {
    Application& a = App;
    const QString path = preferencesFilePath();
    if (!QFileInfo::exists(path)) {
        prefs::PreferencesDocument doc;
        doc.general = generalSection();
        doc.userpref = {{QStringLiteral("NETWORKDB"), QStringLiteral("0")},
                        {QStringLiteral("DBNAME"), QStringLiteral("trvdb30")},
                        {QStringLiteral("DBUSERNAME"), QStringLiteral("NA")},
                        {QStringLiteral("DBPASSWD"), QStringLiteral("NA")},
                        {QStringLiteral("DBHOST"), QStringLiteral("NA")},
                        {QStringLiteral("DBPORT"), QStringLiteral("NA")},
                        {QStringLiteral("XCHANGE"), QStringLiteral("decabase")},
                        {QStringLiteral("KSPATH"), QStringLiteral("ks")},
                        {QStringLiteral("ADDNEWPM"), QStringLiteral("0")},
                        {QStringLiteral("CUSTOMERNO"), QStringLiteral("0")},
                        {QStringLiteral("EXPERTMODE"), QStringLiteral("0")},
                        {QStringLiteral("EXPERTOPTION1"), QStringLiteral("0")}};
        QString why;
        if (!writeDocument(path, doc, &why)) {
            logLine(QStringLiteral("default preferences not written: %1").arg(why));
            box(ownIncomplete());
            return;
        }
        a.netdb = 0;
        a.pref_databasename.clear();
        a.pref_databaseuser.clear();
        a.pref_databasepasswd.clear();
        a.pref_hostip.clear();
        a.pref_portnumber.clear();
        a.xfername = QStringLiteral("decabase4");
        a.addnewpm = false;
        a.customerid = QStringLiteral("0");
        a.expertmode = false;
        a.usegeneric = false;
        return;
    }

    QByteArray line;
    const Read read = readFile(path, line);
    if (read == Read::CannotOpen) return box(ownIncomplete());
    if (read == Read::NotText) return box(QString::fromUtf8(NotValid));
    const prefs::ReadResult r = prefs::readPreferencesDocument(line);
    if (r.outcome == prefs::ReadOutcome::NotWellFormed) return box(QString::fromUtf8(NotValid));
    if (r.outcome == prefs::ReadOutcome::WrongStructure) {
        box(QStringLiteral("Error"));
        a.netdb = 0;
        a.customerid.clear();
        a.xfername = QStringLiteral("decabase4");
        return;
    }
    // GENERAL needs its product name and version before USERPREF counts.
    if (r.general.size() < 2) return box(ownIncomplete());

    int kind = 0;
    QString name, user, password, host, port, customer;
    for (const prefs::Setting& s : r.userpref) {
        if (s.key == u"NETWORKDB")
            kind = trvdb::textToInt(s.value);
        else if (s.key == u"DBNAME")
            name = naToEmpty(s.value);
        else if (s.key == u"DBUSERNAME")
            user = naToEmpty(s.value);
        else if (s.key == u"DBPASSWD")
            password = s.value;
        else if (s.key == u"DBHOST")
            host = naToEmpty(s.value);
        else if (s.key == u"DBPORT")
            port = naToEmpty(s.value);
        else if (s.key == u"CUSTOMERNO")
            customer = naToEmpty(s.value);
        else if (s.key == u"ADDNEWPM")
            a.addnewpm = s.value == u"1";
        else if (s.key == u"EXPERTMODE")
            a.expertmode = s.value != u"0";
        else if (s.key == u"EXPERTOPTION1")
            a.usegeneric = s.value != u"0";
    }
    // An element without text: the flags before it stand, nothing else is applied.
    if (r.outcome == prefs::ReadOutcome::Incomplete) return box(ownIncomplete());

    if (kind == 0) {
        a.netdb = 0;
    } else if (kind == 1 || kind == 2) {
        a.netdb = kind;
        a.pref_databasename = name;
        a.pref_databaseuser = user;
        if (kind == 2) {
            a.pref_hostip = host;
            a.pref_portnumber = port;
        }
        takePassword(a, password, kind);
    }
    a.customerid = customer;
    a.xfername = QStringLiteral("decabase4");
}

bool SavePreferences(int kind, const QString& databasename, const QString& databaseuser,
                     const QString& databasepasswd, const QString& host, const QString& port,
                     const QString& importformat, const QString&, const QString& kspath, const QString&,
                     const QString& customerno, bool, bool, QString* why) {
    const Application& a = App;
    const bool net = kind == 1 || kind == 2;
    prefs::PreferencesDocument doc;
    doc.general = generalSection();
    doc.userpref = {
        {QStringLiteral("NETWORKDB"), QString::number(net ? kind : 0)},
        {QStringLiteral("DBNAME"), net ? orNA(databasename) : QStringLiteral("trvdb30")},
        {QStringLiteral("DBUSERNAME"), net ? orNA(databaseuser) : QStringLiteral("NA")},
        {QStringLiteral("DBPASSWD"), QStringLiteral("NA")},
        {QStringLiteral("DBHOST"), kind == 2 ? orNA(host) : QStringLiteral("NA")},
        {QStringLiteral("DBPORT"), kind == 2 ? orNA(port) : QStringLiteral("NA")},
        {QStringLiteral("XCHANGE"), importformat.isEmpty() ? QStringLiteral("decabase") : importformat},
        {QStringLiteral("KSPATH"), kspath.isEmpty() ? QStringLiteral("ks") : kspath},
        {QStringLiteral("ADDNEWPM"), a.addnewpm ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("CUSTOMERNO"), customerno.isEmpty() ? QStringLiteral("0") : customerno},
        {QStringLiteral("EXPERTMODE"), a.expertmode ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("EXPERTOPTION1"), a.usegeneric ? QStringLiteral("1") : QStringLiteral("0")},
    };
    const QString folder = paths::preferencesFolder();
    if (folder.isEmpty()) {
        if (why)
            *why = deEn("es gibt keinen Ordner für die Voreinstellungen", "there is no preferences folder");
        return false;
    }
    // The password shown is Tarvelo's, kept by Tarvelo under its connection's key.
    Q_UNUSED(databasepasswd);
    return writeDocument(preferencesFilePath(), doc, why);
}

QString databaseIdentity() {
    const QString path = QDir(paths::preferencesFolder()).filePath(QStringLiteral("Tarvelo.preferences"));
    int kind = 0;
    QString name, host, port;
    QByteArray line;
    if (QFileInfo::exists(path) && readFile(path, line) == Read::Ok) {
        const prefs::ReadResult r = prefs::readPreferencesDocument(line);
        for (const prefs::Setting& s : r.userpref) {
            if (s.key == u"NETWORKDB")
                kind = trvdb::textToInt(s.value);
            else if (s.key == u"DBNAME")
                name = s.value;
            else if (s.key == u"DBHOST")
                host = naToEmpty(s.value).toLower();
            else if (s.key == u"DBPORT")
                port = naToEmpty(s.value);
        }
    }
    if (kind == 1) return QStringLiteral("odbc ") + name;
    if (kind == 2) return QStringLiteral("mysql %1:%2/%3").arg(host, port, name);
    const QString file = QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName));
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return QStringLiteral("file ") + file;
    return QStringLiteral("file %1:%2")
        .arg(static_cast<qulonglong>(st.st_dev))
        .arg(static_cast<qulonglong>(st.st_ino));
}

void LoadPrefs() {
    Application& a = App;
    const QString path = QDir(paths::preferencesFolder()).filePath(QStringLiteral("Tarvelo.preferences"));
    if (!QFileInfo::exists(path)) {
        a.netdb = 0;
        a.pref_databasename.clear();
        a.pref_databaseuser.clear();
        a.pref_databasepasswd.clear();
        a.pref_hostip.clear();
        a.pref_portnumber.clear();
        a.waehrungsymbol = QStringLiteral("EUR");
        a.pref_kspath = QStringLiteral("ks");
        return;
    }
    QByteArray line;
    const Read read = readFile(path, line);
    if (read == Read::CannotOpen) return box(QString::fromUtf8(TarveloIncomplete));
    if (read == Read::NotText) return box(QString::fromUtf8(NotValid));
    const prefs::ReadResult r = prefs::readPreferencesDocument(line);
    if (r.outcome == prefs::ReadOutcome::NotWellFormed) return box(QString::fromUtf8(NotValid));
    if (r.outcome == prefs::ReadOutcome::WrongStructure) {
        box(QStringLiteral("Error"));
        a.netdb = 0;
        a.waehrungsymbol.clear();
        a.pref_kspath.clear();
        return;
    }
    for (const prefs::Setting& s : r.general)
        if (s.key == u"PRODUCTNAME") a.programmname = s.value;
    if (r.outcome == prefs::ReadOutcome::Incomplete || r.general.isEmpty())
        return box(QString::fromUtf8(TarveloIncomplete));

    int kind = 0;
    QString name, user, password, host, port, currency, kspath, theme, colour;
    for (const prefs::Setting& s : r.userpref) {
        if (s.key == u"NETWORKDB") kind = trvdb::textToInt(s.value);
        // As Tarvelo reads them: the login is Tarvelo's.
        else if (s.key == u"DBNAME")
            name = prefs::connectionValue(s.key, s.value);
        else if (s.key == u"DBUSERNAME")
            user = prefs::connectionValue(s.key, s.value);
        else if (s.key == u"DBPASSWD")
            password = prefs::connectionValue(s.key, s.value);
        else if (s.key == u"DBHOST")
            host = prefs::connectionValue(s.key, s.value);
        else if (s.key == u"DBPORT")
            port = prefs::connectionValue(s.key, s.value);
        else if (s.key == u"CURRENCY")
            currency = s.value;
        else if (s.key == u"KSPATH")
            kspath = naToEmpty(s.value);
        else if (s.key == u"LSTBOXCTHEME")
            theme = s.value;
        else if (s.key == u"LSTBOXCVALUE")
            colour = s.value;
    }
    if (kind == 0) {
        a.netdb = 0;
    } else if (kind == 1 || kind == 2) {
        a.netdb = kind;
        a.pref_databasename = name;
        a.pref_databaseuser = user;
        if (kind == 2) {
            a.pref_hostip = host;
            a.pref_portnumber = port;
        }
        takePassword(a, password, kind);
    }
    a.waehrungsymbol = currency;
    a.pref_kspath = prefs::posixFolderPath(kspath);
    if (theme == u"Y") {
        a.listboxcolor = true;
        a.listboxcvalue = trvdb::textToInt(colour);
    }
}

void takeOverOlderPassword() {
    Application& a = App;
    if (a.passwordFrom != PasswordFrom::OlderEntry || a.passwordOlderEntry.isEmpty()) return;
    const prefs::CredentialKey key = prefs::databasePasswordKey(a.netdb, a.pref_hostip, a.pref_portnumber,
                                                                a.pref_databasename, a.pref_databaseuser);
    // The older entry served every installation: once kept here, no other one takes it.
    if (!prefs::takeOverOlderPassword(key, a.pref_databasepasswd, a.passwordOlderEntry)) return;
    a.passwordFrom = PasswordFrom::Store;
    a.passwordOlderEntry.clear();
}

void LoadPreferencesDB() {
    Application& a = App;
    QString configured;
    auto missing = [&] {
        controls::msgBox(
            deEn("Der voreingestellte Kalibrierschein-Pfad '%1' existiert nicht. Bitte passen Sie die "
                 "Voreinstellungen in Tarvelo an.",
                 "The defined certificate path '%1' does not exists. Please change your Tarvelo preferences "
                 "settings.")
                .arg(configured));
    };
    const QString sql = QStringLiteral("select wert from trv_prefs where pref_id = ?");
    const trvdb::Cursor currency = a.SQLSELEKT(sql, a.netdb, {1});
    if (currency.isNil()) return missing();
    if (!currency.eof() && !currency.text(1).isEmpty()) a.waehrungsymbol = currency.text(1);
    const trvdb::Cursor folder = a.SQLSELEKT(sql, a.netdb, {4});
    if (folder.isNil()) return missing();
    configured = folder.eof() ? QString() : prefs::posixFolderPath(folder.text(1));
    if (configured.isEmpty()) {
        a.pref_kspath = prefs::defaultKSPath();
        return;
    }
    const QFileInfo info(configured);
    // A folder on the way that is not there: the path cannot be resolved.
    if (!info.isAbsolute() || !info.absoluteDir().exists()) return missing();
    if (info.exists()) a.pref_kspath = configured;
}

} // namespace vendrix
