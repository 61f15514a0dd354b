#include "email/ShowWindowEmail.h"

#include "core/Log.h"

void showWindowEmail() {
    logNotBuilt("WindowEmail");
}

void showWindowEmailWithMessage(const QString&) {
    logNotBuilt("WindowEmail");
}
