#include "transactions/WindowLog.h"

#include "app/Application.h"
#include "certificates/Status0.h"
#include "certificates/ops/ProgressRuns.h"
#include "controls/CalendarWindow.h"
#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "controls/TextOrder.h"
#include "core/Boxes.h"
#include "core/FileTypes.h"
#include "core/Log.h"
#include "db/NilObject.h"
#include "listfill/ListFill.h"
#include "masterdata/WindowLayout.h"
#include "output/ExcelWriter.h"
#include "transactions/CheckWizardPictures.h"
#include "transactions/HistoryFrame.h"
#include "transactions/ops/Recorder.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QTreeView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

QPointer<WindowLog> g_instance;

struct KindBox {
    const char* caption;
    int left, top, width;
};
// CheckBox1 to CheckBox10, in the order they are created.
constexpr KindBox kKindBoxes[10] = {
    {"Erstellung", 249, 332, 100},
    {"Löschung", 249, 377, 111},
    {"Prüfung", 249, 355, 100},
    {"Intervallprüfung", 410, 355, 165},
    {"Reparatur", 410, 378, 100},
    {"Ausgabe/Rücknahme", 410, 333, 165},
    {"Sperrung/Entsperrung", 587, 333, 182},
    {"Auslagern/Einlagern", 587, 355, 200},
    {"KST-Wechsel", 587, 377, 200},
    {"PZ-Verlängerung", 249, 400, 200},
};

QString today() {
    return transactions::dateText(transactions::now().date());
}

// A log-book load from its start to its end. Loads count themselves in with
// the other fills that show the progress window, so it closes only when the
// last of them has ended, on every road out of a run.
class LoadRun {
  public:
    LoadRun() {
        listload::enterProgressRun();
        Status0::showIt();
    }
    ~LoadRun() {
        if (listload::leaveProgressRun(std::numeric_limits<quint64>::max())) Status0::closeIt();
    }
    LoadRun(const LoadRun&) = delete;
    LoadRun& operator=(const LoadRun&) = delete;
};

constexpr int kIdentColumn = 1;
constexpr int kNumberColumn = 6;

using controls::foldedCompare;

// A short plain text as a key in the order the list compares texts in
// (without regard to case): folded, and zero past its end, so that a text
// comes before the longer ones it begins. Only for texts of at most 16
// ASCII characters, none of them zero; others have no key.
struct ShortKey {
    std::uint64_t high = 0, low = 0;
    bool operator<(const ShortKey& o) const { return high != o.high ? high < o.high : low < o.low; }
    bool operator==(const ShortKey& o) const { return high == o.high && low == o.low; }
    bool operator!=(const ShortKey& o) const { return !(*this == o); }
};

template <class Char> std::optional<ShortKey> shortKey(const Char* text, qsizetype length) {
    if (length > 16) return std::nullopt;
    std::uint64_t half[2] = {0, 0};
    for (qsizetype i = 0; i < length; ++i) {
        auto c = std::uint32_t(std::make_unsigned_t<Char>(text[i]));
        if (c == 0 || c >= 0x80) return std::nullopt;
        if (c >= 'A' && c <= 'Z') c += 32;
        half[i / 8] |= std::uint64_t(c) << (8 * (7 - i % 8));
    }
    return ShortKey{half[0], half[1]};
}

