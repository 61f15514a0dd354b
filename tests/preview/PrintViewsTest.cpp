// The preview reports' texts, pinned by golden files, and their dispatch.
#include "PreviewFixture.h"

#include "app/Application.h"
#include "preview/ops/ReportText.h"

#include <QDir>
#include <functional>

using namespace previewtest;
using preview::Report;
using preview::Values;

namespace {

// The tests share two pieces of state: the global App, whose sprachversion some of them change,
// and responder, whose shown list keeps growing. A test that checks the messages of one step has
// to clear that list before it.
class Reports : public testenv::AppDatabaseTest {
  protected:
    // App is reset before the database opens, so no language left by an earlier test is in force.
    // The interval checks come last because they need the open connection.
    void SetUp() override {
        App.reset();
        openDatabase(QStringLiteral("preview"));
        addIntervalChecks(*conn);
    }
    // The base class closes down while App still holds the test's values; only then are they
    // dropped, so a changed sprachversion cannot reach the next test.
    void TearDown() override {
        testenv::AppDatabaseTest::TearDown();
        App.reset();
    }
    // Compares with the golden file; a differing text is kept beside the
    // build for a look.
    void expectGolden(const QString& name, const QString& text) {
        bool found = false;
        const QByteArray want = golden(name, &found);
        const QByteArray got = text.toUtf8();
        // The text is written before the assertions, because ASSERT_TRUE returns at once when the
        // golden file is missing. Without the Text flag the carriage returns reach the disk
        // unchanged.
        if (got != want) {
            QDir().mkpath(QStringLiteral("preview-actual"));
            QFile out(QStringLiteral("preview-actual/") + name);
            if (out.open(QIODevice::WriteOnly)) out.write(got);
        }
        // A failure here leaves only this helper; the calling test goes on with its next report,
        // so one run can show several differing texts.
        ASSERT_TRUE(found) << "missing golden file " << name.toStdString();
        EXPECT_EQ(got, want) << name.toStdString();
    }
    QStringList messages() const {
        QStringList out;
        for (const controls::DialogRequest& r : responder.shown)
            out << r.text;
        return out;
    }
};

// "a\rb\r" splits into a, b and an empty last piece, which is removed. The check comes first
// because removeLast would otherwise drop a real last line unnoticed. An empty report still splits
// into one empty piece, so last() is valid and the result is an empty list.
QStringList linesOf(const QString& report) {
    QStringList l = report.split(preview::kCR);
    EXPECT_TRUE(l.last().isEmpty()) << "the last line has its carriage return";
    l.removeLast();
    return l;
}

} // namespace

TEST_P(Reports, EveryBuilderMatchesItsGoldenFile) {
    const Values v = gaugeA1();
    struct Builder {
        const char* file;
        std::function<Report(const Values&)> build;
        const char* title;
    };
    // The function alone fixes the language here, as App.sprachversion does not change during the
    // loop. The titles are pinned one by one because they differ in form: English history and
    // German values have a colon and a blank before A-1, the others have neither.
    const Builder builders[] = {
        {"full-de.txt", PrintViews0, "VorschauA-1"},     {"full-en.txt", PrintViews0e, "PreviewA-1"},
        {"details-de.txt", PrintViews1, "VorschauA-1"},  {"details-en.txt", PrintViews1e, "PreviewA-1"},
        {"history-de.txt", PrintViews2, "VorschauA-1"},  {"history-en.txt", PrintViews2e, "Preview: A-1"},
        {"values-de.txt", PrintViews3, "Vorschau: A-1"}, {"values-en.txt", PrintViews3e, "PreviewA-1"},
        {"costs-de.txt", PrintViews4, "VorschauA-1"},    {"costs-en.txt", PrintViews4e, "PreviewA-1"},
    };
    for (const Builder& b : builders) {
        SCOPED_TRACE(b.file);
        const Report r = b.build(v);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.title, QString::fromUtf8(b.title));
        expectGolden(QString::fromLatin1(b.file), r.text);
    }
    // PrintViews5 serves both languages and goes by App.sprachversion at the time of the call, so
    // the same values give two texts.
    App.sprachversion = 0;
    Report list = PrintViews5(v);
    EXPECT_EQ(list.title, "Vorschau");
    expectGolden(QStringLiteral("list-de.txt"), list.text);
    App.sprachversion = 1;
    list = PrintViews5(v);
    EXPECT_EQ(list.title, "Preview");
    expectGolden(QStringLiteral("list-en.txt"), list.text);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(Reports, TheShapesOfTheLines) {
    const Values v = gaugeA1();
    const QStringList de = linesOf(PrintViews0(v).text);
    const QStringList en = linesOf(PrintViews0e(v).text);
    // The German report has the one extra empty line after the details.
    EXPECT_EQ(de.size(), en.size() + 1);
    const int dueDe = int(de.indexOf(u("Fällig am:     2025-02-01")));
    // indexOf gives -1 for a missing line, and the slice below would then start at the head of the
    // report.
    ASSERT_GT(dueDe, 0);
    EXPECT_EQ(de.mid(dueDe + 1, 3), (QStringList{"", "", u("PRÜFMITTELHISTORIE")}));
    const int dueEn = int(en.indexOf(QStringLiteral("Due until:     2025-02-01")));
    // Together with the size check above, the equation below holds only if both due lines have the
    // same index. The extra German line can therefore not stand before them.
    EXPECT_EQ(en.mid(dueEn + 1, 2), (QStringList{"", "GAGE HISTORY"}));
    // Apart from the fixed texts the lines correspond one to one.
    EXPECT_EQ(de.size() - dueDe, en.size() - dueEn + 1);
    EXPECT_EQ(de.last(), en.last());
    // The report ends with the last position line, no empty line.
    EXPECT_FALSE(de.last().isEmpty());

    // Row lines: history 83 characters, costs 64, list 88, whatever the values
    // (a note's line break counts among the 83).
    for (const QString& l : linesOf(PrintViews2(v).text).mid(4))
        EXPECT_EQ(l.size(), 83) << l.toStdString();
    const QStringList list = linesOf(PrintViews5(v).text);
    // Four head lines and three rows; the indexes 5 and 6 below rely on this count.
    ASSERT_EQ(list.size(), 7);
    for (const QString& l : list.mid(4))
        EXPECT_EQ(l.size(), 88) << l.toStdString();
    EXPECT_EQ(list[5].left(32), QStringLiteral("LANG-0123456789-0123456789-01   "));
    // A row with nothing after its first cell is still filled up: 3 + 85 = 88.
    EXPECT_EQ(list[6], "B-2" + QString(85, QLatin1Char(' ')));
}

