#include "mainwindow/ListLoader.h"

#include "app/Application.h"
#include "certificates/Status0.h"
#include "controls/Dialogs.h"
#include "core/Backend.h"
#include "core/Boxes.h"
#include "core/DueDate.h"
#include "core/Log.h"
#include "core/NewIds.h"
#include "db/Connection.h"
#include "db/Like.h"
#include "db/NilObject.h"
#include "mainwindow/DueDates.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/Window1.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A list read that waited longer than the program waits for another
// session's lock says so; any other failure as before.
void tellNoList(const QString& missing) {
    const trvdb::DbError failed = std::exchange(trvdb::callerState().failedRead, trvdb::DbError{});
    if (failed.message.isEmpty() || !newids::isClash(App.netdb, failed)) {
        controls::msgBox(missing);
        return;
    }
    showStop(deEn("Datenbankfehler", "Database error"),
             deEn("Die Liste wurde nicht gelesen: Andere Arbeitsplätze haben die Daten länger gesperrt, "
                  "als dieses Programm wartet. Bitte versuchen Sie es später noch einmal.",
                  "The list was not read: other desks have held the data longer than this program "
                  "waits. Please try again later."));
}

} // namespace

namespace {

// The list's columns and its joins, after "select" (or "select
// straight_join").
const char* const kFrame = "    artikel.artikel_id"
                           "   ,artikel.ident_nr "
                           "   ,artikelart.benennung1 "
                           "   ,kostenstelle.benennung1 "
                           "   ,hersteller.benennung1 "
                           "   ,artikel.rating "
                           "   ,artikel.status_id "
                           "   ,artikel.nextkal "
                           "   ,artikel.intervall "
                           "   from artikel, kostenstelle, hersteller, artikelart, status"
                           "   where  artikel.artikelart_id = artikelart.artikelart_id"
                           "   and  artikel.hersteller_id = hersteller.hersteller_id"
                           "   and  artikel.kostenstelle_id = kostenstelle.kostenstelle_id"
                           "   and  artikel.status_id = status.status_id";

// How long the window is given to the rows that arrived, before it turns again.
constexpr qint64 kTakeSliceMs = 8;

const char* const kActiveStates = "   and  artikel.status_id in (1,2,4)";

// The texts of a cursor's fields, one shared text per distinct value while
// the cursor holds its rows (the keys are its bytes).
class Texts {
  public:
    QString of(const trvdb::Cursor& cursor, int field, QString (*shape)(const QString&) = nullptr) {
        auto& known = known_[std::size_t(field)];
        const QByteArrayView b = cursor.bytes(field);
        const std::string_view key(b.data(), std::size_t(b.size()));
        if (const auto it = known.find(key); it != known.end()) return it->second;
        const QString text = shape ? shape(cursor.text(field)) : cursor.text(field);
        // A field whose values hardly repeat is not worth the keeping.
        if (known.size() < kMaxKept) known.emplace(key, text);
        return text;
    }

  private:
    static constexpr std::size_t kMaxKept = 4096;
    std::array<std::unordered_map<std::string_view, QString>, 10> known_;
};

QString contains(const QString& text) {
    return QStringLiteral("%") + trvdb::likeText(text) + QStringLiteral("%");
}

QString twoDigits(int n) {
    const QString s = QString::number(n);
    return s.size() == 1 ? QStringLiteral("0") + s : s;
}

// The failure road's menu state: order by ident number, list page. The
// first six views leave the properties item as it is; the later ones clear it.
void resetSortAndViewMarks(Window1* w, int view) {
    if (view >= 7) w->menuviewmenupropertyview->setChecked(false);
    w->sortierennachidentnr->setChecked(true);
    w->sortierennachpmtyp->setChecked(false);
    w->sortierennachsortbyhersteller->setChecked(false);
    w->sortbysortbykst->setChecked(false);
    w->sortbysortbyrating->setChecked(false);
    w->menuviewmenulistview->setChecked(true);
    w->menuviewmenueditview->setChecked(false);
    w->menuviewmenuhistoryview->setChecked(false);
    w->menuviewmenuvaluesview->setChecked(false);
    w->menuviewmenuexpensesview->setChecked(false);
}

} // namespace

