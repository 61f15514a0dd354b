#pragma once

#include "controls/Progress.h"

// The progress window of the whole search-index rebuild: a fixed text and a
// turning wheel, modal, without a close box. One open window at a time.
class Status1 : public controls::ProgressWindow {
  public:
    // The open window, or a new one when none is open.
    static Status1* get();
    static bool isOpen();
    // Shows the window without waiting.
    static void showIt();
    // Closes and deletes the open window.
    static void closeIt();

  private:
    Status1();
    ~Status1() override;
};
