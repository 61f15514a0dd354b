// The control event handlers of the main window. Handlers whose work belongs
// to a subsystem not built yet only say so in the log.
#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "db/Cursor.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/PropertiesTab.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Build.h"
#include "masterdata/DialogMerkmaleV.h"
#include "masterdata/WindowPref.h"
#include "measurement/GraphCanvas.h"
#include "measurement/MeasurementWindows.h"
#include "measurement/ops/NumberText.h"
#include "search/DialogCustomFind.h"
#include "transactions/OpenDialogs.h"
#include "transactions/ops/KSFiles.h"
#include "transactions/wizzard1.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

using w1::notBuilt;

namespace {
QColor listColour() {
    return QColor(App.rgb_r, App.rgb_g, App.rgb_b);
}
} // namespace

bool Window1::paintStripe(QPainter& g, int row, const QSize& cell) const {
    if (App.pref_listboxcolor && row % 2 == 0)
        g.fillRect(QRect(0, 0, cell.width(), cell.height() - 1), listColour());
    return false;
}

// ---- frame -------------------------------------------------------------------

void Window1::DWSearchField1_Action(const QString& text) {
    DWSearchField1->setPlaceholderText(text.split(QLatin1Char(' ')).value(2));
}

bool Window1::ListBox1_CellBackgroundPaint(QPainter& g, int, int, const QSize& cell) {
    g.fillRect(QRect(QPoint(0, 0), cell), listColour());
    return false;
}

void Window1::ContextualMenu1_Open() {
    const QString entries = App.sprachversion == 0
                                ? QStringLiteral("Wizard,Ausgabe,Sperrung,Kostenstellenwechsel,Extern")
                                : QStringLiteral("Wizard,Check out,Lock,Change location,External");
    for (const QString& e : entries.split(QLatin1Char(',')))
        ContextualMenu1->addAction(e);
}

// ---- List page -----------------------------------------------------------------

bool Window1::ListeListBox1_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell) {
    return paintStripe(g, row, cell);
}

void Window1::ListeListBox1_DoubleClick() {
    if (App.statuspm == 3 || App.pref_listdblclick != 1) {
        TabPanel1->setValue(1);
        return;
    }
    showWizzard1();
}

bool Window1::ListeListBox1_CellTextPaint(QPainter& g, int row, int, int, int) {
    if (!App.pref_optionduecolored || App.findtype == 9 || App.selecttype == 9) return false;
    // Stored dates are year-month-day texts, so text order is date order.
    const QString due = ListeListBox1->cell(row, gaugelist::NextCal);
    if (due.isEmpty()) return false;
    // The interval counts by its leading number ("12 Monate" is 12).
    if (trvdb::textToNumber(ListeListBox1->cell(row, gaugelist::Interval)) <= 0) return false;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (due < today)
        g.setPen(QColor(255, 0, 0));
    else if (due.left(7) == today.left(7))
        g.setPen(QColor(255, 128, 0));
    return false;
}

bool Window1::ListeListBox1_MouseDown(int, int) {
    return false;
}

void Window1::ButtonBearbeiten_Action() {
    showWizzard1();
}

// ---- Edit page -----------------------------------------------------------------

