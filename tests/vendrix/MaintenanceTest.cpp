/*
 * Runs deletealldata, DeleteVorgaenge and LoadDefaults on the database backends and checks the
 * rows they leave and the boxes they show. The fixture connects a database before each test and
 * records the boxes; a test then prepares rows by SQL, calls the function and reads the tables
 * back as text. The functions are steered through the shared App: netdb for the backend kind,
 * xfername for the definition file.
 */
#include "vendrix/VendrixTestSupport.h"

#include "core/Paths.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Maintenance.h"

#include <QDir>
#include <QFile>

using trvdb::BackendKind;
using vendrix::App;

namespace {

class VendrixMaintenance : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_EQ(db->connect(), 0);
        // Drops whatever boxes connecting brought up, since the tests compare the whole list of
        // boxes.
        responder.shown.clear();
    }
    void TearDown() override {
        db.reset();
        // The program folder outlives the fixture, so the one DefinitionFileCases sets is taken
        // back here.
        paths::setProgramFolder(QString());
    }
    QString field(const QString& sql) { return db->field(sql); }

    controls::RecordingResponder responder;
    // Holds a pointer to responder, so it is declared after it and destroyed before it.
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

TEST_P(VendrixMaintenance, DeleteAllDataLeavesTheFixedRowsAndTheStagedOnes) {
    // One row that must go and, on the next line, one that must stay. Without them the counts 0
    // and 1 below would prove nothing about the deletion.
    db->exec("insert into vendrix_defaults (defaultname, ex_code, in_code) values ('a', 'b', 'c')");
    db->exec("insert into vendrixdaten (data_id, stationkey) values (1, 'desk-a')");
    vendrix::deletealldata();
    EXPECT_EQ(vtest::texts(responder), QStringList{QString::fromUtf8("Alle Daten gelöscht")});
    EXPECT_EQ(field("select count(*) from user"), "1");
    EXPECT_EQ(field("select user_id from user"), "0");
    EXPECT_EQ(field("select count(*) from pruefer"), "1");
    EXPECT_EQ(field("select count(*) from kostenstelle"), "1");
    EXPECT_EQ(field("select benennung2 from kostenstelle where kostenstelle_id = 1"),
              QString::fromUtf8("Prüfmittelausgabe"));
    EXPECT_EQ(field("select count(*) from artikel"), "0");
    EXPECT_EQ(field("select count(*) from vendrix_defaults"), "0");
    EXPECT_EQ(field("select count(*) from trv_version where id in (1, 2, 3, 5)"), "4");
    EXPECT_EQ(field("select count(*) from trv_version where id = 4"), "0");
    EXPECT_EQ(field("select count(*) from vendrixdaten"), "1");
    EXPECT_GT(field("select count(*) from status").toInt(), 0);
}

TEST_P(VendrixMaintenance, AnUnknownKindChangesNothing) {
    // Changed only after SetUp has connected, so the tables can still be read below.
    App.netdb = 3;
    vendrix::deletealldata();
    EXPECT_EQ(vtest::texts(responder), QStringList{"Error in ImportData:DBtype"});
    // A deletion that ran would leave exactly one row here, as the test above shows.
    EXPECT_NE(field("select count(*) from kostenstelle"), "1");
}

// Only the deleted checks lose their positions; other transactions keep theirs.
TEST_P(VendrixMaintenance, DeleteVorgaengeTakesOnlyTheChecksPositions) {
    // The two differ in vorgangart_id, 8 against 9, and that alone decides: 901 goes with its
    // position 9011, while position 9021 of 902 stays.
    db->exec("insert into vorgang (vorgang_id, artikel_id, vorgangart_id) values (901, 1, 8), (902, 1, 9)");
    db->exec("insert into vorgangpos (vorgangpos_id, vorgang_id) values (9011, 901), (9021, 902)");
    db->exec("insert into vendrix (vendrix_id) values (9901)");
    vendrix::DeleteVorgaenge();
    EXPECT_EQ(vtest::texts(responder), QStringList{"Daten erfolgreich gelöscht"});
    EXPECT_EQ(field("select count(*) from vorgang where vorgang_id = 901"), "0");
    EXPECT_EQ(field("select count(*) from vorgangpos where vorgang_id = 901"), "0");
    EXPECT_EQ(field("select count(*) from vorgangpos where vorgang_id = 902"), "1");
    EXPECT_EQ(field("select count(*) from vendrix"), "0");
}

