#pragma once

#include "core/Core.h"
#include "core/NewIds.h"
#include "core/TextFit.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

// Statements that stand or fall together. They are collected first and then
// run through core().SQLEXE, the last one with the commit: a rejected statement
// rolls the group back and the rest of it is skipped, so nothing of it stays.
// run() and tryRun() send what was collected with no query between; runWith()
// lets its callback query (and see the rows pending) between the two parts,
// all under one guard, so no other caller's statement joins the group.
class StatementGroup {
  public:
    explicit StatementGroup(int kind) : kind_(kind) {}

    // Set by tests only, each reset when done: called as a group's writes
    // begin, after its reads, on the thread that writes (the seam where
    // another program could change what the reads decided).
    static std::function<void()>& beforeWrites() {
        static std::function<void()> seam;
        return seam;
    }

    void add(const QString& sql, const trvdb::Params& params = {}) { statements_.emplace_back(sql, params); }
    bool empty() const { return statements_.empty(); }

    // True when every statement stood and the commit went through.
    bool run() {
        if (beforeWrites()) beforeWrites()();
        bool ok = true;
        for (std::size_t i = 0; i < statements_.size(); ++i) {
            const bool last = i + 1 == statements_.size();
            // After a failure only the last statement goes through SQLEXE, so
            // that it skips it and ends the group at its commit.
            if (!ok && !last) continue;
            ok = core().SQLEXE(kind_, statements_[i].first, last ? 1 : 0, statements_[i].second) && ok;
        }
        statements_.clear();
        return ok;
    }

    // Runs the group straight on the connection, without a box, under one
    // transaction guard: a text that does not fit refuses the group before
    // it is sent; on the first refused statement everything pending since
    // the last commit is rolled back, the rest is not run and error says why
    // (the caller decides what the user sees). Inside a guard the caller
    // holds, the group joins it and the caller's commit ends it.
    bool tryRun(trvdb::DbError* error) {
        trvdb::Connection* c = core().connectionFor(kind_);
        auto fail = [&](const trvdb::DbError& e) {
            if (error) *error = e;
            statements_.clear();
            return false;
        };
        if (!c) return fail(trvdb::DbError{-1, QStringLiteral("no connection"), QString()});
        if (beforeWrites()) beforeWrites()();
        trvdb::TransactionGuard guard(*c);
        for (const auto& [sql, params] : statements_) {
            // The same text check as SQLEXE's, before anything of the group is sent.
            if (auto refused = textfit::refusal(kind_, sql, params)) {
                guard.rollback();
                return fail(*refused);
            }
        }
        for (const auto& [sql, params] : statements_) {
            // A deleted record's id is remembered with the delete, as SQLEXE
            // does for run()'s statements: it is never given again.
            for (const newids::Statement& retire : newids::retireStatementsFor(sql, params))
                if (!guard.execute(retire.sql, retire.params)) return fail(guard.error());
            if (!guard.execute(sql, params)) return fail(guard.error());
        }
        if (!guard.commit()) return fail(guard.error());
        statements_.clear();
        return true;
    }

    // Runs the statements, then the ones `more` adds (its queries see the
    // rows still pending on the connection), and commits all of it at once:
    // everything stands or nothing does. A refusal is told as SQLEXE tells it.
    bool runWith(const std::function<void(StatementGroup&)>& more) {
        trvdb::DbError error;
        trvdb::Connection* c = core().connectionFor(kind_);
        if (!c)
            return newids::reportRefused(kind_,
                                         trvdb::DbError{-1, QStringLiteral("no connection"), QString()});
        {
            trvdb::TransactionGuard guard(*c);
            if (tryRun(&error)) {
                StatementGroup tail(kind_);
                more(tail);
                if (tail.tryRun(&error)) {
                    if (guard.commit()) return true;
                    error = guard.error();
                }
            }
        }
        // Told once the group has ended.
        return newids::reportRefused(kind_, error);
    }

  private:
    int kind_;
    std::vector<std::pair<QString, trvdb::Params>> statements_;
};
