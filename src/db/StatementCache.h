#pragma once

#include <QByteArray>
#include <QHash>

#include <list>
#include <utility>

namespace trvdb {

// Prepared statements of one connection, kept by their text for the next
// call: the jobs that write row after row send a few texts many times. When
// full, the statement used longest ago makes room, so a long session keeps
// what it uses now, not what it used first.
template <typename Handle> class StatementCache {
  public:
    using Close = void (*)(Handle);
    explicit StatementCache(Close close, qsizetype capacity = 64) : close_(close), capacity_(capacity) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The kept statement of the text, or null. It is taken out while in use,
    // so a nested use of the same text prepares one of its own.
    Handle take(const QByteArray& text) {
        const auto it = index_.find(text);
        if (it == index_.end()) return nullptr;
        const Handle h = it.value()->second;
        order_.erase(it.value());
        index_.erase(it);
        return h;
    }

    // Keeps a statement that has been used and made ready again; a second
    // one of a text already kept is closed.
    void giveBack(const QByteArray& text, Handle h) {
        if (!h) return;
        if (index_.contains(text) || capacity_ <= 0) {
            close_(h);
            return;
        }
        if (index_.size() >= capacity_) {
            close_(order_.back().second);
            index_.remove(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(text, h);
        index_.insert(text, order_.begin());
    }

    void clear() {
        for (const auto& kept : order_)
            close_(kept.second);
        order_.clear();
        index_.clear();
    }

    qsizetype size() const { return index_.size(); }

  private:
    using Order = std::list<std::pair<QByteArray, Handle>>;
    Close close_;
    qsizetype capacity_;
    Order order_; // most recently given back first
    QHash<QByteArray, typename Order::iterator> index_;
};

} // namespace trvdb
