#include "masterdata/PopupLoaders.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "controls/PopupMenu.h"
#include "db/NilObject.h"
#include "masterdata/LoaderSupport.h"
#include "masterdata/PopupFill.h"
#include "prefs/PreferencesWindow.h"

#include <optional>

namespace {

const masterdata::PopupQuery kKSTPref{
    "LoadKSTPopupPref",
    "select benennung1, kostenstelle_id from kostenstelle where status_id = 3 order by benennung1",
    true,
};

} // namespace

void LoadKSTPref() {
    masterdata::runLoader(kKSTPref.messageName, [] {
        Preferences* w = Preferences::get();
        masterdata::fillPopup(w->popupmenuKST, kKSTPref,
                              App.sprachversion == 0 ? QStringLiteral("PMA") : QStringLiteral("GR"));
    });
}
