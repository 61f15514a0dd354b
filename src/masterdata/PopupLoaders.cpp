/*
 * Fills the catalogue window's popup with the internal test steps in order of name, each tagged
 * with its pruefpos_id, by which the window finds a step again.
 */
#include "masterdata/PopupLoaders.h"

#include "masterdata/PopupFill.h"
#include "masterdata/WindowKataloge.h"
#include "masterdata/ops/LoaderSupport.h"

namespace {

const masterdata::PopupQuery kTestpos{
    "LoadTestposPopup", "select benennung1, pruefpos_id from pruefpos where intern = 1 order by benennung1",
    true};

} // namespace

void LoadTestposPopup() {
    masterdata::runLoader(kTestpos.messageName, [] {
        masterdata::fillPopup(WindowKataloge::get()->PopupMenuPruefPos, kTestpos, QString());
    });
}
