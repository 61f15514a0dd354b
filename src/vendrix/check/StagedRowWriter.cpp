#include "vendrix/check/StagedRowWriter.h"

#include "controls/Job.h"
#include "core/Backend.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/TextFit.h"
#include "db/NilObject.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <span>

namespace vendrix {

namespace {

using Queued = StagedRowWriter::Queued;
using Set = StagedRowWriter::Set;

bool sameColumns(const Queued& a, const Queued& b) {
    return std::equal(a.sets.begin(), a.sets.end(), b.sets.begin(), b.sets.end(),
                      [](const Set& x, const Set& y) { return qstrcmp(x.column, y.column) == 0; });
}

// The updates of `run`, rows named alike setting the same columns, as one
// update from a table of values, the last update of each key the one it
// keeps: for keys compared exactly (the file's texts byte for byte, the ids
// everywhere).
std::pair<QString, trvdb::Params> tableSetForm(std::span<const Queued> run) {
    const Queued& first = run.front();
    QHash<QString, std::size_t> lastOf;
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < run.size(); ++i) {
        QStringList key;
        for (const QVariant& v : run[i].rowParams)
            key << v.toString();
        const QString joinedKey = key.join(QChar(0x1f));
        if (const auto known = lastOf.constFind(joinedKey); known != lastOf.cend()) {
            kept[*known] = i;
        } else {
            lastOf.insert(joinedKey, kept.size());
            kept.push_back(i);
        }
    }
    const bool file = backend::file();
    const qsizetype keys = first.rowParams.size();
    const qsizetype width = keys + static_cast<qsizetype>(first.sets.size());
    // The file names a table of values' columns column1, column2, ...; a
    // server takes the names of its first row.
    QStringList names, sets;
    for (qsizetype k = 0; k < width; ++k) {
        const QString name = k < keys ? QStringLiteral("k%1").arg(k) : QStringLiteral("v%1").arg(k - keys);
        names << (file ? QStringLiteral("column%1 as ").arg(k + 1) : QStringLiteral("? as ")) + name;
    }
    for (std::size_t c = 0; c < first.sets.size(); ++c)
        sets << (file ? QString() : QStringLiteral("vendrixdaten.")) + QLatin1String(first.sets[c].column) +
                    QStringLiteral(" = x.v%1").arg(c);
    // "pmidentnr = ? and data_id = ?" as "vendrixdaten.pmidentnr = x.k0 and ...".
    QStringList joined;
    for (const QString& part : first.rows.split(QStringLiteral(" and ")))
        joined << QStringLiteral("vendrixdaten.") + part.left(part.size() - 1) +
                      QStringLiteral("x.k%1").arg(joined.size());
    const QString tuple =
        file ? QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QStringLiteral(", ")) +
                   QLatin1Char(')')
             : QStringLiteral("select ") + QStringList(width, QStringLiteral("?")).join(QStringLiteral(", "));
    QString table;
    trvdb::Params params;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        table += i == 0 ? (file ? tuple : QStringLiteral("select ") + names.join(QStringLiteral(", ")))
                        : (file ? QStringLiteral(", ") : QStringLiteral(" union all ")) + tuple;
        params << run[kept[i]].rowParams;
        for (const Set& set : run[kept[i]].sets)
            params << set.value;
    }
    params << core().stationkey;
    const QString on = joined.join(QStringLiteral(" and "));
    if (file)
        return {QStringLiteral("update vendrixdaten set ") + sets.join(QStringLiteral(", ")) +
                    QStringLiteral(" from (select ") + names.join(QStringLiteral(", ")) +
                    QStringLiteral(" from (values ") + table +
                    QStringLiteral(")) as x where vendrixdaten.stationkey = ? and ") + on,
                params};
    return {QStringLiteral("update vendrixdaten inner join (") + table + QStringLiteral(") x on ") + on +
                QStringLiteral(" set ") + sets.join(QStringLiteral(", ")) +
                QStringLiteral(" where vendrixdaten.stationkey = ?"),
            params};
}

