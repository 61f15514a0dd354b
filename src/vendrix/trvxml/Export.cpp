/*
 * Writes this station's staged rows that are ready for a transfer into a TRVXML file the user
 * chooses. The question whether there is anything to export and the export itself use the same row
 * condition, whose one placeholder takes the station key. The steps of each row are either
 * computed from its catalogue or read from its staged results, depending on the kind of file last
 * loaded. The whole document is built in memory and put into the output window before the file is
 * opened, so a query that fails on the way leaves the target untouched.
 */
#include "vendrix/trvxml/TrvXml.h"

#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/FileErrors.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/FileTypes.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/results/StagedResults.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/trvxml/WindowOutput.h"
#include "vendrix/trvxml/format/TrvXmlFormat.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

namespace vendrix {

namespace {

// The rows the export takes: ready for a transfer.
const char* const Ready =
    "pmtyp_id > 0 and extern = 1 and befund_id > 0 and kst_id > 0 and pruefkatalog_id > 0 "
    "and stationkey = ?";

// A staged value in 1/100000 as TRVXML writes it: a whole number; "" for none.
QString whole(double v) {
    // Halves round away from zero: 1234.5 gives "1235" and -1234.5 gives "-1235".
    return QString::number(std::llround(v));
}
QString whole(const trvdb::Cursor& c, int field) {
    // Null stays an empty text, so a missing limit is not written as 0. Text that is no number
    // passes unchanged: "10000.6" becomes "10001", "n/a" stays "n/a".
    if (c.isNull(field)) return {};
    bool ok = false;
    const double v = c.text(field).toDouble(&ok);
    return ok ? whole(v) : c.text(field);
}

// name@section; without "@" the whole text is the section.
std::pair<QString, QString> reference(const QString& ref) {
    // The first "@" splits: "a@b@c" gives the name "a" and the section "b@c".
    const qsizetype at = ref.indexOf(QLatin1Char('@'));
    if (at < 0) return {QString(), ref};
    return {ref.left(at), ref.mid(at + 1)};
}

// Thrown only after the message box has told the user, so whoever catches it just ends the export.
struct Failed {};

// The steps of a row from a Decabase file, computed from its staged values by
// the catalogue's rules; the staged results the transfer books stay as they are.
std::vector<trvxml::OutStep> computedSteps(int kind, int dataId, int katalog) {
    // Fields are read by their place in this select, counted from 1; a column added in the middle
    // shifts the numbers used below. The order by fixes the order of the steps in the file.
    const trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral(
            "select e.benennung1, p.external_soll, p.external_ist, p.external_ot, p.external_ut, "
            "p.external_0, p.external_unit, p.mark from pruefkatalogpos_extern p join pruefpos_extern e "
            "on e.pruefpos_id = p.pruefpos_id where p.pruefkatalog_id = ? and p.imptype_id = 1 order by "
            "p.pos"),
        kind, {katalog});
    if (cur.isNil()) {
        controls::msgBox(QStringLiteral("Error ClassTransferData.1: Nil cursor"));
        throw Failed{};
    }
    std::vector<trvxml::OutStep> out;
    trvdb::Cursor c = cur;
    for (; !c.eof(); c.moveNext()) {
        // Reads the reference in the given field of the cursor's present row and looks its value
        // up among the row's staged values.
        auto value = [&](int field) {
            const auto [name, section] = reference(c.text(field));
            return ReadValuesinSections(dataId, name, section, SectionLookup::NameOnly, QString());
        };
        CodedInput in;
        in.S = value(2);
        in.I = value(3);
        in.O = value(4);
        in.U = value(5);
        in.code = c.text(6);
        in.mark = c.text(8);
        const CodedResult r = codePosition(in);
        // A position without a result is left out, and the loop goes on with the next, so a gauge
        // can have fewer steps than its catalogue has positions.
        if (!r.ok) continue;
        trvxml::OutStep s;
        s.inspstep = c.text(1);
        // An attribute step carries only its mark, a measured one only numbers and unit; the
        // fields not set here stay as OutStep creates them.
        if (r.attribute) {
            s.mark = r.attributeText;
        } else {
            s.target = whole(r.sollwert);
            s.value = whole(r.istwert);
            s.ht = whole(r.ot);
            s.lt = whole(r.ut);
            s.unit = c.isNull(7) ? QString() : QString::number(c.integer(7));
        }
        out.push_back(s);
    }
    return out;
}

std::vector<trvxml::OutStep> stagedSteps(int kind, int dataId) {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral(
            "select e.benennung1, v.mark, v.sollwert, v.ot, v.ut, v.istwert, v.einheiten_id from "
            "vendrixvorgang v join pruefpos_extern e on e.pruefpos_id = v.pruefpos_id where v.data_id = ? "
            "and v.stationkey = ?"),
        kind, {dataId, core().stationkey});
    if (c.isNil()) {
        controls::msgBox(QStringLiteral("Error3 SaveAsTRVXML: Nil cursor"));
        throw Failed{};
    }
    std::vector<trvxml::OutStep> out;
    for (; !c.eof(); c.moveNext()) {
        trvxml::OutStep s;
        s.inspstep = c.text(1);
        s.mark = c.text(2);
        // This select gives target, upper limit, lower limit, then actual value, unlike the
        // catalogue's query, where the actual value comes second. Field 6 is therefore the value
        // here.
        s.target = whole(c, 3);
        s.ht = whole(c, 4);
        s.lt = whole(c, 5);
        s.value = whole(c, 6);
        s.unit = c.isNull(7) ? QString() : c.text(7);
        out.push_back(s);
    }
    return out;
}

