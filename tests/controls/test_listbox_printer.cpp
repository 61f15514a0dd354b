/*
 * Prints small lists into PDF files and checks the result in two ways. RecordingPrinter notes the
 * arguments and results of the overridable print steps, while wordsOf runs pdftotext on the
 * finished file and gives back the words of each page with their boxes. The fixture supplies a
 * temporary folder for the files and a responder that answers the page setup and print dialogs, so
 * it has to be in place before printTo is called. The test page has no margins, which lets the
 * expected positions follow directly from the column widths.
 */
#include "Screenshots.h"
#include "controls/ListBox.h"
#include "controls/ListboxPrinter.h"
#include "controls/TestResponder.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using controls::ListBox;
using controls::ListboxPrinter;

namespace {

// Both are in points. Expected positions below are worked out from this width, so changing it
// means recalculating them: columns of 100 and 200 fitted to 600 become 200 and 400.
constexpr int kPageWidth = 600;
constexpr int kPageHeight = 400;

// Records what the printer does, without changing it.
class RecordingPrinter : public ListboxPrinter {
  public:
    // The height is the one left behind by the base class after printing, not the one passed in.
    struct Cell {
        int row, column, x, y, width, height;
    };
    std::vector<Cell> cells;
    std::vector<int> headerResults;
    std::vector<std::vector<int>> positions;

  protected:
    void printCell(int row, int column, QPainter& g, int x, int y, int width, int& cellHeight) override {
        // The base call comes first because cellHeight is a reference it can change; recording
        // before it would keep the caller's value.
        ListboxPrinter::printCell(row, column, g, x, y, width, cellHeight);
        cells.push_back({row, column, x, y, width, cellHeight});
    }
    int printHeaders(int firstColumn, QPainter& g, float scale, std::vector<int>& columnPositions) override {
        // The positions are filled in through the reference, so they too are copied only after the
        // base call.
        const int result = ListboxPrinter::printHeaders(firstColumn, g, scale, columnPositions);
        // One entry per call. The tests read it as the y at which the heading area ends: the first
        // row's cells start 3 points below it.
        headerResults.push_back(result);
        positions.push_back(columnPositions);
        return result;
    }
};

// A 600 x 400 point page without margins, printed into a PDF file.
void preparePdf(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // The size is given in points so that printed coordinates and those reported by pdftotext use
    // the same unit.
    printer.setPageSize(QPageSize(QSizeF(kPageWidth, kPageHeight), QPageSize::Point, "test"));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Blocks for at most 30 seconds and returns what the program wrote to standard output. If the
// program cannot be started the string is empty, wordsOf then finds no pages, and the checks on
// the page count fail.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
};

// The words of every page with their boxes, in points.
std::vector<std::vector<Word>> wordsOf(const QString& pdf) {
    // With -bbox the tool writes markup with one page element per page and one word element per
    // word; the final "-" sends it to standard output. Characters such as & stay escaped in the
    // text of a Word.
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    std::vector<std::vector<Word>> pages;
    static const QRegularExpression pageRe("<page ");
    static const QRegularExpression wordRe(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    // The first piece is what stands before the first page element, so it is dropped. Empty output
    // splits into that single piece and gives no pages.
    for (const QString& page : html.split(pageRe).mid(1)) {
        std::vector<Word> words;
        for (auto m = wordRe.globalMatch(page); m.hasNext();) {
            const auto w = m.next();
            words.push_back({w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                             w.captured(4).toDouble(), w.captured(5)});
        }
        // A page without words is added as well, so the size of the result is the number of pages.
        pages.push_back(words);
    }
    return pages;
}

// Returns the first word that matches exactly, or null. The pointer points into the given vector
// and is valid only as long as that vector is unchanged, so callers keep the pages in a local
// variable and assert on the result before using it.
const Word* find(const std::vector<Word>& words, const QString& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

class ListboxPrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test prints into a folder
        // that does not exist.
        ASSERT_TRUE(dir.isValid());
        scope = std::make_unique<controls::ScopedResponder>(&responder);
    }
    QString pdf(const QString& name) const { return dir.filePath(name); }

    // Removes the folder with the PDF and PNG files when the fixture is destroyed.
    QTemporaryDir dir;
    controls::RecordingResponder responder;
    // Holds a pointer to responder and is declared after it, so it is destroyed first.
    std::unique_ptr<controls::ScopedResponder> scope;
};

} // namespace

