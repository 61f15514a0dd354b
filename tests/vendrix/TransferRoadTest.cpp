// The user's road around a transfer in the companion's main window: a lab's
// file opened from the menu, "Prüfen" and "Übertragen" pressed, rows
// clicked in the list, a refused row corrected, a doubled ident deleted, the
// next file opened, a quit while the rows go in and the start after it;
// what the window offers after each job, as the user finds it.
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/LittleArrows.h"
#include "controls/PopupMenu.h"
#include "controls/Progress.h"
#include "controls/Screenshots.h"
#include "controls/StaticText.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "db/Encoding.h"
#include "db/SqliteConnection.h"
#include "support/HeldRow.h"
#include "support/OtherProgram.h"
#include "support/StepPatience.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/masterdata/MasterData.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/transfer/TransferJob.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <functional>
#include <memory>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;
using vendrix::Menu;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

using vtest::flush;

// A Decabase block of a gauge the database does not know; `name` is the
// gauge's designation, by which the load finds its type.
QStringList decabaseBlock(int id, const QString& ident, const char* name) {
    return {QStringLiteral("[STAMMDATEN (%1)]").arg(id),
            u("Identnr=") + ident,
            u("Benennung=") + u(name),
            u("Hersteller=Feinmess Süd"),
            QStringLiteral("[MESSDATEN (%1)]").arg(id),
            u("Prüfer=Jürgen Weiß"),
            u("Prüfentscheid=bedingt i.O."),
            u("Datum=30.11.2026"),
            u("Kalnummer=K-") + QString::number(id),
            u("Seite=1"),
            u("==")};
}

using vtest::decabaseFile;
using vtest::prokalFile;

// A TRVXML file of gauges the database does not know, without a gauge type.
QByteArray trvXmlFile(const QStringList& idents) {
    QString gauges;
    int id = 0;
    for (const QString& ident : idents)
        gauges += QStringLiteral(
                      "<GAGE><GAGEDATA><GAGEID>%1</GAGEID><IDENTNO>%2</IDENTNO>"
                      "<GAGETYPE>0</GAGETYPE><INSPCATALOG>Kat A</INSPCATALOG>"
                      "<CERTIFICATEID>NA</CERTIFICATEID><INSPECTOR>Labor</INSPECTOR>"
                      "<RESULT>1</RESULT><REMARKS>NA</REMARKS></GAGEDATA><INSPDATA><PART>"
                      "<PARTNO>1</PARTNO><INSPECTION><INSPSTEP>Länge</INSPSTEP><MARK>NA</MARK>"
                      "<TARGET>10000</TARGET><HT>1000</HT><LT>-1000</LT><VALUE>10200</VALUE><UNIT>1</UNIT>"
                      "<REMARK>NA</REMARK></INSPECTION></PART></INSPDATA></GAGE>")
                      .arg(++id)
                      .arg(ident);
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><HEAD><VERSION>1000</VERSION>"
                           "<ORDERNO>A-77</ORDERNO><CUSTOMERNO>K-100</CUSTOMERNO><DATE>2026-12-03</DATE>"
                           "</HEAD><BODY>") +
            gauges + QStringLiteral("</BODY></ROOT>\n"))
        .toUtf8();
}

// The rows the report of "Prüfen" lists, each "ident: what it says".
QStringList reportedRows(vendrix::DialogStatus& report) {
    QStringList rows;
    for (int r = 0; r < report.ListBox1->listCount(); ++r)
        rows << report.ListBox1->cell(r, 0) + ": " + report.ListBox1->cell(r, 1);
    return rows;
}

// The companion on a database as the program makes it, started as a user
// starts it: "Expert Modus", "Nicht vorhandene Prüfmittel neu anlegen" and
// every row on the generic external catalogue, from the preferences.
class VendrixTransferRoad : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        QFile::remove(vendrix::interruptedTransferPath());
        db = std::make_unique<vtest::Database>(GetParam(), false);
        ASSERT_TRUE(vtest::writeBothPreferences(
            static_cast<int>(GetParam()), QStringLiteral("K-100"),
            QStringLiteral(
                "<EXPERTMODE>1</EXPERTMODE><ADDNEWPM>1</ADDNEWPM><EXPERTOPTION1>1</EXPERTOPTION1>")));
        db->exec("insert into artikelart (artikelart_id, benennung1, intervall) values "
                 "(1, 'Messschieber 150', 12), (2, ?, 24)",
                 {u("Bügelmessschraube")});
        transactions::setClock([] { return QDateTime(QDate(2026, 12, 2), QTime(9, 30)); });
        start();
    }
    void TearDown() override {
        controls::waitForAllJobs();
        transactions::setClock({});
        if (Fenster1::isOpen()) Fenster1::get()->close();
        for (QWidget* d : std::initializer_list<QWidget*>{
                 vendrix::DialogStatus::isOpen() ? vendrix::DialogStatus::get() : nullptr,
                 vendrix::DialogStatusTransfer::isOpen() ? vendrix::DialogStatusTransfer::get() : nullptr,
                 vendrix::DialogNotTransferred::isOpen() ? vendrix::DialogNotTransferred::get() : nullptr})
            if (d) d->close();
        flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        QFile::remove(vendrix::interruptedTransferPath());
    }

    // The program's start: the window opens, reads the preferences and connects.
    void start() {
        w = Fenster1::get();
        flush();
        ASSERT_EQ(w->connected, 1) << vtest::texts(responder).join('|').toStdString();
        ASSERT_TRUE(App.expertmode && App.addnewpm && App.usegeneric);
    }

    QString write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The menu's road: the format's item, the file chosen, the load and its check to their end.
    void open(QAction* Menu::*item, const QString& path) {
        emit w->menu->UntitledMenu5->aboutToShow();
        ASSERT_TRUE((w->menu->*item)->isEnabled());
        responder.queueAnswer(path);
        (w->menu->*item)->trigger();
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
        closeResults();
    }
    // The result windows a job left, closed by their "OK".
    void closeResults() { vtest::closeResultWindows(); }
    // A click on the button, and the job it starts to its end.
    void press(controls::PushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
    }
    int rowOf(const QString& ident) const {
        for (int row = 0; row < w->ListBox1->listCount(); ++row)
            if (w->ListBox1->cell(row, 0) == ident) return row;
        return -1;
    }
    // A click on the listed row of an ident, where the list shows it.
    void click(const QString& ident, int nth = 0) {
        int row = -1;
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            if (w->ListBox1->cell(r, 0) == ident && nth-- == 0) row = r;
        ASSERT_GE(row, 0) << ident.toStdString();
        QTreeView* view = w->ListBox1->treeWidget();
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        flush();
    }
    // An entry of a popup chosen from the keyboard, as a user steps to it.
    void pick(controls::PopupMenu* popup, const QString& text) {
        ASSERT_TRUE(popup->isEnabled()) << popup->objectName().toStdString();
        popup->setFocus();
        QTest::keyClick(popup, Qt::Key_Home);
        for (int i = 0; i < popup->listCount() && popup->text() != text; ++i)
            QTest::keyClick(popup, Qt::Key_Down);
        ASSERT_EQ(popup->text(), text);
        flush();
    }
    // A lab file of calipers DC-0001 to DC-<count>, opened by the menu and
    // checked by "Prüfen"; its path.
    QString openAndCheckCalipers(const char* name, int count) {
        QStringList body;
        for (int i = 1; i <= count; ++i)
            body += decabaseBlock(i, QStringLiteral("DC-%1").arg(i, 4, 10, QChar('0')), "Messschieber 150");
        const QString path = write(name, decabaseFile(body, count));
        open(&Menu::OpenDecabaseDAT, path);
        press(w->PushButtonPruefen);
        closeResults();
        return path;
    }
    // "Kalibrierschein öffnen..." of the "Datei" menu, the file chosen.
    void chooseCertificate(const QString& path) {
        emit w->menu->UntitledMenu5->aboutToShow();
        ASSERT_TRUE(w->menu->DateiKalibrierscheinoeffnen->isEnabled());
        responder.queueAnswer(path);
        w->menu->DateiKalibrierscheinoeffnen->trigger();
        flush();
    }
    // "Löschen" of the "Bearbeiten" menu, answered with "Löschen".
    void deleteSelected() {
        emit w->menu->UntitledMenu2->aboutToShow();
        ASSERT_TRUE(w->menu->EditClear->isEnabled());
        responder.queueAnswer(0);
        w->menu->EditClear->trigger();
        flush();
    }
    QString field(const QString& sql, const trvdb::Params& p = {}) const { return db->field(sql, p); }
    int gauges(const char* ident) const {
        return field("select count(*) from artikel where ident_nr = ?", {u(ident)}).toInt();
    }
    QStringList stopBoxes() const {
        QStringList out;
        for (const controls::DialogRequest& d : responder.shown)
            if (d.kind == controls::DialogKind::Stop) out << d.title + QLatin1Char('|') + d.text;
        return out;
    }
    // What the window offers now, control by control.
    QString offered() const {
        QStringList on;
        for (QWidget* c : std::initializer_list<QWidget*>{
                 w->ListBox1, w->PushButtonPruefen, w->PushButtonTransfer, w->CheckBox1, w->PushButton2,
                 w->EditField1, w->popupMenuArtikelart, w->popupMenuKST, w->popupmenupruefkatalog,
                 w->EditField3, w->LittleArrows1})
            if (c->isEnabled()) on << c->objectName();
        return on.join(' ');
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    QTemporaryDir dir;
    Fenster1* w = nullptr;
};

