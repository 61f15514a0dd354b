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

// Whether a server's client number says the session with the database is gone.
inline bool sessionGoneCode(int code) {
    switch (code) {
    case 1053: // the server shuts down
    case 1927: // the session was killed
    case 2006: // the server has gone away
    case 2013: // lost during a query
    case 2055: // lost at reading or writing
    case 4031: // ended by the server for being idle
        return true;
    default:
        return false;
    }
}

// Whether a driver's message names a state of a connection that is gone.
inline bool sessionGoneState(const QString& message) {
    for (const char* state : {"08S01:", "08003:", "08007:"})
        if (message.contains(QLatin1String(state))) return true;
    return false;
}

} // namespace trvdb
