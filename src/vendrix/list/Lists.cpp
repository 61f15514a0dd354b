#include "vendrix/list/Lists.h"
#include "controls/Job.h"
#include "db/Connection.h"

#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/LittleArrows.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "controls/TextOrder.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/NumberDisplay.h"
#include "core/StatementGroup.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "listfill/ListFill.h"
#include "vendrix/app/Application.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/ListFill.h"

#include <QCoreApplication>
#include <QHash>
#include <QPalette>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vendrix {

namespace {

QHash<const QObject*, quint64>& generations() {
    static QHash<const QObject*, quint64> g;
    return g;
}

Fenster1Face& window() {
    Fenster1Face* w = fenster1();
    if (!w) throw trvdb::NilObjectException(QStringLiteral("no main window"));
    return *w;
}

template <class T> T* control(T* c) {
    if (!c) throw trvdb::NilObjectException(QStringLiteral("no control"));
    return c;
}

const QString& station() {
    return core().stationkey;
}

// Stored fixed-point values (1/100000 units, possibly written as a float) as
// the lists show them with five decimals: the text numbers::shownScaled gives
// for "-#.00000", built without a detour through double and QLocale per cell.
class FixedPoint {
  public:
    QString of(const trvdb::Cursor& c, int field) const {
        char16_t text[kLongest];
        return QString(reinterpret_cast<const QChar*>(text), shown(scaled(c, field), text));
    }
    // The same text, written into the fill's shared block: a number differs
    // from row to row.
    QString of(const trvdb::Cursor& c, int field, listfill::SharedTexts& texts) const {
        char16_t text[kLongest];
        return texts.packed(QStringView(text, shown(scaled(c, field), text)));
    }

  private:
    // A whole number as the back-ends write it ("-250000", "50000.0"): digits
    // with an optional sign and a fraction of zeros, few enough to be exact in
    // a double too. Anything else takes the long road.
    static bool plainInteger(QByteArrayView b, qsizetype* end, qint64* out) {
        qsizetype i = 0;
        const bool negative = !b.isEmpty() && b[0] == '-';
        if (!b.isEmpty() && (b[0] == '-' || b[0] == '+')) ++i;
        const qsizetype first = i;
        qint64 v = 0;
        for (; i < b.size() && b[i] >= '0' && b[i] <= '9' && i - first < 15; ++i)
            v = v * 10 + (b[i] - '0');
        if (i == first) return false;
        if (i < b.size() && b[i] == '.')
            for (++i; i < b.size() && b[i] == '0';)
                ++i;
        *end = i;
        *out = negative ? -v : v;
        return true;
    }
    static qint64 scaled(const trvdb::Cursor& c, int field) {
        const QByteArrayView b = c.bytes(field);
        qint64 scaled = 0;
        qsizetype end = 0;
        if (!b.isEmpty() && !(plainInteger(b, &end, &scaled) && end == b.size()))
            scaled = static_cast<qint64>(std::llround(trvdb::textToNumber(c.text(field))));
        return scaled;
    }
    // Writes the text into out, character by character: building it with
    // appends cost more than reading the value.
    qsizetype shown(qint64 scaled, char16_t* out) const {
        const quint64 magnitude =
            scaled < 0 ? 0 - static_cast<quint64>(scaled) : static_cast<quint64>(scaled);
        char digits[24];
        int n = 0;
        for (quint64 m = magnitude; m != 0 || n < kDecimals; m /= 10)
            digits[n++] = char('0' + m % 10);
        char16_t* at = out;
        if (magnitude != 0 && scaled < 0) *at++ = u'-';
        for (int i = n - 1; i >= kDecimals; --i)
            *at++ = char16_t(digits[i]);
        for (const QChar m : mark_)
            *at++ = m.unicode();
        for (int i = kDecimals - 1; i >= 0; --i)
            *at++ = char16_t(digits[i]);
        return at - out;
    }
    static constexpr int kDecimals = 5;
    // A sign, twenty digits and the mark.
    static constexpr int kLongest = 64;
    const QString mark_ = numbers::decimalMark().left(kLongest - 24);
};

} // namespace

// ---- fills -----------------------------------------------------------------

namespace {
qint64 g_turnInterval = 5;
} // namespace

qint64 ControlFill::turnInterval() {
    return g_turnInterval;
}

void ControlFill::setTurnInterval(qint64 ms) {
    g_turnInterval = ms;
}

ControlFill::ControlFill(const QObject* control)
    : control_(control), window_(fenster1()), generation_(++generations()[control]) {
    sinceTurn_.start();
}