// After "Übertragen" the window offers what its rows call for: the list,
// "Prüfen" and the option stay the user's; a refused row is clicked and
// corrected, a doubled ident deleted, and the next check and transfer book
// them. A row the database refuses is named in the list of the rows not
// transferred, not in a box that holds the run.
TEST_P(VendrixTransferRoad, AfterATransferTheRowsCanBeCorrectedDeletedAndTransferred) {
    if (db->server())
        db->exec("create trigger block_dc4 before insert on artikel for each row begin"
                 " if new.ident_nr = 'DC-0004' then signal sqlstate '45000' set message_text = 'blocked';"
                 " end if; end");
    else
        db->exec("create trigger block_dc4 before insert on artikel when new.ident_nr = 'DC-0004'"
                 " begin select raise(abort, 'blocked'); end");
    open(&Menu::OpenDecabaseDAT,
         write("lab.dat", decabaseFile(decabaseBlock(1, "DC-0001", "Messschieber 150") +
                                       decabaseBlock(2, "DC-0002", "Bügel") +
                                       decabaseBlock(3, "DC-0003", "Messschieber 150") +
                                       decabaseBlock(4, "DC-0003", "Messschieber 150") +
                                       decabaseBlock(5, "DC-0004", "Messschieber 150"))));
    ASSERT_EQ(w->ListBox1->listCount(), 5);
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled()) << "a load waits for \"Prüfen\"";
    press(w->PushButtonPruefen);
    closeResults();
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled()) << vtest::texts(responder).join('|').toStdString();
    responder.shown.clear();
    press(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
    EXPECT_EQ(gauges("DC-0001"), 1);
    EXPECT_EQ(stopBoxes(), QStringList());
    const QString listed = vtest::notTransferred().join('|');
    EXPECT_TRUE(listed.contains(u("DC-0004: Eine Regel der Datenbank"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(u("DC-0002: "))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(u("DC-0003: "))) << listed.toStdString();
    closeResults();

    // Nothing selected: the list, "Prüfen" and the option are there, the rest waits for a row.
    EXPECT_EQ(offered(), "ListBox1 PushButtonPruefen CheckBox1");
    // The booked row says so and offers nothing to correct.
    click("DC-0001");
    EXPECT_EQ(w->StaticText13->text(),
              u("Bereits übertragen: die Prüfergebnisse dieser Zeile sind gebucht."));
    EXPECT_FALSE(w->PushButton2->isEnabled());
    // The refused row takes its type and its correction.
    click("DC-0002");
    ASSERT_EQ(w->ListBox1->listIndex(), rowOf("DC-0002"));
    EXPECT_TRUE(w->PushButton2->isEnabled());
    pick(w->popupMenuArtikelart, u("Bügelmessschraube"));
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    flush();
    EXPECT_EQ(field("select pmtyp_id from vendrixdaten where pmidentnr = 'DC-0002'"), "2");
    // One row of the doubled ident goes.
    click("DC-0003", 1);
    deleteSelected();
    EXPECT_EQ(w->ListBox1->listCount(), 4);
    EXPECT_EQ(field("select count(*) from vendrixdaten where pmidentnr = 'DC-0003'"), "1");

    press(w->PushButtonPruefen);
    closeResults();
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled()) << vtest::texts(responder).join('|').toStdString();
    responder.shown.clear();
    press(w->PushButtonTransfer);
    EXPECT_EQ(gauges("DC-0002"), 1);
    EXPECT_EQ(field("select artikelart_id from artikel where ident_nr = 'DC-0002'"), "2");
    EXPECT_EQ(gauges("DC-0003"), 1);
    EXPECT_EQ(gauges("DC-0004"), 0);
    EXPECT_EQ(stopBoxes(), QStringList());
    closeResults();
    EXPECT_EQ(offered(), "ListBox1 PushButtonPruefen CheckBox1");
}

// A TRVXML file opened after a transfer: its rows take a click, a gauge type
// and a certificate; "Übertragen" waits for "Prüfen" whatever the last
// check found.
TEST_P(VendrixTransferRoad, TheNextFileAfterATransferIsWorkedOnAsTheFirst) {
    open(&Menu::OpenDecabaseDAT,
         write("lab.dat", decabaseFile(decabaseBlock(1, "DC-0001", "Messschieber 150"))));
    press(w->PushButtonPruefen);
    closeResults();
    press(w->PushButtonTransfer);
    closeResults();
    ASSERT_EQ(gauges("DC-0001"), 1);
    ASSERT_FALSE(w->EditStueckzahl->text().isEmpty());

    open(&Menu::OpenTRVXML, write("auftrag.trvxml", trvXmlFile({u("TX-0001"), u("TX-0002")})));
    ASSERT_EQ(w->ListBox1->listCount(), 2) << vtest::texts(responder).join('|').toStdString();
    // The header is this file's, which names no clerk and no piece count.
    EXPECT_EQ(w->EditBearbeiter->text(), QString());
    EXPECT_EQ(w->EditStueckzahl->text(), QString());
    EXPECT_EQ(w->EditField2->text(), QString());
    EXPECT_TRUE(w->ListBox1->isEnabled());
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
    click("TX-0002");
    ASSERT_EQ(w->ListBox1->listIndex(), rowOf("TX-0002"));
    EXPECT_TRUE(w->PushButton2->isEnabled());
    pick(w->popupMenuArtikelart, u("Messschieber 150"));
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    flush();
    EXPECT_EQ(field("select pmtyp_id from vendrixdaten where pmidentnr = 'TX-0002'"), "1");
    // A certificate for all rows lands on every row of this file.
    const QString certificate = write("KS-77.pdf", "%PDF-1.4");
    vtest::dropOn(w->EditField2, {certificate});
    EXPECT_EQ(w->EditField2->text(), "KS-77.pdf");
    EXPECT_EQ(field("select count(*) from vendrixdaten where kalib_schein = 'KS-77.pdf'"), "2");
}

// A new file's rows wait for "Prüfen", whatever the last check found and
// whichever road opened the file: the menu or a drop on the window.
TEST_P(VendrixTransferRoad, EveryNewLoadWaitsForPruefen) {
    const QString dat = write("lab.dat", decabaseFile(decabaseBlock(1, "DC-0001", "Messschieber 150")));
    const QString next = write("next.dat", decabaseFile(decabaseBlock(1, "DC-0009", "Messschieber 150")));
    const QString pmv = write("lab.pmv", prokalFile());
    const QString xml = write("auftrag.trvxml", trvXmlFile({u("TX-0001")}));
    const struct {
        const char* road;
        std::function<void()> load;
        const char* ident;
    } loads[] = {
        {"Decabase dropped", [&] { vtest::dropOn(w, {next}); }, "DC-0009"},
        {"Prokal from the menu", [&] { open(&Menu::OpenProkalPMV, pmv); }, "MS-0001"},
        {"TRVXML dropped", [&] { vtest::dropOn(w, {xml}); }, "TX-0001"},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.road);
        open(&Menu::OpenDecabaseDAT, dat);
        press(w->PushButtonPruefen);
        closeResults();
        ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
        l.load();
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
        closeResults();
        ASSERT_GE(rowOf(u(l.ident)), 0) << vtest::texts(responder).join('|').toStdString();
        EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
        EXPECT_TRUE(w->PushButtonPruefen->isEnabled());
    }
}

// The single-user file damaged after "Prüfen", on a page the transfer never
// reads: "Übertragen" reads the file whole first and refuses it in the start's
// words, and nothing is booked.
TEST_P(VendrixTransferRoad, AFileDamagedAfterPruefenIsRefusedBeforeTheTransferWrites) {
    if (GetParam() != BackendKind::SqliteFile) GTEST_SKIP() << "the single-user file only";
    openAndCheckCalipers("lab.dat", 5);
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    db->exec("create table filler (x text)");
    db->exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
             "insert into filler (x) select 'a text long enough to fill the pages of the table' from n");
    const int page = field("select pageno from dbstat where name = 'filler' and pagetype = 'leaf' "
                           "order by pageno limit 1 offset 2")
                         .toInt();
    const int size = field("pragma page_size").toInt();
    ASSERT_GT(page, 1);
    const QString file = vtest::prefsFile(paths::DatabaseFileName);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(page - 1) * size));
        f.write(QByteArray(size, '\0'));
    }
    responder.shown.clear();
    press(w->PushButtonTransfer);
    EXPECT_EQ(
        vtest::texts(responder),
        QStringList({u("Sie haben keine Kalibrierscheindatei ausgewählt?"),
                     u("Die Datenbankdatei %1 ist beschädigt; TarveloVendrix arbeitet nicht mit ihr. Legen "
                       "Sie eine Sicherung der Datei an ihre Stelle und starten Sie TarveloVendrix erneut.")
                         .arg(QDir::toNativeSeparators(file))}));
    EXPECT_EQ(field("select count(*) from artikel where ident_nr like 'DC-%'"), "0");
    closeResults();
}

