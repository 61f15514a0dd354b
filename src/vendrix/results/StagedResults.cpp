#include "vendrix/results/StagedResults.h"

#include "core/Core.h"
#include "core/Log.h"

namespace vendrix {

namespace {

// Nil on a failed query; the caller reads that as "".
trvdb::Cursor ask(const QString& sql, const trvdb::Params& params) {
    trvdb::Cursor cur = core().SQLSELEKT(sql, core().netdb, params);
    if (cur.isNil()) logLine(QStringLiteral("ReadValuesinSections: query failed: %1").arg(sql));
    return cur;
}

} // namespace

QString ReadValuesinSections(int dataId, const QString& name, const QString& section, SectionLookup how,
                             const QString& noneText) {
    const QString key = core().stationkey;
    trvdb::Cursor cur = ask(QStringLiteral("select count(*) from vendrixdatenpos"
                                           " where data_id = ? and sektion = ? and stationkey = ?"),
                            {dataId, section, key});
    if (cur.isNil()) return QString();
    QString found = section;
    if (cur.eof() || cur.integer(1) <= 0) {
        if (how == SectionLookup::NameOnly) return noneText;
        // The section named by a marker: a staged value that equals the text.
        cur = ask(QStringLiteral("select sektion from vendrixdatenpos"
                                 " where data_id = ? and wert = ? and stationkey = ? order by datapos_id"),
                  {dataId, section, key});
        if (cur.isNil()) return QString();
        if (cur.eof()) return noneText;
        found = cur.text(1);
    }
    cur = ask(QStringLiteral("select wert from vendrixdatenpos"
                             " where data_id = ? and benennung = ? and sektion = ? and stationkey = ?"
                             " order by datapos_id"),
              {dataId, name, found, key});
    if (cur.isNil() || cur.eof()) return QString();
    return cur.text(1);
}

CodedResult codePosition(const CodedInput&) {
    logNotBuilt("codePosition");
    CodedResult r;
    r.flag = QStringLiteral("not built");
    return r;
}

BuildOutcome CreatePreVorgang(const BuildSpec&, const std::function<void()>&) {
    logNotBuilt("CreatePreVorgang");
    return {};
}

bool testCreatePreVorgang(int) {
    logNotBuilt("testCreatePreVorgang");
    return false;
}

bool UpdateMU(int) {
    logNotBuilt("UpdateMU");
    return false;
}

} // namespace vendrix
