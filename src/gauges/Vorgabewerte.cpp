/*
 * Compares a gauge's own vorgabewerte and artikelmerkmale rows with the master data they derive
 * from, shows the default values in a list and brings them in line with the catalogue. The two
 * check functions differ only in the SQL fragments they pass to one shared comparison. Loading the
 * list also runs the catalogue check when App.testintern is 1, and its result sets the labels and
 * the update button. The update gathers inserts and deletes in one statement group, runs them
 * together and then loads the list again.
 */
#include "gauges/Vorgabewerte.h"

#include "app/Application.h"
#include "core/StatementGroup.h"
#include "mainwindow/Window1.h"
#include "measurement/ops/NumberMask.h"
#include "transactions/Recorder.h"
#include "transactions/StepLists.h"

#include <QColor>
#include <QSet>

namespace {

// Expects a query whose first column is the count; cursor fields are numbered from 1. Ids travel
// as parameters, while the SQL text is put together from literals in this file.
int countOf(const QString& sql, const trvdb::Params& params) {
    trvdb::Cursor c = App.SQLSELEKT(sql, App.netdb, params);
    const int n = c.integer(1); // a missing cursor is the missing-object failure
    c.close();
    return n;
}

// Both tests: the same number of rows on both sides, and every required id
// found exactly once on the gauge's side.
bool matchesOneToOne(const QString& idColumn, const QString& required, const trvdb::Params& requiredParams,
                     const QString& held, const trvdb::Params& heldParams, const QString& heldOne) {
    // Equal totals alone prove little: for required steps 1, 2, 3 and held steps 1, 2, 2 both
    // counts are 3, but step 2 is found twice and step 3 not at all, so matched ends at 1 and the
    // answer is false. Two empty sides match, 0 against 0.
    const int n = countOf(QStringLiteral("select count(*) from ") + required, requiredParams);
    if (n != countOf(QStringLiteral("select count(*) from ") + held, heldParams)) return false;
    trvdb::Cursor c =
        App.SQLSELEKT(QStringLiteral("select %1 from %2").arg(idColumn, required), App.netdb, requiredParams);
    int matched = 0;
    // The ids are copied out first, so this cursor is closed before the count queries run.
    std::vector<int> ids;
    for (; !c.eof(); c.moveNext())
        ids.push_back(c.integer(1));
    c.close();
    // The id is appended to a copy of heldParams, so the id's placeholder must be the last one in
    // heldOne.
    for (int id : ids)
        if (countOf(QStringLiteral("select count(*) from ") + heldOne, trvdb::Params(heldParams) << id) == 1)
            ++matched;
    return matched == n;
}

} // namespace

bool checkpmckatalog(int artikelId, int pruefkatalogId) {
    return matchesOneToOne(QStringLiteral("pruefpos_id"),
                           QStringLiteral("pruefkatalogpos where pruefkatalog_id = ?"), {pruefkatalogId},
                           QStringLiteral("vorgabewerte where artikel_id = ? and pruefkatalog_id = ?"),
                           {artikelId, pruefkatalogId},
                           QStringLiteral("vorgabewerte where artikel_id = ? and pruefkatalog_id = ?"
                                          " and pruefpos_id = ?"));
}

// Rows with a status other than 0 count on neither test, so they can't make a gauge fail or pass.
bool checkpmproperties(int artikelId, int artikelartId) {
    return matchesOneToOne(
        QStringLiteral("merkmal_id"), QStringLiteral("artikelartmm where artikelart_id = ?"), {artikelartId},
        QStringLiteral("artikelmerkmale where artikel_id = ? and status = 0"), {artikelId},
        QStringLiteral("artikelmerkmale where artikel_id = ? and status = 0 and merkmal_id = ?"));
}