// The single-user file damaged while the rows go in, on the pages of the
// gauges the transfer writes: the damage is told in the start's words, never
// in SQLite's, nor as the name of the rating that meets it next.
TEST_P(VendrixTransferRoad, DamageMetDuringATransferIsToldInTheStartsWords) {
    if (GetParam() != BackendKind::SqliteFile) GTEST_SKIP() << "the single-user file only";
    openAndCheckCalipers("gross.dat", 40);
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    const QString file = vtest::prefsFile(paths::DatabaseFileName);
    const int size = field("pragma page_size").toInt();
    QObject thisTest;
    bool damaged = false;
    QObject::connect(w->ProgressBar2, &QProgressBar::valueChanged, &thisTest, [&](int v) {
        if (damaged || v <= 0) return;
        damaged = true;
        QFile f(file);
        if (!f.open(QIODevice::ReadWrite)) return;
        // Every page of the gauges' table and its indexes, and a new change
        // counter, so that the program reads them from the disk again.
        auto direct = db->direct();
        trvdb::Cursor cur = direct->query("select pageno from dbstat where name in "
                                          "(select name from sqlite_master where tbl_name = 'artikel')");
        std::vector<int> zeroed;
        for (; !cur.isNil() && !cur.eof(); cur.moveNext())
            zeroed.push_back(cur.text(1).toInt());
        cur.close();
        direct.reset();
        for (int page : zeroed) {
            f.seek(qint64(page - 1) * size);
            f.write(QByteArray(size, '\0'));
        }
        f.seek(24);
        QByteArray counter = f.read(4);
        counter[3] = char(counter[3] + 1);
        f.seek(24);
        f.write(counter);
    });
    responder.shown.clear();
    press(w->PushButtonTransfer);
    ASSERT_TRUE(damaged);
    const QStringList told = vtest::texts(responder);
    EXPECT_TRUE(
        told.contains(u("Die Datenbankdatei %1 ist beschädigt; TarveloVendrix arbeitet nicht mit ihr. "
                        "Legen Sie eine Sicherung der Datei an ihre Stelle und starten Sie "
                        "TarveloVendrix erneut.")
                          .arg(QDir::toNativeSeparators(file))))
        << told.join('|').toStdString();
    for (const QString& text : told) {
        EXPECT_FALSE(text.contains("malformed")) << text.toStdString();
        EXPECT_FALSE(text.contains("Keine Daten gefunden")) << text.toStdString();
    }
    closeResults();
}

// A transfer of five gauges, then the file damaged before the orderly end:
// the end tells since when a reset to the start's copy throws work away and
// how many of this session's bookings are among it.
TEST_P(VendrixTransferRoad, TheEndOfADamagedFileTellsTheBookingsAResetThrowsAway) {
    if (GetParam() != BackendKind::SqliteFile) GTEST_SKIP() << "the single-user file only";
    openAndCheckCalipers("lab.dat", 5);
    press(w->PushButtonTransfer);
    closeResults();
    ASSERT_EQ(field("select count(*) from artikel where ident_nr like 'DC-%'"), "5");
    db->exec("create table filler (x text)");
    db->exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
             "insert into filler (x) select 'a text long enough to fill the pages of the table' from n");
    const int page = field("select pageno from dbstat where name = 'filler' and pagetype = 'leaf' "
                           "order by pageno limit 1 offset 2")
                         .toInt();
    const int size = field("pragma page_size").toInt();
    ASSERT_GT(page, 1);
    {
        QFile f(vtest::prefsFile(paths::DatabaseFileName));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(page - 1) * size));
        f.write(QByteArray(size, '\0'));
    }
    const QString copy = vtest::prefsFile(paths::BackupFileName);
    const QString since = QFileInfo(copy).lastModified().toString("dd.MM.yyyy HH:mm");
    responder.shown.clear();
    w->close();
    flush();
    const QString told = vtest::texts(responder).join('|');
    EXPECT_TRUE(told.contains(u("ist beim Beenden beschädigt"))) << told.toStdString();
    EXPECT_TRUE(told.contains(u("alles, was seit %1 gespeichert wurde, geht dabei verloren. Darunter sind "
                                "die 5 Buchungen dieser Nutzung.")
                                  .arg(since)))
        << told.toStdString();
    EXPECT_TRUE(QFile::exists(copy)) << "the copy of the start is the last sound state";
    QFile::remove(copy);
    QFile::remove(vtest::prefsFile(paths::CopyKeptFileName));
}

