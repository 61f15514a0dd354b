// A lab's file booked on the generic external catalogue, on a database as
// the program makes it: the user's road through the window (open the file,
// "Korrigieren", "Prüfen", "Übertragen"), read back from Tarvelo's rows.
#include "controls/EditField.h"
#include "vendrix/VendrixTestSupport.h"
#include "vendrix/list/Lists.h"

#include "controls/Buttons.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "db/Encoding.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/status/StatusWindows.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;
using vendrix::Menu;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

using vtest::flush;

// A Decabase block of a gauge the database does not know, with one measured step.
QStringList decabaseBlock(int id, const char* ident, const char* verdict) {
    return {QStringLiteral("[STAMMDATEN (%1)]").arg(id),
            u("Identnr=") + u(ident),
            u("Benennung=Messschieber 150"),
            u("Hersteller=Feinmess Süd"),
            QStringLiteral("[MESSDATEN (%1)]").arg(id),
            u("Prüfer=Jürgen Weiß"),
            u("Prüfentscheid=") + u(verdict),
            u("Datum=30.11.2026"),
            u("Kalnummer=K-") + QString::number(id),
            u("Seite=1"),
            u("Soll1=150,00"),
            u("Ist1=150,01"),
            u("OT1=0,03"),
            u("UT1=-0,03"),
            u("==")};
}

using vtest::decabaseFile;
using vtest::prokalFile;

class GenericCatalogueRoad : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(GetParam(), false);
        // "Expert Modus" and "Nicht vorhandene Prüfmittel neu anlegen", the
        // connection as Tarvelo's preferences name it.
        const int kind = static_cast<int>(GetParam());
        ASSERT_TRUE(vtest::writeBothPreferences(
            kind, QStringLiteral("K-100"),
            QStringLiteral(
                "<EXPERTMODE>1</EXPERTMODE><ADDNEWPM>1</ADDNEWPM><EXPERTOPTION1>0</EXPERTOPTION1>")));
        transactions::setClock([] { return QDateTime(QDate(2026, 12, 2), QTime(9, 30)); });
        w = Fenster1::get();
        flush();
        ASSERT_EQ(w->connected, 1) << vtest::texts(responder).join('|').toStdString();
        ASSERT_TRUE(App.expertmode && App.addnewpm && !App.usegeneric);
        responder.shown.clear();
    }
    void TearDown() override {
        controls::waitForAllJobs();
        transactions::setClock({});
        if (Fenster1::isOpen()) Fenster1::get()->close();
        vtest::closeReportWindows();
        flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    }

    // The menu's road: the format's item, the file chosen, the load to its end.
    void open(QAction* Menu::*item, const QByteArray& bytes, const char* name) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        emit w->menu->UntitledMenu5->aboutToShow();
        ASSERT_TRUE((w->menu->*item)->isEnabled());
        responder.queueAnswer(path);
        (w->menu->*item)->trigger();
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
    }
    // Selects the listed row of an ident, as a click on it does.
    void select(const char* ident) {
        for (int row = 0; row < w->ListBox1->listCount(); ++row)
            if (w->ListBox1->cell(row, 0) == u(ident)) {
                w->ListBox1->setListIndex(row);
                flush();
                return;
            }
        ADD_FAILURE() << "no row " << ident;
    }
    static bool choose(controls::PopupMenu* p, const QString& text) {
        for (int i = 0; i < p->listCount(); ++i)
            if (p->list(i) == text) {
                p->setListIndex(i);
                return true;
            }
        return false;
    }
    // The row corrected to a gauge type and the generic catalogue.
    void correct(const char* ident, const char* type) {
        select(ident);
        ASSERT_TRUE(w->popupMenuArtikelart->isEnabled() && w->popupmenupruefkatalog->isEnabled());
        ASSERT_TRUE(choose(w->popupMenuArtikelart, u(type)));
        ASSERT_TRUE(choose(w->popupmenupruefkatalog, u("Externe Kalibrierung (Allgemein)")));
        w->PushButton2->click();
        flush();
    }
    void pruefenAndTransfer() {
        ASSERT_TRUE(w->PushButtonPruefen->isEnabled());
        w->PushButtonPruefen->click();
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        ASSERT_TRUE(w->PushButtonTransfer->isEnabled()) << vtest::texts(responder).join('|').toStdString();
        w->PushButtonTransfer->click(); // "ohne Kalibrierschein fortfahren?": OK
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
    }
    QString field(const QString& sql, const trvdb::Params& p = {}) { return db->field(sql, p); }
    // The external calibration Tarvelo holds for a gauge: verdict, and its
    // positions as "step sollwert/istwert mark".
    QString booking(const char* ident) {
        const QString gauge = field("select artikel_id from artikel where ident_nr = ?", {u(ident)});
        const QString n =
            field("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8", {gauge});
        QStringList positions;
        auto c = db->direct();
        for (auto cur = c->query("select pruefpos_id, sollwert, istwert, mark from vorgangpos where "
                                 "vorgang_id = ? order by pruefpos_id",
                                 {n});
             !cur.isNil() && !cur.eof(); cur.moveNext())
            positions
                << QStringLiteral("%1 %2/%3 %4").arg(cur.text(1), cur.text(2), cur.text(3), cur.text(4));
        return QStringLiteral("befund %1: %2")
            .arg(field("select befund_id from vorgang where vorgang_id = ?", {n}), positions.join(", "));
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    QTemporaryDir dir;
    Fenster1* w = nullptr;
};