bool ControlFill::current() const {
    return fenster1() == window_ && window_ && generations().value(control_) == generation_;
}

bool ControlFill::giveWay() {
    controls::turnTheLoop();
    sinceTurn_.start();
    return current();
}

void guardedFill(const char* nilLabel, const std::function<void()>& fill) {
    try {
        fill();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("DEBUG %1: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!")
                             .arg(QLatin1String(nilLabel)));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("%1: %2").arg(QLatin1String(nilLabel), QString::fromLocal8Bit(e.what())));
    }
}

void nilCursor(const char* label) {
    controls::msgBox(QStringLiteral("Error %1: Nil cursor").arg(QLatin1String(label)));
}

// ---- the transfer list -----------------------------------------------------

namespace {

// The fill's own rule, in the shape listfill asks for: a newer fill of the
// control or the window closing stops it, and it turns when its turn is due.
void ruledBy(ControlFill& fill, listfill::Query& query) {
    query.current = [&fill] { return fill.current(); };
    query.yield = [&fill] {
        if (fill.turnDue()) fill.giveWay();
    };
}

} // namespace

void LoadListboxMain() {
    guardedFill("Loadlistboxmessdaten", [] {
        controls::ListBox* list = control(window().ListBox1);
        ControlFill fill(list);
        listfill::Query query;
        ruledBy(fill, query);
        query.sql = QStringLiteral(
            "select pmidentnr, kostenstelletext, pruefkatalogtext, kalib_schein, data_id, pm_id, "
            "pmtyp_id, kst_id, pruefkatalog_id, intervall, auftrag, extern, status_id "
            "from vendrixdaten where stationkey = ?");
        query.params = {station()};
        // The old rows go while the query runs.
        query.meanwhile = [list] { list->deleteAllRows(); };
        // Ident, certificate, data_id and pm_id differ from row to row (kept
        // for sharing, they cost more than they save); the rest repeats.
        query.takeRow = [](const trvdb::Cursor& c, listfill::SharedTexts& texts, listfill::Rows& rows) {
            controls::ListBox::NewRow r;
            r.cells.reserve(13);
            for (int f = 1; f <= 13; ++f)
                r.cells << (f == 1 || f == 4 || f == 5 || f == 6 ? texts.packed(c, f) : texts.of(c, f));
            rows.push_back(std::move(r));
        };
        listfill::Rows rows;
        const listfill::Outcome outcome = listfill::collect(query, rows);
        if (outcome == listfill::Outcome::NoCursor) nilCursor("LoadListboxMessdaten");
        if (outcome != listfill::Outcome::Taken) return;
        if (!listfill::addInBatches(list, std::move(rows), query.yield, query.current)) return;
        static const char* const headings[] = {
            "Ident-Nr.", "Kostenstelle", "Prüfkatalog", "Kalibrierschein", "data_id", "pm_id",    "pmtyp_id",
            "kst_id",    "pk_id",        "intervall",   "auftrag",         "Extern",  "Status_id"};
        for (int i = 0; i < 13; ++i)
            list->setHeading(i, QString::fromUtf8(headings[i]));
    });
}

// ---- the chosen row's lists ------------------------------------------------

namespace {

// Appends the name, value and section rows of a query to a detail list.
void fillDetails(controls::ListBox* (*pick)(), const QString& where, const trvdb::Params& ids,
                 const char* cursorLabel) {
    controls::ListBox* list = control(pick());
    ControlFill fill(list);
    list->deleteAllRows();
    const trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral("select benennung, wert, sektion from vendrixdatenpos where stationkey = ? and (%1)")
            .arg(where),
        core().netdb, trvdb::Params{station()} + ids);
    if (cur.isNil()) {
        nilCursor(cursorLabel);
        return;
    }
    trvdb::Cursor c = cur;
    std::vector<controls::ListBox::NewRow> rows;
    for (; !c.eof(); c.moveNext()) {
        rows.push_back({{c.text(1), c.text(2), c.text(3)}});
        if (fill.turnDue()) {
            list->addRows(std::move(rows));
            rows.clear();
            if (!fill.giveWay()) return;
        }
    }
    list->addRows(std::move(rows));
}

// The sections by import format: Decabase, Prokal, or every entry.
QString masterDataWhere(int importType) {
    switch (importType) {
    case 1:
        return QStringLiteral("data_id = ? and sektion = 'STAMMDATEN'");
    case 2:
        return QStringLiteral("data_id = ? and sektion like 'PMSTAMM%'");
    default:
        return QStringLiteral("data_id = ?");
    }
}