// The number of each gauge's ident, in the order the idents first came: a
// year meets tens of thousands of idents a few times each, and each look-up
// costs the window one place in one table, not a chain of nodes apart.
class IdentNumbers {
  public:
    // The ident's number, or the next one for an ident not met before (isNew).
    int of(QByteArrayView bytes, bool& isNew) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        Slot key;
        if (!bytes.isEmpty())
            std::memcpy(key.head, bytes.data(), std::size_t(std::min<qsizetype>(bytes.size(), 16)));
        key.length = std::uint32_t(bytes.size());
        const std::string_view whole(bytes.data(), std::size_t(bytes.size()));
        for (std::size_t i = place(key);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (s.number < 0) {
                key.number = int(used_++);
                if (key.length > 16) longer_.emplace(key.number, whole);
                s = key;
                isNew = true;
                return s.number;
            }
            if (s.length == key.length && std::memcmp(s.head, key.head, 16) == 0 &&
                (key.length <= 16 || longer_.at(s.number) == whole)) {
                isNew = false;
                return s.number;
            }
        }
    }
    void clear() {
        std::vector<Slot>().swap(slots_);
        longer_.clear();
        used_ = 0;
    }

  private:
    // An ident's first 16 bytes (zero after its end) and its length; the
    // bytes of a longer one are kept apart.
    struct Slot {
        char head[16] = {};
        std::uint32_t length = 0;
        int number = -1; // -1: free
    };
    std::size_t place(const Slot& s) const {
        std::uint64_t a, b;
        std::memcpy(&a, s.head, 8);
        std::memcpy(&b, s.head + 8, 8);
        std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ s.length;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return std::size_t(h) & (slots_.size() - 1);
    }
    void grow() {
        std::vector<Slot> old =
            std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(1024, 2 * slots_.size())));
        for (const Slot& s : old) {
            if (s.number < 0) continue;
            std::size_t i = place(s);
            while (slots_[i].number >= 0)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = s;
        }
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::unordered_map<int, std::string> longer_;
};

