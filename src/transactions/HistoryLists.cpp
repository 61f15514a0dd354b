/*
 * Fills the main window's history and cost lists for one gauge, together with the figures derived
 * from them. Both loaders clear their list, note the highest transaction id in App.newmaxhistorie,
 * append the query's rows and then sort. The history loader also gathers check ratings in
 * App.rating and App.ratingcount, from which it sets the progress bars and the average labels. The
 * cost loader adds up the amounts in whole cents as it goes.
 */
#include "transactions/HistoryLists.h"

#include "app/Application.h"
#include "core/Boxes.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/SelectedGauge.h"
#include "mainwindow/Window1.h"
#include "masterdata/ops/LoaderSupport.h"

#include <cmath>

namespace historylists {

// No ratings give "0%" without a division by zero, and so does a negative average. Otherwise the
// average is rounded with halves going up: a sum of 175 over 2 checks is 87.5 and gives "88%".
QString averageText(int sum, int count) {
    const double average = count == 0 ? 0.0 : double(sum) / count;
    if (average <= 0) return QStringLiteral("0%");
    return QString::number(std::llround(average)) + QLatin1Char('%');
}

} // namespace historylists

namespace {

// The highest transaction id of the whole table; nothing without a cursor.
std::optional<int> highestVorgangId() {
    trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select max(vorgang_id) from vorgang"), App.netdb);
    // The missing cursor is passed on as an empty optional, so the loaders can show their own
    // message instead of failing on the read.
    if (c.isNil()) return std::nullopt;
    const int id = masterdata::intOf(c.text(1));
    c.close();
    return id;
}

// Creation rows (kind 10) and the other rows come from separate queries with the same eleven
// fields, so addHistoryRows can read both. The transaction id is selected twice because the fifth
// field is only a place for the sort key. The inner joins drop a transaction that has no matching
// user, kind or examiner row.
QString historyQuery(bool creation) {
    return QStringLiteral(
               "select vorgang.vorgang_id, vorgang.vorgangdatum, vorgangart.benennung1, vorgang.notes,"
               " vorgang.vorgang_id, user.name1, vorgang.vorgangart_id, pruefer.name1, vorgang.rating,"
               " vorgang.user_erstellt, vorgang.kalib_schein from vorgang"
               " inner join user on vorgang.user_id = user.user_id"
               " inner join artikel on vorgang.artikel_id = artikel.artikel_id"
               " inner join vorgangart on vorgang.vorgangart_id = vorgangart.vorgangart_id"
               " inner join pruefer on vorgang.pruefer_id = pruefer.pruefer_id"
               " where vorgang.artikel_id = ? and ") +
           (creation ? QStringLiteral("vorgang.vorgangart_id = 10")
                     : QStringLiteral("vorgang.vorgangart_id <> 10 order by vorgang.vorgangdatum"));
}

// Appends the rows of a history query; checks add their rating to the totals.
void addHistoryRows(controls::ListBox* list, trvdb::Cursor& c, bool countChecks) {
    // Fields count from 1 and cells from 0, so field 5 lands in cells[4]. A change to the select
    // list in historyQuery must keep the kind in field 7 and the rating in field 9.
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("history"));
    for (; !c.eof(); c.moveNext()) {
        QStringList cells;
        for (int f = 1; f <= 11; ++f)
            cells << c.text(f);
        // Creation rows keep an empty key, so they stand first after the sort.
        cells[4] = countChecks ? gaugelist::idSortKey(masterdata::intOf(c.text(5))) : QString();
        list->addRow(cells);
        const int kind = masterdata::intOf(c.text(7));
        // Kinds 8 and 9 are the checks that carry a rating. Other kinds are listed but leave both
        // totals alone, so they do not pull the average down.
        if (countChecks && (kind == 8 || kind == 9)) {
            App.rating += masterdata::intOf(c.text(9));
            ++App.ratingcount;
        }
        masterdata::giveWay();
    }
    c.close();
}

// Any mode other than 1 or 2 is shown as linear.
QString ratingModeText(int mode) {
    const bool de = App.sprachversion == 0;
    switch (mode) {
    case 1:
        return de ? QStringLiteral("Bewertung: Degressiv x2") : QStringLiteral("Rating: Degressive x2");
    case 2:
        return de ? QStringLiteral("Bewertung: Degressiv x4") : QStringLiteral("Rating: Degressive x4");
    default:
        return de ? QStringLiteral("Bewertung: Linear") : QStringLiteral("Rating: Linear");
    }
}

} // namespace

