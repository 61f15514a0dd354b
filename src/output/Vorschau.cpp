/*
 * showVorschau opens no window; it only passes its name to logNotBuilt.
 */
#include "output/Vorschau.h"

#include "core/Log.h"

void showVorschau() {
    logNotBuilt("Vorschau");
}
