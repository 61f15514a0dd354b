#pragma once

#include "controls/Progress.h"

// A small progress window without a close box, one open instance per class,
// made on first use and deleted when it closes: W derives from
// StatusWindow<W> and names its title and message.
namespace controls {

template <class W> class StatusWindow : public ProgressWindow {
  public:
    // The open window, or a new one when none is open.
    static W* get() {
        if (!open_) open_ = new W;
        return open_;
    }
    static bool isOpen() { return open_ != nullptr; }
    // Shows the window without waiting.
    static void showIt() { get()->show(); }
    // Closes and deletes the open window; the next get() makes a new one.
    static void closeIt() {
        if (!open_) return;
        W* w = open_;
        open_ = nullptr;
        w->hide();
        w->deleteLater();
    }

  protected:
    // Each program gives its waiting windows their own size.
    StatusWindow(const char* objectName, const QString& text, QSize size = {380, 64}) : ProgressWindow(text) {
        setObjectName(QLatin1String(objectName));
        setMessage(text);
        setMaximum(0);
        setFixedSize(size);
    }
    ~StatusWindow() override {
        if (open_ == this) open_ = nullptr;
    }

  private:
    static inline W* open_ = nullptr;
};

} // namespace controls
