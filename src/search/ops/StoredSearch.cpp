/*
 * Loads a stored search and turns it into one parameterised gauge query. readSet fetches the set,
 * Builder::lineConditions turns its switched-on lines into a Fragment, and gaugeQuery places that
 * Fragment between the state and due filters. Lines with equal codes become one sub-select
 * condition, the others plain comparisons, and a mask records which way each line went. Markers
 * are positional, so SQL text and bound values must grow in the same order throughout.
 */
#include "search/ops/StoredSearch.h"

#include "core/Core.h"
#include "core/DueDate.h"
#include "db/Like.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace storedsearch {

namespace {

struct Field {
    const char* column; // of the main query's joined tables
    const char* table;  // of a group's sub-select
    const char* bare;   // the column inside the sub-select
};

// Indexed by the field digit of a code, so the order of the rows is part of the stored format:
// moving one changes what existing sets search.
const Field kFields[] = {
    {"artikel.ident_nr", "artikel", "ident_nr"},
    {"artikelart.benennung1", "artikelart", "benennung1"},
    {"kostenstelle.benennung1", "kostenstelle", "benennung1"},
    {"hersteller.benennung1", "hersteller", "benennung1"},
    {"artikel.benennung1", "artikel", "benennung1"},
    {"artikel.benennung2", "artikel", "benennung2"},
};

// The field and operator of one of the 24 codes; false for any other text.
bool parseCode(const QString& code, int& field, int& op) {
    if (code.size() != 2) return false;
    field = code.at(0).unicode() - '0';
    op = code.at(1).unicode() - '0';
    // A character that is no digit lands outside these ranges too. The check keeps kFields[field]
    // in bounds, so callers must not use field or op after a false. Code "13" gives field 1,
    // operator 3.
    return field >= 0 && field <= 5 && op >= 0 && op <= 3;
}

// Operator 0 matches the beginning, 1 the end, 2 and 3 anywhere; 3 differs only in the "not like"
// its callers write. The wildcards are added after likeText has handled the typed text, so they
// stay wildcards.
QString pattern(int op, const QString& typed) {
    const QString any = QStringLiteral("%");
    const QString text = trvdb::likeText(typed);
    switch (op) {
    case 0:
        return text + any;
    case 1:
        return any + text;
    default:
        return any + text + any;
    }
}

} // namespace

// Text and values are appended together; adding one without the other would shift every later
// marker onto the wrong value.
Fragment& Fragment::operator+=(const Fragment& other) {
    sql += other.sql;
    params += other.params;
    return *this;
}

Fragment lineTerm(const QString& code, const QString& text) {
    int field = 0, op = 0;
    if (!parseCode(code, field, op)) return {};
    // The blanks at both ends matter: groupCondition puts a bare "and" or "or" between two terms.
    return {QStringLiteral(" %1 %2 ?%3 ")
                .arg(QLatin1String(kFields[field].bare),
                     op == 3 ? QStringLiteral("not like") : QStringLiteral("like"),
                     QLatin1String(trvdb::kLikeEscape)),
            {pattern(op, text)}};
}

Fragment singleConditions(const Lines& lines, const QString& mask) {
    Fragment out;
    // The mask may be shorter than four characters; lines beyond its end are ignored.
    for (int i = 0; i < 4 && i < mask.size(); ++i) {
        if (mask.at(i) != QLatin1Char('x')) continue;
        int field = 0, op = 0;
        // A line with an invalid code adds neither text nor value, so it does not narrow the
        // result.
        if (!parseCode(lines[i].code, field, op)) continue;
        const QLatin1String column(kFields[field].column);
        // A gauge without a value contains no text, so it passes a "does
        // not contain"; NOT LIKE alone would drop it.
        const QLatin1String escape(trvdb::kLikeEscape);
        out.sql += op == 3 ? QStringLiteral(" and (%1 is null or %1 not like ?%2) ").arg(column, escape)
                           : QStringLiteral(" and %1 like ?%2 ").arg(column, escape);
        out.params << pattern(op, lines[i].text);
    }
    return out;
}

// Two terms under code "02" give: and artikel.ident_nr in (select ident_nr from artikel where term
// or term). With code "03" the terms are joined with "and", and gauges whose value is null pass as
// well.
Fragment groupCondition(const QString& code, const QList<Fragment>& terms) {
    int field = 0, op = 0;
    if (!parseCode(code, field, op)) return {};
    const Field& f = kFields[field];
    // "Does not contain" lines of one group must all hold: a gauge is left
    // out when its value contains any of the texts.
    const bool negated = op == 3;
    Fragment out;
    out.sql = negated ? QStringLiteral(" and (%1 is null or %1 in (select %2 from %3 where")
                      : QStringLiteral(" and %1 in (select %2 from %3 where");
    out.sql = out.sql.arg(QLatin1String(f.column), QLatin1String(f.bare), QLatin1String(f.table));
    bool first = true;
    for (const Fragment& t : terms) {
        if (t.isEmpty()) continue;
        if (!first) out.sql += negated ? QStringLiteral("and") : QStringLiteral("or");
        out += t;
        first = false;
    }
    // Without a single usable term the sub-select would end in a bare "where", so the whole
    // condition is dropped.
    if (first) return {};
    // The negated form closes one bracket more, the one opened before "is null".
    out.sql += negated ? QStringLiteral(")) ") : QStringLiteral(") ");
    return out;
}