namespace listload {

QString dueClause(const QDate& today, int selecttypeoption, int due, bool withLocked) {
    const QString year = QString::number(today.year());
    const QString month = twoDigits(today.month());
    const QString day = twoDigits(today.day());
    QString sql = withLocked ? QStringLiteral("   and  artikel.status_id in (1,2,4)")
                             : QStringLiteral("   and  artikel.status_id in (1,4)");
    const auto dated = [&](int mode) {
        return calcdate(today.day(), today.month(), today.year(), sundayFirstDayOfWeek(today),
                        today.dayOfYear(), mode);
    };
    if (selecttypeoption <= 0) {
        sql += QLatin1String(duedate::kHasDueDate);
        if (due == 0)
            sql += QStringLiteral("   and  artikel.nextkal <= '") + year + QLatin1Char('-') + month +
                   QLatin1Char('-') + day + QLatin1Char('\'');
        else
            // The 31st lies above every date of the month as text, whatever its length.
            sql += QStringLiteral("   and  artikel.nextkal <= '") + year + QLatin1Char('-') + month +
                   QStringLiteral("-31' ");
    } else if (selecttypeoption == 1) {
        sql += QStringLiteral("   and  artikel.nextkal like '") +
               today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    } else if (selecttypeoption == 2) {
        sql += QStringLiteral("   and  artikel.nextkal like '") + dated(10) + QLatin1Char('\'');
    } else if (selecttypeoption == 3) {
        sql += QStringLiteral("   and  artikel.nextkal between '") + dated(11) + QLatin1Char('\'');
    } else if (selecttypeoption == 4) {
        sql += QStringLiteral("   and  artikel.nextkal between '") + dated(12) + QLatin1Char('\'');
    } else if (selecttypeoption == 5) {
        sql += QStringLiteral("   and  artikel.nextkal like '") + year + QLatin1Char('-') + month +
               QStringLiteral("-%'");
    } else if (selecttypeoption == 6) {
        if (today.month() == 12)
            sql += QStringLiteral("   and  artikel.nextkal like '") + QString::number(today.year() + 1) +
                   QStringLiteral("-01-%'");
        else
            sql += QStringLiteral("   and  artikel.nextkal like '") + year + QLatin1Char('-') +
                   correctdate(today.month() + 1) + QStringLiteral("-%'");
    }
    sql += QStringLiteral("   and artikel.intervall > 0");
    sql += QStringLiteral("   and artikelart.intervall > 0");
    return sql;
}

Statement viewStatement(int view, int pmtypid, const QString& finditem, const QDate& today, bool server) {
    // Sorting never narrows a view: the order the user chose is applied to
    // the filled list, so App.sortby adds no condition here. A server given
    // an index of the gauges' cost centre reads the cost centres first and
    // finds their gauges by it, then sorts every row in a temporary table: a
    // view whose conditions are the gauges' reads the gauges first, each name
    // then found by its key. The cost-centre view narrows by the centres'
    // names, where that index is the quick road.
    const bool gaugesFirst = server && view != 5;
    Statement s{QLatin1String(gaugesFirst ? "select straight_join " : "select ") + QLatin1String(kFrame), {}};
    switch (view) {
    case 1:
        s.sql += QLatin1String(kActiveStates);
        s.sql += QStringLiteral(" order by artikel.ident_nr");
        return s;
    case 3:
        s.sql += QStringLiteral("   and  artikel.artikelart_id = ?");
        s.params << pmtypid;
        s.sql += QLatin1String(kActiveStates);
        break;
    case 4:
        s.sql += QStringLiteral("   and  artikel.ident_nr like ?") + QLatin1String(trvdb::kLikeEscape);
        s.params << contains(finditem);
        s.sql += QLatin1String(kActiveStates);
        break;
    case 5:
        s.sql += QStringLiteral("   and  kostenstelle.benennung1 like ?") + QLatin1String(trvdb::kLikeEscape);
        s.params << contains(finditem);
        s.sql += QLatin1String(kActiveStates);
        break;
    case 6:
        s.sql += QStringLiteral("   and  artikel.kostenstelle_id = ?");
        s.params << App.pmapref;
        s.sql += QStringLiteral("   and  artikel.status_id = 4");
        break;
    case 7:
        s.sql += QStringLiteral("   and  artikel.status_id = 2");
        break;
    case 8:
        s.sql += QStringLiteral("   and  artikel.status_id = 5");
        break;
    case 9:
        s.sql += QStringLiteral("   and  artikel.kalib_schein like ?") + QLatin1String(trvdb::kLikeEscape);
        s.params << contains(finditem);
        s.sql += QStringLiteral("   and  artikel.status_id in (1,2,4,6)");
        break;
    case 10:
        s.sql += dueClause(today, App.selecttypeoption, App.due, App.pref_viewinuseoption);
        break;
    case 11:
        s.sql += QStringLiteral("   and  artikel.status_id = 6");
        break;
    case 12:
        s.sql += QStringLiteral("   and  artikel.status_id = 3");
        break;
    default:
        break;
    }
    s.sql += QStringLiteral(" order by ident_nr");
    return s;
}

QString ratingCell(const QString& rating) {
    switch (rating.size()) {
    case 1:
        return QStringLiteral("00") + rating;
    case 2:
        return QStringLiteral("0") + rating;
    case 3:
        return rating;
    default:
        return QString();
    }
}

int sortColumn(int sortby) {
    switch (sortby) {
    case 1:
        return gaugelist::Type;
    case 2:
        return gaugelist::Manufacturer;
    case 3:
        return gaugelist::CostCentre;
    case 4:
        return gaugelist::Rating;
    default:
        return gaugelist::Ident;
    }
}

bool sortDescending(const controls::ListBox* list, int sortby) {
    return sortby == 4 || list->columnSortDirection(sortColumn(sortby)) == controls::ListBox::Descending;
}

void sortGaugeList(controls::ListBox* list, int sortby) {
    const int column = sortColumn(sortby);
    if (sortby == 4) list->setColumnSortDirection(column, controls::ListBox::Descending);
    list->setSortedColumn(column);
    // The list leaves rows that are in its order already as they are.
    list->sort();
}

bool onServer() {
    return backend::server(App.netdb);
}

} // namespace listload

