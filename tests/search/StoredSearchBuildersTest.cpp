// The condition builders of the stored search, as pure tables.
#include "search/ops/StoredSearch.h"

#include <gtest/gtest.h>

using storedsearch::Fragment;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Opens the builders to the tests.
class Builders : public storedsearch::Builder {
  public:
    using storedsearch::Builder::DCFLoadMetadataCode10;
    using storedsearch::Builder::DCFLoadMetadataCode20;
    using storedsearch::Builder::DCFLoadMetadataCode30;
    using storedsearch::Builder::DCFLoadMetadataCode40;
    using storedsearch::Builder::DCFLoadSub1100;
    using storedsearch::Builder::DCFLoadSub1110;
    using storedsearch::Builder::DCFLoadSub1111;
    using storedsearch::Builder::lineConditions;
};

QStringList values(const Fragment& f) {
    QStringList out;
    for (const QVariant& v : f.params)
        out << v.toString();
    return out;
}

} // namespace

TEST(StoredSearchBuilders, LineTermsOfEveryCode) {
    const char* bare[] = {"ident_nr", "benennung1", "benennung1", "benennung1", "benennung1", "benennung2"};
    const char* compare[] = {"like", "like", "like", "not like"};
    const char* value[] = {"a'b%", "%a'b", "%a'b%", "%a'b%"};
    Builders b;
    for (int field = 0; field <= 5; ++field) {
        for (int op = 0; op <= 3; ++op) {
            const QString code = QString::number(field) + QString::number(op);
            SCOPED_TRACE(code.toStdString());
            const QString sql = QStringLiteral(" %1 %2 ? escape '!' ")
                                    .arg(QLatin1String(bare[field]), QLatin1String(compare[op]));
            for (const Fragment& f :
                 {b.DCFLoadMetadataCode10(code, u("a'b")), b.DCFLoadMetadataCode20(code, u("a'b")),
                  b.DCFLoadMetadataCode30(code, u("a'b")), b.DCFLoadMetadataCode40(code, u("a'b"))}) {
                EXPECT_EQ(f.sql, sql);
                EXPECT_EQ(values(f), QStringList{u(value[op])});
            }
        }
    }
    // Empty texts, blanks kept; invalid codes give nothing.
    EXPECT_EQ(values(b.DCFLoadMetadataCode10(u("00"), QString())), QStringList{u("%")});
    EXPECT_EQ(values(b.DCFLoadMetadataCode10(u("13"), QString())), QStringList{u("%%")});
    EXPECT_EQ(values(b.DCFLoadMetadataCode10(u("51"), u(" x "))), QStringList{u("% x ")});
    for (const char* bad : {"", "0", "5", "000", " 00", "04", "60", "x0"})
        EXPECT_TRUE(b.DCFLoadMetadataCode20(u(bad), u("t")).isEmpty()) << bad;
}

TEST(StoredSearchBuilders, ClauseBuildersRenderTheMarkedLinesOfTheirMasks) {
    Builders b;
    const QString c1 = u("00"), c2 = u("12"), c3 = u("23"), c4 = u("51");
    const QString ident = u(" and artikel.ident_nr like ? escape '!' ");
    const QString type = u(" and artikelart.benennung1 like ? escape '!' ");
    const QString kst =
        u(" and (kostenstelle.benennung1 is null or kostenstelle.benennung1 not like ? escape '!') ");
    const QString ben2 = u(" and artikel.benennung2 like ? escape '!' ");
    const QString lines[] = {ident, type, kst, ben2};
    const QString vals[] = {u("A%"), u("%B%"), u("%C%"), u("%D")};
    const struct {
        const char* mask;
        QList<int> lines; // rendered, 0-based
    } four[] = {{"xxxx", {0, 1, 2, 3}},
                {"11xx", {2, 3}},
                {"xx11", {0, 1}},
                {"111x", {3}},
                {"x111", {0}},
                {"x11x", {0, 3}},
                {"1xx1", {1, 2}},
                {"1x1x", {1, 3}},
                {"x1x1", {0, 2}},
                {"11x1", {2}},
                {"1x11", {1}},
                {"1111", {}},
                {"xx00", {}},
                {"xxx0", {}},
                {"x110", {}},
                {"", {}},
                {"XXXX", {}}};
    for (const auto& c : four) {
        SCOPED_TRACE(c.mask);
        const Fragment f = b.DCFLoadSub1111(c1, u("A"), c2, u("B"), c3, u("C"), c4, u("D"), u(c.mask));
        QString sql;
        QStringList v;
        for (int i : c.lines) {
            sql += lines[i];
            v << vals[i];
        }
        EXPECT_EQ(f.sql, sql);
        EXPECT_EQ(values(f), v);
    }
    const struct {
        const char* mask;
        QList<int> lines;
    } three[] = {{"x110", {0}}, {"1x10", {1}}, {"11x0", {2}}, {"xxx0", {0, 1, 2}},
                 {"1110", {}},  {"xx00", {}},  {"xxxx", {}}};
    for (const auto& c : three) {
        SCOPED_TRACE(c.mask);
        const Fragment f = b.DCFLoadSub1110(c1, u("A"), c2, u("B"), c3, u("C"), u(c.mask));
        QString sql;
        for (int i : c.lines)
            sql += lines[i];
        EXPECT_EQ(f.sql, sql);
    }
    EXPECT_EQ(b.DCFLoadSub1100(c1, u("A"), c2, u("B"), u("xx00")).sql, ident + type);
    for (const char* mask : {"1100", "x100", "xxx0"})
        EXPECT_TRUE(b.DCFLoadSub1100(c1, u("A"), c2, u("B"), u(mask)).isEmpty()) << mask;
    // An invalid code drops its line only; equal codes are not merged here.
    EXPECT_EQ(b.DCFLoadSub1100(u("60"), u("A"), u("00"), u("B"), u("xx00")).sql, ident);
    const Fragment equal =
        b.DCFLoadSub1111(u("02"), u("1"), u("02"), u("2"), u("02"), u("3"), u("02"), u("4"), u("xxxx"));
    EXPECT_EQ(values(equal), (QStringList{u("%1%"), u("%2%"), u("%3%"), u("%4%")}));
    EXPECT_EQ(b.DCFLoadSub1111(u("43"), QString(), c2, u("B"), c3, u("C"), c4, u("D"), u("x111")).sql,
              u(" and (artikel.benennung1 is null or artikel.benennung1 not like ? escape '!') "));
}

