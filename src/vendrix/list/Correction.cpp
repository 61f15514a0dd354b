#include "vendrix/list/Correction.h"

#include "controls/Dialogs.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/StatementGroup.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "vendrix/masterdata/MasterData.h"
#include "vendrix/results/StagedResults.h"

#include <optional>

namespace vendrix {

namespace {

void nilCursorBox(const char* label) {
    controls::msgBox(QStringLiteral("Error %1: Nil cursor").arg(QLatin1String(label)));
}

// The first row of a query, or nothing (with the box when a label is given)
// when the query failed.
std::optional<trvdb::Cursor> firstRow(const QString& sql, const trvdb::Params& params, const char* label) {
    trvdb::Cursor c = core().SQLSELEKT(sql, core().netdb, params);
    if (c.isNil()) {
        if (label) nilCursorBox(label);
        return std::nullopt;
    }
    return c;
}

} // namespace

int correctedInterval(int typed, int gaugeInterval, int typeInterval) {
    const bool gauge = gaugeInterval >= 2;
    const bool type = typeInterval >= 2;
    if (gauge && type) return -1;
    if (gauge) return gaugeInterval;
    if (type) return typeInterval;
    return typed;
}

bool testCorrectTRVData(const RowCorrection& correction) {
    const QString& ident = correction.ident;
    int kstId = correction.kstId, typeId = correction.typeId, katalogId = correction.katalogId;
    const int interval = correction.interval, dataId = correction.dataId, importType = correction.importType;
    try {
        auto gauge =
            firstRow(QStringLiteral("select artikel_id, status_id, intern, intervall, artikelart_id, "
                                    "kostenstelle_id, pruefkatalog_id from artikel where ident_nr = ?"),
                     {ident}, nullptr);
        if (!gauge) throw trvdb::NilObjectException(QStringLiteral("gauge"));
        const bool found = !gauge->eof() && gauge->integer(1) > 0;
        const int gaugeId = found ? gauge->integer(1) : 0;
        const int state = found ? gauge->integer(2) : 0;
        const int external = found ? (gauge->integer(3) == 0 ? 1 : 0) : 1;
        const int gaugeInterval = found ? gauge->integer(4) : 0;
        // What the row holds now: a popup left empty, or showing the row's own
        // entry, chose nothing, and the row keeps its value and the lab's text.
        auto row = firstRow(QStringLiteral("select kst_id, kostenstelletext, pmtyp_id, pruefkatalog_id, "
                                           "pruefkatalogtext from vendrixdaten where data_id = ? and "
                                           "stationkey = ?"),
                            {dataId, core().stationkey}, nullptr);
        if (!row) throw trvdb::NilObjectException(QStringLiteral("staged row"));
        const bool staged = !row->eof();
        const int rowKst = staged ? row->integer(1) : 0;
        const int rowType = staged ? row->integer(3) : 0;
        const int rowKatalog = staged ? row->integer(4) : 0;
        const QString rowKstName = staged ? row->text(2) : QString();
        const QString rowKatalogName = staged ? row->text(5) : QString();
        row->close();
        const auto unchosen = [staged](int chosen, int own) {
            return staged && (chosen == 0 || chosen == own);
        };
        bool keepKst = unchosen(kstId, rowKst), keepKatalog = unchosen(katalogId, rowKatalog);
        if (unchosen(typeId, rowType)) typeId = rowType;
        if (keepKst) kstId = rowKst;
        if (keepKatalog) katalogId = rowKatalog;
        if (found) {
            // A known gauge corrects the row with its own master data.
            typeId = gauge->integer(5);
            kstId = gauge->integer(6);
            keepKst = false;
            // A gauge without a catalogue of its own takes the one chosen for its row.
            if (gauge->integer(7) > 0) {
                katalogId = gauge->integer(7);
                keepKatalog = false;
            }
        }
        auto type = firstRow(QStringLiteral("select intervall from artikelart where artikelart_id = ?"),
                             {typeId}, "CorrectTRVData1");
        if (!type) throw trvdb::NilObjectException(QStringLiteral("type"));
        const int typeInterval = type->integer(1);
        // The generic catalogue serves every lab format, as the popup offers it.
        auto katalog = firstRow(
            importType >= 1 && importType <= 3
                ? QStringLiteral("select benennung1 from pruefkatalog where pruefkatalog_id = ? and "
                                 "(imptype_id = ? or (%1))")
                      .arg(QLatin1String(GenericCondition))
                : QStringLiteral(
                      "select benennung1 from pruefkatalog where pruefkatalog_id = ? and imptype_id = ?"),
            {katalogId, importType}, "CorrectTRVData2");
        if (!katalog) throw trvdb::NilObjectException(QStringLiteral("catalogue"));
        const QString katalogName = keepKatalog ? rowKatalogName : katalog->text(1);
        auto kst = firstRow(QStringLiteral("select benennung1 from kostenstelle where kostenstelle_id = ?"),
                            {kstId}, "CorrectTRVData3");
        if (!kst) throw trvdb::NilObjectException(QStringLiteral("cost centre"));
        const QString kstName = keepKst ? rowKstName : kst->text(1);

        const int newInterval = correctedInterval(interval, gaugeInterval, typeInterval);
        QString sql =
            QStringLiteral("update vendrixdaten set pm_id = ?, pmidentnr = ?, status_id = ?, pmtyp_id = ?, "
                           "extern = ?, kst_id = ?, kostenstelletext = ?, pruefkatalog_id = ?, "
                           "pruefkatalogtext = ?");
        trvdb::Params params{gaugeId, ident, state, typeId, external, kstId, kstName, katalogId, katalogName};
        if (newInterval >= 0) {
            sql += QStringLiteral(", intervall = ?");
            params << newInterval;
        }
        if (!correction.certificate.forAll) {
            sql += QStringLiteral(", kalib_schein = ?");
            params << correction.certificate.name;
        }
        sql += QStringLiteral(" where data_id = ? and stationkey = ?");
        params << dataId << core().stationkey;
        StatementGroup group(core().netdb);
        group.add(sql, params);
        if (gaugeId > 0 && katalogId > 0 &&
            !addDefaultValueRebuild(group, {gaugeId, katalogId, importType, false, false, "CorrectTRVdata6"}))
            throw trvdb::NilObjectException(QStringLiteral("positions"));
        if (!group.run()) return false;
        testCreatePreVorgang(dataId, importType);
        return true;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(
            QStringLiteral("DEBUG TestCorrectTRVdata: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("testCorrectTRVData: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    return false;
}

// ---- the test run ----------------------------------------------------------

namespace {

// One value of the gauges of an ident number; nothing after a failed query.
std::optional<trvdb::Cursor> gaugeValue(const char* column, const QString& ident, const char* label) {
    return firstRow(QStringLiteral("select %1 from artikel where ident_nr = ?").arg(QLatin1String(column)),
                    {ident}, label);
}

enum class Answer { No, Yes, Failed };

Answer inDb(const QString& ident) {
    const auto c = gaugeValue("count(*)", ident, "ClassCheckForErrors23.PMinDB");
    if (!c) return Answer::Failed;
    return c->integer(1) != 0 ? Answer::Yes : Answer::No;
}

Answer isExternal(const QString& ident) {
    const auto c = gaugeValue("intern", ident, "ClassCheckForErrors23.PMinDBextern");
    if (!c) return Answer::Failed;
    return !c->eof() && c->integer(1) != 1 ? Answer::Yes : Answer::No;
}

Answer atTheLab(const QString& ident) {
    const auto c = gaugeValue("status_id", ident, "ClassCheckForErrors23.PMinDBstatusextern");
    if (!c) return Answer::Failed;
    return !c->eof() && c->integer(1) == 5 ? Answer::Yes : Answer::No;
}

} // namespace

bool testPMinDB(int, const QString& ident) {
    return inDb(ident) == Answer::Yes;
}

bool testPMinDBextern(int, const QString& ident) {
    return isExternal(ident) == Answer::Yes;
}

bool testPMinDBstatusextern(int, const QString& ident) {
    return atTheLab(ident) == Answer::Yes;
}

bool testCompletePMAll(int, const QString& ident) {
    // A gauge without catalogue or cost centre still links, with empty names.
    const auto c = firstRow(
        QStringLiteral(
            "select a.artikel_id, a.artikelart_id, a.kostenstelle_id, k.benennung1, a.pruefkatalog_id, "
            "p.benennung1 from artikel a "
            "left join kostenstelle k on k.kostenstelle_id = a.kostenstelle_id "
            "left join pruefkatalog p on p.pruefkatalog_id = a.pruefkatalog_id "
            "where a.ident_nr = ?"),
        {ident}, "ClassCheckForErrors23.CompletePMAll");
    if (!c || c->eof()) return false;
    StatementGroup group(core().netdb);
    group.add(
        QStringLiteral("update vendrixdaten set pm_id = ?, pmtyp_id = ?, kst_id = ?, kostenstelletext = ?, "
                       "pruefkatalog_id = ?, pruefkatalogtext = ? where pmidentnr = ? and stationkey = ?"),
        {c->integer(1), c->integer(2), c->integer(3), c->text(4), c->integer(5), c->text(6), ident,
         core().stationkey});
    return group.run();
}

bool testDeletePMAll(int dataId, const QString&) {
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdaten set pm_id = 0 where data_id = ? and stationkey = ?"),
              {dataId, core().stationkey});
    return group.run();
}

void testrun(int dataId, const QString& ident) {
    switch (inDb(ident)) {
    case Answer::No:
        testDeletePMAll(dataId, ident);
        break;
    case Answer::Yes:
        if (isExternal(ident) == Answer::Yes && atTheLab(ident) == Answer::Yes)
            testCompletePMAll(dataId, ident);
        break;
    case Answer::Failed:
        // Not knowing is no reason to unlink the row.
        break;
    }
}

} // namespace vendrix