TEST_F(ListboxPrinterTest, FitScalesColumnsToThePageAndStacksRows) {
    ListBox list;
    list.setColumnCount(2);
    list.setHasHeading(true);
    list.setHeading(0, "Ident-Nr.");
    list.setHeading(1, "Prüfmitteltyp");
    list.setColumnWidths("100,200");
    list.resize(320, 200);
    list.show();
    for (int i = 0; i < 3; ++i)
        list.addRow({QString("R%1").arg(i), "x"});

    RecordingPrinter printer;
    QPrinter job;
    preparePdf(job, pdf("fit.pdf"));
    // The second argument asks for fitting: the widths 100 and 200 add up to 300, so each is
    // scaled by 600 / 300 = 2.
    printer.printTo(&list, true, job);

    // An assertion rather than an expectation, since the next lines index into the list. No answer
    // was queued, and printing still went ahead after both dialogs.
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::PageSetup);
    EXPECT_EQ(responder.shown[1].kind, controls::DialogKind::Print);
    ASSERT_EQ(printer.positions.size(), 1u);
    EXPECT_EQ(printer.positions[0], (std::vector<int>{0, 200}));
    const int h = printer.headerResults[0];
    ASSERT_GT(h, 0);
    // Three rows of two columns, recorded row by row: cells 0, 2 and 4 are the first cells of the
    // rows.
    ASSERT_EQ(printer.cells.size(), 6u);
    EXPECT_EQ(printer.cells[0].width, 200);
    EXPECT_EQ(printer.cells[1].width, 400);
    EXPECT_EQ(printer.cells[1].x, 200);
    EXPECT_EQ(printer.cells[0].y, h + 3);
    // Each row starts h + 2 below the one before it. With h = 15 the rows start at 18, 35 and 52.
    EXPECT_EQ(printer.cells[2].y, 2 * h + 5);
    EXPECT_EQ(printer.cells[4].y, 3 * h + 7);
    EXPECT_TRUE(QFile::exists(pdf("fit.pdf")));

    // Without fit the columns keep their widths on screen.
    RecordingPrinter plain;
    QPrinter job2;
    preparePdf(job2, pdf("plain.pdf"));
    plain.printTo(&list, false, job2);
    EXPECT_EQ(plain.positions[0], (std::vector<int>{0, 100}));
    EXPECT_EQ(plain.cells[1].width, 200);
}

