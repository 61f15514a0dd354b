/*
 * Fills and presets the cost-centre popups of the check wizard that a key selects.
 * LoadKSTPopupKosten has to run before DisplayKSTPopupKosten, because the second looks for the
 * gauge's cost centre among the rows the first has added. Both reach the wizard through wizardOf
 * and read the database through App.
 */
#include "transactions/CostCentrePopups.h"

#include "app/Application.h"
#include "db/NilObject.h"
#include "transactions/ops/Recorder.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"
#include "transactions/wizzard13.h"

namespace {

// Returns null for an unknown key, so both callers test the pointer before touching a popup.
CheckWizardBase* wizardOf(const QString& key) {
    if (key == QLatin1String("testint")) return wizzard11::get();
    if (key == QLatin1String("test")) return wizzard12::get();
    if (key == QLatin1String("rep")) return wizzard13::get();
    return nullptr;
}

} // namespace

void LoadKSTPopupKosten(const QString& key) {
    transactions::guarded(QStringLiteral("LoadKSTPopupKosten"), [&] {
        trvdb::Cursor c =
            App.SQLSELEKT(QStringLiteral("select benennung1, kostenstelle_id from kostenstelle"
                                         " where status_id = 1 or status_id = 3 order by benennung1"),
                          App.netdb);
        CheckWizardBase* w = wizardOf(key);
        if (w) {
            // The rows go before the cursor is tested, so a query without a cursor leaves empty
            // popups instead of stale names.
            w->PopupKST->deleteAllRows();
            w->PopupKST1->deleteAllRows();
            w->PopupKST2->deleteAllRows();
        }
        if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("no cursor"));
        // Every name goes into the three popups in one pass, which gives a cost centre the same
        // index in each of them.
        if (w)
            for (; !c.eof(); c.moveNext())
                for (controls::PopupMenu* p : {w->PopupKST, w->PopupKST1, w->PopupKST2})
                    p->addRow(c.text(1));
        c.close();
        return true;
    });
}

void DisplayKSTPopupKosten(const QString& key) {
    CheckWizardBase* w = wizardOf(key);
    if (!w) return;
    trvdb::Cursor c = App.SQLSELEKT(
        QStringLiteral("select kostenstelle_id, benennung1 from kostenstelle where kostenstelle_id = ?"),
        App.netdb, {App.kostenstelle});
    // There is no guard here as in LoadKSTPopupKosten: the exception reaches the caller.
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("DisplayKSTPopupKosten"));
    if (c.eof()) return; // no such cost centre: nothing to choose
    const QString name = c.text(2);
    c.close();
    for (int i = 0; i < w->PopupKST->listCount(); ++i)
        if (w->PopupKST->list(i) == name) {
            // The index found in PopupKST is valid for PopupKST1 too, because both were filled in
            // step.
            w->PopupKST->setListIndex(i);
            w->PopupKST1->setListIndex(i);
            return;
        }
}
