#pragma once

#include <functional>
#include <memory>

class QDialog;
class QTimer;
class QWidget;

namespace ctltest {

// Watches for a modal window while it lives; see whenModalShown.
class ModalWatch {
  public:
    explicit ModalWatch(std::function<void(QWidget*)> action);
    ModalWatch(ModalWatch&&) noexcept;
    ~ModalWatch();

  private:
    std::unique_ptr<QTimer> poll_;
};

// Calls action with the application's modal window as soon as one is shown,
// so a test can drive a real exec() without a person. The watch ends with
// the returned object: one whose window never came cannot act on a later
// test's window with the ended test's locals.
[[nodiscard]] ModalWatch whenModalShown(std::function<void(QWidget*)> action);

// Sends a key press (and release) to the widget.
void pressKey(QWidget* target, int key);

// Runs the event loop until done() is true or timeoutMs has passed.
bool processUntil(const std::function<bool()>& done, int timeoutMs = 2000);

} // namespace ctltest
