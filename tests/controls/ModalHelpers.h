#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace ctltest {

// Calls action with the application's modal window as soon as one is shown,
// so a test can drive a real exec() without a person.
void whenModalShown(std::function<void(QWidget*)> action);

// Sends a key press (and release) to the widget.
void pressKey(QWidget* target, int key);

// Runs the event loop until done() is true or timeoutMs has passed.
bool processUntil(const std::function<bool()>& done, int timeoutMs = 2000);

} // namespace ctltest
