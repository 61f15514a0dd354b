// With autocommit off every select begins a transaction on a server: once a
// job has ended and the window waits for the user, the program's session
// must hold none, or another client's DDL waits until the next press.
#include "support/IdleSession.h"
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/JobTestHelper.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;

namespace {

using vtest::flush;

using idlesession::goIdle;
using idlesession::sessionOf;

// Two gauges of an order, the first with a measured step.
QByteArray trvXmlFile() {
    QString gauges;
    int id = 0;
    for (const char* ident : {"PM-001", "NEU-1"})
        gauges += QStringLiteral(
                      "<GAGE><GAGEDATA><GAGEID>%1</GAGEID><IDENTNO>%2</IDENTNO>"
                      "<GAGETYPE>1</GAGETYPE><INSPCATALOG>Kat A</INSPCATALOG>"
                      "<CERTIFICATEID>NA</CERTIFICATEID><INSPECTOR>Labor</INSPECTOR>"
                      "<RESULT>1</RESULT><REMARKS>NA</REMARKS></GAGEDATA><INSPDATA><PART>"
                      "<PARTNO>1</PARTNO><INSPECTION><INSPSTEP>Länge</INSPSTEP><MARK>NA</MARK>"
                      "<TARGET>10000</TARGET><HT>1000</HT><LT>-1000</LT><VALUE>10200</VALUE><UNIT>1</UNIT>"
                      "<REMARK>NA</REMARK></INSPECTION></PART></INSPDATA></GAGE>")
                      .arg(++id)
                      .arg(QLatin1String(ident));
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><HEAD><VERSION>1000</VERSION>"
                           "<ORDERNO>A-77</ORDERNO><CUSTOMERNO>K-4711</CUSTOMERNO><DATE>2024-03-05</DATE>"
                           "</HEAD><BODY>") +
            gauges + QStringLiteral("</BODY></ROOT>\n"))
        .toUtf8();
}

enum class Format { Decabase, Prokal, TrvXml };

// The companion's window on a server database, opened as its start opens it
// from the preferences; the program's session id is read before any job.
class IdleSession : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_TRUE(vtest::writeBothPreferences(static_cast<int>(GetParam()), QStringLiteral("k-4711"),
                                                QStringLiteral("<EXPERTMODE>0</EXPERTMODE>")));
        w = Fenster1::get();
        flush();
        ASSERT_EQ(w->connected, 1) << vtest::texts(responder).join('|').toStdString();
        ASSERT_TRUE(controls::waitForAllJobs());
        program = App.connectionFor(App.netdb);
        ASSERT_NE(program, nullptr);
        session = sessionOf(*program);
        ASSERT_GT(session, 0);
        observer = db->direct();
        responder.shown.clear();
    }
    void TearDown() override {
        controls::waitForAllJobs();
        vtest::closeReportWindows();
        if (Fenster1::isOpen()) Fenster1::get()->close();
        flush();
        observer.reset();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    }

    int openTransactions() { return idlesession::openTransactionsOnceIdle(*program); }
    std::string described() { return idlesession::describedTransactions(*observer, session); }

    // The menu's road for each format: the item, the file chosen, the load
    // and the check after it run to their end.
    void load(Format f) {
        QAction* item = nullptr;
        QString path;
        switch (f) {
        case Format::Decabase:
            App.customerid = QStringLiteral("K-100");
            item = w->menu->OpenDecabaseDAT;
            path = vtest::decabaseFixture("three.dat");
            break;
        case Format::Prokal:
            App.customerid = QStringLiteral("k-4711");
            item = w->menu->OpenProkalPMV;
            path =
                QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR)).filePath(QStringLiteral("data/prokal/three.pmv"));
            break;
        case Format::TrvXml: {
            item = w->menu->OpenTRVXML;
            path = dir.filePath(QStringLiteral("auftrag.trvxml"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(trvXmlFile());
            break;
        }
        }
        emit w->menu->UntitledMenu5->aboutToShow();
        ASSERT_TRUE(item->isEnabled());
        responder.queueAnswer(path);
        item->trigger();
        ASSERT_TRUE(controls::waitForAllJobs());
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        goIdle();
    }
    int staged() {
        return db
            ->field(QStringLiteral("select count(*) from vendrixdaten where stationkey = ?"),
                    {App.stationkey})
            .toInt();
    }
    void press(controls::PushButton* button) {
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(controls::waitForAllJobs());
        goIdle();
    }

    QTemporaryDir dir;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    std::unique_ptr<trvdb::Connection> observer;
    Fenster1* w = nullptr;
    trvdb::Connection* program = nullptr;
    int session = 0;
};

INSTANTIATE_TEST_SUITE_P(Servers, IdleSession, ::testing::Values(BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) {
                             return std::string(info.param == BackendKind::Odbc ? "ODBC" : "MySQL");
                         });

