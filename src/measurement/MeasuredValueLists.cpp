/*
 * Fills the result lists of the measured-value windows and their history diagram. A loader takes
 * its list from the window's get(), empties it, runs a row query and appends the cells with their
 * alignment. The two result loaders share addResultRows for this and showNoResults for a gauge
 * without results. Because get() itself runs a loader while it opens a new window, these functions
 * are entered from inside get().
 */
#include "measurement/MeasuredValueLists.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "db/NilObject.h"
#include "measurement/WinMesswerte.h"
#include "measurement/WindowDiagram.h"
#include "measurement/ops/MeasuredValueRows.h"

#include <QMessageBox>

namespace {

// The dialog of a gauge whose results cannot be found.
void showNoResults() {
    // Language 0 selects German; any other value gives the English texts.
    const bool german = App.sprachversion == 0;
    const QString title = german ? QStringLiteral("Messwerte") : QStringLiteral("Measured data");
    const QString message =
        german ? QStringLiteral("Die Messwerte für das ausgewählte Prüfmittel konnten nicht gefunden werden.")
               : QStringLiteral("Measured data for the selected gage could not be found.");
    const QString explanation =
        german
            ? QStringLiteral("Mögliche Ursachen: (1) der für dieses Prüfmittel ausgewählte Katalog hat keine "
                             "Prüfschritte, (2) es wurden noch keine Prüfungen durchgeführt.")
            : QStringLiteral("Possible problems: (1) the assigned catalog for the selected gage has no "
                             "testing steps, (2) no checks where performed.");
    QMessageBox box(QMessageBox::Critical, title, message);
    box.setInformativeText(explanation);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    controls::DialogRequest request{controls::DialogKind::Stop, title, message, {QStringLiteral("OK")}};
    request.explanation = explanation;
    controls::runModal(&box, request);
}

// Appends the rows: cells 2 and 3 to the right, 4 centred, the cells of a
// result outside its tolerance in italics.
void addResultRows(controls::ListBox* list, const std::vector<MeasuredValueRow>& rows) {
    for (const MeasuredValueRow& r : rows) {
        list->addRow(r.cells);
        // The alignment and italics below need the index of the row just appended, so it is read
        // again after each addRow.
        const int row = list->lastIndex();
        list->setCellAlignment(row, 2, Qt::AlignRight | Qt::AlignVCenter);
        list->setCellAlignment(row, 3, Qt::AlignRight | Qt::AlignVCenter);
        list->setCellAlignment(row, 4, Qt::AlignHCenter | Qt::AlignVCenter);
        // italicLast is inclusive: with a value of 3, cells 0 to 3 turn italic.
        if (r.outside)
            for (int k = 0; k <= r.italicLast; ++k)
                list->setCellItalic(row, k, true);
    }
}

} // namespace

void LoadMesswerteListbox(int artikelId, int vorgangId) {
    // During a window's opening this get() returns the instance under construction. Called with no
    // window open, it creates and loads one first, and the list is then emptied and filled a
    // second time.
    controls::ListBox* list = WinMesswerte::get()->ListBox1;
    list->deleteAllRows();
    try {
        const auto rows = messwerteRows(artikelId, vorgangId);
        // No value at all brings the dialog; a value holding zero rows just leaves the list empty.
        if (!rows) {
            showNoResults();
            return;
        }
        addResultRows(list, *rows);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:LoadMesswerteListbox"));
    }
}

void LoadMesswerteListbox2(int artikelId, int) {
    controls::ListBox* list = WinMesswerte2::get()->ListBox1;
    list->deleteAllRows();
    try {
        // The check is looked up for App.index while the rows are read for artikelId;
        // WinMesswerte2 passes App.index, so both mean the same gauge.
        const std::optional<int> latest = latestCheck(App.index);
        if (!latest) {
            showNoResults();
            return;
        }
        const auto rows = checkRows(artikelId, *latest);
        if (!rows) {
            controls::msgBox(QStringLiteral("Error"));
            return;
        }
        addResultRows(list, *rows);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:LoadMesswerteListbox2"));
    }
}

void LoadListboxHistoryMesswerte(int pruefposId, int artikelId) {
    controls::ListBox* list = WindowDiagram2::get()->ListBox1;
    list->deleteAllRows();
    try {
        // An empty history shows no dialog, and no cell is set in italics here.
        for (const QStringList& cells : stepHistoryRows(pruefposId, artikelId, App.vorgangid)) {
            list->addRow(cells);
            const int row = list->lastIndex();
            list->setCellAlignment(row, 2, Qt::AlignRight | Qt::AlignVCenter);
            list->setCellAlignment(row, 3, Qt::AlignRight | Qt::AlignVCenter);
            list->setCellAlignment(row, 4, Qt::AlignHCenter | Qt::AlignVCenter);
        }
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:LoadListboxHistoryMesswerte"));
    }
}