// A quit while the rows go in: the words say the program ends after the
// gauge at hand and the rest is not transferred; the next start tells how
// many rows of which file were booked and that the file is read again.
TEST_P(VendrixTransferRoad, AQuitDuringATransferIsToldAsItHappensAndAtTheNextStart) {
    const QString path = openAndCheckCalipers("gross.dat", 40);
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    QString line, waiting;
    QPointer<Fenster1> window(w);
    QObject thisTest;
    bool asked = false;
    QObject::connect(w->ProgressBar2, &QProgressBar::valueChanged, &thisTest, [&](int v) {
        if (asked || v <= 0 || !vendrix::Status6::isOpen()) return;
        asked = true;
        w->windowHandle()->close();
        line = w->StaticText18->text();
        waiting = vendrix::Status6::get()->message();
    });
    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    for (int i = 0; i < 100 && window && window->isVisible(); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(asked);
    ASSERT_TRUE(!window || !window->isVisible());
    const QString ends = u("Das Programm wird nach dem laufenden Prüfmittel beendet; die übrigen Prüfmittel "
                           "werden nicht übertragen. Bitte warten...");
    EXPECT_EQ(line, ends);
    EXPECT_EQ(waiting, ends);
    const int booked = field("select count(*) from artikel where ident_nr like 'DC-%'").toInt();
    EXPECT_GE(booked, 1);
    EXPECT_LT(booked, 40);
    closeResults();
    flush();

    responder.shown.clear();
    start();
    const QString told = u("Beim letzten Beenden wurde die Übertragung der Datei „%1“ nach dem laufenden "
                           "Prüfmittel angehalten: %2 von 40 Prüfmitteln sind übertragen, die übrigen nicht. "
                           "Lesen Sie die Datei erneut ein und übertragen Sie die übrigen Prüfmittel.")
                             .arg(QDir::toNativeSeparators(path))
                             .arg(booked);
    EXPECT_EQ(vtest::texts(responder), QStringList{told});
    // Told once: the start after it says nothing more.
    w->close();
    flush();
    responder.shown.clear();
    start();
    EXPECT_EQ(vtest::texts(responder), QStringList());
}

// Another program (a sqlite3 shell) holds the file's write lock through
// "Übertragen": the transfer waits for it in words that name it, said in its
// own waiting window (no box over it), then stops
// in one box that says how many rows stay for the next "Übertragen", and
// books none of them by halves. Once the shell commits, "Übertragen" books
// every row once.
TEST_P(VendrixTransferRoad, ATransferTheOtherProgramHoldsTheFileFromStopsOnceAndBooksItsRowsLater) {
    if (GetParam() != BackendKind::SqliteFile) GTEST_SKIP() << "the file's write lock";
    openAndCheckCalipers("held.dat", 20);
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    auto* sqlite = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
    ASSERT_NE(sqlite, nullptr);
    const QString vorgaenge = field("select count(*) from vorgang");
    const testenv::ShortPatience patience;
    auto shell = std::make_unique<otherprogram::WritingShell>(sqlite->databaseFile());
    {
        otherprogram::PlayedWait wait;
        press(w->PushButtonTransfer);
        EXPECT_EQ(wait.boxSaid, QString());
        EXPECT_TRUE(wait.windowsSaid.contains(
            u("Warte auf das andere Programm, das gerade in die Datenbankdatei schreibt …")))
            << wait.windowsSaid.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(stopBoxes(),
              QStringList{u("Übertragung nicht vollständig|Die Übertragung wurde angehalten: Ein "
                            "anderes Programm schreibt gerade in die Datenbankdatei. 0 von 20 "
                            "Prüfmitteln wurden übertragen; 20 bleiben eingelesen und ungebucht. "
                            "Bitte wählen Sie „Prüfen“ und dann „Übertragen“, wenn es fertig ist.")});
    EXPECT_EQ(gauges("DC-0001") + gauges("DC-0020"), 0);
    EXPECT_EQ(field("select count(*) from vorgang"), vorgaenge);
    closeResults();

    ASSERT_TRUE(shell->commit());
    shell.reset();
    responder.shown.clear();
    // As the stop box says: "Prüfen", then "Übertragen".
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
    press(w->PushButtonPruefen);
    closeResults();
    press(w->PushButtonTransfer);
    closeResults();
    EXPECT_EQ(stopBoxes(), QStringList());
    EXPECT_EQ(field("select count(*) from artikel where ident_nr like 'DC-%'"), "20");
    EXPECT_EQ(field("select count(distinct artikel_id) from vorgang where artikel_id in"
                    " (select artikel_id from artikel where ident_nr like 'DC-%')"),
              "20");
    EXPECT_EQ(field("select count(*) from vorgang where artikel_id in"
                    " (select artikel_id from artikel where ident_nr like 'DC-%')")
                  .toInt(),
              field("select count(*) from vorgang").toInt() - vorgaenge.toInt());
}

// Another desk holds the row every new gauge's id is decided under (on the
// file another program, a sqlite3 shell, holds the file's write lock) while
// "Übertragen" books two new gauges, each alone. Held past the job's
// patience, the transfer waits in a job's words and stops once in its own
// (never a save's "Ihre Eingaben …"), nothing booked; the next "Prüfen" and
// "Übertragen", while the desk holds longer than a save's attempts last but
// less than the patience, wait and book both gauges with no box.
TEST_P(VendrixTransferRoad, NewGaugesWaitForAnotherDeskWithTheJobsPatienceAndStopInItsWords) {
    const bool file = GetParam() == BackendKind::SqliteFile;
    openAndCheckCalipers("held.dat", 2);
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    auto* sqlite = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
    if (file) {
        ASSERT_NE(sqlite, nullptr);
    } else {
        // Each attempt fails at once, so that a save's twelve would be over
        // long before the desk lets go.
        ASSERT_TRUE(trvdb::executeAlone(*core().connectionFor(core().netdb),
                                        QStringLiteral("set session innodb_lock_wait_timeout = 0")));
    }
    const QString waiting =
        file ? u("Warte auf das andere Programm, das gerade in die Datenbankdatei schreibt …")
             : u("Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …");
    const QString idLock = QStringLiteral("select last_id from trv_lastid where lastid_id = 1 for update");
    // What the waiting windows say while the transfer runs.
    QStringList said;
    QTimer sampling;
    sampling.setInterval(2);
    QObject::connect(&sampling, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<controls::ProgressWindow*>(top))
                if (box->isVisible() && !said.contains(box->message())) said << box->message();
    });
    const auto noSavesWords = [&] {
        EXPECT_FALSE(vtest::texts(responder).join('|').contains(u("Ihre Eingaben")))
            << vtest::texts(responder).join('|').toStdString();
    };

    {
        SCOPED_TRACE("held past the patience");
        const testenv::ShortPatience patience(2000);
        std::unique_ptr<otherprogram::WritingShell> shell;
        std::unique_ptr<testenv::HeldRow> desk;
        if (file) {
            shell = std::make_unique<otherprogram::WritingShell>(sqlite->databaseFile());
        } else {
            desk = std::make_unique<testenv::HeldRow>(db->direct(), idLock);
            ASSERT_TRUE(desk->held());
        }
        sampling.start();
        press(w->PushButtonTransfer);
        sampling.stop();
        EXPECT_TRUE(said.contains(waiting)) << said.join(" | ").toStdString();
        EXPECT_EQ(
            stopBoxes(),
            QStringList{file ? u("Übertragung nicht vollständig|Die Übertragung wurde angehalten: Ein "
                                 "anderes Programm schreibt gerade in die Datenbankdatei. 0 von 2 "
                                 "Prüfmitteln wurden übertragen; 2 bleiben eingelesen und ungebucht. "
                                 "Bitte wählen Sie „Prüfen“ und dann „Übertragen“, wenn es fertig ist.")
                             : u("Übertragung nicht vollständig|Die Übertragung wurde angehalten: Andere "
                                 "Arbeitsplätze hielten dieselben Daten so lange gesperrt, dass sie "
                                 "abgebrochen wurde. 0 von 2 Prüfmitteln wurden übertragen; 2 bleiben "
                                 "eingelesen und ungebucht. Bitte wählen Sie später „Prüfen“ und dann "
                                 "„Übertragen“.")});
        noSavesWords();
        EXPECT_EQ(gauges("DC-0001") + gauges("DC-0002"), 0);
        if (shell) {
            ASSERT_TRUE(shell->commit());
        }
    }
    closeResults();
    responder.shown.clear();
    said.clear();

    {
        SCOPED_TRACE("let go within the patience");
        const testenv::ShortPatience patience(20000);
        // As the stop box says: "Prüfen", then "Übertragen".
        press(w->PushButtonPruefen);
        closeResults();
        ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
        QFile::remove(logFilePath());
        std::unique_ptr<otherprogram::WritingShell> shell;
        std::unique_ptr<testenv::HeldRow> desk;
        const QObject thisCase; // the commit goes with the case, fired or not
        if (file) {
            // Past one of the window's waits for the other program (three seconds).
            shell = std::make_unique<otherprogram::WritingShell>(sqlite->databaseFile());
            QTimer::singleShot(6500, Qt::PreciseTimer, &thisCase, [&] { EXPECT_TRUE(shell->commit()); });
        } else {
            desk = std::make_unique<testenv::HeldRow>(db->direct(), idLock, std::chrono::milliseconds(2500));
            ASSERT_TRUE(desk->held());
        }
        sampling.start();
        press(w->PushButtonTransfer);
        sampling.stop();
        desk.reset();
        QFile log(logFilePath());
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        EXPECT_TRUE(said.contains(waiting)) << said.join(" | ").toStdString();
        // More attempts than a save makes, on a server.
        if (!file) {
            EXPECT_TRUE(logged.contains(QLatin1String("attempt 13:"))) << logged.toStdString();
        }
        EXPECT_EQ(stopBoxes(), QStringList());
        noSavesWords();
        EXPECT_EQ(gauges("DC-0001"), 1);
        EXPECT_EQ(gauges("DC-0002"), 1);
    }
}

// Another desk takes the row new gauges' ids are decided under once the
// transfer has booked its first rows, and holds it past the job's patience:
// the run stops, and the main window's line says how many of how many were
// transferred, as the stop box and the rows do.
TEST_P(VendrixTransferRoad, AStoppedTransferSaysInTheMainWindowHowManyItBooked) {
    if (GetParam() == BackendKind::SqliteFile) GTEST_SKIP() << "another desk's row lock";
    openAndCheckCalipers("held.dat", 20);
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    const testenv::ShortPatience patience(2000);
    std::unique_ptr<testenv::HeldRow> desk;
    QTimer watching;
    watching.setInterval(2);
    QObject::connect(&watching, &QTimer::timeout, [&] {
        if (desk || w->ProgressBar2->value() <= 0) return;
        desk = std::make_unique<testenv::HeldRow>(
            db->direct(), QStringLiteral("select last_id from trv_lastid where lastid_id = 1 for update"));
        EXPECT_TRUE(desk->held());
    });
    watching.start();
    press(w->PushButtonTransfer);
    watching.stop();
    desk.reset();
    const int booked = field("select count(*) from artikel where ident_nr like 'DC-%'").toInt();
    ASSERT_GT(booked, 0);
    ASSERT_LT(booked, 20);
    EXPECT_EQ(stopBoxes(),
              QStringList{u("Übertragung nicht vollständig|Die Übertragung wurde angehalten: Andere "
                            "Arbeitsplätze hielten dieselben Daten so lange gesperrt, dass sie "
                            "abgebrochen wurde. %1 von 20 Prüfmitteln wurden übertragen; %2 bleiben "
                            "eingelesen und ungebucht. Bitte wählen Sie später „Prüfen“ und dann "
                            "„Übertragen“.")
                              .arg(booked)
                              .arg(20 - booked)});
    EXPECT_EQ(w->StaticText18->text(), u("%1 von 20 Prüfmitteln wurden übertragen.").arg(booked));
}

