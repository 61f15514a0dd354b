#pragma once

#include "search/ops/GiveWay.h"

#include <QtGlobal>

namespace testenv {

// A job's patience beside other desks' locks shortened while it lives, for a
// test whose desk holds its rows past it: the job gives up in a second or
// two rather than after half a minute.
class ShortPatience {
  public:
    explicit ShortPatience(qint64 ms = 1500) : was_(searchops::stepPatienceMs()) {
        searchops::stepPatienceMs() = ms;
    }
    ~ShortPatience() { searchops::stepPatienceMs() = was_; }
    ShortPatience(const ShortPatience&) = delete;
    ShortPatience& operator=(const ShortPatience&) = delete;

  private:
    qint64 was_;
};

} // namespace testenv
