/*
 * Shows the undo journal in a window and takes back the transaction of the selected row. Selecting
 * a row copies its cells, most of them without a heading, into the pm_ fields and enables the undo
 * button; the button asks for confirmation, hands the ids to RunUndoVorgang and loads the list
 * again. A load first collects its rows and then adds them in batches, giving way to the event
 * loop meanwhile, so g_fills tells an older load that a newer one has taken over.
 */
#include "transactions/UndoVorgang.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "listfill/ListFill.h"
#include "masterdata/WindowLayout.h"
#include "masterdata/ops/LoaderSupport.h"
#include "transactions/HistoryFrame.h"
#include "transactions/ops/ListRows.h"
#include "transactions/ops/RunUndo.h"

#include <QPointer>
#include <algorithm>

namespace {
// Turns null by itself when the window is destroyed, so get then builds a new one instead of
// returning a dangling pointer.
QPointer<UndoVorgang> g_instance;
constexpr const char* kLoader = "LoadUndoVorgangListbox";
// A newer load of the list, begun while an older one gives way, stops the older.
quint64 g_fills = 0;
} // namespace

UndoVorgang* UndoVorgang::get() {
    if (!g_instance) {
        // The pointer is set before Event_Open runs, because the loader started there calls get
        // again. Set afterwards, that inner call would find no window and build another, without
        // end.
        g_instance = new UndoVorgang();
        g_instance->Event_Open();
    }
    return g_instance;
}

