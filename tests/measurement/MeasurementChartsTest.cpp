// The rating diagram, the step history chart and the default-value dialog,
// drawn and driven offscreen against the main window's controls.
#include "../controls/Screenshots.h"
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "mainwindow/Window1.h"
#include "measurement/DialogVorgabewert.h"
#include "measurement/GraphCanvas.h"
#include "measurement/WindowDiagram.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Each pen has its own colour, so one exact pixel colour tells what was drawn there: red for the
// curve and its dots, maroon for the drop lines, green for the average, grey for grid and band
// lines. The checks allow no tolerance, so a blended edge pixel would match none of them.
const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 150, 0);
const QColor kGrey(200, 200, 200);
const QColor kWhite(255, 255, 255);

// Renders the canvas without a visible window and turns it into a plain 32-bit image, so the pixel
// checks don't depend on the format of the pixmap. The static counter runs on across the tests of
// one process; a picture's number therefore depends on which tests ran before.
QImage drawn(controls::Canvas* canvas) {
    QImage img = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    static int n = 0;
    ctltest::saveShot(img, QStringLiteral("chart%1.png").arg(n++));
    return img;
}

// The colours of an image at points, as "r,g,b" texts.
QString colourAt(const QImage& img, int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}
// Must keep the same format as colourAt, because the checks compare the two texts; a failure then
// prints readable colour numbers.
QString name(const QColor& c) {
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Whether any pixel of the image has the colour.
bool hasColour(const QImage& img, const QColor& c) {
    // Only an exact match counts. The tests use it mainly to prove absence, often on a cropped
    // copy that leaves out the place where the colour is expected.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c) return true;
    return false;
}

class MeasurementCharts : public ::testing::Test {
  protected:
    void SetUp() override {
        // One test switches the language to 1, so it is set back here before any window is made.
        App.sprachversion = 0;
        main = Window1::get();
    }
    void TearDown() override {
        // exists() is asked first because get() would make a missing window just to delete it. The
        // dialogs go before the main window whose controls they use; deleting a null entry does
        // nothing.
        for (QDialog* d :
             {static_cast<QDialog*>(WindowDiagram1::exists() ? WindowDiagram1::get() : nullptr),
              static_cast<QDialog*>(DialogVorgabewert::exists() ? DialogVorgabewert::get() : nullptr)})
            delete d;
        delete main;
    }

    // History rows of the main window: date, kind and rating.
    void history(const std::vector<std::tuple<const char*, int, int>>& rows) {
        controls::ListBox* l = main->HistorieListBox1;
        l->deleteAllRows();
        for (const auto& [date, kind, rating] : rows) {
            // The cells count from zero: 1 is the date, 6 the kind, 8 the rating. The others stay
            // empty.
            QStringList cells(9);
            cells[1] = QString::fromLatin1(date);
            cells[6] = QString::number(kind);
            cells[8] = QString::number(rating);
            l->addRow(cells);
        }
    }

    Window1* main = nullptr;
    controls::RecordingResponder responder;
    // Declared after the responder it points to, so it is destroyed first and never holds a dead
    // pointer.
    controls::ScopedResponder scope{&responder};
};

TEST_F(MeasurementCharts, TheRatingDiagramDrawsTheWorkedExample) {
    history({{"2024-01-10", 10, 0},
             {"2024-02-01", 9, 80},
             {"2024-03-01", 8, 60},
             {"2024-03-05", 1, 0},
             {"2024-04-01", 9, 100},
             {"2024-05-01", 9, 40}});
    // Sum and count have to agree with the rated rows above: 80 + 60 + 100 + 40 = 280 over 4 rows,
    // an average of 70. The rows of kind 10 and 1 give no point.
    App.rating = 280;
    App.ratingcount = 4;
    WindowDiagram1* w = WindowDiagram1::get();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Diagramm"));
    const QImage img = drawn(w->Canvas1);
    ASSERT_EQ(img.size(), QSize(510, 230));
    // The expected points follow from y = 200 - 1.5 * rating and a step of 480 / 4 = 120 from x =
    // 30. So 80 lies at (30, 80), 60 at (150, 110), and the average 70 at y = 95. The curve covers
    // the average where they cross, hence red at (90, 95). The grid lines for 75 and 25 fall on
    // 87.5 and 162.5 and are expected at 88 and 163.
    const struct {
        int x, y;
        QColor colour;
    } pixels[] = {
        // each point (red where the next line leaves it, else its drop line's), nothing above
        {30, 80, kRed},        {150, 110, kRed},    {270, 50, kRed},     {390, 140, kMaroon},
        {150, 106, kWhite},    {270, 46, kWhite},   {390, 136, kWhite},  {90, 95, kRed},
        {210, 80, kRed},       {330, 95, kRed},                          // lines between them
        {150, 150, kMaroon},   {390, 170, kMaroon}, {270, 120, kMaroon}, // drop lines
        {460, 95, kGreen},     {40, 95, kGreen},                         // the average 70 %
        {470, 50, kGrey},      {470, 125, kGrey},   {470, 163, kGrey},   {470, 88, kGrey}, // the grid
        {470, 200, Qt::black}, {30, 35, Qt::black},                                        // the axes
        {470, 30, kWhite},     {500, 100, kWhite},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(colourAt(img, p.x, p.y), name(p.colour)) << p.x << "," << p.y;
}

TEST_F(MeasurementCharts, TheRatingDiagramsEdgeCases) {
    // No rated transaction: frame and grid, no average and no curve.
    history({{"2024-01-10", 10, 0}});
    App.rating = 0;
    App.ratingcount = 0;
    QImage img = drawn(WindowDiagram1::get()->Canvas1);
    EXPECT_FALSE(hasColour(img, kGreen));
    EXPECT_FALSE(hasColour(img, kMaroon));
    EXPECT_EQ(colourAt(img, 470, 50), name(kGrey));
    // The next get() then makes a new window, which takes up the new rows, totals and language.
    delete WindowDiagram1::get();

    // One rated row: a dot on the y axis with its drop line and no connecting line.
    history({{"2024-02-01", 9, 0}});
    App.rating = 0;
    App.ratingcount = 1;
    App.sprachversion = 1;
    WindowDiagram1* w = WindowDiagram1::get();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Diagram"));
    img = drawn(w->Canvas1);
    EXPECT_EQ(colourAt(img, 30, 200), name(kMaroon));
    EXPECT_EQ(colourAt(img, 100, 200), name(kGreen)); // the average 0 lies on the x axis
    // The crop starts at x = 32 and ends above y = 198, which leaves out the dot at (30, 200).
    EXPECT_FALSE(hasColour(img.copy(32, 0, 478, 198), kRed));
    delete w;

    // More rated rows than pixels: the step is 0 and every point lies on the y axis.
    std::vector<std::tuple<const char*, int, int>> many(500, {"", 9, 50});
    history(many);
    App.rating = 25000;
    App.ratingcount = 500;
    img = drawn(WindowDiagram1::get()->Canvas1);
    // In whole numbers 480 / 500 is 0. A rating of 50 gives y = 200 - 75 = 125, from where the
    // drop lines cover the axis downwards; above it the axis stays black.
    EXPECT_EQ(colourAt(img, 30, 125), name(kMaroon));
    EXPECT_EQ(colourAt(img, 30, 120), name(Qt::black));
    EXPECT_FALSE(hasColour(img.copy(33, 0, 477, 230), kMaroon));
}

class StepHistoryChart : public ::testing::Test {
  protected:
    void SetUp() override {
        w = WindowDiagram2::get(); // with no database the list stays empty
        w->ListBox1->deleteAllRows();
    }
    // The QPointer turns null if the window is already gone, and the delete is then harmless.
    void TearDown() override { delete w.data(); }
    void values(const std::vector<const char*>& vs) {
        w->ListBox1->deleteAllRows();
        // The measured value is the third cell, passed on as text; the first two are fixed
        // fillers.
        for (const char* v : vs)
            w->ListBox1->addRow(
                QStringList{QStringLiteral("1"), QStringLiteral("0"), QString::fromLatin1(v)});
    }
    QPointer<WindowDiagram2> w;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TEST_F(StepHistoryChart, DrawsTheWorkedExampleAtBothMagnifications) {
    values({"10", "10.5", "11"});
    const struct {
        const char* magnification;
        int maxLine, minLine;
        // The centre line is y = 100 and the band reaches 10 pixels times the magnification to
        // either side, with the largest value on top. At 2.00 the values 10, 10.5 and 11 lie at y
        // = 120, 100 and 80, spaced 480 / 3 = 160 pixels apart.
        int y1, y3;
    } cases[] = {{"1.00", 90, 110, 110, 90}, {"2.00", 80, 120, 120, 80}};
    for (const auto& c : cases) {
        ASSERT_TRUE(w->PopupMenu1->setText(QString::fromLatin1(c.magnification)));
        const QImage img = drawn(w->Canvas1);
        SCOPED_TRACE(c.magnification);
        EXPECT_EQ(colourAt(img, 470, c.maxLine), name(kGrey));
        EXPECT_EQ(colourAt(img, 470, 100), name(kGrey));
        EXPECT_EQ(colourAt(img, 470, c.minLine), name(kGrey));
        EXPECT_EQ(colourAt(img, 30, c.y1), name(kRed));
        EXPECT_EQ(colourAt(img, 190, 100), name(kRed));
        EXPECT_EQ(colourAt(img, 350, c.y3), name(kRed));
        EXPECT_EQ(colourAt(img, 110, (c.y1 + 100) / 2), name(kRed)); // the line from the first to the second
        EXPECT_EQ(colourAt(img, 420, 100), name(kGrey));             // nothing right of the last point
        EXPECT_EQ(colourAt(img, 470, 200), name(Qt::black));
        EXPECT_EQ(w->EditField1->text(), QStringLiteral("Min:10"));
        EXPECT_EQ(w->EditField2->text(), QStringLiteral("Max:11"));
    }
}

TEST_F(StepHistoryChart, EdgeCases) {
    // No rows: the band collapses on the centre line, no points.
    QImage img = drawn(w->Canvas1);
    EXPECT_EQ(w->EditField1->text(), QStringLiteral("Min:0"));
    EXPECT_EQ(w->EditField2->text(), QStringLiteral("Max:0"));
    EXPECT_EQ(colourAt(img, 470, 100), name(kGrey));
    EXPECT_FALSE(hasColour(img, kRed));

    // One row: a dot on the centre line at the y axis.
    values({"2.5"});
    img = drawn(w->Canvas1);
    // With a single value minimum and maximum are equal, so there is no range to scale by and the
    // point belongs on the centre.
    EXPECT_EQ(colourAt(img, 30, 100), name(kRed));
    EXPECT_EQ(w->EditField1->text(), QStringLiteral("Min:2.5"));
    EXPECT_FALSE(hasColour(img.copy(33, 0, 477, 200), kRed));

    // More rows than pixels: every point on the y axis.
    std::vector<const char*> many(600, "1");
    // One differing value gives the band a range: 0 is the minimum at y = 110, the 599 ones the
    // maximum at y = 90. The step 480 / 600 is 0 in whole numbers.
    many[0] = "0";
    values(many);
    img = drawn(w->Canvas1);
    EXPECT_EQ(colourAt(img, 30, 110), name(kRed));
    EXPECT_EQ(colourAt(img, 30, 90), name(kRed));
    EXPECT_FALSE(hasColour(img.copy(33, 0, 477, 200), kRed));
}

TEST_F(MeasurementCharts, TheDefaultValueDialogGivesTheWorkedExample) {
    main->VorgabeEditField1->setText(QStringLiteral("10.00000"));
    main->VorgabeEditField2->setText(QStringLiteral(".02000"));
    main->VorgabeEditField3->setText(QStringLiteral("-.01000"));
    // The stored values count in units of 0.00001, so 1000000 is 10.00000. The inner limits are
    // nominal plus tolerance: 1002000 and 999000. The outer limits lie half of the 400 further
    // out, at 1002200 and 998800.
    App.vorgabesollwertvalue = 1000000;
    App.vorgabeotvalue = 2000;
    App.vorgabeutvalue = -1000;
    App.vorgabemuvalue = 400;
    DialogVorgabewert* d = DialogVorgabewert::get();
    EXPECT_EQ(d->StaticText5->text(), QStringLiteral("10.00000"));
    EXPECT_EQ(d->EditField1->text(), QStringLiteral("10.02000"));
    EXPECT_EQ(d->EditField2->text(), QStringLiteral("9.99000"));
    EXPECT_EQ(d->StaticText11->text(), QStringLiteral("10.02200"));
    EXPECT_EQ(d->StaticText12->text(), QStringLiteral("9.98800"));

    // Untouched limits write the stored tolerances back.
    main->VorgabeEditField2->setText(QStringLiteral("7"));
    d->PushButton2_Action();
    EXPECT_EQ(main->VorgabeEditField2->text(), QStringLiteral(".02000"));
    EXPECT_EQ(main->VorgabeEditField3->text(), QStringLiteral("-.01000"));

    // Point and comma both serve as decimal mark. The tolerances are the limits minus the nominal
    // 10.00000, and the outer limits move along, still .00200 further out.
    d->EditField1->setText(QStringLiteral("10.05"));
    d->EditField2->setText(QStringLiteral("9,97"));
    d->PushButton2_Action();
    EXPECT_EQ(main->VorgabeEditField2->text(), QStringLiteral(".05000"));
    EXPECT_EQ(main->VorgabeEditField3->text(), QStringLiteral("-.03000"));
    EXPECT_EQ(d->StaticText6->text(), QStringLiteral(".05000"));
    EXPECT_EQ(d->StaticText7->text(), QStringLiteral("-.03000"));
    EXPECT_EQ(d->StaticText11->text(), QStringLiteral("10.05200"));
    EXPECT_EQ(d->StaticText12->text(), QStringLiteral("9.96800"));
    EXPECT_EQ(d->StaticText5->text(), QStringLiteral("10.00000"));
    EXPECT_TRUE(responder.shown.empty());

    // An empty or unreadable limit is refused and changes nothing.
    for (const char* bad : {"", "abc", "10.0.1", "1e3"}) {
        // Cleared for each text, so that the count shows exactly one message per refusal. The
        // second limit still holds a valid 9,97, which leaves the first as the only cause.
        responder.shown.clear();
        d->EditField1->setText(QString::fromLatin1(bad));
        d->PushButton2_Action();
        EXPECT_EQ(responder.shown.size(), 1u) << bad;
        EXPECT_EQ(main->VorgabeEditField2->text(), QStringLiteral(".05000")) << bad;
        EXPECT_EQ(d->StaticText6->text(), QStringLiteral(".05000")) << bad;
    }

    // "Schliessen" leaves the main window's graph with the plain scale.
    GraphCanvas probe;
    // The probe needs the size of the real graph before it draws, since the two surfaces are
    // compared as a whole.
    probe.resize(main->GraphCanvas1->size());
    probe.DrawStdScale();
    d->PushButton1_Action();
    // No event loop runs here, so a deferred delete would stay queued and the dialog would still
    // exist. After this d must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(DialogVorgabewert::exists());
    EXPECT_EQ(main->GraphCanvas1->surface(), probe.surface());
}

TEST_F(MeasurementCharts, TheDefaultValueDialogWithoutUncertaintyHasNoOuterLimits) {
    // Zero and a negative value both have to leave the outer limits empty.
    for (int mu : {0, -4}) {
        App.vorgabesollwertvalue = 50000;
        App.vorgabeotvalue = 10;
        App.vorgabeutvalue = -70000;
        App.vorgabemuvalue = mu;
        DialogVorgabewert* d = DialogVorgabewert::get();
        EXPECT_EQ(d->EditField1->text(), QStringLiteral(".50010"));
        // 50000 - 70000 = -20000: a tolerance larger than the nominal value gives a negative
        // limit.
        EXPECT_EQ(d->EditField2->text(), QStringLiteral("-.20000"));
        EXPECT_EQ(d->StaticText11->text(), QString());
        d->EditField1->setText(QStringLiteral("0.123456"));
        d->PushButton2_Action();
        // The sixth decimal is rounded, not cut: 0.123456 becomes 12346, and 12346 - 50000 =
        // -37654. An upper limit below the nominal value is accepted and gives a negative
        // tolerance.
        EXPECT_EQ(main->VorgabeEditField2->text(), QStringLiteral("-.37654"));
        EXPECT_EQ(d->StaticText11->text(), QString());
        EXPECT_EQ(d->StaticText12->text(), QString());
        // Without this the next pass would get the same dialog again instead of one built from the
        // new value.
        delete d;
    }
}

} // namespace
