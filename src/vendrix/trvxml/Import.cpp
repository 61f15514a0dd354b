#include "vendrix/trvxml/TrvXml.h"

#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Fenster1Face.h"
#include "vendrix/check/Checks.h"
#include "vendrix/list/Lists.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/trvxml/format/TrvXmlFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace vendrix {

namespace {

QString tx(const trvxml::Text& t) {
    return t.in(core().sprachversion);
}

void refuseFile(const QString& path, const trvxml::Text& why) {
    const QString name = QDir::toNativeSeparators(path);
    controls::msgBox(core().sprachversion == 0
                         ? QStringLiteral("Die Transferdatei „%1“ wurde nicht eingelesen: %2.").arg(name, why.de)
                         : QStringLiteral("The transfer file \"%1\" was not read: %2.").arg(name, why.en));
}

// The certificate beside the transfer file, when the file names one that is
// there; a name with a folder in it never leads out of that folder.
QString certificatePath(const QString& transferFile, const QString& certificate) {
    if (certificate.isEmpty() || certificate.contains(QLatin1Char('/')) || certificate.contains(QLatin1Char('\\')) ||
        certificate == u"." || certificate == u"..")
        return {};
    const QFileInfo f(QFileInfo(transferFile).absoluteDir(), certificate);
    return f.isFile() ? f.absoluteFilePath() : QString();
}

// Rows of one table, inserted many at a time.
class Inserts {
  public:
    Inserts(QString table, QStringList columns) : table_(std::move(table)), columns_(std::move(columns)) {}
    void add(const trvdb::Params& row, std::vector<std::pair<QString, trvdb::Params>>& out) {
        params_ += row;
        if (++rows_ == kRows) flush(out);
    }
    void flush(std::vector<std::pair<QString, trvdb::Params>>& out) {
        if (rows_ == 0) return;
        const QString one = QLatin1Char('(') + QStringList(columns_.size(), QStringLiteral("?")).join(u',') +
                            QLatin1Char(')');
        out.emplace_back(QStringLiteral("insert into %1 (%2) values %3")
                             .arg(table_, columns_.join(QStringLiteral(", ")),
                                  QStringList(rows_, one).join(QStringLiteral(", "))),
                         params_);
        params_.clear();
        rows_ = 0;
    }

  private:
    // Few enough bound values for every back-end's limit.
    static constexpr int kRows = 50;
    QString table_;
    QStringList columns_;
    trvdb::Params params_;
    int rows_ = 0;
};

} // namespace

void TrvGiveWay::operator()() {
    if (timer_.isValid() && timer_.elapsed() < 15) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    timer_.start();
}

QString correctuml(const QString& text) {
    return trvxml::correctuml(text);
}

int TRVXMLgetpruefposid(const QString& name) {
    const int kind = core().netdb;
    if (!core().connectionFor(kind)) return 0;
    const trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral("select pruefpos_id from pruefpos_extern where benennung1 = ? order by pruefpos_id"), kind,
        {trvxml::correctuml(name)});
    if (cur.isNil()) {
        controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper1_1: Nil cursor"));
        return 0;
    }
    return cur.eof() ? 0 : cur.integer(1);
}

