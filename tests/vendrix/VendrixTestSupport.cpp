#include "vendrix/VendrixTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/Job.h"
#include "controls/ListBox.h"
#include "controls/LittleArrows.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "core/Core.h"
#include "core/Paths.h"
#include "core/Schema.h"
#include "db/Encoding.h"
#include "support/Fixtures.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

namespace vtest {

QByteArray decabaseFile(const QStringList& body, int pieces) {
    QStringList all{QStringLiteral("[HEADER]"),
                    QStringLiteral("Datum:2026-12-01"),
                    QString::fromUtf8("Bearbeiter:Jürgen Weiß"),
                    QStringLiteral("Labor:Nord"),
                    QStringLiteral("KundeNr: K-100"),
                    QStringLiteral("Stueckzahl:  ") + QString::number(pieces),
                    QStringLiteral("Auftrag:  A-17"),
                    QStringLiteral("8"),
                    QStringLiteral("9"),
                    QStringLiteral("10"),
                    QStringLiteral("11")};
    all += body;
    return trvdb::toCp1252(all.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

QByteArray prokalFile() {
    return trvdb::toCp1252(
        QString::fromUtf8("[PMV-Exportdatei]\r\n[HEADER]\r\nVersion=3.1\r\nDatum=2026-11-30\r\n"
                          "Bearbeiter=Frau Weiß\r\nFirma=Labor\r\nKundeNr=K-100\r\nArt=Export\r\n"
                          "Anzahl=1\r\n[ENDE]\r\n\r\n"
                          "[PM_Stamm(101)]\r\nPM_Name=Bügelmessschraube\r\nHersteller=Feinmess Süd\r\n\r\n"
                          "[PM_Stamm_M(101)]\r\nPruefstatus=i.O.\r\n\r\n"
                          "[Kal_Daten(101)]\r\nPM_Ident=MS-0001\r\nKomm_Nr=A-2026-17\r\n"
                          "Pruefdatum=2026-11-28\r\nKal_Num=KS-101\r\nPruefentscheid=i.O.\r\n"
                          "Pruefer=Weiß\r\n\r\n"
                          "[Messwert(101,1)]\r\nNummer=P1\r\nSoll=10\r\nIst=10.002\r\n\r\n"));
}

QByteArray fixtureBytes(const char* path) {
    QFile f(QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR)).filePath(QString::fromUtf8(path)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return f.readAll();
}

QString decabaseFixture(const char* name) {
    const QString rel =
        QFileInfo(QStringLiteral(__FILE__)).path() + QStringLiteral("/data/decabase/") + QLatin1String(name);
    for (QDir d(QCoreApplication::applicationDirPath());;) {
        const QString candidate = QDir::cleanPath(d.filePath(rel));
        if (QFileInfo::exists(candidate)) return candidate;
        if (!d.cdUp()) return rel;
    }
}

QString prefsFile(const char* name) {
    return QDir(paths::preferencesFolder()).filePath(QLatin1String(name));
}

QStringList texts(const controls::RecordingResponder& r) {
    QStringList out;
    for (const auto& req : r.shown)
        out << req.text;
    return out;
}

bool writeBothPreferences(int kind, const QString& customer, const QString& extra) {
    using vendrix::App;
    const QByteArray prefs =
        QStringLiteral("<?xml version=\"1.0\"?><ROOT><GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME>"
                       "<VERSION>2.5.0</VERSION></GENERAL><USERPREF><NETWORKDB>%1</NETWORKDB>"
                       "<DBNAME>%2</DBNAME><DBUSERNAME>%3</DBUSERNAME><DBPASSWD>%4</DBPASSWD>"
                       "<DBHOST>%5</DBHOST><DBPORT>%6</DBPORT><CUSTOMERNO>%7</CUSTOMERNO>%8"
                       "</USERPREF></ROOT>\n")
            .arg(kind)
            .arg(kind ? App.pref_databasename : QStringLiteral("trvdb30"),
                 kind ? App.pref_databaseuser : QStringLiteral("NA"),
                 kind ? App.pref_databasepasswd : QStringLiteral("NA"),
                 kind == 2 ? App.pref_hostip : QStringLiteral("NA"),
                 kind == 2 ? App.pref_portnumber : QStringLiteral("NA"), customer, extra)
            .toUtf8();
    for (const QString& path : {vendrix::preferencesFilePath(), prefsFile("Tarvelo.preferences")}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(prefs) != prefs.size()) return false;
    }
    return true;
}

QStringList notTransferred() {
    QStringList rows;
    if (!vendrix::DialogNotTransferred::isOpen()) return rows;
    const controls::ListBox* list = vendrix::DialogNotTransferred::get()->ListBox1;
    for (int r = 0; r < list->listCount(); ++r)
        rows << list->cell(r, 0) + QStringLiteral(": ") + list->cell(r, 1);
    return rows;
}

Database::Database(trvdb::BackendKind kind, bool masterData) : kind_(kind) {
    vendrix::App.reset();
    std::unique_ptr<trvdb::Connection> c;
    if (kind == trvdb::BackendKind::SqliteFile) {
        for (const char* f : {paths::DatabaseFileName, paths::BackupFileName})
            QFile::remove(prefsFile(f));
        c = testenv::sqliteAt(prefsFile(paths::DatabaseFileName), true);
    } else {
        // One database per process and kind, made anew for each test: the ODBC
        // driver manager keeps the data sources it has read.
        static std::unique_ptr<testenv::Backend> shared[3];
        static QString dsn;
        auto& b = shared[static_cast<int>(kind)];
        if (!b) {
            b = std::make_unique<testenv::Backend>(kind, QStringLiteral("vendrix"));
            if (kind == trvdb::BackendKind::Odbc) dsn = testenv::odbcDsnFor(b->name());
        } else {
            testenv::recreateServerDatabase(b->name());
        }
        backend_ = b.get();
        const auto s = testenv::server();
        vendrix::App.pref_databaseuser = s.user;
        vendrix::App.pref_databasepasswd = s.password;
        vendrix::App.pref_hostip = s.host;
        vendrix::App.pref_portnumber = QString::number(s.port);
        vendrix::App.pref_databasename = kind == trvdb::BackendKind::Odbc ? dsn : b->name();
        c = backend_->connect();
    }
    QString err;
    if (!schema::createEmptyDatabase(*c, server() ? schema::Dialect::MariaDB : schema::Dialect::Sqlite, &err))
        throw std::runtime_error("fixture schema: " + err.toStdString());
    if (masterData) fixtures::addMasterData(*c);
    vendrix::App.netdb = static_cast<int>(kind);
    vendrix::App.stationkey = QStringLiteral("desk-a");
}

Database::~Database() {
    vendrix::Event_Close();
    vendrix::App.reset();
}

std::unique_ptr<trvdb::Connection> Database::direct() const {
    if (backend_) return backend_->connect();
    return testenv::sqliteAt(prefsFile(paths::DatabaseFileName), false);
}

int Database::connect() const {
    switch (kind_) {
    case trvdb::BackendKind::SqliteFile:
        return vendrix::ConnectToFileDB();
    case trvdb::BackendKind::Odbc:
        return vendrix::ConnectToODBC();
    case trvdb::BackendKind::Mysql:
        return vendrix::ConnectToMySQL();
    }
    return -1;
}

void Database::exec(const QString& sql, const trvdb::Params& params) const {
    auto c = direct();
    trvdb::DbError error;
    if (!trvdb::executeAlone(*c, sql, params, &error))
        throw std::runtime_error("fixture statement: " + error.message.toStdString());
}

QString Database::field(const QString& sql, const trvdb::Params& params) const {
    auto c = direct();
    auto cur = c->query(sql, params);
    if (cur.isNil()) return QStringLiteral("<nil>");
    if (cur.eof()) return QStringLiteral("<none>");
    return cur.text(1);
}

FaceOnly::FaceOnly() {
    ListBox1 = new controls::ListBox(&root);
    ListBox1->setColumnCount(13);
    ListBox1->setHasHeading(true);
    for (controls::ListBox** l : {&ListBox2, &ListBox3}) {
        *l = new controls::ListBox(&root);
        (*l)->setColumnCount(3);
    }
    ListBox4 = new controls::ListBox(&root);
    ListBox4->setColumnCount(7);
    ListBox4->setHasHeading(true);
    const QStringList values{"-", "Benennung", "Sollwert", "OT", "UT", "Istwert", "Mark"};
    for (int c = 0; c < 7; ++c)
        ListBox4->setHeading(c, values[c]);
    for (controls::PopupMenu** p : {&popupMenuKST, &popupmenupruefkatalog, &popupMenuArtikelart})
        *p = new controls::PopupMenu(&root);
    EditField2 = new controls::EditField(&root);
    EditField3 = new controls::EditField(&root);
    LittleArrows1 = new LittleArrows(&root);
    StaticText13 = new controls::StaticText(&root);
    StaticText18 = new controls::StaticText(&root);
    CheckBox2 = new controls::CheckBox(&root);
    CheckBox2->setValue(true);
    BevelButton1 = new controls::BevelButton(&root);
    vendrix::setFenster1(this);
}

FaceOnly::~FaceOnly() {
    if (vendrix::fenster1() == this) vendrix::setFenster1(nullptr);
}

void stage(const Database& db, const StagedRow& r) {
    db.exec(QStringLiteral(
                "insert into vendrixdaten (data_id, pmidentnr, pm_id, status_id, extern, pruefkatalog_id, "
                "pmtyp_id, kst_id, intervall, stationkey) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.dataId, r.ident, r.pmId, r.statusId, r.ext, r.katalog, r.typ, r.kst, r.intervall, r.station});
}

void stageValue(const Database& db, int dataId, const QString& section, const QString& name,
                const QString& value, const QString& station) {
    static int next = 0;
    db.exec(QStringLiteral(
                "insert into vendrixdatenpos (datapos_id, data_id, sektion, benennung, wert, stationkey) "
                "values (?, ?, ?, ?, ?, ?)"),
            {++next, dataId, section, name, value, station});
}

QStringList stagedRows(const Database& db, const QString& station) {
    QStringList out;
    auto c = db.direct();
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"}) {
        trvdb::Cursor cur = c->query(
            QStringLiteral("select * from %1 where stationkey = ?").arg(QLatin1String(table)), {station});
        if (cur.isNil()) {
            out << QLatin1String(table) + QStringLiteral("|<nil>");
            continue;
        }
        for (; !cur.eof(); cur.moveNext()) {
            QStringList cells{QLatin1String(table)};
            for (int i = 1; i <= cur.fieldCount(); ++i)
                cells << (cur.isNull(i) ? QStringLiteral("NULL") : cur.text(i));
            out << cells.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

QString busyWords() {
    return QString::fromUtf8("nichts von dieser Eingabe wurde gespeichert");
}

bool insideATurnOfAnotherCallersGroup(const std::function<void()>& work) {
    trvdb::Connection* c = core().connectionFor(core().netdb);
    if (!c) {
        ADD_FAILURE() << "no connection";
        return false;
    }
    trvdb::TransactionGuard held(*c);
    if (!held.execute(
            QStringLiteral("insert into merkmale (merkmal_id, benennung1, art) values (77, 'Job', 1)"))) {
        ADD_FAILURE() << "the holder's row: " << held.error().message.toStdString();
        return false;
    }
    // The holder gives way: the work is an event of the turn.
    QObject context;
    bool done = false;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            work();
            done = true;
        },
        Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    controls::turnUntil([&] { return done || clock.hasExpired(120000); }, controls::Input::Held, false);
    if (!done) ADD_FAILURE() << "the work did not run in the holder's turn";
    const bool stood = held.commit();
    if (!stood) ADD_FAILURE() << "the holder's commit: " << held.error().message.toStdString();
    return stood;
}

GroupElsewhere::GroupElsewhere(trvdb::Connection& desk, const QStringList& statements) {
    thread_ = std::thread([this, &desk, statements] {
        trvdb::TransactionGuard group(desk);
        bool ok = true;
        for (const QString& sql : statements)
            if (!(ok = group.execute(sql))) break;
        std::unique_lock<std::mutex> hold(lock_);
        stood_ = ok;
        error_ = group.error();
        ready_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return asked_; });
        bool committed = false;
        if (commit_) {
            committed = group.commit();
        } else {
            group.rollback();
        }
        committed_ = committed;
        ended_ = true;
        changed_.notify_all();
    });
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return ready_; });
}

GroupElsewhere::~GroupElsewhere() {
    let(false);
    thread_.join();
}

bool GroupElsewhere::let(bool commit) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!asked_) {
        asked_ = true;
        commit_ = commit;
        changed_.notify_all();
    }
    changed_.wait(hold, [this] { return ended_; });
    return committed_;
}

