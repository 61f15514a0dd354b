#pragma once

#include "app/Application.h"

#include <QString>
#include <utility>
#include <vector>

// Statements that stand or fall together. They are collected first and then
// run through App.SQLEXE, the last one with the commit: a rejected statement
// rolls the group back and the rest of it is skipped, so nothing of it stays.
// Callers read everything they need before run(), so no query (and no other
// job) comes between two statements of the group.
class StatementGroup {
  public:
    explicit StatementGroup(int kind) : kind_(kind) {}

    void add(const QString& sql, const trvdb::Params& params = {}) { statements_.emplace_back(sql, params); }
    bool empty() const { return statements_.empty(); }

    // True when every statement stood and the commit went through.
    bool run() {
        bool ok = true;
        for (std::size_t i = 0; i < statements_.size(); ++i) {
            const bool last = i + 1 == statements_.size();
            // Every statement goes through SQLEXE even after a failure, so
            // that it skips them and ends the group at its commit.
            ok = App.SQLEXE(kind_, statements_[i].first, last ? 1 : 0, statements_[i].second) && ok;
        }
        statements_.clear();
        return ok;
    }

  private:
    int kind_;
    std::vector<std::pair<QString, trvdb::Params>> statements_;
};
