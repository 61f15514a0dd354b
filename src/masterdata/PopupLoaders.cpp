#include "masterdata/PopupLoaders.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "controls/PopupMenu.h"
#include "db/NilObject.h"
#include "prefs/PreferencesWindow.h"

#include <optional>

namespace {

// What sets one loader apart from the others.
struct PopupQuery {
    const char* messageName; // follows "Keine Daten gefunden:"
    const char* statement;   // the shown name first, the id second
    bool tagged;             // rows carry their id as tag
};

// The decimal number a text begins with; 0 when it begins with none.
double decimalOf(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
    while (i < s.size() && s[i].isDigit())
        ++i;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit())
            ++i;
    }
    bool ok = false;
    const double v = s.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

// The common steps: empty the popup, query, add the fixed first row (there
// even when the query failed), then one row per result row.
void fillPopup(controls::PopupMenu* target, const PopupQuery& q, const std::optional<QString>& firstRow,
               const trvdb::Params& params = {}) {
    if (!target) throw trvdb::NilObjectException(QString::fromLatin1(q.messageName));
    target->deleteAllRows();
    trvdb::Cursor c = App.SQLSELEKT(QString::fromLatin1(q.statement), App.netdb, params);
    if (firstRow) target->addRow(*firstRow);
    while (!c.eof()) {
        target->addRow(c.text(1));
        if (q.tagged) target->setRowTag(target->listCount() - 1, decimalOf(c.text(2)));
        c.moveNext();
    }
    c.close();
}

// Runs a loader inside its missing-object handler.
template <class Body> void runLoader(const PopupQuery& q, Body body) {
    try {
        body();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:") + QString::fromLatin1(q.messageName));
    } catch (const std::exception&) {
    }
}

const PopupQuery kKSTPref{
    "LoadKSTPopupPref",
    "select benennung1, kostenstelle_id from kostenstelle where status_id = 3 order by benennung1",
    true,
};

} // namespace

void LoadKSTPref() {
    runLoader(kKSTPref, [] {
        Preferences* w = Preferences::get();
        fillPopup(w->popupmenuKST, kKSTPref,
                  App.sprachversion == 0 ? QStringLiteral("PMA") : QStringLiteral("GR"));
    });
}
