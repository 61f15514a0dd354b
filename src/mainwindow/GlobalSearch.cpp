#include "mainwindow/GlobalSearch.h"

#include "app/Application.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "controls/Dialogs.h"
#include "db/NilObject.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

namespace {

// Each turn lets the list lay out its rows again, which costs more the longer
// the list grows; a turn every 25 ms keeps the window responsive without
// that cost ruling a long fill.
void giveWay() {
    static QElapsedTimer since;
    if (since.isValid() && since.elapsed() < 25) return;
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
            if (listload::ownsGaugeList(ticket)) failed();
            return;
        }
        int count = 0;
        for (; !cursor.eof(); cursor.moveNext()) {
            const QString id = cursor.text(1);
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
            if (state != 1 && state != 4 && state != 5 && state != 6) {
                const int row = list->lastIndex();
                for (int c = gaugelist::Ident; c <= gaugelist::Manufacturer; ++c)
                    list->setCellItalic(row, c, true);
            }
            if (search.raisesNewmax) {
                const double value = trvdb::textToNumber(id);
                if (App.newmax < value) App.newmax = static_cast<int>(value);
            }
            ++count;
            giveWay();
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

void DCFMetaSearchGlobal(const QString& text, int artikelartId, const QString& fields) {
    run({"DCFMetaSearchGlobal", false, globalsearch::indexQuery(text, artikelartId, fields, App.findtype)});
}

void DCFMetaSearchGlobalPref(const QString& text, int artikelartId, const QString& merkmale) {
    run({"DCFMetaSearchGlobalPref", true,
         globalsearch::characteristicQuery(text, artikelartId, merkmale, App.findtype)});
}
