#include "transactions/DlgExtern.h"

#include <QPointer>

namespace {
QPointer<DlgExtern> g_instance;
}

DlgExtern* DlgExtern::get() {
    if (!g_instance) g_instance = new DlgExtern();
    return g_instance;
}

DlgExtern::DlgExtern() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Externe Daten"));

    ListBoxKataloge = new controls::ListBox(this);
    ListBoxKataloge->setColumnCount(2);
    ListBoxKataloge->setHasHeading(true);
    ListBoxKataloge->setHeading(0, QStringLiteral("Benennung"));
    ListBoxKataloge->setHeading(1, QStringLiteral("Bemerkungen"));

    ListBoxVendrix = new controls::ListBox(this);
    ListBoxVendrix->setColumnCount(4);
    ListBoxVendrix->setHasHeading(true);
    ListBoxVendrix->setColumnWidths(QStringLiteral("80,130"));
    const char* const headings[] = {"Auftrag", "Datum/Uhrzeit", "Ident-Nr.", "Bemerkungen"};
    for (int i = 0; i < 4; ++i)
        ListBoxVendrix->setHeading(i, QString::fromLatin1(headings[i]));
}
