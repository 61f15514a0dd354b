/*
 * Builds a menu bar from one static table: the constructor walks menus() row by row and turns the
 * entries into named menus, submenus, separators and actions. The names tie the bar to other code,
 * since item() and the enabling step find an action by objectName and not by caption or position.
 * get() keeps one shared bar behind a guarded pointer, while other windows construct their own
 * from the same table. Changing a caption affects only what is shown; changing a name breaks the
 * lookups that use it.
 */
#include "mainwindow/Menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// Returned by reference so that get() can assign to it. QPointer becomes null by itself when the
// bar is deleted, for instance along with a window that owns it, so a later get() builds a new bar
// instead of handing out a dangling pointer.
QPointer<Menu>& instance() {
    static QPointer<Menu> m;
    return m;
}

// Quit, Preferences and About are ordinary actions that also get a menu role. EndSubmenu creates
// nothing; it only sends the following rows back to the enclosing menu.
enum class Kind { Item, Separator, Submenu, EndSubmenu, Quit, Preferences, About };

struct Row {
    // Becomes the objectName. It is read as Latin-1, so keep it plain ASCII; the caption is
    // decoded as UTF-8.
    const char* name;
    const char* caption;
    const char* shortcut; // "Cmd+X" form, nullptr for none
    bool autoEnable;
    Kind kind;
};

struct MenuDef {
    const char* name;
    const char* caption;
    int key; // position of the caption's letter that Alt opens the menu with
    bool autoEnable;
    std::initializer_list<Row> rows;
};