// In generic mode "Übertragen" finds the generic external catalogue's link
// to its position gone and makes it again while another desk holds the row
// a new catalogue's id is decided under (on the file another program holds
// the file's write lock), longer than a save's attempts last: the transfer
// waits with the job's patience, in a job's words, then makes the link and
// books the rows, with no box.
TEST_P(VendrixTransferRoad, TheGenericCatalogueWaitsForAnotherDeskWithTheJobsPatience) {
    const bool file = GetParam() == BackendKind::SqliteFile;
    openAndCheckCalipers("generic.dat", 2);
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    const QString katalog = field(QStringLiteral("select pruefkatalog_id from pruefkatalog where ") +
                                  QLatin1String(vendrix::GenericCondition));
    ASSERT_FALSE(katalog.isEmpty());
    db->exec("delete from pruefkatalogpos_extern where pruefkatalog_id = ?", {katalog.toInt()});
    auto* sqlite = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
    if (file) {
        ASSERT_NE(sqlite, nullptr);
    } else {
        ASSERT_TRUE(trvdb::executeAlone(*core().connectionFor(core().netdb),
                                        QStringLiteral("set session innodb_lock_wait_timeout = 0")));
    }
    const testenv::ShortPatience patience(20000);
    QStringList said;
    QTimer sampling;
    sampling.setInterval(2);
    QObject::connect(&sampling, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<controls::ProgressWindow*>(top))
                if (box->isVisible() && !said.contains(box->message())) said << box->message();
    });
    QFile::remove(logFilePath());
    std::unique_ptr<otherprogram::WritingShell> shell;
    std::unique_ptr<testenv::HeldRow> desk;
    const QObject thisTest; // the commit goes with the test, fired or not
    if (file) {
        shell = std::make_unique<otherprogram::WritingShell>(sqlite->databaseFile());
        QTimer::singleShot(6500, Qt::PreciseTimer, &thisTest, [&] { EXPECT_TRUE(shell->commit()); });
    } else {
        desk = std::make_unique<testenv::HeldRow>(
            db->direct(), QStringLiteral("select last_id from trv_lastid where lastid_id = 11 for update"),
            std::chrono::milliseconds(2500));
        ASSERT_TRUE(desk->held());
    }
    sampling.start();
    press(w->PushButtonTransfer);
    sampling.stop();
    desk.reset();
    QFile log(logFilePath());
    const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_TRUE(
        said.contains(file ? u("Warte auf das andere Programm, das gerade in die Datenbankdatei schreibt …")
                           : u("Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …")))
        << said.join(" | ").toStdString();
    if (!file) {
        EXPECT_TRUE(
            logged.contains(QLatin1String("UpdateGenericKatalog: clash with another desk, attempt 13:")))
            << logged.toStdString();
    }
    EXPECT_EQ(stopBoxes(), QStringList());
    EXPECT_FALSE(vtest::texts(responder).join('|').contains(u("Ihre Eingaben")))
        << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(
        field("select count(*) from pruefkatalogpos_extern where pruefkatalog_id = ?", {katalog.toInt()}),
        "1");
    EXPECT_EQ(gauges("DC-0001"), 1);
    EXPECT_EQ(gauges("DC-0002"), 1);
}

// A Decabase block of a gauge the database does not know, with the test
// date and verdict the lab wrote.
QStringList labBlock(int id, const QString& ident, const char* name, const char* date, const char* verdict) {
    QStringList b = decabaseBlock(id, ident, name);
    for (QString& line : b) {
        if (line.startsWith(u("Datum="))) line = u("Datum=") + u(date);
        if (line.startsWith(u("Prüfentscheid="))) line = u("Prüfentscheid=") + u(verdict);
    }
    return b;
}

// What "Prüfen" shows red, each "ident: cause" as its status line says it
// when the row is clicked, and what the report lists.
struct RedRows {
    QStringList list, report;
};

// Every row the transfer refuses is red after "Prüfen", with the very words
// the transfer then lists it with; the rows "Prüfen" passes are booked as it
// decided them, a verdict found by the one rule for names on every back-end.
TEST_P(VendrixTransferRoad, PruefenShowsEveryRowTheTransferRefusesInTheTransfersWords) {
    open(&Menu::OpenDecabaseDAT,
         write("lab.dat",
               decabaseFile(labBlock(1, "DC-0001", "Messschieber 150", "30.11.2026", "bedingt i.O.") +
                                labBlock(2, "DC-0002", "Messschieber 150", "31.02.2024", "i.O.") +
                                labBlock(3, "DC-0003", "Messschieber 150", "30.11.2026", "vielleicht") +
                                labBlock(4, "DC-0004", "Messschieber 150", "30.11.2026", " N.I.O. ") +
                                labBlock(5, "DC-0005", "Unbekannt", "30.11.2026", "i.O.") +
                                labBlock(6, "DC-0006", "Messschieber 150", "30.11.2026", "i.O.") +
                                labBlock(7, "dc-0006", "Messschieber 150", "30.11.2026", "i.O."),
                            7)));
    ASSERT_EQ(w->ListBox1->listCount(), 7) << vtest::texts(responder).join('|').toStdString();
    press(w->PushButtonPruefen);
    ASSERT_TRUE(vendrix::DialogStatus::isOpen()) << vtest::texts(responder).join('|').toStdString();
    vendrix::DialogStatus* report = vendrix::DialogStatus::get();
    RedRows red;
    for (int r = 0; r < report->ListBox1->listCount(); ++r)
        red.report << report->ListBox1->cell(r, 0) + ": " + report->ListBox1->cell(r, 1);
    const QStringList summary{report->StaticText3->text(), report->StaticText4->text(),
                              report->StaticText5->text()};
    const QColor catalogueLine = report->StaticText5->palette().color(QPalette::WindowText);
    closeResults();
    for (int r = 0; r < w->ListBox1->listCount(); ++r) {
        const QString ident = w->ListBox1->cell(r, 0);
        if (!w->ListBox1->cellTag(r, 0).isValid()) continue;
        click(ident);
        red.list << ident + ": " + w->StaticText13->text();
        EXPECT_EQ(w->StaticText13->palette().color(QPalette::WindowText), QColor(255, 0, 0))
            << ident.toStdString();
        // The cause stands whole in its box, not cut at the window's edge.
        EXPECT_TRUE(w->StaticText13->showsAll()) << ident.toStdString();
        ctltest::saveShot(w->grab(), QStringLiteral("pruefen-red-%1.png").arg(r));
    }
    const QString twice = u("steht mehrfach in der Datei; keine ihrer Zeilen wird gebucht, bis alle bis auf "
                            "eine gelöscht sind.");
    const QStringList refused{
        u("DC-0002: Das Prüfdatum „31.02.2024“ ist kein Datum."),
        u("DC-0003: Der Prüfentscheid „vielleicht“ hat keine Übersetzung."),
        u("DC-0005: Kein Prüfmitteltyp: Tarvelo hat keinen Typ „Unbekannt“, wie die Datei das Prüfmittel "
          "benennt (legen Sie ihn in Tarvelos Stammdaten an und öffnen Sie die Datei erneut, oder wählen Sie "
          "einen im Feld „PM-Typ“)."),
        u("DC-0006: Die Identnummer „DC-0006“ ") + twice,
        u("dc-0006: Die Identnummer „dc-0006“ ") + twice,
    };
    EXPECT_EQ(red.report, refused);
    EXPECT_EQ(red.list, refused);
    // Two gauges are created, on the generic catalogue; the rest of the new ones are red above.
    EXPECT_EQ(summary,
              (QStringList{u("Davon können keine Prüfmittel eingelesen werden"),
                           u("7 Prüfmittel, die nicht vorhanden sind; davon werden 2 neu angelegt"),
                           u("2 Prüfmittel der Datei auf den allgemeinen externen Prüfkatalog gebucht")}));
    EXPECT_NE(catalogueLine, QColor(255, 0, 0));

    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    responder.shown.clear();
    press(w->PushButtonTransfer);
    // Two rows are booked without a certificate: the question came, for them alone.
    EXPECT_TRUE(
        vtest::texts(responder).join('|').contains(u("Sie haben keine Kalibrierscheindatei ausgewählt?")))
        << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(vtest::notTransferred(), refused);
    closeResults();
    // " N.I.O. " is the table's "n.i.O." on every back-end: failed, in use, due at once.
    const auto booked = [&](const char* ident) {
        return field("select vorgang.befund_id from vorgang, artikel where vorgang.artikel_id ="
                     " artikel.artikel_id and vorgang.vorgangart_id = 8 and artikel.ident_nr = ?",
                     {u(ident)}) +
               QLatin1Char(' ') + field("select status_id from artikel where ident_nr = ?", {u(ident)}) +
               QLatin1Char(' ') + field("select nextkal from artikel where ident_nr = ?", {u(ident)});
    };
    EXPECT_EQ(booked("DC-0001"), "2 1 2027-11-30");
    EXPECT_EQ(booked("DC-0004"), "3 1 2026-11-30");
    for (const char* ident : {"DC-0002", "DC-0003", "DC-0005", "DC-0006"})
        EXPECT_EQ(gauges(ident), 0) << ident;
}