TEST_F(ListboxPrinterTest, HeadingsAndCellsSitWhereTheirAlignmentSays) {
    ListBox list;
    list.setColumnCount(3);
    list.setHasHeading(true);
    list.setHeading(0, "Kopf");
    list.setHeading(1, "Mittelkopf");
    list.setHeading(2, "Ende");
    list.setColumnWidths("100,100,100");
    // Column 0 is left without a setting and is expected to print at the left.
    list.setColumnAlignment(1, Qt::AlignHCenter);
    list.setColumnAlignment(2, Qt::AlignRight);
    list.resize(320, 200);
    list.show();
    list.addRow({"links", "Mitte", "rechts"});
    list.addRow({"unten", "", ""});
    list.setCellBold(1, 0, true);

    ListboxPrinter printer;
    QPrinter job;
    preparePdf(job, pdf("align.pdf"));
    printer.printTo(&list, true, job); // columns 200 points wide

    const auto pages = wordsOf(pdf("align.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    const auto& words = pages[0];
    // Dereferences its argument, so the words have to be asserted as found before it is used.
    const auto centre = [](const Word* w) { return (w->xMin + w->xMax) / 2; };
    ASSERT_TRUE(find(words, "Kopf") && find(words, "Mittelkopf") && find(words, "Ende"));
    // The columns run from 0 to 200, 200 to 400 and 400 to 600, so their middles are 100, 300 and
    // 500. All three headings are centred, even over the columns whose cells are aligned
    // otherwise.
    EXPECT_NEAR(centre(find(words, "Kopf")), 100, 2.0) << "a narrower heading is centred";
    EXPECT_NEAR(centre(find(words, "Mittelkopf")), 300, 2.0);
    EXPECT_NEAR(centre(find(words, "Ende")), 500, 2.0);
    ASSERT_TRUE(find(words, "links") && find(words, "Mitte") && find(words, "rechts"));
    EXPECT_NEAR(find(words, "links")->xMin, 3, 1.5);
    EXPECT_NEAR(centre(find(words, "Mitte")), 300, 2.0);
    // The right edge of the page less 3 points, mirroring the 3 points left of "links".
    EXPECT_NEAR(find(words, "rechts")->xMax, 597, 1.5);
    EXPECT_GT(find(words, "links")->yMin, find(words, "Kopf")->yMax) << "rows below the headings";

    // Shading of the first row, none on the second, and the column lines.
    const QString png = dir.filePath("align");
    // 144 dpi gives two pixels per point, which is the factor 2 in the pixel checks below. With
    // -singlefile no page number is added, so the picture is the given name plus ".png".
    run("pdftoppm", {"-r", "144", "-f", "1", "-l", "1", "-png", "-singlefile", pdf("align.pdf"), png});
    QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    ctltest::saveShot(page, "listbox-printer-align.png");
    const Word* links = find(words, "links");
    const Word* unten = find(words, "unten");
    // The middle in points is half the sum, and doubling it for the pixels leaves the plain sum: a
    // box from 20 to 30 has its middle at 25 points, pixel 50.
    const int row0 = int((links->yMin + links->yMax)); // points to pixels at 144 dpi
    const int row1 = int((unten->yMin + unten->yMax));
    // 150 points lies inside the first column, to the right of the short texts and clear of the
    // line at 200.
    EXPECT_EQ(page.pixelColor(2 * 150, row0), QColor(245, 245, 245));
    EXPECT_EQ(page.pixelColor(2 * 150, row1), QColor(255, 255, 255));
    // 380 points is far below the two rows, so only something drawn down the whole page can show
    // there. The point at 300, in the middle of the second column, is the blank counterpart.
    EXPECT_EQ(page.pixelColor(2 * 200, 2 * 380), QColor(221, 221, 221)) << "column line down to the bottom";
    EXPECT_EQ(page.pixelColor(2 * 300, 2 * 380), QColor(255, 255, 255));
}

TEST_F(ListboxPrinterTest, LongListBreaksPagesBeforeRowsThatDoNotFit) {
    ListBox list;
    list.setColumnCount(3);
    list.setHasHeading(true);
    list.setHeading(0, "Nr");
    list.setHeading(1, "Bezeichnung");
    list.setHeading(2, "Kostenstelle");
    list.setColumnWidths("60,300,140");
    list.resize(520, 200);
    list.show();
    const int rows = 150;
    for (int i = 0; i < rows; ++i) {
        // Padded to three digits, as in "Zeile007". The number belongs to the first word of the
        // row only, so a wrapped row is still counted once.
        QString text = QString("Zeile%1").arg(i, 3, 10, QChar('0'));
        // Every seventh row wraps onto several lines.
        if (i % 7 == 3) text += QString(" lang").repeated(60);
        list.addRow({QString::number(i), text, QString("KST%1").arg(i % 5)});
    }

    ListboxPrinter printer;
    QPrinter job;
    preparePdf(job, pdf("long.pdf"));
    printer.printTo(&list, true, job);

    const auto pages = wordsOf(pdf("long.pdf"));
    ASSERT_GT(pages.size(), 5u);
    // A second count, independent of the splitting in wordsOf. If pdfinfo gives nothing, the
    // capture is empty, converts to 0 and fails the comparison.
    const auto info = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {pdf("long.pdf")}));
    EXPECT_EQ(info.captured(1).toInt(), int(pages.size()));
    // Runs on across the pages, unlike lastY, which starts again at the top of each one. A row
    // lost, repeated or out of order at a page break makes the numbers disagree.
    int expected = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& words = pages[p];
        SCOPED_TRACE(p);
        ASSERT_TRUE(find(words, "Nr") && find(words, "Bezeichnung") && find(words, "Kostenstelle"))
            << "every page starts with the headings";
        EXPECT_LT(find(words, "Nr")->yMax, 20);
        double lastY = 0;
        for (const Word& w : words) {
            EXPECT_LE(w.yMax, kPageHeight + 0.5) << "no text runs past the page: " << w.text.toStdString();
            if (w.text.startsWith("Zeile")) {
                EXPECT_EQ(w.text, QString("Zeile%1").arg(expected, 3, 10, QChar('0')));
                EXPECT_GT(w.yMin, lastY);
                lastY = w.yMin;
                ++expected;
            }
        }
        // Still 0 if no row starts on this page, so a page with headings alone is caught, and so
        // is one holding only the rest of a wrapped row.
        EXPECT_GT(lastY, 0) << "no page without rows";
    }
    EXPECT_EQ(expected, rows) << "every row once, in order";
    // Only when the variable is set is page 2 also written as a picture into the folder it names.
    // Nothing is checked on it.
    if (!qEnvironmentVariable("TARVELO_SHOTS").isEmpty())
        run("pdftoppm", {"-r", "100", "-f", "2", "-l", "2", "-png", "-singlefile", pdf("long.pdf"),
                         qEnvironmentVariable("TARVELO_SHOTS") + "/listbox-printer-page2"});
}