// Menus in building order; a submenu's rows follow its Submenu row up to EndSubmenu.
const std::initializer_list<MenuDef>& menus() {
    static const std::initializer_list<MenuDef> defs = {
        {"UntitledMenu10",
         "Ablage",
         0,
         false,
         {{"MenuAblagelogin", "Verbinden...", nullptr, false, Kind::Item},
          {"UntitledMenu12", "-", nullptr, true, Kind::Separator},
          {"Menu_AblageExport", "Export in .xls", nullptr, true, Kind::Item},
          {"UntitledItem1", "-", nullptr, true, Kind::Separator},
          {"DateiPapierformat", "Papierformat...", nullptr, false, Kind::Item},
          {"DateiDrucken", "Drucken...", "Cmd+P", false, Kind::Item},
          {"UntitledMenu11", "-", nullptr, false, Kind::Separator},
          {"FileQuit", "Beenden", "Cmd+Q", true, Kind::Quit}}},
        {"UntitledMenu6",
         "Bearbeiten",
         0,
         false,
         {{"EditUndo", "Rückgängig", "Cmd+Z", false, Kind::Item},
          {"UntitledMenu9", "-", nullptr, false, Kind::Separator},
          {"EditCut", "Ausschneiden", "Cmd+X", false, Kind::Item},
          {"EditCopy", "Kopieren", "Cmd+C", false, Kind::Item},
          {"EditPaste", "Einfügen", "Cmd+V", false, Kind::Item},
          {"EditClear", "Löschen", nullptr, false, Kind::Item},
          {"UntitledMenu8", "-", nullptr, false, Kind::Separator},
          {"BearbeitenFinden", "Suchen", "Cmd+F", true, Kind::Item},
          {"menuBearbeitenCFinden", "Benutzerdefinierte Suche", nullptr, true, Kind::Item},
          {"UntitledMenu7", "-", nullptr, false, Kind::Separator},
          {"BearbeitenVoreinstellungen", "Voreinstellungen", nullptr, false, Kind::Preferences}}},
        {"UntitledMenu2",
         "Prüfmittel",
         0,
         false,
         {{"PruefmittelBearbeiten", "Wizard...", "Cmd+E", false, Kind::Item},
          {"PruefmittelAusg", "Ausgabe/Rücknahme", "Cmd+O", false, Kind::Item},
          {"PruefmittelSperrung", "Sperren/Entsperren", "Cmd+R", false, Kind::Item},
          {"PruefmittelKSTWechsel", "Kostenstellenwechsel", "Cmd+W", false, Kind::Item},
          {"PruefmittelExternePruefung", "Extern prüfen", "Cmd+T", false, Kind::Item},
          {"PMauslagern", "Auslagern/Einlagern", "Cmd+U", false, Kind::Item},
          {"UntitledSeparator0", "-", nullptr, true, Kind::Separator},
          {"PruefmittelVerschrotten", "Verschrotten", nullptr, false, Kind::Item},
          {"UntitledMenu4", "-", nullptr, true, Kind::Separator},
          {"menupruefmittelBewertungen", "Bewertung starten", nullptr, true, Kind::Submenu},
          {"menupruefmittelbewertungLinear", "Linear", nullptr, true, Kind::Item},
          {"menupruefmittelbewertungprogressivx2", "Degressiv x2", nullptr, true, Kind::Item},
          {"menupruefmittelbewertungprogressivx4", "Degressiv x4", nullptr, true, Kind::Item},
          {"", "", nullptr, true, Kind::EndSubmenu},
          {"menupruefmittelresetratingchanges", "Bewertungsausnahmen zurücksetzen", nullptr, true,
           Kind::Item},
          {"UntitledMenu3", "-", nullptr, true, Kind::Separator},
          {"menupruefmittelcreatemetadata", "Metadaten aktualisieren", nullptr, true, Kind::Item},
          {"UntitledSeparator1", "-", nullptr, true, Kind::Separator},
          {"menu_pruefmittelKSListeaktualisieren", "Kalibrierschein-Liste aktualisieren", nullptr, true,
           Kind::Item}}},
        {"Extras",
         "Extras",
         0,
         false,
         {{"ExtrasVerwaltung", "Optionen", "Cmd+M", false, Kind::Item},
          {"ExtrasVerwaltungX", "Erweiterte Optionen", nullptr, true, Kind::Item},
          {"ExtrasKataloge", "Prüfkataloge", "Cmd+K", false, Kind::Item},
          {"ExtrasListen", "Listen", "Cmd+L", false, Kind::Item},
          {"ExtrasArchiv", "Archiv", "Cmd+A", false, Kind::Item},
          {"ExtrasVorgangsLogbuch", "Logbuch", nullptr, true, Kind::Item},
          {"UntitledMenu1", "-", nullptr, false, Kind::Separator},
          {"ExtrasExtern", "Extern", nullptr, false, Kind::Item},
          {"ExtrasKalibrierscheine", "Kalibrierscheine...", nullptr, true, Kind::Item},
          {"UntitledMenu0", "-", nullptr, true, Kind::Separator},
          {"ExtrasNachrichtSenden", "Nachricht senden...", nullptr, true, Kind::Item}}},
        {"anzeigeMenu",
         "Anzeige",
         1, // "A" opens "Ablage"
         true,
         {{"menuviewmenulistview", "Listenansicht", "Cmd+1", true, Kind::Item},
          {"menuviewmenueditview", "Editieren", "Cmd+2", true, Kind::Item},
          {"menuviewmenupropertyview", "Merkmale", "Cmd+3", true, Kind::Item},
          {"menuviewmenuhistoryview", "Historie", "Cmd+4", true, Kind::Item},
          {"menuviewmenuvaluesview", "Vorgabewerte", "Cmd+5", true, Kind::Item},
          {"menuviewmenuexpensesview", "Kosten", "Cmd+6", true, Kind::Item},
          {"anzeigesortierennach", "Sortieren nach", nullptr, true, Kind::Submenu},
          {"sortierennachidentnr", "Ident-Nr.", nullptr, true, Kind::Item},
          {"sortierennachpmtyp", "PM-Typ", nullptr, true, Kind::Item},
          {"sortierennachsortbyhersteller", "Hersteller", nullptr, true, Kind::Item},
          {"sortbysortbykst", "Kostenstelle", nullptr, true, Kind::Item},
          {"sortbysortbyrating", "Letzte Bewertung", nullptr, true, Kind::Item},
          {"", "", nullptr, true, Kind::EndSubmenu}}},
        {"Help",
         "Help",
         0,
         false,
         {{"HelpHelp", "Tarvelo Hilfe", nullptr, false, Kind::Item},
          {"UntitledSeparator", "-", nullptr, true, Kind::Separator},
          {"MenuHelpcheckforupdates", "Nach Updates suchen...", nullptr, false, Kind::Item},
          {"info", "Über Tarvelo 3", nullptr, false, Kind::About}}},
    };
    return defs;
}

