#pragma once

// Included into every test source by the build: QString looks like a
// container to the test framework, and every source must print it the same
// way, or the linker keeps whichever printer it meets first.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// QString looks like a container to the test framework; print it as text.
namespace testing::internal {
template <> class UniversalPrinter<QString> {
  public:
    static void Print(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
};
template <> class UniversalPrinter<QStringList> {
  public:
    static void Print(const QStringList& l, std::ostream* os) {
        *os << '[' << l.join(QStringLiteral("\", \"")).prepend('"').append('"').toStdString() << ']';
    }
};
} // namespace testing::internal

// Readable values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(", ").toStdString() << ']';
}
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
