/*
 * Fills the two check lists of the wizards, measured checks in TestIntListBox1 and attributive
 * ones in TestIntListBox2. The gauge id is read back from the wizard's StaticText1, so that text
 * must be set before a list is loaded. The shared loaders take either wizard, and the global
 * functions bind them to wizzard11 or wizzard12 with a message name.
 */
#include "transactions/StepLists.h"

#include "app/Application.h"
#include "db/NilObject.h"
#include "measurement/ops/NumberMask.h"
#include "transactions/ops/Recorder.h"
#include "transactions/ops/StepRows.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"

namespace {

// The gauge id the wizard shows; a list stays empty without one.
int gaugeOf(const CheckWizard& w) {
    // Text that is not a number, the empty text included, gives 0.
    return w.StaticText1->text().trimmed().toInt();
}

// Column 1 carries the name; the sort replaces the order in which the rows were loaded.
void sortByName(controls::ListBox& list) {
    list.setSortedColumn(1);
    list.setColumnSortDirection(1, controls::ListBox::Ascending);
    list.sort();
}

} // namespace

namespace steplists {

void loadMeasured(CheckWizard& w, const QString& name) {
    transactions::guarded(name, [&] {
        controls::ListBox& list = *w.TestIntListBox1;
        list.deleteAllRows();
        // The rows go in without giving way: the wizard's handlers read them.
        for (const QStringList& cells : steprows::measured(gaugeOf(w))) {
            // lastIndex must be read right after addRow to align the new row, so sorting waits
            // until the rows are all in.
            list.addRow(cells);
            const int row = list.lastIndex();
            for (int col = 2; col <= 5; ++col)
                list.setCellAlignment(row, col, Qt::AlignRight);
        }
        sortByName(list);
        return true;
    });
}

void loadAttributive(CheckWizard& w, const QString& name) {
    transactions::guarded(name, [&] {
        controls::ListBox& list = *w.TestIntListBox2;
        list.deleteAllRows();
        for (const QStringList& cells : steprows::attributive(gaugeOf(w))) {
            list.addRow(cells);
            list.setCellAlignment(list.lastIndex(), 2, Qt::AlignCenter);
        }
        sortByName(list);
        return true;
    });
}

} // namespace steplists

void LoadCheckIntListbox() {
    steplists::loadMeasured(*wizzard11::get(), QStringLiteral("LoadCheckIntListbox"));
}
void LoadCheckListbox() {
    steplists::loadMeasured(*wizzard12::get(), QStringLiteral("LoadCheckListbox"));
}
void LoadCheckIntListbox1() {
    steplists::loadAttributive(*wizzard11::get(), QStringLiteral("LoadCheckIntListbox1"));
}
void LoadCheckListbox1() {
    steplists::loadAttributive(*wizzard12::get(), QStringLiteral("LoadCheckListbox1"));
}
