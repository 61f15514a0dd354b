#include "mainwindow/GlobalSearch.h"
#include "controls/Job.h"
#include "core/Backend.h"
#include "db/Connection.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "db/NilObject.h"
#include "listfill/ListFill.h"
#include "mainwindow/DWSearchField.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"
#include "search/ops/GlobalSearchQueries.h"
#include "transactions/ops/Recorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

namespace {

// Each turn lets the list lay out its rows again, which costs more the longer
// the list grows; a turn every 25 ms keeps the window responsive without
// that cost ruling a long fill.
void giveWay() {
    controls::giveWayAfter(25);
}

// The bound in words: "1 Sekunde", "30 Sekunden".
QString boundText() {
    const int n = searchTimeLimit();
    return (n == 1 ? deEn("%1 Sekunde", "%1 second") : deEn("%1 Sekunden", "%1 seconds")).arg(n);
}

QString tooLongText() {
    return deEn("Die Suche dauert zu lange und wurde nach %1 abgebrochen. Bitte grenzen Sie den Suchbegriff "
                "ein.",
                "The search takes too long and was stopped after %1. Please narrow the search term.")
        .arg(boundText());
}

bool onServer() {
    return backend::server(App.netdb);
}

// The states the window's search kept, as the status line names them: the
// view chosen before it still limits it. Empty when it kept every state.
QString keptStates(int findtype) {
    const QList<int> ids = globalsearch::indexStateIds(findtype);
    if (ids.isEmpty()) return QString();
    QStringList names;
    for (int id : ids)
        names << deEn("„%1“", "\"%1\"").arg(transactions::stateName(id));
    // Short enough to stand whole beside the count in the status line.
    return (ids.size() == 1 ? deEn(" (nur Status %1)", " (only state %1)")
                            : deEn(" (nur Status %1)", " (only states %1)"))
        .arg(names.join(QStringLiteral(", ")));
}

struct Search {
    const char* name;  // in the failure texts
    bool raisesNewmax; // the "@" search keeps App.newmax up to date
    globalsearch::Statement statement;
    // The search window's text: the list then shows no view of the tree.
    const QString* windowTerm = nullptr;
    int findtype = 0; // the view whose states the search kept
};

// Empties the list, runs the query and fills the list in the gauge list's
// row layout, then writes the status line and leaves no gauge selected.
void run(const Search& search) {
    const quint64 ticket = listload::claimGaugeList();
    Window1* w = nullptr;
    const auto failed = [&](const QString& status) {
        w->StatusText1->setText(status);
        w->StatusText1->refresh();
        w->listReset(Window1::ResetKind::GlobalSearch);
        App.statuspm = 0;
    };
    try {
        w = Window1::get();
        controls::ListBox* list = w->ListeListBox1;
        const auto current = [ticket] { return listload::ownsGaugeList(ticket); };
        listfill::Rows rows;
        listfill::Query query;
        trvdb::Connection* c = App.connectionFor(App.netdb);
        trvdb::DbError failure;
        query.failure = &failure;
        query.sql = c ? c->limitedInTime(search.statement.sql, searchTimeLimit()) : search.statement.sql;
        query.params = search.statement.params;
        query.current = current;
        // The old rows go while the back-end works.
        query.meanwhile = [list] { list->deleteAllRowsGivingWay(); };
        query.yield = giveWay;
        // The gauge list's nine cells, then the index query's other twenty.
        query.takeRow = [&search](const trvdb::Cursor& c, listfill::SharedTexts& texts,
                                  listfill::Rows& into) {
            const QString id = c.text(1);
            controls::RowTexts cells;
            cells.reserve(29);
            cells << id << c.text(2) << texts.of(c, 3) << texts.of(c, 4) << texts.of(c, 5)
                  << texts.of(c, 6, listload::ratingCell) << QString() << texts.of(c, 20) << texts.of(c, 19);
            for (int f = 7; f <= 26; ++f)
                cells << texts.of(c, f);
            const int state = static_cast<int>(trvdb::textToNumber(texts.of(c, 17)));
            const bool italic = state != 1 && state != 4 && state != 5 && state != 6;
            into.push_back({std::move(cells), gaugelist::Ident, gaugelist::Manufacturer, false, italic});
            if (search.raisesNewmax) {
                const double value = trvdb::textToNumber(id);
                if (App.newmax < value) App.newmax = static_cast<int>(value);
            }
        };
        const listfill::Outcome outcome = listfill::collect(query, rows);
        if (outcome == listfill::Outcome::Superseded) return; // a newer fill owns the list now
        if (outcome == listfill::Outcome::NoCursor && c && c->isTimeLimit(failure)) {
            if (current())
                failed(deEn("Suche nach %1 abgebrochen", "Search stopped after %1").arg(boundText()));
            controls::msgBox(tooLongText());
            return;
        }
        if (outcome == listfill::Outcome::NoCursor) {
            App.titlestop = QStringLiteral("Error NIL Cursor");
            App.stopmeldung = QStringLiteral("Error DCFLoadListboxMain: Nil cursor");
            ShowMeldungStop();
            if (current()) failed(QStringLiteral("Keine Daten gefunden:") + QLatin1String(search.name));
            return;
        }
        const int count = int(rows.size());
        if (!listfill::addInBatches(list, std::move(rows), giveWay, current)) return;
        w->statusFound(count);
        w->listReset(Window1::ResetKind::GlobalSearch);
        App.statuspm = 0;
        if (search.windowTerm) {
            // No row of the tree names what the list shows now: the status line
            // does. Nor does the quick search's earlier term, which a save
            // would otherwise run again over these rows.
            w->ListBox1->setListIndex(-1);
            w->DWSearchField1->clear();
            w->StatusText1->setText(deEn("MetaSearch „%1“: %2", "MetaSearch \"%1\": %2")
                                        .arg(*search.windowTerm, w->StatusText1->text()) +
                                    keptStates(search.findtype));
            w->StatusText1->update();
        }
    } catch (const trvdb::NilObjectException&) {
        if (!listload::ownsGaugeList(ticket)) return;
        controls::msgBox(QStringLiteral("Keine Daten gefunden:DCFMetaSearchGlobalPref"));
        if (w) failed(QStringLiteral("Keine Daten gefunden:") + QLatin1String(search.name));
    } catch (const std::exception& e) {
        if (!listload::ownsGaugeList(ticket)) return;
        logLine(QStringLiteral("%1 stopped: %2")
                    .arg(QLatin1String(search.name), QString::fromLocal8Bit(e.what())));
        if (w) failed(QStringLiteral("Keine Daten gefunden:") + QLatin1String(search.name));
    }
}

} // namespace

int& searchTimeLimit() {
    // No search outlives this: a plan gone wrong ends with words, not with a
    // list that stops half filled.
    static int seconds = 60;
    return seconds;
}

void DCFMetaSearchGlobal(const QString& text, int artikelartId, const QString& fields) {
    run({"DCFMetaSearchGlobal", false,
         globalsearch::indexQuery(text, artikelartId, fields, App.findtype, onServer())});
}

void DCFMetaSearchFromWindow(const QString& text, const QString& fields) {
    Search search{"DCFMetaSearchGlobal", false,
                  globalsearch::indexQuery(text, 0, fields, App.findtype, onServer())};
    search.windowTerm = &text;
    search.findtype = App.findtype;
    run(search);
}

void DCFMetaSearchGlobalPref(const QString& text, int artikelartId, const QString& merkmale) {
    run({"DCFMetaSearchGlobalPref", true,
         globalsearch::characteristicQuery(text, artikelartId, merkmale, App.findtype, onServer())});
}