void Window1::PushButtonDelete_Action() {
    const bool de = App.sprachversion == 0;
    const int answer =
        controls::askQuestion(QString(),
                              de ? QString::fromUtf8("Möchten Sie das Prüfmittel wirklich löschen?")
                                 : QStringLiteral("Do you want to delete the selected gage?"),
                              {de ? QString::fromUtf8("Löschen") : QStringLiteral("Delete"),
                               de ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel")},
                              0, 1);
    if (answer != 0) return;
    EditierenEditField1->setReadOnly(false);
    const int deleted = App.index;
    if (!DeletePM()) {
        // Still shown and, when another desk used it meanwhile, no longer
        // one to delete.
        EditierenEditField1->setReadOnly(true);
        PushButtonDelete->setEnabled(!InUseArtikel(deleted));
        return;
    }
    // The reload may have selected another gauge already (the note box runs
    // the event loop); its idents stay. The deleted gauge's never do.
    if (ListeListBox1->listIndex() >= 0 && App.index != 0 && App.index != deleted) return;
    StaticText17->setText(QString());
    StaticText18->setText(QString());
}

void Window1::EditierenEditField8_TextChange() {
    const bool typed = std::exchange(intervalTyped_, false);
    bool snapped = false;
    if (App.editbutton == 1 || App.editbutton == 2) {
        const QString t = EditierenEditField8->text();
        // A new gauge without a test catalogue is stored with interval 0 and so
        // gets no due date: the field says so rather than showing the type's.
        const bool withoutCatalogue = PopupMenuPruefkatalog->text().isEmpty();
        // Read as a decimal number: a fractional interval such as 2.5 is kept.
        // What the user types stays as typed (checked in words), unless no
        // catalogue allows an interval at all.
        if (t != QStringLiteral("0") && (withoutCatalogue || (!typed && trvdb::textToNumber(t) == 0))) {
            snapped = typed;
            EditierenEditField8->setText(QStringLiteral("0"));
            return showIntervalNote(snapped);
        }
    }
    showIntervalNote(snapped);
}

std::optional<QString> Window1::intervalRefusal() const {
    const QString t = EditierenEditField8->text().trimmed();
    // A text the tab showed as read is no change of the user's, whatever it holds.
    const bool adding = App.editbutton == 1 || App.editbutton == 2;
    const auto shown = editReading().reading.shown.find(QStringLiteral("intervall"));
    if (!adding && editReading().reading.known && shown != editReading().reading.shown.end() &&
        shown->second == t)
        return std::nullopt;
    static const QRegularExpression wholeMonths(QStringLiteral("^[0-9]{1,3}$"));
    // An emptied field is no number either: it would be stored as 0 unseen.
    if (wholeMonths.match(t).hasMatch()) return std::nullopt;
    return App.sprachversion == 0
               ? QString::fromUtf8("Bitte geben Sie das Kalibrierintervall als ganze Zahl von 0 bis %1 "
                                   "Monaten ein.")
                     .arg(MaxIntervalMonths)
               : QStringLiteral(
                     "Please enter the calibration interval as a whole number from 0 to %1 months.")
                     .arg(MaxIntervalMonths);
}

void Window1::showIntervalNote(bool snappedToZero) {
    std::optional<QString> words = intervalRefusal();
    if (!words && snappedToZero)
        words = deEn("Ohne Prüfkatalog ist das Kalibrierintervall 0.",
                     "Without a test catalog the calibration interval is 0.");
    StaticText22->setText(words.value_or(intervalNoteText_));
    StaticText22->setTextColor(words ? QColor(175, 0, 0) : palette().color(QPalette::WindowText));
}

void Window1::LittleArrows1_Up() {
    // The arrows stay inside the range the field takes.
    const int v = EditierenEditField8->text().trimmed().toInt() + 1;
    EditierenEditField8->setText(QString::number(std::clamp(v, 0, MaxIntervalMonths)));
}

void Window1::LittleArrows1_Down() {
    const int v = EditierenEditField8->text().trimmed().toInt() - 1;
    EditierenEditField8->setText(QString::number(std::clamp(v, 0, MaxIntervalMonths)));
}

void Window1::PushButton4_Action() {
    const bool de = App.sprachversion == 0;
    const auto stop = [de](const QString& titleDe, const QString& textDe, const QString& titleEn,
                           const QString& textEn) { showStop(de ? titleDe : titleEn, de ? textDe : textEn); };
    const QString path = App.pref_kspath;
    if (path.isEmpty()) {
        stop(QStringLiteral("Pfadfehler:ShowKSFile"),
             QStringLiteral(
                 "Es wurde kein gültiger KS-Pfad definiert. Bitte geben Sie einen gültigen Pfad in den "
                 "Voreinstellungen an."),
             QStringLiteral("Folder Error:ShowKSFile"),
             QStringLiteral(
                 "Nor vaild certificate folder found. Please define a valid folder in your preferences "
                 "settings."));
        return;
    }
    // Only the certificate folder itself, not its "ARCHIVE" sub-folder; the
    // name is taken exactly as shown.
    const QString name = EditFieldKalibschein->text();
    // A path that names no place (not absolute) cannot become a folder at all.
    if (!QDir::isAbsolutePath(path)) {
        stop(QStringLiteral("Dateifehler:ShowKSFile"),
             QStringLiteral("Ordner ") + path + QStringLiteral(" nicht gefunden."),
             QStringLiteral("File Error:ShowKSFile"),
             QStringLiteral("Folder ") + path + QStringLiteral(" could't be found"));
        return;
    }
    if (!QFileInfo(path).isDir()) {
        stop(QStringLiteral("Dateifehler"),
             QStringLiteral("Ordner ") + path + QStringLiteral(" nicht gefunden."),
             QStringLiteral("File Error"),
             QStringLiteral("Folder ") + path + QStringLiteral(" could't be found"));
        return;
    }
    // A name that would leave the folder is no certificate of this folder.
    const QString file = certificatePath(path, name);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        stop(QStringLiteral("Dateifehler"),
             QStringLiteral("Kalibrierschein ") + name + QStringLiteral(" nicht gefunden."),
             QStringLiteral("File Error"),
             QStringLiteral("Certificate ") + name + QStringLiteral(" could't be found"));
        return;
    }
    openDocumentOrSay(file);
}

