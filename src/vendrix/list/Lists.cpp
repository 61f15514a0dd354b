#include "vendrix/list/Lists.h"

#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/LittleArrows.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/NumberDisplay.h"
#include "core/StatementGroup.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Fenster1Face.h"
#include "vendrix/list/ListFill.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QPalette>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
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
        const QByteArrayView b = c.bytes(field);
        qint64 scaled = 0;
        qsizetype end = 0;
        if (!b.isEmpty() && !(plainInteger(b, &end, &scaled) && end == b.size()))
            scaled = static_cast<qint64>(std::llround(trvdb::textToNumber(c.text(field))));
        return shown(scaled);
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
    QString shown(qint64 scaled) const {
        const quint64 magnitude =
            scaled < 0 ? 0 - static_cast<quint64>(scaled) : static_cast<quint64>(scaled);
        char digits[24];
        int n = 0;
        for (quint64 m = magnitude; m != 0 || n < kDecimals; m /= 10)
            digits[n++] = char('0' + m % 10);
        QString out;
        out.reserve(n + 2 + mark_.size());
        if (magnitude != 0 && scaled < 0) out += QLatin1Char('-');
        for (int i = n - 1; i >= kDecimals; --i)
            out += QLatin1Char(digits[i]);
        out += mark_;
        for (int i = kDecimals - 1; i >= 0; --i)
            out += QLatin1Char(digits[i]);
        return out;
    }
    static constexpr int kDecimals = 5;
    const QString mark_ = numbers::decimalMark();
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
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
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

// Texts that repeat from row to row (cost centre, catalogue, ids, order)
// become text once: a run of equal cells shares one string. The bytes
// compared are the cursor's own, which stay put while it holds its rows.
class RepeatedTexts {
  public:
    QString of(const trvdb::Cursor& c, int field) {
        Last& last = last_[std::size_t(field)];
        const QByteArrayView bytes = c.bytes(field);
        if (last.valid && bytes == last.bytes) return last.text;
        last = {true, bytes, c.text(field)};
        return last.text;
    }

  private:
    struct Last {
        bool valid = false;
        QByteArrayView bytes;
        QString text;
    };
    std::array<Last, 14> last_;
};

} // namespace

void LoadListboxMain() {
    guardedFill("Loadlistboxmessdaten", [] {
        controls::ListBox* list = control(window().ListBox1);
        ControlFill fill(list);
        std::vector<controls::ListBox::NewRow> rows;
        RepeatedTexts texts;
        const auto take = [&](trvdb::Cursor& c) {
            controls::ListBox::NewRow r;
            r.cells.reserve(13);
            for (int f = 1; f <= 13; ++f)
                r.cells << texts.of(c, f);
            rows.push_back(std::move(r));
            c.moveNext();
        };
        // The rows are read while the query still answers; the window goes on
        // meanwhile, and the old rows go while the query runs.
        Core::AwayHooks hooks;
        hooks.meanwhile = [list] { list->deleteAllRows(); };
        hooks.take = [&](trvdb::Cursor& c) {
            QElapsedTimer slice;
            slice.start();
            while (fill.current() && !c.eof() && slice.elapsed() < 5)
                take(c);
        };
        trvdb::Cursor c = core().SQLSELEKTAway(
            QStringLiteral("select pmidentnr, kostenstelletext, pruefkatalogtext, kalib_schein, data_id, pm_id, "
                           "pmtyp_id, kst_id, pruefkatalog_id, intervall, auftrag, extern, status_id "
                           "from vendrixdaten where stationkey = ?"),
            {station()}, hooks);
        if (!fill.current()) return;
        if (c.isNil()) {
            nilCursor("LoadListboxMessdaten");
            return;
        }
        while (!c.eof()) {
            take(c);
            if (fill.turnDue() && !fill.giveWay()) return;
        }
        // Whole rows, in batches told to the view at once; the window turns
        // between them only when its turn is due, since every turn repaints.
        constexpr std::size_t batch = 2048;
        for (std::size_t from = 0; from < rows.size(); from += batch) {
            const std::size_t to = std::min(rows.size(), from + batch);
            list->addRows({std::make_move_iterator(rows.begin() + std::ptrdiff_t(from)),
                           std::make_move_iterator(rows.begin() + std::ptrdiff_t(to))});
            if (to < rows.size() && fill.turnDue() && !fill.giveWay()) return;
        }
        static const char* const headings[] = {"Ident-Nr.", "Kostenstelle", "Prüfkatalog", "Kalibrierschein",
                                               "data_id",   "pm_id",        "pmtyp_id",    "kst_id",
                                               "pk_id",     "intervall",    "auftrag",     "Extern",
                                               "Status_id"};
        for (int i = 0; i < 13; ++i)
            list->setHeading(i, QString::fromUtf8(headings[i]));
    });
}

