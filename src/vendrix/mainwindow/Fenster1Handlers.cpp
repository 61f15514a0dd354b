#include "vendrix/mainwindow/Fenster1.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/GreyReason.h"
#include "controls/ListBox.h"
#include "controls/LittleArrows.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/FileErrors.h"
#include "core/Log.h"
#include "db/Cursor.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/FileTypes.h"
#include "vendrix/check/CheckJobs.h"
#include "vendrix/decabase/Decabase.h"
#include "vendrix/help/Help.h"
#include "vendrix/list/Correction.h"
#include "vendrix/list/Lists.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/mainwindow/Toolbar1.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/prefs/Preferences.h"
#include "vendrix/prokal/Prokal.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/transfer/TransferJob.h"
#include "vendrix/transfer/TransferPlan.h"
#include "vendrix/trvxml/TrvXml.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <memory>

namespace vendrix {

namespace {

int number(const QString& cell) {
    return trvdb::textToInt(cell);
}

QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& u : data->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
    return files;
}

// The certificate field takes these two types, and only these.
bool certificateFile(const QString& file) {
    return FileTypes::accepted(file, {&FileTypes::pLList, &FileTypes::pPDF}) != nullptr;
}

void setBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

// Selects the entry whose tag is the id; an id no entry has selects the blank
// entry, so a row never shows (and a correction never writes) another row's value.
void selectById(controls::PopupMenu* p, int id) {
    for (int i = 0; i < p->count(); ++i)
        if (p->rowTag(i).toInt() == id) {
            p->setListIndex(i);
            return;
        }
    p->setListIndex(0);
}

// Whether the database holds a gauge type a row could be given.
bool anyGaugeType() {
    const trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select count(*) from artikelart"), core().netdb);
    return c.isNil() || c.integer(1) > 0;
}

} // namespace

Fenster1::RowStatusView Fenster1::rowStatusView(int code, bool expert, bool trvxml, bool generic) {
    const QColor ok(0, 128, 0), bad(128, 0, 0), warn(255, 128, 0), black(0, 0, 0);
    const QString missing =
        QString::fromUtf8("Prüfmittel nicht vorhanden. Bitte legen Sie das Prüfmittel erst an.");
    const QString importable = QString::fromUtf8("Die Prüfergebnisse können korrekt importiert werden.");
    const QString noType =
        QString::fromUtf8("Prüfmittel nicht vorhanden, kann aber nicht anlegt werden, da der PM-Typ fehlt.");
    RowStatusView v;
    auto all = [&](int on, int katalog) {
        v.editField3 = v.arrows = v.kst = v.artikelart = on;
        v.katalog = katalog;
    };
    v.changesText = true;
    switch (code) {
    case 1:
        v.text = importable, v.colour = ok, all(0, 0);
        break;
    case 2:
    case 4:
        v.text = QString::fromUtf8("Prüfmittel ist nicht für die externe Prüfung vorgesehen."),
        v.colour = bad;
        all(0, 0);
        break;
    case 3:
        v.text = QString::fromUtf8("Prüfmittel ist nicht auf Status EXTERN gesetzt."), v.colour = bad,
        all(0, 0);
        break;
    case 5:
    case 6:
    case 8:
        if (!expert) {
            v.text = missing, v.colour = bad;
        } else if (code == 5) {
            v.text = QString::fromUtf8("Prüfmittel nicht vorhanden und wird neu angelegt."), v.colour = black;
            all(1, 1);
        } else if (code == 6 || trvxml) {
            v.text = noType, v.colour = warn, all(1, 1);
        } else {
            v.text =
                QString::fromUtf8("Prüfmittel nicht vorhanden, kann aber nicht anlegt werden, da der PM-Typ "
                                  "und der PM-Katalogtyp fehlen.");
            v.colour = warn, all(1, 1);
        }
        break;
    case 7:
        if (!expert) {
            v.text = missing, v.colour = bad, all(1, 1);
            v.arrows = 0;
        } else if (generic) {
            // Every row is booked on the generic catalogue: none of its own is needed.
            v.text = importable, v.colour = ok, all(1, 1);
        } else {
            // The way out is named: a catalogue in the popup, or the generic one for every row.
            v.text = QString::fromUtf8(
                "Prüfmittel nicht vorhanden, kann aber nicht anlegt werden, da der PM-Katalogtyp fehlt. "
                "Wählen Sie einen Prüfkatalog im Feld „Katalog“ oder in den Voreinstellungen „Generischen "
                "Prüfkatalog für alle PM benutzen“.");
            v.colour = warn, all(1, 1);
        }
        break;
    default:
        v.changesText = false;
        break;
    }
    return v;
}

