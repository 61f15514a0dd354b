#include "gauges/GaugeSupport.h"

#include "app/Application.h"
#include "app/Boxes.h"
#include "app/NotYetBuilt.h"
#include "app/Schema.h"
#include "db/Encoding.h"
#include "mainwindow/Window1.h"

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
    return App.sprachversion == 0
               ? QString::fromUtf8("Das Prüfmittel ") + ident + QString::fromUtf8(" ist bereits vorhanden.")
               : QStringLiteral("Gage ") + ident + QStringLiteral(" already exists.");
}

bool editTextsFitTheDatabase(const QString& title, Window1* w) {
    const struct {
        const char* caption;
        QString text;
    } fields[] = {{"Ident-Nr.", w->EditierenEditField1->text()},
                  {"Benennung1", w->EditierenEditField2->text()},
                  {"Benennung2", w->EditierenEditField3->text()},
                  {"Notizen", w->EditierenEditField4->text()}};
    for (const auto& f : fields) {
        // The same limit on every back-end, so a file moved to a server fits.
        if (f.text.size() > schema::TextColumnChars) {
            showStop(title,
                 App.sprachversion == 0
                     ? QString::fromUtf8("Das Feld „%1“ ist mit %2 Zeichen zu lang: Die Datenbank nimmt "
                                         "höchstens %3 Zeichen auf. Es wurde nichts gespeichert.")
                           .arg(QLatin1String(f.caption))
                           .arg(f.text.size())
                           .arg(schema::TextColumnChars)
                     : QStringLiteral("The field \"%1\" is too long with %2 characters: the database "
                                      "holds at most %3. Nothing was saved.")
                           .arg(QLatin1String(f.caption))
                           .arg(f.text.size())
                           .arg(schema::TextColumnChars));
            return false;
        }
        if (App.netdb != 1 && App.netdb != 2) continue;
        const char32_t c = trvdb::firstNotInCp1252(f.text);
        if (c == 0) continue;
        const QString character = QString::fromUcs4(&c, 1);
        const QString code =
            QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
        showStop(title,
             App.sprachversion == 0
                 ? QString::fromUtf8("Das Feld „%1“ enthält das Zeichen „%2“ (%3), das die Datenbank nicht "
                                     "speichern kann. Bitte ersetzen Sie es; es wurde nichts gespeichert.")
                       .arg(QLatin1String(f.caption), character, code)
                 : QStringLiteral(
                       "The field \"%1\" holds the character \"%2\" (%3), which the database cannot "
                       "store. Please replace it; nothing was saved.")
                       .arg(QLatin1String(f.caption), character, code));
        return false;
    }
    return true;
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
    const int type = c.integer(2);
    c.close();
    return type;
}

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

bool reloadBySearch(Window1* w) {
    const QString search = w->DWSearchField1->text();
    if (search.isEmpty()) return false;
    if (w->ListePopupMenu1->listIndex() == 0) {
        DCFMetaSearchGlobal(search, 0, QString());
        return true;
    }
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
