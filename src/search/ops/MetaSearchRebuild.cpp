// The passes over every gauge: the rebuild of the whole index and the
// rewrite of one kind.
#include "controls/Dialogs.h"
#include "core/Backend.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "db/Connection.h"
#include "db/NilObject.h"
#include "search/ops/GiveWay.h"
#include "search/ops/LongJob.h"
#include "search/ops/MetaSearch.h"
#include "search/ops/MetaSearchWrite.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Gauges per commit. A gauge's statements never straddle two groups, so its
// rows stand or fall together; fewer commits keep the pass quick, short ones
// hold other desks' saves only briefly.
constexpr std::size_t kGaugesPerGroup = 200;

// The same for the whole rebuild: on the single-user file each commit waits
// for the disk (a rebuild of 50,000 gauges spent two thirds of its time in
// them), while a group of ten thousand there holds the file about a second
// on a busy machine, well within the wait of the companion's connection.
std::size_t rebuildGaugesPerGroup(int kind) {
    return backend::server(kind) ? kGaugesPerGroup : 10000;
}

// The checks of the gauges a query of metasearch::checksQuery() returns, as
// readChecks finds them for one.
QHash<int, metasearch::Checks> readAllChecks(trvdb::Cursor& c) {
    QHash<int, metasearch::Checks> all;
    for (auto& [id, checks] : metasearch::summarizeChecks(c))
        all.insert(id, std::move(checks));
    return all;
}

// Where the rebuild stands, written in the group of the gauges it names, so
// it is committed with their rows and never ahead of them.
void addStandsAfter(StatementGroup& group, int lastGauge) {
    group.add(QStringLiteral("update trv_version set benennung1 = ? where id = ?"),
              {QString::number(lastGauge), metasearch::RebuildRow});
}

// Why the rebuild stopped: the other program on the file, by its name where
// its lock tells it, or other desks.
QString whyStopped(bool otherProgram) {
    if (!otherProgram)
        return deEn(
            "Andere Arbeitsplätze hielten dieselben Daten so lange gesperrt, dass er abgebrochen wurde.",
            "other desks kept the same data locked so long that it stopped.");
    const QString other = DatabaseLock::otherProgram(DatabaseLock::openFile(core().netdb));
    if (other.isEmpty())
        return deEn("Ein anderes Programm schrieb so lange in die Datenbankdatei, dass er abgebrochen wurde.",
                    "another program wrote to the database file so long that it stopped.");
    // The file tells which other program of ours has it open, not who wrote.
    return deEn(
               "Ein anderes Programm schrieb so lange in die Datenbankdatei (geöffnet hat sie auch %1), dass "
               "er abgebrochen wurde.",
               "another program wrote to the database file (%1 has it open too) so long that it stopped.")
        .arg(other);
}

// What a rebuild whose retries gave out tells.
QString rebuildLeftText(bool otherProgram) {
    return deEn("Der Neuaufbau des Suchindex wurde nicht beendet: %1 Prüfmittel, die er nicht mehr erreicht "
                "hat, behalten ihre bisherigen Suchindexzeilen: Die Suche findet sie nach dem Stand vor dem "
                "Neuaufbau. Beim nächsten Start wird angeboten, ihn zu Ende zu führen.",
                "The rebuild of the search index was not finished: %1 The gages it did not reach keep their "
                "earlier index rows: the search finds them as they stood before the rebuild. The next start "
                "offers to finish it.")
        .arg(whyStopped(otherProgram));
}

// What a rebuild tells that gave up before its record stood: nothing of it
// was written, and no later start offers to finish it.
QString rebuildNotBegunText(bool otherProgram) {
    return deEn("Der Neuaufbau des Suchindex wurde nicht begonnen: %1 Der Suchindex ist unverändert; bitte "
                "starten Sie den Neuaufbau später noch einmal.",
                "The rebuild of the search index was not begun: %1 The search index is unchanged; please "
                "start the rebuild again later.")
        .arg(whyStopped(otherProgram));
}

