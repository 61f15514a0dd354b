#pragma once

#include "controls/StatusWindow.h"
#include "vendrix/app/Application.h"

#include <QDialog>
#include <QPointer>

namespace controls {
class PushButton;
class StaticText;
} // namespace controls

namespace vendrix {

// The waiting windows of the jobs: reading a transfer file, rating, checking
// the staged rows, transferring.
class Status1 : public controls::StatusWindow<Status1> {
  public:
    Status1();
};
class Status2 : public controls::StatusWindow<Status2> {
  public:
    Status2();
};
class Status4 : public controls::StatusWindow<Status4> {
  public:
    Status4();
};
class Status6 : public controls::StatusWindow<Status6> {
  public:
    Status6();
};

// A running job: counted in App.jobsRunning while it lives, and its waiting
// window W closed on every way it ends, a failure's included.
template <class W> class JobWindow {
  public:
    JobWindow() {
        ++App.jobsRunning;
        W::showIt();
    }
    ~JobWindow() {
        W::closeIt();
        --App.jobsRunning;
    }
    JobWindow(const JobWindow&) = delete;
    JobWindow& operator=(const JobWindow&) = delete;
};

// Whether a job runs; when one does, says so and the caller does not start.
bool refuseWhileJobRuns();

// "Status der Prüfung": the six counters of the last check or load. Shown
// again while open, it reads the counters anew.
class DialogStatus : public QDialog {
    Q_OBJECT
  public:
    static DialogStatus* get();
    static bool isOpen() { return !instance_.isNull(); }
    // Shows the dialog with the counters as they stand now.
    static void showIt();

    controls::StaticText* StaticText0 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::PushButton* PushButton1 = nullptr;

    void Event_Open();
    void PushButton1_Action();

  private:
    DialogStatus();
    static inline QPointer<DialogStatus> instance_;
};

// "Ergebnis der Übertragung": the counts of the last transfer.
class DialogStatusTransfer : public QDialog {
    Q_OBJECT
  public:
    static DialogStatusTransfer* get();
    static bool isOpen() { return !instance_.isNull(); }
    static void showIt(int menge);

    controls::PushButton* PushButton1 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::StaticText* StaticText5 = nullptr;

    void Event_Open(int menge);
    void PushButton1_Action();

  private:
    DialogStatusTransfer();
    static inline QPointer<DialogStatusTransfer> instance_;
};

} // namespace vendrix
