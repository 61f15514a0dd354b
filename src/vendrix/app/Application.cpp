#include "vendrix/app/Application.h"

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

} // namespace vendrix
