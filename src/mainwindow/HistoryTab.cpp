// The History tab: the selected transaction's details, the measured values,
// the certificate and the rating diagram.
#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "mainwindow/HistoryLists.h"
#include "mainwindow/Window1.h"
#include "masterdata/ops/LoaderSupport.h"
#include "measurement/MeasurementWindows.h"
#include "transactions/ops/KSFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

// What the detail field shows for a kind.
struct KindRule {
    const char* captionDe;
    const char* captionEn;
    // Zero-based cell index in a row of HistorieListBox1; it has to follow the order in which
    // LoadHistorieListbox builds the cells.
    int column; // -1: an empty text
    bool enabled;
};

// Relies on showHistoryRow having turned away kinds outside 1 to 13; any other number would land
// in the default branch and be shown as an editable task.
KindRule ruleFor(int kind) {
    switch (kind) {
    case 8:
    case 9:
        return {"Prüfer:", "Inpector:", 7, true};
    case 1:
    case 4:
        return {"Benutzer:", "User:", 5, true};
    case 2:
        return {"Erstellt:", "Created:", 9, false};
    case 3:
    case 6:
    case 13:
        return {"Vorgang:", "Task:", 2, false};
    case 11:
        return {"Vorgang:", "Task:", -1, false};
    default: // 5, 7, 10, 12
        return {"Vorgang:", "Task:", 2, true};
    }
}

} // namespace

void Window1::showHistoryAverage() {
    EditField1->setText(QString());
    EditField1->setEnabled(false);
    EditField2->setText(QString());
    EditField2->setEnabled(false);
    EditField11->setText(QString());
    EditField11->setEnabled(false);
    StaticText28->setText(QString());
    StaticText29->setText(QString());
    PushButton2->setEnabled(false);
    BevelButtonKS->setEnabled(false);
    showGaugeAverage();
    // Copies what showGaugeAverage has just written, so that call must come first; otherwise the
    // rating of the row selected before would be copied.
    ProgressBar2->setValue(ProgressBar1->value());
    StaticText42->setText(StaticText31->text());
}

// Works the average out from the rows now in the list, not from App.rating and App.ratingcount, so
// the list must be filled before. Without a rated check the bar stands at 0.
void Window1::showGaugeAverage() {
    // The rated checks' average: a check booked with a verdict only is in no mean.
    const ratedchecks::Ratings rated = historylists::ratedChecks(*HistorieListBox1);
    ProgressBar1->setValue(rated.flooredAverage().value_or(0));
    StaticText31->setText(ratedchecks::percentText(rated.average()));
    StaticText30->setText(deEn("Wertungsdurchschnitt:", "Rating avarage:"));
}

void Window1::showHistoryRow(int row, int kind) {
    controls::ListBox* l = HistorieListBox1;
    if (kind < 1 || kind > 13) {
        for (QWidget* f : std::initializer_list<QWidget*>{EditField1, EditField2, EditField11})
            f->setEnabled(false);
        EditField1->setText(QString());
        EditField2->setText(QString());
        EditField11->setText(QString());
        StaticText28->setText(QString());
        StaticText29->setText(QString());
        // A row of no rating shows the gauge's average, as no row selected does.
        showGaugeAverage();
        PushButton2->setEnabled(false);
        BevelButtonKS->setEnabled(false);
        return;
    }
    App.vorgangid = masterdata::intOf(l->cell(row, 0));
    EditField2->setText(l->cell(row, 3));
    EditField2->setEnabled(true);
    EditField11->setText(l->cell(row, 9));
    EditField11->setEnabled(true);
    const KindRule rule = ruleFor(kind);
    StaticText28->setText(deEn(rule.captionDe, rule.captionEn));
    // Kind 8 shows cell 7 under "Prüfer:"; kind 11 has column -1 and gets an empty text, so cell()
    // is not asked for a negative column.
    EditField1->setText(rule.column < 0 ? QString() : l->cell(row, rule.column));
    EditField1->setEnabled(rule.enabled);
    // The German label has its colon for kinds 3, 5, 6, 7 and 10 to 13; the English one has it for
    // every kind.
    const bool noColon = kind == 1 || kind == 2 || kind == 4 || kind == 8 || kind == 9;
    StaticText29->setText(deEn(noColon ? "Notizen" : "Notizen:", "Notes:"));
    if (kind == 8 || kind == 9) {
        const QString ratingCell = l->cell(row, 8);
        StaticText30->setText(deEn("Wertung:", "Rating:"));
        // A check without a rating shows none rather than the worst, 0%.
        const std::optional<int> rating = ratedchecks::counts(kind, ratingCell)
                                              ? std::optional<int>(masterdata::intOf(ratingCell))
                                              : std::nullopt;
        // A counted rating of 80 sets the bar to 80. A missing one sets it to 0, just as a real 0
        // does, so only the label tells the two apart.
        ProgressBar1->setValue(rating.value_or(0));
        StaticText31->setText(ratedchecks::percentText(rating));
        PushButton2->setEnabled(true);
        // Cell 10 is the certificate name that BevelButtonKS_Action looks up. Only the presence of
        // a name is tested here; whether the file exists is found out on the click.
        BevelButtonKS->setEnabled(!l->cell(row, 10).isEmpty());
    } else {
        // A row of no rating shows the gauge's average, as no row selected
        // does; the Edit tab keeps showing it too.
        showGaugeAverage();
        PushButton2->setEnabled(false);
        BevelButtonKS->setEnabled(false);
    }
}

