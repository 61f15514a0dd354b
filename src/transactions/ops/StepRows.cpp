/*
 * Reads the test steps of one gauge from the database and lays each out as a row of text cells.
 * The gauge's own row first decides which of two step tables is joined; one shared query then
 * fetches the steps of a single kind, "-" for measured and "X" for attributive ones. Cells that no
 * column fills stay empty, so a cell's position carries its meaning. A gauge without matching
 * steps gives an empty list, a step query without a cursor an exception.
 */
#include "transactions/ops/StepRows.h"

#include "core/Core.h"
#include "db/NilObject.h"
#include "measurement/ops/NumberMask.h"

#include <cmath>

namespace {

// Each $ in fields becomes the step table's name, since the caller can't know which one applies.
// The joins are inner: a step whose unit has no row in einheiten drops out, for attributive steps
// too.
trvdb::Cursor stepsQuery(const QString& fields, const char* kind, int artikelId) {
    const QString table = StepTableOf(artikelId);
    // The table name is one of two fixed names.
    trvdb::Cursor c =
        core().SQLSELEKT(QStringLiteral("select %1 from vorgabewerte, %2, einheiten"
                                        " where vorgabewerte.pruefpos_id = %2.pruefpos_id"
                                        " and vorgabewerte.einheiten_id = einheiten.einheiten_id"
                                        " and %2.pruefposart = ? and vorgabewerte.artikel_id = ?")
                             .arg(QString(fields).replace(QStringLiteral("$"), table), table),
                         core().netdb, {QString::fromLatin1(kind), artikelId});
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("no cursor"));
    return c;
}

} // namespace

// Only a stored "0" selects pruefpos_extern; a missing gauge, a failed read or another value falls
// back to pruefpos without an error.
QString StepTableOf(int artikelId) {
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select intern from artikel where artikel_id = ?"),
                                       core().netdb, {artikelId});
    const bool external = !c.isNil() && !c.eof() && c.text(1).trimmed() == QLatin1String("0");
    return external ? QStringLiteral("pruefpos_extern") : QStringLiteral("pruefpos");
}

namespace steprows {

std::vector<QStringList> measured(int artikelId) {
    trvdb::Cursor c = stepsQuery(
        QStringLiteral("$.pruefposart, $.benennung1, vorgabewerte.sollwert, vorgabewerte.ot,"
                       " vorgabewerte.ut, vorgabewerte.istwert, vorgabewerte.mark, einheiten.benennung1,"
                       " vorgabewerte.einheiten_id, vorgabewerte.artikel_id, vorgabewerte.pruefpos_id,"
                       " vorgabewerte.notes, vorgabewerte.hinweistext, vorgabewerte.evaluation,"
                       " vorgabewerte.mu, vorgabewerte.ezone, vorgabewerte.pmtypref"),
        "-", artikelId);
    std::vector<QStringList> rows;
    for (; !c.eof(); c.moveNext()) {
        // A step with both tolerances zero is left out; one with 0.1 and 0 stays.
        if (std::fabs(trvdb::textToNumber(c.text(4))) == 0 && std::fabs(trvdb::textToNumber(c.text(5))) == 0)
            continue;
        QStringList cells(23);
        cells[0] = c.text(1);
        cells[1] = c.text(2);
        cells[2] = StoredInMask(c.text(3), QStringLiteral("-#####.00000"));
        cells[3] = StoredInMask(c.text(4), QStringLiteral("+#####.00000"));
        cells[4] = StoredInMask(c.text(5), QStringLiteral("-#####.00000"));
        cells[5] = StoredInMask(c.text(6), QStringLiteral("#####.00000"));
        // Cursor fields count from 1, cells from 0: cell 6 takes field 7 (mark), cell 12 field 13
        // (hinweistext).
        for (int col = 6; col <= 12; ++col)
            cells[col] = c.text(col + 1);
        cells[13] = QStringLiteral("11");
        // From here cell and field numbers agree, because cell 13 holds a constant; cell 18 stays
        // empty.
        for (int col = 14; col <= 17; ++col)
            cells[col] = c.text(col);
        // The four values masked in cells 2 to 5 come again as stored: cell 19 is field 3
        // (sollwert), cell 22 field 6 (istwert).
        for (int col = 19; col <= 22; ++col)
            cells[col] = c.text(col - 16);
        rows.push_back(cells);
    }
    c.close();
    return rows;
}

// No tolerance test here. The layout differs from the measured one: artikel_id is in cell 3, not
// 9, and evaluation in both is cell 14.
std::vector<QStringList> attributive(int artikelId) {
    trvdb::Cursor c = stepsQuery(QStringLiteral("$.pruefposart, $.benennung1, vorgabewerte.artikel_id,"
                                                " vorgabewerte.pruefpos_id, vorgabewerte.hinweistext,"
                                                " vorgabewerte.evaluation"),
                                 "X", artikelId);
    std::vector<QStringList> rows;
    for (; !c.eof(); c.moveNext()) {
        QStringList cells(15);
        cells[0] = c.text(1);
        cells[1] = c.text(2);
        cells[3] = c.text(3);
        cells[4] = c.text(4);
        cells[5] = c.text(5);
        cells[13] = QStringLiteral("11");
        cells[14] = c.text(6);
        rows.push_back(cells);
    }
    c.close();
    return rows;
}

} // namespace steprows
