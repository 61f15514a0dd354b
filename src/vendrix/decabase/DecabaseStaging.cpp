#include "vendrix/decabase/DecabaseStaging.h"
#include "db/Connection.h"

#include "controls/Job.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/TextFit.h"
#include "db/LabPlaceholder.h"
#include "db/LabText.h"
#include "db/NilObject.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/StagingInserts.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace vendrix {

namespace {

struct TypeAndCatalogue {
    int typ = 0;
    int katalog = 0;
    int intervall = 0;
};

// Rows per insert on the window's thread: few round trips, and a window that
// turns after each.
constexpr int RowsPerInsert = 100;

QString valuesList(int columns, int rows) {
    QString one = QStringLiteral("(?");
    for (int i = 1; i < columns; ++i)
        one += QStringLiteral(",?");
    one += QLatin1Char(')');
    QString all = one;
    for (int i = 1; i < rows; ++i)
        all += QLatin1Char(',') + one;
    return all;
}

} // namespace

int translateVerdict(const QString& text) {
    // One rule for a verdict's name on every back-end.
    const std::optional<int> id = verdictTranslation(text, 1);
    if (!id) {
        logLine(QStringLiteral("LoadXferdata: the verdict translation could not be read"));
        return 0;
    }
    return *id;
}

DecabaseBlockWalk walkOf(DecabaseFile& file) {
    return [&file](const std::function<bool(const DecabaseBlock&)>& take) {
        file.rewind();
        DecabaseBlock b;
        while (true) {
            switch (file.nextBlock(b)) {
            case DecabaseFile::Next::Block:
                if (!take(b)) return false;
                break;
            case DecabaseFile::Next::End:
                return true;
            case DecabaseFile::Next::Error:
                return false;
            }
        }
    };
}

// The names are found by the one rule for a lab's keys (DecabaseBlock::first).
DecabaseRow rowTextsOf(const DecabaseBlock& b, QString* verdict) {
    static const QString identnr = trvdb::labKey(u"Identnr");
    static const QString benennung = trvdb::labKey(u"Benennung");
    static const QString pruefer = trvdb::labKey(QString::fromUtf8("Prüfer"));
    static const QString entscheid = trvdb::labKey(QString::fromUtf8("Prüfentscheid"));
    DecabaseRow r;
    r.dataId = b.id;
    // An ident, a gauge type and an inspector are names: "KN-00054\t" is KN-00054.
    r.pmidentnr = trvdb::labText(b.firstOfKey(true, identnr));
    r.pruefkatalogtext = trvdb::labText(b.firstOfKey(true, benennung));
    r.pruefertext = trvdb::labText(b.firstOfKey(false, pruefer));
    // A placeholder names no inspector, whatever dash it is written with.
    if (trvdb::labPlaceholder(r.pruefertext)) r.pruefertext.clear();
    if (verdict) *verdict = b.firstOfKey(false, entscheid);
    return r;
}

void completeDecabaseLookups(std::vector<DecabaseRow>& rows, const std::vector<QString>& verdictTexts,
                             const QString& auftrag, const std::function<void()>& giveWay) {
    QHash<QString, TypeAndCatalogue> types;
    QHash<QString, int> verdicts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        DecabaseRow& r = rows[i];
        auto t = types.constFind(r.pruefkatalogtext);
        if (t == types.cend())
            t = types.insert(r.pruefkatalogtext,
                             {ReadBenennung(r.pruefkatalogtext), ReadKatalogname(r.pruefkatalogtext),
                              ReadIntervall(r.pruefkatalogtext)});
        r.pmtyp_id = t->typ;
        r.pruefkatalog_id = t->katalog;
        r.intervall = t->intervall;
        const QString verdict = i < verdictTexts.size() ? verdictTexts[i] : QString();
        auto v = verdicts.constFind(verdict);
        if (v == verdicts.cend()) v = verdicts.insert(verdict, translateVerdict(verdict));
        r.befund_id = *v;
        r.auftrag = auftrag;
        if (giveWay) giveWay();
    }
}