// A lab's header key is found by the one rule for names on every back-end,
// its letter case aside; a block whose file lacks the date the booking needs
// is red at "Prüfen" and refused in the transfer's words.
TEST_P(VendrixTransferRoad, AHeaderKeyInAnotherLetterCaseIsTheLabsKeyOnEveryBackEnd) {
    const auto spelled = [](QStringList block, const QStringList& from, const QStringList& to) {
        for (QString& line : block)
            for (qsizetype i = 0; i < from.size(); ++i)
                if (line.startsWith(from[i] + QLatin1Char('='))) line = to[i] + line.mid(from[i].size());
        return block;
    };
    QStringList noDate = labBlock(4, "DC-0004", "Messschieber 150", "30.11.2026", "i.O.");
    noDate.removeIf([](const QString& line) { return line.startsWith(QLatin1String("Datum=")); });
    open(&Menu::OpenDecabaseDAT,
         write("lab.dat",
               decabaseFile(spelled(labBlock(1, "DC-0001", "Messschieber 150", "30.11.2026", "n.i.O."),
                                    {u("Prüfentscheid"), u("Prüfer")}, {u("PRÜFENTSCHEID"), u("PRÜFER")}) +
                                labBlock(2, "DC-0002", "Messschieber 150", "30.11.2026", "n.i.O.") +
                                spelled(labBlock(3, "DC-0003", "Messschieber 150", "30.11.2026", "i.O."),
                                        {u("Datum"), u("Prüfer")}, {u("DATUM"), u("prüfer")}) +
                                noDate,
                            4)));
    ASSERT_EQ(w->ListBox1->listCount(), 4) << vtest::texts(responder).join('|').toStdString();
    press(w->PushButtonPruefen);
    ASSERT_TRUE(vendrix::DialogStatus::isOpen()) << vtest::texts(responder).join('|').toStdString();
    vendrix::DialogStatus* report = vendrix::DialogStatus::get();
    QStringList red = reportedRows(*report);
    closeResults();
    const QStringList refused{u("DC-0004: Das Prüfdatum fehlt.")};
    EXPECT_EQ(red, refused);
    press(w->PushButtonTransfer);
    EXPECT_EQ(vtest::notTransferred(), refused);
    closeResults();
    const auto booked = [&](const char* ident) {
        const QString g = field("select artikel_id from artikel where ident_nr = ?", {u(ident)});
        const QString n =
            field("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8", {g});
        return field("select befund_id from vorgang where vorgang_id = ?", {n}) + QLatin1Char(' ') +
               field("select nextkal from artikel where artikel_id = ?", {g}) + QLatin1Char(' ') +
               field("select p.name1 from pruefer p, vorgang v where v.pruefer_id = p.pruefer_id and "
                     "v.vorgang_id = ?",
                     {n});
    };
    // n.i.O.: failed, due at once, whatever the case of its key.
    EXPECT_EQ(booked("DC-0001"), u("3 2026-11-30 Jürgen Weiß"));
    EXPECT_EQ(booked("DC-0002"), u("3 2026-11-30 Jürgen Weiß"));
    EXPECT_EQ(booked("DC-0003").section(QLatin1Char(' '), 1), u("2027-11-30 Jürgen Weiß"));
    EXPECT_EQ(gauges("DC-0004"), 0);
}

// Two idents that differ only in an accent: one gauge where the back-end
// compares them so (a server), red at "Prüfen" as a doubled ident and
// refused by the transfer in the same words; two gauges on the file.
TEST_P(VendrixTransferRoad, IdentsTheBackEndTakesForOneAreDoubledAtPruefen) {
    open(&Menu::OpenDecabaseDAT,
         write("lab.dat", decabaseFile(labBlock(1, u("PM-E1"), "Messschieber 150", "30.11.2026", "i.O.") +
                                           labBlock(2, u("PM-É1"), "Messschieber 150", "30.11.2026", "i.O."),
                                       2)));
    ASSERT_EQ(w->ListBox1->listCount(), 2) << vtest::texts(responder).join('|').toStdString();
    press(w->PushButtonPruefen);
    ASSERT_TRUE(vendrix::DialogStatus::isOpen()) << vtest::texts(responder).join('|').toStdString();
    vendrix::DialogStatus* report = vendrix::DialogStatus::get();
    QStringList red = reportedRows(*report);
    closeResults();
    const bool server = GetParam() != BackendKind::SqliteFile;
    const QString twice = u("steht mehrfach in der Datei; keine ihrer Zeilen wird gebucht, bis alle bis auf "
                            "eine gelöscht sind.");
    const QStringList refused = server ? QStringList{u("PM-E1: Die Identnummer „PM-E1“ ") + twice,
                                                     u("PM-É1: Die Identnummer „PM-É1“ ") + twice}
                                       : QStringList{};
    EXPECT_EQ(red, refused);
    press(w->PushButtonTransfer);
    EXPECT_EQ(vtest::notTransferred(), refused);
    closeResults();
    EXPECT_EQ(field("select count(*) from artikel where ident_nr in ('PM-E1', ?)", {u("PM-É1")}),
              server ? "0" : "2");
}

// A Prokal file whose verdict the database cannot translate: "Prüfen" shows
// the row red and keeps the certificate question for rows it books; the
// transfer refuses it in the same words and books nothing as "no verdict".
TEST_P(VendrixTransferRoad, AVerdictWithoutATranslationIsRedAtPruefenAndNeverBookedAsNone) {
    db->exec("delete from befund_extern where benennung1 = 'i.O.' and imptype_id = 2");
    db->exec("update artikelart set benennung1 = ? where artikelart_id = 2", {u("Bügelmessschraube")});
    open(&Menu::OpenProkalPMV, write("lab.pmv", prokalFile()));
    ASSERT_EQ(w->ListBox1->listCount(), 1) << vtest::texts(responder).join('|').toStdString();
    press(w->PushButtonPruefen);
    ASSERT_TRUE(vendrix::DialogStatus::isOpen());
    vendrix::DialogStatus* report = vendrix::DialogStatus::get();
    ASSERT_EQ(report->ListBox1->listCount(), 1);
    const QString words = u("Der Prüfentscheid „i.O.“ hat keine Übersetzung.");
    EXPECT_EQ(report->ListBox1->cell(0, 0) + ": " + report->ListBox1->cell(0, 1), u("MS-0001: ") + words);
    closeResults();
    EXPECT_TRUE(w->ListBox1->cellTag(0, 0).isValid());
    responder.shown.clear();
    press(w->PushButtonTransfer);
    // No row would be booked: nothing to ask about a certificate.
    EXPECT_FALSE(
        vtest::texts(responder).join('|').contains(u("Sie haben keine Kalibrierscheindatei ausgewählt?")))
        << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(vtest::notTransferred(), QStringList{u("MS-0001: ") + words});
    EXPECT_EQ(gauges("MS-0001"), 0);
    EXPECT_EQ(field("select count(*) from vorgang where vorgangart_id = 8"), "0");
}

// Idents and inspectors as a lab's system may write them: a tab, a hard
// space or a blank after the ident, the inspector's umlaut decomposed or
// with a hard space. Each row finds its own gauge and inspector on every
// back-end and books it; nothing that looks the same is created. The counts
// of "Prüfen" say what each counts.
TEST_P(VendrixTransferRoad, AnIdentOrANameSpeltWithOtherBlanksOrLettersFindsItsOwnRow) {
    vtest::addLabGaugesOnTheGenericCatalogue(*db, {"KN-00054", "KN-00055", "KN-00084"}, 54);
    const auto block = [](int id, const QString& ident, const QString& inspector) {
        QStringList b = labBlock(id, ident, "Messschieber 150", "30.11.2026", "i.O.");
        for (QString& line : b)
            if (line.startsWith(u("Prüfer="))) line = u("Prüfer=") + inspector;
        return b;
    };
    const QString weiss = u("Jürgen Weiß");
    // A server's columns take no decomposed letter: a reader would have to compose it first.
    QStringList body =
        block(1, u("KN-00054\t"), db->server() ? u("\u00a0Jürgen Weiß") : u("Ju\u0308rgen Weiß")) +
        block(2, u("KN-00055\u00a0"), u("Jürgen\u00a0Weiß")) + block(3, u("KN-00084 "), u("Jürgen Weiß\t")) +
        block(4, u("KN-00090\u00a0"), weiss);
    // In UTF-8: a decomposed umlaut has no place in Windows-1252.
    const QString text = trvdb::fromCp1252(vtest::decabaseFile({}, 4)) + body.join(QLatin1String("\r\n")) +
                         QLatin1String("\r\n");
    open(&Menu::OpenDecabaseDAT, write("lab.dat", text.toUtf8()));
    ASSERT_EQ(w->ListBox1->listCount(), 4) << vtest::texts(responder).join('|').toStdString();
    press(w->PushButtonPruefen);
    ASSERT_TRUE(vendrix::DialogStatus::isOpen()) << vtest::texts(responder).join('|').toStdString();
    vendrix::DialogStatus* report = vendrix::DialogStatus::get();
    QStringList red = reportedRows(*report);
    EXPECT_EQ(red, QStringList());
    EXPECT_EQ(
        (QStringList{report->StaticText1->text(), report->StaticText3->text(), report->StaticText4->text(),
                     report->StaticText5->text()}),
        (QStringList{u("3 Prüfmittel bereits vorhanden"), u("Davon können 3 Prüfmittel eingelesen werden"),
                     u("1 Prüfmittel, die nicht vorhanden und neu angelegt werden"),
                     u("4 Prüfmittel der Datei auf den allgemeinen externen Prüfkatalog gebucht")}));
    closeResults();
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    press(w->PushButtonTransfer);
    EXPECT_EQ(vtest::notTransferred(), QStringList());
    closeResults();
    // One gauge of each ident, as the lab meant it; the known ones booked.
    EXPECT_EQ(field("select count(*) from artikel where artikel_id > 0"), "4");
    for (const char* ident : {"KN-00054", "KN-00055", "KN-00084", "KN-00090"}) {
        EXPECT_EQ(gauges(ident), 1) << ident;
        EXPECT_EQ(field("select status_id from artikel where ident_nr = ?", {u(ident)}), "1") << ident;
        EXPECT_EQ(field("select count(*) from vorgang v, artikel a where v.artikel_id = a.artikel_id"
                        " and v.vorgangart_id = 8 and a.ident_nr = ?",
                        {u(ident)}),
                  "1")
            << ident;
    }
    // One inspector, written as the lab meant the name, on every booking.
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "1");
    EXPECT_EQ(field("select name1 from pruefer where pruefer_id > 0"), weiss);
    EXPECT_EQ(field("select count(*) from vorgang v, pruefer p where v.pruefer_id = p.pruefer_id"
                    " and v.vorgangart_id = 8 and p.name1 = ?",
                    {weiss}),
              "4");
}

