#include "db/Encoding.h"

#include <gtest/gtest.h>

TEST(Cp1252, MapsTheCodePageBothWays) {
    const struct {
        const char* utf8;
        QByteArray cp;
    } cases[] = {
        {"Prüfmittel", QByteArray("Pr\xfc"
                                  "fmittel")},
        {"ÄÖÜäöüß", QByteArray("\xc4\xd6\xdc\xe4\xf6\xfc\xdf")},
        {"€ „x“", QByteArray("\x80 \x84x\x93")},
        {"plain ; ' \"", QByteArray("plain ; ' \"")},
    };
    for (const auto& tc : cases) {
        const QString s = QString::fromUtf8(tc.utf8);
        EXPECT_EQ(trvdb::toCp1252(s), tc.cp) << tc.utf8;
        EXPECT_EQ(trvdb::fromCp1252(tc.cp), s) << tc.utf8;
    }
}

TEST(Cp1252, UnmappableCharacterBecomesQuestionMark) {
    EXPECT_EQ(trvdb::toCp1252(QString::fromUtf8("a中b")), QByteArray("a?b"));
}

TEST(Cp1252, UndefinedBytesSurviveARoundTrip) {
    const QByteArray raw("\x81\x8d\x8f\x90\x9d", 5);
    EXPECT_EQ(trvdb::toCp1252(trvdb::fromCp1252(raw)), raw);
}