namespace {

bool writeStagedRows(trvdb::Connection* c, const QString& key, const DecabaseBlockWalk& blocks,
                     const std::vector<DecabaseRow>& rows, const std::vector<PlannedRow>* checked,
                     trvdb::DbError* error, const std::function<void()>& giveWay,
                     const std::function<void(int)>& blockWritten) {
    trvdb::TransactionGuard group(*c);
    // Inside a turn of another caller's group nothing is written: the last
    // load's rows stay as they were.
    if (group.refused()) {
        if (error) *error = group.error();
        return false;
    }
    auto run = [&](const QString& sql, const trvdb::Params& params) {
        // A text the database would change refuses the whole load.
        if (auto refused = textfit::refusal(core().netdb, sql, params)) {
            if (error) *error = *refused;
            return false;
        }
        if (group.execute(sql, params)) return true;
        if (error) *error = group.error();
        return false;
    };
    // On the window's thread the last load's values and results go a few
    // rows at a time, by the index on data_id, so that no one statement holds
    // the window long; beside the loop one delete per table below takes them.
    std::vector<int> oldIds;
    if (giveWay) {
        trvdb::Cursor cur =
            c->query(QStringLiteral("select data_id from vendrixdaten where stationkey = ?"), {key});
        if (cur.isNil()) {
            if (error) *error = c->lastError();
            return false;
        }
        for (; !cur.eof(); cur.moveNext())
            oldIds.push_back(cur.integer(1));
    }
    for (std::size_t from = 0; from < oldIds.size(); from += RowsPerInsert) {
        const std::size_t n = std::min<std::size_t>(RowsPerInsert, oldIds.size() - from);
        trvdb::Params ids{key};
        for (std::size_t i = 0; i < n; ++i)
            ids << oldIds[from + i];
        const QString in = valuesList(int(n), 1);
        for (const char* table : {"vendrixdatenpos", "vendrixvorgang"})
            if (!run(QStringLiteral("delete from %1 where stationkey = ? and data_id in %2")
                         .arg(QLatin1String(table), in),
                     ids))
                return false;
        if (giveWay) giveWay();
    }
    // Then the rest, rows without a gauge row included.
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"}) {
        if (!run(QStringLiteral("delete from %1 where stationkey = ?").arg(QLatin1String(table)), {key}))
            return false;
        if (giveWay) giveWay();
    }

    // Gauge rows, then their values, each in inserts of many rows.
    const QString rowInsert =
        checked
            ? QStringLiteral("insert into vendrixdaten (data_id, pmidentnr, pmtyp_id, pruefkatalog_id,"
                             " pruefkatalogtext, intervall, pruefertext, befund_id, auftrag, pm_id, kst_id,"
                             " kostenstelletext, status_id, extern, stationkey) values ")
            : QStringLiteral("insert into vendrixdaten (data_id, pmidentnr, pmtyp_id, pruefkatalog_id,"
                             " pruefkatalogtext, intervall, pruefertext, befund_id, auftrag, stationkey)"
                             " values ");
    const int rowColumns = checked ? 15 : 10;
    trvdb::Params params;
    int pending = 0;
    qsizetype pendingChars = 0;
    const int perInsert = giveWay ? RowsPerInsert : StagingRowsPerInsert;
    // Counts the row in and tells whether its insert is full.
    const auto full = [&](std::initializer_list<const QString*> texts) {
        for (const QString* t : texts)
            pendingChars += t->size();
        return ++pending == perInsert || pendingChars > StagingCharsPerInsert;
    };
    // The texts of the inserts, made once for each head and number of rows.
    QHash<std::pair<const QString*, int>, QString> inserts;
    // A server takes a few milliseconds per insert: the window turns after each.
    auto flush = [&](const QString& head, int columns) {
        if (pending == 0) return true;
        // The program's end: the group goes back, the last load stands as it was.
        if (jobsAskedToStop()) {
            if (error) *error = trvdb::DbError{-1, QString::fromLatin1(JobStopped().what()), {}};
            return false;
        }
        auto text = inserts.constFind({&head, pending});
        if (text == inserts.cend())
            text = inserts.insert({&head, pending}, head + valuesList(columns, pending));
        const bool ok = run(*text, params);
        params.clear();
        pending = 0;
        pendingChars = 0;
        if (ok && giveWay) giveWay();
        return ok;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A text of the row no back-end can store is staged as a server
        // would hold it: its line is named among the values, the row not booked.
        DecabaseRow r = rows[i];
        // The check gives an ident the spelling its gauge is stored with.
        if (checked) r.pmidentnr = (*checked)[i].pmidentnr;
        for (QString* t : {&r.pmidentnr, &r.pruefkatalogtext, &r.pruefertext})
            *t = storableText(*t);
        if (checked) {
            const PlannedRow& p = (*checked)[i];
            const QVariant catalogueText = p.pruefkatalogtext.typeId() == QMetaType::QString
                                               ? QVariant(storableText(p.pruefkatalogtext.toString()))
                                               : p.pruefkatalogtext;
            params << r.dataId << r.pmidentnr << p.pmtyp_id << p.pruefkatalog_id << catalogueText
                   << p.intervall << r.pruefertext << r.befund_id << r.auftrag << p.pm_id << p.kst_id
                   << p.kostenstelletext << p.status_id << p.extern_ << key;
            const QString centre = p.kostenstelletext.toString(), catalogue = p.pruefkatalogtext.toString();
            if (full({&r.pmidentnr, &catalogue, &r.pruefertext, &r.auftrag, &centre}) &&
                !flush(rowInsert, rowColumns))
                return false;
            continue;
        }
        params << r.dataId << r.pmidentnr << r.pmtyp_id << r.pruefkatalog_id << r.pruefkatalogtext
               << r.intervall << r.pruefertext << r.befund_id << r.auftrag << key;
        if (full({&r.pmidentnr, &r.pruefkatalogtext, &r.pruefertext, &r.auftrag}) &&
            !flush(rowInsert, rowColumns))
            return false;
    }
    if (!flush(rowInsert, rowColumns)) return false;
    if (giveWay) giveWay();