UndoVorgang::UndoVorgang() {
    transactions::historyFrame(this, QString::fromUtf8("Vorgänge rückgängig machen"), 480, 322, false);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(20, 14, 440, 256);
    ListBox1 = masterdata::place(this, masterdata::makeList(nullptr, {"Ident-Nr.", "Vorgangsart"}, ""), 32,
                                 36, 416, 185);
    masterdata::stripeRows(ListBox1);
    PushButton2 = new controls::PushButton(QString::fromUtf8("Rückgängig"), this);
    PushButton2->setGeometry(348, 233, 100, 20);
    // No row is selected yet; ListBox1_Change enables the button.
    PushButton2->setEnabled(false);
    // Without autoDefault the undo button does not become the default when it gets the focus, so
    // that role stays with "Schliessen".
    PushButton2->setAutoDefault(false);
    PushButton1 = new controls::PushButton(QStringLiteral("Schliessen"), this);
    PushButton1->setGeometry(365, 282, 95, 20);
    PushButton1->setDefault(true);
    setTabOrder(ListBox1, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    connect(ListBox1, &controls::ListBox::change, this, &UndoVorgang::ListBox1_Change);
    connect(PushButton1, &controls::PushButton::action, this, &UndoVorgang::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &UndoVorgang::PushButton2_Action);
}

void UndoVorgang::Event_Open() {
    LoadUndoVorgangListbox();
}

void UndoVorgang::ListBox1_Change() {
    const int r = ListBox1->listIndex();
    // Losing the selection only disables the button; the pm_ fields keep the values of the row
    // selected last.
    if (r < 0) {
        PushButton2->setEnabled(false);
        return;
    }
    const auto text = [&](int col) { return ListBox1->cell(r, col); };
    const auto number = [&](int col) { return masterdata::intOf(ListBox1->cell(r, col)); };
    // The cell numbers follow the order in which takeRow below lays out a row: cell n holds query
    // field n + 1, so the undo id in cell 9 is field 10. A column added to or moved in the query
    // has to be followed in both places.
    pm_identnr = text(0);
    pm_benennung1 = text(1);
    pm_artikelid = number(2);
    pm_altvorgangid = number(3);
    pm_altvorgangartid = number(4);
    pm_altstatusid = number(5);
    pm_neuvorgangid = number(6);
    pm_neuvorgangartid = number(7);
    pm_neustatusid = number(8);
    pm_undoid = number(9);
    pm_altnextkal = text(10);
    pm_altkalibschein = text(11);
    pm_altkalibvorgangid = text(12);
    pm_altkostenstelleid = number(13);
    pm_altscore = number(14);
    pm_neuscore = number(15);
    pm_neuvorgangdatum = text(16);
    PushButton2->setEnabled(true);
}

void UndoVorgang::PushButton1_Action() {
    close();
}

void UndoVorgang::PushButton2_Action() {
    const bool de = App.sprachversion == 0;
    const int answer = controls::askCaution(
        de ? QString::fromUtf8(
                 "Möchten sie wirklich den letzten Vorgang des ausgewählten Prüfmittels rückgängig "
                 "machen?")
           : QStringLiteral(
                 "Would you really like to undo the last process of the  selected inspection device?"),
        de ? QString::fromUtf8("Beim rückgängig machen werden die Daten des letzte Vorgang unwiederbringlich "
                               "gelöscht. ")
           : QStringLiteral("This action deletes unreversible all data of the last process. "),
        {de ? QString::fromUtf8("Rückgängig") : QStringLiteral("Undo"),
         de ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel")},
        0, 1);
    // Answer 0 is the first caption, "Rückgängig" or "Undo"; with another answer nothing is
    // changed.
    if (answer != 0) return;
    // The id is 0 from the start and until a row has been selected; the message is then shown and
    // no undo runs.
    if (pm_artikelid == 0) {
        App.titlestop = de ? QStringLiteral("Wiederrufen") : QStringLiteral("Undo");
        App.stopmeldung = de ? QString::fromUtf8("Es wurde kein Prüfmittel ausgewählt")
                             : QStringLiteral("Please choose a Gage");
        ShowMeldungStop();
        return;
    }
    // The undo reads the journal row again itself, so a row undone or
    // overtaken meanwhile is not taken back from these stale cells.
    RunUndoVorgang(pm_undoid, {pm_artikelid, pm_identnr, {}, {}},
                   transactions::ShownTransaction{pm_neuvorgangid, pm_neuvorgangartid, pm_neuvorgangdatum});
    // Loaded again whatever came of the undo, so the list shows the journal as it now stands. The
    // load also disables the button, and a row must be selected anew before the next undo.
    LoadUndoVorgangListbox();
}

void LoadUndoVorgangListbox() {
    masterdata::runLoader(kLoader, [] {
        // When no window is open, get creates one, and its opening runs this loader a first time
        // inside this call. Were the number drawn before that, the inner load would have raised
        // g_fills past it and this load would count as outdated at once.
        UndoVorgang* w = UndoVorgang::get();
        // After the window's opening, which loads the list itself.
        const quint64 mine = ++g_fills;
        controls::ListBox* list = masterdata::require(w->ListBox1, kLoader);
        // The rows are about to go, so nothing may be undone from them until one of the new rows
        // is selected.
        masterdata::require(w->PushButton2, kLoader)->setEnabled(false);
        const QPointer<controls::ListBox> shown = list;
        // False once the list has been destroyed or a newer load has begun: if load 4 gives way
        // and load 5 starts, g_fills is 5 and load 4 no longer counts as current. The list pointer
        // is tested because the window can close while the loader gives way.
        const auto current = [shown, mine] { return shown && g_fills == mine; };
        listfill::Rows rows;
        listfill::Query query;
        query.sql = listrows::undoJournalQuery();
        query.params = {App.stationkey};
        query.current = current;
        query.yield = masterdata::giveWay;
        query.meanwhile = [list] { list->deleteAllRows(); };
        // Ident, ids and undo id differ from row to row; kinds, states, due
        // dates, cost centres and scores repeat.
        query.takeRow = [](const trvdb::Cursor& c, listfill::SharedTexts& texts, listfill::Rows& into) {
            // Makes room for 1024 rows at first and doubles it whenever it is full, to 2048, then
            // 4096, so that a long journal is seldom moved in memory.
            if (into.capacity() == into.size()) into.reserve(std::max<std::size_t>(1024, 2 * into.size()));
            into.push_back(listfill::row(
                texts.packed(c, 1), texts.of(c, 2), texts.packed(c, 3), texts.packed(c, 4), texts.of(c, 5),
                texts.of(c, 6), texts.packed(c, 7), texts.of(c, 8), texts.of(c, 9), texts.packed(c, 10),
                texts.of(c, 11), texts.of(c, 12), texts.of(c, 13), texts.of(c, 14), texts.of(c, 15),
                texts.of(c, 16), texts.of(c, 17)));
        };
        const listfill::Outcome outcome = listfill::collect(query, rows);
        if (outcome == listfill::Outcome::NoCursor)
            throw trvdb::NilObjectException(QStringLiteral("nil cursor"));
        // An outcome other than Taken ends this load without adding its rows, since the list may
        // belong to a newer load or be gone.
        if (outcome != listfill::Outcome::Taken) return;
        // Adding gives way between batches too, so current goes along to stop it there as well.
        listfill::addInBatches(list, std::move(rows), masterdata::giveWay, current);
    });
}
