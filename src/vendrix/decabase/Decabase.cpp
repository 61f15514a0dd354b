#include "vendrix/decabase/Decabase.h"

#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "core/StatementGroup.h"
#include "db/Encoding.h"
#include "db/FileText.h"
#include "db/LabPlaceholder.h"
#include "db/LabText.h"
#include "db/NilObject.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/FileTypes.h"
#include "vendrix/check/CheckJobs.h"
#include "vendrix/decabase/Loader.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/Lists.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vendrix {

namespace {

const char* const NilObjectText =
    "DEBUG OpenDecabaseDAT: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!";

void customerNumberDialog() {
    controls::askCaution(deEn("Die Kundennummer stimmt mit der voreingestellten nicht überein.",
                              "The customer number does not match the preset one."),
                         deEn("Sie können die Kundennummer in den Voreinstellungen zu verändern. Beim "
                              "Neustart von TarveloVendrix "
                              "wird dann die neue Kundennummer gültig.",
                              "You can change the customer number in the preferences. The new customer "
                              "number takes effect when "
                              "TarveloVendrix starts again."),
                         {QStringLiteral("OK")}, 0, 0);
}

// Tests the file named by App.fitem up to its customer number, shows its
// header and starts the loader. Nothing of the last load changes when the
// file is refused here.
bool openFile() {
    // Nothing of the file is stored before its loader has staged it.
    const lostconn::Stands stands([] { return lostLoadStands(false); });
    try {
        auto file = std::make_unique<DecabaseFile>();
        if (!file->load(App.fitem) || !file->readHeader()) {
            controls::msgBox(file->message());
            return false;
        }
        const DecabaseHeader& h = file->header();
        // The customer number by the one rule for a lab's keys, as Prokal's.
        if (!App.expertmode && !trvdb::sameLabKey(h.kundennr, App.customerid)) {
            customerNumberDialog();
            return false;
        }
        // The order number is every row's: one the database cannot store
        // refuses the file before anything of it is written.
        if (const QString c = unstorableCharacter(trvdb::withoutFormatAround(h.auftragnr)); !c.isEmpty()) {
            controls::msgBox(
                deEn("Die Transferdatei wurde nicht eingelesen.\n", "The transfer file was not read.\n") +
                unstorableOrderCause(QStringLiteral("7"), c) + QLatin1Char('.'));
            return false;
        }
        ShownHeader before = ShownHeader::take();
        if (Fenster1Face* w = fenster1()) {
            w->EditDatum->setText(h.datum);
            w->EditBearbeiter->setText(h.bearbeiter);
            w->EditKundeNr->setText(h.kundennr);
            w->menge = h.menge;
            w->EditStueckzahl->setText(QString::number(h.menge));
            // A placeholder is no order number: the field, and so the rows, hold none.
            w->EditAuftragNr->setText(trvdb::labPlaceholder(h.auftragnr) ? QString() : h.auftragnr);
            w->auftrag = h.auftragLine;
            w->menge1 = h.menge > 0 ? qRound(100.0 / h.menge) : 0;
        }
        // The correction popups offer the master data of this format.
        if (Fenster1Face* f = fenster1(); f && f->popupMenuKST) {
            LoadKSTPopup();
            LoadKatalogePopup(1);
            LoadPMTypPopup();
        }
        (new ClassDCBLoadXferdata(std::move(file), std::move(before)))->Run();
        return true;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QString::fromUtf8(NilObjectText));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("OpenDecabaseDAT: %1").arg(QString::fromStdString(e.what())));
    }
    return false;
}

} // namespace

void OpenDecabaseDAT() {
    if (refuseWhileJobRuns()) return;
    App.fitem = chooseFile(FileKind::Decabase, deEn("Decabase4 DAT öffnen", "Open Decabase4 DAT"));
    if (App.fitem.isEmpty()) return;
    openFile();
}

bool OpenDecabaseDATDrop(const QString& file) {
    if (refuseWhileJobRuns()) return false;
    App.fitem = file;
    if (file.isEmpty()) return false;
    return openFile();
}

void DCBLoadXferPrefs(const QString& folder) {
    const QString path = QDir(folder).filePath(App.xfername + QStringLiteral(".xlate"));
    QFile f(path);
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) {
        logLine(QStringLiteral("DCBLoadXferPrefs: %1 cannot be read").arg(path));
        return;
    }
    // In the code it was saved in, as a lab file; CR, LF and CR LF end a line.
    const QByteArray bytes = f.readAll();
    const trvdb::FileText code = trvdb::FileText::of(bytes);
    QStringList lines = code.decode(bytes.constData() + code.start(), bytes.size() - code.start())
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                            .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                            .split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    int at = 0;
    auto next = [&] { return at < lines.size() ? lines[at++] : QString(); };
    // Its lines are keys and codes: read by the one rule for a lab's keys.
    QString format;
    if (trvdb::sameLabKey(next(), u"#info")) {
        format = next();
        next();
    }
    if (!trvdb::sameLabKey(format, App.xfername)) {
        controls::msgBox(deEn("Fehler in der úbersetzungsdatei ", "Error in the translation file ") +
                         App.xfername + QStringLiteral(".xlate"));
        return;
    }
    StatementGroup group(core().netdb);
    while (at < lines.size()) {
        const QString head = trvdb::labText(next());
        if (head.isEmpty()) continue;
        const QString katalog = trvdb::labText(QStringView(head).mid(1));
        while (at < lines.size()) {
            const QString pair = trvdb::labText(next());
            if (pair.isEmpty()) break;
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            // A line without '=' pairs nothing.
            if (eq < 0) continue;
            group.add(
                QStringLiteral(
                    "insert into vendrix_xlations (pruefkatalogtext, ex_code, in_code) values (?, ?, ?)"),
                {katalog, trvdb::labText(QStringView(pair).mid(eq + 1)),
                 trvdb::labText(QStringView(pair).left(eq))});
        }
    }
    if (group.empty()) return;
    if (!core().connectionFor(core().netdb))
        throw trvdb::NilObjectException(QStringLiteral("DCBLoadXferPrefs: no connection"));
    group.run();
}

} // namespace vendrix
