#include "vendrix/app/Preferences.h"

#include "controls/Dialogs.h"
#include "core/Backend.h"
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

#include <optional>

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

// The password of the server connection in App, chosen as Tarvelo chooses
// it; of the older entries, the companion's own comes after Tarvelo's.
void takePassword(Application& a, const QString& inFile, int kind) {
    const prefs::CredentialKey key = prefs::databasePasswordKey(kind, a.pref_hostip, a.pref_portnumber,
                                                                a.pref_databasename, a.pref_databaseuser);
    const prefs::DbPasswordChoice choice = prefs::chooseDbPassword(
        key, inFile, {QLatin1String(prefs::DbPasswordEntry), QLatin1String(OlderDbPasswordEntry)});
    a.pref_databasepasswd = choice.text;
    a.passwordOlderEntry = choice.olderEntry;
    switch (choice.from) {
    case prefs::DbPasswordFrom::Store:
        a.passwordFrom = PasswordFrom::Store;
        break;
    case prefs::DbPasswordFrom::File:
        a.passwordFrom = PasswordFrom::File;
        break;
    case prefs::DbPasswordFrom::OlderEntry:
        a.passwordFrom = PasswordFrom::OlderEntry;
        break;
    case prefs::DbPasswordFrom::NoEntry:
        a.passwordFrom = PasswordFrom::NoEntry;
        break;
    case prefs::DbPasswordFrom::NotKept:
        a.passwordFrom = PasswordFrom::NotKept;
        break;
    case prefs::DbPasswordFrom::StoreLocked:
        a.passwordFrom = PasswordFrom::StoreLocked;
        break;
    case prefs::DbPasswordFrom::StoreUnreachable:
        a.passwordFrom = PasswordFrom::StoreUnreachable;
        break;
    }
}

// Tarvelo.preferences as this program takes it, read without a word to the
// user: LoadPrefs says what kept it from being read, and the hand-over names
// the database the run will open by the same reading.
struct TarvelosFile {
    enum class Outcome { Read, Missing, CannotOpen, NotValid, WrongStructure, Incomplete };
    Outcome outcome = Outcome::Missing;
    std::optional<QString> productName;
    int kind = 0;
    QString name, user, password, host, port, currency, kspath, theme, colour;
};

TarvelosFile readTarvelosFile() {
    TarvelosFile f;
    const QString path = QDir(paths::preferencesFolder()).filePath(QStringLiteral("Tarvelo.preferences"));
    if (!QFileInfo::exists(path)) return f;
    QByteArray line;
    const Read read = readFile(path, line);
    if (read != Read::Ok) {
        f.outcome =
            read == Read::CannotOpen ? TarvelosFile::Outcome::CannotOpen : TarvelosFile::Outcome::NotValid;
        return f;
    }
    const prefs::ReadResult r = prefs::readPreferencesDocument(line);
    if (r.outcome == prefs::ReadOutcome::NotWellFormed) {
        f.outcome = TarvelosFile::Outcome::NotValid;
        return f;
    }
    if (r.outcome == prefs::ReadOutcome::WrongStructure) {
        f.outcome = TarvelosFile::Outcome::WrongStructure;
        return f;
    }
    for (const prefs::Setting& s : r.general)
        if (s.key == u"PRODUCTNAME") f.productName = s.value;
    if (r.outcome == prefs::ReadOutcome::Incomplete || r.general.isEmpty()) {
        f.outcome = TarvelosFile::Outcome::Incomplete;
        return f;
    }
    f.outcome = TarvelosFile::Outcome::Read;
    for (const prefs::Setting& s : r.userpref) {
        if (s.key == u"NETWORKDB") f.kind = trvdb::textToInt(s.value);
        // As Tarvelo reads them: the login is Tarvelo's.
        else if (s.key == u"DBNAME")
            f.name = prefs::connectionValue(s.key, s.value);
        else if (s.key == u"DBUSERNAME")
            f.user = prefs::connectionValue(s.key, s.value);
        else if (s.key == u"DBPASSWD")
            f.password = prefs::connectionValue(s.key, s.value);
        else if (s.key == u"DBHOST")
            f.host = prefs::connectionValue(s.key, s.value);
        else if (s.key == u"DBPORT")
            f.port = prefs::connectionValue(s.key, s.value);
        else if (s.key == u"CURRENCY")
            f.currency = s.value;
        else if (s.key == u"KSPATH")
            f.kspath = naToEmpty(s.value);
        else if (s.key == u"LSTBOXCTHEME")
            f.theme = s.value;
        else if (s.key == u"LSTBOXCVALUE")
            f.colour = s.value;
    }
    return f;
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
    } else if (backend::server(kind)) {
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
    const bool net = backend::server(kind);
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
    // As the run will take it: a file that LoadPrefs refuses opens no server.
    const TarvelosFile f = readTarvelosFile();
    const int kind = f.outcome == TarvelosFile::Outcome::Read ? f.kind : 0;
    if (kind == 1) return QStringLiteral("odbc ") + f.name;
    if (kind == 2) return QStringLiteral("mysql %1:%2/%3").arg(f.host.toLower(), f.port, f.name);
    const QString file = QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName));
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return QStringLiteral("file ") + file;
    return QStringLiteral("file %1:%2")
        .arg(static_cast<qulonglong>(st.st_dev))
        .arg(static_cast<qulonglong>(st.st_ino));
}

void LoadPrefs() {
    Application& a = App;
    const TarvelosFile f = readTarvelosFile();
    switch (f.outcome) {
    case TarvelosFile::Outcome::Missing:
        a.netdb = 0;
        a.pref_databasename.clear();
        a.pref_databaseuser.clear();
        a.pref_databasepasswd.clear();
        a.pref_hostip.clear();
        a.pref_portnumber.clear();
        a.waehrungsymbol = QStringLiteral("EUR");
        a.pref_kspath = QStringLiteral("ks");
        return;
    case TarvelosFile::Outcome::CannotOpen:
        return box(QString::fromUtf8(TarveloIncomplete));
    case TarvelosFile::Outcome::NotValid:
        return box(QString::fromUtf8(NotValid));
    case TarvelosFile::Outcome::WrongStructure:
        box(QStringLiteral("Error"));
        a.netdb = 0;
        a.waehrungsymbol.clear();
        a.pref_kspath.clear();
        return;
    case TarvelosFile::Outcome::Incomplete:
    case TarvelosFile::Outcome::Read:
        break;
    }
    if (f.productName) a.programmname = *f.productName;
    if (f.outcome == TarvelosFile::Outcome::Incomplete) return box(QString::fromUtf8(TarveloIncomplete));
    const int kind = f.kind;
    const QString &name = f.name, &user = f.user, &password = f.password, &host = f.host, &port = f.port,
                  &currency = f.currency, &kspath = f.kspath, &theme = f.theme, &colour = f.colour;
    if (kind == 0) {
        a.netdb = 0;
    } else if (backend::server(kind)) {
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
