#pragma once

#include "core/Core.h"

#include <memory>

// The database a background job started on. A job that gives way may find
// another database opened (a new login) or none (the program closing) when
// it goes on: it then stops without writing, rather than write into that one.
class SameDatabase {
  public:
    SameDatabase() : kind_(core().netdb), connection_(current(kind_)) {}

    // Whether the job's database is still the one in use, and open.
    bool holds() const {
        const std::shared_ptr<trvdb::Connection> now = current(kind_);
        return now && now == connection_ && core().netdb == kind_ && now->isOpen();
    }

  private:
    static std::shared_ptr<trvdb::Connection> current(int kind) {
        switch (kind) {
        case 1:
            return core().db1;
        case 2:
            return core().db2;
        default:
            return core().db;
        }
    }

    int kind_;
    std::shared_ptr<trvdb::Connection> connection_;
};
