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

// A stored fixed-point value (1/100000 units, possibly written as a float)
// as the lists show it; exact however large.
QString fixedPoint(const QString& stored, const char* pattern) {
    const double v = trvdb::textToNumber(stored);
    return numbers::shownScaled(static_cast<qint64>(std::llround(v)), QLatin1String(pattern));
}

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
// become text once: a run of equal cells shares one string.
class RepeatedTexts {
  public:
    QString of(const trvdb::Cursor& c, int field) {
        Last& last = last_[std::size_t(field)];
        const QByteArrayView bytes = c.bytes(field);
        if (last.valid && last.null == c.isNull(field) && bytes == QByteArrayView(last.bytes)) return last.text;
        last = {true, c.isNull(field), bytes.toByteArray(), c.text(field)};
        return last.text;
    }

  private:
    struct Last {
        bool valid = false;
        bool null = false;
        QByteArray bytes;
        QString text;
    };
    std::array<Last, 14> last_;
};

} // namespace

void LoadListboxMain() {
    guardedFill("Loadlistboxmessdaten", [] {
        controls::ListBox* list = control(window().ListBox1);
        ControlFill fill(list);
        list->deleteAllRows();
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
        // The rows are read while the query still answers; the window goes on meanwhile.
        Core::AwayHooks hooks;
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
        // Whole rows, in batches told to the view at once, with a turn between.
        constexpr std::size_t batch = 2048;
        for (std::size_t from = 0; from < rows.size(); from += batch) {
            const std::size_t to = std::min(rows.size(), from + batch);
            list->addRows({std::make_move_iterator(rows.begin() + std::ptrdiff_t(from)),
                           std::make_move_iterator(rows.begin() + std::ptrdiff_t(to))});
            if (to < rows.size() && !fill.giveWay()) return;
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
        for (; !c.eof(); c.moveNext()) {
            const QString mark = c.text(7);
            if (mark.isEmpty())
                rows.push_back({{c.text(1), c.text(2), fixedPoint(c.text(3), "-#####.00000"),
                                 fixedPoint(c.text(4), "-#####.00000"), fixedPoint(c.text(5), "-#####.00000"),
                                 fixedPoint(c.text(6), "-#####.00000"), QString()}});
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
        for (; !c.eof(); c.moveNext()) {
            const QString kind = c.text(1);
            const bool measured = kind == u"-";
            auto number = [&](int field, const char* pattern) {
                return measured ? fixedPoint(c.text(field), pattern) : QString();
            };
            rows.push_back({{kind, c.text(2), number(3, "-#####.00000"), number(4, "-#.00000"),
                             number(5, "-#.00000"), c.text(6), c.text(7), c.text(8), c.text(9), c.text(10),
                             number(11, "-#.00000"), c.text(12)}});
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
