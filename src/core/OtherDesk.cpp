/*
 * Decides what a form's save may write when several desks share the records, and tells the user
 * when it may not. fieldsOf pairs what the form read with what its controls hold now, planSave
 * weighs those fields against the row as stored, and assignments turns the resulting writes into
 * SQL with bound values. The refusals for a changed, renamed or deleted record roll back before
 * their box opens, and those for a changed or deleted one then have the windows show the record
 * afresh.
 */
#include "core/OtherDesk.h"

#include "core/Backend.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "db/Connection.h"

namespace otherdesk {

namespace {

QString asText(const QVariant& v) {
    // Invalid and null both become the empty text, so a null column equals a text field left
    // empty.
    if (!v.isValid() || v.isNull()) return QString();
    // QVariant's own text for a bool is "true" or "false", which a column read back as 1 or 0
    // would not match.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

} // namespace

bool sameValue(const QVariant& a, const QVariant& b) {
    const QString x = asText(a), y = asText(b);
    if (x == y) return true;
    // A number column may come back as "12" from one back-end and "12.0"
    // or " 12" from another.
    bool okX = false, okY = false;
    // An empty text converts to no number, so a missing value and 0 stay different.
    const double dx = x.trimmed().toDouble(&okX), dy = y.trimmed().toDouble(&okY);
    return okX && okY && dx == dy;
}

Plan planSave(const std::vector<Field>& fields, const std::function<QVariant(const QString&)>& stored) {
    Plan plan;
    for (const Field& f : fields) {
        // A text column's values are the same only to the letter ("150" is
        // not "150.0"); a number's are the same number from any back-end.
        const bool text = f.typed.typeId() == QMetaType::QString;
        const auto same = [text](const QVariant& a, const QVariant& b) {
            return text ? asText(a) == asText(b) : sameValue(a, b);
        };
        const QVariant now = stored(f.column);
        const bool elsewhere = !same(now, f.read);
        const bool mine = f.editable && (f.changed ? *f.changed : !same(f.typed, f.read));
        // Another desk that stored what this desk writes changed nothing of it.
        const bool asMine = same(now, f.typed);
        // Example for a number read as 5 and typed as 7: a stored 6 raises the flag, while a
        // stored 7 does not and adds no write either, though changedHere still becomes true. A
        // watched field raises it even when this desk left it alone.
        if (elsewhere && !asMine && (mine || f.watched)) plan.changedElsewhere = true;
        if (mine) plan.changedHere = true;
        if (mine && !asMine) plan.writes.emplace_back(f.column, f.typed);
    }
    return plan;
}

bool changesNothing(const std::vector<Field>& fields) {
    // With the read values given back as the stored ones, nothing can differ elsewhere, so the
    // plan's writes are this desk's changes alone. A control whose text differs but whose value
    // still equals the one read adds no write.
    return planSave(fields,
                    [&](const QString& column) {
                        for (const Field& f : fields)
                            if (f.column == column) return f.read;
                        return QVariant();
                    })
        .writesNothing();
}

QVariant Reading::stored(const QString& column) const {
    const auto it = row.find(column);
    // A column the row lacks gives an invalid value, which asText compares as empty.
    return it == row.end() ? QVariant() : it->second;
}

Reading Reading::asShown(const std::map<QString, QVariant>& row) {
    Reading r;
    r.known = true;
    r.row = row;
    for (const auto& [column, value] : row)
        r.shown[column] = value.toString();
    return r;
}

std::vector<Field> fieldsOf(const Reading& reading, const std::vector<Control>& controls) {
    std::vector<Field> fields;
    fields.reserve(controls.size());
    for (const Control& c : controls) {
        Field f;
        f.column = c.column;
        f.read = reading.stored(c.column);
        f.typed = c.value;
        f.editable = c.editable;
        f.watched = c.watched;
        if (reading.known) {
            const auto it = reading.shown.find(c.column);
            // A column the form never showed leaves changed unset, and planSave then compares
            // typed with read.
            if (it != reading.shown.end()) f.changed = c.text != it->second;
        }
        fields.push_back(std::move(f));
    }
    return fields;
}

QString assignments(const Plan& plan, QVariantList& params) {
    QStringList sets;
    for (const auto& [column, value] : plan.writes) {
        // Only the value is bound; the column goes into the text as it stands and must be a plain
        // column name. Parameters of a later where clause have to be appended after this call, to
        // keep the order of the question marks.
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    return sets.join(QStringLiteral(", "));
}

QString lockClause() {
    return backend::rules().lockClause;
}

void releaseLocks() {
    if (trvdb::Connection* c = core().connectionFor(core().netdb)) trvdb::TransactionGuard(*c).rollback();
}

QString nothingToSaveText() {
    return core().sprachversion == 0
               ? QString::fromUtf8("Es wurde nichts geändert. Es gibt nichts zu speichern.")
               : QStringLiteral("Nothing has been changed. There is nothing to save.");
}

void tellNothingToSave(const QString& title) {
    releaseLocks();
    showNote(title, nothingToSaveText());
}

namespace {

// "<subject> wurde inzwischen an einem anderen Arbeitsplatz <done>. ..."
QString meanwhileText(const char* doneDe, const char* doneEn, const QString& subjectDe,
                      const QString& subjectEn) {
    // Both places are filled by one arg call, so a "%2" inside the subject is not taken for a
    // place.
    return core().sprachversion == 0
               ? QString::fromUtf8("%1 wurde inzwischen an einem anderen Arbeitsplatz %2. Die Änderungen "
                                   "wurden nicht gespeichert.")
                     .arg(subjectDe, QString::fromUtf8(doneDe))
               : QStringLiteral(
                     "%1 has meanwhile been %2 at another workstation. The changes were not saved.")
                     .arg(subjectEn, QString::fromUtf8(doneEn));
}

} // namespace

QString changedText(const QString& subjectDe, const QString& subjectEn) {
    // The window shows the record as it stands now: what was typed is gone
    // and must be typed again.
    return meanwhileText("geändert", "changed", subjectDe, subjectEn) +
           (core().sprachversion == 0
                ? QString::fromUtf8(" Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre "
                                    "Änderungen erneut vor.")
                : QStringLiteral(" What is shown now is the record as stored; please make your changes "
                                 "again."));
}

QString deletedText(const QString& subjectDe, const QString& subjectEn) {
    return meanwhileText("gelöscht", "deleted", subjectDe, subjectEn);
}

QString renamedText(const QString& subjectDe, const QString& subjectEn, const QString& identNow) {
    // The byte arrays must live in named variables until meanwhileText returns, as it is handed
    // only pointers into them.
    const QByteArray de = QString::fromUtf8("in „%1“ umbenannt").arg(identNow).toUtf8();
    const QByteArray en = QString::fromUtf8("renamed to “%1”").arg(identNow).toUtf8();
    return meanwhileText(de.constData(), en.constData(), subjectDe, subjectEn);
}

void refuseRenamed(const QString& title, const QString& subjectDe, const QString& subjectEn,
                   const QString& identNow) {
    releaseLocks();
    showStop(title, renamedText(subjectDe, subjectEn, identNow));
}

void showAsStored(int gaugeId) {
    if (core().hooks.showAsStored) core().hooks.showAsStored(gaugeId);
}

void refuseChanged(const QString& title, const QString& subjectDe, const QString& subjectEn) {
    releaseLocks();
    // The box comes after the rollback and before showAsStored, so the user is told why before the
    // typed values are replaced.
    showStop(title, changedText(subjectDe, subjectEn));
    showAsStored();
}

void refuseDeleted(const QString& title, const QString& subjectDe, const QString& subjectEn) {
    releaseLocks();
    showStop(title, deletedText(subjectDe, subjectEn));
    showAsStored();
}

void refuseGaugeGone() {
    showStop(deEn("Vorgang nicht möglich", "Transaction not possible"),
             deEn("Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Der Vorgang "
                  "wurde nicht gespeichert.",
                  "The gage has meanwhile been deleted at another workstation. The transaction was not "
                  "saved."));
}

} // namespace otherdesk