// The updates of `run` (keys compared exactly, the last update of each key
// the one it keeps) as set statements: on a server the rows of one key
// column that get the same values as one update over their keys, the others as one update
// from a table of values. Each key is in one statement only, so their order
// does not matter.
void setForms(std::span<const Queued> run, std::vector<std::pair<QString, trvdb::Params>>& out) {
    const Queued& first = run.front();
    // The file finds a staged row by its ident only by a scan: one statement
    // of many rows' values is its quickest.
    if (first.rowParams.size() != 1 || backend::file()) {
        out.push_back(tableSetForm(run));
        return;
    }
    QHash<QString, std::size_t> lastOf;
    for (std::size_t i = 0; i < run.size(); ++i)
        lastOf.insert(run[i].rowParams.front().toString(), i);
    // The kept updates by their values, in the order they came.
    QHash<QString, std::vector<std::size_t>> byValues;
    std::vector<QString> order;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (lastOf.value(run[i].rowParams.front().toString()) != i) continue;
        QString values;
        for (const Set& set : run[i].sets)
            values += QString::number(set.value.typeId()) + QLatin1Char(set.value.isNull() ? 'n' : 'v') +
                      set.value.toString() + QChar(0x1f);
        auto& rows = byValues[values];
        if (rows.empty()) order.push_back(values);
        rows.push_back(i);
    }
    // A group this small costs more as a statement of its own than in the table.
    constexpr std::size_t kOwnStatement = 8;
    std::vector<Queued> rest;
    const QString column = first.rows.left(first.rows.indexOf(QLatin1Char(' ')));
    for (const QString& values : order) {
        const std::vector<std::size_t>& rows = byValues[values];
        if (rows.size() < kOwnStatement) {
            for (const std::size_t i : rows)
                rest.push_back(run[i]);
            continue;
        }
        QString sql = QStringLiteral("update vendrixdaten set ");
        trvdb::Params params;
        for (std::size_t c = 0; c < first.sets.size(); ++c) {
            if (c > 0) sql += QStringLiteral(", ");
            sql += QLatin1String(first.sets[c].column) + QStringLiteral(" = ?");
            params << run[rows.front()].sets[c].value;
        }
        params << core().stationkey;
        for (const std::size_t i : rows)
            params << run[i].rowParams.front();
        sql += QStringLiteral(" where stationkey = ? and ") + column + QStringLiteral(" in (") +
               QStringList(static_cast<qsizetype>(rows.size()), QStringLiteral("?")).join(QLatin1Char(',')) +
               QLatin1Char(')');
        out.emplace_back(std::move(sql), std::move(params));
    }
    if (!rest.empty()) out.push_back(tableSetForm(rest));
}

} // namespace

StagedRowWriter::StagedRowWriter(bool beside, IdsOfIdent idsOf, Apply apply)
    : beside_(beside), idsOf_(std::move(idsOf)), apply_(std::move(apply)) {}

std::size_t StagedRowWriter::batchRows() const {
    return backend::file() ? 200 : 1600;
}

trvdb::Params StagedRowWriter::Queued::params() const {
    trvdb::Params p;
    p.reserve(static_cast<qsizetype>(sets.size()) + rowParams.size() + 1);
    for (const Set& set : sets)
        p << set.value;
    p << rowParams << core().stationkey;
    return p;
}

void StagedRowWriter::refused(trvdb::DbError err) {
    group_.reset();
    batch_.clear();
    pending_ = 0;
    logLine(QStringLiteral("check: statement refused, rows since the last commit rolled back: %1")
                .arg(err.message));
    showDatabaseError(refusalOfStagedWork(err));
    throw Refused{err.message};
}

const QString& StagedRowWriter::statementOf(const Queued& q) {
    for (const auto& [shape, statement] : statements_)
        if (shape.rows == q.rows && sameColumns(shape, q)) return statement;
    QString statement = QStringLiteral("update vendrixdaten set ");
    for (std::size_t i = 0; i < q.sets.size(); ++i) {
        if (i > 0) statement += QStringLiteral(", ");
        statement += QLatin1String(q.sets[i].column) + QStringLiteral(" = ?");
    }
    statement += QStringLiteral(" where ") + q.rows + QStringLiteral(" and stationkey = ?");
    return statements_.emplace_back(Queued{q.sets, q.rows, {}}, std::move(statement)).second;
}