TEST_P(IdleSession, EachFormatsLoadLeavesNoTransactionOpen) {
    for (const auto& [format, name, rows] :
         {std::tuple{Format::Decabase, "Decabase", 3}, std::tuple{Format::Prokal, "Prokal", 3},
          std::tuple{Format::TrvXml, "TRVXML", 2}}) {
        SCOPED_TRACE(name);
        load(format);
        EXPECT_EQ(staged(), rows) << vtest::texts(responder).join('|').toStdString();
        EXPECT_EQ(openTransactions(), 0);
    }
}

TEST_P(IdleSession, PruefenAndUebertragenLeaveNoTransactionOpen) {
    // The lab's gauges are this installation's, on the catalogue every
    // database has for lab files: each row is booked without a certificate.
    ASSERT_NO_FATAL_FAILURE(
        vtest::addLabGaugesOnTheGenericCatalogue(*db, {"DB-001", "DB-002", "DB-005"}, 100));
    load(Format::Decabase);
    ASSERT_EQ(staged(), 3);
    press(w->PushButtonPruefen);
    EXPECT_TRUE(w->PushButtonTransfer->isEnabled());
    EXPECT_EQ(openTransactions(), 0) << "after Prüfen; " << described();

    press(w->PushButtonTransfer);
    EXPECT_TRUE(vendrix::DialogStatusTransfer::isOpen() || vendrix::DialogNotTransferred::isOpen())
        << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(openTransactions(), 0) << "after Übertragen; " << described();
}

// What the user of another client saw: a rename of a table the program read
// waited until "Prüfen" was pressed. A short wait fails it instead of a hang.
TEST_P(IdleSession, AnotherClientsRenameGoesThroughWhileTheWindowWaits) {
    load(Format::Prokal);
    press(w->PushButtonPruefen);
    ASSERT_TRUE(trvdb::executeAlone(*observer, QStringLiteral("set session lock_wait_timeout = 5")));
    trvdb::DbError error;
    ASSERT_TRUE(trvdb::executeAlone(
        *observer, QStringLiteral("rename table vendrixdaten to vendrixdaten_old"), {}, &error))
        << error.message.toStdString();
    EXPECT_TRUE(trvdb::executeAlone(
        *observer, QStringLiteral("rename table vendrixdaten_old to vendrixdaten"), {}, &error))
        << error.message.toStdString();
    EXPECT_EQ(staged(), 3);
}

// The question before a transfer without a certificate waits for the person
// as long as they like: meanwhile another desk's rename of the staged rows'
// table goes through at once, and the transfer then does what they chose.
TEST_P(IdleSession, AnotherClientsRenameGoesThroughWhileTheCertificateQuestionWaits) {
    const auto booked = [&] {
        return db->field(QStringLiteral("select count(*) from vorgang where vorgangart_id = 8")).toInt();
    };
    const auto renameAndBack = [&] {
        trvdb::DbError error;
        if (!trvdb::executeAlone(*observer, QStringLiteral("rename table vendrixdaten to vendrixdaten_old"),
                                 {}, &error)) {
            ADD_FAILURE() << "another client's rename: " << error.message.toStdString();
            return;
        }
        EXPECT_TRUE(trvdb::executeAlone(
            *observer, QStringLiteral("rename table vendrixdaten_old to vendrixdaten"), {}, &error))
            << error.message.toStdString();
    };
    // The lab's gauges are this installation's, on the catalogue every
    // database has for lab files: each row is booked without a certificate.
    ASSERT_NO_FATAL_FAILURE(
        vtest::addLabGaugesOnTheGenericCatalogue(*db, {"DB-001", "DB-002", "DB-005"}, 100));
    load(Format::Decabase);
    ASSERT_EQ(staged(), 3);
    ASSERT_TRUE(trvdb::executeAlone(*observer, QStringLiteral("set session lock_wait_timeout = 5")));
    const int before = booked();
    for (const auto& [button, more] : {std::pair{"Abbrechen", false}, std::pair{"OK", true}}) {
        SCOPED_TRACE(button);
        press(w->PushButtonPruefen);
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        responder.shown.clear();
        ASSERT_TRUE(w->PushButtonTransfer->isEnabled()) << vtest::texts(responder).join('|').toStdString();
        const QString asked = idlesession::whileTheBoxWaits(
            &responder, [&] { QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton); }, renameAndBack,
            QString::fromLatin1(button));
        EXPECT_EQ(asked, QStringLiteral("Sie haben keine Kalibrierscheindatei ausgewählt?"));
        ASSERT_TRUE(controls::waitForAllJobs());
        goIdle();
        if (more)
            EXPECT_GT(booked(), before) << vtest::texts(responder).join('|').toStdString();
        else
            EXPECT_EQ(booked(), before) << vtest::texts(responder).join('|').toStdString();
    }
}

} // namespace