// ---- the load of one view --------------------------------------------------------

struct ClassLoadListboxMain::View {
    int number;
    listload::Statement statement;
    Window1::ResetKind reset;
    bool bold;         // the scrapped view marks with bold, the others with italic
    bool raisesNewmax; // the first views keep App.newmax up to date
};

ClassLoadListboxMain::ClassLoadListboxMain(Clock today, QObject* parent)
    : controls::Job(parent), today_(today ? std::move(today) : Clock([] { return QDate::currentDate(); })),
      // Loads are ordered by their start, so a load started after this one
      // supersedes it even before either has run.
      generation_(listload::claimGaugeList()) {}

bool ClassLoadListboxMain::isCurrent() const {
    return listload::ownsGaugeList(generation_);
}

void ClassLoadListboxMain::load(const View& view) {
    const QString name = QStringLiteral("LoadListboxMain%1").arg(view.number);
    Window1* w = Window1::get();
    controls::ListBox* list = w->ListeListBox1;
    // After a failure the window must not go on showing the gauge of the
    // list that is gone: it gets the state of an empty load, except that the
    // list filter keeps its state, and the status line says what happened.
    const auto failed = [&] {
        w->StatusText1->setText(QStringLiteral("Keine Daten gefunden:") + name);
        w->StatusText1->refresh();
        w->listReset(view.reset == Window1::ResetKind::MainAllActive ? Window1::ResetKind::MainByIdent
                                                                     : view.reset);
    };
    try {
        std::vector<controls::ListBox::NewRow> rows;
        // Type, cost centre, manufacturer, rating, due date and interval
        // repeat across a large list: each distinct value becomes text once
        // and its rows share it.
        Texts texts;
        const auto takeRow = [&](trvdb::Cursor& cursor) {
            const int state = cursor.integer(7);
            const bool marked = state != 1 && state != 4 && state != 5 && state != 6;
            controls::RowTexts cells;
            cells.reserve(9);
            cells << cursor.text(1) << cursor.text(2) << texts.of(cursor, 3) << texts.of(cursor, 4)
                  << texts.of(cursor, 5) << texts.of(cursor, 6, listload::ratingCell) << QString()
                  << texts.of(cursor, 8) << texts.of(cursor, 9);
            rows.push_back({std::move(cells), gaugelist::Ident, gaugelist::Manufacturer, marked && view.bold,
                            marked && !view.bold});
            if (view.raisesNewmax) {
                const int value = cursor.integer(1);
                if (App.newmax < value) App.newmax = value;
            }
            cursor.moveNext();
        };
        // The answer to a large view takes a while: the window goes on
        // meanwhile, the old rows go, and the rows that have arrived become
        // list rows while the rest follows.
        Application::AwayHooks hooks;
        hooks.meanwhile = [list] { list->deleteAllRowsGivingWay(); };
        hooks.take = [&](trvdb::Cursor& cursor) {
            // A slice at a time: the rows may arrive as fast as they are taken.
            QElapsedTimer slice;
            slice.start();
            while (isCurrent() && !cursor.eof() && !slice.hasExpired(kTakeSliceMs))
                takeRow(cursor);
        };
        trvdb::Cursor cursor = App.SQLSELEKTAway(view.statement.sql, view.statement.params, hooks);
        if (!isCurrent()) return; // a newer load started while this one waited
        while (!cursor.eof()) {
            takeRow(cursor);
            yieldTurn();
            if (!isCurrent()) return; // a newer load owns the list now
        }
        // The rows go in as the list will be sorted at the end of the run, so
        // that sort most often finds nothing to do on a large list (the list
        // sorts without regard to case; where case alone decides, it sorts).
        const int column = listload::sortColumn(App.sortby);
        const bool descending = listload::sortDescending(list, App.sortby);
        const auto before = [&](const controls::ListBox::NewRow& a, const controls::ListBox::NewRow& b) {
            return descending ? b.cells[column].compare(a.cells[column]) < 0
                              : a.cells[column].compare(b.cells[column]) < 0;
        };
        // The statement's own order is most often the one wanted already.
        if (!std::is_sorted(rows.begin(), rows.end(), before))
            std::stable_sort(rows.begin(), rows.end(), before);
        // In batches, each told to the view at once, with a turn in between.
        constexpr std::size_t kBatch = 2048;
        const int count = int(rows.size());
        for (std::size_t from = 0; from < rows.size(); from += kBatch) {
            const std::size_t to = std::min(rows.size(), from + kBatch);
            list->addRows({std::make_move_iterator(rows.begin() + std::ptrdiff_t(from)),
                           std::make_move_iterator(rows.begin() + std::ptrdiff_t(to))});
            yieldTurn();
            if (!isCurrent()) return;
        }
        cursor.close();
        w->statusFound(count);
        // The run selects the gauge to show once the list is in its order.
        w->listReset(view.reset, false);
    } catch (const trvdb::NilObjectException&) {
        if (!isCurrent()) return;
        tellNoList(QStringLiteral("Keine Daten gefunden:") + name);
        App.sortby = 0;
        resetSortAndViewMarks(w, view.number);
        failed();
    } catch (const std::exception& e) {
        if (!isCurrent()) return;
        logLine(QStringLiteral("%1 stopped: %2").arg(name, QString::fromLocal8Bit(e.what())));
        failed();
    }
}

