// The passes over every gauge: the rebuild of the whole index and the
// rewrite of one kind.
#include "core/Core.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "controls/Dialogs.h"
#include "db/NilObject.h"
#include "search/ops/GiveWay.h"
#include "search/ops/MetaSearch.h"
#include "search/ops/MetaSearchWrite.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {

// Gauges per commit. A gauge's statements never straddle two groups, so its
// rows stand or fall together; fewer commits keep the pass quick, short ones
// hold other desks' saves only briefly.
constexpr std::size_t kGaugesPerGroup = 200;

// The checks of every gauge with one query, as readChecks finds them for one.
QHash<int, metasearch::Checks> readAllChecks(const QString& narrower = QString(),
                                             const trvdb::Params& params = {}) {
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select artikel_id, vorgang_id, befund_id, rating"
                                                   " from vorgang where vorgangart_id in (8,9)") +
                                        narrower,
                                    core().netdb, params);
    QHash<int, metasearch::Checks> all;
    QHash<int, int> latestId;
    for (; !c.eof(); c.moveNext()) {
        const int id = c.integer(1);
        const int vorgangId = c.integer(2);
        const int rating = c.integer(4);
        metasearch::Checks& k = all[id];
        k.ratingSum += rating;
        ++k.count;
        auto latest = latestId.find(id);
        if (latest == latestId.end() || vorgangId > *latest) {
            latestId[id] = vorgangId;
            k.latestBefund = c.integer(3);
            k.latestRating = rating;
        }
    }
    return all;
}

struct RebuildShown {
    RebuildShown() { show(true); }
    ~RebuildShown() { show(false); }
    static void show(bool open) {
        if (core().hooks.indexRebuildProgress) core().hooks.indexRebuildProgress(open);
    }
};

// Adds each gauge's statements (add) in the order of the gauge query and
// runs them a group at a time; stops at a rejected group (SQLEXE has
// reported it). Between two gauges queued jobs and painting get a turn.
template <class Add> void forEachGauge(trvdb::Cursor& gauge, Add add) {
    StatementGroup group(core().netdb);
    std::size_t inGroup = 0;
    for (; !gauge.eof(); gauge.moveNext()) {
        add(group, gauge.integer(1));
        if (++inGroup == kGaugesPerGroup) {
            if (!group.run()) return;
            inGroup = 0;
        }
        searchops::giveWay();
    }
    if (!group.empty()) group.run();
}

} // namespace

namespace {

// The gauges of one chunk with their checks, read at the moment they are
// written: on a server the gauge rows stay locked up to the chunk's commit,
// so a save another desk makes meanwhile either comes before the read (and
// is seen) or waits for the commit (and writes its rows after ours).
bool rewriteChunk(const std::vector<int>& ids) {
    QString in;
    trvdb::Params params;
    for (int id : ids) {
        in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        params << id;
    }
    const QString gaugeSql = metasearch::gaugeQuery(false).replace(
        QStringLiteral("   order by ident_nr"), QStringLiteral("   and artikel.artikel_id in (%1)").arg(in));
    trvdb::Cursor gauge = core().SQLSELEKT(newids::lockingRead(gaugeSql), core().netdb, params);
    if (gauge.isNil()) newids::throwIfQueryClashed();
    gauge.eof(); // a failed query stops the pass here
    const QHash<int, metasearch::Checks> checks =
        readAllChecks(QStringLiteral(" and artikel_id in (%1)").arg(in), params);
    StatementGroup group(core().netdb);
    for (; !gauge.eof(); gauge.moveNext()) {
        const int id = gauge.integer(1);
        metasearch::addRewrite(group, id, metasearch::rowTexts(gauge, checks.value(id)));
    }
    // A chunk whose gauges all went meanwhile still ends the locking read.
    if (group.empty()) {
        if (trvdb::Connection* c = core().connectionFor(core().netdb)) c->commit();
        return true;
    }
    return group.run();
}

} // namespace

void CreateMetasearchData() {
    try {
        RebuildShown shown;
        trvdb::Cursor count = core().SQLSELEKT(QStringLiteral("select count(*) from artikel"), core().netdb);
        const int gauges = count.integer(1);
        count.close();
        if (gauges == 0) {
            core().SQLEXE(core().netdb, QStringLiteral("delete from metasearch"), 1);
            return;
        }
        // Only the order is taken from here; each chunk reads its gauges
        // afresh when it writes them.
        trvdb::Cursor gauge = core().SQLSELEKT(metasearch::gaugeQuery(false), core().netdb);
        std::vector<int> order;
        for (; !gauge.eof(); gauge.moveNext())
            order.push_back(gauge.integer(1));
        gauge.close();
        const QString title =
            core().sprachversion == 0 ? QStringLiteral("Suchindex") : QStringLiteral("Search index");
        for (std::size_t first = 0; first < order.size(); first += kGaugesPerGroup) {
            const std::vector<int> ids(
                order.begin() + static_cast<std::ptrdiff_t>(first),
                order.begin() + static_cast<std::ptrdiff_t>(std::min(order.size(), first + kGaugesPerGroup)));
            if (!newids::retryClashes(title, [&] { return rewriteChunk(ids); })) return;
            searchops::giveWay();
        }
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:CreateMetaSearchData"));
    } catch (const std::exception&) {
    }
}

void UpdateMetasearchdata(int kind) {
    // From before the first query to after the last gauge, closed on every road.
    struct RewriteShown {
        RewriteShown() { show(true); }
        ~RewriteShown() { show(false); }
        static void show(bool open) {
            if (core().hooks.indexRewriteProgress) core().hooks.indexRewriteProgress(open);
        }
    } shown;
    try {
        trvdb::Cursor gauge = core().SQLSELEKT(metasearch::gaugeQuery(false), core().netdb);
        if (gauge.eof() || kind < 1 || kind > 16) return;
        const QHash<int, metasearch::Checks> checks =
            kind >= 14 ? readAllChecks() : QHash<int, metasearch::Checks>();
        forEachGauge(gauge, [&](StatementGroup& group, int id) {
            group.add(
                QStringLiteral("update metasearch set metadata = ? where artikel_id = ? and metadata_id = ?"),
                {metasearch::kindText(gauge, checks.value(id), kind), id, QString::number(kind)});
        });
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:CreateMetaSearchData"));
    } catch (const std::exception&) {
    }
}
