#pragma once

#include <QByteArray>
#include <QString>

namespace trvdb {

// Windows-1252 is what the server back-ends store; only the ODBC and MySQL
// connections use these. Characters outside the code page become '?'.
QByteArray toCp1252(const QString& s);
QString fromCp1252(const QByteArray& b);
QString fromCp1252(const char* data, qsizetype len);

// The first character of s that Windows-1252 cannot hold, or 0 when every
// character fits.
char32_t firstNotInCp1252(const QString& s);

} // namespace trvdb
