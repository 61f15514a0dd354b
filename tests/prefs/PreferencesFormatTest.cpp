/*
 * Checks the text format of the preferences by itself, without the application object or a file on
 * disk. A PreferencesDocument is rendered to one line, and readPreferencesDocument turns such a
 * line back into an outcome and the USERPREF keys. The two depend on each other through the rule
 * that just the first line is read: the renderer must not let a line break into its output. The
 * table at the end feeds broken and unusual input to the reader and fixes both the outcome and the
 * keys handed over.
 */
#include "prefs/PreferencesFormat.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using prefs::ReadOutcome;
using prefs::Setting;

namespace {

// Lets a failed comparison show "Incomplete" rather than a bare number.
const char* outcomeName(ReadOutcome o) {
    switch (o) {
    case ReadOutcome::Read:
        return "Read";
    case ReadOutcome::NotWellFormed:
        return "NotWellFormed";
    case ReadOutcome::Incomplete:
        return "Incomplete";
    case ReadOutcome::WrongStructure:
        return "WrongStructure";
    }
    // Reached by a value outside the four outcomes. As the switch has no default branch, compilers
    // can warn when an enumerator is added and not named here.
    return "?";
}

TEST(PreferencesFormat, RendersOneLineInDocumentOrder) {
    prefs::PreferencesDocument d;
    d.general = {{"PRODUCTNAME", "Tarvelo"}, {"VERSION", "3.9.0"}};
    d.userpref = {{"TOOLBAR", "N"}, {"ARCHIVE", "1"}};
    EXPECT_EQ(d.render(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><GENERAL><PRODUCTNAME>Tarvelo"
                         "</PRODUCTNAME><VERSION>3.9.0</VERSION></GENERAL><USERPREF><TOOLBAR>N</TOOLBAR>"
                         "<ARCHIVE>1</ARCHIVE></USERPREF></ROOT>"));
}

TEST(PreferencesFormat, ValuesWithMarkupAndLineBreaksComeBackUnchanged) {
    // Each value puts one thing to the test: markup characters, quotes, line breaks, blanks at
    // both ends, characters outside ASCII, and the sequence that may not stand unescaped in XML
    // text.
    const QList<Setting> values = {
        {"A", "Müller & Söhne <GmbH>"},
        {"B", "a\"b'c"},
        {"C", "first\nsecond\r\nthird"},
        {"D", "  blanks  "},
        {"E", "€ ß"},
        {"F", "]]>"},
    };
    prefs::PreferencesDocument d;
    d.general = {{"PRODUCTNAME", "Tarvelo"}};
    d.userpref = values;
    const QByteArray line = d.render();
    // A raw line break would cut the document, because the reader stops at the first one. They
    // have to be written as character references, which also protects the carriage return in C: an
    // XML parser turns a raw one into a line feed.
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_FALSE(line.contains('\r'));
    const auto r = prefs::readPreferencesDocument(line);
    ASSERT_EQ(r.outcome, ReadOutcome::Read);
    EXPECT_EQ(r.userpref, values);
}

// XML 1.0 has no way to write U+0001, not even as a reference. The empty result is how render
// reports this, and a caller has to check for it before replacing a file.
TEST(PreferencesFormat, AValueThatIsNoXmlTextIsNotRendered) {
    prefs::PreferencesDocument d;
    d.userpref = {{"EMAILSMTPSERVER", QString(QChar(1))}};
    EXPECT_TRUE(d.render().isEmpty());
}

// Either line break character ends the line, so with "abc\r\ndef" the cut is already at the
// carriage return and nothing of it stays behind.
TEST(PreferencesFormat, OnlyTheFirstLineCounts) {
    EXPECT_EQ(prefs::firstLine("abc\ndef"), QByteArray("abc"));
    EXPECT_EQ(prefs::firstLine("abc\r\ndef"), QByteArray("abc"));
    EXPECT_EQ(prefs::firstLine("abc\rdef"), QByteArray("abc"));
    EXPECT_EQ(prefs::firstLine("abc"), QByteArray("abc"));
}

struct FuzzCase {
    const char* name;
    QByteArray input;
    ReadOutcome outcome;
    QList<Setting> userpref; // what the reader hands over
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of FuzzCase.
// Otherwise the parameter would be printed as raw bytes.
void PrintTo(const FuzzCase& c, std::ostream* os) {
    *os << c.name;
}

class PreferencesReaderFuzz : public ::testing::TestWithParam<FuzzCase> {};

// The keys are compared for failed outcomes too. An incomplete document may hand over what stood
// before the gap, but nothing after it.
TEST_P(PreferencesReaderFuzz, GivesTheOutcomeAndNeverMore) {
    const FuzzCase& c = GetParam();
    const auto r = prefs::readPreferencesDocument(c.input);
    // One side is a std::string, so the texts are compared and not two pointers.
    EXPECT_EQ(outcomeName(r.outcome), std::string(outcomeName(c.outcome)));
    EXPECT_EQ(r.userpref, c.userpref);
}

// Must stay above the table: objects in one source file are initialised from top to bottom, and
// both the table and deepNesting use it.
const QByteArray G = "<GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME></GENERAL>";

// Opens 5000 elements and closes none, so the depth is reached before the parser can find the
// document unfinished.
QByteArray deepNesting() {
    QByteArray s = "<ROOT>" + G + "<USERPREF>";
    for (int i = 0; i < 5000; ++i)
        s += "<A>";
    return s;
}

// Lone blanks are no child and no content, but stray text counts as a child. An empty element ends
// the reading as Incomplete, whereas one that holds another element is Read with an empty value.
// In the entity case each level is ten times the one before: 10 characters for a, 100000 for e,
// and eight uses of e would make 800000; the reader has to answer NotWellFormed. A document with
// several faults gets the first that applies, so order and nesting matter when adding a row.
const FuzzCase fuzzCases[] = {
    {"EmptyFile", "", ReadOutcome::NotWellFormed, {}},
    {"PlainText", "Tarvelo preferences", ReadOutcome::NotWellFormed, {}},
    {"Binary", QByteArray("\x00\x01\xff\xfe<", 5), ReadOutcome::NotWellFormed, {}},
    {"DeclarationOnly", "<?xml version=\"1.0\"?>", ReadOutcome::NotWellFormed, {}},
    {"UnclosedRoot", "<ROOT>" + G, ReadOutcome::NotWellFormed, {}},
    {"RootPastFirstLine",
     "<ROOT>" + G + "\n<USERPREF><DUE>1</DUE></USERPREF></ROOT>",
     ReadOutcome::NotWellFormed,
     {}},
    {"MismatchedTags",
     "<ROOT>" + G + "<USERPREF><DUE>1</ARCHIVE></USERPREF></ROOT>",
     ReadOutcome::NotWellFormed,
     {}},
    {"TrailingGarbage", "<ROOT>" + G + "<USERPREF/></ROOT>junk", ReadOutcome::NotWellFormed, {}},
    {"TwoRoots", "<ROOT/><ROOT/>", ReadOutcome::NotWellFormed, {}},
    {"UndefinedEntity",
     "<ROOT>" + G + "<USERPREF><DUE>&nope;</DUE></USERPREF></ROOT>",
     ReadOutcome::NotWellFormed,
     {}},
    {"EntityExpansionBomb",
     "<!DOCTYPE ROOT [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
     "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
     "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><ROOT>" +
         G + "<USERPREF><DUE>&e;&e;&e;&e;&e;&e;&e;&e;</DUE></USERPREF></ROOT>",
     ReadOutcome::NotWellFormed,
     {}},
    {"DeepNestingUnclosed", deepNesting(), ReadOutcome::NotWellFormed, {}},
    {"RootWithoutChildren", "<ROOT/>", ReadOutcome::Incomplete, {}},
    {"RootWithOneChild", "<ROOT>" + G + "</ROOT>", ReadOutcome::Incomplete, {}},
    {"WhitespaceDoesNotCount", "<ROOT> " + G + " </ROOT>", ReadOutcome::Incomplete, {}},
    {"SectionsSwapped",
     "<ROOT><USERPREF><DUE>1</DUE></USERPREF>" + G + "</ROOT>",
     ReadOutcome::WrongStructure,
     {}},
    {"WrongRootName", "<TOP>" + G + "<USERPREF/></TOP>", ReadOutcome::WrongStructure, {}},
    {"NamesDifferInCase", "<root>" + G + "<USERPREF/></root>", ReadOutcome::WrongStructure, {}},
    {"TextBeforeGeneral", "<ROOT>x" + G + "<USERPREF/></ROOT>", ReadOutcome::WrongStructure, {}},
    {"EmptyGeneralChild",
     "<ROOT><GENERAL><PRODUCTNAME/></GENERAL><USERPREF><DUE>1</DUE></USERPREF></ROOT>",
     ReadOutcome::Incomplete,
     {}},
    {"EmptyKeyStopsReading",
     "<ROOT>" + G + "<USERPREF><DUE>1</DUE><DBHOST></DBHOST><ARCHIVE>1</ARCHIVE></USERPREF></ROOT>",
     ReadOutcome::Incomplete,
     {{"DUE", "1"}}},
    {"BlankKeyIsEmpty",
     "<ROOT>" + G + "<USERPREF><DUE> </DUE></USERPREF></ROOT>",
     ReadOutcome::Incomplete,
     {}},
    {"TextInUserprefIsAChildWithoutContent",
     "<ROOT>" + G + "<USERPREF>stray<DUE>1</DUE></USERPREF></ROOT>",
     ReadOutcome::Incomplete,
     {}},
    {"ElementAsValueReadsEmpty",
     "<ROOT>" + G + "<USERPREF><DUE><X>3</X></DUE></USERPREF></ROOT>",
     ReadOutcome::Read,
     {{"DUE", ""}}},
    {"EmptySections", "<ROOT><GENERAL/><USERPREF/></ROOT>", ReadOutcome::Read, {}},
    {"ThirdChildIgnored",
     "<ROOT>" + G + "<USERPREF><DUE>2</DUE></USERPREF><MORE/></ROOT>",
     ReadOutcome::Read,
     {{"DUE", "2"}}},
    {"AttributesCommentsAndCData",
     "<ROOT a=\"1\"><!-- c -->" + G + "<USERPREF><DUE x=\"y\"><![CDATA[<4>]]></DUE></USERPREF></ROOT>",
     ReadOutcome::Read,
     {{"DUE", "<4>"}}},
    {"Latin1Declaration",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ROOT>" + G +
         "<USERPREF><CURRENCY>\xa3</CURRENCY></USERPREF></ROOT>",
     ReadOutcome::Read,
     {{"CURRENCY", QString::fromUtf8("£")}}},
    {"CrLfEnding",
     "<ROOT>" + G + "<USERPREF><DUE>1</DUE></USERPREF></ROOT>\r\n<junk",
     ReadOutcome::Read,
     {{"DUE", "1"}}},
};

// The name becomes part of the test name, so it has to be unique in the table and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Table, PreferencesReaderFuzz, ::testing::ValuesIn(fuzzCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