// A file of `bytes` bytes whose every byte tells where it stands, so a
// copy with a part left out or shifted differs.
QByteArray countedBytes(qint64 bytes) {
    QByteArray out(bytes, Qt::Uninitialized);
    for (qint64 i = 0; i < bytes; ++i)
        out[i] = char((i * 7 + i / 4093) & 0xff);
    return out;
}

// The certificates of a run measured against the free space of the
// certificate folder's disk at "Prüfen": a certificate that does not fit
// with those before it is red, naming the file, its size, the folder and
// the free space, and the transfer books nothing of its row; the rows whose
// certificates fit are booked with them, the long copy's progress in the
// waiting window's words, the copies byte for byte the lab's files.
TEST_P(VendrixTransferRoad, ACertificateTheDiskCannotHoldIsRedAtPruefenAndItsRowIsNotBooked) {
    App.pref_kspath = testenv::freshDir(QStringLiteral("ks-room"));
    App.freeSpace = [](const QString&) { return qint64(20) * 1024 * 1024; };
    const QString lab =
        write("lab.dat", decabaseFile(labBlock(1, "DC-0001", "Messschieber 150", "30.11.2026", "i.O.") +
                                          labBlock(2, "DC-0002", "Messschieber 150", "30.11.2026", "i.O.") +
                                          labBlock(3, "DC-0003", "Messschieber 150", "30.11.2026", "i.O."),
                                      3));
    const QByteArray small = countedBytes(10 * 1024), mid = countedBytes(3 * 1024 * 1024 + 77);
    const QString smallPath = write("klein.pdf", small), midPath = write("mittel.pdf", mid);
    // 2 GB that take no room on the test's disk.
    const QString bigPath = dir.filePath(QStringLiteral("gross.pdf"));
    {
        QFile big(bigPath);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(2200) * 1000 * 1000));
    }
    open(&Menu::OpenDecabaseDAT, lab);
    ASSERT_EQ(w->ListBox1->listCount(), 3) << vtest::texts(responder).join('|').toStdString();
    press(w->PushButtonPruefen);
    closeResults();
    // Each row its own certificate, chosen by the menu with the row selected.
    w->CheckBox2->click();
    ASSERT_FALSE(w->CheckBox2->isChecked());
    const std::pair<const char*, QString> certificates[] = {
        {"DC-0001", smallPath}, {"DC-0002", bigPath}, {"DC-0003", midPath}};
    for (const auto& [ident, path] : certificates) {
        click(u(ident));
        chooseCertificate(path);
    }
    ASSERT_EQ(field("select count(*) from vendrixdaten where kalib_schein <> ''"), "3");

    press(w->PushButtonPruefen);
    ASSERT_TRUE(vendrix::DialogStatus::isOpen()) << vtest::texts(responder).join('|').toStdString();
    vendrix::DialogStatus* report = vendrix::DialogStatus::get();
    QStringList red = reportedRows(*report);
    closeResults();
    const QString folder = QDir::toNativeSeparators(QDir(App.pref_kspath).absolutePath());
    const QStringList refused{
        u("DC-0002: Der Kalibrierschein „gross.pdf“ (2,0 GB) hat im Kalibrierscheinordner „%1“ keinen "
          "Platz: dort sind nur 20 MB frei, davon 10 KB für die Kalibrierscheine davor. Schaffen Sie Platz "
          "und drücken Sie erneut „Prüfen“.")
            .arg(folder)};
    EXPECT_EQ(red, refused);
    click(u("DC-0002"));
    EXPECT_EQ(w->StaticText13->text(), refused[0].mid(9));

    // The waiting window's line, as often as the loop turns during the transfer.
    QStringList shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!vendrix::Status6::isOpen()) return;
        const QString line = vendrix::Status6::get()->message();
        if (shown.isEmpty() || shown.back() != line) shown << line;
    });
    look.start(0);
    press(w->PushButtonTransfer);
    look.stop();
    EXPECT_EQ(vtest::notTransferred(), refused);
    closeResults();
    EXPECT_EQ(gauges("DC-0002"), 0);
    EXPECT_EQ(field("select count(*) from vorgang v, artikel a where v.artikel_id = a.artikel_id and "
                    "a.ident_nr = 'DC-0002'"),
              "0");
    EXPECT_EQ(field("select kalib_schein from artikel where ident_nr = 'DC-0001'"), "klein.pdf");
    EXPECT_EQ(field("select kalib_schein from artikel where ident_nr = 'DC-0003'"), "mittel.pdf");
    // Only the two that fit, whole, and no temporary file beside them.
    EXPECT_EQ(QDir(App.pref_kspath).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"klein.pdf", "mittel.pdf"}));
    QFile copied(App.pref_kspath + "/mittel.pdf"), copiedSmall(App.pref_kspath + "/klein.pdf");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && copiedSmall.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copied.readAll() == mid);
    EXPECT_TRUE(copiedSmall.readAll() == small);
    // The long copy part by part, then the window's own words again.
    const QString waiting = u("Die Daten werden übertragen. Bitte warten...");
    EXPECT_TRUE(shown.contains(u("Kalibrierschein „mittel.pdf“ wird kopiert: 1 MB von 3 MB")))
        << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(u("Kalibrierschein „mittel.pdf“ wird kopiert: 2 MB von 3 MB")))
        << shown.join('|').toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), waiting);
    EXPECT_EQ(shown.back(), waiting);
}

// A long copy's line names the certificate whole: in the line where it
// holds the name, on a line of its own under the sizes where it does not, and
// there its beginning and end where the label's width cannot hold it.
TEST_P(VendrixTransferRoad, TheCopysLineNamesTheCertificateWholeOrByItsBeginningAndEnd) {
    const QString longName = QStringLiteral("Kalibrierschein_Messschieber_2026.pdf");
    const QString tooLong =
        QStringLiteral("Anfang-") + QString(120, QLatin1Char('x')) + QStringLiteral("-Ende.pdf");
    for (const QString& name : {longName, tooLong}) {
        SCOPED_TRACE(name.toStdString());
        App.pref_kspath = testenv::freshDir(QStringLiteral("ks-name"));
        open(&Menu::OpenDecabaseDAT,
             write("lab.dat",
                   decabaseFile(labBlock(1, "DC-0001", "Messschieber 150", "30.11.2026", "i.O."), 1)));
        press(w->PushButtonPruefen);
        closeResults();
        ASSERT_TRUE(w->CheckBox2->isChecked());
        chooseCertificate(write(name.toUtf8().constData(), countedBytes(3 * 1024 * 1024 + 5)));
        press(w->PushButtonPruefen);
        closeResults();
        // What the label shows while the copy runs: its lines, and whether each
        // is whole within the label's width and height.
        QStringList shown;
        bool fits = true;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!vendrix::Status6::isOpen()) return;
            vendrix::Status6* s = vendrix::Status6::get();
            const QString text = s->message();
            if (!text.contains(u("wird kopiert")) || (!shown.isEmpty() && shown.back() == text)) return;
            shown << text;
            const QLabel* label = s->findChild<QLabel*>();
            const QFontMetrics m(label->font());
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (const QString& l : lines)
                fits = fits && m.horizontalAdvance(l) <= label->width();
            fits = fits && label->height() >= lines.size() * m.height();
        });
        look.start(0);
        press(w->PushButtonTransfer);
        look.stop();
        closeResults();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(fits) << shown.join('|').toStdString();
        EXPECT_TRUE(shown.contains(u("Kalibrierschein wird kopiert: 1 MB von 3 MB\n„%1“").arg(longName)) ||
                    name != longName)
            << shown.join('|').toStdString();
        if (name == tooLong) {
            const QString second = shown.front().section(QLatin1Char('\n'), 1);
            EXPECT_TRUE(second.startsWith(u("„Anfang-x"))) << second.toStdString();
            EXPECT_TRUE(second.endsWith(u("x-Ende.pdf“"))) << second.toStdString();
            EXPECT_TRUE(second.contains(QChar(0x2026))) << second.toStdString();
        }
        db->exec("delete from vorgang");
        db->exec("delete from artikel where artikel_id > 0");
    }
}