// The order of the rows after a stable sort by the transaction number's
// column and then one by the ident column, each as the list sorts (without
// regard to case; a column without a sort order leaves the rows as they are).
// A year holds a few rows per gauge: the idents (the texts, and the index of
// each row's among them) are ranked once each, the rows grouped by rank, and
// only a gauge's own rows compared by number.
// numberKeys, when not empty, holds each row's key of its number: a year's
// numbers are compared without reaching into the rows.
std::vector<std::size_t> logOrder(const std::vector<controls::ListBox::NewRow>& rows,
                                  const std::vector<int>& identOf, const std::vector<QString>& texts,
                                  const std::vector<ShortKey>& numberKeys,
                                  controls::ListBox::SortDirection byIdent,
                                  controls::ListBox::SortDirection byNumber) {
    const std::size_t n = rows.size();
    static const QString none;
    const auto cellOf = [&](std::size_t i, int column) -> const QString& {
        const controls::RowTexts& cells = rows[i].cells;
        return column < cells.size() ? cells.at(column) : none;
    };
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::vector<int> rank(n, 0);
    // Where each run of rows of one ident ends in the order.
    std::vector<std::size_t> runEnds{n};
    if (byIdent != controls::ListBox::NoSort && n > 1) {
        // Short plain idents are compared by their keys, side by side.
        std::vector<ShortKey> keys;
        keys.reserve(texts.size());
        for (const QString& t : texts) {
            const std::optional<ShortKey> k = shortKey(t.utf16(), t.size());
            if (!k) {
                keys.clear();
                break;
            }
            keys.push_back(*k);
        }
        const bool keyed = keys.size() == texts.size();
        // Other idents: the folded texts side by side, compared as the list
        // compares them.
        std::u16string folded;
        std::vector<std::pair<std::size_t, std::size_t>> at(keyed ? 0 : texts.size());
        for (std::size_t k = 0; k < at.size(); ++k) {
            const QString& t = texts[k];
            at[k] = {folded.size(), std::size_t(t.size())};
            const bool ascii = std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 0x80; });
            if (ascii) {
                for (QChar c : t) {
                    const char16_t x = c.unicode();
                    folded.push_back(x >= u'A' && x <= u'Z' ? char16_t(x + 32) : x);
                }
            } else {
                const QString f = t.toCaseFolded();
                at[k].second = std::size_t(f.size());
                folded.append(reinterpret_cast<const char16_t*>(f.utf16()), std::size_t(f.size()));
            }
        }
        const auto key = [&](int k) {
            return std::u16string_view(folded.data() + at[std::size_t(k)].first, at[std::size_t(k)].second);
        };
        std::vector<int> byText(texts.size());
        std::iota(byText.begin(), byText.end(), 0);
        if (keyed)
            std::sort(byText.begin(), byText.end(),
                      [&](int a, int b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
        else
            std::sort(byText.begin(), byText.end(), [&](int a, int b) { return key(a) < key(b); });
        const auto differ = [&](int a, int b) {
            return keyed ? keys[std::size_t(a)] != keys[std::size_t(b)] : key(a) != key(b);
        };
        // Texts that differ only in case rank alike.
        std::vector<int> rankOf(texts.size());
        int r = 0;
        for (std::size_t k = 0; k < byText.size(); ++k) {
            if (k > 0 && differ(byText[k - 1], byText[k])) ++r;
            rankOf[std::size_t(byText[k])] = r;
        }
        const bool down = byIdent == controls::ListBox::Descending;
        for (std::size_t i = 0; i < n; ++i)
            rank[i] = down ? r - rankOf[std::size_t(identOf[i])] : rankOf[std::size_t(identOf[i])];
        // Counted into place: rows of one rank keep their order.
        std::vector<std::size_t> start(std::size_t(r) + 2, 0);
        for (int x : rank)
            ++start[std::size_t(x) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (std::size_t i = 0; i < n; ++i)
            order[start[std::size_t(rank[i])]++] = i;
        runEnds.assign(start.begin(), start.begin() + r + 1);
    }
    if (byNumber != controls::ListBox::NoSort) {
        const bool down = byNumber == controls::ListBox::Descending;
        const bool keyed = numberKeys.size() == n;
        const auto before = [&](std::size_t a, std::size_t b) {
            if (keyed) return down ? numberKeys[b] < numberKeys[a] : numberKeys[a] < numberKeys[b];
            const int c = foldedCompare(cellOf(a, kNumberColumn), cellOf(b, kNumberColumn));
            return down ? c > 0 : c < 0;
        };
        std::size_t from = 0;
        for (const std::size_t to : runEnds) {
            // A gauge's few rows are put in place one by one, equal ones after.
            for (std::size_t i = from + 1; i < to; ++i) {
                const std::size_t row = order[i];
                std::size_t j = i;
                for (; j > from && before(row, order[j - 1]); --j)
                    order[j] = order[j - 1];
                order[j] = row;
            }
            from = to;
        }
    }
    return order;
}

// Fills the list of the open window from the query; a newer load or the
// window's closing stops it. A missing object shows the job's message.
void fillLog(const char* jobName, const std::function<bool(WindowLog*, QString&, trvdb::Params&)>& build,
             const std::function<void()>& yield) {
    LoadRun run;
    QPointer<WindowLog> w = WindowLog::current();
    if (!w) return;
    const quint64 ticket = w->claimLoad();
    const auto superseded = [&] { return !w || !w->isNewestLoad(ticket); };
    try {
        QString sql;
        trvdb::Params params;
        const bool query = build(w, sql, params);
        controls::ListBox* list = w->Listbox1;
        if (!query) {
            list->deleteAllRows();
            return;
        }
        listfill::Rows rows;
        listfill::Query q;
        q.sql = sql;
        q.params = params;
        q.current = [&] { return !superseded(); };
        q.yield = yield;
        // The old rows go while the back-end works.
        q.meanwhile = [&] {
            if (w) w->Listbox1->deleteAllRowsGivingWay();
        };
        // A gauge's ident is one text over its rows, numbered as it first comes.
        IdentNumbers identIds;
        std::vector<QString> identTexts;
        std::vector<int> identOf;
        // The numbers' keys, while every number so far has one.
        std::vector<ShortKey> numberKeys;
        bool numbersKeyed = true;
        // Date, cost centre, type and kind repeat down a year's list.
        q.takeRow = [&](const trvdb::Cursor& c, listfill::SharedTexts& texts, listfill::Rows& into) {
            bool isNew = false;
            const int id = identIds.of(c.bytes(2), isNew);
            if (isNew) identTexts.push_back(c.text(2));
            identOf.push_back(id);
            // Shared texts are counted once.
            controls::RowTexts cells;
            cells.reserve(7);
            cells << texts.of(c, 1) << identTexts[std::size_t(id)];
            for (int field = 3; field <= 6; ++field)
                cells << texts.of(c, field);
            cells << texts.packed(c, 7);
            into.push_back({std::move(cells)});
            if (numbersKeyed) {
                const QByteArrayView number = c.bytes(7);
                if (const std::optional<ShortKey> k = shortKey(number.data(), number.size()))
                    numberKeys.push_back(*k);
                else
                    numbersKeyed = false;
            }
        };
        const listfill::Outcome outcome = listfill::collect(q, rows);
        if (outcome == listfill::Outcome::Superseded) return;
        // A nil cursor is the missing-object failure.
        if (outcome == listfill::Outcome::NoCursor)
            throw trvdb::NilObjectException(QStringLiteral("nil cursor"));
        // The list shows the rows by ident number, and by transaction number
        // among one gauge's (the heading of that column pressed first, then
        // the ident column's order). That order is made beside the window,
        // before the rows go in: it is the list's own, which need not sort
        // them again. The rows are put in it and made list rows there too,
        // and what the fill held goes there, so the window only takes them.
        const bool pressedAgain = list->sortedColumn() == kNumberColumn;
        controls::ListBox::SortDirection byNumber = list->columnSortDirection(kNumberColumn);
        if (pressedAgain)
            byNumber = byNumber == controls::ListBox::Descending ? controls::ListBox::Ascending
                                                                 : controls::ListBox::Descending;
        const controls::ListBox::SortDirection byIdent = list->columnSortDirection(kIdentColumn);
        controls::ListBox::MadeRows made;
        std::size_t firstGiven = 0;
        controls::runBeside([&] {
            identIds.clear();
            if (!numbersKeyed) numberKeys.clear();
            const std::vector<std::size_t> order =
                logOrder(rows, identOf, identTexts, numberKeys, byIdent, byNumber);
            made = controls::ListBox::makeRows(std::move(rows), order);
            listfill::Rows().swap(rows);
            firstGiven = std::size_t(std::find(order.begin(), order.end(), std::size_t(0)) - order.begin());
            std::vector<int>().swap(identOf);
            std::vector<ShortKey>().swap(numberKeys);
            std::vector<QString>().swap(identTexts);
        });
        if (superseded()) {
            // A newer load owns the list: these rows go beside the window too.
            controls::runBeside([&] { made = {}; });
            return;
        }
        // The view lays out every row at once, a year's in a good part of a
        // turn: the rows' paint and the selection wait for the loop to have
        // turned once (taking no input before the row is selected).
        const QPointer<QTreeView> view = list->treeWidget();
        view->setUpdatesEnabled(false);
        const auto paintAgain = qScopeGuard([&view] {
            if (view) view->setUpdatesEnabled(true);
        });
        list->addRows(std::move(made));
        view->doItemsLayout();
        controls::turnTheLoop(controls::Input::Held);
        if (superseded()) return;
        // The first row the query gave is the one selected, wherever the
        // order put it.
        if (list->listCount() > 0) list->setListIndex(int(firstGiven));
        // The heading press's marks, without its sort: the rows are in order.
        list->setColumnSortDirection(kNumberColumn, byNumber);
        list->setSortedColumn(kNumberColumn);
        list->setSortedColumn(kIdentColumn);
    } catch (const trvdb::NilObjectException&) {
        if (superseded()) return;
        Status0::closeIt();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:%1").arg(QLatin1String(jobName)));
    } catch (const std::exception& e) {
        logLine(
            QStringLiteral("%1 stopped: %2").arg(QLatin1String(jobName), QString::fromLocal8Bit(e.what())));
    }
}

// The transactions lead and each finds its gauge by the gauge's key: the
// "+ 0" keeps a server from starting at the gauges and reading every gauge's
// transactions through their index, which for a period costs many times the
// one pass over the transactions (the same rows either way).
const char* const kFrom = "select vorgang.vorgangdatum, artikel.ident_nr, kostenstelle.benennung1,"
                          " artikelart.benennung1, vorgangart.benennung1, vorgang.notes, vorgang.vorgang_id"
                          " from vorgang"
                          " inner join artikel on vorgang.artikel_id + 0 = artikel.artikel_id"
                          " inner join artikelart on artikel.artikelart_id = artikelart.artikelart_id"
                          " inner join kostenstelle on artikel.kostenstelle_id = kostenstelle.kostenstelle_id"
                          " inner join vorgangart on vorgang.vorgangart_id = vorgangart.vorgangart_id";

// The rows in the order of the transactions, which the pass over them gives
// at no cost, so that every back-end gives its rows, and the first row that
// is selected, in one order.
QString kindsInOrder(const QList<int>& kinds) {
    QStringList ids;
    for (int k : kinds)
        ids << QString::number(k);
    return QStringLiteral(" and vorgang.vorgangart_id in (%1) order by vorgang.vorgang_id")
        .arg(ids.join(QLatin1Char(',')));
}

} // namespace