// How a step of the rebuild ended.
enum class Step { Stood, Refused, Left };

// An attempt of a step, the clash it ended in kept for the words of a stop.
template <class Attempt> bool lastClash(trvdb::DbError& last, Attempt attempt) {
    try {
        return attempt();
    } catch (const newids::Clash& clash) {
        last = clash.error;
        throw;
    }
}

// One record of the rebuild (its first, its last) as a step of the job:
// retried beside other desks' locks for as long as the job's patience lasts.
// Refused: told as SQLEXE tells it; Left: the patience ran out, nothing told.
Step recordStep(const QString& title, const std::function<void(StatementGroup&)>& fill,
                trvdb::DbError& last) {
    bool refused = false;
    const bool stood = searchops::retryJobStep(newids::Title(title, QStringLiteral("Search index")), [&] {
        refused = false;
        StatementGroup group(core().netdb);
        fill(group);
        const bool ran =
            lastClash(last, [&] { return searchops::runBesideTheLoop(group, core().netdb, true); });
        refused = !ran;
        return ran;
    });
    return stood ? Step::Stood : refused ? Step::Refused : Step::Left;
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
// add says whether SQLEXE takes the texts it added.
template <class Add> void forEachGauge(trvdb::Cursor& gauge, Add add) {
    const int kind = core().netdb;
    StatementGroup group(kind);
    std::size_t inGroup = 0;
    bool fit = true;
    for (; !gauge.eof(); gauge.moveNext()) {
        fit = add(group, gauge.integer(1)) && fit;
        if (++inGroup == kGaugesPerGroup) {
            if (!searchops::runBesideTheLoop(group, kind, fit)) return;
            inGroup = 0;
            fit = true;
        }
        searchops::giveWay();
    }
    if (!group.empty()) searchops::runBesideTheLoop(group, kind, fit);
}

} // namespace

namespace {

// The reads of one chunk: its gauges with their checks, read at the moment
// they are written: on a server the gauge rows stay locked up to the
// chunk's commit, so a save another desk makes meanwhile either comes before
// the read (and is seen) or waits for the commit (and writes its rows after
// ours).
struct Chunk {
    QString gauges;
    QString checks;
    trvdb::Params params;
    int last;

