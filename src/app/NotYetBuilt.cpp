/*
 * Each operation here hands its fixed name to notBuilt, which writes one log line and returns, so
 * the caller simply carries on.
 */
#include "app/NotYetBuilt.h"

#include "core/Log.h"

namespace {
// The name is read as Latin-1, one byte per character.
void notBuilt(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

void showInfobox() {
    notBuilt("Infobox");
}
void showInfobox1() {
    notBuilt("Infobox1");
}
void showWindowHelp() {
    notBuilt("WindowHelp");
}
void showUpdateDialog() {
    notBuilt("UpdateDialog");
}
void showWindowEmail() {
    notBuilt("WindowEmail");
}
void showVorschau() {
    notBuilt("Vorschau");
}
void showListenausgabe() {
    notBuilt("Listenausgabe");
}
void exportasxls() {
    notBuilt("App.exportasxls");
}