    const QString valueInsert = QStringLiteral(
        "insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion, stationkey) values ");
    int written = 0;
    const QString stamm = QLatin1String(SectionStammdaten);
    const QString mess = QLatin1String(SectionMessdaten);
    const QString unreadSection = QLatin1String(UnreadLinesSection);
    const QString unstorableSection = QLatin1String(UnstorableLinesSection);
    bool refused = false;
    if (jobsAskedToStop()) return false;
    const bool walked = blocks([&](const DecabaseBlock& b) {
        for (const DecabaseValue& v : b.values) {
            // A character no back-end can store: the line is named, its row not booked.
            QString value = trvdb::withoutFormatAround(v.value);
            // The inspector's placeholder is none before it is a character ("Prüfer=−").
            static const QString pruefer = trvdb::labKey(QString::fromUtf8("Prüfer"));
            if (!v.stammdaten && v.key == pruefer && trvdb::labPlaceholder(value)) value.clear();
            const QString odd = unstorableLineText(v.name, value);
            if (!odd.isEmpty()) {
                const QString line = QString::number(v.line);
                params << v.datapos << b.id << line << odd << unstorableSection << key;
                if (full({&line, &odd}) && !flush(valueInsert, 6)) return !(refused = true);
                continue;
            }
            params << v.datapos << b.id << v.name << value << (v.stammdaten ? stamm : mess) << key;
            if (full({&v.name, &value}) && !flush(valueInsert, 6)) return !(refused = true);
        }
        // The lines it could not read, so that no check nor transfer takes the row as whole.
        for (const DecabaseUnreadLine& u : b.unread) {
            const QString line = QString::number(u.line);
            params << u.datapos << b.id << line << u.text << unreadSection << key;
            if (full({&line, &u.text}) && !flush(valueInsert, 6)) return !(refused = true);
        }
        blockWritten(++written);
        if (giveWay) giveWay();
        return true;
    });
    if (refused) return false;
    // The file read a second time must give what the first gave.
    if (!walked) {
        if (error)
            *error = trvdb::DbError{-1,
                                    deEn("Die Transferdatei ließ sich kein zweites Mal gleich lesen.",
                                         "The transfer file did not read the same a second time."),
                                    {}};
        return false;
    }
    if (!flush(valueInsert, 6)) return false;
    if (!group.commit()) {
        if (error) *error = group.error();
        return false;
    }
    return true;
}

} // namespace

bool stageDecabaseRows(const DecabaseBlockWalk& blocks, const std::vector<DecabaseRow>& rows,
                       trvdb::DbError* error, const std::function<void()>& giveWay,
                       const std::function<void(int done, int total)>& progress,
                       const std::vector<PlannedRow>* checked) {
    const int kind = core().netdb;
    trvdb::Connection* c = core().connectionFor(kind);
    if (!c) throw trvdb::NilObjectException(QStringLiteral("LoadXferdata: no connection"));
    const QString key = core().stationkey;
    const std::shared_ptr<trvdb::Connection> kept = core().servingAnyThread(kind);
    // One row per block.
    const int total = static_cast<int>(rows.size());
    if (!kept) {
        const bool stood = writeStagedRows(c, key, blocks, rows, checked, error, giveWay, [&](int done) {
            if (progress) progress(done, total);
        });
        if (!stood) stopIfAsked();
        return stood;
    }
    // A statement or the commit may wait long for a busy server or disk: the
    // group goes in beside the event loop, the connection held by it
    // throughout, so the window keeps turning and no other statement lands
    // inside the group. How far it got comes back here through queued calls.
    bool stood = false;
    trvdb::DbError refused;
    QObject receiver;
    // A hundredth of the rows at a time: a call queued per block costs more
    // than the block's own rows.
    int lastShown = -1;
    const auto written = [&](int done) {
        if (!progress) return;
        const int shown = total > 0 ? static_cast<int>(qint64(done) * 100 / total) : 100;
        if (shown == lastShown && done != total) return;
        lastShown = shown;
        QMetaObject::invokeMethod(
            &receiver, [&progress, done, total] { progress(done, total); }, Qt::QueuedConnection);
    };
    controls::runBeside([&] {
        kept->holdWhile(
            [&] { stood = writeStagedRows(c, key, blocks, rows, checked, &refused, {}, written); });
    });
    // Each step is shown, also those the work outran: one turn more, taking
    // no input.
    controls::turnTheLoop(controls::Input::Held);
    if (!stood) stopIfAsked();
    if (!stood && error) *error = refused;
    return stood;
}

} // namespace vendrix