// A text wider than its column wraps at its blanks; a word wider than the
// column is set smaller, and broken only when even that does not fit: all of
// it printed, none of it past the column's lines.
TEST_F(ListboxPrinterTest, ATextWiderThanItsColumnIsPrintedWholeInsideIt) {
    ListBox list;
    list.setColumnCount(3);
    list.setHasHeading(true);
    list.setHeading(0, "Ident");
    list.setHeading(1, "Hersteller");
    list.setHeading(2, "Typ");
    list.setColumnWidths("90,70,100");
    list.resize(280, 200);
    list.show();
    // One text with blanks and two characters that come back escaped, two single words of growing
    // length, and one short text that fits as it is.
    const QStringList makers{QString::fromUtf8("Müller & O'Brien"),
                             QString::fromUtf8("Präzisionsmesstechnik"),
                             QString::fromUtf8("Feinmessgerätebaugesellschaftsverwaltung"), "Abc"};
    for (int i = 0; i < makers.size(); ++i)
        list.addRow({QString("H-%1").arg(i), makers[i], "Messschieber"});

    ListboxPrinter printer;
    QPrinter job;
    preparePdf(job, pdf("narrow.pdf"));
    // Without fitting the widths stay 90, 70 and 100, so the column under test runs from 90 to 160
    // points.
    printer.printTo(&list, false, job);

    const auto pages = wordsOf(pdf("narrow.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    // Undoes the escaping left in the words by wordsOf, so that they can be compared with the
    // original names.
    const auto plain = [](QString t) {
        return t.replace("&amp;", "&").replace("&apos;", "'").replace("&#39;", "'").replace("&quot;", "\"");
    };
    // The column's words from one row's top to the next row's.
    std::vector<double> tops;
    for (const Word& w : pages[0])
        if (w.xMax <= 90 && w.text.startsWith("H-")) tops.push_back(w.yMin);
    ASSERT_EQ(tops.size(), std::size_t(makers.size()));
    // An end for the last row, so that tops[i + 1] exists for every maker.
    tops.push_back(kPageHeight);
    for (int i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(makers[i].toStdString());
        QString printed;
        for (const Word& w : pages[0]) {
            // Keeps the words that start in the middle column and in this row. The one point of
            // slack admits a box that begins slightly above the row's first word, and as it is
            // taken off both limits no word falls into two rows.
            if (w.xMin < 90 || w.xMin >= 160 || w.yMin < tops[i] - 1 || w.yMin >= tops[i + 1] - 1) continue;
            EXPECT_GE(w.xMin, 90.5) << w.text.toStdString();
            EXPECT_LE(w.xMax, 159.5) << w.text.toStdString();
            printed += plain(w.text);
        }
        // Words and broken pieces were joined without blanks, so the blanks go from the expected
        // text too: "Müller & O'Brien" is compared as "Müller&O'Brien".
        EXPECT_EQ(printed, QString(makers[i]).remove(' '));
    }
    const Word* abc = find(pages[0], "Abc");
    const Word* ident = find(pages[0], "H-3");
    ASSERT_TRUE(abc && ident);
    // Equal box heights stand for equal font sizes; "H-3" is the neighbour in the same row.
    EXPECT_NEAR(abc->yMax - abc->yMin, ident->yMax - ident->yMin, 0.5) << "a text that fits keeps its size";
}

TEST_F(ListboxPrinterTest, EmptyListPrintsOnePageWithHeadingsAndLines) {
    ListBox list;
    list.setColumnCount(2);
    list.setHasHeading(true);
    list.setHeading(0, "Datum");
    list.setHeading(1, "Vorgang");
    list.setColumnWidths("100,100");
    list.show();
    ListboxPrinter printer;
    QPrinter job;
    preparePdf(job, pdf("empty.pdf"));
    // No row was added, yet the job must produce a page rather than end without one.
    printer.printTo(&list, true, job);
    const auto pages = wordsOf(pdf("empty.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(find(pages[0], "Datum") && find(pages[0], "Vorgang"));
}

TEST_F(ListboxPrinterTest, CancellingEitherDialogPrintsNothing) {
    ListBox list;
    list.addRow("a");
    for (int cancelAt : {0, 1}) {
        // A responder of its own for each pass, so that shown counts only this pass's dialogs and
        // no answer is left over.
        controls::RecordingResponder r;
        controls::ScopedResponder s(&r);
        // Answers are used in the order queued. For 0 the first dialog is rejected; for 1 the
        // first is accepted and the second rejected, which makes two dialogs shown.
        if (cancelAt == 1) r.queueAnswer(int(QDialog::Accepted));
        r.queueAnswer(int(QDialog::Rejected));
        ListboxPrinter printer;
        QPrinter job;
        const QString file = pdf(QString("cancel%1.pdf").arg(cancelAt));
        preparePdf(job, file);
        printer.printTo(&list, true, job);
        EXPECT_EQ(r.shown.size(), std::size_t(cancelAt + 1));
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(ListboxPrinterTest, ListWithoutHeadingsStillLinesUpItsCells) {
    ListBox list;
    list.setColumnCount(2);
    list.setColumnWidths("100,100");
    list.show();
    list.addRow({"a", "b"});
    RecordingPrinter printer;
    int headerCalls = 0;
    // The comma expression counts the call and returns 10. Were the hook used without headings,
    // both the count and the first row's y would show it.
    printer.setDrawHeaderHook([&](QPainter&) { return ++headerCalls, 10; });
    QPrinter job;
    preparePdf(job, pdf("noheading.pdf"));
    printer.printTo(&list, true, job);
    EXPECT_EQ(headerCalls, 0);
    // printHeaders is called even without headings. It reports no height, and the columns are
    // still placed: 100 and 100 fitted to 600 give 300 each.
    EXPECT_EQ(printer.headerResults[0], 0);
    EXPECT_EQ(printer.cells[1].x, 300);
    EXPECT_EQ(printer.cells[0].y, 3);
}

TEST_F(ListboxPrinterTest, HeaderAreaComesFromTheDrawHeaderHook) {
    ListBox list;
    list.setColumnCount(1);
    list.setHasHeading(true);
    list.setHeading(0, "H");
    list.show();
    list.addRow("a");
    RecordingPrinter printer;
    printer.setDrawHeaderHook([](QPainter&) { return 40; });
    QPrinter job;
    preparePdf(job, pdf("header.pdf"));
    printer.printTo(&list, true, job);
    // The hook's 40 points come first and the heading's own height is added to them; the rows then
    // follow at the usual distance of 3.
    EXPECT_GT(printer.headerResults[0], 40);
    EXPECT_EQ(printer.cells[0].y, printer.headerResults[0] + 3);
}
