#pragma once

#include "db/Connection.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// The check's writes of this installation's staged rows (vendrixdaten):
// each row's update waits in a batch, the batch goes as few statements as
// the rows' columns allow, and the rows since the last commit stand or fall
// together.
namespace vendrix {

class StagedRowWriter {
  public:
    // One column a row's update sets.
    struct Set {
        const char* column;
        QVariant value;
    };
    // A row's update waiting in the batch.
    struct Queued {
        std::vector<Set> sets;
        QString rows; // the rows it is for, "pmidentnr = ?", say
        trvdb::Params rowParams;
        // The values of the row's own statement, in its order.
        trvdb::Params params() const;
    };
    // What ends the check once a refusal or a failed commit has been logged
    // and shown: the back-end's words (or ours, for a text that does not fit).
    struct Refused {
        QString reason;
    };
    // On a server, the data ids of the staged rows the server takes for an
    // ident (it may fold case and trailing blanks); null when unknown, and
    // the ident's update then goes as its own statement.
    using IdsOfIdent = std::function<const QList<int>*(const QString& ident)>;

    // A load's rows not written yet: each update that fits is handed here
    // instead of being sent, for the load to write the rows once.
    using Apply = std::function<void(const Queued&)>;

    // beside (inside a job's Event_Run, where the window may turn): a long
    // batch and every commit go beside the window.
    explicit StagedRowWriter(bool beside, IdsOfIdent idsOf = {}, Apply apply = {});

    // The columns a row's update sets and the rows it is for. Updates wait
    // in a batch, sent before the group's commit or when the batch is full,
    // the rows of a run named alike that get the same values as one set
    // statement; what each row is given is what the updates one by one would
    // have given it. A text that does not fit its column refuses that row's
    // update alone, before anything of it is queued: it is logged, the first
    // of a check shown, and the other rows go on (refusedRow()).
    void update(std::initializer_list<Set> sets, const QString& rows, trvdb::Params rowParams);
    // Why the first update refused for a text that does not fit was refused;
    // empty when none was.
    const QString& refusedRow() const { return refusedRow_; }
    // Sends the batch into the group, not committed yet; a statement the
    // back-end refuses rolls back the rows since the last commit (Refused).
    void send();
    // Sends the batch and commits the group; also ends the check's open
    // read, so other desks may write. Without rows pending only when always.
    void commit(bool always = false);
    // Whether rows have waited for their commit as long as a desk may be
    // kept waiting on them.
    bool due() const;
    // Rows updated since the last commit.
    int pending() const { return pending_; }

  private:
    // The row's own statement: one text for each columns and rows it names,
    // made once (a pass queues thousands of rows alike).
    const QString& statementOf(const Queued& q);
    // Rolls back the rows since the last commit and ends the check; `err`
    // is a copy, as the group it may come from goes first.
    [[noreturn]] void refused(trvdb::DbError err);
    // A server's round trip is what a batch saves; the file's rows cost the
    // same alone or together, and a smaller batch holds the window less.
    std::size_t batchRows() const;

    bool beside_;
    IdsOfIdent idsOf_;
    Apply apply_;
    QString refusedRow_;
    // The group of the rows since the last commit.
    std::optional<trvdb::TransactionGuard> group_;
    std::vector<Queued> batch_;
    std::vector<std::pair<Queued, QString>> statements_;
    int pending_ = 0;
    QElapsedTimer openFor_; // since the first update not yet committed
    static constexpr qint64 kGroupMs = 100;
};

} // namespace vendrix
