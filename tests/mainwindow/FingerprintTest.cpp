// The transaction fingerprint check: nine parts joined in a selector's order.
#include "mainwindow/Fingerprint.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// No letter occurs in two parts, so two different orders cannot join to the same text.
const QStringList kParts{"a", "bb", "ccc", "d", "ee", "f", "gg", "h", "ii"};

// The list must hold at least nine entries, as they are read by index without a check.
bool check(const QStringList& p, const QString& fingerprint, int selector) {
    return checkfingerprintvorgang(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], fingerprint,
                                   selector);
}

TEST(Fingerprint, EachSelectorHasItsOwnOrder) {
    QSet<QString> joined;
    for (int s = 1; s <= 13; ++s) {
        const QString f = fingerprint::joined(kParts, s);
        // An equal length, 15 characters here, rules out separators and dropped parts.
        EXPECT_EQ(f.size(), kParts.join(QString()).size());
        EXPECT_TRUE(check(kParts, f, s)) << s;
        EXPECT_FALSE(check(kParts, f.toUpper(), s)) << s;
        joined.insert(f);
    }
    // Two selectors sharing an order would leave fewer than 13 texts in the set.
    EXPECT_EQ(joined.size(), 13);
    // Another selector's order does not match.
    EXPECT_FALSE(check(kParts, fingerprint::joined(kParts, 2), 1));
}

TEST(Fingerprint, UnknownSelectorsNeverMatch) {
    // Empty parts join to an empty text in whichever order, so a mismatch can only come from the
    // selector being refused.
    const QStringList empty(9);
    for (int s : {0, 14, -1})
        EXPECT_FALSE(check(empty, QString(), s)) << s;
    for (int s = 1; s <= 13; ++s)
        EXPECT_TRUE(check(empty, QString(), s)) << s;
}

} // namespace