void DeletePM(int dataId) {
    // The row goes with its staged values and results, or not at all.
    StatementGroup group(core().netdb);
    for (const char* table : {"vendrixdatenpos", "vendrixvorgang", "vendrixdaten"})
        group.add(QStringLiteral("delete from %1 where data_id = ? and stationkey = ?").arg(QLatin1String(table)),
                  {dataId, station()});
    group.run();
}

bool correctStagedValue(int dataId, const QString& name, const QString& section, const QString& value) {
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdatenpos set wert = ? where data_id = ? and benennung = ? and "
                             "sektion = ? and stationkey = ?"),
              {value, dataId, name, section, station()});
    return group.run();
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
        // A result whose position is not among the external positions is still
        // booked by the transfer, so it is listed too, without a name.
        const trvdb::Cursor cur = core().SQLSELEKT(
            QStringLiteral("select v.data_id, p.benennung1, v.sollwert, v.ot, v.ut, v.istwert, v.mark "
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
                rows.push_back({{c.text(1), c.text(2), QStringLiteral("X"), QString(), QString(), QString(), mark}});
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
        list->deleteAllRows();
        const trvdb::Cursor cur = core().SQLSELEKT(
            QStringLiteral("select p.pruefposart, p.benennung1, v.sollwert, v.ot, v.ut, e.benennung1, "
                           "v.einheiten_id, v.artikel_id, v.pruefpos_id, v.evaluation, v.mu, v.ezone "
                           "from vorgabewerte v, pruefpos_extern p, einheiten e "
                           "where v.pruefpos_id = p.pruefpos_id and v.einheiten_id = e.einheiten_id "
                           "and v.artikel_id = ?"),
            core().netdb, {pmid});
        trvdb::Cursor c = cur;
        if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("no cursor"));
        std::vector<controls::ListBox::NewRow> rows;
        for (int col = 2; col <= 4; ++col)
            list->setColumnAlignment(col, Qt::AlignRight);
        list->setColumnAlignment(5, Qt::AlignHCenter);
        auto hand = [&] {
            if (rows.empty()) return;
            list->addRows(std::move(rows));
            rows.clear();
        };
        const FixedPoint fixed;
        RepeatedTexts texts;
        for (; !c.eof(); c.moveNext()) {
            const QString kind = texts.of(c, 1);
            const bool measured = kind == u"-";
            auto number = [&](int field) { return measured ? fixed.of(c, field) : QString(); };
            rows.push_back({{kind, c.text(2), number(3), number(4), number(5), texts.of(c, 6), texts.of(c, 7),
                             texts.of(c, 8), c.text(9), texts.of(c, 10), number(11), texts.of(c, 12)}});
            if (fill.turnDue()) {
                hand();
                if (!fill.giveWay()) return;
            }
        }
        hand();
        static const char* const headings[] = {"Beschreibung", "Sollwert", "OT", "UT", "Einheit"};
        for (int i = 0; i < 5; ++i)
            list->setHeading(i + 1, QString::fromUtf8(headings[i]));
        // Measured positions ("-") first, then the attribute positions.
        list->setColumnSortDirection(0, controls::ListBox::Ascending);
        list->setSortedColumn(0);
        list->sort();
        // The view lays the sorted rows out now; left to its first paint, the
        // layout would ask for a second one.
        list->treeWidget()->doItemsLayout();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("LoadVorgabewerteListbox"));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("loadvorgabewertelistbox: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

// ---- status ----------------------------------------------------------------

int outputstatus(int dataId) {
    const trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral("select pm_id, status_id, extern, pruefkatalog_id, pmtyp_id from vendrixdaten"
                       " where data_id = ? and stationkey = ?"),
        core().netdb, {dataId, station()});
    if (cur.isNil()) {
        nilCursor("outputstatus.1");
        return 0;
    }
    // A row that is not there reads as one whose columns are still empty.
    const bool gauge = cur.integer(1) > 0;
    const bool external = cur.integer(2) == 5;
    const bool planned = cur.integer(3) == 1;
    const bool catalogue = cur.integer(4) > 0;
    const bool type = cur.integer(5) > 0;
    if (gauge) return external ? (planned ? 1 : 2) : (planned ? 3 : 4);
    if (catalogue) return type ? 5 : 6;
    return type ? 7 : 8;
}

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
            text = same ? QString::fromUtf8("Die Prüfergebnisse können korrekt importiert werden.")
                        : QString::fromUtf8("Die Prüfergebnisse können korrekt importiert werden. Achtung, die "
                                            "Prüfkatalogbezeichnung stimmt nicht überein.");
            colour = same ? QColor(0, 128, 0) : QColor(255, 128, 0);
        } else if (statusId >= 1) {
            text = QString::fromUtf8("Prüfmittel ist nicht auf Status EXTERN gesetzt."), colour = QColor(128, 0, 0);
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
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace vendrix
