/*
 * Each function hands its name to logNotBuilt and does nothing more; copyksfiletoarchivefolder
 * also returns an empty string.
 */
#include "certificates/NotYetBuiltKS.h"

#include "core/Log.h"

QString copyksfiletoarchivefolder(int) {
    logNotBuilt("copyksfiletoarchivefolder");
    return QString();
}
void showWindowKS() {
    logNotBuilt("WindowKS");
}
void MobileAddItem(int) {
    logNotBuilt("App.MobileAddItem");
}
void startClassMobileResetAll() {
    logNotBuilt("classMobileResetAll");
}
void startClassMobileAddList() {
    logNotBuilt("classMobileAddList");
}