struct DefntCase {
    const char* name;
    // Raw bytes, because the file is read as cp1252. The umlaut literal is split after \xfc, as
    // the f and e that follow are hex digits and would join the escape.
    QByteArray file;
    QStringList rows; // defaultname|ex_code|in_code
    QString message;
};

TEST_P(VendrixMaintenance, DefinitionFileCases) {
    const QString folder = testenv::freshDir(QStringLiteral("defnt"));
    paths::setProgramFolder(folder);
    App.xfername = "decabase4";
    // A line splits at its first equals sign, the left part going to in_code and the right to
    // ex_code: mm=M=M is stored as UNIT|M=M|mm. Both # and * open a block, and a block without
    // pairs, such as LAST, stores nothing.
    const DefntCase cases[] = {
        {"blocks",
         "#info\ndecabase4\nanything\n#GAUGE\nA=B\nC=D\n\n\n\n*UNIT\nmm=M=M\n=E\n\n#LAST\n",
         {"GAUGE|B|A", "GAUGE|D|C", "UNIT|E|", "UNIT|M=M|mm"},
         QString()},
        {"cp1252 umlauts",
         "#info\r\ndecabase4\r\nx\r\n#STATE\r\nPr\xfc"
         "fen=\xc4nderung\r\n",
         {QString::fromUtf8("STATE|Änderung|Prüfen")},
         QString()},
        {"no header", "#GAUGE\nA=B\n", {}, "Fehler in der Definitionsdatei decabase4.defnt"},
        {"other format",
         "#info\nprokal\nx\n#GAUGE\nA=B\n",
         {},
         "Fehler in der Definitionsdatei decabase4.defnt"},
    };
    for (const DefntCase& c : cases) {
        SCOPED_TRACE(c.name);
        responder.shown.clear();
        // Loading adds to the table, so the rows of the case before would be counted again.
        db->exec("delete from vendrix_defaults");
        QFile f(QDir(folder).filePath("decabase4.defnt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        f.close();
        vendrix::LoadDefaults();
        EXPECT_EQ(vtest::texts(responder), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        auto conn = db->direct();
        QStringList rows;
        for (auto cur = conn->query("select defaultname, ex_code, in_code from vendrix_defaults order by "
                                    "defaultname, in_code");
             !cur.isNil() && !cur.eof(); cur.moveNext())
            rows << cur.text(1) + '|' + cur.text(2) + '|' + cur.text(3);
        EXPECT_EQ(rows, c.rows);
    }
    // Twice loaded, twice stored.
    db->exec("delete from vendrix_defaults");
    QFile once(QDir(folder).filePath("decabase4.defnt"));
    ASSERT_TRUE(once.open(QIODevice::WriteOnly | QIODevice::Truncate));
    once.write("#info\ndecabase4\nx\n#G\nA=B\n");
    once.close();
    vendrix::LoadDefaults();
    vendrix::LoadDefaults();
    EXPECT_EQ(field("select count(*) from vendrix_defaults"), "2");
    QFile::remove(QDir(folder).filePath("decabase4.defnt"));
    responder.shown.clear();
    vendrix::LoadDefaults();
    EXPECT_EQ(vtest::texts(responder),
              QStringList{"Fehler: Die Definitionsdatei decabase4.defnt ist nicht vorhanden"});
}

VENDRIX_ON_ALL_BACKENDS(VendrixMaintenance);

} // namespace
