// One desk for the two-desk tests, run as its own process against a server
// database, or as another program on the same single-user file ("sqlite" and
// the file's path in place of the database).
//   tarvelo-desk-driver <odbc|mysql> <database> <ident prefix> <count>
// saves gauges through the Edit tab's add road and prints "stored N",
// "exists N" and every other box text on its own line.
//   tarvelo-desk-driver <odbc|mysql> <database> turns <count>
// issues, returns, locks, unlocks, checks and undoes gauges 1 to 3 through
// the toolbar and the dialog it opens, the check wizard and the undo window,
// with a pause between the opening and OK; prints "refused N" (the gauge's
// state or last transaction had changed meanwhile) and every other box.
//   tarvelo-desk-driver <odbc|mysql> <database> <lock|check|undo> <gauge>
// does that one thing to the gauge; prints "stood 0|1" and every box.
//   tarvelo-desk-driver <odbc|mysql> <database> <note|name2|interval|catalogue|move|delete> <gauge>
// selects the gauge in the main list and saves a new note, second name or
// interval on the Edit tab, chooses the external catalogue "Decabase Kat"
// there, books "KS-Wechsel" to "Qualitätssicherung" or deletes it ("Löschen");
// prints "stood 0|1" and every box.
//   tarvelo-desk-driver <odbc|mysql> <database> serve 0
// stays up and reads one command a line from its input: "note <gauge>
// <text>", "name2 <gauge> <text>", "interval <gauge> <n>" (the gauge
// selected afresh in the main list, the field typed, "Speichern"), "delete
// <gauge>" ("Löschen"), "add <ident>" ("Neu", the ident, M1, Dreherei,
// Messschieber, "Katalog Ä", "Speichern"), "addold <ident>" (the gauge stored as an older
// version stores it: the largest id + 1, whatever ids were given before),
// "move <gauge> <cost centre>" ("KS-Wechsel" from the gauge's menu, the cost
// centre chosen, "OK") and "quit"; answers each with one line: "stood",
// "nothing" (the save said there was nothing to save), "refused" (a stop
// box), "disabled" (no "Löschen" offered) or "unlisted"; then, each after a
// tab, the Notizen, Benennung2 and Intervall the tab showed when the gauge
// was selected, and the boxes shown, joined by " | ". It ends at "quit" or
// at the end of its input.
#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "gauges/ops/GaugeRecords.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/Menu.h"
#include "mainwindow/Window1.h"
#include "support/AppDatabase.h"
#include "support/OneStepDialogs.h"
#include "support/ShownGauges.h"
#include "support/TestEnv.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/OneStepDialogWindows.h"
#include "transactions/OneStepDialogs.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/UndoVorgang.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/WindowRuecknahme.h"
#include "transactions/ops/Recorder.h"
#include "transactions/wizzard12.h"

#include <QApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char* const kIdents[] = {"PM-001", "PM-002", "PM-ÄÖ"};

// The gauge selected in the main window, as a click on its row leaves it.
void select(Window1* w, int gauge) {
    App.index = gauge;
    App.toolid = QString::fromUtf8(kIdents[gauge - 1]);
    App.pmidentnr = App.toolid;
    w->indextext->setText(QString::number(gauge));
}

// The check wizard's last step confirmed for the gauge, without costs or
// certificate.
bool check(int gauge) {
    wizzard12* wz = wizzard12::get();
    wz->index = gauge;
    wz->toolid = shownNow(gauge).ident;
    wz->StaticText1->setText(QString::number(gauge));
    return AddVorgangCheck(QStringLiteral("2024-05-06"), 0, 0, 0, QString(), QString(), 1, QString(), false,
                           0);
}