void dropOn(QWidget* target, const QStringList& files) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    data->setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (enter.isAccepted()) {
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    delete data;
}

TablesHeldUntilWaitedFor::TablesHeldUntilWaitedFor(const Database& db, const QStringList& tables)
    : desk_(db.direct()) {
    if (!db.server() || !desk_) return;
    trvdb::Connection* program = core().connectionFor(core().netdb);
    if (!program || !trvdb::executeAlone(*program, QStringLiteral("set session lock_wait_timeout = 3")))
        return;
    QStringList each;
    for (const QString& t : tables)
        each << t + QStringLiteral(" write");
    held_ = trvdb::executeAlone(*desk_, QStringLiteral("lock tables ") + each.join(QStringLiteral(", ")));
    if (!held_) return;
    probe_ = std::make_unique<QObject>();
    auto* timer = new QTimer(probe_.get());
    QObject::connect(timer, &QTimer::timeout, probe_.get(), [this, timer] {
        const trvdb::Cursor waiting = desk_->query(
            QStringLiteral("select count(*) from information_schema.processlist where db = database()"
                           " and state like 'Waiting for table%'"));
        const bool seen = !waiting.isNil() && waiting.integer(1) > 0;
        desk_->endIdleReads();
        if (!seen) return;
        timer->stop();
        letGo_ = true;
        letGo();
    });
    timer->start(2);
}

