#pragma once

#include <QString>
#include <functional>

namespace trvdb {
struct DbError;
}

// A connection the server ended (its session killed, the server stopped, the
// network gone) fails every statement from then on, and each operation would
// tell of its own failure. The user is told once, in our words; until the
// program is idle again every further failure box goes to the log.
namespace lostconn {

// Whether a back-end's error says its session with the database is gone.
bool isLost(int kind, const trvdb::DbError& error);

// Notes a failed statement or query: a lost connection shows the one box
// (the first time until the program is idle again) and gives true.
bool noteFailure(int kind, const trvdb::DbError& error);

// Whether a lost connection has been told and the program has not been idle since.
bool told();

// Our words for a lost connection, as a row's or a step's cause.
QString lostText();

// While it lives, the box tells what stands of the work the caller is doing,
// and the program counts as busy.
class Stands {
  public:
    explicit Stands(std::function<QString()> what);
    ~Stands();
    Stands(const Stands&) = delete;
    Stands& operator=(const Stands&) = delete;

  private:
    friend bool noteFailure(int kind, const trvdb::DbError& error);
    std::function<QString()> what_;
    Stands* outer_;
};

} // namespace lostconn