// The gauge's row picked in the undo window and "Rückgängig" confirmed; false
// when the window lists none for it.
bool undo(int gauge, controls::RecordingResponder& responder) {
    UndoVorgang* u = UndoVorgang::get();
    LoadUndoVorgangListbox();
    const QString ident = QString::fromUtf8(kIdents[gauge - 1]);
    for (int row = 0; row < u->ListBox1->listCount(); ++row) {
        if (u->ListBox1->cell(row, 0) != ident) continue;
        u->ListBox1->setListIndex(row);
        if (!u->PushButton2->isEnabled()) return false;
        const std::size_t shown = responder.shown.size();
        responder.queueAnswer(0);
        // The main list is not reloaded afterwards.
        const int view = App.selecttype;
        App.selecttype = 9;
        u->PushButton2->click();
        App.selecttype = view;
        // An undo that did not stand has said why.
        for (std::size_t i = shown; i < responder.shown.size(); ++i)
            if (responder.shown[i].kind == controls::DialogKind::Stop) return false;
        return true;
    }
    return false;
}

// Our refusals of a transaction whose gauge another desk changed meanwhile.
bool refusal(const QString& text) {
    return text.startsWith(QString::fromUtf8("Das Prüfmittel ")) &&
           (text.contains(QLatin1String("Status")) || text.contains(QString::fromUtf8("rückgängig")));
}

void printBoxes(const controls::RecordingResponder& responder, int* refused) {
    for (const auto& r : responder.shown) {
        // The undo's own question is answered, not reported.
        if (r.kind == controls::DialogKind::Question) continue;
        if (refused && refusal(r.text))
            ++*refused;
        else if (r.kind != controls::DialogKind::Note)
            std::printf("box %s\n", r.text.toUtf8().constData());
    }
}

int turns(Window1* w, controls::RecordingResponder& responder, int count) {
    QRandomGenerator random(static_cast<quint32>(QCoreApplication::applicationPid()));
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        const int gauge = random.bounded(3) + 1;
        select(w, gauge);
        responder.shown.clear();
        const int turn = random.bounded(6);
        if (turn == 4) {
            check(gauge);
        } else if (turn == 5) {
            undo(gauge, responder);
        } else {
            w->Toolbar11_Action(turn < 2 ? w->Toolbar11->TBCheckout : w->Toolbar11->TBLock);
            // The user reads the dialog while the other desks go on.
            QThread::msleep(random.bounded(4));
            if (WindowAusgabe* d = WindowAusgabe::current()) {
                d->PopupMenuUser->setListIndex(1);
                d->PushAusgabe->click();
                if (WindowAusgabe::current()) d->PushButton2->click();
            } else if (WindowRuecknahme* d = WindowRuecknahme::current()) {
                d->PushRuecknahme->click();
                if (WindowRuecknahme::current()) d->PushButton2->click();
            } else if (const QPointer<OneStepDialog> d = openOneStep()) {
                // A refused question closes itself.
                d->PushButton1->click();
                if (d && d->isVisible()) d->PushButton2->click();
            }
        }
        printBoxes(responder, &refused);
    }
    return refused;
}

// One lock, check or undo of the gauge.
int once(Window1* w, controls::RecordingResponder& responder, const QString& what, int gauge) {
    select(w, gauge);
    App.statuspm = 1;
    bool stood = false;
    if (what == QLatin1String("lock")) {
        showDialogSperren();
        if (const QPointer<OneStepDialog> d = openOneStep()) {
            d->PushButton1->click();
            // A refused lock closes its question too.
            stood = (!d || !d->isVisible()) && !transactions::refusedForAnotherDesk();
            if (d && d->isVisible()) d->PushButton2->click();
        }
    } else if (what == QLatin1String("check")) {
        stood = check(gauge);
    } else if (what == QLatin1String("undo")) {
        stood = undo(gauge, responder);
    } else {
        return 2;
    }
    std::printf("stood %d\n", stood ? 1 : 0);
    printBoxes(responder, nullptr);
    return 0;
}

bool stopShown(const controls::RecordingResponder& responder) {
    for (const auto& r : responder.shown)
        if (r.kind == controls::DialogKind::Stop) return true;
    return false;
}

