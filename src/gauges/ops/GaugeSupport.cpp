/*
 * Gives the gauge operations their message texts, their catalogue reads and the checks that run
 * before a save. Texts come out in German or English by the program's language setting. The two
 * checks, editTextsFitTheDatabase and chosenEntriesStand, show their own stop box and return
 * false, so a caller has only to leave off saving. chosenEntriesStand also takes row locks and
 * keeps them when it succeeds, so it belongs inside the group of statements that then writes the
 * gauge.
 */
#include "gauges/ops/GaugeSupport.h"

#include "core/Backend.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/OtherDesk.h"
#include "core/TextFit.h"
#include "gauges/ops/GaugeRecords.h"
#include "masterdata/ops/Lookups.h"

#include <QDate>

namespace gauges {

QString todayText() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString chooseEntriesText() {
    return deEn("Bitte wählen Sie unter Hersteller, Kostenstelle und Prüfmitteltyp einen Eintrag aus",
                "Please choose manufacturer, location and gage type from the popup menu");
}

QString identExistsText(const QString& ident) {
    return core().sprachversion == 0
               ? QString::fromUtf8("Das Prüfmittel ") + ident +
                     QString::fromUtf8(" ist bereits vorhanden. Bitte geben Sie eine andere Ident-Nr. ein.")
               : QStringLiteral("Gage ") + ident +
                     QStringLiteral(" already exists. Please enter another Ident-Nr.");
}

// One misfit is reported per call: a second field that does not fit comes up at the next attempt.
// The first text of each pair is the field name for the message, the second the value that is
// tested.
bool editTextsFitTheDatabase(const QString& title, const GaugeFields& f) {
    const auto misfit = textfit::firstMisfit({{QStringLiteral("Ident-Nr."), f.ident},
                                              {QStringLiteral("Benennung1"), f.benennung1},
                                              {QStringLiteral("Benennung2"), f.benennung2},
                                              {QStringLiteral("Notizen"), f.notes}},
                                             backend::server());
    if (!misfit) return true;
    showStop(title, textfit::refusalText(*misfit));
    return false;
}

QString identEmptyText() {
    return deEn("Bitte geben Sie eine Ident-Nr. ein.", "Please enter an ident number.");
}

QString noPositionsText() {
    return deEn("Der Prüfkatalog enthält keine Prüfpositionen.", "The test catalog has no test steps.");
}

int importType(int katalogId) {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral("select pruefkatalog_id, imptype_id from pruefkatalog where pruefkatalog_id = ?"),
        core().netdb, {katalogId});
    // Cursor columns count from 1, so 2 is imptype_id, the second name in the select list.
    const int type = c.integer(2);
    c.close();
    return type;
}

// The join leaves out a position whose test step has no row, and p.pos gives the catalogue's own
// order. imptype matters for the external tables alone; with intern set it is ignored.
std::vector<Position> catalogPositions(int katalogId, bool intern, int imptype) {
    trvdb::Cursor c =
        intern
            ? core().SQLSELEKT(QStringLiteral("select p.pruefpos_id, p.hinweistext, s.evaluation, p.pmtypref"
                                              " from pruefkatalogpos p, pruefpos s"
                                              " where p.pruefpos_id = s.pruefpos_id and p.pruefkatalog_id = ?"
                                              " order by p.pos"),
                               core().netdb, {katalogId})
            : core().SQLSELEKT(QStringLiteral("select p.pruefpos_id, p.hinweistext, s.evaluation, p.pmtypref"
                                              " from pruefkatalogpos_extern p, pruefpos_extern s"
                                              " where p.pruefpos_id = s.pruefpos_id and p.pruefkatalog_id = ?"
                                              " and p.imptype_id = ? order by p.pos"),
                               core().netdb, {katalogId, imptype});
    std::vector<Position> positions;
    // The braces fill Position in the order of its fields, and both selects list their columns in
    // that same order. A field or column that is moved or added has to change in the struct, in
    // both selects and here.
    for (; !c.eof(); c.moveNext())
        positions.push_back({c.integer(1), c.text(2), c.integer(3), c.text(4)});
    return positions;
}

int chosenHersteller(const PopupChoice& c) {
    return ReadPopupHersteller(c);
}

int chosenKST(const PopupChoice& c) {
    return ReadPopupKST(c);
}

int chosenPMTyp(const PopupChoice& c) {
    return ReadPopupPMTyp(c);
}

int chosenKatalog(const PopupChoice& c, bool intern) {
    return ReadPopupKatalog(c, intern);
}

// Stops at the first entry that fails, so the user sees one box even when several are gone. An
// empty list passes.
bool chosenEntriesStand(const QString& title, const std::vector<ChosenEntry>& entries) {
    struct Kind {
        const char* column;
        const char* select;
        const char* goneDe;
        const char* goneEn;
    };
    // Each select returns the name as its first value, since the comparison below reads value 0
    // for every kind. The catalogue adds intern as value 1.
    static const Kind kinds[] = {
        {"hersteller_id", "select benennung1 from hersteller where hersteller_id = ?",
         "Den gewählten Hersteller gibt es nicht mehr", "The chosen manufacturer no longer exists"},
        {"kostenstelle_id", "select benennung1 from kostenstelle where kostenstelle_id = ?",
         "Die gewählte Kostenstelle gibt es nicht mehr", "The chosen location/cost centre no longer exists"},
        {"artikelart_id", "select benennung1 from artikelart where artikelart_id = ?",
         "Den gewählten Prüfmitteltyp gibt es nicht mehr", "The chosen gage type no longer exists"},
        {"pruefkatalog_id", "select benennung1, intern from pruefkatalog where pruefkatalog_id = ?",
         "Den gewählten Prüfkatalog gibt es nicht mehr", "The chosen test catalog no longer exists"},
    };
    for (const ChosenEntry& e : entries) {
        for (const Kind& k : kinds) {
            if (e.column != QLatin1String(k.column)) continue;
            // An id of 0 or less counts as gone without a query, because the empty row list fails
            // the test below.
            const std::vector<QStringList> rows =
                e.id > 0 ? otherdesk::sharedRows(QString::fromLatin1(k.select), {e.id})
                         : std::vector<QStringList>{};
            const bool katalog = e.column == QLatin1String("pruefkatalog_id");
            // An id alone proves nothing, as it may have passed to a new entry: if the popup
            // showed id 7 as "A" and row 7 now reads "B", the entry is refused. For a catalogue
            // the stored intern flag must also agree with the chosen kind; "1" means internal, and
            // other values count as external.
            const bool stands =
                !rows.empty() && rows.front().value(0) == e.name &&
                (!katalog || (rows.front().value(1).trimmed() == QLatin1String("1")) == e.intern);
            if (!stands) {
                // The locks go before the box appears, so that other desks do not wait on these
                // rows while the message is being read.
                otherdesk::releaseLocks();
                showStop(title, deEn(k.goneDe, k.goneEn));
                return false;
            }
        }
    }
    // The locks are still held here; they keep the entries unchanged until the caller's commit.
    return true;
}

} // namespace gauges