bool OpenTRVXMLHelper(TrvGiveWay* giveWay) {
    const int kind = core().netdb;
    if (!core().connectionFor(kind)) {
        controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper_0: Nil cursor"));
        return false;
    }
    const QString key = core().stationkey;
    trvdb::Cursor rows = core().SQLSELEKT(
        QStringLiteral("select data_id, pmidentnr, pmtyp_id from vendrixdaten where stationkey = ? order by data_id"),
        kind, {key});
    if (rows.isNil()) {
        controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper_0: Nil cursor"));
        return false;
    }
    QString identIs = schema::identEquals(kind);
    const QString gaugeIdentIs = QString(identIs).replace(QStringLiteral("ident_nr"), QStringLiteral("a.ident_nr"));
    // Everything is read first; the updates then stand or fall together.
    StatementGroup updates(kind);
    for (; !rows.eof(); rows.moveNext()) {
        const int dataId = rows.integer(1);
        const QString ident = rows.text(2);
        const int type = rows.integer(3);
        const trvdb::Cursor count =
            core().SQLSELEKT(QStringLiteral("select count(*) from artikel where ") + identIs, kind, {ident});
        if (count.isNil()) {
            controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper_1: Nil cursor"));
            return false;
        }
        const int n = count.eof() ? 0 : count.integer(1);
        if (n == 1) {
            // A gauge whose cost centre or type row is gone still matches, with empty names.
            const trvdb::Cursor g = core().SQLSELEKT(
                QStringLiteral("select a.artikel_id, a.artikelart_id, a.kostenstelle_id, a.intervall, a.status_id, "
                               "k.benennung1 from artikel a left join kostenstelle k on k.kostenstelle_id = "
                               "a.kostenstelle_id where ") +
                    gaugeIdentIs,
                kind, {ident});
            if (g.isNil()) {
                controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper_2: Nil cursor"));
                return false;
            }
            if (!g.eof()) {
                // The catalogue text stays the file's: the gauge type's name is no catalogue.
                updates.add(QStringLiteral("update vendrixdaten set kst_id = ?, pmtyp_id = ?, pm_id = ?, intervall = ?, "
                                           "status_id = ?, kostenstelletext = ? where data_id = ? and stationkey = ?"),
                            {g.integer(3), g.integer(2), g.integer(1), g.integer(4), g.integer(5), g.text(6), dataId,
                             key});
                updates.add(QStringLiteral("update vendrixvorgang set artikel_id = ? where data_id = ? and "
                                           "stationkey = ?"),
                            {g.integer(1), dataId, key});
            }
        } else if (n == 0) {
            const trvdb::Cursor t = core().SQLSELEKT(
                QStringLiteral("select intervall from artikelart where artikelart_id = ?"), kind, {type});
            if (t.isNil()) {
                controls::msgBox(QStringLiteral("Error OpenTRVXMLHelper_2: Nil cursor"));
                return false;
            }
            if (!t.eof())
                updates.add(QStringLiteral("update vendrixdaten set intervall = ? where data_id = ? and stationkey = ?"),
                            {t.integer(1), dataId, key});
        }
        if (giveWay) (*giveWay)();
    }
    if (updates.empty()) return true;
    trvdb::DbError error;
    if (!updates.tryRun(&error)) {
        showDatabaseError(error);
        return false;
    }
    return true;
}

