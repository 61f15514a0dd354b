#include "vendrix/list/Lists.h"

#include "core/Log.h"

namespace vendrix {

void LoadListboxMain() {
    logNotBuilt("LoadListboxMain");
}

void LoadListboxDetails(int) {
    logNotBuilt("LoadListboxDetails");
}

void LoadListboxMessdaten(int) {
    logNotBuilt("LoadListboxMessdaten");
}

void LoadListboxTransfers(int) {
    logNotBuilt("LoadListboxTransfers");
}

void loadvorgabewertelistbox(int) {
    logNotBuilt("loadvorgabewertelistbox");
}

int outputstatus(int) {
    logNotBuilt("outputstatus");
    return 0;
}

void DeletePM(int) {
    logNotBuilt("DeletePM");
}

void OeffneKSFile() {
    logNotBuilt("OeffneKSFile");
}

void AddKSFilenameToAll(const QString&, const QString&) {
    logNotBuilt("AddKSFilenameToAll");
}

void AddKSFilenameToItem(int, const QString&) {
    logNotBuilt("AddKSFilenameToItem");
}

void RemoveKSFilename(int) {
    logNotBuilt("RemoveKSFilename");
}

void SetRatingType() {
    logNotBuilt("SetRatingType");
}

void UpdateGenericKatalog() {
    logNotBuilt("UpdateGenericKatalog");
}

} // namespace vendrix