void LoadHistorieListbox(int artikelId) {
    constexpr const char* name = "LoadHistorieListbox";
    masterdata::runLoader(name, [&] {
        Window1* w = masterdata::require(Window1::get(), name);
        controls::ListBox* list = masterdata::require(w->HistorieListBox1, name);
        // Cleared first, so the list is empty rather than showing another gauge's rows if a later
        // step fails.
        list->deleteAllRows();
        const std::optional<int> highest = highestVorgangId();
        if (!highest) {
            showStop(QStringLiteral("Error NIL Cursor"),
                          QStringLiteral("Error LoadHistorieListbox1: Nil cursor"));
            return;
        }
        // This is the highest id in the whole transaction table, not the highest one of this
        // gauge.
        App.newmaxhistorie = *highest;
        trvdb::Cursor creation = App.SQLSELEKT(historyQuery(true), App.netdb, {artikelId});
        addHistoryRows(list, creation, false);
        trvdb::Cursor others = App.SQLSELEKT(historyQuery(false), App.netdb, {artikelId});
        // The totals live in App and addHistoryRows only adds to them. Without this reset the
        // ratings of the previously loaded gauge would count again.
        App.rating = 0;
        App.ratingcount = 0;
        addHistoryRows(list, others, true);
        list->setSortedColumn(0);
        list->sort();

        const double average = App.ratingcount == 0 ? 0.0 : double(App.rating) / App.ratingcount;
        // Rounded the same way as in averageText, so bar and label agree: 87.5 sets the bar to 88
        // beside "88%".
        const int bar = static_cast<int>(std::llround(average));
        masterdata::require(w->ProgressBar1, name)->setValue(bar);
        masterdata::require(w->ProgressBar2, name)->setValue(bar);
        const QString label = historylists::averageText(App.rating, App.ratingcount);
        masterdata::require(w->StaticText31, name)->setText(label);
        masterdata::require(w->StaticText42, name)->setText(label);

        trvdb::Cursor mode =
            App.SQLSELEKT(QStringLiteral("select benennung1 from trv_version where id = 5"), App.netdb);
        // Kept in App as well as shown; ratingModeText turns the number into the label.
        App.ratingtype = masterdata::intOf(mode.text(1));
        mode.close();
        masterdata::require(w->StaticText32, name)->setText(ratingModeText(App.ratingtype));
    });
}

// Lists the costs booked on the gauge's transactions. A transaction with several cost rows appears
// once for each of them, and one without costs does not appear, because of the inner join. The
// seventh cell holds the cost id as a sort key, while the ninth keeps the same id as plain text.
void LoadKostenListbox(int artikelId) {
    constexpr const char* name = "LoadKostenListbox2";
    masterdata::runLoader(name, [&] {
        Window1* w = masterdata::require(Window1::get(), name);
        controls::ListBox* list = masterdata::require(w->KostenListBox, name);
        list->deleteAllRows();
        // Read after the list has been cleared, so the early return below leaves an empty list
        // along with its message.
        const std::optional<int> highest = highestVorgangId();
        if (!highest) {
            showStop(QStringLiteral("Error NIL cursor"),
                          QStringLiteral("Error LoadKostenListbox1: Nil cursor"));
            return;
        }
        App.newmaxhistorie = *highest;
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral(
                "select kosten.vorgang_id, vorgang.vorgangdatum, vorgangart.benennung1, kosten.betrag,"
                " kosten.waehrung, kostenstelle.benennung1, kosten.kosten_id, kosten.status,"
                " kosten.kosten_id from vorgang"
                " inner join kosten on vorgang.vorgang_id = kosten.vorgang_id"
                " inner join kostenstelle on kosten.kostenstelle_id = kostenstelle.kostenstelle_id"
                " inner join vorgangart on vorgang.vorgangart_id = vorgangart.vorgangart_id"
                " where vorgang.artikel_id = ? order by kosten.kosten_id"),
            App.netdb, {artikelId});
        // This is the gauge's own query; the test before it covered just the cursor for the
        // highest id.
        if (c.isNil()) throw trvdb::NilObjectException(QString::fromLatin1(name));
        // Whole cents in 64 bits: no cent is lost however large the sum.
        qint64 total = 0;
        for (; !c.eof(); c.moveNext()) {
            // Each amount is rounded before it is shown and added, so the total matches the lines:
            // 1249.6 and 100.4 become 1250 and 100, which makes 1350.
            const qint64 cents = std::llround(masterdata::numberOf(c.text(4)));
            list->addRow(QStringList{c.text(1), c.text(2), c.text(3), selectedgauge::priceText(cents),
                                     c.text(5), c.text(6), gaugelist::idSortKey(masterdata::intOf(c.text(7))),
                                     c.text(8), c.text(9)});
            // Alignment is set per cell, so the row just appended has to be addressed while it is
            // still the last one, before the sort moves it.
            const int row = list->lastIndex();
            list->setCellAlignment(row, 3, Qt::AlignRight);
            list->setCellAlignment(row, 4, Qt::AlignCenter);
            total += cents;
            masterdata::giveWay();
        }
        c.close();
        list->setSortedColumn(0);
        list->sort();

        const QString t = selectedgauge::priceText(total);
        masterdata::require(w->SummeKosten, name)
            ->setText(App.sprachversion == 0
                          ? QStringLiteral("Gesamtkosten: ") + t + QLatin1Char(' ') + App.pref_waehrung
                          : QStringLiteral("Total expenses: ") + t + App.pref_waehrung);
        // The same text as in the sum label, here without caption and currency.
        masterdata::require(w->EditFieldKosten1, name)->setText(t);
        // The rows have just been rebuilt, so the amount field and its button start disabled and
        // empty, with nothing carried over from a row selected earlier.
        masterdata::require(w->EditFieldBetrag, name)->setEnabled(false);
        masterdata::require(w->PushButtonEditBetrag, name)->setEnabled(false);
        w->EditFieldBetrag->setText(QString());
    });
}
