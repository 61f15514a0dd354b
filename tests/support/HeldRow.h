#pragma once

// Another desk's group on a server connection of its own thread, holding the
// rows of one locking read (or of one write it leaves uncommitted) until it
// is let go, holdFor has passed or the test ends.
#include "db/Connection.h"

#include <QString>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace testenv {

class HeldRow {
  public:
    HeldRow(std::unique_ptr<trvdb::Connection> conn, QString lockingRead,
            std::chrono::milliseconds holdFor = std::chrono::minutes(2))
        : conn_(std::move(conn)) {
        std::promise<bool> holding;
        std::future<bool> held = holding.get_future();
        desk_ = std::thread([this, sql = std::move(lockingRead), &holding, holdFor] {
            trvdb::TransactionGuard g(*conn_);
            bool ok = false;
            if (sql.startsWith(QLatin1String("select"))) {
                trvdb::Cursor c = conn_->query(sql);
                ok = !c.isNil();
                c.close();
            } else {
                ok = g.execute(sql);
            }
            holding.set_value(ok);
            if (ok) letGo_.get_future().wait_for(holdFor);
        }); // left without its commit: the lock goes
        held_ = held.get();
    }
    ~HeldRow() {
        letGo();
        desk_.join();
    }
    HeldRow(const HeldRow&) = delete;
    HeldRow& operator=(const HeldRow&) = delete;
    bool held() const { return held_; }
    void letGo() {
        if (!released_) letGo_.set_value();
        released_ = true;
    }

  private:
    std::unique_ptr<trvdb::Connection> conn_;
    std::promise<void> letGo_;
    std::thread desk_;
    bool held_ = false;
    bool released_ = false;
};

} // namespace testenv
