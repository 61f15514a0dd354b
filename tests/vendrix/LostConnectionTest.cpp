#include "vendrix/VendrixTestSupport.h"

#include "controls/JobTestHelper.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "db/Encoding.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/decabase/Decabase.h"
#include "vendrix/list/Lists.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/prokal/Prokal.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/trvxml/TrvXml.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

using trvdb::BackendKind;
using vendrix::App;

namespace {

// A lab file of `n` gauges in each format the companion reads.
enum class Format { Decabase, Prokal, TrvXml };

QByteArray decabase(int n) {
    QStringList all{"[HEADER]",
                    "Datum:2026-12-01",
                    "Bearbeiter:Labor",
                    "Labor:x",
                    "KundeNr: K-4711",
                    QStringLiteral("Stueckzahl:  %1").arg(n),
                    "Auftrag:  A-17",
                    "8",
                    "9",
                    "10",
                    "11"};
    for (int i = 1; i <= n; ++i)
        all << QStringLiteral("[STAMMDATEN (%1)]").arg(i) << QStringLiteral("Identnr=G-%1").arg(i)
            << "Benennung=Messschieber" << QString::fromUtf8("Prüfintervall=12") << "Hersteller=M1"
            << QStringLiteral("[MESSDATEN (%1)]").arg(i) << QString::fromUtf8("Prüfentscheid=i.O.")
            << "Datum=2026-11-30"
            << "==";
    return trvdb::toCp1252(all.join("\r\n") + "\r\n");
}

QByteArray prokal(int n) {
    QString text =
        QStringLiteral("[PMV-Exportdatei]\n[HEADER]\nV=1\nDatum=2026-12-01\nBearbeiter=Labor\nF=1\n"
                       "KundeNr=K-4711\nA=1\nAnzahl=%1\n[ENDE]\n")
            .arg(n);
    for (int g = 1; g <= n; ++g)
        text +=
            QStringLiteral("\n[PM_Stamm(%1)]\nBenennung=Lehre\n\n[Kal_Daten(%1)]\nPM_Ident=G-%1\nWert2=%1\n")
                .arg(g);
    return trvdb::toCp1252(text);
}

QByteArray trvxml(int n) {
    QString s =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><HEAD><VERSION>1000</VERSION>"
                       "<ORDERNO>A-17</ORDERNO><CUSTOMERNO>K-4711</CUSTOMERNO><DATE>2026-12-01</DATE>"
                       "</HEAD><BODY>\n");
    for (int i = 1; i <= n; ++i)
        s += QStringLiteral("<GAGE><GAGEDATA><GAGEID>%1</GAGEID><IDENTNO>G-%1</IDENTNO><GAGETYPE>1</GAGETYPE>"
                            "<INSPCATALOG>Kat</INSPCATALOG><CERTIFICATEID>NA</CERTIFICATEID>"
                            "<INSPECTOR>NA</INSPECTOR><RESULT>1</RESULT><REMARKS>NA</REMARKS></GAGEDATA>"
                            "<INSPDATA></INSPDATA></GAGE>\n")
                 .arg(i);
    return (s + QStringLiteral("</BODY></ROOT>\n")).toUtf8();
}

QString writeFile(Format f, int n) {
    const char* ext = f == Format::Decabase ? "dat" : f == Format::Prokal ? "pmv" : "xml";
    const QString path =
        QDir(testenv::freshDir(QStringLiteral("lost"))).filePath(QStringLiteral("lab%1.%2").arg(n).arg(ext));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(f == Format::Decabase ? decabase(n) : f == Format::Prokal ? prokal(n) : trvxml(n));
    return path;
}

bool open(Format f, const QString& path) {
    switch (f) {
    case Format::Decabase:
        return vendrix::OpenDecabaseDATDrop(path);
    case Format::Prokal:
        return vendrix::OpenProkalPMVDrop(path);
    case Format::TrvXml:
        return vendrix::OpenTRVXMLdrop(path);
    }
    return false;
}

const char* name(Format f) {
    return f == Format::Decabase ? "Decabase" : f == Format::Prokal ? "Prokal" : "TRVXML";
}

// The program's session with the server, ended from outside as the server's
// KILL ends it; the id is read while the session is free.
class Session {
  public:
    Session() {
        trvdb::Connection* c = core().connectionFor(App.netdb);
        const trvdb::Cursor cur = c ? c->query(QStringLiteral("select connection_id()")) : trvdb::Cursor();
        if (!cur.isNil() && !cur.eof()) id_ = cur.text(1);
    }
    bool known() const { return !id_.isEmpty(); }
    void kill(const vtest::Database& db) {
        if (killed_) return;
        killed_ = true;
        db.exec(QStringLiteral("kill ") + id_);
    }
    bool killed() const { return killed_; }

  private:
    QString id_;
    bool killed_ = false;
};

