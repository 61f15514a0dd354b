#include "measurement/ops/NumberText.h"

#include <gtest/gtest.h>

TEST(NumberText, TypedNumbersBecomeStoredWholeNumbers) {
    const struct {
        const char* text;
        const char* fixed;
        const char* cents;
    } cases[] = {
        {"12,5", "1250000", "1250"},
        {"12.5", "1250000", "1250"},
        {"-0,01", "-1000", "-1"},
        {"", "0", "0"},
        {"abc", "0", "0"},
        {"+0.01000", "1000", "1"},
        {".5", "50000", "50"},
        {"1.234,56", "123456000", "123456"},
        {"1,234.56", "123456000", "123456"},
        {"  5", "500000", "500"},
        {"99999999999999999999", "0", "0"},
        {"0,000004", "0", "0"},
        {"0,000006", "1", "0"},
        {"0,29", "29000", "29"},
        {"19,99", "1999000", "1999"},
        // Never a part of the text: the windows refuse these before saving.
        {"12,50 EUR", "0", "0"},
        {"123456", "12345600000", "12345600"},
        // Cents stay exact where single precision would be a cent off.
        {"131072,01", "13107201000", "13107201"},
        {"167772,17", "16777217000", "16777217"},
        // The lists' own formats: a leading sign, no digit before the point, five decimals.
        {"+.05000", "5000", "5"},
        {"-.05000", "-5000", "-5"},
        {".00000", "0", "0"},
        {"-25.00000", "-2500000", "-2500"},
        {"+1234.56789", "123456789", "123457"},
        {"-.00030", "-30", "0"},
        {"10000.00000", "1000000000", "1000000"},
        // An amount's single point before three digits groups thousands; a
        // measured value keeps it as its decimal mark.
        {"1.234", "123400", "123400"},
        {" -12.345 ", "-1234500", "-1234500"},
        {"1.2345", "123450", "123"},
        {"1234.567", "123456700", "123457"},
        // A leading zero groups nothing: a single point is the decimal mark,
        // and more than one point is no number.
        {"0.500", "50000", "50"},
        {"000.500", "50000", "50"},
        {"-0.500", "-50000", "-50"},
        {"0.500.000", "0", "0"},
        {"000.500.000", "0", "0"},
        {"0.500,00", "0", "0"},
        {"0,500.00", "0", "0"},
        {"1.500.000", "150000000000", "150000000"},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(CorrectFloat(QString::fromUtf8(tc.text)).toStdString(), tc.fixed) << tc.text;
        EXPECT_EQ(CorrectEuro(QString::fromUtf8(tc.text)).toStdString(), tc.cents) << tc.text;
    }
}

TEST(NumberText, AnAmountWhoseMarksGroupNothingIsCalledAmbiguous) {
    const struct {
        const char *text, *de, *en;
    } cases[] = {
        {"0.500.000",
         "Bitte geben Sie einen gültigen Betrag ein.\n\n„0.500.000“ ist mehrdeutig: Punkt und Komma trennen "
         "darin "
         "weder Tausender noch Nachkommastellen.",
         "Please enter a valid amount.\n\n“0.500.000” is ambiguous: its points and commas mark neither "
         "thousands "
         "nor decimals."},
        {"zwölf", "Bitte geben Sie einen gültigen Betrag ein.", "Please enter a valid amount."},
        {"12 EUR", "Bitte geben Sie einen gültigen Betrag ein.", "Please enter a valid amount."},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(decimaltext::amountRefusal(QString::fromUtf8(tc.text), true), QString::fromUtf8(tc.de));
        EXPECT_EQ(decimaltext::amountRefusal(QString::fromUtf8(tc.text), false), QString::fromUtf8(tc.en));
    }
}
