#include "vendrix/trvxml/TrvXml.h"

#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/StaticText.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/FileErrors.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "db/LabPlaceholder.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/FileTypes.h"
#include "vendrix/check/CheckJobs.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/Lists.h"
#include "vendrix/list/LoadRefused.h"
#include "vendrix/list/StagedRows.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/trvxml/format/TrvXmlFormat.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

namespace vendrix {

namespace {

// The order number as the window shows it: a placeholder is none.
QString shownOrderNumber(const QString& orderNo) {
    return trvdb::labPlaceholder(orderNo) ? QString() : orderNo;
}

QString tx(const trvxml::Text& t) {
    return t.in(core().sprachversion);
}

void refuseFile(const QString& path, const trvxml::Text& why) {
    const QString name = QDir::toNativeSeparators(path);
    controls::msgBox(
        core().sprachversion == 0
            ? QStringLiteral("Die Transferdatei „%1“ wurde nicht eingelesen: %2.").arg(name, why.de)
            : QStringLiteral("The transfer file \"%1\" was not read: %2.").arg(name, why.en));
}

} // namespace

namespace {

bool importFileNow(const QString& path);

// The whole import of one file; true when the check was started. It counts
// as running work: a quit meanwhile waits for it, and it stops at its next
// safe point (the staging's group goes back) once the program's end is asked.
bool importFile(const QString& path) {
    if (refuseWhileJobRuns()) return false;
    struct Running {
        Running() { ++App.jobsRunning; }
        ~Running() { --App.jobsRunning; }
    };
    try {
        const Running running;
        return importFileNow(path);
    } catch (const JobStopped&) {
        logLine(stoppedLine(QStringLiteral("TRVXML import")));
    }
    return false;
}

bool importFileNow(const QString& path) {
    const int kind = core().netdb;
    trvdb::Connection* c = core().connectionFor(kind);
    if (!c) {
        refuseFile(path, {QStringLiteral("keine Verbindung zur Datenbank"),
                          QStringLiteral("no connection to the database")});
        return false;
    }
    bool stored = false;
    const lostconn::Stands stands([&stored] { return lostLoadStands(stored); });
    std::optional<JobWindow<Status1>> running(std::in_place);
    TrvGiveWay giveWay;
    giveWay.stops = true;
    trvxml::ReadResult read =
        trvxml::readFile(path, App.trvxmlMaxBytes, trvxml::Mode::Import, [&giveWay] { giveWay(); });
    if (!read.ok) {
        running.reset();
        if (read.fileError != QFileDevice::NoError) {
            const fileerrors::Cause cause = fileerrors::causeOf(read.fileError, read.fileErrorText);
            fileerrors::reason(read.fileError, read.fileErrorText, path);
            read.error.de += QStringLiteral(": ") + fileerrors::words(cause, 0);
            read.error.en += QStringLiteral(": ") + fileerrors::words(cause, 1);
        }
        refuseFile(path, read.error);
        return false;
    }
    const trvxml::Document& doc = read.doc;
    const QString key = core().stationkey;
    // The order number is every row's: one the database cannot store
    // refuses the file before anything of it is written.
    if (const QString c = unstorableCharacter(doc.header.orderNo); !c.isEmpty()) {
        running.reset();
        qint64 line = 0;
        for (const trvxml::Leaf& l : doc.headerLeaves)
            if (l.name == QLatin1String("ORDERNO")) line = l.line;
        const QString why = unstorableOrderCause(QString::number(line), c);
        refuseFile(path, {why, why});
        return false;
    }

    // The rows go in as the check after the import leaves them.
    const TrvStaging staged = stageTrvXml(doc, path, &giveWay, importWritesCheckedRows());
    // A large document is let go a gauge at a time, the window turning between.
    while (!read.doc.gauges.empty()) {
        read.doc.gauges.pop_back();
        giveWay();
    }
    if (!staged.stood) {
        running.reset();
        if (staged.refused.isError()) sayStagingRefused(staged.refused);
        return false;
    }
    stored = true;
    const bool matchedAll = staged.matchedAll;
    App.importfiletype = 3;
    App.newLoadStaged();

    // The rows are this file's now, whichever road handed it in.
    App.fitem = path;
    stagedFromLabFile(path);
    Fenster1Face* w = fenster1();
    if (w) {
        // A placeholder is no order number: the field, and so the booking, hold none.
        if (w->EditAuftragNr) w->EditAuftragNr->setText(shownOrderNumber(doc.header.orderNo));
        if (w->EditKundeNr) w->EditKundeNr->setText(doc.header.customerNo);
        if (w->EditDatum) w->EditDatum->setText(doc.header.date);
        // The format names no clerk, no piece count and no certificate: what
        // the last file's header and certificate said is not this file's.
        for (controls::EditField* f : {w->EditBearbeiter, w->EditStueckzahl, w->EditField2})
            if (f) f->setText(QString());
        w->KSFilename.clear();
        w->ksfilenameandpath.clear();
        w->eingelesen = true;
        // The last run's line is not this load's.
        if (w->StaticText18)
            w->StaticText18->setText(deEn("Die Daten wurde eingelesen.", "The data have been read."));
    }
    const bool matched = matchedAll;
    running.reset();
    LoadListboxMain();
    if (w) w->guielementstatus(4);
    if (!matched && !(core().programmname == u"Tarvelo" && App.expertmode)) {
        controls::msgBox(
            deEn("Die eingelesenen Prüfmittel konnten nicht mit den Prüfmitteln der Datenbank "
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
    // The correction popups offer the master data of this format.
    if (Fenster1Face* f = fenster1(); f && f->popupMenuKST) {
        LoadKSTPopup();
        LoadKatalogePopup(App.importfiletype);
        LoadPMTypPopup();
    }
    ++App.jobsRunning;
    importCheck()(staged.checked, [](bool) { --App.jobsRunning; });
    return true;
}

} // namespace

void startImportCheck(const std::optional<CheckOutcome>& checked, std::function<void(bool)> done) {
    if (checked)
        startStatusOfCheckedRows(*checked, std::move(done));
    else
        startClassCheckForErrors(std::move(done));
}

bool& importWritesCheckedRows() {
    static bool checked = true;
    return checked;
}

ImportCheck& importCheck() {
    static ImportCheck check = startImportCheck;
    return check;
}

void OpenTRVXML() {
    if (refuseWhileJobRuns()) return;
    const QString file =
        chooseFile(FileKind::TrvXml, deEn("TRVXML-Transferdatei öffnen", "Open TRVXML transfer file"));
    // Cancelled: nothing is touched, the staged rows of the last load included.
    if (file.isEmpty()) return;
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
    if (w->EditAuftragNr) w->EditAuftragNr->setText(shownOrderNumber(read.doc.header.orderNo));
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