void Window1::HistorieListBox1_Change() {
    // While App.connected is not 0 a change of selection is ignored: the fields and App.vorgangtyp
    // stay as they are.
    if (App.connected != 0) return;
    const int row = HistorieListBox1->listIndex();
    if (row < 0) {
        showHistoryAverage();
        return;
    }
    const int kind = masterdata::intOf(HistorieListBox1->cell(row, 6));
    // Stored for a kind outside 1 to 13 too, since the double click decides by this value and does
    // not read the cell again.
    App.vorgangtyp = kind;
    showHistoryRow(row, kind);
}

void Window1::HistorieListBox1_DoubleClick() {
    // These are the two kinds for which showHistoryRow enables PushButton2, so the button and the
    // double click lead to the measured values from the same rows.
    if (App.vorgangtyp == 8 || App.vorgangtyp == 9) showWinMesswerte();
}

void Window1::PushButton2_Action() {
    showWinMesswerte();
}

bool Window1::ProgressBar1_MouseDown(int, int) {
    showWindowDiagram1();
    return false;
}

void Window1::BevelButtonDiagram_Action() {
    showWindowDiagram1();
}

// Goes through three checks in turn, for a name, the folder and the file, and each failure ends in
// its own message.
void Window1::BevelButtonKS_Action() {
    const auto stop = [](const char* titleDe, const char* titleEn, const QString& text) {
        showStop(deEn(titleDe, titleEn), text);
    };
    const int row = HistorieListBox1->listIndex();
    // No selection (an index below 0) is treated like a row without a certificate and ends in the
    // same message.
    const QString name = row < 0 ? QString() : HistorieListBox1->cell(row, 10);
    if (name.isEmpty()) {
        stop("Datei nicht gefunden", "File not found",
             deEn("Kein Dokument für diesen Vorgang gefunden.", "No document for this item found"));
        return;
    }
    const QString path = App.pref_kspath;
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        stop("Dateifehler", "File Error",
             App.sprachversion == 0 ? QStringLiteral("Ordner ") + path + QStringLiteral(" nicht gefunden.")
                                    : QStringLiteral("Folder ") + path + QStringLiteral(" could't be found"));
        return;
    }
    // A name that would leave the folder names no certificate of it.
    for (const QString& candidate : {certificatePath(path, name),
                                     certificatePath(QDir(path).filePath(QStringLiteral("ARCHIVE")), name)}) {
        // The folder itself comes before its ARCHIVE subfolder, so a file present in both opens
        // from the folder. An empty candidate is passed over and the next one is still tried.
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
            openDocumentOrSay(candidate);
            return;
        }
    }
    // Reached when neither place gave a file, which includes a name for which certificatePath
    // returned an empty path both times.
    stop("Datei nicht gefunden", "File not found",
         App.sprachversion == 0
             ? QStringLiteral("Kalibrierschein ") + name + QStringLiteral(" nicht gefunden.")
             : QStringLiteral("Certificate ") + name + QStringLiteral(" could't be found"));
}
