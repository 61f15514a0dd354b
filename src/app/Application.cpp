#include "app/Application.h"

Application App;

namespace {
// Tarvelo's object is the core its operations use.
const bool appInstalled = (Core::install(App), true);
} // namespace

void Application::applyStartValues() {
    sprachversion = 0;
    kestversion = false;
    programmname = QStringLiteral("Tarvelo");
    scoring310 = false;
    rgb_r = 210;
    rgb_g = 210;
    rgb_b = 225;
    connected = -1;
}

void Application::reset() {
    // The hooks belong to the windows that filled them, not to the state.
    CoreHooks kept = std::move(hooks);
    *this = Application{};
    hooks = std::move(kept);
}