void StagedRowWriter::update(std::initializer_list<Set> sets, const QString& rows, trvdb::Params rowParams) {
    Queued q{std::vector<Set>(sets), rows, std::move(rowParams)};
    // Each text is held against its column as the row's own statement would be.
    const bool texts = std::any_of(sets.begin(), sets.end(),
                                   [](const Set& set) { return set.value.typeId() == QMetaType::QString; });
    if (texts)
        if (const std::optional<trvdb::DbError> misfit =
                textfit::refusal(core().netdb, statementOf(q), q.params())) {
            // The row keeps what it had; the others are written.
            logLine(QStringLiteral("check: a row's update refused, nothing of it written: %1")
                        .arg(textfit::logText(*misfit)));
            if (refusedRow_.isEmpty()) {
                refusedRow_ = misfit->message;
                showDatabaseError(refusalOfStagedWork(*misfit));
            }
            return;
        }
    if (apply_) {
        apply_(q);
        return;
    }
    if (pending_++ == 0) openFor_.start();
    const bool byIdent = rows == QLatin1String("pmidentnr = ?");
    if (!backend::file() && idsOf_ && (byIdent || rows == QLatin1String("pmidentnr = ? and data_id = ?"))) {
        if (const QList<int>* found = idsOf_(q.rowParams.front().toString())) {
            const QList<int> ids = byIdent ? *found : QList<int>{q.rowParams.back().toInt()};
            for (const int id : ids)
                if (found->contains(id))
                    batch_.push_back(Queued{q.sets, QStringLiteral("data_id = ?"), {id}});
            if (batch_.size() >= batchRows()) send();
            return;
        }
    }
    batch_.push_back(std::move(q));
    if (batch_.size() >= batchRows()) send();
}

void StagedRowWriter::send() {
    if (batch_.empty()) return;
    trvdb::Connection* c = core().connectionFor(core().netdb);
    if (!c) throw trvdb::NilObjectException(QStringLiteral("check: no connection"));
    // A statement for each run of rows named alike, in the order they came.
    std::vector<std::pair<QString, trvdb::Params>> statements;
    for (std::size_t from = 0; from < batch_.size();) {
        std::size_t to = from + 1;
        while (to < batch_.size() && batch_[to].rows == batch_[from].rows &&
               sameColumns(batch_[to], batch_[from]))
            ++to;
        // Keys compared exactly go together: the file's texts, and ids
        // everywhere. A server's ident the grouped read could not resolve
        // to ids goes as the row's own statement, compared as the server
        // compares it.
        const std::span<const Queued> run = std::span<const Queued>(batch_).subspan(from, to - from);
        if (run.size() > 1 && (backend::file() || run.front().rows == QLatin1String("data_id = ?")))
            setForms(run, statements);
        else
            for (const Queued& q : run)
                statements.emplace_back(statementOf(q), q.params());
        from = to;
    }
    batch_.clear();
    // The rows up to the next commit are this check's group, one guard's
    // from its first statement to its commit, kept across the turns of the
    // loop between them (which take no user input meanwhile).
    if (!group_) group_.emplace(*c);
    bool stood = true;
    const auto sendHeld = [&] {
        c->holdWhile([&] {
            for (const auto& [sql, params] : statements)
                if (!(stood = group_->execute(sql, params))) return;
        });
    };
    const std::shared_ptr<trvdb::Connection> kept = core().servingAnyThread(core().netdb);
    if (beside_ && kept && statements.size() * statements.front().second.size() > 64)
        controls::runBeside(sendHeld);
    else
        sendHeld();
    if (!stood) refused(group_->error());
}

void StagedRowWriter::commit(bool always) {
    if (apply_ || (pending_ == 0 && !always)) return;
    send();
    pending_ = 0;
    trvdb::Connection* c = core().connectionFor(core().netdb);
    if (!c) throw trvdb::NilObjectException(QStringLiteral("check: no connection"));
    // Without rows of its own pending the check's open read ends through a
    // guard of its own, which waits for another thread's group instead of
    // ending it.
    if (!group_) group_.emplace(*c);
    bool stood = false;
    const auto commitHeld = [&] { c->holdWhile([&] { stood = group_->commit(); }); };
    // A server may take long to end a transaction: the window keeps turning
    // meanwhile, the connection kept alive and held by the commit.
    const std::shared_ptr<trvdb::Connection> kept = core().servingAnyThread(core().netdb);
    if (beside_ && kept)
        controls::runBeside(commitHeld);
    else
        commitHeld();
    // A failed commit has rolled the group back before it let go of it.
    const trvdb::DbError err = group_->error();
    group_.reset();
    if (!stood) {
        logLine(QStringLiteral("check: commit failed: %1").arg(err.message));
        showDatabaseError(err);
        throw Refused{err.message};
    }
}

bool StagedRowWriter::due() const {
    return pending_ > 0 && openFor_.hasExpired(kGroupMs);
}

} // namespace vendrix
