#include "output/ops/ListReports.h"
#include "app/Application.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using listreports::Options;
using listreports::PrintListe;
using listreports::Report;

QString u(const char* s) {
    return QString::fromUtf8(s);
}

class ListReports : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("lr"));
        fixtures::addListGauges(*conn);
        // Beside the fixture: a cost centre with a wildcard-like name, one
        // with an apostrophe, and two active ones that share a name.
        exec(u("insert into kostenstelle (kostenstelle_id, benennung1, status_id) values "
               "(7, 'Prüf1', 1), (8, 'O''Neil', 1), (9, 'Zwilling', 1), (10, 'Zwilling', 1)"));
        exec(u("insert into artikel (artikel_id, ident_nr, artikelart_id, hersteller_id, kostenstelle_id, "
               "intervall, status_id, nextkal) values "
               "(30, 'E-1', 1, 9, 7, 12, 1, '2024-03-01'), (31, 'E-2', 1, 3, 8, 12, 4, '2024-03-20'),"
               "(32, 'E-3', 1, 3, 9, 12, 1, '2024-02-29'), (33, 'E-4', 1, 3, 10, 12, 1, '2024-03-31')"));
    }

    Report run(int index, const QString& year = u("2024"), const QString& month = u("03"),
               const QString& day = u("05"), const QString& costCentre = QString(), Options o = {}) {
        o.netdb = kind;
        return PrintListe(year, month, day, costCentre, index, o);
    }

    // The cost centre of every gauge, for the order on the servers.
    std::map<QString, int> centreOf;
    void readCentres() {
        centreOf.clear();
        trvdb::Cursor c = App.SQLSELEKT(u("select ident_nr, kostenstelle_id from artikel"), App.netdb);
        for (; !c.eof(); c.moveNext())
            centreOf[c.text(1)] = c.integer(2);
    }

    // The idents of a gauge list, checked for its order on the servers.
    std::set<QString> idents(const Report& r, bool ordered) {
        if (centreOf.empty()) readCentres();
        std::set<QString> out;
        int last = -1;
        for (const QStringList& row : r.rows) {
            EXPECT_EQ(row.size(), 5);
            out.insert(row.value(1));
            if (ordered && kind != 0) {
                EXPECT_GE(centreOf[row.value(1)], last) << row.value(1);
                last = centreOf[row.value(1)];
            }
        }
        return out;
    }
};

std::set<QString> setOf(std::initializer_list<const char*> names) {
    std::set<QString> s;
    for (const char* n : names)
        s.insert(u(n));
    return s;
}

TEST_P(ListReports, EachReportSetsItsLayoutAndTitleInBothLanguages) {
    struct Case {
        int index;
        int columns;
        const char* widths;
        const char* headingsDe;
        const char* headingsEn;
        const char* titleDe;
        const char* titleEn;
    };
    const char* gaugeDe = "KST|Ident-Nr.|PM-Typ|Hersteller|Fällig am";
    const char* gaugeEn = "Location|Ident-No.|Gage Type|Manufacturer|Due";
    const Case cases[] = {
        {0, 5, "80,150,150,150", gaugeDe, gaugeEn, "Listenausgabe - Fällige Prüfmittel",
         "List view - List of expired gages"},
        {1, 5, "80,150,150,150", gaugeDe, gaugeEn,
         "Listenausgabe - Fällige Prüfmittel im Monat und Kostenstelle",
         "List view - List of expired gages in the seleted month and location/cost centre"},
        {2, 5, "80,150,150,150", gaugeDe, gaugeEn, "Listenausgabe - Fällige Prüfmittel im Monat",
         "List view - List of expired gages in the seleted month"},
        {3, 2, "300", "Benennung|Ergebnis", "Description|Result",
         "Listenausgabe - Prüfmittelstatistik (Zusammenfassung)", "List view - Gage Statistics (Summary)"},
        {4, 5, "80,150,150,150", gaugeDe, gaugeEn, "Listenausgabe - Externe Prüfmittel",
         "List View - External Gages"},
        {5, 2, "150", "Kostenstelle|Gesamtkosten", "Location|Total", "Listenausgabe - Kostenaufstellung",
         "List View - Expreses Summary for Location"},
        {6, 4, "100,200,200", "Datum|Vorgang|Ident-Nr.|Betrag", "Date|Task|Ident-No.|Value",
         "Listenausgabe - Summe der Kosten für ausgewählte Kostenstelle",
         "Listenausgabe - Summe der Kosten für ausgewählte Kostenstelle"},
        {7, 5, "80,150,150,150", gaugeDe, gaugeEn, "Listenausgabe - Ausgelagerte Prüfmittel",
         "List View: Stored gages"},
    };
    for (const Case& c : cases) {
        for (int lang : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "list " << c.index << " language " << lang);
            Options o;
            o.sprachversion = lang;
            const Report r = run(c.index, u("2024"), u("03"), u("05"), u("%"), o);
            EXPECT_FALSE(r.failed);
            EXPECT_EQ(r.step, c.index);
            EXPECT_EQ(r.columnCount, c.columns);
            EXPECT_EQ(r.columnWidths, u(c.widths));
            EXPECT_EQ(r.headings.join(QLatin1Char('|')), u(lang == 0 ? c.headingsDe : c.headingsEn));
            ASSERT_TRUE(r.title.has_value());
            EXPECT_EQ(*r.title, u(lang == 0 ? c.titleDe : c.titleEn));
        }
    }
    Report none = run(8);
    EXPECT_TRUE(none.refused);
    EXPECT_EQ(none.columnCount, 0);
    EXPECT_TRUE(run(-1).refused);
}