QString logText() {
    QFile f(logFilePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The companion's window on a server database, as its start opens it.
class LostConnection : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_TRUE(vtest::writeBothPreferences(static_cast<int>(GetParam()), QStringLiteral("k-4711"),
                                                QStringLiteral("<EXPERTMODE>0</EXPERTMODE>")));
        w = vendrix::Fenster1::get();
        flush();
        ASSERT_EQ(w->connected, 1) << vtest::texts(responder).join('|').toStdString();
        responder.shown.clear();
    }
    void TearDown() override {
        controls::waitForAllJobs();
        waitForIdle();
        if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    }
    static void flush() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // The program idle again after a loss: the next loss is told anew.
    static void waitForIdle() {
        QElapsedTimer t;
        t.start();
        while (lostconn::told() && t.elapsed() < 10000)
            QTest::qWait(20);
    }
    int own(const char* table) const {
        return db->field(QStringLiteral("select count(*) from %1 where stationkey = 'desk-a'").arg(table))
            .toInt();
    }
    // The boxes the user saw, file choosers left out.
    QStringList boxes() const {
        QStringList out;
        for (const auto& r : responder.shown)
            if (r.kind != controls::DialogKind::OpenFile) out << r.text;
        return out;
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    vendrix::Fenster1* w = nullptr;
};

// The server ends the program's session at some moment of a load: the user
// gets one box, in our words, saying the connection is gone and what stands;
// what every step meets after it goes to the log. The staged rows are the
// last load's or all of this one's.
TEST_P(LostConnection, ALoadThatLosesItsConnectionShowsOneBoxInOurWords) {
    constexpr int Last = 3, Big = 800;
    enum class When { BeforeTheOpen, FirstTurn, Into, WhileChecked };
    const struct {
        const char* moment;
        When when;
        int ms;
    } moments[] = {
        {"before the file is opened", When::BeforeTheOpen, 0},
        {"at the load's first turn", When::FirstTurn, 0},
        {"20 ms into the load", When::Into, 20},
        {"100 ms into the load", When::Into, 100},
        {"while the rows are checked", When::WhileChecked, 0},
    };
    for (const Format f : {Format::Decabase, Format::Prokal, Format::TrvXml}) {
        for (const auto& m : moments) {
            SCOPED_TRACE(testing::Message() << name(f) << ", " << m.moment);
            // A fresh session with the last load in place.
            ASSERT_EQ(db->connect(), 0);
            waitForIdle();
            ASSERT_TRUE(open(f, writeFile(f, Last)));
            ASSERT_TRUE(controls::waitForAllJobs());
            flush();
            if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
            ASSERT_EQ(own("vendrixdaten"), Last) << boxes().join('|').toStdString();
            responder.shown.clear();
            QFile::remove(logFilePath());

            Session session;
            ASSERT_TRUE(session.known());
            const QString big = writeFile(f, Big);
            QTimer watch;
            QElapsedTimer since;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (m.when == When::WhileChecked ? !vendrix::Status4::isOpen() : since.elapsed() < m.ms)
                    return;
                session.kill(*db);
                watch.stop();
            });
            if (m.when == When::BeforeTheOpen) session.kill(*db);
            since.start();
            if (m.when != When::BeforeTheOpen) watch.start(m.when == When::FirstTurn ? 0 : 1);
            open(f, big);
            EXPECT_TRUE(controls::waitForAllJobs(120000));
            watch.stop();
            flush();
            const QStringList seen = boxes();
            const QString log = logText();
            // A quick load can send its last statement before the kill: it meets no loss.
            const bool metTheLoss = !seen.isEmpty() || log.contains(QStringLiteral("connection lost"));
            if (!session.killed() || !metTheLoss) {
                // The load ended before the moment came (a check too quick to catch).
                EXPECT_TRUE(seen.isEmpty() || vendrix::DialogStatus::isOpen())
                    << seen.join('|').toStdString();
                if (session.killed()) {
                    EXPECT_EQ(own("vendrixdaten"), Big);
                }
                if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
                continue;
            }
            ASSERT_EQ(seen.size(), 1) << seen.join("\n---\n").toStdString() << "\nlog:\n"
                                      << log.toStdString();
            EXPECT_TRUE(
                seen.first().startsWith(QString::fromUtf8("Die Verbindung zur Datenbank ist unterbrochen.")))
                << seen.first().toStdString();
            EXPECT_TRUE(seen.first().contains(QString::fromUtf8("Transferdatei")))
                << seen.first().toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("connection lost"))) << log.toStdString();
            EXPECT_EQ(App.jobsRunning, 0);
            EXPECT_FALSE(vendrix::Status1::isOpen());
            EXPECT_FALSE(vendrix::Status4::isOpen());
            EXPECT_FALSE(vendrix::DialogStatus::isOpen());
            // Nothing half written: the last load, or all of this one.
            const int rows = own("vendrixdaten");
            EXPECT_TRUE(rows == Last || rows == Big) << rows;
            if (m.when == When::BeforeTheOpen) {
                EXPECT_EQ(rows, Last);
            }
        }
    }
}

// The connection goes while a load's last steps read the list again: its
// status report, whose counts were taken before, is not shown under the
// one box; once the program is idle again the report shows as before.
TEST_P(LostConnection, NoStatusReportStandsUnderTheLostConnectionsBox) {
    waitForIdle();
    // No report of an earlier step stands open before the load.
    vtest::closeResultWindows();
    ASSERT_FALSE(vendrix::DialogStatus::isOpen());
    Session session;
    ASSERT_TRUE(session.known());
    session.kill(*db);
    vendrix::LoadListboxMain();
    vendrix::DialogStatus::showIt();
    flush();
    ASSERT_EQ(boxes().size(), 1) << boxes().join('|').toStdString();
    EXPECT_TRUE(
        boxes().first().startsWith(QString::fromUtf8("Die Verbindung zur Datenbank ist unterbrochen.")))
        << boxes().first().toStdString();
    EXPECT_FALSE(vendrix::DialogStatus::isOpen());
    waitForIdle();
    ASSERT_FALSE(lostconn::told());
    vendrix::DialogStatus::showIt();
    EXPECT_TRUE(vendrix::DialogStatus::isOpen());
}

INSTANTIATE_TEST_SUITE_P(Servers, LostConnection, ::testing::Values(BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) {
                             return std::string(info.param == BackendKind::Odbc ? "ODBC" : "MySQL");
                         });

} // namespace
