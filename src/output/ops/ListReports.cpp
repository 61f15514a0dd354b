/*
 * Builds the eight list reports as plain Report values, with all cells already turned into text.
 * PrintListe first asks gaugeQuery for a statement: lists 0, 1, 2, 4 and 7 share one select and
 * one row reader, while 3, 5 and 6 run queries of their own. The Report is handed down by
 * reference and filled step by step, layout and step before the rows, so a missing-object failure
 * caught in PrintListe leaves whatever was set by then. The functions hold no state between calls;
 * settings come in through Options.
 */
#include "output/ops/ListReports.h"

#include "core/Backend.h"
#include "core/Core.h"
#include "core/DueDate.h"
#include "db/NilObject.h"
#include "output/ops/NumberPattern.h"
#include "search/ops/GiveWay.h"

#include <QChar>
#include <cmath>
#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace listreports {

namespace {

using trvdb::Cursor;

QString t(const char* text) {
    return QString::fromUtf8(text);
}

QString pick(const Options& o, const char* german, const char* english) {
    return t(o.sprachversion == 0 ? german : english);
}

QStringList tabbed(const char* text) {
    return t(text).split(QLatin1Char('\t'));
}

// Nothing checks the three parts against each other, so the column count, the widths and the
// tab-separated headings must be changed together. The callers here give one width fewer than
// there are columns: four for the five gauge columns, one for the two of the statistics.
void layout(Report& r, int columns, const char* widths, const Options& o, const char* german,
            const char* english) {
    r.columnCount = columns;
    r.columnWidths = t(widths);
    r.headings = tabbed(o.sprachversion == 0 ? german : english);
}

const char* const kGaugeHeadingsDe = "KST\tIdent-Nr.\tPM-Typ\tHersteller\tFällig am";
const char* const kGaugeHeadingsEn = "Location\tIdent-No.\tGage Type\tManufacturer\tDue";

// The field order is fixed by the headings and by gaugeRows, which reads fields 1 to 5 by number.
// The text ends inside the where clause, so a caller adds conditions with a leading blank and
// "and". The joins are inner ones: a gauge whose type, manufacturer or cost centre has no matching
// row is not listed.
QString gaugeListStatement() {
    return QStringLiteral("select "
                          "   kostenstelle.benennung1 "
                          "   ,artikel.ident_nr "
                          "   ,artikelart.benennung1 "
                          "   ,hersteller.benennung1 "
                          "   ,artikel.nextkal "
                          "   from artikel, kostenstelle, hersteller, artikelart "
                          "   where  artikel.artikelart_id = artikelart.artikelart_id"
                          "   and  artikel.hersteller_id = hersteller.hersteller_id"
                          "   and  artikel.kostenstelle_id = kostenstelle.kostenstelle_id");
}

bool serverBackend(int netdb) {
    return backend::server(netdb);
}

// Reports 0, 1, 2 and 7 order by the cost centre's id on the servers and run
// nothing for a back-end kind the program does not know.
GaugeQuery ordered(QString sql, trvdb::Params params, int netdb) {
    // The order clause must close the statement, so callers append all their conditions before
    // they come here. On a file back-end the statement stays without an order.
    if (serverBackend(netdb))
        sql += QStringLiteral("   order by artikel.kostenstelle_id");
    else if (!backend::file(netdb))
        throw trvdb::NilObjectException(QStringLiteral("no back-end %1").arg(netdb));
    return {sql, std::move(params)};
}

void gaugeRows(Report& r, Cursor& c, const std::function<void()>& giveWay) {
    while (!c.eof()) {
        QStringList cells;
        // Cursor fields count from 1 and cells from 0: field 5, nextkal, becomes cell 4 under the
        // heading "Fällig am".
        for (int col = 1; col <= 5; ++col)
            cells << c.text(col);
        r.rows.push_back(cells);
        // The cursor moves on before giveWay runs, so the row just read is complete in the report
        // by then.
        c.moveNext();
        if (giveWay) giveWay();
    }
    c.close();
}

struct GaugeList {
    int index;
    const char* titleDe;
    const char* titleEn;
};

// The title of a gauge list; in German the window's own name and the list's,
// as the statistics report names itself.
void gaugeLayout(Report& r, const Options& o, const GaugeList& g) {
    layout(r, 5, "80,150,150,150", o, kGaugeHeadingsDe, kGaugeHeadingsEn);
    r.title = pick(o, g.titleDe, g.titleEn);
    // The step equals the list's index; it is set before any query runs, so a failed report can
    // name its list.
    r.step = g.index;
}

// A gauge is due only when its own interval and that of its type are both above 0. Status 2, the
// locked gauges, joins 1 and 4 only when viewinuseoption is set.
GaugeQuery dueList(Report& r, const QString& year, const QString& month, const QString& day,
                   const Options& o) {
    gaugeLayout(r, o, {0, "Listenausgabe - Fällige Prüfmittel", "List view - List of expired gages"});
    QString sql = gaugeListStatement();
    sql += o.viewinuseoption ? QStringLiteral("   and  artikel.status_id in (1,2,4)")
                             : QStringLiteral("   and  artikel.status_id in (1,4)");
    sql += QStringLiteral("   and artikel.intervall > 0");
    sql += QStringLiteral("   and artikelart.intervall > 0");
    sql += QStringLiteral("   and  artikel.nextkal <= ?");
    sql += QLatin1String(duedate::kHasDueDate);
    // For 2024, 02 and 05 the bound is 2024-02-05 when due is 0, else 2024-02-31. Day 31 serves
    // for every month: compared as text it lies after 2024-02-29 and before 2024-03-01. This needs
    // two-digit months and days, since 2024-2 would sort after 2024-12.
    const QString bound = o.due == 0 ? year + QLatin1Char('-') + month + QLatin1Char('-') + day
                                     : year + QLatin1Char('-') + month + QStringLiteral("-31");
    return ordered(sql, {bound}, o.netdb);
}

// Lists 1 and 2 differ only in title and in the cost-centre condition. Neither reads
// viewinuseoption, so locked gauges stay out whatever the setting.
GaugeQuery monthList(Report& r, int index, const QString& year, const QString& month,
                     const QString& costCentre, const Options& o) {
    if (index == 1)
        gaugeLayout(r, o,
                    {1, "Listenausgabe - Fällige Prüfmittel im Monat und Kostenstelle",
                     "List view - List of expired gages in the seleted month and location/cost centre"});
    else
        gaugeLayout(r, o,
                    {2, "Listenausgabe - Fällige Prüfmittel im Monat",
                     "List view - List of expired gages in the seleted month"});
    QString sql = gaugeListStatement();
    sql += QStringLiteral("   and  artikel.status_id in (1,4)");
    sql += QStringLiteral("   and artikel.intervall > 0");
    sql += QStringLiteral("   and artikelart.intervall > 0");
    trvdb::Params params;
    if (index == 1) {
        // Because of the like, a % or _ in the cost-centre text works as a wildcard; text without
        // either has to match the whole name.
        sql += QStringLiteral("   and  kostenstelle.benennung1 like ?");
        // Parameters are bound by position, so the cost centre has to be pushed before the month
        // pattern, as their question marks stand in the statement.
        params.push_back(costCentre);
    }
    sql += QStringLiteral("   and  artikel.nextkal like ?");
    // For 2024 and 02 the pattern is 2024-02-%, which takes in each day of that month and nothing
    // overdue from earlier ones.
    params.push_back(year + QLatin1Char('-') + month + QStringLiteral("-%"));
    return ordered(sql, params, o.netdb);
}

// These lists select by status alone: no interval or due date is asked for, so gauges without a
// calibration interval appear too.
GaugeQuery stateList(Report& r, int index, const Options& o) {
    if (index == 4)
        gaugeLayout(r, o, {4, "Listenausgabe - Externe Prüfmittel", "List View - External Gages"});
    else
        gaugeLayout(r, o, {7, "Listenausgabe - Ausgelagerte Prüfmittel", "List View: Stored gages"});
    QString sql = gaugeListStatement();
    // List 4 is never ordered, on any back-end.
    if (index == 4) return {sql + QStringLiteral("   and  artikel.status_id = 5"), {}};
    return ordered(sql + QStringLiteral("   and  artikel.status_id = 6"), {}, o.netdb);
}

// The condition is glued straight onto the table name, so it must start with a blank; an empty one
// counts the whole table.
int count(const QString& where, int netdb) {
    Cursor c = core().SQLSELEKT(QStringLiteral("select count(*)   from artikel") + where, netdb);
    // A result without fields becomes the failure that PrintListe catches, so the report ends as
    // failed instead of showing a count of 0.
    if (c.fieldCount() < 1) throw trvdb::NilObjectException(QStringLiteral("no count"));
    const int n = int(c.text(1).toDouble());
    c.close();
    return n;
}

// The count with its share of the base. A base of 0 has no share: a dash
// stands in its place.
QString share(int n, int base) {
    // The division has to run in double, as two ints would give 0 for any part smaller than the
    // base. With n 3 and base 8 the result is 37.5, shown as "3 (37.5%)" where the decimal mark is
    // a point; n 0 gives "0 (.0%)".
    const QString pct = base == 0 ? QStringLiteral("-") : numberPattern(double(n) / double(base) * 100.0, 1);
    return QString::number(n) + QStringLiteral(" (") + pct + QStringLiteral("%)");
}

void statistics(Report& r, const Options& o) {
    layout(r, 2, "300", o, "Benennung\tErgebnis", "Description\tResult");
    r.step = 3;
    const int all = count(QString(), o.netdb);
    // Indexed by status_id itself, hence six places for the states 1 to 5; place 0 is not filled
    // by a query.
    int state[6] = {};
    for (int s = 1; s <= 5; ++s)
        state[s] = count(QStringLiteral("   where  status_id =%1").arg(s), o.netdb);
    // Everything but state 3 counts as in use, so gauges of status 6, the ones list 7 shows, are
    // included.
    const int inUse = all - state[3];
    // Set after all six counts have succeeded: if one fails, the report has its headings and step
    // but no title and no rows.
    r.title = pick(o, "Listenausgabe - Prüfmittelstatistik (Zusammenfassung)",
                   "List view - Gage Statistics (Summary)");
    auto row = [&](const char* de, const char* en, const QString& value) {
        r.rows.push_back({pick(o, de, en), value});
    };
    row("Anzahl aller Prüfmittel:", "Number of all Gages:", QString::number(all));
    row("davon verschrottet:", "Number of scraped gages:", share(state[3], all));
    r.rows.push_back({QString(), QString()});
    row("Anzahl der Prüfmittel im Gebrauch:", "Number of gages in use:", QString::number(inUse));
    row("Davon im Einsatz:", "in circulation:", share(state[1], inUse));
    // From here the base is state 1 and no longer inUse: 5 locked gauges beside 50 in state 1 read
    // "5 (10.0%)".
    row("Davon gesperrt:", "locked:", share(state[2], state[1]));
    row("Davon ausgegeben:", "checked out:", share(state[4], state[1]));
    row("Davon auf EXTERN gesetzte:", "set to status EXTERNAL:", share(state[5], state[1]));
    // A row without any cells, unlike the spacer above with its two empty ones; whoever shows the
    // rows must not expect columnCount cells in each.
    r.rows.push_back({});
}

// An entry's currency: its own, or the program's when it has none.
QString currencyOf(const QString& stored, const Options& o) {
    const QString c = stored.trimmed();
    return c.isEmpty() ? o.waehrung : c;
}

// Amounts are stored in cents: 12345 becomes 123.45, and 50 becomes .50 without a leading zero.
QString amount(double value) {
    return numberPattern(value / 100.0, 2);
}

// Works in two passes: the statement is read completely into centreList, and only then are rows
// made. Rows are therefore never added while the query may still be running beside the loop, and
// giveWay runs once per centre in the second pass.
void costSummary(Report& r, const Options& o, const std::function<void()>& giveWay) {
    layout(r, 2, "150", o, "Kostenstelle\tGesamtkosten", "Location\tTotal");
    r.title = pick(o, "Listenausgabe - Kostenaufstellung", "List View - Expreses Summary for Location");
    r.step = 5;
    // Every active centre by name with one sum per currency its entries were
    // booked in (a centre without costs comes once, with none), in one
    // statement: the entries are grouped once, not asked centre by centre.
    // On a large table the sums take long: they are asked beside the loop
    // where the connection allows.
    const QString sql = QStringLiteral(
        "select k.benennung1, s.total, s.waehrung, k.kostenstelle_id from kostenstelle k left join"
        " (select kostenstelle_id, waehrung, sum(betrag) as total from kosten"
        " group by kostenstelle_id, waehrung) s on s.kostenstelle_id = k.kostenstelle_id"
        " where k.status_id=1 order by k.benennung1, k.kostenstelle_id");
    struct Centre {
        QString name;
        QString id;
        std::vector<std::pair<QString, QString>> sums; // sum, currency
    };
    std::vector<Centre> centreList;
    // Takes the query function as a parameter so that one reader serves both ways of running the
    // statement below.
    auto readSums = [&](const searchops::Read& query) {
        Cursor c = query(sql, {});
        for (; !c.eof(); c.moveNext()) {
            const QString id = c.text(4);
            // Comparing with the last centre is enough because the statement orders by name and
            // then id, which keeps a centre's rows together. The id decides and not the name, so
            // two centres of the same name stay separate.
            if (centreList.empty() || centreList.back().id != id) centreList.push_back({c.text(1), id, {}});
            centreList.back().sums.emplace_back(c.text(2), c.text(3));
        }
        c.close();
    };
    try {
        // The way beside the loop is taken only when the report's back-end is the program's
        // current one; for another back-end the statement runs directly with o.netdb.
        if (o.netdb == core().netdb)
            searchops::readBesideTheLoop(readSums);
        else
            readSums([&o](const QString& text, const trvdb::Params& params) {
                return core().SQLSELEKT(text, o.netdb, params);
            });
    } catch (...) {
        // The report had begun with the first centre: its name stays, as
        // the rows made before a failure do.
        Cursor first = core().SQLSELEKT(QStringLiteral("select  benennung1 from kostenstelle"
                                                       " where status_id=1 order by benennung1"),
                                        o.netdb);
        if (!first.eof()) r.rows.push_back({first.text(1)});
        // Passes on the original failure: PrintListe turns a missing object into the failed flag,
        // and other exceptions go on to its caller.
        throw;
    }
    for (const Centre& centre : centreList) {
        r.rows.push_back({centre.name});
        // A centre without costs has one sum, empty and of no currency: it
        // reads .00 in the preferred one.
        std::map<QString, double> byCurrency;
        // Entries without a currency fall together with those booked in the preferred one: with
        // EUR preferred, 500 cents of no currency and 1000 in EUR make a single 15.00 EUR.
        for (const auto& [sum, currency] : centre.sums)
            byCurrency[currencyOf(currency, o)] += sum.toDouble();
        if (byCurrency.empty()) byCurrency[o.waehrung] = 0;
        bool first = true;
        // The map yields the currencies in sorted order. The first amount completes the row pushed
        // above, and each further one starts a new row that repeats the name: 200 cents in CHF and
        // 1500 in EUR give two rows, 2.00 CHF and then 15.00 EUR.
        for (const auto& [currency, cents] : byCurrency) {
            if (!first) r.rows.push_back({centre.name});
            first = false;
            r.rows.back() << amount(cents) + QLatin1Char(' ') + currency;
        }
        if (giveWay) giveWay();
    }
}

// The name must match exactly here, without the wildcards of the month list. The statement has no
// order clause, so rows come as the database gives them. A cost entry is listed only if its task,
// task type, gauge and cost centre all exist.
void costsOfCentre(Report& r, const QString& costCentre, const Options& o,
                   const std::function<void()>& giveWay) {
    layout(r, 4, "100,200,200", o, "Datum\tVorgang\tIdent-Nr.\tBetrag", "Date\tTask\tIdent-No.\tValue");
    r.step = 6;
    Cursor c = core().SQLSELEKT(QStringLiteral("select "
                                               "    kosten.vorgang_id"
                                               "   ,vorgang.vorgangdatum "
                                               "   ,vorgangart.benennung1 "
                                               "   ,kosten.betrag "
                                               "   ,kosten.waehrung "
                                               "   ,kostenstelle.benennung1 "
                                               "   ,kosten.status "
                                               "   ,kosten.kosten_id"
                                               "   ,artikel.ident_nr"
                                               "   from vorgang, vorgangart, kosten, kostenstelle, artikel"
                                               "   where vorgang.vorgang_id = kosten.vorgang_id"
                                               "   and kosten.kostenstelle_id = kostenstelle.kostenstelle_id"
                                               "   and vorgang.vorgangart_id = vorgangart.vorgangart_id"
                                               "   and vorgang.artikel_id = artikel.artikel_id"
                                               "   and kostenstelle.benennung1 = ?"),
                                o.netdb, {costCentre});
    // Totals in 64-bit cents, one per currency.
    std::map<QString, qint64> totals;
    while (!c.eof()) {
        const double value = c.text(4).toDouble();
        // The numbers are positions in the select above, so a field inserted there shifts them.
        // The row's amount carries no currency; only the totals at the end name one.
        r.rows.push_back({c.text(2), c.text(3), c.text(9), amount(value)});
        // Rounding each entry to whole cents before adding keeps the sum in integers, so no binary
        // fractions build up over many rows.
        totals[currencyOf(c.text(5), o)] += qint64(std::llround(value));
        c.moveNext();
        if (giveWay) giveWay();
    }
    c.close();
    // A centre without entries still gets a total line, .00 in the preferred currency.
    if (totals.empty()) totals[o.waehrung] = 0;
    r.rows.push_back({});
    // Two empty cells push the label under "Ident-Nr." and the sum under "Betrag"; each currency
    // gets its own line.
    for (const auto& [currency, cents] : totals)
        r.rows.push_back(
            {QString(), QString(), t("Gesamtsumme:"), centsPattern(cents) + QLatin1Char(' ') + currency});
    // Comes last, so a query that fails leaves the title unset and the window keeps the one it
    // has.
    r.title = t("Listenausgabe - Summe der Kosten für ausgewählte Kostenstelle");
}

} // namespace