QString field(controls::EditField* f) {
    return f ? f->text() : QString();
}

} // namespace

bool trvxmlExportReady() {
    const int kind = core().netdb;
    // Without a connection the answer is no, as it is when the count fails.
    if (!core().connectionFor(kind)) return false;
    const trvdb::Cursor c =
        core().SQLSELEKT(QStringLiteral("select count(*) from vendrixdaten where ") + QLatin1String(Ready),
                         kind, {core().stationkey});
    return !c.isNil() && !c.eof() && c.integer(1) > 0;
}

void SaveAsTRVXML() {
    // A running check or load rewrites the rows the export would read.
    if (refuseWhileJobRuns()) return;
    const int kind = core().netdb;
    Fenster1Face* w = fenster1();
    trvxml::Header header;
    if (w) {
        header.orderNo = field(w->EditAuftragNr);
        header.customerNo = field(w->EditKundeNr);
        header.date = field(w->EditDatum);
    }
    trvdb::Cursor rows;
    if (core().connectionFor(kind))
        rows = core().SQLSELEKT(
            QStringLiteral("select data_id, pmidentnr, pmtyp_id, pruefkatalogtext, kalib_schein, "
                           "pruefertext, befund_id, pruefkatalog_id from vendrixdaten where ") +
                QLatin1String(Ready) + QStringLiteral(" order by data_id"),
            kind, {core().stationkey});
    if (rows.isNil()) {
        controls::msgBox(QStringLiteral("Error2 SaveAsTRVXML: Nil cursor"));
        return;
    }
    // The order number proposes the name; a folder in it is no part of a name.
    QString proposal = header.orderNo + QStringLiteral(".xml");
    // Both kinds of slash are replaced: "12/34\5" proposes "12_34_5.xml".
    proposal.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    const QString target =
        chooseSaveFile(FileKind::TrvXml, deEn("Export nach TRVXML", "Export to TRVXML"), proposal);
    if (target.isEmpty()) return;
    App.fitem = target;

    std::vector<trvxml::OutGauge> gauges;
    TrvGiveWay giveWay;
    try {
        for (; !rows.eof(); rows.moveNext()) {
            trvxml::OutGauge g;
            // The gauge's id in the file is the staged row's data_id, not a key of the gauge in
            // the database.
            const int dataId = rows.integer(1);
            g.gageId = QString::number(dataId);
            g.identNo = rows.text(2);
            g.gageType = QString::number(rows.integer(3));
            g.catalog = rows.text(4);
            g.certificateId = rows.text(5);
            g.inspector = rows.text(6);
            g.result = QString::number(rows.integer(7));
            // Only type 1 is computed; a TRVXML import sets type 3, so its rows go out with their
            // staged results. The row condition demands a catalogue above 0, so the computation
            // has one to read.
            g.steps = App.importfiletype == 1 ? computedSteps(kind, dataId, rows.integer(8))
                                              : stagedSteps(kind, dataId);
            gauges.push_back(std::move(g));
            giveWay();
        }
    } catch (const Failed&) {
        return;
    }
    const QString text = trvxml::write(header, gauges);
    WindowOutput* out = WindowOutput::get();
    out->EditField1->setText(text);

    // The earlier file stays whole until the new one is complete.
    QSaveFile file(target);
    // The length is compared in UTF-8 bytes, since an umlaut takes two of them and the text's own
    // length would not match.
    const QByteArray bytes = text.toUtf8();
    // A full disk shows at the flush; committed unflushed, the file would be cut short.
    QString why;
    bool failed = false;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        failed = true;
        // The reason is taken before cancelWriting, which puts its own error in place of the first
        // one.
        why = fileerrors::reason(file);
        file.cancelWriting();
    } else if (!file.commit()) {
        failed = true;
        why = fileerrors::reason(file);
    }
    if (failed) {
        const QString name = QDir::toNativeSeparators(target);
        controls::msgBox(
            core().sprachversion == 0
                ? QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2").arg(name, why)
                : QStringLiteral("The file \"%1\" could not be written: %2").arg(name, why));
    }
}

} // namespace vendrix
