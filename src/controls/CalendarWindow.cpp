/*
 * Shows one month as a grid of day buttons and hands the picked day back through
 * CalendarModule::gReturnDate. get() builds the window and reads its start date from there at
 * once, so a caller sets that date before calling get(). The fields month, day and year hold the
 * choice; SetUpCalendar derives offset from them and redraws the grid, so it must follow a change
 * of month or year. Day buttons and the today button finish in saveDate, while the cancel button
 * empties the shared date. Both accept and reject lead to done, which retires the window.
 */
#include "controls/CalendarWindow.h"

#include "controls/Dialogs.h"
#include "controls/Pictures.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>

namespace CalendarModule {
std::optional<QDateTime> gReturnDate;
} // namespace CalendarModule

namespace controls {

namespace {

const char* const kMonthLengths = "31:28:31:30:31:30:31:31:30:31:30:31";
// One digit per month, found at m - 1, which returnWeekDay adds to its sum; March adds 3.
const char* const kWeekdayKeys = "033614625035";
// Sunday comes first, matching the 1 that returnWeekDay gives for a Sunday.
const QString kHeadingLetters = QStringLiteral("SMDMDFS");
const char* const kMonthCaptions[12] = {"JAN", "FEB", "MÄR", "APR", "MAI", "JUN",
                                        "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};
// stepYear holds the shown year between these two limits, both included.
constexpr int kFirstYear = 1582;
constexpr int kLastYear = 2399;

// Sizes are in points on a 72 dpi grid, so the texts fit the pixel layout.
QFont calendarFont(int size, bool bold = false) {
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("Geneva"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

} // namespace

QPointer<CalendarWindow> CalendarWindow::instance_;

CalendarWindow::MonthButtonControl::MonthButtonControl(int i, QWidget* parent)
    : BevelButton(parent), index(i) {}
CalendarWindow::DayButtonControl::DayButtonControl(int i, QWidget* parent) : BevelButton(parent), index(i) {}
CalendarWindow::HeaderControl::HeaderControl(int i, QWidget* parent) : StaticText(parent), index(i) {}

CalendarWindow::CalendarWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

CalendarWindow* CalendarWindow::get() {
    // An ended picker may still exist until its deferred deletion runs, so ended_ is checked
    // besides the pointer.
    if (!instance_ || instance_->ended_) {
        auto* w = new CalendarWindow;
        w->Layout();
        w->CreateControls();
        // Needs the controls in place, since it writes captions and values into them.
        w->Event_Open();
        instance_ = w;
    }
    return instance_;
}

void CalendarWindow::Layout() {
    setWindowTitle(QStringLiteral("Kalender"));
    setFixedSize(200, 214);
    setModal(true);
}

void CalendarWindow::CreateControls() {
    YearStatic = new StaticText(this);
    YearStatic->setObjectName(QStringLiteral("YearStatic"));
    YearStatic->setGeometry(3, 4, 200, 16);
    YearStatic->setFont(calendarFont(12, true));
    YearStatic->setAlignment(Qt::AlignCenter);

    const auto arrowButton = [this](const char* name, const char* picture, int left) {
        auto* b = new BevelButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 3, 16, 16);
        b->setFont(calendarFont(12));
        b->setIcon(controls::picture(QString::fromLatin1(picture)));
        b->setIconSize(QSize(10, 10));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return b;
    };
    YearLeft = arrowButton("YearLeft", "leftArrow.pct", 62);
    YearRight = arrowButton("YearRight", "rightArrow.pct", 131);
    connect(YearLeft, &BevelButton::action, this, &CalendarWindow::YearLeft_Action);
    connect(YearRight, &BevelButton::action, this, &CalendarWindow::YearRight_Action);

    for (int i = 0; i < 12; ++i) {
        auto* b = new MonthButtonControl(i, this);
        b->setObjectName(QStringLiteral("MonthButton%1").arg(i));
        b->setCaption(QString::fromUtf8(kMonthCaptions[i]));
        // A sticky button stays pressed when clicked again, but does not release its neighbours:
        // MonthButton_Action does that.
        b->setButtonType(BevelButton::ButtonType::Sticky);
        b->setGeometry(10 + 30 * (i % 6), i < 6 ? 25 : 43, 30, 18);
        b->setFont(calendarFont(10));
        connect(b, &BevelButton::action, this, [this, i] { MonthButton_Action(i); });
        MonthButton[i] = b;
    }
    for (int i = 0; i < 7; ++i) {
        auto* h = new HeaderControl(i, this);
        h->setObjectName(QStringLiteral("Header%1").arg(i));
        h->setGeometry(12 + 25 * i, 63, 25, 16);
        h->setFont(calendarFont(9, true));
        h->setAlignment(Qt::AlignCenter);
        h->setTextColor(i == 0 ? QColor(255, 0, 0) : i == 6 ? QColor(255, 127, 0) : QColor(0, 0, 0));
        Header[i] = h;
    }
    for (int i = 0; i < 42; ++i) {
        auto* b = new DayButtonControl(i, this);
        b->setObjectName(QStringLiteral("DayButton%1").arg(i));
        b->setButtonType(BevelButton::ButtonType::Push);
        // Seven columns by six rows: button 18 stands in column 4, row 2, at 112, 112. The sixth
        // row is needed, as 31 days with an offset of 8 reach button 37.
        b->setGeometry(12 + 25 * (i % 7), 80 + 16 * (i / 7), 25, 16);
        b->setFont(calendarFont(9));
        connect(b, &BevelButton::action, this, [this, i] { DayButton_Action(i); });
        DayButton[i] = b;
    }

    CancelButton = new PushButton(QStringLiteral("Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(51, 185, 65, 18);
    CancelButton->setFont(calendarFont(9));
    connect(CancelButton, &PushButton::action, this, &CalendarWindow::CancelButton_Action);

    TodayButton = new PushButton(QStringLiteral("Heute"), this);
    TodayButton->setObjectName(QStringLiteral("TodayButton"));
    TodayButton->setGeometry(128, 185, 60, 18);
    TodayButton->setFont(calendarFont(9));
    connect(TodayButton, &PushButton::action, this, &CalendarWindow::TodayButton_Action);
}

void CalendarWindow::Event_Open() {
    CancelButton->setDefault(false);
    // PushButton switches autoDefault off, so Return presses this button only because it is made
    // the default here.
    TodayButton->setDefault(true);
    if (!CalendarModule::gReturnDate) CalendarModule::gReturnDate = QDateTime::currentDateTime();
    const QDate start = CalendarModule::gReturnDate->date();
    day = start.day();
    month = start.month();
    year = start.year();
    YearStatic->setText(QString::number(year));
    for (int i = 0; i < 7; ++i)
        Header[i]->setText(kHeadingLetters.mid(i, 1));
    // Must come before the next line, which uses the offset worked out here.
    SetUpCalendar();
    DayButton[day + offset - 2]->setValue(true);
    MonthButton[month - 1]->setValue(true);
}

bool CalendarWindow::isLeapYear(int y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

int CalendarWindow::monthLength(int m, int y) {
    const QStringList lengths = QString::fromLatin1(kMonthLengths).split(':');
    int n = lengths.value(m - 1).toInt();
    // The table gives February 28 days; leap years are corrected here.
    if (m == 2 && isLeapYear(y)) n = 29;
    return n;
}

void CalendarWindow::SetUpCalendar() {
    const int length = monthLength(month, year);
    const int w = returnWeekDay(month, day, year);
    const int t = w - (day % 7);
    // Day 1 belongs on button offset - 1, and offset stays within 2 to 8. For 14 March 2024, a
    // Thursday, w is 5, t is 5 - 0 = 5 and offset is 6: the 14th lands on button 18, in column 4,
    // and the 1st on button 5.
    offset = t >= 1 ? t + 1 : t + 8;
    // Shortening the day after the offset is known does no harm, as the weekday sum runs on past
    // the month's end. Going from 31 January to February 2023 gives offset 4 with day 31 as well
    // as with 28. The day stays at 28 when the user moves on to a longer month.
    if (day > length) day = length;
    for (DayButtonControl* b : DayButton) {
        b->setCaption(QString());
        b->hide();
        b->setValue(false);
    }
    for (int i = 1; i <= length; ++i) {
        DayButtonControl* b = DayButton[i + offset - 2];
        b->setCaption(QString::number(i));
        b->show();
        if (i == day) b->setValue(true);
    }
}

int CalendarWindow::fna(double x) {
    return int(std::floor(x / 4.0));
}

int CalendarWindow::fnb(double x) {
    return int(std::floor(x / 7.0));
}

// Adds up century, year, month and day shifts and takes the sum modulo 7, giving 1 for Sunday to 7
// for Saturday. For 1 March 2024, k is 3, g 5, s 27, z 6 and u 24, so x is 6 + 24 + 1 + 3 + 6 =
// 40; 40 - 35 + 1 is 6, a Friday.
int CalendarWindow::returnWeekDay(int m, int d, int y) {
    const int k = kWeekdayKeys[m - 1] - '0';
    const double g = std::floor((y - 1500) / 100.0);
    const double s = 5.0 * g + (g + 3.0) / 4.0;
    const double z = std::floor(s - 7.0 * fnb(s));
    const double u = y - 100.0 * std::floor(y / 100.0);
    const double x = u / 4.0 + u + d + k + z;
    const int w = int(std::floor(x - 7.0 * fnb(x))) + 1;
    // The quarter of u counts the leap day for the whole year, so January and February of a leap
    // year come out one day late. 1 January 2024 gives 3 and is put back to 2, Monday; a 1 wraps
    // to 7.
    if (m > 2) return w;
    // In a century year u is 0 and the century decides: 2000 has g 5, and 4 divides by 4, so it is
    // leap; 1900 has g 4, and 3 does not.
    const bool leap = u != 0 ? (y - 4 * fna(y) == 0) : ((g - 1) - 4 * fna(g - 1) == 0);
    if (!leap) return w;
    return w == 1 ? 7 : w - 1;
}

void CalendarWindow::saveDate() {
    CalendarModule::gReturnDate = QDateTime(QDate(year, month, day), QTime::currentTime());
    accept();
}

void CalendarWindow::MonthButton_Action(int index) {
    if (index + 1 == month) return;
    // The clicked button is already pressed by now; the old one must be released before month
    // changes.
    MonthButton[month - 1]->setValue(false);
    month = index + 1;
    SetUpCalendar();
}

void CalendarWindow::DayButton_Action(int index) {
    DayButton[day + offset - 2]->setValue(false);
    // Reverses the layout rule: with offset 6, button 18 is day 14.
    day = index - offset + 2;
    saveDate();
}

void CalendarWindow::stepYear(int delta) {
    // With Alt held a click moves ten years; from 2395 that would be 2405, so it beeps and stops
    // at 2399.
    const int step = (QApplication::keyboardModifiers() & Qt::AltModifier) ? 10 : 1;
    year += delta * step;
    if (year < kFirstYear) {
        QApplication::beep();
        year = kFirstYear;
    } else if (year > kLastYear) {
        QApplication::beep();
        year = kLastYear;
    }
    YearStatic->setText(QString::number(year));
    SetUpCalendar();
}

void CalendarWindow::YearLeft_Action() {
    stepYear(-1);
}

void CalendarWindow::YearRight_Action() {
    stepYear(+1);
}

void CalendarWindow::TodayButton_Action() {
    const QDate today = QDate::currentDate();
    day = today.day();
    month = today.month();
    year = today.year();
    saveDate();
}

void CalendarWindow::CancelButton_Action() {
    // Cancelling must not hand a date to the caller: the shared date is emptied.
    CalendarModule::gReturnDate.reset();
    reject();
}

std::optional<QDateTime> CalendarWindow::showModal() {
    // The window may be deleted while the modal loop runs, so self is checked before any member is
    // read again.
    QPointer<CalendarWindow> self(this);
    const int result = runModal(this, DialogRequest{DialogKind::Custom,
                                                    windowTitle(),
                                                    QString(),
                                                    {QStringLiteral("Abbrechen"), QStringLiteral("Heute")},
                                                    1});
    if (self && !ended_) done(result);
    if (result != QDialog::Accepted) {
        CalendarModule::gReturnDate.reset();
        return std::nullopt;
    }
    return CalendarModule::gReturnDate;
}

std::optional<QDate> CalendarWindow::pickDate() {
    const std::optional<QDateTime> picked = get()->showModal();
    if (!picked) return std::nullopt;
    // Without this the next picker would open on the date just picked.
    CalendarModule::gReturnDate = QDateTime::currentDateTime();
    return picked->date();
}

void CalendarWindow::done(int result) {
    // The picker ends with its window; the next request builds a fresh one.
    ended_ = true;
    // A newer picker may already be registered; it must not be dropped by an older one ending.
    if (instance_ == this) instance_.clear();
    QDialog::done(result);
    deleteLater();
}

void CalendarWindow::keyPressEvent(QKeyEvent* event) {
    // Escape is bound to no button.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace controls
