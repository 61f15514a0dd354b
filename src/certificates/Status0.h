#pragma once

#include "controls/Progress.h"

// The small "Status" window that the list loads show while they wait for
// their data. Every load shares the one open window.
class Status0 : public controls::ProgressWindow {
  public:
    // The open window, or a new one when none is open.
    static Status0* get();
    // Whether a window is open (created and not closed since).
    static bool isOpen();
    // Shows the window without waiting for it.
    static void showIt();
    // Closes and deletes the open window; the next get() makes a new one.
    static void closeIt();

  private:
    Status0();
    ~Status0() override;
};
