#pragma once

#include <QString>
#include <stdexcept>

namespace trvdb {

// Raised when code uses an object that is not there: a query that gave no
// cursor, a connection that was never opened. Operations catch it and show
// "Keine Daten gefunden:" plus their own name.
class NilObjectException : public std::runtime_error {
  public:
    explicit NilObjectException(const QString& what) : std::runtime_error(what.toStdString()) {}
};

} // namespace trvdb
