#pragma once

#include "controls/Buttons.h"
#include "controls/StaticText.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>

#include <array>
#include <optional>

namespace CalendarModule {
// The date that travels between the picker and the date fields: the picker's
// start date when it opens, the picked date after it has closed with one. It is
// empty again after "Abbrechen", so a caller that takes whatever date it finds
// leaves its field unchanged.
extern std::optional<QDateTime> gReturnDate;
} // namespace CalendarModule

namespace controls {

// The small modal dialog "Kalender" in which the user picks one date.
class CalendarWindow : public QDialog {
    Q_OBJECT
  public:
    class MonthButtonControl : public BevelButton {
      public:
        MonthButtonControl(int index, QWidget* parent);
        const int index;
    };
    class DayButtonControl : public BevelButton {
      public:
        DayButtonControl(int index, QWidget* parent);
        const int index;
    };
    class HeaderControl : public StaticText {
      public:
        HeaderControl(int index, QWidget* parent);
        const int index;
    };

    // The open picker, or a new one: built hidden, then Event_Open has run.
    static CalendarWindow* get();

    // The whole round of a date field's button: shows the picker modally and
    // returns the picked date, or no date when the picker was cancelled. A picked
    // date is taken out of the shared date, which then holds the current date
    // and time again for the next opening.
    static std::optional<QDate> pickDate();

    // Shows this picker modally (through the dialog module) and returns the
    // picked date and time, or no date after "Abbrechen".
    std::optional<QDateTime> showModal();

    StaticText* YearStatic = nullptr;
    BevelButton* YearLeft = nullptr;
    BevelButton* YearRight = nullptr;
    std::array<MonthButtonControl*, 12> MonthButton{};
    std::array<HeaderControl*, 7> Header{};
    std::array<DayButtonControl*, 42> DayButton{};
    PushButton* CancelButton = nullptr;
    PushButton* TodayButton = nullptr;

    // Shown month 1-12, selected day, shown year; day d of the month is on
    // DayButton d + offset - 2.
    int month = 1;
    int day = 1;
    int year = 2000;
    int offset = 1;

    void Event_Open();
    void SetUpCalendar();
    static int returnWeekDay(int m, int d, int y);
    static int fna(double x);
    static int fnb(double x);
    void saveDate();
    void MonthButton_Action(int index);
    void DayButton_Action(int index);
    void YearLeft_Action();
    void YearRight_Action();
    void TodayButton_Action();
    void CancelButton_Action();

    static bool isLeapYear(int y);
    static int monthLength(int m, int y);

    void done(int result) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CalendarWindow();
    void Layout();
    void CreateControls();
    void stepYear(int delta);

    bool ended_ = false;
    static QPointer<CalendarWindow> instance_;
};

} // namespace controls