QString measuredDataWhere(int importType) {
    switch (importType) {
    case 1:
        return QStringLiteral("data_id = ? and sektion = 'MESSDATEN'");
    case 2:
        return QStringLiteral("data_id = ? and (sektion like 'KALDATEN%' or sektion like 'MESSWERT%')");
    default:
        return QStringLiteral("data_id = ?");
    }
}

} // namespace

void LoadListboxDetails(int dataId) {
    guardedFill("LoadListboxDetails", [dataId] {
        fillDetails([] { return window().ListBox2; }, masterDataWhere(App.importfiletype), {dataId},
                    "LoadListboxDetails");
    });
}

void LoadListboxMessdaten(int dataId) {
    guardedFill("Loadlistboxmessdaten", [dataId] {
        fillDetails([] { return window().ListBox3; }, measuredDataWhere(App.importfiletype), {dataId},
                    "LoadListboxMessdaten");
    });
}

void LoadListboxTransfers(int dataId) {
    guardedFill("Loadlistboxmessdaten", [dataId] {
        controls::ListBox* list = control(window().ListBox4);
        ControlFill fill(list);
        list->deleteAllRows();
        // The default values may have named these columns for themselves: the
        // results carry their own names, so an actual value never stands
        // under "Einheit".
        static const char* const headings[] = {"-", "Benennung", "Sollwert", "OT", "UT", "Istwert", "Mark"};
        for (int i = 0; i < 7; ++i) {
            const QString heading = QString::fromUtf8(headings[i]);
            if (list->heading(i) != heading) list->setHeading(i, heading);
        }
        // A result whose position is not among the external positions is still
        // booked by the transfer, so it is listed too, without a name.
        const trvdb::Cursor cur = core().SQLSELEKT(
            QStringLiteral(
                "select v.data_id, p.benennung1, v.sollwert, v.ot, v.ut, v.istwert, v.mark "
                "from vendrixvorgang v left join pruefpos_extern p on p.pruefpos_id = v.pruefpos_id "
                "where v.data_id = ? and v.stationkey = ?"),
            core().netdb, {dataId, station()});
        if (cur.isNil()) {
            nilCursor("LoadListboxMessdaten");
            return;
        }
        trvdb::Cursor c = cur;
        std::vector<controls::ListBox::NewRow> rows;
        // The four numbers stand right; the value list's columns are shared
        // with the default values, which centre the unit.
        for (int col = 2; col <= 5; ++col)
            list->setColumnAlignment(col, Qt::AlignRight);
        auto hand = [&] {
            if (rows.empty()) return;
            list->addRows(std::move(rows));
            rows.clear();
        };
        const FixedPoint fixed;
        for (; !c.eof(); c.moveNext()) {
            const QString mark = c.text(7);
            if (mark.isEmpty())
                rows.push_back({{c.text(1), c.text(2), fixed.of(c, 3), fixed.of(c, 4), fixed.of(c, 5),
                                 fixed.of(c, 6), QString()}});
            else
                rows.push_back(
                    {{c.text(1), c.text(2), QStringLiteral("X"), QString(), QString(), QString(), mark}});
            if (fill.turnDue()) {
                hand();
                if (!fill.giveWay()) return;
            }
        }
        hand();
    });
}

