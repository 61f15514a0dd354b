#include "vendrix/transfer/Transfer.h"
#include "vendrix/transfer/TransferPlan.h"
#include "vendrix/transfer/TransferShared.h"

#include "core/Boxes.h"
#include "core/Core.h"
#include "db/LabText.h"
#include "db/NilObject.h"
#include "search/ops/GiveWay.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/list/StagedRows.h"
#include "vendrix/masterdata/MasterData.h"
#include "vendrix/transfer/RowBooking.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QHash>

#include <algorithm>

namespace vendrix {

QString whyNotTransferable(const StagedRow& row, bool generic, const QString& typeName) {
    QStringList why;
    if (row.pm_id > 0) {
        if (row.status_id != 5) {
            // The state named is the gauge's as stored where it can be read:
            // the row's copy may be older, or none (0) where the file named no gauge.
            int state = row.status_id;
            if (core().connectionFor(core().netdb)) {
                trvdb::Cursor c =
                    core().SQLSELEKT(QStringLiteral("select status_id from artikel where artikel_id = ?"),
                                     core().netdb, {row.pm_id});
                if (!c.isNil() && !c.eof()) state = c.integer(1);
                if (!c.isNil()) c.close();
            }
            if (state >= 1 && state <= 7 && state != 5)
                why << (core().sprachversion == 0 ? QString::fromUtf8("nicht im Status Extern (Status „%1“)")
                                                  : QStringLiteral("not external (status \"%1\")"))
                           .arg(transactions::stateName(state));
            else
                why << deEn("nicht im Status Extern", "not external");
        }
        if (row.extern_ != 1)
            why << deEn("nicht für die externe Kalibrierung vorgesehen",
                        "not marked for external calibration");
    } else if (row.pm_id < 0) {
        why << deEn("kein eindeutiges Prüfmittel zur Identnummer", "no single gage for the ident number");
    }
    // A row takes its gauge's type, else the type named as its file names the
    // gauge, found when the file is opened; the field "PM-Typ" gives it one of Tarvelo's.
    if (row.pmtyp_id <= 0 && row.pm_id == 0 && !typeName.isEmpty())
        why << deEn("kein Prüfmitteltyp: Tarvelo hat keinen Typ „%1“, wie die Datei das Prüfmittel benennt "
                    "(legen Sie ihn in Tarvelos Stammdaten an und öffnen Sie die Datei erneut, oder wählen "
                    "Sie "
                    "einen im Feld „PM-Typ“)",
                    "no gage type: Tarvelo has no type \"%1\", as the file names the gage (add it in "
                    "Tarvelo's "
                    "master data and open the file again, or choose one in the field \"PM-Typ\")")
                   .arg(typeName);
    else if (row.pmtyp_id <= 0)
        why << deEn("kein Prüfmitteltyp (wählen Sie einen im Feld „PM-Typ“; fehlt er dort, legen Sie ihn in "
                    "Tarvelos Stammdaten an und öffnen Sie die Datei erneut)",
                    "no gage type (choose one in the field \"PM-Typ\"; if it is not there, add it in "
                    "Tarvelo's master data and open the file again)");
    if (row.kst_id <= 0) why << deEn("keine Kostenstelle", "no cost centre");
    // The way out is named: a catalogue chosen for the row, or the generic one for every row.
    if (!generic && row.pruefkatalog_id <= 0)
        why << deEn("kein Prüfkatalog (wählen Sie einen im Feld „Katalog“ oder in den Voreinstellungen "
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

QString joinedCauses(const QStringList& causes) {
    QString text;
    for (const QString& cause : causes) {
        if (!text.isEmpty())
            text += text.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral("; ");
        text += cause;
    }
    return text;
}

namespace {

// The rows as they stand now, read where the caller is (a question before
// the transfer, a check's end).
std::optional<std::vector<StagedRow>> stagedRowsHere() {
    const trvdb::Cursor cur =
        core().SQLSELEKT(QLatin1String(StagedRowsSql), core().netdb, {core().stationkey});
    if (cur.isNil()) return std::nullopt;
    std::vector<StagedRow> rows;
    for (trvdb::Cursor c = cur; !c.eof(); c.moveNext())
        rows.push_back(stagedRowOf(c));
    return rows;
}

} // namespace

RowDecider::RowDecider(TransferInput input) : input_(std::move(input)) {}

bool RowDecider::begin() {
    idents_.clear();
    alike_.clear();
    makerless_.clear();
    unread_.clear();
    // Reads over every staged row and value: beside the window's loop.
    bool read = false;
    try {
        searchops::readBesideTheLoop([&](const searchops::Read& query) { read = readSpans(query); });
    } catch (const trvdb::NilObjectException&) {
        return false;
    }
    if (!read) return false;
    try {
        const GenericCatalogue g = genericCatalogue();
        genericKatalog_ = g.katalog;
        genericPosition_ = g.position;
    } catch (const trvdb::NilObjectException&) {
        return false;
    }
    return measureCertificates();
}

bool RowDecider::readSpans(const StagedRead& read) {
    // How many rows name each row's gauge, as the back-end compares the idents it finds a gauge by.
    const trvdb::Cursor same =
        read(QStringLiteral("select data_id, count(*) over (partition by %1), pmidentnr from vendrixdaten "
                            "where stationkey = ?")
                 .arg(identPartition(core().netdb)),
             {core().stationkey});
    if (same.isNil()) return false;
    QHash<QString, QList<int>> byIdent;
    QStringList idents;
    for (trvdb::Cursor c = same; !c.eof(); c.moveNext()) {
        idents_.insert(c.integer(1), c.integer(2));
        // Only an ident with a blank inside may fit gauges that differ from it only in white space.
        if (const QString ident = trvdb::labText(c.text(3)); ident.contains(QLatin1Char(' '))) {
            QList<int>& rows = byIdent[ident];
            if (rows.isEmpty()) idents << ident;
            rows << c.integer(1);
        }
    }
    const auto alike = storedIdentsAlike(idents, read);
    if (!alike) return false;
    for (auto it = alike->cbegin(); it != alike->cend(); ++it)
        if (it->size() > 1)
            for (const int row : byIdent.value(it.key()))
                alike_.insert(row, identsAlikeText(it.key(), *it));
    if (input_.createMissing && input_.expertMode) {
        const auto found = rowsWithoutManufacturer(input_.importType, read);
        if (!found) return false;
        makerless_ = QSet<int>(found->begin(), found->end());
    }
    identUnread_.clear();
    auto unread = unreadLineCauses(read, input_.importType, &identUnread_);
    if (!unread) return false;
    unread_ = std::move(*unread);
    auto types = stagedTypeNames(input_.importType, read);
    if (!types) return false;
    typeNames_ = std::move(*types);
    return true;
}

bool RowDecider::measureCertificates() {
    noRoom_.clear();
    if (core().pref_kspath.isEmpty()) return true;
    const auto rows = stagedRowsHere();
    if (!rows) return false;
    // The certificates of the rows it books, in the order it copies them.
    std::vector<int> ids;
    QStringList paths;
    for (const StagedRow& row : *rows)
        if (!row.kalib_schein.isEmpty() && ownCauses(row).isEmpty()) {
            ids.push_back(row.data_id);
            paths << row.ksfilepfad;
        }
    const QHash<QString, QString> refused = certificatesWithoutRoom(paths);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (const auto it = refused.find(paths[qsizetype(i)]); it != refused.end())
            noRoom_.insert(ids[i], *it);
    return true;
}

int RowDecider::genericPosition(const StagedRow& row) const {
    if (input_.generic || (genericKatalog_ > 0 && row.pruefkatalog_id == genericKatalog_))
        return genericPosition_;
    return 0;
}

QStringList RowDecider::ownCauses(const StagedRow& row) const {
    // Booked by an earlier press: said so, not taken for a gauge that left "Extern".
    if (App.bookedRows.contains({row.data_id, row.pmidentnr})) return {bookedRowText()};
    QStringList why;
    // A row without its ident is not a doubled ident: its ident was not given, or its line not read.
    const bool identless = trvdb::labText(row.pmidentnr).isEmpty();
    const QStringList unread = unread_.value(row.data_id);
    if (identless) why << noIdentText(identUnread_.contains(row.data_id));
    // A gauge the file names twice is booked by none of its rows.
    else if (idents_.value(row.data_id) > 1)
        why << doubledIdentText(row.pmidentnr);
    // Two stored gauges the ident fits but for their white space: booked onto neither.
    if (const auto alike = alike_.constFind(row.data_id); alike != alike_.cend()) why << *alike;
    const Road road = roadOf(row, input_.generic);
    const bool creates = input_.createMissing && input_.expertMode;
    // A row without its ident names no gauge: whether one is stored is not known.
    const bool missing = road == Road::Missing && !identless;
    if (road == Road::Neither)
        why << whyNotTransferable(row, input_.generic, typeNames_.value(row.data_id));
    else if (missing && !input_.createMissing)
        why << deEn("Das Prüfmittel ist nicht in der Datenbank und wird nicht angelegt („Nicht "
                    "vorhandene Prüfmittel neu anlegen“ ist aus).",
                    "The gage is not in the database and is not created (\"Nicht vorhandene "
                    "Prüfmittel neu anlegen\" is off).");
    else if (missing && !creates)
        // What the row said when it was chosen.
        why << QString::fromUtf8("Prüfmittel nicht vorhanden. Bitte legen Sie das Prüfmittel erst an.");
    // A gauge to create takes the file's manufacturer, or the database's "unknown" one.
    if (row.pm_id == 0 && creates && makerless_.contains(row.data_id)) why << noManufacturerText();
    // A line of its file that holds its verdict, inspector, ident or date and was not read.
    why << unread;
    const bool rowGeneric = !input_.generic && genericKatalog_ > 0 && row.pruefkatalog_id == genericKatalog_;
    if (rowGeneric && genericPosition_ <= 0)
        why << deEn("Der allgemeine externe Prüfkatalog hat keine Prüfposition.",
                    "The generic external test catalogue has no test position.");
    // Its certificate is copied only from where the lab's file lies or the user chose it.
    if (!row.kalib_schein.isEmpty() && !core().pref_kspath.isEmpty())
        if (const QString from = certificateSourceRefusal(row.ksfilepfad); !from.isEmpty()) why << from;
    return why;
}

QString RowDecider::refusal(const StagedRow& row, bool withReads, QString* notice) const {
    if (notice) notice->clear();
    QStringList why = ownCauses(row);
    // Its certificate is booked only where the folder's disk holds it.
    if (why.isEmpty())
        if (const auto room = noRoom_.find(row.data_id); room != noRoom_.end()) why << *room;
    // A row refused by its own columns is told so alone: its staged results
    // were not built for a booking.
    if (!why.isEmpty()) return joinedCauses(why);
    if (!withReads) return QString();
    // What the staged results and the header hold, as the booking reads
    // them. In generic mode a catalogue without its position is made at the
    // transfer's start: the row is read as one it books on it.
    const bool generic = input_.generic || genericPosition(row) > 0;
    std::optional<transferdetail::RowBooking> booking;
    QString read =
        transferdetail::readRow(row, input_, generic ? std::max(genericPosition(row), 1) : 0, false, booking);
    if (notice && read.isEmpty() && booking &&
        transferdetail::givesNoVerdict(booking->header(), input_.importType))
        *notice = noVerdictText();
    return read;
}

QString noVerdictText() {
    return (core().sprachversion == 0
                ? QString::fromUtf8("Die Datei nennt für dieses Prüfmittel keinen Prüfentscheid: wenn Sie "
                                    "die Datei nicht korrigieren und erneut einlesen, wird es ohne "
                                    "Prüfentscheid gebucht und steht danach im Status „%1“, fällig nach "
                                    "seinem Prüfintervall.")
                : QStringLiteral("The file gives no verdict for this gage: unless you correct the file "
                                 "and read it again, it is booked without a verdict and then stands in "
                                 "the state \"%1\", due after its test interval."))
        .arg(transactions::stateName(1));
}

QString noIdentText(bool identLineUnread) {
    if (identLineUnread)
        return deEn("Die Zeile mit der Identnummer dieses Prüfmittels konnte nicht gelesen werden; ohne "
                    "Identnummer wird es nicht gebucht.",
                    "The line holding this gage's ident number could not be read; without an ident "
                    "number it is not booked.");
    return deEn("Die Datei nennt für dieses Prüfmittel keine Identnummer; ohne Identnummer wird es nicht "
                "gebucht.",
                "The file gives no ident number for this gage; without an ident number it is not booked.");
}

std::optional<RowDecisions> decideRows(const TransferInput& input) {
    const auto rows = stagedRowsHere();
    if (!rows) return std::nullopt;
    RowDecider decider(input);
    if (!decider.begin()) return std::nullopt;
    RowDecisions out;
    try {
        for (const StagedRow& row : *rows) {
            if (row.pm_id > 0 && row.extern_ > 0 && row.status_id != 5) ++out.notExternal;
            QString notice;
            if (QString why = decider.refusal(row, true, &notice); !why.isEmpty()) {
                out.refused.emplace_back(row.data_id, std::move(why));
                continue;
            }
            if (!notice.isEmpty()) out.noticed.emplace_back(row.data_id, std::move(notice));
            if (row.pm_id == 0)
                ++out.created;
            else
                ++out.booked;
        }
    } catch (const trvdb::NilObjectException&) {
        return std::nullopt;
    }
    return out;
}

int rowsToBookWithoutCertificate(const TransferInput& input) {
    const auto rows = stagedRowsHere();
    if (!rows) return -1;
    RowDecider decider(input);
    if (!decider.begin()) return -1;
    int without = 0;
    try {
        for (const StagedRow& row : *rows)
            if (row.kalib_schein.isEmpty() && decider.refusal(row, true).isEmpty()) ++without;
    } catch (const trvdb::NilObjectException&) {
        return -1;
    }
    return without;
}

} // namespace vendrix
