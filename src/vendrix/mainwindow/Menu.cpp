/*
 * Builds the main window's menu bar in one pass, in the constructor, through a helper that gives
 * each entry its name, caption and optional shortcut and leaves it disabled. Nothing here handles
 * a click: the entries are public pointers, for other code to connect and enable. Opening a menu
 * emits enableMenuItems, the moment for a listener to set the entries' state.
 */
#include "vendrix/mainwindow/Menu.h"

#include <QAction>
#include <QMenu>

namespace vendrix {

namespace {

// The menu owns the action it returns, so the pointer must not be deleted or used after the menu
// is gone. Captions hold umlauts and are read as UTF-8; names are read as Latin-1.
QAction* entry(QMenu* m, const char* name, const char* caption, const QKeySequence& key = {}) {
    QAction* a = m->addAction(QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    // A disabled action ignores its shortcut too: Ctrl+Z does nothing until EditUndo is enabled,
    // and pressing it opens no menu that would emit enableMenuItems.
    if (!key.isEmpty()) a->setShortcut(key);
    // Disabled until the window's enabling says otherwise.
    a->setEnabled(false);
    return a;
}

} // namespace

Menu::Menu(QWidget* parent) : QMenuBar(parent) {
    setObjectName(QStringLiteral("Menu"));
    // Alt with a title's first letter opens it; F10 the first (the window's shortcut).
    UntitledMenu5 = addMenu(QStringLiteral("&Ablage"));
    UntitledMenu5->setObjectName(QStringLiteral("UntitledMenu5"));
    // Not made by entry(), so the submenu itself starts enabled and can be opened while its
    // openers are still disabled.
    DateiOeffnen = UntitledMenu5->addMenu(QString::fromUtf8("Transferdatei öffnen"));
    DateiOeffnen->setObjectName(QStringLiteral("DateiOeffnen"));
    OpenDecabaseDAT = entry(DateiOeffnen, "OpenDecabaseDAT", "Decabase4 DAT");
    OpenTRVXML = entry(DateiOeffnen, "OpenTRVXML", "TRVXML");
    OpenProkalPMV = entry(DateiOeffnen, "OpenProkalPMV", "Prokal PMV");
    DateiKalibrierscheinoeffnen =
        entry(UntitledMenu5, "DateiKalibrierscheinoeffnen", "Kalibrierschein öffnen...");
    menu_ablageExportnachTRVXML = entry(UntitledMenu5, "menu_ablageExportnachTRVXML", "Export nach TRVXML");
    UntitledMenu5->addSeparator();
    FileQuit = entry(UntitledMenu5, "FileQuit", "Beenden", QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Undoes the helper's default, so that quitting works before any enabling has run.
    FileQuit->setEnabled(true);
    // On macOS the role moves the entry to the application menu, whatever its caption says.
    FileQuit->setMenuRole(QAction::QuitRole);

    UntitledMenu2 = addMenu(QStringLiteral("&Bearbeiten"));
    UntitledMenu2->setObjectName(QStringLiteral("UntitledMenu2"));
    EditUndo = entry(UntitledMenu2, "EditUndo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    UntitledMenu2->addSeparator();
    EditCut = entry(UntitledMenu2, "EditCut", "Ausschneiden", QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy = entry(UntitledMenu2, "EditCopy", "Kopieren", QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste = entry(UntitledMenu2, "EditPaste", "Einfügen", QKeySequence(Qt::CTRL | Qt::Key_V));
    EditClear = entry(UntitledMenu2, "EditClear", "Löschen");
    UntitledMenu2->addSeparator();
    BearbeitenVoreinstellungen = entry(UntitledMenu2, "BearbeitenVoreinstellungen", "Voreinstellungen");
    BearbeitenVoreinstellungen->setMenuRole(QAction::PreferencesRole);

    UntitledMenu1 = addMenu(QStringLiteral("&Extras"));
    UntitledMenu1->setObjectName(QStringLiteral("UntitledMenu1"));
    ExtrasPruefen = entry(UntitledMenu1, "ExtrasPruefen", "Status Prüfen");

    UntitledMenu0 = addMenu(QStringLiteral("&Hilfe"));
    UntitledMenu0->setObjectName(QStringLiteral("UntitledMenu0"));
    HelpTarveloVendrixHilfe = entry(UntitledMenu0, "HelpTarveloVendrixHilfe", "TarveloVendrix Hilfe");
    AppleUeberTarveloVendrix = entry(UntitledMenu0, "AppleUeberTarveloVendrix", "Über TarveloVendrix");
    AppleUeberTarveloVendrix->setMenuRole(QAction::AboutRole);

    // The submenu is listed too, since each menu emits aboutToShow for itself: opening "Ablage"
    // and then "Transferdatei öffnen" signals twice. A menu left out here would show its entries
    // in their last state.
    for (QMenu* m : {UntitledMenu5, DateiOeffnen, UntitledMenu2, UntitledMenu1, UntitledMenu0})
        connect(m, &QMenu::aboutToShow, this, &Menu::enableMenuItems);
}

} // namespace vendrix
