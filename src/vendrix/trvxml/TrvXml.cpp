/*
 * Each entry point here logs its own name through logNotBuilt; the two with a result also return
 * false.
 */
#include "vendrix/trvxml/TrvXml.h"

#include "core/Log.h"

namespace vendrix {

void OpenTRVXML() {
    logNotBuilt("OpenTRVXML");
}

bool OpenTRVXMLdrop(const QString&) {
    logNotBuilt("OpenTRVXMLdrop");
    return false;
}

void SaveAsTRVXML() {
    logNotBuilt("SaveAsTRVXML");
}

bool trvxmlExportReady() {
    logNotBuilt("trvxmlExportReady");
    return false;
}

} // namespace vendrix
