#pragma once

#include <QString>
#include <QStringList>

// Whether a transaction fingerprint equals the nine parts joined, without
// separators, in the order of the selector (1 to 13); any other selector never
// matches. The comparison counts letter case.
bool checkfingerprintvorgang(const QString& part1, const QString& part2, const QString& part3,
                             const QString& part4, const QString& part5, const QString& part6,
                             const QString& part7, const QString& part8, const QString& part9,
                             const QString& fingerprint, int selector);

namespace fingerprint {
// The nine parts joined in the selector's order; empty for an unknown selector.
QString joined(const QStringList& parts, int selector);
} // namespace fingerprint