TEST(StoredSearchBuilders, GrammarGroupsEqualCodesWhereverTheLinesStand) {
    Builders b;
    const QString g = u(" and artikel.ident_nr in (select ident_nr from artikel where");
    const QString t = u(" ident_nr like ? escape '!' ");
    const QString h = u(" and hersteller.benennung1 like ? escape '!' ");
    const QString k = u(" and kostenstelle.benennung1 in (select benennung1 from kostenstelle where");
    const QString kt = u(" benennung1 like ? escape '!' ");
    const struct {
        const char* pattern;
        const char* codes[4];
        QString sql;
    } cases[] = {
        {"1000", {"00", "31", "31", "31"}, g + t + u(") ")},
        {"1100", {"00", "00", "", ""}, g + t + u("or") + t + u(") ")},
        {"1100", {"00", "31", "", ""}, u(" and artikel.ident_nr like ? escape '!' ") + h},
        {"1110", {"00", "31", "00", ""}, h + g + t + u("or") + t + u(") ")},
        {"1111", {"00", "22", "22", "00"}, g + t + u("or") + t + u(") ") + k + kt + u("or") + kt + u(") ")},
        // A line switched off between others: the same rule.
        {"1101", {"00", "31", "99", "00"}, h + g + t + u("or") + t + u(") ")},
        {"1011",
         {"00", "00", "31", "31"},
         u(" and artikel.ident_nr like ? escape '!' ") +
             u(" and hersteller.benennung1 in (select benennung1 from hersteller where") + kt + u("or") + kt +
             u(") ")},
        {"1001", {"31", "00", "00", "00"}, h + u(" and artikel.ident_nr like ? escape '!' ")},
        {"0100", {"00", "00", "00", "00"}, QString()},
        // An invalid code adds nothing, the others still filter.
        {"1100", {"60", "31", "", ""}, h},
        {"1100", {"60", "60", "", ""}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.codes[0] + c.codes[1] + c.codes[2] + c.codes[3]);
        storedsearch::StoredSet set;
        set.pattern = u(c.pattern);
        for (int i = 0; i < 4; ++i)
            set.lines[i] = {u(c.codes[i]), QString::number(i + 1)};
        EXPECT_EQ(b.lineConditions(set).sql, c.sql);
    }
    // "Enthält nicht" lines of one group must all hold; a missing value holds them.
    storedsearch::StoredSet neg{u("1100"), {{{u("33"), u("A")}, {u("33"), u("B")}, {}, {}}}, 1, 0};
    EXPECT_EQ(
        b.lineConditions(neg).sql,
        u(" and (hersteller.benennung1 is null or hersteller.benennung1 in (select benennung1 from"
          " hersteller where benennung1 not like ? escape '!' and benennung1 not like ? escape '!' )) "));
}

TEST(StoredSearchBuilders, StateDueAndClosingConditions) {
    const QDate today(2024, 6, 5);
    const Fragment lines{u(" and x like ? "), {u("L")}};
    const struct {
        int due;
        bool inUse;
        const char* state;
        const char* dueSql;
        QStringList params;
    } cases[] = {
        {0, false, " and artikel.status_id = ?", "", {u("3"), u("L"), u("3")}},
        {1,
         true,
         " and artikel.status_id in (1,2,4,?)",
         " and artikel.nextkal <= ? and artikel.nextkal <> ''",
         {u("3"), u("L"), u("2024-06-05"), u("3")}},
        {2,
         false,
         " and artikel.status_id in (1,4,?)",
         " and artikel.nextkal < ? and artikel.nextkal <> ''",
         {u("3"), u("L"), u("2024-06-05"), u("3")}},
        {3,
         false,
         " and artikel.status_id in (1,4,?)",
         " and artikel.nextkal <= ? and artikel.nextkal <> ''",
         {u("3"), u("L"), u("2024-06-31"), u("3")}},
        {7, true, " and artikel.status_id in (1,2,4,?)", "", {u("3"), u("L"), u("3")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.due);
        storedsearch::StoredSet set;
        set.status = 3;
        set.due = c.due;
        const Fragment q = storedsearch::gaugeQuery(set, lines, today, c.inUse);
        EXPECT_TRUE(
            q.sql.contains(u(c.state) + lines.sql + u(c.dueSql) + u(" and artikel.status_id in (1,2,4,?)")))
            << q.sql.toStdString();
        EXPECT_TRUE(q.sql.endsWith(u(" order by artikel.ident_nr")));
        EXPECT_EQ(values(q), c.params);
    }
}