TablesHeldUntilWaitedFor::~TablesHeldUntilWaitedFor() {
    probe_.reset();
    letGo();
}

void TablesHeldUntilWaitedFor::letGo() {
    if (!held_ || unlocked_) return;
    unlocked_ = trvdb::executeAlone(*desk_, QStringLiteral("unlock tables"));
}

void flush() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void addLabGaugesOnTheGenericCatalogue(const Database& db, std::initializer_list<const char*> idents,
                                       int firstId) {
    const QString generic = db.field(QStringLiteral(
        "select pruefkatalog_id from pruefkatalog where benennung1 = 'Externe Kalibrierung (Allgemein)'"));
    ASSERT_FALSE(generic.isEmpty());
    int id = firstId;
    for (const char* ident : idents)
        db.exec(QStringLiteral(
                    "insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, kostenstelle_id,"
                    " intervall, status_id, intern, pruefkatalog_id) values (?, ?, 'Messschieber 150', 1, 1,"
                    " 12, 5, 0, ?)"),
                {id++, QString::fromLatin1(ident), generic.toInt()});
}

void closeReportWindows() {
    if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
    if (vendrix::DialogStatusTransfer::isOpen()) vendrix::DialogStatusTransfer::get()->close();
    if (vendrix::DialogNotTransferred::isOpen()) vendrix::DialogNotTransferred::get()->close();
}

void closeResultWindows() {
    if (vendrix::DialogStatus::isOpen())
        QTest::mouseClick(vendrix::DialogStatus::get()->PushButton1, Qt::LeftButton);
    if (vendrix::DialogNotTransferred::isOpen())
        QTest::mouseClick(vendrix::DialogNotTransferred::get()->PushButton1, Qt::LeftButton);
    if (vendrix::DialogStatusTransfer::isOpen())
        QTest::mouseClick(vendrix::DialogStatusTransfer::get()->PushButton1, Qt::LeftButton);
    flush();
}

void takePendingQuit() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace vtest
