// Deleting, scrapping and archiving gauges.
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "db/Connection.h"
#include "db/NilObject.h"
#include "gauges/ops/GaugeRecords.h"
#include "gauges/ops/GaugeSupport.h"
#include "search/ops/MetaSearch.h"

using gauges::deEn;

namespace {

// The ids of the transactions the cursor lists.
std::vector<int> transactionIds(trvdb::Cursor& c) {
    std::vector<int> ids;
    for (; !c.eof(); c.moveNext())
        ids.push_back(c.integer(1));
    c.close();
    return ids;
}

// Every row of the gauge, its index rows among them, so that no row is left
// for a later gauge that gets the same id.
void addGaugeDeletes(StatementGroup& group, int g, const std::vector<int>& vorgangIds) {
    for (int v : vorgangIds) {
        group.add(QStringLiteral("delete from vorgangpos where vorgang_id = ?"), {v});
        group.add(QStringLiteral("delete from kosten where vorgang_id = ?"), {v});
    }
    for (const char* table :
         {"artikel", "vorgabewerte", "vorgang", "artikelmerkmale", "vorgangundo", "metasearch", "vendrix"})
        group.add(QStringLiteral("delete from %1 where artikel_id = ?").arg(QLatin1String(table)), {g});
}

// Ends the reads of a delete that does not go ahead, so that no lock it
// took stays held (on the file, its write lock).
void releaseLocks() {
    otherdesk::releaseLocks();
}

void note(const QString& title, const QString& text) {
    core().titlenote = title;
    core().notemeldung = text;
    ShowMeldungNote();
}

} // namespace

bool InUseArtikel(int artikelId) {
    try {
        trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral("select count(*) from vorgang where artikel_id = ? and vorgangart_id <> 10"),
            core().netdb, {artikelId});
        const int count = c.integer(1);
        c.close();
        return count != 0;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:InUseArtikel"));
        return true;
    }
}

bool DeletePM(int g, bool* goneMeanwhile, const std::optional<QString>& identShown) {
    if (goneMeanwhile) *goneMeanwhile = false;
    try {
        // The offer was made when the gauge was selected; another desk may
        // have used it since. The test is repeated in the delete's own group:
        // on a server the reads lock the gauge and its transactions until the
        // commit, so a transaction of another desk is either seen here or
        // waits; on the file the group holds the file's write lock from its
        // first read, so the other program's booking waits for the commit.
        // A read the server gave up for a deadlock runs again with the rest
        // of the attempt.
        return newids::retryClashes({"Prüfmittel löschen", "Delete gage"}, [&] {
            // The first read takes the file's write lock; on a server it locks the gauge's row.
            const std::optional<QStringList> gauge = otherdesk::lockedRow(
                QStringLiteral("select ident_nr from artikel where artikel_id = ?"), {g});
            const auto read = [&](const QString& sql) {
                trvdb::Cursor c = core().SQLSELEKT(sql + otherdesk::lockClause(), core().netdb, {g});
                if (c.isNil()) newids::throwIfQueryClashed();
                return c;
            };
            // The kind counted, not searched: on a server a small table's
            // planner would read "<> 10" through the index of kind and gauge
            // and lock every gauge's transactions, not this one's.
            trvdb::Cursor used = read(QStringLiteral("select count(case when vorgangart_id <> 10 then 1 end)"
                                                     " from vorgang where artikel_id = ?"));
            trvdb::Cursor c =
                used.isNil() ? trvdb::Cursor()
                             : read(QStringLiteral("select vorgang_id from vorgang where artikel_id = ?"));
            if (c.isNil()) {
                releaseLocks();
                showStop(QStringLiteral("Error NIL Cursor"),
                         QStringLiteral("Error DeleteArchiv1: Nil cursor"));
                return false;
            }
            // Deleted at another desk since it was selected: not this
            // desk's delete, and told as every transaction tells it.
            const bool gone = !gauge;
            const bool another =
                !gone && identShown && !schema::sameIdent(core().netdb, gauge->value(0), *identShown);
            if (gone || another) {
                used.close();
                c.close();
                releaseLocks();
                if (gone)
                    otherdesk::refuseGaugeGone();
                else
                    showStop(deEn("Vorgang nicht möglich", "Transaction not possible"),
                             deEn("Das Prüfmittel %1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht "
                                  "oder geändert. Es wurde nicht gelöscht.",
                                  "The gage %1 has meanwhile been deleted or changed at another "
                                  "workstation. It was not deleted.")
                                 .arg(*identShown));
                if (goneMeanwhile) *goneMeanwhile = true;
                return false;
            }
            const int history = used.integer(1);
            used.close();
            if (history != 0) {
                c.close();
                releaseLocks();
                showStop(deEn("Prüfmittel löschen", "Delete gage"),
                         deEn("Das Prüfmittel wurde inzwischen benutzt und kann nicht mehr gelöscht werden.",
                              "The gage has been used meanwhile and can no longer be deleted."));
                return false;
            }
            StatementGroup group(core().netdb);
            addGaugeDeletes(group, g, transactionIds(c));
            return group.run();
        });
    } catch (const trvdb::NilObjectException&) {
        releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:DeletePM"));
        return false;
    }
}