void Window1::PushButton5_Action() {
    showWinMesswerte2();
}

bool Window1::ProgressBar2_MouseDown(int, int) {
    showWindowDiagram1();
    return false;
}

bool Window1::ProgressBar3_MouseDown(int, int) {
    showWindowDiagram1();
    return false;
}

// ---- Properties page -------------------------------------------------------------

bool Window1::ListBoxprop1_CellClick(int row, int column, int, int) {
    if (column == 2) {
        ListBoxprop1->setCellAlignment(row, 2, Qt::AlignLeft);
        ListBoxprop1->setCellType(row, 2, controls::ListBox::CellType::Editable);
        ListBoxprop1->editCell(row, 2);
    }
    return false;
}

bool Window1::ListBoxprop2_CellClick(int row, int column, int, int) {
    if (column == 2) {
        ListBoxprop2->setCellAlignment(row, 2, Qt::AlignLeft);
        ListBoxprop2->setCellType(row, 2, controls::ListBox::CellType::Editable);
        ListBoxprop2->editCell(row, 2);
    }
    return false;
}

bool Window1::ListBoxprop1_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell) {
    return paintStripe(g, row, cell);
}

bool Window1::ListBoxprop2_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell) {
    return paintStripe(g, row, cell);
}

void Window1::ListBoxprop2_Change() {
    const bool selected = ListBoxprop2->listIndex() >= 0;
    PushButton6->setEnabled(selected);
    PushSaveMerkmale1->setEnabled(selected);
}

void Window1::PushSaveMerkmale1_Action() {
    EditPMMerkmaleV(App.index);
}

void Window1::PushButton6_Action() {
    const int row = ListBoxprop2->listIndex();
    if (row < 0) return;
    DeleteMerkmalV(App.index, trvdb::textToInt(ListBoxprop2->cell(row, 0)));
}

void Window1::PushButton7_Action() {
    showDialogMerkmaleV(this, addMerkmalV);
}

void Window1::pushsaveMerkmale_Action() {
    EditPMMerkmale(App.index);
}

void Window1::PushButton8_Action() {
    UpdateArtikelMerkmaleF(App.index);
}

// ---- History page ----------------------------------------------------------------

bool Window1::HistorieListBox1_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell) {
    return paintStripe(g, row, cell);
}

// ---- Standard values page ----------------------------------------------------------

bool Window1::VorgabewerteListBox1_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell) {
    return paintStripe(g, row, cell);
}

// ---- Expenses page -----------------------------------------------------------------

bool Window1::KostenListBox_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell) {
    return paintStripe(g, row, cell);
}

void Window1::KostenListBox_Change() {
    if (App.connected != 0) return;
    const int row = KostenListBox->listIndex();
    if (row < 0) {
        EditFieldBetrag->clear();
        EditFieldBetrag->setEnabled(false);
        PushButtonEditBetrag->setEnabled(false);
        return;
    }
    if (App.statuspm == 3) return;
    App.kostenid = KostenListBox->cell(row, 8).toInt();
    App.kstvorgangid = KostenListBox->cell(row, 0).toInt();
    EditFieldBetrag->setText(KostenListBox->cell(row, 3));
    const bool unchanged = KostenListBox->cell(row, 7).trimmed().toInt() == 0;
    EditFieldBetrag->setEnabled(unchanged);
    PushButtonEditBetrag->setEnabled(unchanged);
}

void Window1::PushButtonEditBetrag_Action() {
    // The cost column holds whole cents: the typed amount is turned into cents
    // exactly, and a text that is no amount is refused instead of stored as 0.
    const auto cents = decimaltext::wholeCents(EditFieldBetrag->text());
    if (!cents) {
        const bool de = App.sprachversion == 0;
        App.titlestop = de ? QStringLiteral("Betrag") : QStringLiteral("Amount");
        App.stopmeldung = decimaltext::amountRefusal(EditFieldBetrag->text(), de);
        ShowMeldungStop();
        return;
    }
    EditBetrag(QString::number(*cents), App.kostenid, App.kstvorgangid, App.index);
}
