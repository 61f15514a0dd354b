/*
 * Joins nine texts in one of thirteen fixed orders and tests a fingerprint by building that text
 * again and comparing the two. Changing a row of the order table makes fingerprints built with it
 * stop matching.
 */
#include "mainwindow/Fingerprint.h"

namespace {

// One order of the nine parts per selector; fingerprints are only comparable
// when built and checked with this same table.
constexpr int kOrders[13][9] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1, 0}, {1, 0, 3, 2, 5, 4, 7, 6, 8},
    {2, 5, 8, 1, 4, 7, 0, 3, 6}, {6, 3, 0, 7, 4, 1, 8, 5, 2}, {4, 0, 8, 1, 7, 2, 6, 3, 5},
    {3, 4, 5, 0, 1, 2, 6, 7, 8}, {6, 7, 8, 3, 4, 5, 0, 1, 2}, {0, 2, 4, 6, 8, 1, 3, 5, 7},
    {7, 5, 3, 1, 8, 6, 4, 2, 0}, {5, 6, 7, 8, 0, 1, 2, 3, 4}, {1, 3, 5, 7, 0, 2, 4, 6, 8},
    {8, 0, 7, 1, 6, 2, 5, 3, 4},
};

} // namespace

namespace fingerprint {

QString joined(const QStringList& parts, int selector) {
    // The size check keeps the table's indices, 0 to 8, inside parts.
    if (selector < 1 || selector > 13 || parts.size() != 9) return QString();
    QString out;
    // Selector 4 reads row 3, so parts a to i come out as "cfibehadg".
    for (int i : kOrders[selector - 1])
        out += parts[i];
    return out;
}

} // namespace fingerprint

bool checkfingerprintvorgang(const QString& part1, const QString& part2, const QString& part3,
                             const QString& part4, const QString& part5, const QString& part6,
                             const QString& part7, const QString& part8, const QString& part9,
                             const QString& fingerprint, int selector) {
    // Needed before the comparison: joined gives empty text for an unknown selector, which would
    // equal an empty fingerprint.
    if (selector < 1 || selector > 13) return false;
    const QStringList parts{part1, part2, part3, part4, part5, part6, part7, part8, part9};
    return fingerprint::joined(parts, selector) == fingerprint;
}
