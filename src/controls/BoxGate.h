#pragma once

#include <QString>
#include <functional>

namespace controls {

// Asked before a plain, note or stop box is shown: true keeps the box from
// the user (the gate has put its text elsewhere, such as the log).
using BoxGate = std::function<bool(const QString& title, const QString& text)>;
void setBoxGate(BoxGate gate);
bool gateHolds(const QString& title, const QString& text);

} // namespace controls