namespace logbook {

// The days as a range of the date column itself, which an index of it could
// serve: a date with a time of day begins with its day, so the rows from the
// first day up to the first text past the last day are those whose first ten
// characters lie in the period.
QString rangeQuery(const QList<int>& kinds) {
    return QLatin1String(kFrom) +
           QStringLiteral(" where vorgang.vorgangdatum >= ? and vorgang.vorgangdatum < ?") +
           kindsInOrder(kinds);
}

trvdb::Params rangeValues(const QString& firstDay, const QString& lastDay) {
    // The last day with its last character raised: no text of ten characters
    // lies between the two.
    QString past = lastDay.left(10);
    if (!past.isEmpty()) past[past.size() - 1] = QChar(char16_t(past.back().unicode() + 1));
    return {firstDay, past};
}

QString dayQuery() {
    return QLatin1String(kFrom) + QStringLiteral(" where vorgang.vorgangdatum like ?") +
           kindsInOrder({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
}

} // namespace logbook

WindowLog* WindowLog::get() {
    if (!g_instance) {
        g_instance = new WindowLog();
        g_instance->Event_Open();
    }
    return g_instance;
}

WindowLog* WindowLog::current() {
    return g_instance;
}

WindowLog::WindowLog() {
    Layout();
    CreateControls();
}

void WindowLog::Layout() {
    transactions::historyFrame(this, QString::fromUtf8("Logbuch (Vorgänge)"), 816, 470, true,
                               transactions::Placement::Centred);
}

void WindowLog::CreateControls() {
    using masterdata::place;
    Listbox1 = place(this, new controls::ListBox, 20, 14, 776, 305);
    Listbox1->setColumnCount(7);
    Listbox1->setHasHeading(true);
    const char* const headings[] = {"Datum", "Ident.-Nr.", "KSt.", "PM-Typ", "Vorgang", "Notiz", ""};
    for (int i = 0; i < 7; ++i)
        Listbox1->setHeading(i, QString::fromUtf8(headings[i]));
    // The given widths add up to 104 %; the transaction id column is kept but not shown.
    Listbox1->setColumnWidths(QStringLiteral("11%,18%,11%,22%,15%,27%,0"));
    // 11 on the layout's pixel grid, as the main window's lists: the date
    // fits its narrow column.
    QFont listFont = Listbox1->treeWidget()->font();
    listFont.setPixelSize(11);
    Listbox1->treeWidget()->setFont(listFont);
    // Rows grow to show a note's every line, and the date over its time.
    Listbox1->setWrapsText(true);
    // The scroll bar stands from the start: one appearing under a year's
    // rows narrows the columns, and every wrapped row is laid out again.
    Listbox1->treeWidget()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    masterdata::stripeRows(Listbox1);

    PushButton1 = place(this, new controls::PushButton(QStringLiteral("Schliessen")), 696, 430, 100, 20);
    TextField1 = place(this, new controls::EditField, 62, 330, 94, 22);
    BevelButton1 = place(this, new controls::BevelButton, 157, 330, 19, 22);
    BevelButton2 = place(this, new controls::BevelButton, 157, 364, 19, 22);
    TextField2 = place(this, new controls::EditField, 62, 364, 94, 22);
    for (controls::EditField* f : {TextField1, TextField2})
        f->setReadOnly(true);
    for (controls::BevelButton* b : {BevelButton1, BevelButton2}) {
        b->setIcon(checkwizard::picture(QStringLiteral("calendaricon")));
    }
    Label1 = place(this, new controls::StaticText(QStringLiteral("Vom:")), 20, 332, 56, 20);
    Label2 = place(this, new controls::StaticText(QStringLiteral("Bis:")), 20, 366, 40, 20);
    for (int i = 0; i < 10; ++i) {
        const KindBox& k = kKindBoxes[i];
        CheckBox[size_t(i)] =
            place(this, new controls::CheckBox(QString::fromUtf8(k.caption)), k.left, k.top, k.width, 20);
        CheckBox[size_t(i)]->setValue(true);
    }
    PushButton2 = place(this, new controls::PushButton(QStringLiteral("Export in xls")), 20, 431, 97, 20);
    for (controls::PushButton* b : {PushButton1, PushButton2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(PushButton1, &controls::PushButton::action, this, &WindowLog::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &WindowLog::PushButton2_Action);
    connect(BevelButton1, &controls::BevelButton::action, this, &WindowLog::BevelButton1_Action);
    connect(BevelButton2, &controls::BevelButton::action, this, &WindowLog::BevelButton2_Action);
    for (int i = 0; i < 10; ++i)
        connect(CheckBox[size_t(i)], &controls::CheckBox::action, this,
                [this, i] { CheckBox_Action(i + 1); });
}

void WindowLog::Event_Open() {
    auto* load = new ClassLoadHistorieLog0;
    const QString d = today();
    TextField1->setText(d);
    TextField2->setText(d);
    dateselected1 = d;
    dateselected2 = d;
    checkcheck = checkcheckout = checkcreated = checkintervallcheck = checklocked = true;
    checkrepair = checkscrapped = checkstore = checklocation = true;
    // Interval extensions are listed like every other kind: their box is
    // shown, checked, like the nine others.
    checkpzv = true;
    load->Run();
}

void WindowLog::PushButton1_Action() {
    close();
}

void WindowLog::BevelButton1_Action() {
    dateButton(TextField1, dateselected1);
}

void WindowLog::BevelButton2_Action() {
    dateButton(TextField2, dateselected2);
}

void WindowLog::dateButton(controls::EditField* field, QString& property) {
    const QString d = today();
    auto* load = new ClassLoadHistorieLog;
    if (const std::optional<QDate> date = controls::CalendarWindow::pickDate()) {
        const QString picked = transactions::dateText(*date);
        field->setText(picked);
        property = picked;
    }
    if (TextField1->text() <= TextField2->text()) {
        load->Run();
        return;
    }
    delete load;
    if (App.sprachversion == 0) {
        App.titlestop = QStringLiteral("Alle Vorgänge anzeigen");
        App.stopmeldung = QStringLiteral("Das Startdatum darf nicht später sein als das Enddatum");
    } else {
        App.titlestop = QStringLiteral("Show all tasks");
        App.stopmeldung = QStringLiteral("The start date is later then the end date.");
    }
    ShowMeldungStop();
    TextField1->setText(d);
    TextField2->setText(d);
    dateselected1 = d;
    dateselected2 = d;
}

bool& WindowLog::flag(int n) {
    switch (n) {
    case 1:
        return checkcreated;
    case 2:
        return checkscrapped;
    case 3:
        return checkcheck;
    case 4:
        return checkintervallcheck;
    case 5:
        return checkrepair;
    case 6:
        return checkcheckout;
    case 7:
        return checklocked;
    case 8:
        return checkstore;
    case 9:
        return checklocation;
    default:
        return checkpzv;
    }
}

void WindowLog::CheckBox_Action(int n) {
    controls::CheckBox* box = CheckBox[size_t(n - 1)];
    if (box->value()) {
        flag(n) = true;
        (new ClassLoadHistorieLog)->Run();
        return;
    }
    bool another = false;
    for (int k = 1; k <= 10; ++k)
        if (k != n && flag(k)) another = true;
    if (another) {
        flag(n) = false;
        (new ClassLoadHistorieLog)->Run();
        return;
    }
    controls::msgBox(QStringLiteral("Es muss minestens eine Option ausgewählt werden"));
    // The kind stays in the filter, so its box shows it again; setting the
    // value runs this handler once more, which starts the load of a checked box.
    const QSignalBlocker quiet(box);
    box->setValue(true);
}

void WindowLog::PushButton2_Action() {
    exportasxls();
}

void WindowLog::exportasxls() {
    emailfitem = controls::chooseSaveFile(this, QString(), QStringLiteral("loglist.xls"),
                                          FileTypes::pExcel.dialogFilter(QStringLiteral("exce")));
    if (emailfitem.isEmpty()) return;
    QString error;
    if (!output::saveAsExcelFile(*Listbox1, emailfitem, 0, 5, &error)) {
        App.titlestop =
            App.sprachversion == 0 ? QStringLiteral("Export in xls") : QStringLiteral("Export to xls");
        App.stopmeldung =
            (App.sprachversion == 0 ? QStringLiteral("Die Datei konnte nicht geschrieben werden: ")
                                    : QStringLiteral("The file could not be written: ")) +
            error;
        ShowMeldungStop();
    }
}

QList<int> WindowLog::kindList() const {
    QList<int> kinds;
    const std::pair<bool, QList<int>> groups[] = {
        {checkcheck, {9}},     {checkcheckout, {1, 4}}, {checkcreated, {10}}, {checkintervallcheck, {8}},
        {checklocked, {5, 7}}, {checkrepair, {3}},      {checkscrapped, {2}}, {checkstore, {11, 12}},
        {checklocation, {6}},  {checkpzv, {13}},
    };
    for (const auto& [on, ids] : groups)
        if (on) kinds += ids;
    return kinds;
}

void ClassLoadHistorieLog::Event_Run() {
    fillLog(
        "ClassLoadHistorieLog",
        [](WindowLog* w, QString& sql, trvdb::Params& params) {
            const QList<int> kinds = w->kindList();
            // No kind chosen: nothing to list, and no query a back-end may refuse.
            if (kinds.isEmpty()) return false;
            sql = logbook::rangeQuery(kinds);
            params = logbook::rangeValues(w->dateselected1, w->dateselected2);
            return true;
        },
        [this] { giveWay(); });
}

void ClassLoadHistorieLog0::Event_Run() {
    const QString d = today();
    fillLog(
        "ClassLoadHistorieLog0",
        [d](WindowLog*, QString& sql, trvdb::Params& params) {
            sql = logbook::dayQuery();
            params = {d + QLatin1Char('%')};
            return true;
        },
        [this] { giveWay(); });
}
