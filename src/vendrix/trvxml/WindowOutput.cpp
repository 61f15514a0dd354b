/*
 * Shows the debug window and turns the XML in its large text area into header fields, a listing
 * and one row per gauge. get() hands out the one window, whose constructor wires the button to
 * PushButton1_Action(). That method parses first and writes to the controls only after success, so
 * a refused text stays there to be corrected.
 */
#include "vendrix/trvxml/WindowOutput.h"

#include "controls/Buttons.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/Layout.h"
#include "controls/ListBox.h"
#include "core/Core.h"
#include "vendrix/trvxml/format/TrvXmlFormat.h"

namespace vendrix {

WindowOutput* WindowOutput::get() {
    if (!instance_) instance_ = new WindowOutput;
    instance_->show();
    instance_->raise();
    return instance_;
}

WindowOutput::WindowOutput() {
    // Closing deletes the window, which nulls the QPointer instance_; the next get() builds an
    // empty one, so a pointer from get() must not be used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("DEBUG"));
    // With CustomizeWindowHint the title bar carries just the hints listed, so there is no
    // maximise button beside the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setFixedSize(712, 666);
    using controls::place;
    EditField1 = place(this, new controls::TextArea, 20, 14, 672, 359);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    EditField2 = place(this, new controls::EditField, 20, 385, 188, 28);
    EditField3 = place(this, new controls::EditField, 250, 385, 188, 28);
    PushButton1 = place(this, new controls::PushButton(QStringLiteral("Konvertieren")), 565, 400, 127, 20);
    EditField4 = place(this, new controls::EditField, 254, 434, 188, 28);
    EditField5 = place(this, new controls::EditField, 250, 485, 188, 28);
    ListBox1 = place(this, new controls::ListBox, 41, 532, 643, 100);
    ListBox1->setColumnCount(3);
    ListBox1->setHasHeading(true);
    connect(PushButton1, &controls::PushButton::action, this, [this] { PushButton1_Action(); });
}

bool WindowOutput::PushButton1_Action() {
    // Structure mode still demands ORDERNO, CUSTOMERNO and DATE, but accepts a gauge without
    // IDENTNO and reads a UNIT of "abc" as 0.
    const trvxml::ReadResult read = trvxml::readString(EditField1->text(), trvxml::Mode::Structure);
    if (!read.ok) {
        const bool de = core().sprachversion == 0;
        // Text that is no XML at all has its own message; the place follows on a line of its own.
        if (read.notXml)
            controls::msgBox((de ? QString::fromUtf8("Kein gültiges XML Schema in der Transferdatei gefunden")
                                 : QStringLiteral("No valid XML schema found in the transfer file")) +
                             QStringLiteral("\n") + read.error.in(core().sprachversion));
        else
            controls::msgBox((de ? QStringLiteral("Keine gültige Tarvelo Transferdatei: ")
                                 : QStringLiteral("No valid Tarvelo transfer file: ")) +
                             read.error.in(core().sprachversion));
        return false;
    }
    const trvxml::Document& doc = read.doc;
    EditField2->setText(doc.header.version);
    EditField3->setText(doc.header.orderNo);
    EditField4->setText(doc.header.date);
    EditField5->setText(doc.header.customerNo);
    // The listing replaces the XML just read, so a second press without new text ends in the
    // no-XML message.
    EditField1->setText(trvxml::listing(doc));
    ListBox1->deleteAllRows();
    for (const trvxml::Gauge& g : doc.gauges)
        ListBox1->addRow({g.identNo, g.gageTypeText, g.catalog});
    return true;
}

} // namespace vendrix
