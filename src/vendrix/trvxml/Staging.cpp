#include "vendrix/trvxml/Staging.h"
#include "controls/Job.h"
#include "core/Backend.h"
#include "db/Connection.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/StagingInserts.h"
#include "vendrix/masterdata/Lookups.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/ManyRows.h"
#include "core/StatementGroup.h"
#include "core/TextFit.h"
#include "db/LabPlaceholder.h"
#include "db/LabText.h"
#include "vendrix/trvxml/format/TrvXmlFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace vendrix {

namespace {

// The certificate beside the transfer file, when the file names one that is
// there; a name with a folder in it never leads out of that folder.
// Why a step is not booked: the leaves the file does not give, by name. A
// step with no number leaf at all had no mark either.
QString notGivenText(QStringList leaves) {
    if (leaves.size() == 4) leaves.prepend(QStringLiteral("MARK"));
    for (QString& name : leaves)
        name = QString::fromUtf8("„%1“").arg(name);
    return deEn("Die Datei gibt keinen Wert für %1", "The file gives no value for %1")
        .arg(leaves.join(QStringLiteral(", ")));
}

QString certificatePath(const QString& transferFile, const QString& certificate) {
    if (certificate.isEmpty() || certificate.contains(QLatin1Char('/')) ||
        certificate.contains(QLatin1Char('\\')) || certificate == u"." || certificate == u"..")
        return {};
    const QFileInfo f(QFileInfo(transferFile).absoluteDir(), certificate);
    return f.isFile() ? f.absoluteFilePath() : QString();
}

} // namespace

void TrvGiveWay::operator()() {
    if (timer_.isValid() && timer_.elapsed() < 15) return;
    controls::turnTheLoop(controls::Input::Held);
    timer_.start();
    if (stops) stopIfAsked();
}

QString correctuml(const QString& text) {
    return trvxml::correctuml(text);
}

int TRVXMLgetpruefposid(const QString& name) {
    const int kind = core().netdb;
    if (!core().connectionFor(kind)) return 0;
    // The step by the one rule for names on every back-end.
    const NamedRows found = rowsByName(QStringLiteral("pruefpos_extern"), {QStringLiteral("pruefpos_id")},
                                       QStringLiteral("benennung1"), name, QStringLiteral("pruefpos_id"));
    if (found.failed) {
        controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper1_1: Nil cursor"));
        return 0;
    }
    return found.integer(0);
}

namespace {

// What the gauge database says about one staged identity number.
struct Match {
    int count = 0; // gauges with that ident
    int artikelId = 0, type = 0, kst = 0, intervall = 0, status = 0;
    QString kstName;
};

// Looks every ident up at once (a few hundred to a query) and the intervals
// of the gauge types; false after its message when a query failed.
bool lookUpGauges(const QStringList& idents, QHash<QString, Match>* matches, QHash<int, int>* typeIntervals,
                  TrvGiveWay* giveWay) {
    const int kind = core().netdb;
    const bool server = backend::server(kind);
    QStringList unique;
    {
        QSet<QString> seen;
        for (const QString& i : idents)
            if (!seen.contains(i)) {
                seen.insert(i);
                unique << i;
            }
    }
    constexpr int Chunk = 400;
    for (qsizetype from = 0; from < unique.size(); from += Chunk) {
        const QStringList part = unique.mid(from, Chunk);
        trvdb::Params params;
        for (const QString& i : part)
            params << i;
        const QString marks = QStringList(part.size(), QStringLiteral("?")).join(u',');
        // A gauge whose cost centre or type row is gone still matches, with an empty name.
        const trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral(
                "select a.ident_nr, a.artikel_id, a.artikelart_id, a.kostenstelle_id, a.intervall, "
                "a.status_id, k.benennung1 from artikel a left join kostenstelle k on k.kostenstelle_id = "
                "a.kostenstelle_id where ") +
                (server ? QStringLiteral("a.ident_nr in (") + marks + QLatin1Char(')')
                        : QStringLiteral("rtrim(a.ident_nr) collate nocase in (") +
                              QStringList(part.size(), QStringLiteral("rtrim(?)")).join(u',') +
                              QLatin1Char(')')) +
                QStringLiteral(" order by a.artikel_id"),
            kind, params);
        if (c.isNil()) {
            controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper_1: Nil cursor"));
            return false;
        }
        for (trvdb::Cursor r = c; !r.eof(); r.moveNext()) {
            Match& m = (*matches)[identKey(kind, r.text(1))];
            if (++m.count > 1) continue;
            m.artikelId = r.integer(2);
            m.type = r.integer(3);
            m.kst = r.integer(4);
            m.intervall = r.integer(5);
            m.status = r.integer(6);
            m.kstName = r.text(7);
        }
        if (giveWay) (*giveWay)();
    }
    const trvdb::Cursor t =
        core().SQLSELEKT(QStringLiteral("select artikelart_id, intervall from artikelart"), kind);
    if (t.isNil()) {
        controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper_2: Nil cursor"));
        return false;
    }
    for (trvdb::Cursor r = t; !r.eof(); r.moveNext())
        if (!typeIntervals->contains(r.integer(1))) typeIntervals->insert(r.integer(1), r.integer(2));
    return true;
}