    explicit Chunk(const std::vector<int>& ids) : last(ids.back()) {
        QString in;
        for (int id : ids) {
            in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            params << id;
        }
        gauges = newids::lockingRead(metasearch::gaugeQuery(false).replace(
            QStringLiteral("   order by ident_nr"),
            QStringLiteral("   and artikel.artikel_id in (%1)").arg(in)));
        checks = metasearch::checksQuery(QStringLiteral(" and artikel_id in (%1)").arg(in));
    }
};

// Whether SQLEXE takes every text added.
bool addRows(StatementGroup& group, trvdb::Cursor& gauge, const QHash<int, metasearch::Checks>& checks,
             bool server) {
    bool fit = true;
    std::vector<std::pair<int, QStringList>> rows;
    for (; !gauge.eof(); gauge.moveNext()) {
        const int id = gauge.integer(1);
        QStringList texts = metasearch::rowTexts(gauge, checks.value(id));
        fit = fit && searchops::textsFit(texts, server);
        rows.emplace_back(id, std::move(texts));
    }
    metasearch::addRewrites(group, rows);
    return fit;
}

// The chunk read and written here, its statements through SQLEXE.
bool rewriteChunkHere(const Chunk& chunk) {
    trvdb::Cursor gauge = core().SQLSELEKT(chunk.gauges, core().netdb, chunk.params);
    if (gauge.isNil()) newids::throwIfQueryClashed();
    gauge.eof(); // a failed query stops the pass here
    trvdb::Cursor checkRows = core().SQLSELEKT(chunk.checks, core().netdb, chunk.params);
    const QHash<int, metasearch::Checks> checks = readAllChecks(checkRows);
    StatementGroup group(core().netdb);
    // SQLEXE tells of a text it refuses.
    addRows(group, gauge, checks, backend::server());
    // Also where the chunk's gauges all went meanwhile: its commit ends the locking read.
    addStandsAfter(group, chunk.last);
    return group.run();
}

// The same reads and statements from a thread that holds the connection
// while the window turns; what went wrong is told here afterwards, as the
// road above tells it.
bool rewriteChunkBeside(trvdb::Connection& conn, const Chunk& chunk) {
    enum class End { Stood, ReadFailed, Misfit, Refused } end = End::Stood;
    trvdb::DbError error;
    QString failedSql;
    const int kind = core().netdb;
    const bool server = backend::server(kind);
    StatementGroup group(kind);
    searchops::holdBesideTheLoop(conn, [&] {
        const auto read = [&](const QString& sql) {
            trvdb::Cursor c = conn.queryReporting(sql, chunk.params, error);
            if (c.isNil()) {
                end = End::ReadFailed;
                failedSql = sql;
            }
            return c;
        };
        trvdb::Cursor gauge = read(chunk.gauges);
        if (gauge.isNil()) return;
        trvdb::Cursor checkRows = read(chunk.checks);
        if (checkRows.isNil()) return;
        const bool fit = addRows(group, gauge, readAllChecks(checkRows), server);
        addStandsAfter(group, chunk.last);
        if (!fit) {
            trvdb::TransactionGuard(conn).rollback();
            end = End::Misfit;
        } else if (!group.tryRun(&error)) {
            end = End::Refused;
        }
    });
    switch (end) {
    case End::Stood:
        return true;
    case End::Misfit:
        // Read and sent again here, where SQLEXE refuses the text as it does.
        return rewriteChunkHere(chunk);
    case End::Refused:
        return newids::reportRefused(kind, error);
    case End::ReadFailed:
        if (failedSql == chunk.gauges && newids::retrying() && newids::isClash(kind, error)) {
            trvdb::TransactionGuard(conn).rollback();
            throw newids::Clash{error};
        }
        break;
    }
    searchops::failedRead(error, failedSql);
}

} // namespace

namespace metasearch {

bool rebuildUnfinished() {
    trvdb::Cursor mark = core().SQLSELEKT(QStringLiteral("select count(*) from trv_version where id = ?"),
                                          core().netdb, {RebuildRow});
    const bool found = mark.integer(1) > 0;
    mark.close();
    return found;
}

} // namespace metasearch

