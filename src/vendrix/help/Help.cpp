#include "vendrix/help/Help.h"

#include "core/Log.h"

namespace vendrix {

void LoadHelpText(const QString&) {
    logNotBuilt("LoadHelpText");
}

void showWindowHelp() {
    logNotBuilt("showWindowHelp");
}

void showAboutbox() {
    logNotBuilt("showAboutbox");
}

void showAboutbox1() {
    logNotBuilt("showAboutbox1");
}

} // namespace vendrix
