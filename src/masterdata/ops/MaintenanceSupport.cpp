/*
 * Shared building blocks for maintaining master data: message boxes, one-value queries, and the
 * checks and writes of add, edit and delete. An add goes from countSameNamed through decideAdd to
 * insertNew, an edit through refuseEdit, a delete through refuseInUse to runDeletes. The query
 * helpers let exceptions pass, so their callers need a handler such as runLoader.
 */
#include "masterdata/ops/MaintenanceSupport.h"

#include "core/Boxes.h"
#include "core/Core.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "core/TextFit.h"
#include "db/LabText.h"
#include "db/NilObject.h"
#include "masterdata/ops/LoaderSupport.h"

#include <QRegularExpression>
#include <algorithm>

namespace masterdata {

QString Text2::pick() const {
    return QString::fromUtf8(core().sprachversion == 0 ? german : english);
}

void stopBox(const Text2& title, const QString& german, const QString& english) {
    // Title and text travel through the shared core object, so both must be set before the box is
    // shown.
    core().titlestop = title.pick();
    core().stopmeldung = core().sprachversion == 0 ? german : english;
    ShowMeldungStop();
}

void stopBox(const Text2& title, const Text2& text) {
    stopBox(title, QString::fromUtf8(text.german), QString::fromUtf8(text.english));
}

bool textsFit(const std::vector<std::pair<QString, QString>>& fields) {
    return textfit::fieldsFit(deEn("Eingabefehler", "Input Error"), fields);
}

int queryInt(const char* statement, const trvdb::Params& params) {
    return intOf(queryText(statement, params));
}

QString queryText(const char* statement, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(QString::fromLatin1(statement), core().netdb, params);
    const QString value = c.text(1);
    c.close();
    return value;
}

int countSameNamed(const char* namesQuery, const QString& name, const trvdb::Params& params) {
    // A name of nothing but white space is taken by no row: the popups'
    // "nothing chosen" rows have no name, and the empty-name test answers it.
    if (trvdb::labKey(name).isEmpty()) return 0;
    trvdb::Cursor c = core().SQLSELEKT(QString::fromLatin1(namesQuery), core().netdb, params);
    int count = 0;
    // Names are compared here and not in the query, so namesQuery must return every candidate name
    // in its first column.
    for (; !c.eof(); c.moveNext())
        if (trvdb::sameLabKey(c.text(1), name)) ++count;
    c.close();
    return count;
}

bool refuseInUse(bool inUse) {
    if (inUse)
        stopBox({"Löschen", "Delete"}, {"Dieser Eintrag kann nicht gelöscht werden, da noch in Benutzung",
                                        "This entry can't be deleted because it's in use"});
    return inUse;
}

bool runDeletes(const std::vector<const char*>& statements, int id) {
    StatementGroup group(core().netdb);
    // Every statement receives the id as its sole parameter, so each needs exactly one
    // placeholder.
    for (const char* sql : statements)
        group.add(QString::fromLatin1(sql), {id});
    return group.run();
}

AddStep decideAdd(int count, const QString& name, const Text2& title, const Text2& emptyText,
                  const QString& germanDuplicate, const QString& englishDuplicate) {
    if (name.isEmpty()) {
        stopBox(title, emptyText);
        return AddStep::Stop;
    }
    if (count != 0) {
        stopBox(title, germanDuplicate, englishDuplicate);
        return AddStep::Refresh;
    }
    return AddStep::Insert;
}

bool insertNew(const Text2& title, int& counter, const char* largestQuery,
               const std::function<bool(int id)>& insert) {
    return newids::retryClashes({title.german, title.english}, [&] {
        // Worked out anew on each run, so a clash leads to a higher id. With the counter at 7 and
        // 12 as the table's largest id, max(8, 13) gives 13; a further run starts from at least
        // 14.
        counter = std::max(counter + 1, newids::largestPlusOne(largestQuery));
        return insert(counter);
    });
}

bool refuseEdit(const char* duplicateQuery, const QString& name, int id, const Text2& title,
                const Text2& duplicateText, const Text2& emptyText) {
    // The id fills the query's placeholder to leave out the edited row itself, which would
    // otherwise count as its own duplicate.
    if (countSameNamed(duplicateQuery, name, {id}) != 0) {
        stopBox(title, duplicateText);
        return true;
    }
    if (name.isEmpty()) {
        stopBox(title, emptyText);
        return true;
    }
    return false;
}

bool validInterval(const QString& text) {
    // At most four digits, so toInt cannot overflow. " 12 " passes, "0" fails the lower bound, and
    // "12345" or "1.5" fails the pattern.
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,4}\\s*$"));
    return digits.match(text).hasMatch() && text.trimmed().toInt() >= 1;
}

} // namespace masterdata