bool CreateMetasearchData(bool finishing) {
    const QString forgetStand = QStringLiteral("delete from trv_version where id = ?");
    try {
        // Beside other desks' locks every step of the rebuild, its first and
        // last records too, waits as long as the rebuild gets on.
        const searchops::WalksJob job;
        RebuildShown shown;
        const QString title =
            core().sprachversion == 0 ? QStringLiteral("Suchindex") : QStringLiteral("Search index");
        int gauges = 0;
        std::vector<int> order;
        // The last gauge a stopped rebuild left standing; empty: none.
        std::optional<QString> stood;
        // Whether the record of an unfinished rebuild stands, so that the
        // next start offers the rest.
        bool recorded = finishing;
        // The clash the last step that gave out ended in.
        trvdb::DbError last;
        const auto gaveUp = [&] {
            const bool otherProgram = newids::otherProgramHeld(core().netdb, last);
            showStop(title, recorded ? rebuildLeftText(otherProgram) : rebuildNotBegunText(otherProgram));
        };
        // Only the order is taken from here; each chunk reads its gauges
        // afresh when it writes them. The large read is also let go beside.
        try {
            searchops::stepBesideTheLoop(true, [&](const searchops::Read& read, StatementGroup&) {
                stood.reset();
                order.clear();
                trvdb::Cursor mark = read(QStringLiteral("select benennung1 from trv_version where id = ?"),
                                          {metasearch::RebuildRow});
                if (!mark.eof()) stood = mark.text(1);
                mark.close();
                trvdb::Cursor count = read(QStringLiteral("select count(*) from artikel"), {});
                gauges = count.integer(1);
                count.close();
                if (gauges == 0) return 0;
                trvdb::Cursor gauge = read(metasearch::gaugeQuery(false), {});
                for (; !gauge.eof(); gauge.moveNext())
                    order.push_back(gauge.integer(1));
                return 0;
            });
        } catch (const searchops::StepLeft& left) {
            last = left.error;
            gaveUp();
            return false;
        }
        recorded = recorded || stood.has_value();
        // The record of the rebuild commits beside the loop as its groups
        // do: each commit waits for the disk.
        const auto forgetRecord = [&](bool emptyIndex) {
            const Step step = recordStep(
                title,
                [&](StatementGroup& end) {
                    if (emptyIndex) end.add(QStringLiteral("delete from metasearch"));
                    end.add(forgetStand, {metasearch::RebuildRow});
                },
                last);
            if (step == Step::Left) gaveUp();
            return step == Step::Stood;
        };
        if (gauges == 0) return forgetRecord(true);
        std::size_t from = 0;
        // Finished meanwhile, at another desk.
        if (finishing && !stood) return true;
        if (finishing) {
            // The gauges after the last one that stood; when that one went
            // meanwhile, every gauge again.
            const auto at = std::find(order.begin(), order.end(), stood->toInt());
            if (!stood->isEmpty() && at != order.end())
                from = static_cast<std::size_t>(at - order.begin()) + 1;
        } else {
            // Begun: until its end every start sees a rebuild unfinished.
            const Step begun = recordStep(
                title,
                [&](StatementGroup& group) {
                    group.add(forgetStand, {metasearch::RebuildRow});
                    group.add(QStringLiteral("insert into trv_version (id, benennung1) values (?, ?)"),
                              {metasearch::RebuildRow, QString()});
                },
                last);
            if (begun == Step::Left) gaveUp();
            if (begun != Step::Stood) return false;
            recorded = true;
        }
        const std::shared_ptr<trvdb::Connection> beside = job->besideConnection();
        const std::size_t perGroup = rebuildGaugesPerGroup(core().netdb);
        for (std::size_t first = from; first < order.size(); first += perGroup) {
            const std::vector<int> ids(
                order.begin() + static_cast<std::ptrdiff_t>(first),
                order.begin() + static_cast<std::ptrdiff_t>(std::min(order.size(), first + perGroup)));
            const Chunk chunk(ids);
            // A group refused otherwise has been told as SQLEXE tells it.
            bool refused = false;
            if (!searchops::retryJobStep(newids::Title(title, QStringLiteral("Search index")), [&] {
                    const bool stood = lastClash(last, [&] {
                        return beside ? rewriteChunkBeside(*beside, chunk) : rewriteChunkHere(chunk);
                    });
                    refused = !stood;
                    return stood;
                })) {
                // The groups before stand and the record says where: the next start offers the rest.
                if (!refused) gaveUp();
                return false;
            }
            searchops::giveWay();
        }
        return forgetRecord(false);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:CreateMetaSearchData"));
    } catch (const std::exception&) {
    }
    return false;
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
        trvdb::Cursor gauge = searchops::queryBesideTheLoop(metasearch::gaugeQuery(false));
        if (gauge.eof() || kind < 1 || kind > 16) return;
        QHash<int, metasearch::Checks> checks;
        if (kind >= 14) {
            trvdb::Cursor checkRows = searchops::queryBesideTheLoop(metasearch::checksQuery(QString()));
            checks = readAllChecks(checkRows);
        }
        const bool server = backend::server();
        forEachGauge(gauge, [&](StatementGroup& group, int id) {
            const QString text = metasearch::kindText(gauge, checks.value(id), kind);
            group.add(
                QStringLiteral("update metasearch set metadata = ? where artikel_id = ? and metadata_id = ?"),
                {text, id, QString::number(kind)});
            return searchops::textsFit({text}, server);
        });
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:CreateMetaSearchData"));
    } catch (const std::exception&) {
    }
}
