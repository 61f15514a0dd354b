/*
 * Draws two line charts: the ratings of a gauge's checks, and the course of one test step's
 * measured values. Both windows are built by get(), share the panel and pen helpers and do their
 * drawing in the canvas's paint hook. The charts keep no points of their own: each paint reads the
 * list cells again, for WindowDiagram1 from the list set in history(), for WindowDiagram2 from its
 * own ListBox1. A refresh is therefore enough after the data or the magnification changes.
 */
#include "measurement/WindowDiagram.h"

#include "app/Application.h"
#include "controls/DialogFrame.h"
#include "controls/Layout.h"
#include "measurement/MeasuredValueLists.h"
#include "search/ops/RatedChecks.h"

#include <QPainter>
#include <QPointer>
#include <cmath>

namespace diagram {

// Rounds to the nearest pixel with halves going up: 72.5 becomes 73 and -12.5 becomes -12.
// Limiting the value to a million either way first keeps the cast to int defined, even for
// infinities; NaN would pass the limits unnoticed and is handled before.
int pixel(double y) {
    if (std::isnan(y)) return 0;
    return static_cast<int>(std::floor(std::max(-1.0e6, std::min(1.0e6, y)) + 0.5));
}

} // namespace diagram

namespace {

using diagram::pixel;

QPointer<WindowDiagram1> gRating;
QPointer<WindowDiagram2> gHistory;

void chartFont(QPainter& g, int size, bool bold, bool italic) {
    QFont f(QStringLiteral("Helvetica"));
    f.setPixelSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    g.setFont(f);
}

// Changes a copy of the current pen, so the width set earlier survives a change of colour; a pen
// made from the colour alone would fall back to width 1.
void setColour(QPainter& g, const QColor& c) {
    QPen p = g.pen();
    p.setColor(c);
    g.setPen(p);
}

void setPenWidth(QPainter& g, int width) {
    QPen p = g.pen();
    p.setWidth(width);
    g.setPen(p);
}

// The white panel and the canvas over it, as both diagram windows have them.
void buildPanel(QDialog* w, QFrame*& rectangle, controls::Canvas*& canvas) {
    rectangle = new QFrame(w);
    rectangle->setGeometry(20, 14, 510, 230);
    rectangle->setAutoFillBackground(true);
    QPalette white = rectangle->palette();
    white.setColor(QPalette::Window, Qt::white);
    rectangle->setPalette(white);
    // The canvas is a child of the panel, so its position 0,0 is the panel's corner and it covers
    // the panel fully.
    canvas = new controls::Canvas(rectangle);
    canvas->setGeometry(0, 0, 510, 230);
    canvas->setAutoFillBackground(true);
    canvas->setPalette(white);
    canvas->setFocusPolicy(Qt::NoFocus);
}

void movableModal(QDialog* w, const QString& title, int width, int height) {
    controls::frameDialog(w, title, {.width = width, .height = height});
    // However it ends (Escape too), the next opening builds a new instance.
    QObject::connect(w, &QDialog::finished, w, &QObject::deleteLater);
}

} // namespace

// ---- WindowDiagram1 --------------------------------------------------------------

WindowDiagram1* WindowDiagram1::get() {
    if (!gRating) {
        gRating = new WindowDiagram1();
        gRating->Event_Open();
    }
    return gRating;
}

bool WindowDiagram1::exists() {
    return !gRating.isNull();
}

WindowDiagram1::WindowDiagram1() {
    movableModal(this, QStringLiteral("Diagramm"), 550, 294);
    buildPanel(this, Rectangle1, Canvas1);
    Canvas1->setPaintHook([this](QPainter& g) { Canvas1_Paint(g); });
    PushButton1 = new controls::PushButton(QStringLiteral("Schliessen"), this);
    PushButton1->setGeometry(450, 256, 80, 20);
    controls::setPixelFont(PushButton1, 12);
    PushButton1->setDefault(true);
    connect(PushButton1, &controls::PushButton::action, this, &WindowDiagram1::PushButton1_Action);
}

WindowDiagram1::~WindowDiagram1() = default;

// The constructor sets the German title; this replaces it according to the language.
void WindowDiagram1::Event_Open() {
    setWindowTitle(App.sprachversion == 0 ? QStringLiteral("Diagramm") : QStringLiteral("Diagram"));
}

void WindowDiagram1::PushButton1_Action() {
    close();
}

// Returns a reference to one shared pointer, so the list to chart can be assigned through it. The
// QPointer turns null when that list is destroyed, and the chart is then drawn without points.
QPointer<controls::ListBox>& WindowDiagram1::history() {
    static QPointer<controls::ListBox> list;
    return list;
}