// A staged row as the matching leaves it.
struct StagedGauge {
    int pmId = 0, kst = 1, type = 0, intervall = 1, status = 5;
    QString kstName = QStringLiteral("PMA");
    bool changed = false;
};

// One ident's gauge once: its values; none: the staged type's interval; two
// or more: as the file gave it. The catalogue text stays the file's.
StagedGauge matched(const QHash<QString, Match>& matches, const QHash<int, int>& typeIntervals, int kind,
                    const QString& ident, int type) {
    StagedGauge g;
    // A type number the database has no type of is no type: the row waits for one.
    g.type = typeIntervals.contains(type) ? type : 0;
    const Match m = matches.value(identKey(kind, ident));
    if (m.count == 1) {
        g = {m.artikelId, m.kst, m.type, m.intervall, m.status, m.kstName, true};
    } else if (m.count == 0 && typeIntervals.contains(type)) {
        g.intervall = typeIntervals.value(type);
        g.changed = true;
    } else if (g.type != type) {
        g.changed = true;
    }
    return g;
}

} // namespace

bool OpenTRVXMLHelper(TrvGiveWay* giveWay) {
    const int kind = core().netdb;
    if (!core().connectionFor(kind)) {
        controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper_0: Nil cursor"));
        return false;
    }
    const QString key = core().stationkey;
    trvdb::Cursor rows = core().SQLSELEKT(
        QStringLiteral(
            "select data_id, pmidentnr, pmtyp_id from vendrixdaten where stationkey = ? order by data_id"),
        kind, {key});
    if (rows.isNil()) {
        controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper_0: Nil cursor"));
        return false;
    }
    struct Row {
        int dataId, type;
        QString ident;
    };
    std::vector<Row> staged;
    QStringList idents;
    for (; !rows.eof(); rows.moveNext()) {
        staged.push_back({rows.integer(1), rows.integer(3), rows.text(2)});
        idents << rows.text(2);
    }
    QHash<QString, Match> matches;
    QHash<int, int> typeIntervals;
    if (!lookUpGauges(idents, &matches, &typeIntervals, giveWay)) return false;
    // Everything is read first; the updates then stand or fall together.
    StatementGroup updates(kind);
    for (const Row& r : staged) {
        const StagedGauge g = matched(matches, typeIntervals, kind, r.ident, r.type);
        if (!g.changed) continue;
        updates.add(
            QStringLiteral("update vendrixdaten set kst_id = ?, pmtyp_id = ?, pm_id = ?, intervall = ?, "
                           "status_id = ?, kostenstelletext = ? where data_id = ? and stationkey = ?"),
            {g.kst, g.type, g.pmId, g.intervall, g.status, g.kstName, r.dataId, key});
        if (g.pmId != 0)
            updates.add(QStringLiteral(
                            "update vendrixvorgang set artikel_id = ? where data_id = ? and stationkey = ?"),
                        {g.pmId, r.dataId, key});
    }
    if (updates.empty()) return true;
    trvdb::DbError error;
    if (!updates.tryRun(&error)) {
        showDatabaseError(error);
        return false;
    }
    return true;
}