// Decabase rows of unknown gauges, corrected to the only catalogue a new
// database offers: the verdict is translated and marks the generic
// position; a verdict without a translation is named and not booked.
TEST_P(GenericCatalogueRoad, DecabaseRowsBookTheirVerdictOnTheGenericPosition) {
    db->exec("insert into artikelart (artikelart_id, benennung1, intervall) values (1, 'Messschieber', 12)");
    // Verdict 4, passed within the uncertainty, as a user translates it.
    db->exec("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values ('Uns.Ber.', 1, "
             "94, 4)");
    open(&Menu::OpenDecabaseDAT,
         decabaseFile(decabaseBlock(1, "DC-0002", "bedingt i.O.") + decabaseBlock(2, "DC-0003", "n.i.O.") +
                      decabaseBlock(3, "DC-0004", "unbekannt") + decabaseBlock(4, "DC-0005", "Uns.Ber.")),
         "lab.dat");
    ASSERT_EQ(w->ListBox1->listCount(), 4);
    for (const char* ident : {"DC-0002", "DC-0003", "DC-0004", "DC-0005"})
        correct(ident, "Messschieber");
    const QString position = field(
        "select pruefpos_id from pruefpos_extern where benennung1 = 'Externe Kalibrierposition (Allgemein)'");
    // What the correction staged: the mark the verdict gives, or a step that waits.
    EXPECT_EQ(field("select mark from vendrixvorgang where data_id = 1 and pruefpos_id = ?", {position}),
              "X");
    EXPECT_EQ(field("select mark from vendrixvorgang where data_id = 2 and pruefpos_id = ?", {position}),
              "-");
    EXPECT_EQ(field("select mark from vendrixvorgang where data_id = 4 and pruefpos_id = ?", {position}),
              "X");
    EXPECT_EQ(field("select hinweistext from vendrixvorgang where data_id = 3"),
              u("Prüfentscheid „unbekannt“ ohne Übersetzung"));
    pruefenAndTransfer();

    struct Case {
        const char* ident;
        QString booked;
        const char* nextkal;
    };
    const Case cases[] = {
        {"DC-0002", QStringLiteral("befund 2: %1 0/0 X").arg(position), "2027-11-30"},
        {"DC-0003", QStringLiteral("befund 3: %1 0/0 -").arg(position), "2026-11-30"},
        {"DC-0005", QStringLiteral("befund 4: %1 0/0 X").arg(position), "2027-11-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(booking(c.ident), c.booked);
        EXPECT_EQ(field("select benennung1 from artikel where ident_nr = ?", {u(c.ident)}),
                  u("Messschieber 150"));
        EXPECT_EQ(field("select nextkal from artikel where ident_nr = ?", {u(c.ident)}), u(c.nextkal));
    }
    EXPECT_EQ(field("select count(*) from artikel where ident_nr = 'DC-0004'"), "0");
    EXPECT_EQ(w->StaticText18->text(), u("3 von 4 Prüfmitteln wurden übertragen."));
    EXPECT_TRUE(vtest::notTransferred().join('|').contains(u("DC-0004")))
        << vtest::notTransferred().join('|').toStdString();
}

// A row whose lab gave no verdict (an empty one, or none at all) is booked
// on the generic catalogue as on the steps of its own: verdict 0, its
// position "-", the full interval; nothing quotes an empty verdict.
TEST_P(GenericCatalogueRoad, ARowWithoutAVerdictIsBookedAsOnEveryRoad) {
    db->exec("insert into artikelart (artikelart_id, benennung1, intervall) values (1, 'Messschieber', 12)");
    QStringList none = decabaseBlock(2, "DC-0007", "");
    none.removeIf([](const QString& line) { return line.startsWith(u("Prüfentscheid=")); });
    open(&Menu::OpenDecabaseDAT, decabaseFile(decabaseBlock(1, "DC-0006", "") + none, 2), "lab.dat");
    ASSERT_EQ(w->ListBox1->listCount(), 2);
    for (const char* ident : {"DC-0006", "DC-0007"})
        correct(ident, "Messschieber");
    const QString position = field(
        "select pruefpos_id from pruefpos_extern where benennung1 = 'Externe Kalibrierposition (Allgemein)'");
    pruefenAndTransfer();
    EXPECT_EQ(vtest::notTransferred(), QStringList());
    for (const char* ident : {"DC-0006", "DC-0007"}) {
        SCOPED_TRACE(ident);
        EXPECT_EQ(booking(ident), QStringLiteral("befund 0: %1 0/0 -").arg(position));
        EXPECT_EQ(field("select nextkal from artikel where ident_nr = ?", {u(ident)}), "2027-11-30");
    }
    EXPECT_EQ(w->StaticText18->text(), u("Die Prüfmitteldaten wurden erfolgreich übertragen."));
}

// A Prokal row on a new database: without a gauge type the row says what to
// set up; with one, the generic catalogue is offered and books the row.
TEST_P(GenericCatalogueRoad, AProkalRowIsOfferedTheGenericCatalogue) {
    open(&Menu::OpenProkalPMV, prokalFile(), "lab.pmv");
    ASSERT_EQ(w->ListBox1->listCount(), 1);
    select("MS-0001");
    // The load's check marked the row as the transfer would refuse it, in its words.
    EXPECT_EQ(
        w->StaticText13->text(),
        u("Kein Prüfmitteltyp: Tarvelo hat keinen Typ „Bügelmessschraube“, wie die Datei das Prüfmittel "
          "benennt (legen Sie ihn in Tarvelos Stammdaten an und öffnen Sie die Datei erneut, oder wählen "
          "Sie einen im Feld „PM-Typ“); kein Prüfkatalog (wählen Sie einen im Feld „Katalog“ oder in den "
          "Voreinstellungen „Generischen Prüfkatalog für alle PM benutzen“). Weder das Prüfmittel noch sein "
          "Typ noch die Datei nennen ein Prüfintervall; es bekommt 12 Monate."));
    EXPECT_EQ(w->popupMenuArtikelart->listCount(), 1);
    EXPECT_EQ(w->popupmenupruefkatalog->listCount(), 2);
    EXPECT_EQ(w->popupmenupruefkatalog->list(1), u("Externe Kalibrierung (Allgemein)"));

    // The type made in Tarvelo; the file opened again offers it.
    db->exec("insert into artikelart (artikelart_id, benennung1, intervall) values (1, 'Messschraube', 24)");
    open(&Menu::OpenProkalPMV, prokalFile(), "lab.pmv");
    correct("MS-0001", "Messschraube");
    select("MS-0001");
    EXPECT_EQ(w->StaticText13->text(), u("Prüfmittel nicht vorhanden und wird neu angelegt."));
    w->ListBox1->setListIndex(-1);
    pruefenAndTransfer();
    const QString position = field(
        "select pruefpos_id from pruefpos_extern where benennung1 = 'Externe Kalibrierposition (Allgemein)'");
    EXPECT_EQ(booking("MS-0001"), QStringLiteral("befund 1: %1 0/0 X").arg(position));
    EXPECT_EQ(field("select benennung1 from artikel where ident_nr = 'MS-0001'"), u("Bügelmessschraube"));
    EXPECT_EQ(field("select nextkal from artikel where ident_nr = 'MS-0001'"), "2028-11-28");
    EXPECT_EQ(w->StaticText18->text(), u("Die Prüfmitteldaten wurden erfolgreich übertragen."));
}

// The row's way out does what it says: the type made in Tarvelo as the file
// names the gauge is the row's once the file is opened again.
TEST_P(GenericCatalogueRoad, ATypeMadeAsTheFileNamesTheGaugeIsTheRowsWhenTheFileIsOpenedAgain) {
    open(&Menu::OpenProkalPMV, prokalFile(), "lab.pmv");
    select("MS-0001");
    ASSERT_TRUE(w->StaticText13->text().startsWith(
        u("Kein Prüfmitteltyp: Tarvelo hat keinen Typ „Bügelmessschraube“")))
        << w->StaticText13->text().toStdString();
    db->exec(
        "insert into artikelart (artikelart_id, benennung1, intervall) values (7, 'Bügelmessschraube', 24)");
    open(&Menu::OpenProkalPMV, prokalFile(), "lab.pmv");
    select("MS-0001");
    EXPECT_FALSE(w->StaticText13->text().contains(u("Prüfmitteltyp")))
        << w->StaticText13->text().toStdString();
    EXPECT_EQ(field("select pmtyp_id from vendrixdaten where pmidentnr = 'MS-0001'"), "7");
}

// A row the load gave 12 months, as nothing named its interval, follows the
// gauge type the user then picks for it, and the next check keeps that.
TEST_P(GenericCatalogueRoad, ARowGivenTwelveMonthsFollowsTheTypePickedForIt) {
    open(&Menu::OpenProkalPMV, prokalFile(), "lab.pmv");
    ASSERT_EQ(field("select intervall from vendrixdaten where pmidentnr = 'MS-0001'"), "12");
    db->exec("insert into artikelart (artikelart_id, benennung1, intervall) values (8, 'Messschraube', 36)");
    vendrix::LoadPMTypPopup();
    select("MS-0001");
    EXPECT_EQ(w->EditField3->text(), "12");
    ASSERT_TRUE(choose(w->popupMenuArtikelart, u("Messschraube")));
    EXPECT_EQ(w->EditField3->text(), "36") << "the field shows the type's interval";
    ASSERT_TRUE(choose(w->popupmenupruefkatalog, u("Externe Kalibrierung (Allgemein)")));
    w->PushButton2->click();
    flush();
    EXPECT_EQ(field("select intervall from vendrixdaten where pmidentnr = 'MS-0001'"), "36");
    EXPECT_EQ(field("select pmtyp_id from vendrixdaten where pmidentnr = 'MS-0001'"), "8");
    w->PushButtonPruefen->click();
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
    EXPECT_EQ(field("select intervall from vendrixdaten where pmidentnr = 'MS-0001'"), "36");
    select("MS-0001");
    EXPECT_FALSE(w->StaticText13->text().contains(u("12 Monate"))) << w->StaticText13->text().toStdString();
}

VENDRIX_ON_ALL_BACKENDS(GenericCatalogueRoad);

} // namespace
