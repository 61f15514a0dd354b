// Default values and cost amounts of a gauge, and small look-ups.
#include "controls/Dialogs.h"
#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "gauges/ops/GaugeRecords.h"
#include "gauges/ops/GaugeSupport.h"
#include "measurement/ops/NumberText.h"

#include <cmath>

bool EditVorgabewerte(int g, int step, const std::vector<otherdesk::Field>& fields, const QString& ident,
                      const QString& stepName) {
    const QString title = gauges::deEn("Vorgabewerte", "Standard values");
    const newids::Title retried(title, QStringLiteral("Standard values"));
    QStringList columns;
    for (const otherdesk::Field& f : fields)
        columns << f.column;
    if (otherdesk::changesNothing(fields)) {
        otherdesk::tellNothingToSave(title);
        return false;
    }
    try {
        return newids::retryClashes(retried, [&] {
            if (!otherdesk::gaugeAsShown(g, ident)) {
                otherdesk::refuseDeleted(title, otherdesk::gaugeSubjectDe(ident),
                                         otherdesk::gaugeSubjectEn(ident));
                return false;
            }
            const QString de =
                QString::fromUtf8("Die Prüfposition %1 des Prüfmittels %2").arg(stepName, ident);
            const QString en = QStringLiteral("The calibration step %1 of the gage %2").arg(stepName, ident);
            // The column names are the fixed ones the tab hands over.
            const std::optional<QStringList> row = otherdesk::lockedRow(
                QStringLiteral("select %1 from vorgabewerte where artikel_id = ? and pruefpos_id = ?")
                    .arg(columns.join(QStringLiteral(", "))),
                {g, step});
            if (!row) {
                otherdesk::refuseDeleted(title, de, en);
                return false;
            }
            const otherdesk::Plan plan = otherdesk::planSave(
                fields, [&](const QString& column) { return row->value(columns.indexOf(column)); });
            if (plan.changedElsewhere) {
                otherdesk::refuseChanged(title, de, en);
                return false;
            }
            // Another desk stored what this desk writes: it stands as typed.
            if (plan.writesNothing()) {
                otherdesk::releaseLocks();
                return true;
            }
            trvdb::Params params;
            const QString sets = otherdesk::assignments(plan, params);
            params << g << step;
            return core().SQLEXE(
                core().netdb,
                QStringLiteral("update vorgabewerte set %1 where artikel_id = ? and pruefpos_id = ?")
                    .arg(sets),
                1, params);
        });
    } catch (const trvdb::NilObjectException&) {
        otherdesk::releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:EditVorgabewerte"));
        return false;
    }
}

bool StoreBetrag(const QString& amountCents, int kostenId, int vorgangId, int artikelId,
                 const QString& ident) {
    bool whole = false;
    const qint64 cents = amountCents.trimmed().toLongLong(&whole);
    if (!whole) return false; // the tab hands whole cents only
    const QString title = gauges::deEn("Kosten", "Expenses");
    const newids::Title retried(title, QStringLiteral("Expenses"));
    const QString subjectDe = QString::fromUtf8("Der Kosteneintrag"),
                  subjectEn = QStringLiteral("The cost entry");
    try {
        newids::retryClashes(retried, [&] {
            // The entry's ids may have gone to another desk's new gauge.
            if (!otherdesk::gaugeAsShown(artikelId, ident)) {
                otherdesk::refuseDeleted(title, otherdesk::gaugeSubjectDe(ident),
                                         otherdesk::gaugeSubjectEn(ident));
                return false;
            }
            // The tab offers only an entry whose amount was never changed:
            // read again, locked to the commit, it must still be one.
            const std::optional<QStringList> entry = otherdesk::lockedRow(
                QStringLiteral("select status from kosten where kosten_id = ? and vorgang_id = ?"),
                {kostenId, vorgangId});
            if (!entry) {
                otherdesk::refuseDeleted(title, subjectDe, subjectEn);
                return false;
            }
            // Its status is watched: changed at another desk, the entry is
            // no longer one the tab offers.
            const otherdesk::Plan watch = otherdesk::planSave(
                {{.column = QStringLiteral("status"),
                  .read = 0,
                  .typed = 0,
                  .watched = true,
                  .changed = std::nullopt}},
                [&](const QString&) { return QVariant(entry->value(0).trimmed().toInt()); });
            if (watch.changedElsewhere) {
                otherdesk::refuseChanged(title, subjectDe, subjectEn);
                return false;
            }
            trvdb::Cursor c =
                core().SQLSELEKT(QStringLiteral("select count(*) from vorgang where vorgang_id = ?"
                                                " and artikel_id = ? and vorgangart_id = 10"),
                                 core().netdb, {vorgangId, artikelId});
            const int creation = c.integer(1);
            c.close();

            StatementGroup group(core().netdb);
            group.add(QStringLiteral(
                          "update kosten set betrag = ?, status = 1 where kosten_id = ? and vorgang_id = ?"),
                      {cents, kostenId, vorgangId});
            // The purchase price is the creation's cost entry: both change together.
            if (creation == 1)
                group.add(QStringLiteral("update artikel set betrag = ? where artikel_id = ?"),
                          {cents, artikelId});
            return group.run();
        });
        // Stood or refused, the tab shows the entries as they stand.
        return true;
    } catch (const trvdb::NilObjectException&) {
        otherdesk::releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:LoadListboxMain1"));
        return false;
    }
}

int FindIntervall(int artikelartId) {
    trvdb::Cursor c =
        core().SQLSELEKT(QStringLiteral("select intervall from artikelart where artikelart_id = ?"),
                         core().netdb, {artikelartId});
    const int months = c.integer(1);
    c.close();
    return months;
}

int IdentZuId(const QString& identNr) {
    // The open connection of whichever back-end is in use.
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select artikel_id from artikel where ident_nr = ?"),
                                       core().netdb, {identNr});
    if (c.isNil()) {
        showStop(QStringLiteral("Error NIL Cursor"), QStringLiteral("Error IdentzuID: Nil cursor"));
        return 0;
    }
    const int id = c.integer(1);
    c.close();
    return id;
}

qint64 AuflaufKosten() {
    try {
        trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select sum(betrag) from kosten"), core().netdb);
        if (c.isNil()) {
            showStop(QStringLiteral("Error NIL cursor"), QStringLiteral("Error AuflaufKosten: Nil cursor"));
            controls::msgBox(QStringLiteral("Keine Daten gefunden:AuflaufKosten"));
            return 0;
        }
        // Amounts are whole cents; the back-end's sum is exact far beyond any
        // total, and is taken whole into 64 bits.
        const double sum = c.text(1).trimmed().toDouble();
        c.close();
        return std::llround(sum);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:AuflaufKosten"));
        return 0;
    }
}