bool validPattern(const QString& pattern) {
    static const QRegularExpression valid(QStringLiteral("^1[01]{3}$"));
    return valid.match(pattern).hasMatch();
}

Fragment gaugeQuery(const StoredSet& set, const Fragment& lineConditions, const QDate& today,
                    bool viewInUse) {
    Fragment q;
    q.sql =
        QStringLiteral("select artikel.artikel_id, artikel.ident_nr, artikelart.benennung1,"
                       " kostenstelle.benennung1, hersteller.benennung1, artikel.rating, artikel.status_id,"
                       " artikel.nextkal, artikel.intervall"
                       " from artikel"
                       " inner join artikelart on artikelart.artikelart_id = artikel.artikelart_id"
                       " inner join hersteller on hersteller.hersteller_id = artikel.hersteller_id"
                       " inner join kostenstelle on kostenstelle.kostenstelle_id = artikel.kostenstelle_id"
                       " inner join status on status.status_id = artikel.status_id"
                       " where 1 = 1");
    // Filter 0 asks for exactly the stored state. Any other value widens the list to the active
    // states plus the stored one, with state 2 only when viewInUse is set.
    if (set.due == 0)
        q.sql += QStringLiteral(" and artikel.status_id = ?");
    else
        q.sql += viewInUse ? QStringLiteral(" and artikel.status_id in (1,2,4,?)")
                           : QStringLiteral(" and artikel.status_id in (1,4,?)");
    // The values follow the markers: state, line conditions, date if any, and the state once more
    // for the closing condition.
    q.params << set.status;
    q += lineConditions;
    const QString year = QString::number(today.year());
    // Month and day are padded to two digits because the dates are compared as text: "2024-03-05"
    // sorts before "2024-12-01", while an unpadded "2024-3-5" would not.
    const QString month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    const QString day = QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
    switch (set.due) {
    case 1:
        q.sql += QStringLiteral(" and artikel.nextkal <= ?");
        q.params << year + QLatin1Char('-') + month + QLatin1Char('-') + day;
        break;
    case 2:
        q.sql += QStringLiteral(" and artikel.nextkal < ?");
        q.params << year + QLatin1Char('-') + month + QLatin1Char('-') + day;
        break;
    case 3:
        // The 31st lies above every date of the month as text.
        q.sql += QStringLiteral(" and artikel.nextkal <= ?");
        q.params << year + QLatin1Char('-') + month + QStringLiteral("-31");
        break;
    // Any other due value adds no date condition.
    default:
        break;
    }
    if (set.due >= 1 && set.due <= 3) q.sql += QLatin1String(duedate::kHasDueDate);
    // The active states, and the stored state, which the dialog offers
    // whatever it is.
    q.sql += QStringLiteral(" and artikel.status_id in (1,2,4,?)"
                            " and artikel.intervall > 0 and artikelart.intervall > 0"
                            " order by artikel.ident_nr");
    // The second binding of the state belongs to the marker in the closing list, which stands
    // after the date's marker.
    q.params << set.status;
    return q;
}

std::optional<StoredSet> readSet(const QString& name) {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral("select benennung1, code, code10, code11, code20, code21, code30, code31, code40,"
                       " code41, status_id, customfind_id, due_id from customfind"
                       " where benennung1 = ? and stationkey = ? order by customfind_id"),
        core().netdb, {name, core().stationkey});
    if (c.isNil() || c.eof()) return std::nullopt;
    StoredSet set;
    set.pattern = c.text(2);
    // Columns count from 1 and each line takes two, code then text: line index 0 reads columns 3
    // and 4, index 3 reads 9 and 10. State and due filter follow at 11 and 13, so a change to the
    // select list must be matched here.
    for (int i = 0; i < 4; ++i)
        set.lines[i] = {c.text(3 + 2 * i), c.text(4 + 2 * i)};
    set.status = trvdb::textToInt(c.text(11));
    set.due = trvdb::textToInt(c.text(13));
    c.close();
    // The check also guarantees four characters for at(i) below. Code "00" means that the identity
    // number begins with the text; an invalid pattern is returned as stored, and lineConditions
    // then yields no conditions.
    if (validPattern(set.pattern))
        for (int i = 0; i < 4; ++i)
            if (set.pattern.at(i) == QLatin1Char('1') && set.lines[i].code.isEmpty())
                set.lines[i].code = QStringLiteral("00");
    return set;
}

namespace {

bool maskIn(const QString& mask, std::initializer_list<const char*> known) {
    return std::any_of(known.begin(), known.end(), [&](const char* k) { return mask == QLatin1String(k); });
}

// Takes at most four pairs, as the index is not checked. Lines not given keep an empty code, which
// parseCode rejects.
storedsearch::Lines linesOf(std::initializer_list<std::pair<QString, QString>> given) {
    storedsearch::Lines lines;
    int i = 0;
    for (const auto& [code, text] : given)
        lines[i++] = {code, text};
    return lines;
}

} // namespace