TrvStaging stageTrvXml(const trvxml::Document& doc, const QString& path, TrvGiveWay* giveWay, bool check) {
    TrvStaging out;
    const int kind = core().netdb;
    trvdb::Connection* c = core().connectionFor(kind);
    if (!c) {
        controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper_0: Nil cursor"));
        return out;
    }
    const QString key = core().stationkey;

    // Everything the rows need is looked up before the first row is written.
    // A step is looked up once per name as the lookup compares names.
    QHash<QString, int> positions;
    for (const trvxml::Gauge& g : doc.gauges)
        for (const trvxml::Part& p : g.parts)
            for (const trvxml::Step& s : p.steps)
                if (const QString k = nameKey(s.inspstep); !positions.contains(k))
                    positions.insert(k, TRVXMLgetpruefposid(s.inspstep));

    // The rows are matched with the gauges before they are written: one
    // lookup for all, and no second pass of updates.
    QStringList idents;
    for (const trvxml::Gauge& g : doc.gauges)
        idents << g.identNo;
    QHash<QString, Match> matches;
    QHash<int, int> typeIntervals;
    const bool matchedAll = lookUpGauges(idents, &matches, &typeIntervals, giveWay);

    std::vector<std::pair<QString, trvdb::Params>> statements;
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
        statements.emplace_back(
            QStringLiteral("delete from %1 where stationkey = ?").arg(QLatin1String(table)),
            trvdb::Params{key});
    // As many rows a statement as a load's, fewer for long texts.
    ManyRows gauges(QStringLiteral("vendrixdaten"),
                    {"data_id", "pm_id", "pmidentnr", "auftrag", "pruefkatalog_id", "kostenstelletext",
                     "pruefkatalogtext", "kst_id", "pmtyp_id", "intervall", "status_id", "extern",
                     "kalib_schein", "ksfilepfad", "pruefertext", "befund_id", "stationkey"},
                    StagingRowsPerInsert, StagingCharsPerInsert);
    ManyRows steps(QStringLiteral("vendrixvorgang"),
                   {"data_id", "artikel_id", "pruefpos_id", "einheiten_id", "sollwert", "istwert", "ot", "ut",
                    "mark", "befund_id", "hinweistext", "stationkey"},
                   StagingRowsPerInsert, StagingCharsPerInsert);
    // Each row as the matching leaves it; the steps keep the gauge it found.
    std::vector<PlannedRow> rows;
    std::vector<int> stepGauge;
    rows.reserve(doc.gauges.size());
    stepGauge.reserve(doc.gauges.size());
    int dataId = 0;
    for (const trvxml::Gauge& g : doc.gauges) {
        const StagedGauge m = matchedAll ? matched(matches, typeIntervals, kind, g.identNo, g.gageType)
                                         : StagedGauge{0, 1, g.gageType, 1, 5, QStringLiteral("PMA"), false};
        PlannedRow& r = rows.emplace_back();
        r.dataId = ++dataId;
        r.pmidentnr = g.identNo;
        r.pm_id = m.pmId;
        r.kst_id = m.kst;
        r.kostenstelletext = m.kstName;
        r.pmtyp_id = m.type;
        r.intervall = m.intervall;
        r.status_id = m.status;
        r.extern_ = 1;
        r.pruefkatalog_id = 0;
        r.pruefkatalogtext = g.catalog;
        stepGauge.push_back(m.pmId);
    }
    if (check && matchedAll) {
        // The check reads the master data of this format; a TRVXML file stages no values.
        const int typeBefore = App.importfiletype;
        App.importfiletype = 3;
        try {
            const StagedValuesOf none = [](const QString&, const QString&) { return QHash<int, QString>(); };
            out.checked = planCheckPasses(CheckVariant::StatusPruefen, 3, rows, none,
                                          giveWay ? std::function<void()>([giveWay] { (*giveWay)(); })
                                                  : std::function<void()>());
        } catch (...) {
            App.importfiletype = typeBefore;
            throw;
        }
        App.importfiletype = typeBefore;
    }
    // A leaf holding a character no back-end stores is named, alike on every
    // back-end, and its row not booked; the texts are staged as a server holds them.
    ManyRows unstorable(QStringLiteral("vendrixdatenpos"),
                        {"datapos_id", "data_id", "benennung", "wert", "sektion", "stationkey"},
                        StagingRowsPerInsert, StagingCharsPerInsert);
    const QString unstorableSection = QLatin1String(UnstorableLinesSection);
    int datapos = 0;
    const auto nameLeaves = [&](int dataId, const std::vector<trvxml::Leaf>& leaves) {
        for (const trvxml::Leaf& l : leaves)
            // The inspector's placeholder is none before it is a character ("−").
            if (l.name == u"INSPECTOR" && trvdb::labPlaceholder(l.text)) continue;
            // A text of the code page's characters only stays so, trimmed and composed.
            else if (const QString c =
                         unstorableCharacter(l.text).isEmpty()
                             ? QString()
                             : unstorableLineText(trvdb::composed(trvdb::withoutFormatAround(l.text)));
                     !c.isEmpty())
                unstorable.add({datapos++, dataId, QString::number(l.line), c, unstorableSection, key});
    };
    for (std::size_t i = 0; i < doc.gauges.size(); ++i) {
        const trvxml::Gauge& g = doc.gauges[i];
        const PlannedRow& r = rows[i];
        nameLeaves(r.dataId, g.leaves);
        const QVariant catalogue = r.pruefkatalogtext.typeId() == QMetaType::QString
                                       ? QVariant(storableText(r.pruefkatalogtext.toString()))
                                       : r.pruefkatalogtext;
        gauges.add({r.dataId, r.pm_id, storableText(r.pmidentnr), doc.header.orderNo, r.pruefkatalog_id,
                    r.kostenstelletext, catalogue, r.kst_id, r.pmtyp_id, r.intervall, r.status_id, r.extern_,
                    storableText(g.certificateId),
                    unstorableCharacter(g.certificateId).isEmpty()
                        ? certificatePath(path, g.certificateId)
                        : storableText(certificatePath(path, g.certificateId)),
                    storableText(g.inspector), g.result, key});
        for (const trvxml::Part& p : g.parts)
            for (const trvxml::Step& s : p.steps) {
                nameLeaves(r.dataId, s.leaves);
                const int step = positions.value(nameKey(s.inspstep));
                if (s.mark.isEmpty() && !s.notGiven.isEmpty())
                    // Neither a mark nor all its numbers: the step waits, named, for a correction.
                    steps.add({r.dataId, stepGauge[i], step, s.unit, QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant(), g.result, notGivenText(s.notGiven), key});
                else
                    steps.add({r.dataId, stepGauge[i], step, s.unit, s.target, s.value, s.ht, s.lt,
                               storableText(s.mark), g.result, storableText(s.remark), key});
            }
        if (giveWay) (*giveWay)();
    }
    for (const ManyRows* table : {&gauges, &steps, &unstorable})
        for (auto& statement : table->statements())
            statements.push_back(std::move(statement));

    // The old staged rows go only with the new ones in place: one commit.
    trvdb::TransactionGuard group(*c);
    for (const auto& [sql, params] : statements) {
        if (auto refused = textfit::refusal(kind, sql, params)) {
            group.rollback();
            out.refused = *refused;
            return out;
        }
        if (giveWay) (*giveWay)();
    }
    bool stood = true;
    bool committed = false;
    const auto write = [&](const std::function<void()>& between) {
        for (const auto& [sql, params] : statements) {
            if (!(stood = group.execute(sql, params))) return;
            between();
        }
        committed = group.commit();
    };
    // Where the connection takes calls from any thread the rows and their
    // commit go beside the loop, the connection held throughout: the window
    // turns while a loaded server answers. The program's end is still taken
    // between two statements.
    if (const std::shared_ptr<trvdb::Connection> kept = giveWay ? core().servingAnyThread(kind) : nullptr) {
        const bool stops = giveWay->stops;
        controls::runBeside([&] {
            kept->holdWhile([&] {
                write([stops] {
                    if (stops) stopIfAsked();
                });
            });
        });
    } else {
        write([giveWay] {
            if (giveWay) (*giveWay)();
        });
    }
    if (!stood || !committed) {
        out.refused = group.error();
        return out;
    }
    out.stood = true;
    out.matchedAll = matchedAll;
    return out;
}

} // namespace vendrix