void LoadVorgabewerteListbox(int artikelId) {
    transactions::guarded(QStringLiteral("LoadVorgabewerteListbox"), [&] {
        Window1* w = Window1::get();
        controls::ListBox& list = *w->VorgabewerteListBox1;
        list.deleteAllRows();
        const QString table =
            App.testintern == 1 ? QStringLiteral("pruefpos") : QStringLiteral("pruefpos_extern");
        // The table name is one of two fixed names.
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral("select %1.pruefposart, %1.benennung1, vorgabewerte.sollwert, vorgabewerte.ot,"
                           " vorgabewerte.ut, einheiten.benennung1, vorgabewerte.einheiten_id,"
                           " vorgabewerte.artikel_id, vorgabewerte.pruefpos_id, vorgabewerte.evaluation,"
                           " vorgabewerte.mu, vorgabewerte.ezone from vorgabewerte, %1, einheiten"
                           " where vorgabewerte.pruefpos_id = %1.pruefpos_id"
                           " and vorgabewerte.einheiten_id = einheiten.einheiten_id"
                           " and vorgabewerte.artikel_id = ?")
                .arg(table),
            App.netdb, {artikelId});
        for (; !c.eof(); c.moveNext()) {
            // A pruefposart of "-" marks a measured step. Other steps get blank cells for the
            // numeric fields 3, 4, 5 and 11, whatever is stored there.
            const bool measured = c.text(1) == QLatin1String("-");
            auto value = [&](int field, const char* mask) {
                return measured ? StoredInMask(c.text(field), QString::fromLatin1(mask)) : QString();
            };
            // List columns count from 0 and cursor fields from 1, so field 3 (sollwert) lands in
            // column 2. Changing the order here means changing the alignment and heading loops
            // below; columns 6 to 11 get no heading here.
            list.addRow(QStringList{c.text(1), c.text(2), value(3, "-#####.00000"), value(4, "-#.00000"),
                                    value(5, "-#.00000"), c.text(6), c.text(7), c.text(8), c.text(9),
                                    c.text(10), value(11, "-#.00000"), c.text(12)});
            const int row = list.lastIndex();
            for (int col = 2; col <= 4; ++col)
                list.setCellAlignment(row, col, Qt::AlignRight);
            list.setCellAlignment(row, 5, Qt::AlignCenter);
        }
        c.close();
        const bool german = App.sprachversion == 0;
        // Keep these texts plain ASCII: fromLatin1 would turn an umlaut saved as UTF-8 into two
        // wrong characters.
        const char* const headings[2][5] = {{"Beschreibung", "Sollwert", "OT", "UT", "Einheit"},
                                            {"Description", "Std. value", "HT", "LT", "Unit"}};
        for (int col = 1; col <= 5; ++col)
            list.setHeading(col, QString::fromLatin1(headings[german ? 0 : 1][col - 1]));

        if (App.testintern == 1) {
            const bool current = checkpmckatalog(App.index, App.pruefkatalog_id);
            const QString text =
                current ? transactions::deEn("Prüfkatalog ist aktuell", "Catalog is up-to-date")
                        : transactions::deEn("Prüfkatalog ist nicht aktuell", "Catalog is not up-to-date");
            const QColor colour = current ? QColor(0, 175, 0) : QColor(175, 0, 0);
            for (controls::StaticText* label : {w->StaticText40, w->StaticText45}) {
                label->setText(text);
                label->setTextColor(colour);
            }
            w->VorgabePushButton11->setEnabled(!current && App.statuspm != 3);
        } else {
            // No comparison is made in this case, so the verdict of an earlier load must not stay
            // on the labels.
            w->StaticText40->setText(QString());
            w->StaticText45->setText(QString());
            w->VorgabePushButton11->setEnabled(false);
        }

        // The list was rebuilt, so entries left from before the load would no longer belong to a
        // row in it.
        w->VorgabeEditField1->setText(QString());
        w->VorgabeEditField2->setText(QString());
        w->VorgabeEditField3->setText(QString());
        w->EinheitPopupMenu1->setListIndex(0);
        // Measured steps first, on every load alike.
        list.setSortedColumn(0);
        list.setColumnSortDirection(0, controls::ListBox::Ascending);
        list.sort();
        return true;
    });
}

bool UpdateVorgabewerte(int artikelId) {
    trvdb::Cursor g =
        App.SQLSELEKT(QStringLiteral("select intern, pruefkatalog_id from artikel where artikel_id = ?"),
                      App.netdb, {artikelId});
    // Both values are taken before the close, and the early return below leaves the tab as it is,
    // without a reload.
    const QString flag = g.text(1).trimmed();
    const int katalog = g.integer(2);
    g.close();
    // External catalogues are aligned elsewhere; the tab offers no update for them.
    if (flag != QLatin1String("1") || katalog <= 0) return false;

    StatementGroup group(App.netdb);
    trvdb::Cursor pos = App.SQLSELEKT(
        QStringLiteral(
            "select pruefkatalogpos.pruefpos_id, pruefkatalogpos.hinweistext, pruefpos.evaluation"
            " from pruefkatalogpos, pruefpos where pruefkatalogpos.pruefpos_id = pruefpos.pruefpos_id"
            " and pruefkatalogpos.pruefkatalog_id = ?"),
        App.netdb, {katalog});
    // A gauge without any default value gets every position too, so that the
    // update makes its catalogue current.
    QSet<int> added;
    for (; !pos.eof(); pos.moveNext()) {
        const int step = pos.integer(1);
        // A step listed twice in the catalogue is inserted once. The count query below can't be
        // relied on for this, as the first insert is still waiting in the group.
        if (added.contains(step)) continue;
        if (countOf(QStringLiteral(
                        "select count(*) from vorgabewerte where pruefpos_id = ? and pruefkatalog_id = ?"
                        " and artikel_id = ?"),
                    {step, katalog, artikelId}) != 0)
            continue;
        added.insert(step);
        // New rows start with nominal value, limits and unit id at 0; only the hint text and the
        // evaluation come from the master data.
        group.add(
            QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert, ot,"
                           " ut, hinweistext, evaluation, einheiten_id) values (?,?,?,0,0,0,?,?,0)"),
            {artikelId, katalog, step, pos.text(2), pos.integer(3)});
    }
    pos.close();

    // Reads the gauge's rows of every catalogue, not just the current one. Each is tested against
    // the catalogue it names: with catalogue 5 current, a row for step 7 of catalogue 3 stays as
    // long as catalogue 3 lists step 7.
    trvdb::Cursor held = App.SQLSELEKT(
        QStringLiteral("select pruefpos_id, pruefkatalog_id from vorgabewerte where artikel_id = ?"),
        App.netdb, {artikelId});
    QSet<QPair<int, int>> dropped;
    for (; !held.eof(); held.moveNext()) {
        // The pair holds step first, catalogue second; the count query binds them the other way
        // round.
        const QPair<int, int> key{held.integer(1), held.integer(2)};
        if (dropped.contains(key)) continue;
        if (countOf(QStringLiteral(
                        "select count(*) from pruefkatalogpos where pruefkatalog_id = ? and pruefpos_id = ?"),
                    {key.second, key.first}) != 0)
            continue;
        // One delete removes all rows sharing these ids, so each pair is queued once.
        dropped.insert(key);
        group.add(QStringLiteral("delete from vorgabewerte where pruefpos_id = ? and pruefkatalog_id = ?"
                                 " and artikel_id = ?"),
                  {key.first, key.second, artikelId});
    }
    held.close();
    // The list is loaded again even when the group failed, while the result still reports the
    // group.
    const bool stood = group.run();
    LoadVorgabewerteListbox(App.index);
    return stood;
}
