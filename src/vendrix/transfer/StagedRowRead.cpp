#include "vendrix/transfer/Transfer.h"
#include "vendrix/transfer/TransferPlan.h"
#include "vendrix/transfer/TransferShared.h"

#include "core/Boxes.h"
#include "core/Core.h"
#include "search/ops/GiveWay.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QHash>

namespace vendrix {

QString whyNotTransferable(const StagedRow& row, bool generic) {
    QStringList why;
    if (row.pm_id > 0) {
        if (row.status_id != 5)
            why << (core().sprachversion == 0 ? QString::fromUtf8("nicht im Status Extern (Status „%1“)")
                                              : QStringLiteral("not external (status \"%1\")"))
                       .arg(transactions::stateName(row.status_id));
        if (row.extern_ != 1)
            why << deEn("nicht für die externe Kalibrierung vorgesehen",
                        "not marked for external calibration");
    } else if (row.pm_id < 0) {
        why << deEn("kein eindeutiges Prüfmittel zur Identnummer", "no single gage for the ident number");
    }
    if (row.pmtyp_id <= 0) why << deEn("kein Prüfmitteltyp", "no gage type");
    if (row.kst_id <= 0) why << deEn("keine Kostenstelle", "no cost centre");
    // The way out is named: a catalogue chosen for the row, or the generic one for every row.
    if (!generic && row.pruefkatalog_id <= 0)
        why << deEn("kein Prüfkatalog (wählen Sie einen im Feld „Katalog“ oder in den Einstellungen "
                    "„Generischen Prüfkatalog für alle PM benutzen“)",
                    "no catalogue (choose one in the field \"Katalog\" or \"Generischen Prüfkatalog für "
                    "alle PM benutzen\" in the preferences)");
    if (why.isEmpty())
        return deEn("Das Prüfmittel ist nicht extern oder seine Daten sind unvollständig.",
                    "The gage is not external or its data are incomplete.");
    QString text = why.join(QStringLiteral("; "));
    text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
}

QString bookedRowText() {
    return deEn("Bereits übertragen: die Prüfergebnisse dieser Zeile sind gebucht.",
                "Already transferred: the results of this row are booked.");
}

namespace {

using transferdetail::Road;
using transferdetail::roadOf;

const char* const StagedRowsSql =
    "select pmidentnr, kostenstelletext, pruefkatalogtext, data_id, pm_id, pmtyp_id, kst_id,"
    " pruefkatalog_id, intervall, auftrag, extern, status_id, kalib_schein, ksfilepfad"
    " from vendrixdaten where stationkey = ? order by data_id";

StagedRow stagedRowOf(const trvdb::Cursor& c) {
    StagedRow r;
    r.pmidentnr = c.text(1);
    r.kostenstelletext = c.text(2);
    r.pruefkatalogtext = c.text(3);
    r.data_id = c.integer(4);
    r.pm_id = c.integer(5);
    r.pmtyp_id = c.integer(6);
    r.kst_id = c.integer(7);
    r.pruefkatalog_id = c.integer(8);
    r.intervall = c.integer(9);
    r.auftrag = c.text(10);
    r.extern_ = c.integer(11);
    r.status_id = c.integer(12);
    r.kalib_schein = c.text(13);
    r.ksfilepfad = c.text(14);
    return r;
}

} // namespace

std::vector<StagedRow> readStagedRows() {
    std::vector<StagedRow> rows;
    // Thousands of rows: read and taken apart beside the window's loop.
    searchops::readBesideTheLoop([&rows](const searchops::Read& read) {
        trvdb::Cursor c = read(QLatin1String(StagedRowsSql), {core().stationkey});
        for (; !c.eof(); c.moveNext())
            rows.push_back(stagedRowOf(c));
    });
    return rows;
}

int rowsToBookWithoutCertificate(const TransferInput& input) {
    const trvdb::Cursor cur =
        core().SQLSELEKT(QLatin1String(StagedRowsSql), core().netdb, {core().stationkey});
    if (cur.isNil()) return -1;
    std::vector<StagedRow> rows;
    QHash<QString, int> idents;
    for (trvdb::Cursor c = cur; !c.eof(); c.moveNext()) {
        rows.push_back(stagedRowOf(c));
        ++idents[identKey(core().netdb, rows.back().pmidentnr)];
    }
    const bool creates = input.createMissing && input.expertMode;
    QList<int> makerless;
    if (creates) {
        const auto found = rowsWithoutManufacturer(input.importType);
        if (!found) return -1;
        makerless = *found;
    }
    int without = 0;
    for (const StagedRow& row : rows) {
        if (!row.kalib_schein.isEmpty() || App.bookedRows.contains({row.data_id, row.pmidentnr}) ||
            idents.value(identKey(core().netdb, row.pmidentnr)) > 1)
            continue;
        const Road road = roadOf(row, input.generic);
        if (road == Road::Known || (road == Road::Missing && creates && !makerless.contains(row.data_id)))
            ++without;
    }
    return without;
}

} // namespace vendrix
