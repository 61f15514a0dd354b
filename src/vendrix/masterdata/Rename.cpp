#include "vendrix/masterdata/Rename.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"

namespace vendrix {

namespace {

const char* const Tables[] = {"vendrix_pmdaten", "vendrix_pmindex", "vendrix_stammdaten",
                              "vendrix_xferdaten"};

} // namespace

bool CorrectIdentNumber(const QString& oldIdent, const QString& newIdent) {
    const int kind = core().netdb;
    if (!core().connectionFor(kind)) return false;
    if (newIdent.trimmed().isEmpty()) {
        controls::msgBox(deEn("Die neue Identnummer ist leer; es wurde nichts umbenannt.",
                              "The new identity number is empty; nothing was renamed."));
        return false;
    }
    // Taken is what the database takes as the same ident (a trailing blank
    // does not count), and the refusal quotes it so.
    if (!schema::sameIdent(kind, newIdent, oldIdent)) {
        QString shown = newIdent;
        while (shown.endsWith(u' '))
            shown.chop(1);
        for (const char* table : Tables) {
            const trvdb::Cursor c =
                core().SQLSELEKT(QStringLiteral("select count(*) from %1 where %2")
                                     .arg(QLatin1String(table), schema::identEquals(kind)),
                                 kind, {newIdent});
            if (c.isNil()) return false;
            if (!c.eof() && c.integer(1) > 0) {
                controls::msgBox(
                    core().sprachversion == 0
                        ? QStringLiteral("Die Identnummer „%1“ ist schon vergeben; es wurde nichts "
                                         "umbenannt.")
                              .arg(shown)
                        : QStringLiteral("The identity number \"%1\" is already in use; nothing was "
                                         "renamed.")
                              .arg(shown));
                return false;
            }
        }
    }
    StatementGroup group(kind);
    for (const char* table : Tables)
        group.add(QStringLiteral("update %1 set ident_nr = ? where ident_nr = ?").arg(QLatin1String(table)),
                  {newIdent, oldIdent});
    group.add(
        QStringLiteral("update vendrix_pmdaten set wert = ? where ben_extern = 'identnr' and ident_nr = ?"),
        {newIdent, newIdent});
    return group.run();
}

bool testcorrectidentnumber(const QString& oldIdent, const QString& newIdent) {
    return CorrectIdentNumber(oldIdent, newIdent);
}

} // namespace vendrix
