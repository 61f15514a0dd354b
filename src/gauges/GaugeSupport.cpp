/*
 * Supplies what adding and editing a gauge have in common: the refusal texts, the check of the
 * entered texts, the reading of a catalogue's positions and the list reload by search. A save
 * first runs the text check, which shows its own stop box. For an external catalogue it then takes
 * the import type and hands it to the position query; an internal one needs none. After the save,
 * the reload tells its caller whether a search took over or the list still has to be loaded
 * another way. Connection and language come from the shared App object.
 */
#include "gauges/GaugeSupport.h"

#include "app/Application.h"
#include "core/Boxes.h"
#include "search/GlobalSearch.h"
#include "core/TextFit.h"
#include "mainwindow/Window1.h"

#include <QDate>

namespace gauges {

// Year first with padded month and day, as in 2024-03-05, so that comparing the texts also
// compares the dates.
QString todayText() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString chooseEntriesText() {
    return deEn("Bitte wählen Sie unter Hersteller, Kostenstelle und Prüfmitteltyp einen Eintrag aus",
                "Please choose manufacturer, location and gage type from the popup menu");
}

// The ident stands in the middle of the sentence, so each language joins its own two halves around
// it; language 0 is German, any other English.
QString identExistsText(const QString& ident) {
    return App.sprachversion == 0
               ? QString::fromUtf8("Das Prüfmittel ") + ident + QString::fromUtf8(" ist bereits vorhanden.")
               : QStringLiteral("Gage ") + ident + QStringLiteral(" already exists.");
}

// Reports only the first text that does not fit, so a user with two such fields sees the second
// one on the next attempt. The last argument tells the check whether back-end 1 or 2 is in use.
bool editTextsFitTheDatabase(const QString& title, Window1* w) {
    const auto misfit = textfit::firstMisfit({{QStringLiteral("Ident-Nr."), w->EditierenEditField1->text()},
                                              {QStringLiteral("Benennung1"), w->EditierenEditField2->text()},
                                              {QStringLiteral("Benennung2"), w->EditierenEditField3->text()},
                                              {QStringLiteral("Notizen"), w->EditierenEditField4->text()}},
                                             App.netdb == 1 || App.netdb == 2);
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
    trvdb::Cursor c = App.SQLSELEKT(
        QStringLiteral("select pruefkatalog_id, imptype_id from pruefkatalog where pruefkatalog_id = ?"),
        App.netdb, {katalogId});
    // Columns count from 1, so this is imptype_id; the id in column 1 is not needed.
    const int type = c.integer(2);
    c.close();
    return type;
}

// Internal and external catalogues live in separate table pairs, and only the external query
// filters by imptype. Both select the same four columns in the same order, because one loop reads
// them by number into Position. The result follows p.pos and is empty when no position matches,
// which the callers have to check.
std::vector<Position> catalogPositions(int katalogId, bool intern, int imptype) {
    trvdb::Cursor c =
        intern ? App.SQLSELEKT(QStringLiteral("select p.pruefpos_id, p.hinweistext, s.evaluation, p.pmtypref"
                                              " from pruefkatalogpos p, pruefpos s"
                                              " where p.pruefpos_id = s.pruefpos_id and p.pruefkatalog_id = ?"
                                              " order by p.pos"),
                               App.netdb, {katalogId})
               : App.SQLSELEKT(QStringLiteral("select p.pruefpos_id, p.hinweistext, s.evaluation, p.pmtypref"
                                              " from pruefkatalogpos_extern p, pruefpos_extern s"
                                              " where p.pruefpos_id = s.pruefpos_id and p.pruefkatalog_id = ?"
                                              " and p.imptype_id = ? order by p.pos"),
                               App.netdb, {katalogId, imptype});
    std::vector<Position> positions;
    for (; !c.eof(); c.moveNext())
        positions.push_back({c.integer(1), c.text(2), c.integer(3), c.text(4)});
    return positions;
}

// False means that no search text is present and nothing was done, so the caller must reload by
// itself; true means the search was started.
bool reloadBySearch(Window1* w) {
    const QString search = w->DWSearchField1->text();
    if (search.isEmpty()) return false;
    // Row 0 searches with type id 0, without looking up a type.
    if (w->ListePopupMenu1->listIndex() == 0) {
        DCFMetaSearchGlobal(search, 0, QString());
        return true;
    }
    // The popup is resolved by its text, so the name must match benennung1 exactly to find the
    // type's id.
    trvdb::Cursor c =
        App.SQLSELEKT(QStringLiteral("select artikelart_id, benennung1 from artikelart where benennung1 = ?"),
                      App.netdb, {w->ListePopupMenu1->text()});
    const int typeId = c.integer(1);
    App.pmtypselected = typeId;
    if (App.sprachversion == 0 || App.sprachversion == 1) w->statusLoading();
    c.close();
    DCFMetaSearchGlobal(search, typeId, QString());
    return true;
}

} // namespace gauges