// A name's position is the index that PrintListe and gaugeQuery switch on, so reordering the names
// would make the window offer one list and fetch another.
const QStringList& listNames() {
    static const QStringList names = {
        t("Fällige Prüfmittel"),
        t("Fällige Prüfmittel im Monat und Kostenstelle"),
        t("Fällige Prüfmittel im Monat"),
        t("Prüfmittelstatistik (Zusammenfassung)"),
        t("Externe Prüfmittel"),
        t("Kostenaufstellung"),
        t("Kostenaufstellung je Kostenstelle"),
        t("Ausgelagerte Prüfmittel"),
    };
    return names;
}

// Only fills the report and builds the statement; it does not run it. An empty result covers lists
// 3, 5 and 6 as well as an invalid index, and the caller has to tell these apart.
std::optional<GaugeQuery> gaugeQuery(Report& r, const QString& year, const QString& month, const QString& day,
                                     const QString& costCentre, int index, const Options& options) {
    switch (index) {
    case 0:
        return dueList(r, year, month, day, options);
    case 1:
    case 2:
        return monthList(r, index, year, month, costCentre, options);
    case 4:
    case 7:
        return stateList(r, index, options);
    default:
        return std::nullopt;
    }
}

Report PrintListe(const QString& year, const QString& month, const QString& day, const QString& costCentre,
                  int index, const Options& options, const std::function<void()>& giveWay) {
    Report r;
    try {
        if (const auto query = gaugeQuery(r, year, month, day, costCentre, index, options)) {
            Cursor c = core().SQLSELEKT(query->sql, options.netdb, query->params);
            gaugeRows(r, c, giveWay);
            return r;
        }
        switch (index) {
        case 3:
            statistics(r, options);
            break;
        case 5:
            costSummary(r, options, giveWay);
            break;
        case 6:
            costsOfCentre(r, costCentre, options, giveWay);
            break;
        default:
            // Lists 0, 1, 2, 4 and 7 have returned above, so only an index outside the eight lists
            // gets here.
            r.refused = true;
            break;
        }
    } catch (const trvdb::NilObjectException&) {
        // Only the missing-object failure becomes a flag on a partly filled report; any other
        // exception leaves the function, and the report is lost with it.
        r.failed = true;
    }
    return r;
}

} // namespace listreports