void ClassLoadListboxMain::LoadListboxMain1(int pmtypid, const QString&, int, const QString& finditem) {
    load({1, listload::viewStatement(1, pmtypid, finditem, {}, listload::onServer()),
          Window1::ResetKind::MainAllActive, false, true});
}

void ClassLoadListboxMain::LoadListboxMain3(int pmtypid, const QString&, int, const QString& finditem) {
    load({3, listload::viewStatement(3, pmtypid, finditem, {}, listload::onServer()),
          Window1::ResetKind::MainByType, false, true});
}

void ClassLoadListboxMain::LoadListboxMain4(int pmtypid, const QString&, int, const QString& finditem) {
    load({4, listload::viewStatement(4, pmtypid, finditem, {}, listload::onServer()),
          Window1::ResetKind::MainOther, false, true});
}

void ClassLoadListboxMain::LoadListboxMain5(int pmtypid, const QString&, int, const QString& finditem) {
    load({5, listload::viewStatement(5, pmtypid, finditem, {}, listload::onServer()),
          Window1::ResetKind::MainOther, false, true});
}

void ClassLoadListboxMain::LoadListboxMain6(int pmtypid, const QString&, int, const QString& finditem) {
    load({6, listload::viewStatement(6, pmtypid, finditem, {}, listload::onServer()),
          Window1::ResetKind::MainOther, false, true});
}

void ClassLoadListboxMain::LoadListboxMain7(int pmtypid, const QString&, int, const QString& finditem) {
    load({7, listload::viewStatement(7, pmtypid, finditem, {}, listload::onServer()),
          Window1::ResetKind::MainOther, false, false});
}

void ClassLoadListboxMain::LoadListboxMain8(int pmtypid, const QString&, int, const QString& finditem) {
    load({8, listload::viewStatement(8, pmtypid, finditem, {}, listload::onServer()),
          Window1::ResetKind::MainOther, false, false});
}

void ClassLoadListboxMain::LoadListboxMain9(int pmtypid, const QString&, int, const QString& finditem) {
    load({9, listload::viewStatement(9, pmtypid, finditem, {}, listload::onServer()),
          Window1::ResetKind::MainOther, false, false});
}

void ClassLoadListboxMain::LoadListboxMain10(int pmtypid, const QString&, int, const QString& finditem) {
    // The date is taken once, before the list is emptied.
    const QDate today = today_();
    load({10, listload::viewStatement(10, pmtypid, finditem, today, listload::onServer()),
          Window1::ResetKind::MainOther, false, false});
}

void ClassLoadListboxMain::LoadListboxMain11(int pmtypid, const QString&, int, const QString& finditem) {
    load({11, listload::viewStatement(11, pmtypid, finditem, {}, listload::onServer()),
          Window1::ResetKind::MainOther, false, false});
}

