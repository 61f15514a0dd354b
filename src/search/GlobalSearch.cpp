/*
 * Fills the main gauge list with the hits of a text search, either in the index table metasearch
 * or in the characteristic values of artikelmerkmale. Both entry points first build a complete
 * statement with its bound values, reading the view from App.findtype at that moment, and hand it
 * to one shared fill routine. That routine claims the list with a ticket, adds row by row and lets
 * waiting events run in between, so another fill may claim the list meanwhile. The ticket then
 * decides whether this fill may still touch the list and the status line.
 */
#include "search/GlobalSearch.h"

#include "app/Application.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "controls/Dialogs.h"
#include "db/Like.h"
#include "db/NilObject.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

namespace {

// The 26 columns of a hit; fill() puts them into the list's row layout.
const char* const kColumns = "select "
                             "    artikel.artikel_id"
                             "   ,artikel.ident_nr "
                             "   ,artikelart.benennung1 "
                             "   ,kostenstelle.benennung1 "
                             "   ,hersteller.benennung1 "
                             "   ,artikel.rating "
                             "   ,artikel.benennung1 "
                             "   ,artikel.benennung2 "
                             "   ,artikel.artikelart_id "
                             "   ,artikel.kostenstelle_id "
                             "   ,artikel.hersteller_id "
                             "   ,artikel.datum_erstellt "
                             "   ,artikel.notes "
                             "   ,artikel.vorgang_id "
                             "   ,artikel.pruefkatalog_id "
                             "   ,artikel.datum_geaendert "
                             "   ,artikel.status_id "
                             "   ,status.benennung1 "
                             "   ,artikel.intervall "
                             "   ,artikel.nextkal "
                             "   ,artikel.betrag "
                             "   ,artikel.waehrung "
                             "   ,artikel.kalib_schein "
                             "   ,artikel.intern "
                             "   ,artikel.kalib_vorgangid "
                             "   ,artikel.mastergage "
                             "   from artikel, kostenstelle, hersteller, artikelart, status "
                             "   where artikel.artikelart_id = artikelart.artikelart_id"
                             "   and  artikel.hersteller_id = hersteller.hersteller_id"
                             "   and  artikel.kostenstelle_id = kostenstelle.kostenstelle_id"
                             "   and  artikel.status_id = status.status_id";

// " and column in (?,?)" for the ids of a comma list, bound as integers.
void addIdList(globalsearch::Statement& s, const char* column, const QString& list) {
    // An empty list adds no condition, so the sub-query is not narrowed by id. For
    // metasearch.metadata_id and "3,7" the text gains " and metasearch.metadata_id in (?,?)" and
    // the parameters gain 3 and 7; markers and values must grow together.
    if (list.isEmpty()) return;
    QStringList marks;
    for (const QString& id : list.split(QLatin1Char(','))) {
        marks << QStringLiteral("?");
        s.params << trvdb::textToInt(id);
    }
    s.sql += QStringLiteral(" and %1 in (%2)").arg(QLatin1String(column), marks.join(QLatin1Char(',')));
}

// The index search's states per view.
QString indexStates(int findtype) {
    // View 6 and any other number without a case reach the default, whose empty string leaves the
    // states unrestricted. The ids stand in the text itself, so this part adds no parameter.
    switch (findtype) {
    case 0:
    case 7:
        return QStringLiteral("   and artikel.status_id=1");
    case 1:
    case 2:
        return QStringLiteral("   and artikel.status_id in (1,2,4)");
    case 3:
        return QStringLiteral("   and artikel.status_id=4");
    case 4:
        return QStringLiteral("   and artikel.status_id=2");
    case 5:
        return QStringLiteral("   and artikel.status_id=5");
    case 8:
        return QStringLiteral("   and artikel.status_id=6");
    case 9:
        return QStringLiteral("   and artikel.status_id=3");
    default:
        return QString();
    }
}

// The characteristic search's states per view: the same but for views 1
// and 2, which list every state.
QString characteristicStates(int findtype) {
    return findtype == 1 || findtype == 2 ? QString() : indexStates(findtype);
}

// The list query: the gauges that the sub-query (one value, the pattern)
// finds, narrowed by the listed ids, the interval, the states and the type.
globalsearch::Statement query(const QString& found, const char* idColumn, const QString& text,
                              int artikelartId, const QString& ids, const QString& states) {
    // The found text must stop inside an open where clause, because the id list is appended to it
    // before the bracket closes. Parameters must be added in the order of their markers: pattern,
    // ids, type. Text abc, ids "3,7" and type 5 give "%abc%", 3, 7, 5; an artikelartId of 0 or
    // less drops the type condition together with its value.
    globalsearch::Statement s{QString::fromLatin1(kColumns), {}};
    s.sql += QStringLiteral("   and artikel.artikel_id in (") + found;
    s.params << QStringLiteral("%") + trvdb::likeText(text) + QStringLiteral("%");
    addIdList(s, idColumn, ids);
    s.sql += QStringLiteral(")   and artikel.intervall > 0");
    s.sql += states;
    if (artikelartId > 0) {
        s.sql += QStringLiteral("   and artikel.artikelart_id = ?");
        s.params << artikelartId;
    }
    s.sql += QStringLiteral("   order by ident_nr");
    return s;
}

// Each turn lets the list lay out its rows again, which costs more the longer
// the list grows; a turn every 25 ms keeps the window responsive without
// that cost ruling a long fill.
void giveWay() {
    // The timer is shared by all fills and starts invalid, so the very first call gives way at
    // once.
    static QElapsedTimer since;
    if (since.isValid() && since.elapsed() < 25) return;
    // User input stays queued during the turn, but other events are handled, and one of them may
    // start another fill. The timer restarts afterwards, so the 25 ms count from the end of the
    // turn.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    since.start();
}

struct Search {
    const char* name;  // in the failure texts
    bool raisesNewmax; // the "@" search keeps App.newmax up to date
    globalsearch::Statement statement;
};

// Empties the list, runs the query and fills the list in the gauge list's
// row layout, then writes the status line and leaves no gauge selected.
void run(const Search& search) {
    // The claim comes before the first change to the list, so that an older fill still in its loop
    // finds its ticket outdated at the next check and stops adding rows.
    const quint64 ticket = listload::claimGaugeList();
    Window1* w = nullptr;
    const auto failed = [&] {
        w->StatusText1->setText(QStringLiteral("Keine Daten gefunden:") + QLatin1String(search.name));
        w->StatusText1->refresh();
        w->listReset(Window1::ResetKind::GlobalSearch);
        App.statuspm = 0;
    };
    try {
        w = Window1::get();
        controls::ListBox* list = w->ListeListBox1;
        list->deleteAllRows();
        trvdb::Cursor cursor = App.SQLSELEKT(search.statement.sql, App.netdb, search.statement.params);
        if (cursor.isNil()) {
            App.titlestop = QStringLiteral("Error NIL Cursor");
            App.stopmeldung = QStringLiteral("Error DCFLoadListboxMain: Nil cursor");
            ShowMeldungStop();
            // The ticket is tested again after the box, so a fill that took the list meanwhile
            // keeps its own status line.
            if (listload::ownsGaugeList(ticket)) failed();
            return;
        }
        int count = 0;
        for (; !cursor.eof(); cursor.moveNext()) {
            const QString id = cursor.text(1);
            // The first nine cells follow the list's layout, not the select order: the seventh
            // stays empty, the eighth takes nextkal (column 20) and the ninth intervall (column
            // 19). The loop below then appends columns 7 to 26, so column c lands in zero-based
            // cell c + 2; status_id, column 17, is in cell 19.
            QStringList cells{id,
                              cursor.text(2),
                              cursor.text(3),
                              cursor.text(4),
                              cursor.text(5),
                              listload::ratingCell(cursor.text(6)),
                              QString(),
                              cursor.text(20),
                              cursor.text(19)};
            for (int c = 7; c <= 26; ++c)
                cells << cursor.text(c);
            list->addRow(cells);
            const int state = static_cast<int>(trvdb::textToNumber(cursor.text(17)));
            // Gauges in any other state, for instance 2 or 3, show the cells from Ident to
            // Manufacturer in italics. This must happen before giveWay, while the row just added
            // is surely the last one.
            if (state != 1 && state != 4 && state != 5 && state != 6) {
                const int row = list->lastIndex();
                for (int c = gaugelist::Ident; c <= gaugelist::Manufacturer; ++c)
                    list->setCellItalic(row, c, true);
            }
            if (search.raisesNewmax) {
                // The value only grows: starting at 120, hits 90, 131 and 125 leave it at 131.
                const double value = trvdb::textToNumber(id);
                if (App.newmax < value) App.newmax = static_cast<int>(value);
            }
            ++count;
            giveWay();
            // The check must directly follow giveWay, where another fill can take over. Returning
            // here leaves the status line and the reset to the new owner.
            if (!listload::ownsGaugeList(ticket)) return; // a newer fill owns the list now
        }
        cursor.close();
        w->statusFound(count);
        w->listReset(Window1::ResetKind::GlobalSearch);
        App.statuspm = 0;
    } catch (const trvdb::NilObjectException&) {
        if (!listload::ownsGaugeList(ticket)) return;
        controls::msgBox(QStringLiteral("Keine Daten gefunden:DCFMetaSearchGlobalPref"));
        if (w) failed();
    } catch (const std::exception& e) {
        if (!listload::ownsGaugeList(ticket)) return;
        logLine(QStringLiteral("%1 stopped: %2")
                    .arg(QLatin1String(search.name), QString::fromLocal8Bit(e.what())));
        if (w) failed();
    }
}

} // namespace

