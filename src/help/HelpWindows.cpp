#include "help/HelpWindows.h"

#include "core/Log.h"

void showInfobox() {
    logNotBuilt("Infobox");
}
void showInfobox1() {
    logNotBuilt("Infobox1");
}
void showWindowHelp() {
    logNotBuilt("WindowHelp");
}
void showUpdateDialog() {
    logNotBuilt("UpdateDialog");
}