void Fenster1::resetCorrections() {
    PushButton2->setEnabled(false);
    EditField1->setEnabled(false);
    EditField1->setText(QString());
    EditField3->setEnabled(false);
    LittleArrows1->setEnabled(false);
    for (controls::PopupMenu* p : {popupMenuKST, popupmenupruefkatalog, popupMenuArtikelart}) {
        p->setEnabled(false);
        p->setListIndex(0);
    }
    StaticText13->setText(QString());
    StaticText13->setToolTip(QString());
}

void Fenster1::ListBox1_Change() {
    Application& a = App;
    const int row = ListBox1->listIndex();
    if (row < 0) {
        resetCorrections();
        if (!CheckBox2->isChecked()) {
            EditField2->setText(QString());
            BevelButton1->setEnabled(false);
        }
        selected = false;
        Event_EnableMenuItems();
        return;
    }
    itemselected = number(ListBox1->cell(row, 4));
    pmidentselected = ListBox1->cell(row, 0);
    a.pmid = number(ListBox1->cell(row, 5));
    a.datid = itemselected;
    int interval = number(ListBox1->cell(row, 9));
    if (!CheckBox2->isChecked()) {
        EditField2->setText(ListBox1->cell(row, 3));
        BevelButton1->setEnabled(true);
    }
    if (interval < 1) interval = 1;
    const int katalog = number(ListBox1->cell(row, 8));
    const int kst = number(ListBox1->cell(row, 7));
    const int typ = number(ListBox1->cell(row, 6));
    EditField1->setText(pmidentselected);
    StaticText22->setText(QString());
    LoadListboxDetails(itemselected);
    LoadListboxMessdaten(itemselected);
    LoadListboxTransfers(itemselected);
    // A matched gauge without staged results shows what it expects instead.
    if (ListBox4->listCount() == 0 && a.pmid >= 1) loadvorgabewertelistbox(a.pmid);
    PushButton2->setEnabled(true);
    EditField1->setEnabled(true);
    selected = true;
    selectById(popupmenupruefkatalog, katalog);
    selectById(popupMenuKST, kst);
    selectById(popupMenuArtikelart, typ);
    EditField3->setText(QString::number(interval));
    if (!a.addnewpm) {
        for (QWidget* w : std::initializer_list<QWidget*>{EditField3, LittleArrows1, popupMenuKST,
                                                          popupmenupruefkatalog, popupMenuArtikelart})
            w->setEnabled(false);
    } else {
        const int code = outputstatus(itemselected);
        RowStatusView v =
            rowStatusView(code, a.expertmode, a.importfiletype == 3, a.expertmode && a.usegeneric);
        // Where there is nothing to choose yet, the text says what to set up first.
        if (a.expertmode && (code == 6 || code == 8) && !anyGaugeType())
            v.text += QLatin1Char(' ') + deEn("Legen Sie dazu zuerst in Tarvelo einen PM-Typ an.",
                                              "Add a gage type in Tarvelo first.");
        if (v.changesText) {
            StaticText13->setText(v.text);
            StaticText13->setToolTip(v.text);
            QPalette p = StaticText13->palette();
            p.setColor(QPalette::WindowText, v.colour);
            StaticText13->setPalette(p);
        }
        const std::pair<QWidget*, int> states[] = {{EditField3, v.editField3},
                                                   {LittleArrows1, v.arrows},
                                                   {popupMenuKST, v.kst},
                                                   {popupmenupruefkatalog, v.katalog},
                                                   {popupMenuArtikelart, v.artikelart}};
        for (const auto& [w, on] : states)
            if (on >= 0) w->setEnabled(on == 1);
    }
    if (a.pmid >= 1 && katalog == 0 && !(a.expertmode && a.usegeneric)) {
        // A gauge of the database whose row has no catalogue: the popup offers
        // the catalogues the row can take, and the text names both roads.
        const QString text =
            deEn("Kein Prüfkatalog: Wählen Sie einen Prüfkatalog im Feld „Katalog“ und "
                 "„Korrigieren“, oder in den Voreinstellungen „Generischen Prüfkatalog für alle "
                 "PM benutzen“.",
                 "No catalogue: choose one in the field \"Katalog\" and \"Korrigieren\", or "
                 "\"Generischen Prüfkatalog für alle PM benutzen\" in the preferences.");
        StaticText13->setText(text);
        StaticText13->setToolTip(text);
        QPalette p = StaticText13->palette();
        p.setColor(QPalette::WindowText, QColor(255, 128, 0));
        StaticText13->setPalette(p);
        popupmenupruefkatalog->setEnabled(true);
    }
    // The check's cause for the row, where it marked one, over what the
    // row's own data would promise.
    sayCheckedCause(row);
    if (a.bookedRows.contains({itemselected, pmidentselected})) {
        // Booked already: nothing left to correct on it.
        StaticText13->setText(bookedRowText());
        StaticText13->setToolTip(bookedRowText());
        QPalette p = StaticText13->palette();
        p.setColor(QPalette::WindowText, QColor(0, 128, 0));
        StaticText13->setPalette(p);
        for (QWidget* w :
             std::initializer_list<QWidget*>{EditField1, PushButton2, EditField3, LittleArrows1, popupMenuKST,
                                             popupmenupruefkatalog, popupMenuArtikelart})
            w->setEnabled(false);
    }
    Event_EnableMenuItems();
}