void WindowDiagram1::Canvas1_Paint(QPainter& g) {
    const int H = Canvas1->height();
    const int W = Canvas1->width();
    const double B = H - 30;
    const auto y = [B](double percent) { return pixel(B - percent * 1.5); };

    chartFont(g, 16, true, true);
    g.drawText(200, 15, App.sprachversion == 0 ? QStringLiteral("Bewertung") : QStringLiteral("Rating"));
    chartFont(g, 9, true, false);
    const int labels[] = {100, 75, 50, 25, 0};
    for (int v : labels)
        g.drawText(2, y(v), QString::number(v) + QLatin1Char('%'));
    g.drawLine(30, y(0), W - 30, y(0));
    g.drawLine(30, y(0), 30, 30);
    setColour(g, QColor(200, 200, 200));
    for (int v : {25, 50, 75, 100})
        g.drawLine(30, y(v), W - 30, y(v));

    // The title, axes and grid are already drawn at this point. Returning here also protects the
    // division by ratingcount below.
    if (App.ratingcount == 0) return;
    controls::ListBox* history = WindowDiagram1::history();
    const int rows = history ? history->listCount() : 0;
    // Decides which rows get a place on the x axis; the stricter test below decides which of them
    // get a point.
    const auto isCheck = [&](int row) {
        return ratedchecks::isCheck(measuredvalues::leadingInt(history->cell(row, 6)));
    };
    // A check booked with a verdict only has no rating: it is no point of
    // the curve and no part of the average, which is not one of 0.
    const auto rated = [&](int row) {
        return ratedchecks::counts(measuredvalues::leadingInt(history->cell(row, 6)), history->cell(row, 8));
    };
    double sum = 0;
    int ratedCount = 0;
    for (int row = 0; row < rows; ++row)
        if (rated(row)) {
            sum += measuredvalues::leadingNumber(history->cell(row, 8));
            ++ratedCount;
        }
    // Ratings of 80 and 90 beside one unrated check average 85, not 57; the line then lies at 200
    // - 127.5 = 72.5, rounded to 73. Without rated checks there is no line and no division by
    // zero.
    if (ratedCount > 0) {
        setColour(g, QColor(0, 150, 0));
        chartFont(g, 9, false, false);
        const double average = sum / ratedCount;
        g.drawLine(30, y(average), W - 30, y(average));
        g.drawText(W - 27, y(average), QString::number(std::floor(average + 0.5), 'f', 0) + QLatin1Char('%'));
    }

    setColour(g, QColor(255, 0, 0));
    setPenWidth(g, 2);
    // The width is divided evenly and rounded down: with 510 pixels and 5 checks the step is 96,
    // giving x positions 30, 126, 222, 318 and 414.
    const int step = static_cast<int>(std::floor(double(W - 30) / App.ratingcount));
    int k = 0;
    int previousY = 0;
    bool previousRated = false;
    for (int row = 0; row < rows; ++row) {
        if (!isCheck(row)) continue;
        const int x = 30 + k * step;
        // The drop line of the previous check left the pen dark red, so it is set back for the
        // label and the curve.
        setColour(g, QColor(255, 0, 0));
        g.drawText(x, H - 15, history->cell(row, 1));
        // Counted before the rating test, so an unrated check still takes up its place and its
        // label.
        ++k;
        if (!rated(row)) {
            // Breaks the curve: the next rated check starts with a single point instead of a line
            // across the gap.
            previousRated = false;
            continue;
        }
        const int py = y(measuredvalues::leadingNumber(history->cell(row, 8)));
        // previousRated is true only if the check directly before was rated, so the line can start
        // exactly one step to the left.
        if (!previousRated)
            g.drawPoint(x, py);
        else
            g.drawLine(x - step, previousY, x, py);
        setColour(g, QColor(128, 0, 0));
        g.drawLine(x, py, x, y(0));
        previousY = py;
        previousRated = true;
    }
}

// ---- WindowDiagram2 --------------------------------------------------------------

WindowDiagram2* WindowDiagram2::get() {
    if (!gHistory) {
        // Stored before Event_Open, because the history loader started there calls get() again and
        // must find this instance.
        gHistory = new WindowDiagram2();
        gHistory->Event_Open();
    }
    return gHistory;
}

bool WindowDiagram2::exists() {
    return !gHistory.isNull();
}

