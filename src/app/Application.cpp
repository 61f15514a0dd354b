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

void Application::setListColour(int theme) {
    switch (theme) {
    case 2:
        rgb_r = 170, rgb_g = 170, rgb_b = 170;
        break;
    case 3:
        rgb_r = 212, rgb_g = 212, rgb_b = 212;
        break;
    case 4:
        rgb_r = 225, rgb_g = 210, rgb_b = 210;
        break;
    case 5:
        rgb_r = 210, rgb_g = 210, rgb_b = 225;
        break;
    default:
        rgb_r = 210, rgb_g = 225, rgb_b = 210;
        break;
    }
}

void Application::reset() {
    // The hooks belong to the windows that filled them, not to the state.
    CoreHooks kept = std::move(hooks);
    *this = Application{};
    hooks = std::move(kept);
}