// This and its three siblings are the virtual steps for grouped lines only; an override does not
// affect lines marked "x", which go through singleConditions.
Fragment Builder::DCFLoadMetadataCode10(const QString& code, const QString& text) {
    return storedsearch::lineTerm(code, text);
}
Fragment Builder::DCFLoadMetadataCode20(const QString& code, const QString& text) {
    return storedsearch::lineTerm(code, text);
}
Fragment Builder::DCFLoadMetadataCode30(const QString& code, const QString& text) {
    return storedsearch::lineTerm(code, text);
}
Fragment Builder::DCFLoadMetadataCode40(const QString& code, const QString& text) {
    return storedsearch::lineTerm(code, text);
}

Fragment Builder::DCFLoadSub1100(const QString& code10, const QString& code11, const QString& code20,
                                 const QString& code21, const QString& mask) {
    // "1100" is absent because both lines then share a code and the group already covers them.
    if (!maskIn(mask, {"xx00"})) return {};
    return storedsearch::singleConditions(linesOf({{code10, code11}, {code20, code21}}), mask);
}

Fragment Builder::DCFLoadSub1110(const QString& code10, const QString& code11, const QString& code20,
                                 const QString& code21, const QString& code30, const QString& code31,
                                 const QString& mask) {
    if (!maskIn(mask, {"x110", "1x10", "11x0", "xxx0"})) return {};
    return storedsearch::singleConditions(linesOf({{code10, code11}, {code20, code21}, {code30, code31}}),
                                          mask);
}

Fragment Builder::DCFLoadSub1111(const QString& code10, const QString& code11, const QString& code20,
                                 const QString& code21, const QString& code30, const QString& code31,
                                 const QString& code40, const QString& code41, const QString& mask) {
    // Three "x" beside one "1" cannot occur here, since a group among four switched-on lines has
    // at least two members. "1111" needs no single conditions.
    if (!maskIn(mask,
                {"xxxx", "11xx", "xx11", "111x", "x111", "x11x", "1xx1", "1x1x", "x1x1", "11x1", "1x11"}))
        return {};
    return storedsearch::singleConditions(
        linesOf({{code10, code11}, {code20, code21}, {code30, code31}, {code40, code41}}), mask);
}

Fragment Builder::lineConditions(const storedsearch::StoredSet& set) {
    if (!storedsearch::validPattern(set.pattern)) return {};
    const storedsearch::Lines& l = set.lines;
    std::vector<int> on;
    for (int i = 0; i < 4; ++i)
        if (set.pattern.at(i) == QLatin1Char('1')) on.push_back(i);
    // Classes of equal codes, in the order of their first line.
    std::vector<std::vector<int>> classes;
    // Comparing with the first member is enough, as all members of a class share its code.
    for (int i : on) {
        auto it = std::find_if(classes.begin(), classes.end(),
                               [&](const std::vector<int>& c) { return l[c.front()].code == l[i].code; });
        if (it == classes.end())
            classes.push_back({i});
        else
            it->push_back(i);
    }
    const auto term = [&](int i) {
        switch (i) {
        case 0:
            return DCFLoadMetadataCode10(l[0].code, l[0].text);
        case 1:
            return DCFLoadMetadataCode20(l[1].code, l[1].text);
        case 2:
            return DCFLoadMetadataCode30(l[2].code, l[2].text);
        default:
            return DCFLoadMetadataCode40(l[3].code, l[3].text);
        }
    };
    // A lone line is a group of one; otherwise only equal codes group.
    QString mask(4, QLatin1Char('0'));
    Fragment groups;
    for (const std::vector<int>& c : classes) {
        const bool group = c.size() > 1 || on.size() == 1;
        // Lines that are switched off keep "0" and are read by neither path.
        for (int i : c)
            mask[i] = group ? QLatin1Char('1') : QLatin1Char('x');
        if (!group) continue;
        QList<Fragment> terms;
        for (int i : c)
            terms << term(i);
        groups += storedsearch::groupCondition(l[c.front()].code, terms);
    }
    Fragment singles;
    if (set.pattern == QLatin1String("1100"))
        singles = DCFLoadSub1100(l[0].code, l[0].text, l[1].code, l[1].text, mask);
    else if (set.pattern == QLatin1String("1110"))
        singles = DCFLoadSub1110(l[0].code, l[0].text, l[1].code, l[1].text, l[2].code, l[2].text, mask);
    else if (set.pattern == QLatin1String("1111"))
        singles = DCFLoadSub1111(l[0].code, l[0].text, l[1].code, l[1].text, l[2].code, l[2].text, l[3].code,
                                 l[3].text, mask);
    else
        // Patterns with a line switched off between others follow the same rule.
        singles = storedsearch::singleConditions(l, mask);
    // Every part starts with its own "and", so the order does not change which gauges match; +=
    // keeps the values in step with whichever text comes first.
    if (on.size() == 3) {
        singles += groups;
        return singles;
    }
    groups += singles;
    return groups;
}

} // namespace storedsearch
