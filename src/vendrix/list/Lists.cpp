#include "vendrix/list/Lists.h"

#include "core/Core.h"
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

int outputstatus(int dataId) {
    const trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral("select pm_id, status_id, extern, pruefkatalog_id, pmtyp_id from vendrixdaten"
                       " where data_id = ? and stationkey = ?"),
        core().netdb, {dataId, core().stationkey});
    if (cur.isNil() || cur.eof()) return 0;
    const bool gauge = cur.integer(1) > 0;
    const bool external = cur.integer(2) == 5;
    const bool planned = cur.integer(3) == 1;
    const bool catalogue = cur.integer(4) > 0;
    const bool type = cur.integer(5) > 0;
    if (gauge) return external ? (planned ? 1 : 2) : (planned ? 3 : 4);
    if (catalogue) return type ? 5 : 6;
    return type ? 7 : 8;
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

void UpdateGenericKatalog() {
    logNotBuilt("UpdateGenericKatalog");
}

bool CopyKSFile(QString*) {
    logNotBuilt("CopyKSFile");
    return false;
}

bool CopyKSFileItem(const QString&, QString*) {
    logNotBuilt("CopyKSFileItem");
    return false;
}

} // namespace vendrix