bool Fenster1::ListBox1_CellClick(int row, int, int, int) {
    cellselected = row;
    return false;
}

void Fenster1::ListBox1_DoubleClick() {
    TabPanel1->setValue(1);
}

void Fenster1::moveSelection(int step) {
    const int count = ListBox1->listCount();
    if (count == 0) return;
    const int row = ListBox1->listIndex();
    if (step < 0)
        ListBox1->setListIndex(row > 0 ? row - 1 : 0);
    else
        ListBox1->setListIndex(row < count - 1 ? row + 1 : count - 1);
}

void Fenster1::Toolbar11_Action(controls::ToolItem* item) {
    const QString name = item->name();
    if (name.compare(QLatin1String("TBup"), Qt::CaseInsensitive) == 0)
        moveSelection(-1);
    else if (name.compare(QLatin1String("TBdown"), Qt::CaseInsensitive) == 0)
        moveSelection(1);
    else if (name == u"TBOpenDAT")
        _OpenDecabaseDAT_Action();
    else if (name == u"TBOpenKS")
        _DateiKalibrierscheinoeffnen_Action();
    else if (name == u"TBHelp")
        showWindowHelp();
}

void Fenster1::PushButtonPruefen_Action() {
    if (refuseWhileJobRuns()) return;
    if (App.importfiletype >= 1 && App.importfiletype <= 3) {
        ++App.jobsRunning;
        startClassCheckForErrors1([](bool) { --App.jobsRunning; });
    }
    resetCorrections();
    selected = false;
}

void Fenster1::PushButtonTransfer_Action() {
    if (refuseWhileJobRuns()) return;
    // Asked only when a row the transfer will book has no certificate of its own.
    if (rowsToBookWithoutCertificate(transferInputNow()) != 0 &&
        controls::askCaution(
            QStringLiteral("Sie haben keine Kalibrierscheindatei ausgewählt?"),
            QStringLiteral("Sie haben die Möglichkeit eine Kalibrierscheindatei diesem Transfer anzufügen. "
                           "Möchten Sie ohne Kalibrierschein fortfahren? "),
            {QStringLiteral("OK"), QStringLiteral("Abbrechen")}, 0, 1) != 0)
        return;
    auto job = std::make_shared<JobWindow<Status6>>();
    StaticText18->setText(QStringLiteral("Die Prüfmitteldaten werden übertragen. Bitte warten..."));
    for (QWidget* w : std::initializer_list<QWidget*>{
             PushButton2, PushButtonPruefen, PushButtonTransfer, ListBox1, popupMenuArtikelart, popupMenuKST,
             popupmenupruefkatalog, EditField1, EditField3, LittleArrows1, CheckBox1})
        w->setEnabled(false);
    EditField2->setAcceptDrops(false);
    transferRunning_ = true;
    QPointer<Fenster1> self(this);
    startClassTransferData([job, self](bool stood) mutable {
        // The waiting window closes with the job, whatever it did.
        job.reset();
        if (!self) return;
        self->transferRunning_ = false;
        unmarkBookedRows();
        const int transferred = App.countpmx1 + App.countpmx2;
        self->StaticText18->setText(transferStatusText(stood, transferred, transferred + App.countpmx3));
        self->settleControls();
    });
}

