#include "output/ListOutput.h"

#include "core/Log.h"

void showVorschau() {
    logNotBuilt("Vorschau");
}
void showListenausgabe() {
    logNotBuilt("Listenausgabe");
}
void exportasxls() {
    logNotBuilt("App.exportasxls");
}