TEST_P(ListReports, GaugeListsPickTheirGauges) {
    struct Case {
        int index;
        int due;
        bool viewInUse;
        const char* year;
        const char* month;
        const char* day;
        const char* costCentre;
        std::set<QString> expected;
    };
    // C-302's due date is the empty text an older version stored, PM-001's
    // and PM-ÄÖ's is NULL: neither has one, so no list names them.
    const std::set<QString> dueToday = setOf({"A-100", "C-305", "E-1", "E-3"});
    const std::set<QString> march =
        setOf({"A-100", "A-102", "A-103", "C-303", "C-305", "C-306", "E-1", "E-2", "E-4"});
    const Case cases[] = {
        // Due up to today: states 1 and 4, both intervals above 0, no lower bound.
        {0, 0, false, "2024", "03", "05", "", dueToday},
        // Tomorrow's gauge comes with the next day.
        {0, 0, false, "2024", "03", "06", "", setOf({"A-100", "A-102", "C-305", "E-1", "E-3"})},
        // Up to the end of the month: the 31st in, the 1st of the next month out.
        {0, 1, false, "2024", "03", "05", "",
         setOf({"A-100", "A-102", "A-103", "C-303", "C-305", "C-306", "E-1", "E-2", "E-3", "E-4"})},
        // February's bound is its 31st: everything up to its last day.
        {0, 1, false, "2024", "02", "05", "", setOf({"E-3"})},
        // Locked gauges when the preference says so.
        {0, 0, true, "2024", "03", "05", "", setOf({"A-100", "A-101", "C-305", "E-1", "E-3"})},
        // One month, never a locked gauge, the first and the last day in.
        {2, 0, true, "2024", "03", "05", "", march},
        {1, 0, false, "2024", "03", "05", "%", march},
        {1, 0, false, "2024", "03", "05", "Dreherei", setOf({"A-100", "C-306"})},
        {1, 0, false, "2024", "03", "05", "Dreh", {}},
        {1, 0, false, "2024", "03", "05", "Prüf_", setOf({"E-1"})},
        {1, 0, false, "2024", "03", "05", "O'Neil", setOf({"E-2"})},
        {1, 0, false, "2024", "03", "05", "Zwilling", setOf({"E-4"})},
        {1, 0, false, "2024", "03", "05", "Qualitätssicherung", setOf({"A-103", "C-303"})},
        {1, 0, false, "2024", "03", "05", "", {}},
        // A one-digit month matches no stored date.
        {2, 0, false, "2024", "3", "05", "", {}},
        {2, 0, false, "2024", "04", "05", "", setOf({"C-304"})},
        // External and stored gauges: whatever the texts and options.
        {4, 1, true, "1999", "13", "", "x", setOf({"B-201"})},
        {7, 0, false, "", "", "", "", setOf({"B-202"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "list " << c.index << " " << c.year << "-" << c.month << "-"
                                        << c.day << " due " << c.due << " centre " << c.costCentre);
        Options o;
        o.due = c.due;
        o.viewinuseoption = c.viewInUse;
        const Report r = run(c.index, u(c.year), u(c.month), u(c.day), u(c.costCentre), o);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(idents(r, c.index != 4), c.expected);
    }
}

TEST_P(ListReports, GaugeRowsShowTheStoredTextsInTheirColumns) {
    Options o;
    o.due = 1;
    const Report r = run(0, u("2024"), u("03"), u("05"), QString(), o);
    std::map<QString, QStringList> byIdent;
    for (const QStringList& row : r.rows)
        byIdent[row.value(1)] = row;
    EXPECT_EQ(byIdent[u("A-102")],
              (QStringList{u("PMA"), u("A-102"), u("Bügelmessschraube"), u("Größ AG"), u("2024-03-06")}));
    EXPECT_EQ(byIdent[u("C-303")], (QStringList{u("Qualitätssicherung"), u("C-303"), u("Messschieber"),
                                                u("M1"), u("2024-03-31")}));
    EXPECT_EQ(byIdent[u("C-302")].value(4), QString());
    // On the servers the rows go by the cost centre's id: PMA (1) before
    // Dreherei (2), though its name sorts after it.
    if (kind != 0) {
        ASSERT_FALSE(r.rows.empty());
        EXPECT_EQ(r.rows.front().value(0), u("PMA"));
    }
}

TEST_P(ListReports, StatisticsOfTwoHundredGauges) {
    exec(u("delete from artikel"));
    struct Group {
        int state, count;
    };
    int id = 1;
    {
        trvdb::TransactionGuard tx(*conn);
        for (const Group g : {Group{3, 10}, Group{1, 150}, Group{2, 20}, Group{4, 15}, Group{5, 5}})
            for (int i = 0; i < g.count; ++i, ++id)
                ASSERT_TRUE(
                    tx.execute(u("insert into artikel (artikel_id, ident_nr, status_id) values (?,?,?)"),
                               {id, QStringLiteral("S-%1").arg(id), g.state}));
        ASSERT_TRUE(tx.commit());
    }
    const Report de = run(3);
    const QStringList values = {u("200"),        u("10 (5.0%)"),  QString(),     u("190"), u("150 (78.9%)"),
                                u("20 (13.3%)"), u("15 (10.0%)"), u("5 (3.3%)"), QString()};
    ASSERT_EQ(de.rows.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(de.rows[size_t(i)].value(1), values[i]) << i + 1;
    EXPECT_EQ(de.rows[0].value(0), u("Anzahl aller Prüfmittel:"));
    {
        // Shares with the decimal mark of the user's number settings, as the windows write numbers.
        testenv::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(run(3).rows[4].value(1), u("150 (78,9%)"));
    }
    EXPECT_EQ(de.rows[7].value(0), u("Davon auf EXTERN gesetzte:"));
    Options en;
    en.sprachversion = 1;
    const Report r = run(3, {}, {}, {}, {}, en);
    EXPECT_EQ(r.rows[1].value(0), u("Number of scraped gages:"));
    EXPECT_EQ(r.rows[5].value(0), u("locked:"));

    // 30 locked against 20 in use: a share past 100.
    exec(u("update artikel set status_id = 3 where artikel_id between 11 and 130"));
    exec(u("update artikel set status_id = 2 where artikel_id between 131 and 140"));
    const Report more = run(3);
    EXPECT_EQ(more.rows[3].value(1), u("70"));
    EXPECT_EQ(more.rows[4].value(1), u("20 (28.6%)"));
    EXPECT_EQ(more.rows[5].value(1), u("30 (150.0%)"));

    // No gauge at all: every row still written, a dash for a share without base.
    exec(u("delete from artikel"));
    const Report empty = run(3);
    ASSERT_EQ(empty.rows.size(), 9u);
    EXPECT_EQ(empty.rows[1].value(1), u("0 (-%)"));
    EXPECT_EQ(empty.rows[4].value(1), u("0 (-%)"));
    EXPECT_EQ(empty.rows[7].value(1), u("0 (-%)"));
}

TEST_P(ListReports, CostsByCentreAndCurrency) {
    // Transactions on gauges of four cost centres; kosten.status is not looked at.
    exec(u("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id) values "
           "(51, '2024-03-01', 9, 10), (52, '2024-03-02', 3, 11), (53, '2024-03-03', 9, 30),"
           "(54, '2024-03-04', 9, 31), (55, '2024-03-05', 9, 32), (56, '2024-03-06', 9, 33),"
           "(57, '2024-03-07', 9, 15), (58, '2024-03-08', 9, 99)"));
    exec(u("insert into kosten (kosten_id, vorgang_id, kostenstelle_id, betrag, waehrung, status) values "
           "(51, 51, 2, 1250, 'EUR', 0), (52, 52, 2, 725, NULL, 1),"
           "(53, 53, 7, 1000, 'EUR', 0), (54, 53, 7, 300, 'CHF', 0), (55, 53, 7, -50, 'EUR', 0),"
           "(56, 54, 8, 99, '', 0), (57, 55, 9, 100, 'EUR', 0), (58, 56, 10, 200, 'EUR', 0),"
           "(59, 57, 4, 400, 'EUR', 0), (60, 58, 2, 5000, 'EUR', 0)"));
    QString ts =
        u("select vorgangart_id, benennung1 from vorgangart where vorgangart_id in (3, 9) order by 1");
    trvdb::Cursor kinds = App.SQLSELEKT(ts, App.netdb);
    ASSERT_FALSE(kinds.eof());
    const QString repair = kinds.text(2);
    kinds.moveNext();
    const QString check = kinds.text(2);

    // Report 5: the active centres by name; one row per currency; a centre
    // without costs reads .00; costs of transactions that are gone still count.
    const Report five = run(5);
    std::vector<QStringList> expected = {
        {u("Dreherei"), u("69.75 EUR")}, {u("O'Neil"), u(".99 EUR")},
        {u("PMA"), u(".00 EUR")},        {u("Prüf1"), u("3.00 CHF")},
        {u("Prüf1"), u("9.50 EUR")},     {u("Qualitätssicherung"), u(".00 EUR")},
        {u("Zwilling"), u("1.00 EUR")},  {u("Zwilling"), u("2.00 EUR")},
    };
    // (The two centres named alike come in either order.)
    std::vector<QStringList> got = five.rows;
    std::sort(got.begin() + std::min<std::ptrdiff_t>(6, std::ptrdiff_t(got.size())), got.end());
    EXPECT_EQ(got, expected);

    // Report 6: the whole name, equal; the entries, then an empty row and the totals.
    const Report six = run(6, {}, {}, {}, u("Dreherei"));
    std::map<QString, QStringList> rows;
    ASSERT_EQ(six.rows.size(), 4u);
    EXPECT_EQ(six.rows[2], QStringList());
    EXPECT_EQ(six.rows[3], (QStringList{QString(), QString(), u("Gesamtsumme:"), u("19.75 EUR")}));
    std::set<QStringList> entries = {six.rows[0], six.rows[1]};
    EXPECT_EQ(entries, (std::set<QStringList>{{u("2024-03-01"), check, u("A-100"), u("12.50")},
                                              {u("2024-03-02"), repair, u("A-101"), u("7.25")}}));

    // One total per currency; a credit keeps its sign.
    const Report prueft = run(6, {}, {}, {}, u("Prüf1"));
    ASSERT_EQ(prueft.rows.size(), 6u);
    EXPECT_EQ(prueft.rows[4].value(3), u("3.00 CHF"));
    EXPECT_EQ(prueft.rows[5].value(3), u("9.50 EUR"));
    // Two centres of one name are listed and totalled together; the
    // apostrophe is a name like any other; an inactive centre still lists.
    EXPECT_EQ(run(6, {}, {}, {}, u("Zwilling")).rows.back().value(3), u("3.00 EUR"));
    EXPECT_EQ(run(6, {}, {}, {}, u("O'Neil")).rows.back().value(3), u(".99 EUR"));
    EXPECT_EQ(run(6, {}, {}, {}, u("Alt-Werk")).rows.back().value(3), u("4.00 EUR"));
    {
        // Amounts with the decimal mark of the user's number settings.
        testenv::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(run(6, {}, {}, {}, u("Dreherei")).rows[3].value(3), u("19,75 EUR"));
        EXPECT_EQ(run(5).rows[0], (QStringList{u("Dreherei"), u("69,75 EUR")}));
    }
    // No pattern: a beginning or a percent sign lists nothing, and the total reads .00.
    for (const char* text : {"Dreh", "%", "Dreherei%"}) {
        const Report none = run(6, {}, {}, {}, u(text));
        ASSERT_EQ(none.rows.size(), 2u) << text;
        EXPECT_EQ(none.rows[1].value(3), u(".00 EUR")) << text;
        EXPECT_FALSE(none.failed);
    }
}

TEST_P(ListReports, AFailingStatementKeepsWhatWasMadeAndTellsTheStep) {
    exec(u("drop table hersteller"));
    for (int index : {0, 1, 2, 4, 7}) {
        const Report r = run(index, u("2024"), u("03"), u("05"), u("%"));
        EXPECT_TRUE(r.failed) << index;
        EXPECT_EQ(r.step, index);
        EXPECT_EQ(r.columnCount, 5);
        EXPECT_TRUE(r.rows.empty());
    }
    exec(u("drop table vorgangart"));
    const Report six = run(6, {}, {}, {}, u("Dreherei"));
    EXPECT_TRUE(six.failed);
    EXPECT_EQ(six.step, 6);
    EXPECT_EQ(six.columnCount, 4);
    EXPECT_FALSE(six.title.has_value());
    exec(u("drop table kosten"));
    const Report five = run(5);
    EXPECT_TRUE(five.failed);
    ASSERT_EQ(five.rows.size(), 1u); // the first centre's name, no amount
    EXPECT_EQ(five.rows[0], QStringList{u("Dreherei")});
    exec(u("drop table artikel"));
    const Report three = run(3);
    EXPECT_TRUE(three.failed);
    EXPECT_EQ(three.step, 3);
    EXPECT_TRUE(three.rows.empty());
    EXPECT_FALSE(three.title.has_value());
}

TARVELO_ON_ALL_BACKENDS(ListReports);

} // namespace
