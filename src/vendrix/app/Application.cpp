#include "vendrix/app/Application.h"

namespace vendrix {

Application App;

namespace {
// The companion's object is the core its operations use.
const bool appInstalled = (Core::install(App), true);
} // namespace

void Application::setListColour(int choice) {
    switch (choice) {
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
    CoreHooks kept = std::move(hooks);
    *this = Application{};
    hooks = std::move(kept);
}

} // namespace vendrix