void Fenster1::settleControls() {
    // Taken from the rows, never from what the controls showed while a
    // waiting window held the window (then every one of them reads disabled).
    ListBox1->setEnabled(true);
    PushButtonPruefen->setEnabled(eingelesen);
    // The rows are booked or told: a second run waits for a new check,
    // which finds the booked gauges booked.
    PushButtonTransfer->setEnabled(false);
    CheckBox1->setEnabled(connected == 1);
    // Read-only, but enabled: a disabled field takes no certificate dropped on it.
    EditField2->setEnabled(true);
    EditField2->setAcceptDrops(true);
    // The correction group follows the selected row, as a click on it sets it.
    if (ListBox1->listIndex() >= 0) {
        ListBox1_Change();
        return;
    }
    resetCorrections();
    selected = false;
    Event_EnableMenuItems();
}

void Fenster1::CheckBox1_Action() {
    ResetStatusExtern = CheckBox1->isChecked();
}

void Fenster1::CheckBox2_Action() {
    App.ksfiletoone = !CheckBox2->isChecked();
    BevelButton1->setEnabled(!CheckBox2->isChecked());
    if (CheckBox2->isChecked()) {
        // One file for all: the field's file goes on every row at once, so
        // that field, list and rows agree; an empty field changes nothing stored.
        if (!ksfilenameandpath.isEmpty() && AddKSFilenameToAll(KSFilename, ksfilenameandpath)) {
            EditField2->setText(KSFilename);
        } else {
            EditField2->setText(QString());
            KSFilename.clear();
            ksfilenameandpath.clear();
        }
    }
    reloadTransferListKeepingMarks(0);
}

void Fenster1::BevelButton1_Action() {
    if (refuseWhileJobRuns()) return;
    // "X" takes the file off the staged rows too, so a transfer confirmed
    // without a certificate does not book it after all.
    if (CheckBox2->isChecked())
        AddKSFilenameToAll(QString(), QString());
    else if (ListBox1->listIndex() >= 0)
        AddKSFilenameToItem(App.datid, QString(), QString());
    EditField2->setText(QString());
    setBackground(EditField2, palette().color(QPalette::Base));
    KSFilename.clear();
    ksfilenameandpath.clear();
    // The check's marks stay with their rows.
    reloadTransferListKeepingMarks(0);
}

void Fenster1::attachCertificate(const QString& file) {
    if (refuseWhileJobRuns()) return;
    const QFileInfo info(file);
    if (!CheckBox2->isChecked() && ListBox1->listIndex() < 0) {
        // One file for one gauge: which one must be chosen, not guessed from an earlier click.
        controls::msgBox(
            deEn("Bitte wählen Sie zuerst das Prüfmittel aus, zu dem der Kalibrierschein gehört.",
                 "Please select the gauge the certificate belongs to first."));
        return;
    }
    setBackground(EditField2, QColor(255, 240, 200));
    EditField2->setText(info.fileName());
    KSFilename = info.fileName();
    ksfilenameandpath = info.absoluteFilePath();
    if (CheckBox2->isChecked()) {
        AddKSFilenameToAll(EditField2->text(), ksfilenameandpath);
        BevelButton1->setEnabled(true);
    } else {
        if (!AddKSFilenameToItem(App.datid, EditField2->text(), ksfilenameandpath)) {
            // Nothing was recorded: the field does not pretend otherwise.
            setBackground(EditField2, QColor(255, 255, 255));
            KSFilename.clear();
            ksfilenameandpath.clear();
        }
        BevelButton1->setEnabled(false);
    }
    // The check's marks stay with their rows.
    reloadTransferListKeepingMarks(0);
    // The reload leaves no row selected, which empties the field of a
    // one-row choice: it keeps showing the file just recorded.
    if (!CheckBox2->isChecked()) EditField2->setText(KSFilename);
}

