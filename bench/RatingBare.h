#pragma once

// What a plain program sends for a rating run over the whole database, on a
// connection it keeps open: every check's positions in one read, each
// check's rating worked out here, then each pass's rows written in updates
// of many rows (one case expression per column), one commit a pass; and the
// columns both sides leave, read for the comparison before the runs.
#include "Harness.h"
#include "Inventory.h"
#include "LoadBare.h"

#include <QHash>
#include <QStringList>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace ratingbare {

constexpr int kRowsPerUpdate = 500;

// Updates of many rows: `update t set c = case k when ? then ? ... else c end
// where k in (...)` (and the condition), kRowsPerUpdate rows a statement.
class Updates {
  public:
    Updates(loadbare::Client& c, QString table, QString key, QStringList columns, QString condition = {},
            trvdb::Params conditionParams = {})
        : c_(c), table_(std::move(table)), key_(std::move(key)), columns_(std::move(columns)),
          condition_(std::move(condition)), conditionParams_(std::move(conditionParams)) {}
    ~Updates() { flush(); }
    // A row's values by column; none keeps the column, a null QVariant writes null.
    void add(const QVariant& key, const std::vector<std::optional<QVariant>>& values) {
        keys_ << key;
        values_.push_back(values);
        values_.back().resize(std::size_t(columns_.size()));
        if (keys_.size() == kRowsPerUpdate) flush();
    }
    void flush() {
        if (keys_.isEmpty()) return;
        QStringList sets;
        trvdb::Params params;
        for (qsizetype col = 0; col < columns_.size(); ++col) {
            QString whens;
            for (qsizetype r = 0; r < keys_.size(); ++r) {
                const std::optional<QVariant>& v = values_[std::size_t(r)][std::size_t(col)];
                if (!v) continue;
                params << keys_[r];
                if (v->isNull()) {
                    whens += QStringLiteral(" when ? then null");
                } else {
                    whens += QStringLiteral(" when ? then ?");
                    params << *v;
                }
            }
            if (!whens.isEmpty())
                sets << QStringLiteral("%1 = case %2%3 else %1 end").arg(columns_[col], key_, whens);
        }
        params += keys_;
        params += conditionParams_;
        if (!sets.isEmpty())
            c_.run(QStringLiteral("update %1 set %2 where %3 in (%4)%5")
                       .arg(table_, sets.join(u','), key_, loadbare::marks(int(keys_.size())), condition_),
                   params);
        keys_.clear();
        values_.clear();
    }

  private:
    loadbare::Client& c_;
    QString table_, key_;
    QStringList columns_;
    QString condition_;
    trvdb::Params conditionParams_;
    trvdb::Params keys_;
    std::vector<std::vector<std::optional<QVariant>>> values_;
};

// A check's points: the lost ones and the most it could lose.
struct Points {
    int lost = 0, most = 0;
};

// The points a position loses, or -1 when it does not count.
inline int lostPoints(const QStringList& p, int mode, bool everyPosition) {
    // p: sollwert, istwert, mark, ot, ut, rating_yn
    if (!everyPosition && p[5].toDouble() != 1) return -1;
    if (p[2] == QLatin1String("X")) return 0;
    if (p[2] == QLatin1String("-")) return 11;
    const QString& ist = p[1];
    if (ist.isEmpty()) return -1;
    for (QChar ch : ist)
        if (!ch.isDigit() && ch != u',' && ch != u'.' && ch != u'+' && ch != u'-') return -1;
    const double d = ist.toDouble() - p[0].toDouble();
    const double ot = p[3].toDouble(), ut = p[4].toDouble();
    if (d > ot || d < ut) return 11;
    if (d == 0) return 0;
    const double k = mode == 1 ? 2 : mode == 2 ? 4 : 1;
    return int(std::floor(10 * std::pow(std::fabs(d) / std::fabs(d > 0 ? ot : ut), k) + 0.5));
}

// A gauge's checks as the passes need them.
struct GaugeChecks {
    int latestId = 0;       // any check
    int latestRatedId = -1; // the rated one recorded last
    int latestRating = 0;
    long sum = 0;
    int rated = 0;
};

inline std::map<int, GaugeChecks> readChecks(loadbare::Client& c) {
    std::map<int, GaugeChecks> out;
    for (const QStringList& r : c.rows(QStringLiteral(
             "select artikel_id, vorgang_id, rating from vorgang where vorgangart_id in (8,9)"))) {
        GaugeChecks& g = out[r[0].toInt()];
        const int id = r[1].toInt();
        g.latestId = std::max(g.latestId, id);
        if (r[2].trimmed().isEmpty()) continue;
        const int rating = r[2].toInt();
        if (id > g.latestRatedId) {
            g.latestRatedId = id;
            g.latestRating = rating;
        }
        g.sum += rating;
        ++g.rated;
    }
    return out;
}

struct Run {
    bool everyPosition = false;
    bool jobFields = true;   // kalib_vorgangid and "admin" for empty names
    std::optional<int> mode; // none: the stored one
    bool storeMode = true;
};

