#include "db/Encoding.h"
#include "db/LabText.h"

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

// Each character as the code page's codec takes it, alone or in a text:
// one outside the first plane is one '?', a lone half of a pair is one, a
// character the codec leaves out (a zero-width space) is left out, and a
// text holding SUB itself keeps the codec's marks.
TEST(Cp1252, EveryKindOfCharacterAsTheCodecWritesIt) {
    QString lone = QStringLiteral("x");
    lone.append(QChar(0xD800));
    lone.append(QLatin1Char('y'));
    const struct {
        QString text;
        QByteArray cp;
        char32_t firstNotHeld;
    } cases[] = {
        {QString::fromUcs4(U"a\U0001F600b"), "a?b", U'\U0001F600'},
        {lone, "x?y", 0xFFFD},
        {QString::fromUcs4(U"a\u200Bb"), "ab", U'\u200B'},
        {QString::fromUcs4(U"\x1a\u4e2d"), QByteArray("\x1a\x1a", 2), U'\u4e2d'},
        {QString::fromUtf8("Weiß ‚€‘"), "Wei\xdf \x82\x80\x91", 0},
        {QString(), QByteArray(), 0},
    };
    for (const auto& tc : cases) {
        // Twice: the second time the characters are known.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(trvdb::toCp1252(tc.text), tc.cp) << tc.text.toStdString();
            EXPECT_EQ(trvdb::firstNotInCp1252(tc.text), tc.firstNotHeld) << tc.text.toStdString();
        }
    }
}

// One key, ident or name however the lab's system typed it.
TEST(LabText, EverySpellingOfOneKeyIsOneKey) {
    const QString key = QString::fromUtf8("Prüfentscheid");
    const char* const same[] = {
        "Prüfentscheid",
        "PRÜFENTSCHEID",
        "prüfentscheid",
        " Prüfentscheid ",
        "\tPrüfentscheid\t",
        "Prüfentscheid\xC2\xA0",
        "\xC2\xA0Prüfentscheid",
        "Pru\xCC\x88"
        "fentscheid",
        "\xEF\xBB\xBFPrüfentscheid",
        "Prüfentscheid\r",
        // Format characters go with the white space.
        "Prüfentscheid\u2060",
        "\u200DPrüfentscheid\u00AD",
        "\u202APrüfentscheid\u202C",
        "\u200BPrüfentscheid\uFEFF",
    };
    for (const char* s : same)
        EXPECT_TRUE(trvdb::sameLabKey(QString::fromUtf8(s), key)) << s;
    const char* const other[] = {"Pruefentscheid", "Prüf entscheid", "Prüfentscheid2", ""};
    for (const char* s : other)
        EXPECT_FALSE(trvdb::sameLabKey(QString::fromUtf8(s), key)) << s;
    // What is kept of it: composed, no white space around, a plain blank inside.
    EXPECT_EQ(trvdb::labText(QString::fromUtf8("\tJu\xCC\x88rgen\xC2\xA0Wei\xC3\x9F\xC2\xA0")),
              QString::fromUtf8("Jürgen Weiß"));
    EXPECT_EQ(trvdb::labText(QString::fromUtf8("KN-00054\t")), QStringLiteral("KN-00054"));
    EXPECT_EQ(trvdb::composed(QString::fromUtf8(" a\xCC\x88 ")), QString::fromUtf8(" ä "));
}

// A name's key evens a run of white space inside it to one blank; what is
// kept of it keeps the lab's blanks, without the format characters.
TEST(LabText, ARunOfBlanksInsideANameIsOneBlank) {
    const QString name = QString::fromUtf8("Jürgen Weiß");
    for (const char* s :
         {"Jürgen  Weiß", "Jürgen \t Weiß", "JÜRGEN\u00A0\u00A0weiß", "\u2060Jürgen\u200B  Weiß"})
        EXPECT_TRUE(trvdb::sameLabKey(QString::fromUtf8(s), name)) << s;
    for (const char* s : {"JürgenWeiß", "Jürgen W eiß", "Jürgen-Weiß"})
        EXPECT_FALSE(trvdb::sameLabKey(QString::fromUtf8(s), name)) << s;
    EXPECT_EQ(trvdb::labText(QString::fromUtf8("\u2060Jürgen  Wei\u00ADß\u200B")),
              QString::fromUtf8("Jürgen  Weiß"));
    EXPECT_EQ(trvdb::withoutFormatAround(QString::fromUtf8("\u2060 25,0\u200B1 \uFEFF")),
              QString::fromUtf8(" 25,0\u200B1 "));
}