WindowDiagram2::WindowDiagram2() {
    movableModal(this, QStringLiteral("Diagram"), 550, 566);
    buildPanel(this, Rectangle1, Canvas1);
    Canvas1->setPaintHook([this](QPainter& g) { Canvas1_Paint(g); });
    PushButton1 = new controls::PushButton(QStringLiteral("Schliessen"), this);
    PushButton1->setGeometry(450, 273, 80, 20);
    controls::setPixelFont(PushButton1, 12);
    PushButton1->setAutoDefault(false);
    PopupMenu1 = new controls::PopupMenu(this);
    PopupMenu1->setGeometry(20, 272, 60, 20);
    controls::setPixelFont(PopupMenu1, 12);
    PopupMenu1->setToolTip(QStringLiteral("Y-Axis magnification"));
    for (const char* m : {"0.25", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00"})
        PopupMenu1->addRow(QString::fromLatin1(m));
    // A provisional choice; Event_Open moves it to "1.00" before the window is returned by get().
    PopupMenu1->setListIndex(0);
    EditField1 = new controls::EditField(this);
    EditField1->setGeometry(124, 270, 80, 22);
    EditField2 = new controls::EditField(this);
    EditField2->setGeometry(247, 270, 80, 22);
    ListBox1 = new controls::ListBox(this);
    ListBox1->setGeometry(20, 314, 510, 215);
    ListBox1->setColumnCount(6);
    ListBox1->setHasHeading(true);
    ListBox1->setColumnWidths(QStringLiteral("*,*,*,*,*,*"));
    setTabOrder(PushButton1, PopupMenu1);
    setTabOrder(PopupMenu1, ListBox1);
    setTabOrder(ListBox1, EditField1);
    setTabOrder(EditField1, EditField2);
    connect(PopupMenu1, &controls::PopupMenu::change, this, &WindowDiagram2::PopupMenu1_Change);
    connect(PushButton1, &controls::PushButton::action, this, &WindowDiagram2::PushButton1_Action);
}

WindowDiagram2::~WindowDiagram2() = default;

void WindowDiagram2::Event_Open() {
    // Rows count from 0, so index 3 is "1.00".
    PopupMenu1->setListIndex(3);
    // The step id is the one WinMesswerte::BevelButton1_Action left in App.
    LoadListboxHistoryMesswerte(App.winmesswertepruefpos, App.index);
}

void WindowDiagram2::PopupMenu1_Change() {
    // No scale is stored; the paint handler reads the menu's text itself.
    Canvas1->refresh();
}

void WindowDiagram2::PushButton1_Action() {
    close();
}

void WindowDiagram2::Canvas1_Paint(QPainter& g) {
    using measuredvalues::generalForm;
    using measuredvalues::leadingNumber;
    const int W = Canvas1->width();
    const int H = Canvas1->height();
    // Pixels per unit of the measured value: 20 at "1.00", 5 at "0.25" and 40 at "2.00".
    const double f = 20.0 * leadingNumber(PopupMenu1->text());
    const int n = ListBox1->listCount();
    double vmin = 0.0;
    double vmax = 0.0;
    for (int row = 0; row < n; ++row) {
        const double v = leadingNumber(ListBox1->cell(row, 2));
        // Both limits start at the first value rather than at 0, so a series from 9 to 11 is not
        // stretched down to zero. An empty list leaves both at 0.
        if (row == 0) {
            vmin = vmax = v;
        } else if (v > vmax) {
            vmax = v;
        } else if (v < vmin) {
            vmin = v;
        }
    }
    EditField1->setText(QStringLiteral("Min:") + generalForm(vmin));
    EditField2->setText(QStringLiteral("Max:") + generalForm(vmax));

    chartFont(g, 15, true, true);
    g.drawText(200, 15, QStringLiteral("Ergebnissverlauf"));
    // The middle of the value range is placed at the fixed height y0, which is 100 for a canvas
    // 230 high, and the limits lie b pixels above and below it. Values from 2 to 6 at "1.00" give
    // vmid 4 and b 40, so the maximum is at 60 and the minimum at 140.
    const double vmid = vmin + (vmax - vmin) / 2.0;
    const double y0 = H - 130;
    const double b = (vmax - vmin) / 2.0 * f;
    chartFont(g, 9, true, false);
    g.drawText(2, pixel(y0 - b), generalForm(vmax));
    g.drawText(2, pixel(y0 + b), generalForm(vmin));
    g.drawLine(30, H - 30, W - 30, H - 30);
    g.drawLine(30, H - 30, 30, 30);
    setColour(g, QColor(200, 200, 200));
    for (double yy : {y0 - b, y0, y0 + b})
        g.drawLine(30, pixel(yy), W - 30, pixel(yy));
    setColour(g, QColor(255, 0, 0));
    setPenWidth(g, 2);
    // With no rows the axes remain and the division by n below is not reached.
    if (n < 1) return;
    const int s = static_cast<int>(std::floor(double(W - 30) / n));
    int previousX = 0;
    int previousY = 0;
    for (int row = 0; row < n; ++row) {
        const int x = 30 + row * s;
        // Pixel rows grow downwards, so the value is subtracted from the middle to put larger ones
        // higher. In the example of 2 to 6, the value 6 gives 100 + (4 - 6) * 20 = 60, exactly on
        // the upper grid line.
        const int y = pixel(y0 + (vmid - leadingNumber(ListBox1->cell(row, 2))) * f);
        if (row == 0)
            g.drawPoint(x, y);
        else
            g.drawLine(previousX, previousY, x, y);
        // The labels are running numbers from 1; as the rows come in the order of the transaction
        // dates, they increase with time.
        g.drawText(x, H - 15, QString::number(row + 1));
        previousX = x;
        previousY = y;
    }
}
