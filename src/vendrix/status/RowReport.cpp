/*
 * Keeps a single list window of idents and causes, which the user can read, copy or print. showIt
 * fetches the window, fills it, then shows and raises it. Copying and printing both take their
 * rows from the list box, so they give what was last filled in.
 */
#include "vendrix/status/RowReport.h"

#include "controls/Buttons.h"
#include "controls/DialogFrame.h"
#include "controls/Layout.h"
#include "controls/ListBox.h"
#include "controls/ListboxPrinter.h"
#include "controls/StaticText.h"
#include "core/Boxes.h"
#include "core/Core.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

namespace vendrix {

using controls::place;

DialogNotTransferred* DialogNotTransferred::get() {
    // instance_ is a QPointer, which turns null by itself when the dialog is destroyed, so the
    // next call builds a new dialog instead of using a dangling pointer.
    if (!instance_) instance_ = new DialogNotTransferred;
    return instance_;
}

void DialogNotTransferred::showIt(const Rows& rows) {
    DialogNotTransferred* d = get();
    // The constructor leaves the list and the count line empty; they are filled here, before the
    // window shows.
    d->Event_Open(rows);
    d->show();
    d->raise();
}

DialogNotTransferred::DialogNotTransferred() {
    controls::frameDialog(this, deEn("Nicht übertragen", "Not transferred"), {700, 380, true, false, false});
    StaticText1 = place(this, new controls::StaticText, 20, 14, 660, 20);
    ListBox1 = place(this, new controls::ListBox, 20, 42, 660, 286);
    ListBox1->setColumnCount(2);
    ListBox1->setHasHeading(true);
    ListBox1->setHeading(0, deEn("Ident-Nr.", "Ident no."));
    ListBox1->setHeading(1, deEn("Grund", "Cause"));
    // The cause is read whole: it wraps within its column.
    ListBox1->setColumnWidths(QStringLiteral("150,480"));
    ListBox1->setWrapsText(true);
    ListBox1->setSelectionType(controls::ListBox::SelectionType::Multiple);
    PushCopy = place(this, new controls::PushButton(deEn("Kopieren", "Copy")), 20, 342, 100, 22);
    PushPrint = place(this, new controls::PushButton(deEn("Drucken...", "Print...")), 130, 342, 100, 22);
    PushButton1 = place(this, new controls::PushButton(QStringLiteral("OK")), 600, 342, 80, 22);
    PushButton1->setDefault(true);
    printer_ = new controls::ListboxPrinter(this);
    // The title and count line are read when the hook runs, not when it is set, so a print carries
    // the count of the latest fill.
    printer_->setDrawHeaderHook([this](QPainter& g) {
        g.drawText(0, 14, windowTitle() + QStringLiteral(": ") + StaticText1->text());
        return 24;
    });
    connect(PushCopy, &controls::PushButton::action, this, &DialogNotTransferred::PushCopy_Action);
    connect(PushPrint, &controls::PushButton::action, this, &DialogNotTransferred::PushPrint_Action);
    connect(PushButton1, &controls::PushButton::action, this, &DialogNotTransferred::PushButton1_Action);
}

void DialogNotTransferred::Event_Open(const Rows& rows) {
    // The same window is filled again and again; without this the earlier rows would stay above
    // the new ones.
    ListBox1->deleteAllRows();
    for (const auto& [ident, why] : rows)
        ListBox1->addRow(QStringList{ident, why});
    // Only exactly one row takes the singular; an empty list reads "0 entries". Rows are counted,
    // not idents, so an ident listed twice counts as 2.
    const bool one = rows.size() == 1;
    StaticText1->setText(
        (core().sprachversion == 0
             ? (one ? QString::fromUtf8("%1 Eintrag: bei diesem Prüfmittel wurde nicht alles übertragen.")
                    : QString::fromUtf8("%1 Einträge: bei diesen Prüfmitteln wurde nicht alles übertragen."))
             : (one ? QStringLiteral("%1 entry: not everything of this gage was transferred.")
                    : QStringLiteral("%1 entries: not everything of these gages was transferred.")))
            .arg(rows.size()));
}

// Each line ends with a line break, the last one too; an empty list gives an empty text.
QString DialogNotTransferred::text() const {
    QString out;
    for (int row = 0; row < ListBox1->listCount(); ++row)
        out += ListBox1->cell(row, 0) + QLatin1Char('\t') + ListBox1->cell(row, 1) + QLatin1Char('\n');
    return out;
}

void DialogNotTransferred::PushCopy_Action() {
    // Copies every row, whatever is selected in the list.
    QGuiApplication::clipboard()->setText(text());
}

void DialogNotTransferred::PushPrint_Action() {
    QPrinter printer(QPrinter::HighResolution);
    controls::ListboxPrinter::presetMargins(printer);
    // Runs after the margins are preset, so the hook can still change them. The test is needed
    // because calling an empty std::function throws.
    if (prepareJob) prepareJob(printer);
    printer_->printTo(ListBox1, true, printer);
}

void DialogNotTransferred::PushButton1_Action() {
    close();
}

} // namespace vendrix