// Numbers keep all their digits; texts keep their cut.
TEST_P(Reports, NumbersStandWholeAndTheLineGrows) {
    Values v = gaugeA1();
    v.standardValues = {{u("Bohrung Ø 20 mm, Toleranzfeld H7"), QStringLiteral("-12345.67890"),
                         QStringLiteral("12345.67890"), QStringLiteral("-.00500"),
                         QStringLiteral("Mikrometer")}};
    v.costs = {{QStringLiteral("2024-03-01"), QStringLiteral("Reparatur"), QStringLiteral("123456.78"),
                QStringLiteral("Franken"), QStringLiteral("Dreherei")}};
    // The name is cut to 26 characters and the unit to 9. The 7 characters of -.00500 are padded
    // to 14, but -12345.67890 has 12 and keeps three blanks, so it takes 15 and moves the rest of
    // the row.
    const QStringList values = linesOf(PrintViews3(v).text);
    EXPECT_EQ(values.last(),
              u("Bohrung Ø 20 mm, Toleranzf   -12345.67890   12345.67890   -.00500       Mikromete   "));
    // The amount has 9 characters and takes 12 places with its blanks instead of 10, so this line
    // has 66 characters, not 64.
    const QStringList costs = linesOf(PrintViews4e(v).text);
    EXPECT_EQ(costs.last(), u("2024-03-01    Reparatur           123456.78   Frank   Dreherei    "));
}

TEST_P(Reports, DispatchByKindSelectionAndLanguage) {
    struct Case {
        bool gauge;
        int kind;
        int language;
        const char* expect; // a golden file, "nothing" or "Error"
    };
    // Without a gauge only kind 0 gives a report, the list, and other kinds give nothing without a
    // message. With a gauge, kinds 0 to 4 choose a report and a kind outside them shows "Error".
    // Language 0 is German; 1 and 2 both give English.
    const Case cases[] = {
        {false, 0, 0, "list-de.txt"},   {false, 0, 2, "list-en.txt"},   {false, 1, 0, "nothing"},
        {false, 4, 1, "nothing"},       {false, 5, 0, "nothing"},       {false, -1, 1, "nothing"},
        {true, 0, 0, "full-de.txt"},    {true, 0, 1, "full-en.txt"},    {true, 1, 0, "details-de.txt"},
        {true, 1, 2, "details-en.txt"}, {true, 2, 0, "history-de.txt"}, {true, 2, 1, "history-en.txt"},
        {true, 3, 0, "values-de.txt"},  {true, 3, 1, "values-en.txt"},  {true, 4, 0, "costs-de.txt"},
        {true, 4, 1, "costs-en.txt"},   {true, 5, 0, "Error"},          {true, -1, 1, "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge << " kind " << c.kind << " language " << c.language);
        responder.shown.clear();
        App.sprachversion = c.language;
        Values v = gaugeA1();
        if (!c.gauge) v.statuspm = 0;
        const std::optional<Report> r = PrintViews(v, c.kind);
        const QString expect = QString::fromLatin1(c.expect);
        if (expect == "nothing" || expect == "Error") {
            EXPECT_FALSE(r.has_value());
            EXPECT_EQ(messages(), expect == "Error" ? QStringList{"Error"} : QStringList{});
            continue;
        }
        // The report is dereferenced below, so an empty result has to end the test here.
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(responder.shown.empty());
        bool found = false;
        EXPECT_EQ(r->text.toUtf8(), golden(expect, &found));
        EXPECT_TRUE(found);
    }
    // The tabs ask for their own kinds: list, edit, properties, history,
    // standard values, expenses.
    const int kinds[] = {0, 1, 0, 2, 3, 4};
    for (int tab = 0; tab < 6; ++tab)
        EXPECT_EQ(preview::reportKindForTab(tab), kinds[tab]) << tab;
}

TEST_P(Reports, AFailedFullReportHasNoText) {
    Values v = gaugeA1();
    // The failure must not pass on a half-built text: the title is set, the text is empty.
    v.index = 3; // its interval check names no step table
    Report r = PrintViews0(v);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_EQ(r.title, "VorschauA-1");
    EXPECT_EQ(messages(), QStringList{"Error PrintViews 1"});

    // A query that gives no cursor: the missing-object message, in the
    // report's own name.
    responder.shown.clear();
    exec(QStringLiteral("drop table vorgangpos"));
    // With index 3 the step table error could come first and hide the missing table.
    v.index = 1;
    r = PrintViews0e(v);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.title, "PreviewA-1");
    EXPECT_EQ(messages(), QStringList{"Keine Daten gefunden:PrintViews0e"});
}

// TEST_P bodies run only once instantiated. The golden names carry no back-end, so each one has to
// give the same bytes.
TARVELO_ON_ALL_BACKENDS(Reports);