void ClassLoadListboxMain::LoadListboxMain12(int pmtypid, const QString&, int, const QString& finditem) {
    load({12, listload::viewStatement(12, pmtypid, finditem, {}, listload::onServer()),
          Window1::ResetKind::MainOther, true, false});
}

// ---- the run ---------------------------------------------------------------------

void ClassLoadListboxMain::Event_Run() {
    // Superseded before its turn came: a newer load sends the statement.
    if (!isCurrent()) return;
    listload::enterProgressRun();
    // The progress window closes on every road out of the run; a load that
    // was superseded leaves it to the newer one.
    struct Ending {
        const ClassLoadListboxMain* self;
        ~Ending() {
            if (listload::leaveProgressRun(self->generation_)) Status0::closeIt();
        }
    } ending{this};

    try {
        Status0::showIt();
        Window1* w = Window1::get();
        if (App.sprachversion == 0 || App.sprachversion == 1) w->statusFetching();

        const int pmtypid = App.pmtypid;
        const QString ident = App.ident;
        const int findtype = App.findtype;
        const QString finditem = App.finditem;
        switch (findtype) {
        case 0:
            if (pmtypid == 0)
                LoadListboxMain1(pmtypid, ident, findtype, finditem);
            else
                LoadListboxMain3(pmtypid, ident, findtype, finditem);
            break;
        case 1:
            LoadListboxMain4(pmtypid, ident, findtype, finditem);
            break;
        case 2:
            LoadListboxMain5(pmtypid, ident, findtype, finditem);
            break;
        case 3:
            LoadListboxMain6(pmtypid, ident, findtype, finditem);
            break;
        case 4:
            LoadListboxMain7(pmtypid, ident, findtype, finditem);
            break;
        case 5:
            LoadListboxMain8(pmtypid, ident, findtype, finditem);
            break;
        case 6:
            LoadListboxMain9(pmtypid, ident, findtype, finditem);
            break;
        case 7:
            LoadListboxMain10(pmtypid, ident, findtype, finditem);
            break;
        case 8:
            LoadListboxMain11(pmtypid, ident, findtype, finditem);
            break;
        case 9:
            LoadListboxMain12(pmtypid, ident, findtype, finditem);
            break;
        default:
            break;
        }
        if (!isCurrent()) return;

        w = Window1::get();
        w->Toolbar11->TBCheckout->setEnabled(false);
        w->Toolbar11->TBChange->setEnabled(false);
        w->Toolbar11->TBLock->setEnabled(false);
        w->Toolbar11->TBExtern->setEnabled(false);
        w->Toolbar11->TBAuslagern->setEnabled(false);
        w->PushButton4->setEnabled(false);
        w->PushButton5->setEnabled(false);
        App.statuspm = 0;
        controls::ListBox* list = w->ListeListBox1;
        // The rows are painted once, in their order and with the gauge
        // selected: the sort, the selection and the scroll bar the rows
        // brought would each paint the whole list again.
        const struct PaintOnce {
            QPointer<QWidget> rows;
            explicit PaintOnce(QWidget* r) : rows(r) { rows->setUpdatesEnabled(false); }
            ~PaintOnce() {
                if (rows) rows->setUpdatesEnabled(true);
            }
        } paintOnce(list->treeWidget()->viewport());
        listload::sortGaugeList(list, App.sortby);
        if (!isCurrent()) return; // a newer load ran while the order was worked out
        // After a save or a transaction the gauge acted on stays the
        // selected one when the view lists it.
        w->selectAfterLoad();
    } catch (const trvdb::NilObjectException&) {
        tellNoList(QStringLiteral("Keine Daten gefunden:LoadListboxMain"));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("ClassLoadListboxMain stopped: %1").arg(QString::fromLocal8Bit(e.what())));
        App.titlestop = QStringLiteral("ClassLoadListboxMain");
        App.stopmeldung = QString::fromLocal8Bit(e.what());
        ShowMeldungStop();
    }
}

namespace {
int g_loadHolds = 0;
bool g_loadWanted = false;
} // namespace

void startMainListLoad() {
    if (g_loadHolds > 0) {
        g_loadWanted = true;
        supersedeMainListLoads();
        return;
    }
    (new ClassLoadListboxMain)->Run();
}

MainListLoadHold::MainListLoadHold() {
    ++g_loadHolds;
}

MainListLoadHold::~MainListLoadHold() {
    if (--g_loadHolds > 0 || !std::exchange(g_loadWanted, false)) return;
    startMainListLoad();
}

void supersedeMainListLoads() {
    listload::claimGaugeList();
}
