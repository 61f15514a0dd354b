/*
 * Starts the main window on a prepared database, drives it through its menu and buttons, and reads
 * back what was booked, for the tests that derive from LabSpellingTest. SetUp lays down
 * preferences and master rows first and opens the window after them; openBy then loads a file,
 * press runs a button to the end of its jobs, and redRows, boxes, booked and bookedWithMark read
 * the outcome from the window, the responder and the database. They share the window w, the
 * responder and db, so the order of calls in a test matters.
 */
#include "vendrix/LabSpellingSupport.h"

#include "controls/Buttons.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/StaticText.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/transfer/TransferJob.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QTest>

namespace vtest {

namespace {

// Called at both ends of a test, so that no preferences and no interrupted transfer of one test
// reach the next.
void removePreferences() {
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(prefsFile("Tarvelo.preferences"));
    QFile::remove(vendrix::interruptedTransferPath());
}

} // namespace

QString unreadLineWords(int line, const QString& text) {
    QString shown = text;
    shown.replace(QChar(0x00AD), QStringLiteral("[U+00AD]"));
    // The line's text is filled in last, so that a "%1" standing in it is not taken for a place
    // marker.
    QString words =
        QString::fromUtf8("Zeile %1 der Datei ist nicht eindeutig zu lesen: „%2“.").arg(line).arg(shown);
    if (shown != text)
        words += QString::fromUtf8(
            " „[U+00AD]“ steht für ein unsichtbares Zeichen (weiches Trennzeichen, U+00AD).");
    return words;
}

void LabSpellingTest::SetUp() {
    removePreferences();
    db = std::make_unique<Database>(GetParam(), false);
    ASSERT_TRUE(writeBothPreferences(static_cast<int>(GetParam()), QStringLiteral("K-100"),
                                     QString::fromLatin1(preferences)));
    const QString type = QString::fromUtf8("Bügelmessschraube");
    db->exec("insert into artikelart (artikelart_id, benennung1, intervall) values (2, ?, 24)", {type});
    db->exec("insert into hersteller (hersteller_id, benennung1, status_id) values (1, 'unbekannt', '1')");
    db->exec("insert into pruefkatalog (pruefkatalog_id, benennung1, intern, status_id, imptype_id, "
             "vendor_id) values (40, ?, '0', '1', ?, 94)",
             {type, imptype_});
    db->exec("insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart, intern, evaluation, "
             "imptype_id, vendor_id) values (7, ?, '0', '0', 0, ?, 94)",
             {QString::fromUtf8("Sichtprüfung"), imptype_});
    db->exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, mark, external_ist, "
             "external_unit, imptype_id, vendor_id) values (40, 7, 1, 'X', ?, 0, ?, 94)",
             {QString::fromUtf8(ist_), imptype_});
    addRows();
    // A fixed clock makes every run see the same day and time; TearDown takes it away again.
    transactions::setClock([] { return QDateTime(QDate(2026, 12, 2), QTime(9, 30)); });
    w = vendrix::Fenster1::get();
    flush();
    ASSERT_EQ(w->connected, 1) << texts(responder).join('|').toStdString();
    folder = testenv::freshDir(QString::fromUtf8(folderName_));
    // Messages of the start are dropped here, so that boxes() later holds what the test itself
    // caused.
    responder.shown.clear();
}

void LabSpellingTest::TearDown() {
    // Jobs end first, since they may still use the window and the database; the window closes
    // before db goes.
    controls::waitForAllJobs();
    transactions::setClock({});
    closeResultWindows();
    if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
    flush();
    db.reset();
    removePreferences();
}

QString LabSpellingTest::write(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile out(path);
    // EXPECT only records a failed open, so the path is returned in that case too.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    return path;
}

void LabSpellingTest::openBy(QAction* item, const QString& path) {
    responder.shown.clear();
    // Emitted by hand, as no menu is really opened here; the item's enabled state is read after
    // it.
    emit w->menu->UntitledMenu5->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    // The answer has to wait in the responder before trigger(), which sets off the question for
    // the file.
    responder.queueAnswer(path);
    item->trigger();
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    closeResultWindows();
}

QStringList LabSpellingTest::boxes() const {
    QStringList b = texts(responder);
    // A null QString equals an empty one, so each entry without text drops out.
    b.removeAll(QString());
    return b;
}

void LabSpellingTest::press(controls::PushButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
}

QMap<int, QString> LabSpellingTest::redRows() {
    QMap<int, QString> red;
    for (int r = 0; r < w->ListBox1->listCount(); ++r) {
        // A valid tag on the first cell marks a row as red. Selecting the row puts its words into
        // StaticText13, so the selection and the flush come before the read; column 4 holds the
        // data_id used as key.
        if (!w->ListBox1->cellTag(r, 0).isValid()) continue;
        w->ListBox1->setListIndex(r);
        flush();
        EXPECT_EQ(w->StaticText13->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        red.insert(w->ListBox1->cell(r, 4).toInt(), w->StaticText13->text());
    }
    return red;
}

void LabSpellingTest::checkAndBookAll() {
    press(w->PushButtonPruefen);
    closeResultWindows();
    EXPECT_EQ(redRows(), (QMap<int, QString>{}));
    press(w->PushButtonTransfer);
    EXPECT_EQ(notTransferred(), QStringList());
    closeResultWindows();
}

void LabSpellingTest::addStoredGauge(int id, const QString& ident) const {
    db->exec("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, kostenstelle_id, "
             "hersteller_id, intervall, status_id, intern, pruefkatalog_id) values (?, ?, ?, 2, 1, 1, 24, 5, "
             "0, 40)",
             {id, ident, QString::fromUtf8("Bügelmessschraube")});
}

QString LabSpellingTest::booked(const QString& ident) const {
    const QString g = field("select artikel_id from artikel where ident_nr = ?", {ident});
    if (g == "<none>") return g;
    const QString n =
        field("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8", {g});
    if (n.isEmpty() || n == "<none>") return QStringLiteral("<none>");
    return field("select befund_id from vorgang where vorgang_id = ?", {n}) + QLatin1Char('|') +
           field("select p.name1 from pruefer p, vorgang v where v.pruefer_id = p.pruefer_id and "
                 "v.vorgang_id = ?",
                 {n});
}

QString LabSpellingTest::bookedWithMark(const QString& ident) const {
    const QString g = field("select artikel_id from artikel where ident_nr = ?", {ident});
    const QString n =
        field("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8", {g});
    if (g == "<none>" || n.isEmpty() || n == "<none>") return QStringLiteral("<none>");
    // A pruefer_id of 0 stands for no inspector and becomes "-", so such a result reads
    // befund_id|-|mark.
    const QString inspector = field("select pruefer_id from vorgang where vorgang_id = ?", {n}) == "0"
                                  ? QStringLiteral("-")
                                  : field("select p.name1 from pruefer p, vorgang v where"
                                          " v.pruefer_id = p.pruefer_id and v.vorgang_id = ?",
                                          {n});
    return field("select befund_id from vorgang where vorgang_id = ?", {n}) + QLatin1Char('|') + inspector +
           QLatin1Char('|') + field("select mark from vorgangpos where vorgang_id = ?", {n});
}

} // namespace vtest
