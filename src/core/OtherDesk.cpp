#include "core/OtherDesk.h"

#include "core/Boxes.h"
#include "core/Core.h"
#include "db/Connection.h"

namespace otherdesk {

namespace {

QString asText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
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
    const double dx = x.trimmed().toDouble(&okX), dy = y.trimmed().toDouble(&okY);
    return okX && okY && dx == dy;
}

Plan planSave(const std::vector<Field>& fields, const std::function<QVariant(const QString&)>& stored) {
    Plan plan;
    for (const Field& f : fields) {
        const bool elsewhere = !sameValue(stored(f.column), f.read);
        const bool mine = f.editable && (f.changed ? *f.changed : !sameValue(f.typed, f.read));
        if (elsewhere && (mine || f.watched)) plan.changedElsewhere = true;
        if (mine) plan.writes.emplace_back(f.column, f.typed);
    }
    return plan;
}

QString assignments(const Plan& plan, QVariantList& params) {
    QStringList sets;
    for (const auto& [column, value] : plan.writes) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    return sets.join(QStringLiteral(", "));
}

QString lockClause() {
    const bool server = core().netdb == 1 || core().netdb == 2;
    return server ? QStringLiteral(" for update") : QString();
}

void releaseLocks() {
    if (trvdb::Connection* c = core().connectionFor(core().netdb)) trvdb::TransactionGuard(*c).rollback();
}

namespace {

// "<subject> wurde inzwischen an einem anderen Arbeitsplatz <done>. ..."
QString meanwhileText(const char* doneDe, const char* doneEn, const QString& subjectDe,
                      const QString& subjectEn) {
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
    return meanwhileText("geändert", "changed", subjectDe, subjectEn);
}

QString deletedText(const QString& subjectDe, const QString& subjectEn) {
    return meanwhileText("gelöscht", "deleted", subjectDe, subjectEn);
}

void refuseChanged(const QString& title, const QString& subjectDe, const QString& subjectEn) {
    releaseLocks();
    showStop(title, changedText(subjectDe, subjectEn));
}

void refuseDeleted(const QString& title, const QString& subjectDe, const QString& subjectEn) {
    releaseLocks();
    showStop(title, deletedText(subjectDe, subjectEn));
}

} // namespace otherdesk
