#include "output/ListOutput.h"

#include "core/Log.h"

void showListenausgabe() {
    logNotBuilt("Listenausgabe");
}
void exportasxls() {
    logNotBuilt("App.exportasxls");
}