bool DeleteArchiv(int artikelId, const std::optional<QString>& identShown) {
    try {
        bool gone = false;
        const bool stood = newids::retryClashes({"Prüfmittel löschen", "Delete gage"}, [&] {
            // The archived gauge the window listed, locked until the commit:
            // another desk may have deleted it, and an older program given
            // its id to a new gauge, meanwhile.
            const std::optional<QStringList> g = otherdesk::lockedRow(
                QStringLiteral("select status_id, ident_nr from artikel where artikel_id = ?"), {artikelId});
            gone = !g || g->value(0).toInt() != 3 ||
                   (identShown && !schema::sameIdent(core().netdb, g->value(1), *identShown));
            if (gone) {
                releaseLocks();
                return false;
            }
            trvdb::Cursor c =
                core().SQLSELEKT(QStringLiteral("select vorgang_id from vorgang where artikel_id = ?"),
                                 core().netdb, {artikelId});
            if (c.isNil()) {
                releaseLocks();
                showStop(QStringLiteral("Error NIL Cursor"),
                         QStringLiteral("Error DeleteArchiv: Nil cursor"));
                return false;
            }
            StatementGroup group(core().netdb);
            addGaugeDeletes(group, artikelId, transactionIds(c));
            return group.run();
        });
        if (gone) otherdesk::refuseGaugeGone();
        if (!stood) return false;
        note(deEn("Lösche Prüfmittel aus dem Archiv", "Delete gage from archive"),
             deEn("Alle Daten des Prüfmittels wurden entgültig gelöscht",
                  "Selected gage completely removed from database"));
        return true;
    } catch (const trvdb::NilObjectException&) {
        releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:DeleteArchiv"));
        return false;
    }
}

bool ArtikelVorhanden(const QString& identNr) {
    try {
        trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select ident_nr from artikel where ident_nr = ?"),
                                           core().netdb, {identNr});
        const bool found = !c.eof() && !c.text(1).isEmpty();
        c.close();
        return found;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:ArtikelVorhanden"));
        return false;
    }
}

bool ArchiviereArtikel(int artikelId, const QString& remark, const std::optional<QString>& identShown,
                       bool* goneMeanwhile) {
    if (goneMeanwhile) *goneMeanwhile = false;
    try {
        const QString d = gauges::todayText();
        int n = 0;
        bool gone = false;
        const bool stood = newids::retryClashes({"Prüfmittel archivieren", "Archive gage"}, [&] {
            // The gauge as it stands, locked until the commit: a gauge
            // scrapped meanwhile is not scrapped again, and another gauge
            // under the id is not the one the wizard named.
            const std::optional<QStringList> g = otherdesk::lockedRow(
                QStringLiteral("select status_id, ident_nr from artikel where artikel_id = ?"), {artikelId});
            gone = !g || (identShown && !schema::sameIdent(core().netdb, g->value(1), *identShown));
            const bool scrapped = g && g->value(0).toInt() == 3;
            if (gone || scrapped) {
                releaseLocks();
                return false;
            }
            // The largest id as the table holds it now, not as a list load last saw it.
            n = newids::largestPlusOne("select max(vorgang_id) from vorgang");
            StatementGroup group(core().netdb);
            group.add(
                QStringLiteral("insert into vorgang (vorgangdatum, vorgangart_id, user_id, pruefer_id, notes,"
                               " artikel_id, vorgang_id, user_erstellt, datum_erstellt)"
                               " values (?,2,0,0,?,?,?,?,?)"),
                {d,
                 deEn("Das Prüfmittel wurde entgültig gelöscht. ", "Gage removed from database. ") + remark,
                 artikelId, n, core().pref_databaseuser, d});
            group.add(
                QStringLiteral("update artikel set status_id = 3, datum_geaendert = ?, user_geaendert = ?,"
                               " vorgang_id = ?, vorgangart_id = 2 where artikel_id = ?"),
                {d, core().pref_databaseuser, n, artikelId});
            group.add(QStringLiteral("delete from vorgangundo where artikel_id = ?"), {artikelId});
            // The index rows go with the same commit.
            return group.runWith([&](StatementGroup& index) {
                if (core().metasearchtab) addMetasearchRows(index, artikelId);
            });
        });
        if (gone) {
            otherdesk::refuseGaugeGone();
            if (goneMeanwhile) *goneMeanwhile = true;
        }
        if (!stood) return false;
        if (core().hooks.gaugeScrapped) core().hooks.gaugeScrapped(artikelId, n);
        return true;
    } catch (const trvdb::NilObjectException&) {
        releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:ArchiviereArtikel"));
        return false;
    }
}

bool Archivdauer(int artikelId) {
    return Archivdauer(artikelId, QDate::currentDate());
}

bool Archivdauer(int artikelId, const QDate& today) {
    if (!core().pref_Archive) return true;
    try {
        trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral("select vorgangdatum from vorgang where artikel_id = ? and vorgangart_id = 2"),
            core().netdb, {artikelId});
        if (c.eof()) return false;
        const QString t = c.text(1);
        c.close();
        const QDate deleted(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
        if (!deleted.isValid()) return false;
        // The period ends on the same month and day; a 29 February that the
        // end year lacks ends on 1 March.
        const int endYear = deleted.year() + core().pref_ArchiveYears;
        QDate end(endYear, deleted.month(), deleted.day());
        if (!end.isValid()) end = QDate(endYear, 3, 1);
        return today >= end;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:Archivdauer"));
        return false;
    }
}