// The disk filled between "Prüfen" and "Übertragen": the transfer measures
// again before it copies and refuses the row in the same words, booking
// nothing of it and leaving nothing in the folder.
TEST_P(VendrixTransferRoad, ADiskFilledSincePruefenIsMeasuredAgainBeforeAnythingIsBooked) {
    App.pref_kspath = testenv::freshDir(QStringLiteral("ks-filled"));
    const auto free = std::make_shared<qint64>(qint64(500) * 1024 * 1024);
    App.freeSpace = [free](const QString&) { return *free; };
    open(&Menu::OpenDecabaseDAT,
         write("lab.dat", decabaseFile(labBlock(1, "DC-0001", "Messschieber 150", "30.11.2026", "i.O.") +
                                           labBlock(2, "DC-0002", "Messschieber 150", "30.11.2026", "i.O."),
                                       2)));
    ASSERT_EQ(w->ListBox1->listCount(), 2) << vtest::texts(responder).join('|').toStdString();
    press(w->PushButtonPruefen);
    closeResults();
    // One certificate for all rows (the window's default).
    ASSERT_TRUE(w->CheckBox2->isChecked());
    chooseCertificate(write("KS-4711.pdf", countedBytes(12 * 1024 * 1024)));
    ASSERT_EQ(field("select count(*) from vendrixdaten where kalib_schein = 'KS-4711.pdf'"), "2");
    press(w->PushButtonPruefen);
    ASSERT_TRUE(vendrix::DialogStatus::isOpen());
    EXPECT_EQ(vendrix::DialogStatus::get()->ListBox1->listCount(), 0);
    closeResults();
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    *free = qint64(15) * 1024 * 1024;
    press(w->PushButtonTransfer);
    const QString words =
        u("Der Kalibrierschein „KS-4711.pdf“ (12 MB) hat im Kalibrierscheinordner „%1“ keinen Platz: dort "
          "sind nur 15 MB frei. Schaffen Sie Platz und drücken Sie erneut „Prüfen“.")
            .arg(QDir::toNativeSeparators(QDir(App.pref_kspath).absolutePath()));
    EXPECT_EQ(vtest::notTransferred(), (QStringList{u("DC-0001: ") + words, u("DC-0002: ") + words}));
    closeResults();
    EXPECT_EQ(gauges("DC-0001"), 0);
    EXPECT_EQ(gauges("DC-0002"), 0);
    EXPECT_EQ(field("select count(*) from vorgang"), "0");
    EXPECT_EQ(QDir(App.pref_kspath).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    EXPECT_EQ(w->StaticText18->text(), u("Die Prüfmitteldaten wurden nicht übertragen."));
}

// The certificate folder set as a link to a folder on another disk: the
// words that refuse a certificate for room name the folder the disk holds,
// in the report of "Prüfen" and in the row's status, not the link.
TEST_P(VendrixTransferRoad, ACertificateWithoutRoomIsRefusedNamingTheRealFolder) {
    const QString real = dir.filePath("Dokumente/Kalibrierscheine");
    ASSERT_TRUE(QDir().mkpath(real));
    const QString link = testenv::freshDir(QStringLiteral("ks-link")) + "/KS";
    ASSERT_TRUE(QFile::link(real, link));
    App.pref_kspath = link + "/";
    App.freeSpace = [](const QString&) { return qint64(20) * 1024 * 1024; };
    open(&Menu::OpenDecabaseDAT,
         write("lab.dat", decabaseFile(labBlock(1, "DC-0001", "Messschieber 150", "30.11.2026", "i.O."), 1)));
    press(w->PushButtonPruefen);
    closeResults();
    chooseCertificate(write("KS-4711.pdf", countedBytes(30 * 1024 * 1024)));
    press(w->PushButtonPruefen);
    ASSERT_TRUE(vendrix::DialogStatus::isOpen());
    const QString words =
        u("Der Kalibrierschein „KS-4711.pdf“ (30 MB) hat im Kalibrierscheinordner „%1“ keinen Platz: dort "
          "sind nur 20 MB frei. Schaffen Sie Platz und drücken Sie erneut „Prüfen“.")
            .arg(QDir::toNativeSeparators(QFileInfo(real).canonicalFilePath()));
    ASSERT_EQ(vendrix::DialogStatus::get()->ListBox1->listCount(), 1);
    EXPECT_EQ(vendrix::DialogStatus::get()->ListBox1->cell(0, 1), words);
    closeResults();
    click(u("DC-0001"));
    EXPECT_EQ(w->StaticText13->text(), words);
}

// Another desk puts a file under the certificate's name into the folder
// while the copy runs: the copy never takes that file's place, and the row
// is booked with its certificate all the same: the other desk's file where
// it holds the same bytes, the copy under the next free name where it does not.
TEST_P(VendrixTransferRoad, AFileThatTakesTheCertificatesNameDuringTheCopyLeavesNoRowWithoutIt) {
    const QByteArray ours = countedBytes(3 * 1024 * 1024 + 11);
    const struct {
        const char* what;
        QByteArray theirs;
        const char* booked;
        QStringList folder;
        QStringList told;
    } cases[] = {
        {"the same file", ours, "KS-4711.pdf", {"KS-4711.pdf"}, {}},
        {"another file",
         "%PDF-1.4 andere Messung",
         "KS-4711 (2).pdf",
         {"KS-4711 (2).pdf", "KS-4711.pdf"},
         {u("Übertragen, der Kalibrierschein unter einem anderen Namen:\nDC-0001: Kalibrierschein gebucht "
            "als "
            "„KS-4711 (2).pdf“: im Kalibrierscheinordner liegt schon eine andere Datei „KS-4711.pdf“.")}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        App.pref_kspath = testenv::freshDir(QStringLiteral("ks-taken"));
        open(&Menu::OpenDecabaseDAT,
             write("lab.dat",
                   decabaseFile(labBlock(1, "DC-0001", "Messschieber 150", "30.11.2026", "i.O."), 1)));
        press(w->PushButtonPruefen);
        closeResults();
        chooseCertificate(write("KS-4711.pdf", ours));
        press(w->PushButtonPruefen);
        ASSERT_TRUE(vendrix::DialogStatus::isOpen());
        EXPECT_EQ(vendrix::DialogStatus::get()->ListBox1->listCount(), 0);
        closeResults();
        // The other desk's file arrives once the copy has begun.
        bool put = false;
        QTimer otherDesk;
        QObject::connect(&otherDesk, &QTimer::timeout, [&] {
            if (put || !vendrix::Status6::isOpen() ||
                !vendrix::Status6::get()->message().contains(u("wird kopiert")))
                return;
            QFile f(QDir(App.pref_kspath).filePath("KS-4711.pdf"));
            put = f.open(QIODevice::NewOnly) && f.write(k.theirs) == k.theirs.size();
        });
        otherDesk.start(0);
        responder.shown.clear();
        press(w->PushButtonTransfer);
        otherDesk.stop();
        ASSERT_TRUE(put);
        EXPECT_EQ(vtest::notTransferred(), QStringList());
        EXPECT_EQ(vtest::texts(responder), k.told);
        closeResults();
        EXPECT_EQ(field("select kalib_schein from artikel where ident_nr = 'DC-0001'"), u(k.booked));
        EXPECT_EQ(QDir(App.pref_kspath).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                  k.folder);
        QFile theirs(QDir(App.pref_kspath).filePath("KS-4711.pdf")),
            booked(QDir(App.pref_kspath).filePath(u(k.booked)));
        ASSERT_TRUE(theirs.open(QIODevice::ReadOnly) && booked.open(QIODevice::ReadOnly));
        EXPECT_TRUE(theirs.readAll() == k.theirs);
        EXPECT_TRUE(booked.readAll() == ours);
        db->exec("delete from vorgang");
        db->exec("delete from artikel where artikel_id > 0");
    }
}

VENDRIX_ON_ALL_BACKENDS(VendrixTransferRoad);

} // namespace