void loadvorgabewertelistbox(int pmid) {
    try {
        controls::ListBox* list = control(window().ListBox4);
        ControlFill fill(list);
        listfill::Query query;
        ruledBy(fill, query);
        query.sql =
            QStringLiteral("select p.pruefposart, p.benennung1, v.sollwert, v.ot, v.ut, e.benennung1, "
                           "v.einheiten_id, v.artikel_id, v.pruefpos_id, v.evaluation, v.mu, v.ezone "
                           "from vorgabewerte v, pruefpos_extern p, einheiten e "
                           "where v.pruefpos_id = p.pruefpos_id and v.einheiten_id = e.einheiten_id "
                           "and v.artikel_id = ?");
        query.params = {pmid};
        // A gauge has a few hundred positions at most: no need of another thread.
        query.away = false;
        query.meanwhile = [list] { list->deleteAllRows(); };
        // Name and position id differ from row to row; kind, unit and ids repeat.
        query.takeRow = [fixed = FixedPoint()](const trvdb::Cursor& c, listfill::SharedTexts& texts,
                                               listfill::Rows& rows) {
            const QString kind = texts.of(c, 1);
            const bool measured = kind == u"-";
            auto number = [&](int field) { return measured ? fixed.of(c, field, texts) : QString(); };
            controls::ListBox::NewRow r;
            r.cells.reserve(12);
            r.cells << kind << texts.packed(c, 2) << number(3) << number(4) << number(5) << texts.of(c, 6)
                    << texts.of(c, 7) << texts.of(c, 8) << texts.packed(c, 9) << texts.of(c, 10) << number(11)
                    << texts.of(c, 12);
            rows.push_back(std::move(r));
        };
        listfill::Rows rows;
        const listfill::Outcome outcome = listfill::collect(query, rows);
        if (outcome == listfill::Outcome::NoCursor)
            throw trvdb::NilObjectException(QStringLiteral("no cursor"));
        if (outcome != listfill::Outcome::Taken) return;
        // Measured positions ("-") first, then the attribute positions: the
        // list's own order (its sort below finds them in it), given before the
        // view hears of the rows, so that it lays them out once.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return controls::foldedCompare(a.cells[0], b.cells[0]) < 0;
        });
        // The value list's columns are shared with the staged results, which
        // align them otherwise; a load that finds them set leaves them be.
        const auto align = [list](int column, Qt::Alignment alignment) {
            if (list->columnAlignment(column) != alignment) list->setColumnAlignment(column, alignment);
        };
        for (int col = 2; col <= 4; ++col)
            align(col, Qt::AlignRight);
        align(5, Qt::AlignHCenter);
        if (!listfill::addInBatches(list, std::move(rows), query.yield, query.current)) return;
        static const char* const headings[] = {"Beschreibung", "Sollwert", "OT", "UT", "Einheit"};
        for (int i = 0; i < 5; ++i) {
            const QString heading = QString::fromUtf8(headings[i]);
            if (list->heading(i + 1) != heading) list->setHeading(i + 1, heading);
        }
        list->setColumnSortDirection(0, controls::ListBox::Ascending);
        list->setSortedColumn(0);
        list->sort();
        // The view lays the rows out now; left to its first paint, the
        // layout would ask for a second one.
        list->treeWidget()->doItemsLayout();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("LoadVorgabewerteListbox"));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("loadvorgabewertelistbox: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

// ---- status ----------------------------------------------------------------

void checkandoutputstatus(int pmId, int externFlag, int statusId, int, int, int) {
    Fenster1Face& w = window();
    QWidget* const corrections[] = {control(w.popupMenuKST), control(w.popupMenuArtikelart),
                                    control(w.popupmenupruefkatalog), control(w.EditField3),
                                    control(w.LittleArrows1)};
    for (QWidget* c : corrections)
        c->setEnabled(false);
    bool enable = false;
    QString text;
    QColor colour;
    const QString missingCreated = QString::fromUtf8(
        "Achtung! Prüfmittel nicht vorhanden. Prüfmittel wird beim Meßdatenimport neu angelegt.");
    if (pmId < 1) {
        enable = true, text = missingCreated, colour = QColor(0, 0, 0);
    } else if (externFlag == 1) {
        if (statusId == 5) {
            controls::ListBox* list = control(w.ListBox1);
            const int row = list->listIndex();
            const QString listed = row >= 0 ? list->cell(row, 2) : QString();
            const bool same = listed == control(w.popupmenupruefkatalog)->text();
            text =
                same ? QString::fromUtf8("Die Prüfergebnisse können korrekt importiert werden.")
                     : QString::fromUtf8("Die Prüfergebnisse können korrekt importiert werden. Achtung, die "
                                         "Prüfkatalogbezeichnung stimmt nicht überein.");
            colour = same ? QColor(0, 128, 0) : QColor(255, 128, 0);
        } else if (statusId >= 1) {
            text = QString::fromUtf8("Prüfmittel ist nicht auf Status EXTERN gesetzt."),
            colour = QColor(128, 0, 0);
        } else {
            enable = true;
            text = QString::fromUtf8("Achtung! Prüfmittel nicht vorhanden oder die Ident-Nr ist fehlerhaft.");
            colour = QColor(0, 0, 0);
        }
    } else if (externFlag == 0) {
        if (statusId >= 1)
            text = QString::fromUtf8("Fehler! Prüfmittel nur für interne Prüfung bestimmt."),
            colour = QColor(128, 0, 0);
        else
            enable = true, text = missingCreated, colour = QColor(0, 0, 0);
    } else {
        return;
    }
    if (enable)
        for (QWidget* c : corrections)
            c->setEnabled(true);
    controls::StaticText* label = control(w.StaticText13);
    label->setText(text);
    label->setToolTip(text);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace vendrix