// A change of another desk through the window a user takes for it.
int formSave(Window1* w, controls::RecordingResponder& responder, const QString& what, int gauge) {
    LoadListePopupMenu1();
    controls::waitForAllJobs(20000);
    int row = -1;
    for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
        if (w->ListeListBox1->cell(r, gaugelist::Id).toInt() == gauge) row = r;
    if (row < 0) {
        std::printf("not listed\n");
        return 1;
    }
    w->ListeListBox1->setListIndex(row);
    controls::waitForAllJobs(20000);
    responder.shown.clear();
    bool stood = false;
    if (what == QLatin1String("move")) {
        showDialogKSTWechsel();
        DialogKSTWechsel* d = DialogKSTWechsel::get();
        if (!d->PopupMenuKST->setText(QString::fromUtf8("Qualitätssicherung"))) return 1;
        d->ButtonOK->click();
        stood = !d->isVisible();
        if (d->isVisible()) d->close();
    } else if (what == QLatin1String("delete")) {
        w->PushButtonDelete->click();
        // Stood only as this desk's delete: a gauge found deleted at
        // another desk is a stop box, whatever the table holds now.
        stood = !ArtikelVorhanden(QString::fromUtf8(kIdents[gauge - 1])) && !stopShown(responder);
    } else {
        if (what == QLatin1String("note"))
            w->EditierenEditField4->setText(QStringLiteral("Notiz B"));
        else if (what == QLatin1String("name2"))
            w->EditierenEditField3->setText(QStringLiteral("Zweitname B"));
        else if (what == QLatin1String("interval"))
            w->EditierenEditField8->setText(QStringLiteral("7"));
        else if (what == QLatin1String("catalogue")) {
            w->CheckBoxIntern->click();
            if (!w->PopupMenuPruefkatalog->setText(QStringLiteral("Decabase Kat"))) return 1;
        } else {
            return 2;
        }
        w->PushButtonAdd->click();
        stood = true;
        for (const auto& r : responder.shown)
            if (r.kind == controls::DialogKind::Stop) stood = false;
    }
    std::printf("stood %d\n", stood ? 1 : 0);
    printBoxes(responder, nullptr);
    return 0;
}

// The gauge's row in the main list; the list is loaded again when it lacks it.
int listRow(Window1* w, int gauge) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            if (w->ListeListBox1->cell(r, gaugelist::Id).toInt() == gauge) return r;
        LoadListePopupMenu1();
        controls::waitForAllJobs(20000);
    }
    QStringList ids;
    for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
        ids << w->ListeListBox1->cell(r, gaugelist::Id);
    std::fprintf(stderr, "gauge %d not among the listed %s\n", gauge, ids.join(' ').toUtf8().constData());
    return -1;
}

// The gauge read afresh, as a click on its row after another leaves it: a
// click on the row already selected reads nothing again.
bool selectAfresh(Window1* w, int gauge) {
    // A list load the last command started (a delete's) ends first.
    controls::waitForAllJobs(20000);
    const int row = listRow(w, gauge);
    if (row < 0) return false;
    w->ListeListBox1->setListIndex(-1);
    w->ListeListBox1->setListIndex(row);
    controls::waitForAllJobs(20000);
    if (App.index != gauge)
        std::fprintf(stderr, "row %d of gauge %d shows gauge %d (%d rows, row %d selected)\n", row, gauge,
                     App.index, w->ListeListBox1->listCount(), w->ListeListBox1->listIndex());
    return App.index == gauge;
}

// "Neu" and "Speichern" on the Edit tab, as a user adds a gauge.
QString addGauge(Window1* w, controls::RecordingResponder& responder, const QString& ident) {
    controls::waitForAllJobs(20000);
    w->PushButtonModify->click();
    w->EditierenEditField1->setText(ident);
    if (!w->PopupMenuHersteller->setText(QStringLiteral("M1")) ||
        !w->PopupMenuKST->setText(QStringLiteral("Dreherei")) ||
        !w->PopupMenuArtikelart->setText(QStringLiteral("Messschieber")))
        return QStringLiteral("unknown");
    // Its own catalogue, so that it can be checked.
    w->CheckBoxIntern->setValue(true);
    LoadKatalogPopup(1);
    if (!w->PopupMenuPruefkatalog->setText(QString::fromUtf8("Katalog Ä"))) return QStringLiteral("unknown");
    responder.shown.clear();
    w->PushButtonAdd->click();
    controls::waitForAllJobs(20000);
    return !ArtikelVorhanden(ident) || stopShown(responder) ? QStringLiteral("refused")
                                                            : QStringLiteral("stood");
}

