/*
 * Runs the select statements behind lists and popups on the netdb connection and copies each
 * result into plain values. Both popup loaders hand their cursor to takePopupRows, the two text
 * lists go through firstColumn, and listRows keeps whole rows. Cursor columns count from 1.
 */
#include "masterdata/ops/Rows.h"

#include "core/Core.h"
#include "db/Like.h"
#include "masterdata/ops/LoaderSupport.h"

namespace masterdata {

namespace {

// Column 2 is read only for a tagged query, so an untagged statement needs no second column. The
// caller's cursor is read to its end and closed here.
PopupRows takePopupRows(trvdb::Cursor& c, bool tagged) {
    PopupRows rows;
    while (!c.eof()) {
        rows.push_back({c.text(1), tagged ? std::optional<double>(numberOf(c.text(2))) : std::nullopt});
        c.moveNext();
        giveWay();
    }
    c.close();
    return rows;
}

QStringList firstColumn(const QString& statement, const trvdb::Params& params = {}) {
    QStringList texts;
    trvdb::Cursor c = core().SQLSELEKT(statement, core().netdb, params);
    while (!c.eof()) {
        texts << c.text(1);
        c.moveNext();
        giveWay();
    }
    c.close();
    return texts;
}

} // namespace

PopupRows popupRows(const PopupQuery& q, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(QString::fromLatin1(q.statement), core().netdb, params);
    return takePopupRows(c, q.tagged);
}

// The nil test comes before takePopupRows touches the cursor. A query that ran but found nothing
// gives an empty list, not nullopt.
std::optional<PopupRows> popupRowsOrNone(const PopupQuery& q, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(QString::fromLatin1(q.statement), core().netdb, params);
    if (c.isNil()) return std::nullopt;
    return takePopupRows(c, q.tagged);
}

ListRows listRows(const char* statement, const trvdb::Params& params, int* counter) {
    ListRows rows;
    trvdb::Cursor c = core().SQLSELEKT(QString::fromLatin1(statement), core().netdb, params);
    while (!c.eof()) {
        QStringList row;
        const int n = c.fieldCount();
        for (int k = 1; k <= n; ++k)
            row << c.text(k);
        // With the counter at 7, rows whose column 1 is 5, 9 and 8 leave it at 9.
        if (counter) raiseCounter(*counter, c.text(1));
        rows.push_back(row);
        c.moveNext();
        giveWay();
    }
    c.close();
    return rows;
}

int extendableMonths(int artikelId) {
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select intervall from artikel where artikel_id = ?"),
                                       core().netdb, {artikelId});
    // No such gauge reads as an empty text.
    const int months = intOf(c.text(1));
    c.close();
    return months;
}

// The text travels as a bound parameter, so a quote in it cannot end the SQL string. Typing 12
// finds 0123.
QStringList referenceGauges(const QString& text) {
    return firstColumn(QStringLiteral("select ident_nr from artikel where mastergage = 1"
                                      " and status_id = 1 and ident_nr like ?") +
                           QLatin1String(trvdb::kLikeEscape) + QStringLiteral(" order by ident_nr"),
                       {QStringLiteral("%") + trvdb::likeText(text) + QStringLiteral("%")});
}

QStringList emailRecipients() {
    return firstColumn(QStringLiteral("select name1 from user where emailaddress <> ''"));
}

} // namespace masterdata