namespace {

// The whole import of one file; true when the check was started.
bool importFile(const QString& path) {
    if (refuseWhileJobRuns()) return false;
    const int kind = core().netdb;
    trvdb::Connection* c = core().connectionFor(kind);
    if (!c) {
        refuseFile(path, {QStringLiteral("keine Verbindung zur Datenbank"),
                          QStringLiteral("no connection to the database")});
        return false;
    }
    std::optional<JobWindow<Status1>> running(std::in_place);
    TrvGiveWay giveWay;
    const trvxml::ReadResult read = trvxml::readFile(path, App.trvxmlMaxBytes, trvxml::Mode::Import);
    if (!read.ok) {
        running.reset();
        refuseFile(path, read.error);
        return false;
    }
    const trvxml::Document& doc = read.doc;
    const QString key = core().stationkey;

    // Everything the rows need is looked up before the first row is written.
    QHash<QString, int> positions;
    for (const trvxml::Gauge& g : doc.gauges)
        for (const trvxml::Part& p : g.parts)
            for (const trvxml::Step& s : p.steps)
                if (!positions.contains(s.inspstep)) positions.insert(s.inspstep, TRVXMLgetpruefposid(s.inspstep));

    std::vector<std::pair<QString, trvdb::Params>> statements;
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
        statements.emplace_back(QStringLiteral("delete from %1 where stationkey = ?").arg(QLatin1String(table)),
                                trvdb::Params{key});
    Inserts gauges(QStringLiteral("vendrixdaten"),
                   {"data_id", "pm_id", "pmidentnr", "auftrag", "pruefkatalog_id", "kostenstelletext",
                    "pruefkatalogtext", "kst_id", "pmtyp_id", "intervall", "status_id", "extern", "kalib_schein",
                    "ksfilepfad", "pruefertext", "befund_id", "stationkey"});
    Inserts steps(QStringLiteral("vendrixvorgang"),
                  {"data_id", "artikel_id", "pruefpos_id", "einheiten_id", "sollwert", "istwert", "ot", "ut", "mark",
                   "befund_id", "hinweistext", "stationkey"});
    int dataId = 0;
    for (const trvxml::Gauge& g : doc.gauges) {
        ++dataId;
        gauges.add({dataId, 0, g.identNo, doc.header.orderNo, 0, QStringLiteral("PMA"), correctuml(g.catalog), 1,
                    g.gageType, 1, 5, 1, g.certificateId, certificatePath(path, g.certificateId),
                    correctuml(g.inspector), g.result, key},
                   statements);
        for (const trvxml::Part& p : g.parts)
            for (const trvxml::Step& s : p.steps)
                steps.add({dataId, 0, positions.value(s.inspstep), s.unit, s.target, s.value, s.ht, s.lt, s.mark,
                           g.result, correctuml(s.remark), key},
                          statements);
    }
    gauges.flush(statements);
    steps.flush(statements);

    // The old staged rows go only with the new ones in place: one commit.
    for (const auto& [sql, params] : statements) {
        if (!c->execute(sql, params)) {
            const trvdb::DbError error = c->lastError();
            c->rollback();
            running.reset();
            showDatabaseError(error);
            return false;
        }
        giveWay();
    }
    if (!c->commit()) {
        const trvdb::DbError error = c->lastError();
        c->rollback();
        running.reset();
        showDatabaseError(error);
        return false;
    }
    App.importfiletype = 3;

    Fenster1Face* w = fenster1();
    if (w) {
        if (w->EditAuftragNr) w->EditAuftragNr->setText(doc.header.orderNo);
        if (w->EditKundeNr) w->EditKundeNr->setText(doc.header.customerNo);
        if (w->EditDatum) w->EditDatum->setText(doc.header.date);
        w->eingelesen = true;
    }
    const bool matched = OpenTRVXMLHelper(&giveWay);
    running.reset();
    LoadListboxMain();
    if (w) w->guielementstatus(4);
    if (!matched && !(core().programmname == u"Tarvelo" && App.expertmode)) {
        controls::msgBox(deEn("Die eingelesenen Prüfmittel konnten nicht mit den Prüfmitteln der Datenbank "
                              "abgeglichen werden; die Prüfung wird nicht gestartet.",
                              "The gauges read could not be matched with the gauges of the database; the check "
                              "is not started."));
        if (w) {
            for (controls::EditField* f :
                 {w->EditAuftragNr, w->EditBearbeiter, w->EditDatum, w->EditKundeNr, w->EditStueckzahl})
                if (f) f->setText(QString());
        }
        return false;
    }
    ++App.jobsRunning;
    startClassCheckForErrors([](bool) { --App.jobsRunning; });
    return true;
}

} // namespace

void OpenTRVXML() {
    if (refuseWhileJobRuns()) return;
    const QString file = controls::chooseOpenFile(
        nullptr, deEn("TRVXML-Transferdatei öffnen", "Open TRVXML transfer file"), QString(),
        deEn("TRVXML-Dateien (*.xml *.trvxml)", "TRVXML files (*.xml *.trvxml)"));
    // Cancelled: nothing is touched, the staged rows of the last load included.
    if (file.isEmpty()) return;
    App.fitem = file;
    importFile(file);
}

bool OpenTRVXMLdrop(const QString& file) {
    if (file.isEmpty()) return false;
    return importFile(file);
}

} // namespace vendrix

namespace vendrix {

bool ConvertToTRVXMLData(const QString& text) {
    const trvxml::ReadResult read = trvxml::readString(text, trvxml::Mode::Structure);
    if (!read.ok) {
        controls::msgBox(deEn("Keine gültige Tarvelo Transferdatei: ", "No valid Tarvelo transfer file: ") +
                         tx(read.error));
        return false;
    }
    Fenster1Face* w = fenster1();
    if (!w) return true;
    // By name: the format has no clerk, so that field keeps what it shows.
    if (w->EditAuftragNr) w->EditAuftragNr->setText(read.doc.header.orderNo);
    if (w->EditKundeNr) w->EditKundeNr->setText(read.doc.header.customerNo);
    if (w->EditDatum) w->EditDatum->setText(read.doc.header.date);
    if (w->ListBox1) {
        w->ListBox1->deleteAllRows();
        for (const trvxml::Gauge& g : read.doc.gauges)
            w->ListBox1->addRow({g.identNo, g.gageTypeText, g.catalog});
    }
    return true;
}

} // namespace vendrix