// An older version's add: the next id is the largest one stored + 1.
QString addAsOlderVersion(trvdb::Connection& c, const QString& ident) {
    trvdb::Cursor largest = c.query(QStringLiteral("select max(artikel_id) from artikel"));
    if (largest.isNil()) return QStringLiteral("refused");
    const int id = (largest.eof() ? 0 : largest.integer(1)) + 1;
    largest.close();
    trvdb::DbError error;
    if (!trvdb::executeAlone(
            c,
            QStringLiteral("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id,"
                           " hersteller_id, kostenstelle_id, intervall, status_id, vorgangart_id,"
                           " vorgang_id) values (?, ?, 'Alt', 1, 3, 2, 12, 1, 10, 0)"),
            {id, ident}, &error)) {
        std::fprintf(stderr, "addold: %s\n", error.message.toUtf8().constData());
        return QStringLiteral("refused");
    }
    return QStringLiteral("stood");
}

// "KS-Wechsel" from the gauge's menu to the cost centre, "OK".
QString moveGauge(Window1* w, controls::RecordingResponder& responder, const QString& costCentre) {
    w->Event_EnableMenuItems();
    QAction* item = Menu::get()->item(QStringLiteral("PruefmittelKSTWechsel"));
    if (!item || !item->isEnabled()) return QStringLiteral("disabled");
    item->trigger();
    // The dialog deletes itself once it closes.
    const QPointer<DialogKSTWechsel> d = DialogKSTWechsel::get();
    if (!d->isVisible()) return QStringLiteral("disabled");
    if (!d->PopupMenuKST->setText(costCentre)) {
        d->PushButton2->click();
        return QStringLiteral("unknown");
    }
    d->ButtonOK->click();
    controls::waitForAllJobs(20000);
    const bool closed = !d || !d->isVisible();
    if (!closed) d->PushButton2->click();
    return closed && !stopShown(responder) ? QStringLiteral("stood") : QStringLiteral("refused");
}

QString serveCommand(Window1* w, trvdb::Connection& c, controls::RecordingResponder& responder,
                     const QString& line, QStringList& shown) {
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    if (verb == QLatin1String("add")) return addGauge(w, responder, line.section(QLatin1Char(' '), 1));
    if (verb == QLatin1String("addold")) return addAsOlderVersion(c, line.section(QLatin1Char(' '), 1));
    const int gauge = line.section(QLatin1Char(' '), 1, 1).toInt();
    const QString text = line.section(QLatin1Char(' '), 2);
    controls::EditField* edit = verb == QLatin1String("name2")      ? w->EditierenEditField3
                                : verb == QLatin1String("interval") ? w->EditierenEditField8
                                                                    : nullptr;
    if (!edit && verb != QLatin1String("note") && verb != QLatin1String("delete") &&
        verb != QLatin1String("move"))
        return QStringLiteral("unknown");
    if (!selectAfresh(w, gauge)) return QStringLiteral("unlisted");
    shown = {w->EditierenEditField4->text(), w->EditierenEditField3->text(), w->EditierenEditField8->text()};
    responder.shown.clear();
    if (verb == QLatin1String("delete")) {
        if (!w->PushButtonDelete->isEnabled()) return QStringLiteral("disabled");
        const QString ident = App.toolid;
        w->PushButtonDelete->click();
        controls::waitForAllJobs(20000);
        return ArtikelVorhanden(ident) || stopShown(responder) ? QStringLiteral("refused")
                                                               : QStringLiteral("stood");
    }
    if (verb == QLatin1String("move")) return moveGauge(w, responder, text);
    if (edit)
        edit->setText(text);
    else
        w->EditierenEditField4->setText(text);
    w->PushButtonAdd->click();
    QString status = QStringLiteral("stood");
    for (const auto& r : responder.shown) {
        if (r.kind == controls::DialogKind::Stop) status = QStringLiteral("refused");
        if (r.kind == controls::DialogKind::Note &&
            r.text == QString::fromUtf8("Es wurde nichts geändert. Es gibt nichts zu speichern.") &&
            status == QLatin1String("stood"))
            status = QStringLiteral("nothing");
    }
    return status;
}

