#pragma once

// The search index as a plain program writes it: the listed gauges' rows
// gone, then all sixteen kinds of every gauge in one insert from a select,
// the texts worked out by the database: each gauge's checks grouped once for
// its latest check and its latest rated one (each then found by its key) and
// the sum and number of its ratings.
#include "Inventory.h"

#include <QString>
#include <QStringList>

namespace indexbare {

struct Rewrite {
    QString remove, insert;
};

// `only`, when given, narrows both statements to some gauges: a condition
// with %1 where the gauge's id stands; its values are bound by the caller
// once in the delete and twice in the insert.
inline Rewrite rewrite(const QString& only = {}) {
    const bool server = benchinventory::onServer();
    const QString gauges =
        QStringLiteral("select artikel.artikel_id from artikel, kostenstelle, hersteller, artikelart"
                       " where artikel.artikelart_id = artikelart.artikelart_id"
                       " and artikel.hersteller_id = hersteller.hersteller_id"
                       " and artikel.kostenstelle_id = kostenstelle.kostenstelle_id");
    const QString asText = server ? QStringLiteral("cast(%1 as char)") : QStringLiteral("cast(%1 as text)");
    const QString number = asText.arg(QStringLiteral("coalesce(%1, 0)"));
    const QString latest = asText.arg(QStringLiteral("100 - lr.rating"));
    const QString padded =
        server
            ? QStringLiteral("case when char_length(%1) < 3 then lpad(%1, 3, '0') else %1 end").arg(latest)
            : QStringLiteral("case when length(%1) < 3 then substr('000' || %1, -3) else %1 end").arg(latest);
    const QString rated = server ? QStringLiteral("rating is not null")
                                 : QStringLiteral("rating is not null and trim(rating) <> ''");
    QStringList kinds;
    for (int k = 1; k <= 16; ++k)
        kinds << QStringLiteral("select %1 as k, '%1' as id").arg(k);
    const QString narrowed =
        only.isEmpty() ? QString() : QStringLiteral(" and ") + only.arg(QStringLiteral("artikel_id"));
    Rewrite out;
    out.remove = QStringLiteral("delete from metasearch where artikel_id in (%1)%2").arg(gauges, narrowed);
    out.insert =
        QStringLiteral(
            "insert into metasearch (artikel_id, metadata_id, metadata)"
            " select a.artikel_id, n.id, case n.k"
            " when 1 then coalesce(a.ident_nr, '') when 2 then coalesce(t.benennung1, '')"
            " when 3 then coalesce(ks.benennung1, '') when 4 then coalesce(h.benennung1, '')"
            " when 5 then coalesce(a.benennung1, '') when 6 then coalesce(a.benennung2, '')"
            " when 7 then coalesce(a.datum_erstellt, '') when 8 then coalesce(a.notes, '')"
            " when 9 then coalesce(a.datum_geaendert, '') when 10 then %1 when 11 then %2"
            " when 12 then coalesce(a.nextkal, '') when 13 then coalesce(a.kalib_schein, '')"
            " when 14 then %3"
            " when 15 then case when c.rated is null then '' else %4 end"
            " when 16 then case when c.rated is null then '' else %5 end end"
            " from artikel a"
            " join artikelart t on t.artikelart_id = a.artikelart_id"
            " join hersteller h on h.hersteller_id = a.hersteller_id"
            " join kostenstelle ks on ks.kostenstelle_id = a.kostenstelle_id"
            " cross join (%6) n"
            " left join (select artikel_id, max(vorgang_id) as latest,"
            " max(case when %7 then vorgang_id end) as rated,"
            " sum(case when %7 then rating end) as total, sum(case when %7 then 1 else 0 end) as counted"
            " from vorgang where vorgangart_id in (8,9)%8 group by artikel_id) c on c.artikel_id = "
            "a.artikel_id"
            " left join vorgang lc on lc.vorgang_id = c.latest"
            " left join vorgang lr on lr.vorgang_id = c.rated%9")
            .arg(number.arg(QStringLiteral("a.status_id")), number.arg(QStringLiteral("a.intervall")),
                 number.arg(QStringLiteral("lc.befund_id")), padded,
                 // The mean to the nearest whole number, halves up, as the gauge's.
                 asText.arg(server
                                ? QStringLiteral("100 - floor((2 * c.total + c.counted) / (2 * c.counted))")
                                : QStringLiteral("100 - (2 * c.total + c.counted) / (2 * c.counted)")),
                 kinds.join(QStringLiteral(" union all ")), rated, narrowed,
                 only.isEmpty() ? QString()
                                : QStringLiteral(" where ") + only.arg(QStringLiteral("a.artikel_id")));
    return out;
}

} // namespace indexbare