// A caption as the toolkit shows it: a literal "&" is doubled so it is not
// taken for a mnemonic; with a key position, that letter gets one.
QString shownText(const char* caption, int key = -1) {
    // The key counts characters of the decoded text, not bytes. "Anzeige" with key 1 becomes
    // "A&nzeige", so Alt+N opens it, and "Ablage" with key 0 becomes "&Ablage". The default -1
    // matches no index, so row captions get no mnemonic.
    const QString text = QString::fromUtf8(caption);
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (i == key) out += QLatin1Char('&');
        out += text.at(i);
        if (text.at(i) == QLatin1Char('&')) out += QLatin1Char('&');
    }
    return out;
}

QKeySequence shortcutOf(const char* text) {
    // "Cmd" is the platform's primary menu modifier.
    QString s = QString::fromLatin1(text);
    // Qt's "Ctrl" means the Command key on macOS and the Control key elsewhere, so "Cmd+P" turned
    // into "Ctrl+P" fits both.
    s.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
    return QKeySequence(s);
}

} // namespace

Menu* Menu::get() {
    // Created without a parent, so the bar has no owner until a window takes it over.
    if (!instance()) instance() = new Menu(nullptr);
    return instance();
}

Menu::Menu(QWidget* parent) : QMenuBar(parent) {
    for (const MenuDef& def : menus()) {
        QMenu* menu = addMenu(shownText(def.caption, def.key));
        menu->setObjectName(QString::fromLatin1(def.name));
        // The menu and its menuAction() share the name: the action is what gets enabled or
        // disabled, and what item() returns for a menu name.
        menu->menuAction()->setObjectName(QString::fromLatin1(def.name));
        // Where the next row goes: the top-level menu or the submenu opened last. In "Prüfmittel"
        // the rows "Linear" to "Degressiv x4" land in "Bewertung starten"; after EndSubmenu the
        // reset row lands in "Prüfmittel" again.
        QMenu* target = menu;
        for (const Row& r : def.rows) {
            if (r.kind == Kind::EndSubmenu) {
                target = menu;
                // Without this the row would fall through to the last branch and add an empty
                // item.
                continue;
            }
            QAction* a = nullptr;
            if (r.kind == Kind::Submenu) {
                // Added to the top-level menu and not to target, so the table nests one level
                // only; a Submenu row inside a submenu would become its sibling.
                target = menu->addMenu(shownText(r.caption));
                target->setObjectName(QString::fromLatin1(r.name));
                a = target->menuAction();
            } else if (r.kind == Kind::Separator) {
                a = target->addSeparator();
            } else {
                a = target->addAction(shownText(r.caption));
                // On macOS Qt moves actions with these roles into the application menu; elsewhere
                // they stay where the table puts them.
                if (r.kind == Kind::Quit) a->setMenuRole(QAction::QuitRole);
                if (r.kind == Kind::Preferences) a->setMenuRole(QAction::PreferencesRole);
                if (r.kind == Kind::About) a->setMenuRole(QAction::AboutRole);
            }
            a->setObjectName(QString::fromLatin1(r.name));
            if (r.shortcut) a->setShortcut(shortcutOf(r.shortcut));
            // Until the main window's enabling step decides, an item is usable
            // exactly when it enables itself.
            a->setEnabled(r.autoEnable);
        }
    }
}

QAction* Menu::item(const QString& name) const {
    // The search is recursive and so reaches actions inside submenus too. The first match wins, so
    // a name has to be unique within the bar.
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name) return a;
    for (QMenu* m : findChildren<QMenu*>())
        if (m->objectName() == name) return m->menuAction();
    return nullptr;
}

QStringList Menu::itemNames() const {
    // Read from the table and not from the live widgets, so actions added to a bar later do not
    // appear. Menus, submenus and separators are listed as well.
    QStringList names;
    for (const MenuDef& def : menus()) {
        names << QString::fromLatin1(def.name);
        for (const Row& r : def.rows)
            if (r.kind != Kind::EndSubmenu) names << QString::fromLatin1(r.name);
    }
    return names;
}