int serve(Window1* w, trvdb::Connection& c, controls::RecordingResponder& responder) {
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString command = QString::fromUtf8(line.data(), qsizetype(line.size()));
        if (command == QLatin1String("quit")) break;
        responder.shown.clear();
        QStringList shown{QString(), QString(), QString()};
        const QString status = serveCommand(w, c, responder, command, shown);
        QStringList boxes;
        for (const auto& r : responder.shown)
            if (r.kind != controls::DialogKind::Question)
                boxes << QString(r.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf(
            "%s\t%s\t%s\n", status.toUtf8().constData(),
            shown.join(QLatin1Char('\t')).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData(),
            boxes.join(QStringLiteral(" | ")).toUtf8().constData());
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    testenv::isolateUserFolders();
    QApplication app(argc, argv);
    const trvdb::BackendKind kind = qstrcmp(argv[1], "odbc") == 0     ? trvdb::BackendKind::Odbc
                                    : qstrcmp(argv[1], "sqlite") == 0 ? trvdb::BackendKind::SqliteFile
                                                                      : trvdb::BackendKind::Mysql;
    const QString database = QString::fromLocal8Bit(argv[2]);
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const int count = QByteArray(argv[4]).toInt();

    std::shared_ptr<trvdb::Connection> c;
    if (kind == trvdb::BackendKind::Odbc)
        c = testenv::odbcTo(database);
    else if (kind == trvdb::BackendKind::SqliteFile)
        c = testenv::sqliteAt(database, false);
    else
        c = testenv::mysqlTo(database);
    testenv::installAsAppConnection(c, kind);
    App.metasearchtab = true;
    App.pref_databaseuser = QStringLiteral("desk");
    App.pref_waehrung = QStringLiteral("EUR");
    App.selecttype = 10; // no list load after a save
    // One installation key for every desk: each undo window lists every
    // gauge's journal row.
    App.stationkey = QStringLiteral("desks");
    Window1* w = Window1::get();
    LoadHerstellerPopup();
    LoadKSTPopup();
    LoadPMTypPopup();
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    if (prefix == QLatin1String("serve")) return serve(w, *c, responder);
    if (prefix == QLatin1String("turns")) {
        std::printf("refused %d\n", turns(w, responder, count));
        return 0;
    }
    if (prefix == QLatin1String("lock") || prefix == QLatin1String("check") ||
        prefix == QLatin1String("undo"))
        return once(w, responder, prefix, count);
    for (const char* form : {"note", "name2", "interval", "catalogue", "move", "delete"})
        if (prefix == QLatin1String(form)) return formSave(w, responder, prefix, count);

    int stored = 0;
    int exists = 0;
    for (int i = 0; i < count; ++i) {
        const QString ident = prefix + QString::number(i);
        // "Neu": the tab empties for the next gauge.
        w->PushButtonModify->click();
        w->EditierenEditField1->setText(ident);
        w->PopupMenuHersteller->setListIndex(1);
        w->PopupMenuKST->setListIndex(1);
        w->PopupMenuArtikelart->setListIndex(1);
        responder.shown.clear();
        if (AddPM()) ++stored;
        for (const auto& r : responder.shown) {
            if (r.text ==
                QString::fromUtf8(
                    "Das Prüfmittel %1 ist bereits vorhanden. Bitte geben Sie eine andere Ident-Nr. ein.")
                    .arg(ident))
                ++exists;
            else
                std::printf("box %s\n", r.text.toUtf8().constData());
        }
    }
    std::printf("stored %d\nexists %d\n", stored, exists);
    return 0;
}
