/*
 * Shows the scrapped gauges in a list and deletes the selected one when Archivdauer() permits it.
 * Selecting a row copies its id and ident into members, PushDeleteArchiv_Action() works from those
 * members, and the list is then loaded afresh. Loading gives way to other work in between, so
 * g_fills and a QPointer to the list decide whether a running load may still continue.
 */
#include "transactions/Archiv.h"

#include "app/Application.h"
#include "gauges/ops/GaugeRecords.h"
#include "listfill/ListFill.h"
#include "masterdata/WindowLayout.h"
#include "masterdata/ops/LoaderSupport.h"
#include "transactions/HistoryFrame.h"
#include "transactions/ops/ListRows.h"
#include "transactions/ops/Recorder.h"

#include <QPointer>

namespace {
QPointer<Archiv> g_instance;
constexpr const char* kLoader = "LoadArchivListbox";
// A newer load of the list, begun while an older one gives way, stops the older.
quint64 g_fills = 0;
} // namespace

Archiv* Archiv::get() {
    if (!g_instance) {
        // The pointer must be set before Event_Open(): that loads the list, and the loader calls
        // get() again. With g_instance still empty, each of those calls would build another
        // window.
        g_instance = new Archiv();
        g_instance->Event_Open();
    }
    return g_instance;
}

Archiv::Archiv() {
    using masterdata::place;
    transactions::historyFrame(this, QString::fromUtf8("Prüfmittelarchiv"), 517, 364, false,
                               transactions::Placement::Centred);

    GroupBox1 = place(this, new QGroupBox(QStringLiteral("Verschrottete Prüfmittel")), 15, 14, 482, 298);
    // The first column has width 0: it carries the gauge id that ListBox1_Change() reads back from
    // the row.
    ListBox1 =
        place(this, masterdata::makeList(nullptr, {"-", "Ident-Nr.", "Prüfmitteltyp", "Status"}, "0,200,140"),
              30, 44, 457, 213);
    masterdata::stripeRows(ListBox1);
    PushDeleteArchiv = place(this, new controls::PushButton(QString::fromUtf8("Löschen")), 418, 269, 69, 20);
    PushDeleteArchiv->setEnabled(false);
    PushDeleteArchiv->setAutoDefault(false);
    PushButton1 = place(this, new controls::PushButton(QStringLiteral("Schliessen")), 402, 324, 95, 20);
    PushButton1->setDefault(true);
    // List and button lie inside the group box's rectangle (15,14 to 497,312), so they are brought
    // in front of it.
    ListBox1->raise();
    PushDeleteArchiv->raise();

    connect(ListBox1, &controls::ListBox::change, this, &Archiv::ListBox1_Change);
    connect(PushDeleteArchiv, &controls::PushButton::action, this, &Archiv::PushDeleteArchiv_Action);
    connect(PushButton1, &controls::PushButton::action, this, &Archiv::PushButton1_Action);
}

void Archiv::Event_Open() {
    LoadArchivListbox();
}

void Archiv::ListBox1_Change() {
    const int r = ListBox1->listIndex();
    // Without a selection the members keep the values of the last row; the disabled button is what
    // keeps them from being used.
    if (r < 0) {
        PushDeleteArchiv->setEnabled(false);
        return;
    }
    archivartikelid = masterdata::intOf(ListBox1->cell(r, 0));
    archivident = ListBox1->cell(r, 1);
    PushDeleteArchiv->setEnabled(Archivdauer(archivartikelid, transactions::now().date()));
}

void Archiv::PushDeleteArchiv_Action() {
    // The row's gauge as listed: gone or replaced meanwhile, nothing is deleted.
    DeleteArchiv(archivartikelid, archivident);
    // The members still name the row just handled, so the button stays off until a new selection
    // sets them again.
    PushDeleteArchiv->setEnabled(false);
    LoadArchivListbox();
}

void Archiv::PushButton1_Action() {
    close();
}

void LoadArchivListbox() {
    masterdata::runLoader(kLoader, [] {
        controls::ListBox* list = masterdata::require(Archiv::get()->ListBox1, kLoader);
        // After the window's opening, which loads the list itself.
        const quint64 mine = ++g_fills;
        const QPointer<controls::ListBox> shown = list;
        // False once the list has been destroyed or a later load has raised g_fills. Example: a
        // load holding 2 stops as soon as another one has taken 3.
        const auto current = [shown, mine] { return shown && g_fills == mine; };
        listfill::Rows rows;
        listfill::Query query;
        query.sql = listrows::archivedGaugesQuery();
        query.current = current;
        query.yield = masterdata::giveWay;
        query.meanwhile = [list] { list->deleteAllRows(); };
        // Types and the state name repeat down the list.
        query.takeRow = [](const trvdb::Cursor& c, listfill::SharedTexts& texts, listfill::Rows& into) {
            // Cursor columns 1 to 4 become list columns 0 to 3, so the query has to deliver id,
            // ident, type and status in this order.
            into.push_back(
                listfill::row(texts.packed(c, 1), texts.packed(c, 2), texts.of(c, 3), texts.of(c, 4)));
        };
        const listfill::Outcome outcome = listfill::collect(query, rows);
        // A missing cursor counts as an error and is thrown; any other outcome except Taken ends
        // the load quietly, before a row is added.
        if (outcome == listfill::Outcome::NoCursor)
            throw trvdb::NilObjectException(QStringLiteral("nil cursor"));
        if (outcome != listfill::Outcome::Taken) return;
        // Adding the rows gives way as well, so the same check goes along to stop a load that has
        // been overtaken.
        listfill::addInBatches(list, std::move(rows), masterdata::giveWay, current);
    });
}