namespace globalsearch {

// Kinds 15 and 16, the rating scores, stay excluded even when fields names them, because both
// conditions must hold. A gauge with several matching index rows still appears once, since the
// sub-query only supplies ids for an "in".
Statement indexQuery(const QString& text, int artikelartId, const QString& fields, int findtype) {
    return query(
        QStringLiteral("select metasearch.artikel_id from metasearch where metasearch.metadata like ?") +
            QLatin1String(trvdb::kLikeEscape) +
            QStringLiteral(" and metasearch.metadata_id not in ('15','16')"),
        "metasearch.metadata_id", text, artikelartId, fields, indexStates(findtype));
}

// Pattern and merkmal_id are tested on the same row, so a match under a characteristic that is not
// listed does not count.
Statement characteristicQuery(const QString& text, int artikelartId, const QString& merkmale, int findtype) {
    return query(
        QStringLiteral(
            "select artikelmerkmale.artikel_id from artikelmerkmale where artikelmerkmale.wert like ?") +
            QLatin1String(trvdb::kLikeEscape),
        "artikelmerkmale.merkmal_id", text, artikelartId, merkmale, characteristicStates(findtype));
}

} // namespace globalsearch

void DCFMetaSearchGlobal(const QString& text, int artikelartId, const QString& fields) {
    run({"DCFMetaSearchGlobal", false, globalsearch::indexQuery(text, artikelartId, fields, App.findtype)});
}

void DCFMetaSearchGlobalPref(const QString& text, int artikelartId, const QString& merkmale) {
    run({"DCFMetaSearchGlobalPref", true,
         globalsearch::characteristicQuery(text, artikelartId, merkmale, App.findtype)});
}
