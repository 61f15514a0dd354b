#include "vendrix/app/Application.h"
#include "vendrix/app/Fenster1Face.h"

namespace vendrix {

Application App;

namespace {
// The companion's object is the core its operations use.
const bool appInstalled = (Core::install(App), true);
} // namespace

void Application::reset() {
    CoreHooks kept = std::move(hooks);
    *this = Application{};
    hooks = std::move(kept);
}

namespace {
Fenster1Face* openWindow = nullptr;
} // namespace

Fenster1Face* fenster1() {
    return openWindow;
}

void setFenster1(Fenster1Face* window) {
    openWindow = window;
}

} // namespace vendrix
