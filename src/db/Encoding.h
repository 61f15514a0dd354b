#pragma once

#include <QByteArray>
#include <QList>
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

// A password's bytes in the order a login tries them: UTF-8 first, as the
// server's own clients send it (a password an administrator set from an
// ordinary terminal), then, for one with letters beyond ASCII, the
// Windows-1252 bytes earlier versions sent, so that a server's hash made
// from those still logs in. Only a refusal of the login tries the next.
QList<QByteArray> passwordForms(const QString& password);

} // namespace trvdb
