#pragma once

#include <QString>

namespace trvdb {

// What the back-end said about the last statement that failed.
struct DbError {
    int code = 0;
    QString message;
    QString statement;

    bool isError() const { return code != 0 || !message.isEmpty(); }
    void clear() { *this = DbError{}; }
};

} // namespace trvdb