void Fenster1::EditField2_DropObject(const QStringList& files) {
    if (App.importfiletype <= 0 || files.isEmpty()) return;
    if (!certificateFile(files.first())) return;
    attachCertificate(files.first());
}

void Fenster1::transferTip() {
    QString tip = QString::fromUtf8("Überträgt die Prüfdaten");
    // Greyed, the tip says what it waits for: the work under way, a file
    // read, or after a load "Prüfen".
    if (!PushButtonTransfer->isEnabled()) {
        if (App.jobsRunning > 0)
            tip += deEn("\nErst verfügbar, wenn die laufende Arbeit beendet ist.",
                        "\nAvailable once the work under way has ended.");
        else if (eingelesen)
            tip += deEn("\nErst verfügbar, wenn „Prüfen“ die eingelesenen Daten geprüft hat.",
                        "\nAvailable once “Prüfen” has checked the data read.");
        else
            tip += deEn("\nErst verfügbar, wenn eine Transferdatei eingelesen ist (Ablage > „Transferdatei "
                        "öffnen“).",
                        "\nAvailable once a transfer file has been read (Ablage > “Transferdatei öffnen”).");
    }
    if (PushButtonTransfer->toolTip() != tip) PushButtonTransfer->setToolTip(tip);
}

bool Fenster1::eventFilter(QObject* watched, QEvent* event) {
    // Only a focus event is one: the fields get every other kind too.
    if ((watched == EditField1 || watched == EditField4) &&
        (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn)) {
        auto* field = static_cast<QLineEdit*>(watched);
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (event->type() == QEvent::FocusOut && focus->reason() == Qt::MenuBarFocusReason &&
            field->hasSelectedText())
            keptSelection_ = {field, field->selectionStart(), int(field->selectedText().size())};
        else if (event->type() == QEvent::FocusIn && keptSelection_.field == field) {
            if (focus->reason() == Qt::MenuBarFocusReason)
                field->setSelection(keptSelection_.start, keptSelection_.length);
            keptSelection_ = {};
        }
    }
    if (watched == PushButtonTransfer &&
        (event->type() == QEvent::ToolTip || event->type() == QEvent::EnabledChange))
        transferTip();
    if (watched == EditField2) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDragMoveEvent*>(event);
            const QStringList files = localFiles(e->mimeData());
            if (!files.isEmpty() && certificateFile(files.first()))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            EditField2_DropObject(localFiles(e->mimeData()));
            e->acceptProposedAction();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Fenster1::openDroppedFile(const QString& file) {
    if (connected != 1) return false;
    const FileType* type =
        FileTypes::accepted(file, {&FileTypes::pDATa, &FileTypes::pRAZ, &FileTypes::pApplicationXXml});
    if (!type || refuseWhileJobRuns()) return false;
    if (type == &FileTypes::pDATa) return OpenDecabaseDATDrop(file);
    if (type == &FileTypes::pRAZ) return OpenProkalPMVDrop(file);
    return OpenTRVXMLdrop(file);
}

void Fenster1::dragEnterEvent(QDragEnterEvent* event) {
    const QStringList files = localFiles(event->mimeData());
    if (files.size() == 1 && !certificateFile(files.first()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Fenster1::dropEvent(QDropEvent* event) {
    const QStringList files = localFiles(event->mimeData());
    // One transfer file at a time; certificates belong on their field.
    if (files.size() != 1) return;
    openDroppedFile(files.first());
    event->acceptProposedAction();
}

Fenster1::Given Fenster1::openGivenFiles(const QStringList& files) {
    if (files.isEmpty()) return Given::NotOpened;
    // An empty name names no file: "not found" would name none either.
    if (files.first().isEmpty()) {
        controls::msgBox(
            deEn("TarveloVendrix wurde keine Datei übergeben, nur ein leerer Name. Öffnen Sie die "
                 "Transferdatei mit „Ablage“ > „Transferdatei öffnen“ oder ziehen Sie sie auf "
                 "das Fenster.",
                 "TarveloVendrix was handed no file, only an empty name. Open the transfer file "
                 "with \"Ablage\" > \"Transferdatei öffnen\" or drag it onto the window."));
        return Given::NotOpened;
    }
    const QString file = QFileInfo(files.first()).absoluteFilePath();
    // A name of bytes that are no UTF-8 reaches the program changed: the
    // file is there, but not under the name it got.
    if (!QFileInfo(file).isFile() && QFileInfo(file).fileName().contains(QChar::ReplacementCharacter)) {
        controls::msgBox(deEn("Der Name der Datei %1 ist nicht UTF-8-kodiert; unter diesem Namen kann "
                              "TarveloVendrix sie nicht öffnen. Bitte benennen Sie die Datei um.",
                              "The name of the file %1 is not UTF-8 encoded; TarveloVendrix cannot open it "
                              "under this name. Please rename the file.")
                             .arg(QDir::toNativeSeparators(file)));
        return Given::NotOpened;
    }
    if (QFileInfo(file).isDir()) {
        // A folder is there: "not found" would send the user looking for it.
        controls::msgBox(
            deEn("TarveloVendrix kann %1 nicht öffnen: %2.", "TarveloVendrix cannot open %1: %2.")
                .arg(QDir::toNativeSeparators(file),
                     fileerrors::words(fileerrors::Cause::IsFolder, core().sprachversion)));
        return Given::Folder;
    }
    if (!QFileInfo(file).isFile()) {
        controls::msgBox(deEn("Die Datei %1 wurde nicht gefunden.", "The file %1 was not found.")
                             .arg(QDir::toNativeSeparators(file)));
        return Given::NotThere;
    }
    if (FileTypes::accepted(file, {&FileTypes::pDATa, &FileTypes::pRAZ, &FileTypes::pApplicationXXml})) {
        return openDroppedFile(file) ? Given::Opened : Given::NotOpened;
    }
    // A certificate handed over (the desktop entry claims PDF and list
    // files) goes where a drop on the certificate field puts it.
    if (certificateFile(file) && App.importfiletype > 0) {
        attachCertificate(file);
        return Given::Opened;
    }
    controls::msgBox(deEn("Die Datei %1 ist keine Transferdatei, die TarveloVendrix öffnen kann.",
                          "The file %1 is no transfer file TarveloVendrix can open.")
                         .arg(QDir::toNativeSeparators(file)));
    return Given::NotOpened;
}

bool Fenster1::_DateiOeffnen_Action() {
    return false;
}

bool Fenster1::_OpenDecabaseDAT_Action() {
    if (!refuseWhileJobRuns()) OpenDecabaseDAT();
    return false;
}

bool Fenster1::_OpenTRVXML_Action() {
    if (!refuseWhileJobRuns()) OpenTRVXML();
    return false;
}

bool Fenster1::_OpenProkalPMV_Action() {
    if (!refuseWhileJobRuns()) OpenProkalPMV();
    return false;
}

bool Fenster1::_DateiKalibrierscheinoeffnen_Action() {
    OeffneKSFile();
    return false;
}

bool Fenster1::_menu_ablageExportnachTRVXML_Action() {
    SaveAsTRVXML();
    return false;
}

QWidget* Fenster1::workFocus() const {
    QWidget* f = focusWidget();
    // Alt with a letter hands the focus to the menu bar while its menu is open.
    if (f && (f == menu || menu->isAncestorOf(f) || qobject_cast<QMenu*>(f))) return lastWorkFocus_;
    return f;
}

bool Fenster1::hasSelection(const QLineEdit* field) const {
    return field->hasSelectedText() || (keptSelection_.field == field && keptSelection_.length > 0);
}

QLineEdit* Fenster1::focusedTextField() const {
    QWidget* f = workFocus();
    return f && isAncestorOf(f) ? qobject_cast<QLineEdit*>(f) : nullptr;
}

bool Fenster1::_EditClear_Action() {
    // In a text field "Löschen" takes the selected text, as the field's own
    // keys do; the staged gauge is never deleted from there.
    if (QLineEdit* field = focusedTextField()) {
        if (!field->isReadOnly() && hasSelection(field)) {
            if (!field->hasSelectedText()) field->setSelection(keptSelection_.start, keptSelection_.length);
            field->del();
            keptSelection_ = {};
        }
        return false;
    }
    // The selected row is the one removed and the one whose staged data go.
    const int row = ListBox1->listIndex();
    if (row < 0 || refuseWhileJobRuns()) return false;
    const int dataId = number(ListBox1->cell(row, 4));
    const QString ident = ListBox1->cell(row, 0);
    if (controls::askQuestion(QString(),
                              deEn("Soll das Prüfmittel „%1“ aus den eingelesenen Daten gelöscht werden?",
                                   "Delete the gauge “%1” from the data read?")
                                  .arg(ident),
                              {deEn("Löschen", "Delete"), deEn("Abbrechen", "Cancel")}, 1, 1) != 0)
        return false;
    // The list shows what is staged: a refused delete keeps the row in both.
    if (DeletePM(dataId)) ListBox1->removeRow(row);
    return false;
}

bool Fenster1::_ExtrasDelpm_Action() {
    const int row = ListBox1->listIndex();
    if (row >= 0) ListBox1->removeRow(row);
    return false;
}

bool Fenster1::_BearbeitenVoreinstellungen_Action() {
    Preferences* p = Preferences::get();
    p->show();
    p->raise();
    return false;
}

bool Fenster1::_ExtrasPruefen_Action() {
    if (refuseWhileJobRuns()) return false;
    ++App.jobsRunning;
    startClassCheckForErrors([](bool) { --App.jobsRunning; });
    return false;
}

bool Fenster1::_HelpTarveloVendrixHilfe_Action() {
    showWindowHelp();
    return false;
}

bool Fenster1::_AppleUeberTarveloVendrix_Action() {
    if (App.kestversion)
        showAboutbox1();
    else
        showAboutbox();
    return false;
}

// ---- corrections ---------------------------------------------------------

namespace {

int chosenId(const controls::PopupMenu* p) {
    const int i = p->listIndex();
    return i < 0 ? 0 : p->rowTag(i).toInt();
}

// The staged value a row of the master-data list names may be written back
// only for the manufacturer.
bool manufacturerRow(const QString& name, const QString& section) {
    if (name != u"Hersteller") return false;
    return (App.importfiletype == 1 && section == u"STAMMDATEN") ||
           (App.importfiletype == 2 && section == u"PMSTAMM");
}

} // namespace

void Fenster1::PushButton2_Action() {
    if (EditField1->text().isEmpty()) return;
    const int row = ListBox1->listIndex();
    if (row < 0) return;
    const QString ident = EditField1->text();
    const int dataId = number(ListBox1->cell(row, 4));
    ListBox1->setCell(row, 0, ident);
    RowCorrection correction;
    correction.ident = ident;
    correction.kstId = chosenId(popupMenuKST);
    correction.typeId = chosenId(popupMenuArtikelart);
    correction.katalogId = chosenId(popupmenupruefkatalog);
    correction.interval = number(EditField3->text());
    correction.dataId = dataId;
    correction.importType = App.importfiletype;
    correction.certificate = {CheckBox2->isChecked(), EditField2->text()};
    testCorrectTRVData(correction);
    // The other rows keep what the last check marked; this one shows its state now.
    reloadTransferListKeepingMarks(dataId);
    PushButtonTransfer->setEnabled(false);
    resetCorrections();
    selected = false;
    Event_EnableMenuItems();
}

void Fenster1::popupMenuArtikelart_Change() {
    if (popupMenuArtikelart->listIndex() == 0)
        EditField3->setText(QStringLiteral("0"));
    else
        EditField3->setText(QString::number(FindIntervall(popupMenuArtikelart->text())));
}

void Fenster1::stepInterval(int step) {
    int v = number(EditField3->text()) + step;
    if (step > 0 && v < 0) v = 0;
    if (step < 0 && v < 1) v = 1;
    EditField3->setText(QString::number(v));
}

void Fenster1::LittleArrows1_Up() {
    stepInterval(1);
}

void Fenster1::LittleArrows1_Down() {
    stepInterval(-1);
}

void Fenster1::ListBox2_Change() {
    if (!App.expertmode) return;
    // The note speaks of the manufacturer row alone: another row takes it away.
    StaticText22->setText(QString());
    const int row = ListBox2->listIndex();
    if (row < 0) {
        EditField4->setText(QString());
        EditField4->setEnabled(false);
        PushButtonKorr->setEnabled(false);
        return;
    }
    EditField4->setText(ListBox2->cell(row, 1));
    EditField4->setEnabled(true);
    if (manufacturerRow(ListBox2->cell(row, 0), ListBox2->cell(row, 2))) {
        StaticText22->setText(findhersteller(ListBox2->cell(row, 1)));
        PushButtonKorr->setEnabled(true);
    } else {
        PushButtonKorr->setEnabled(false);
    }
}

void Fenster1::ListBox3_Change() {
    if (!App.expertmode) return;
    StaticText22->setText(QString());
    const int row = ListBox3->listIndex();
    if (row < 0) {
        EditField4->setText(QString());
        EditField4->setEnabled(false);
        return;
    }
    EditField4->setText(ListBox3->cell(row, 1));
    EditField4->setEnabled(true);
    // A measured value is only looked at: it must never land in the manufacturer row.
    PushButtonKorr->setEnabled(false);
}

void Fenster1::PushButtonKorr_Action() {
    const int row = ListBox2->listIndex();
    if (row < 0 || refuseWhileJobRuns()) return;
    if (!manufacturerRow(ListBox2->cell(row, 0), ListBox2->cell(row, 2))) return;
    const QString value = EditField4->text();
    if (correctStagedValue(itemselected, ListBox2->cell(row, 0), ListBox2->cell(row, 2), value))
        ListBox2->setCell(row, 1, value);
}

void Fenster1::explainGreyButtons() {
    const auto whileAJobRuns = [] {
        return App.jobsRunning > 0 ? deEn("Erst verfügbar, wenn die laufende Arbeit beendet ist.",
                                          "Available once the work under way has ended.")
                                   : QString();
    };
    controls::tellWhyGrey(PushButtonPruefen, [this, whileAJobRuns] {
        if (const QString busy = whileAJobRuns(); !busy.isEmpty()) return busy;
        return eingelesen
                   ? QString()
                   : deEn("Erst verfügbar, wenn eine Transferdatei eingelesen ist (Ablage > „Transferdatei "
                          "öffnen“).",
                          "Available once a transfer file has been read (Ablage > “Transferdatei öffnen”).");
    });
    controls::tellWhyGrey(PushButton2, [this, whileAJobRuns] {
        if (const QString busy = whileAJobRuns(); !busy.isEmpty()) return busy;
        if (ListBox1->listCount() == 0)
            return deEn(
                "Erst verfügbar, wenn eine Transferdatei eingelesen ist (Ablage > „Transferdatei öffnen“).",
                "Available once a transfer file has been read (Ablage > “Transferdatei öffnen”).");
        return deEn("Bitte wählen Sie zuerst die Zeile in der Liste, die Sie korrigieren möchten.",
                    "Please choose the row of the list you want to correct first.");
    });
    controls::tellWhyGrey(PushButtonKorr, [this] {
        if (!App.expertmode)
            return deEn("Nur im „Expert Modus“ (Bearbeiten > Voreinstellungen).",
                        "In “Expert Modus” only (Bearbeiten > Voreinstellungen).");
        if (ListBox2->listIndex() < 0)
            return deEn("Bitte wählen Sie zuerst in den Stammdaten die Zeile des Herstellers.",
                        "Please choose the manufacturer's row of the master data first.");
        return deEn("Von den Stammdaten lässt sich nur der Hersteller korrigieren.",
                    "Of the master data only the manufacturer can be corrected.");
    });
}

} // namespace vendrix