inline void rate(bench::Bare& bare, const Run& run, long* statements = nullptr) {
    loadbare::Client c{bare};
    int mode = 0;
    if (run.mode)
        mode = *run.mode;
    else
        for (const QStringList& r : c.rows(QStringLiteral("select benennung1 from trv_version where id = 5")))
            mode = r[0].toInt();
    c.begin();
    // The checks: their positions in one read, a rating for each that has a
    // counted one.
    {
        std::map<int, Points> checks;
        bare.each(QStringLiteral("select p.vorgang_id, p.sollwert, p.istwert, p.mark, p.ot, p.ut, p.rating_yn"
                                 " from vorgang v join vorgangpos p on p.vorgang_id = v.vorgang_id"
                                 " where v.vorgangart_id in (8,9)"),
                  {}, true, 0, 7, [&](const QStringList& r) {
                      const int lost = lostPoints(r.mid(1), mode, run.everyPosition);
                      if (lost < 0) return;
                      Points& p = checks[r[0].toInt()];
                      p.lost += lost;
                      p.most += 11;
                  });
        ++c.statements;
        Updates u(c, QStringLiteral("vorgang"), QStringLiteral("vorgang_id"), {QStringLiteral("rating")});
        for (const auto& [id, p] : checks)
            u.add(id, {QVariant(int(std::floor(100 - (100.0 / p.most) * p.lost + 0.5)))});
    }
    c.commit();
    // The gauges: the latest rated check's rating, the mean of the rated ones.
    const std::map<int, GaugeChecks> checks = readChecks(c);
    c.begin();
    {
        Updates u(c, QStringLiteral("artikel"), QStringLiteral("artikel_id"),
                  {QStringLiteral("rating"), QStringLiteral("ratingavg"), QStringLiteral("kalib_vorgangid"),
                   QStringLiteral("user_erstellt"), QStringLiteral("user_geaendert")});
        const GaugeChecks none;
        const QVariant admin(QStringLiteral("admin"));
        for (const QStringList& r : c.rows(QStringLiteral(
                 "select artikel_id, user_erstellt is null, user_erstellt, user_geaendert is null,"
                 " user_geaendert, datum_geaendert from artikel"))) {
            const int id = r[0].toInt();
            const auto it = checks.find(id);
            const GaugeChecks& g = it == checks.end() ? none : it->second;
            std::vector<std::optional<QVariant>> v{
                g.rated ? QVariant(g.latestRating) : QVariant(),
                g.rated ? QVariant(int(std::floor(double(g.sum) / g.rated + 0.5))) : QVariant()};
            if (run.jobFields) {
                v.emplace_back(QString::number(g.latestId));
                v.push_back(r[1] == u'0' && r[2].isEmpty() ? std::optional<QVariant>(admin) : std::nullopt);
                v.push_back(r[3] == u'0' && r[4].isEmpty() && !r[5].isEmpty() ? std::optional<QVariant>(admin)
                                                                              : std::nullopt);
            }
            u.add(id, v);
        }
    }
    c.commit();
    if (run.storeMode) {
        c.begin();
        c.run(QStringLiteral("update trv_version set benennung1 = ? where id = 5"), {QString::number(mode)});
        c.commit();
    }
    // Index rows 15 and 16 of the gauges whose type, cost centre and
    // manufacturer are there (16: 100 less the mean as the gauge stores it).
    std::vector<int> indexed;
    for (const QStringList& r :
         c.rows(QStringLiteral("select a.artikel_id from artikel a"
                               " join artikelart t on t.artikelart_id = a.artikelart_id"
                               " join hersteller h on h.hersteller_id = a.hersteller_id"
                               " join kostenstelle k on k.kostenstelle_id = a.kostenstelle_id")))
        indexed.push_back(r[0].toInt());
    for (int kind : {15, 16}) {
        c.begin();
        Updates u(c, QStringLiteral("metasearch"), QStringLiteral("artikel_id"), {QStringLiteral("metadata")},
                  QStringLiteral(" and metadata_id = ?"), {QString::number(kind)});
        for (int id : indexed) {
            const auto it = checks.find(id);
            QString text;
            if (it != checks.end() && it->second.rated) {
                const GaugeChecks& g = it->second;
                text = kind == 15 ? QString::number(100 - g.latestRating).rightJustified(3, u'0')
                                  : QString::number(100 - int(std::floor(double(g.sum) / g.rated + 0.5)));
            }
            u.add(id, {QVariant(text.isNull() ? QStringLiteral("") : text)});
        }
        u.flush();
        c.commit();
    }
    if (statements) *statements = c.statements;
}

// The columns a rating run writes, every row, in one order (with whether
// each cell is null).
inline std::vector<QStringList> written(bench::Bare& bare) {
    bare.commit();
    std::vector<QStringList> all;
    const char* reads[] = {
        "select 'vorgang', vorgang_id, rating is null, rating from vorgang order by vorgang_id",
        "select 'artikel', artikel_id, rating is null, rating, ratingavg is null, ratingavg,"
        " kalib_vorgangid is null, kalib_vorgangid, user_erstellt is null, user_erstellt,"
        " user_geaendert is null, user_geaendert from artikel order by artikel_id",
        "select 'metasearch', artikel_id, metadata_id, metadata is null, metadata from metasearch"
        " order by artikel_id, metadata_id",
        "select 'trv_version', id, benennung1 is null, benennung1 from trv_version order by id",
    };
    for (const char* sql : reads)
        for (QStringList& r : bare.rows(QLatin1String(sql)))
            all.push_back(std::move(r));
    return all;
}

} // namespace ratingbare
