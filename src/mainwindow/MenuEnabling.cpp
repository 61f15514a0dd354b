/*
 * Works out which menu items are usable and applies the result to the window's menu bar.
 * currentInputs() takes a snapshot of the application object and the window, enabledItems() turns
 * it into a set of names without touching any widget, and Window1::Event_EnableMenuItems() sets
 * the actions accordingly. An event filter runs that same step just before a typed shortcut is
 * matched. Only names in decidedItems() are ever changed, so a name that enabledItems() can return
 * has to be in that list as well, or it has no effect.
 */
#include "mainwindow/MenuEnabling.h"

#include "app/Application.h"
#include "mainwindow/Menu.h"
#include "mainwindow/Window1.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace menuenabling {

namespace {

// Must contain each name gaugeItemsFor() can return; an item left out here would never be switched
// off when the selected gauge changes.
const QStringList gaugeItems = {
    QStringLiteral("PruefmittelBearbeiten"),      QStringLiteral("PruefmittelAusg"),
    QStringLiteral("PruefmittelSperrung"),        QStringLiteral("PruefmittelKSTWechsel"),
    QStringLiteral("PruefmittelExternePruefung"), QStringLiteral("PMauslagern"),
    QStringLiteral("PruefmittelVerschrotten")};

// Usable whenever the database is open, whatever else holds.
const QStringList openAlways = {QStringLiteral("ExtrasVorgangsLogbuch"),
                                QStringLiteral("info"),
                                QStringLiteral("DateiPapierformat"),
                                QStringLiteral("DateiDrucken"),
                                QStringLiteral("EditUndo"),
                                QStringLiteral("ExtrasListen"),
                                QStringLiteral("Menu_AblageExport"),
                                QStringLiteral("ExtrasVerwaltung"),
                                QStringLiteral("ExtrasVerwaltungX"),
                                QStringLiteral("ExtrasKataloge"),
                                QStringLiteral("HelpHelp"),
                                QStringLiteral("ExtrasArchiv"),
                                QStringLiteral("BearbeitenVoreinstellungen"),
                                QStringLiteral("ExtrasExtern"),
                                QStringLiteral("menupruefmittelBewertungen"),
                                QStringLiteral("menupruefmittelbewertungLinear"),
                                QStringLiteral("menupruefmittelbewertungprogressivx2"),
                                QStringLiteral("menupruefmittelbewertungprogressivx4"),
                                QStringLiteral("menupruefmittelresetratingchanges"),
                                QStringLiteral("MenuHelpcheckforupdates"),
                                QStringLiteral("ExtrasKalibrierscheine"),
                                QStringLiteral("sortierennachidentnr"),
                                QStringLiteral("sortierennachpmtyp"),
                                QStringLiteral("sortierennachsortbyhersteller"),
                                QStringLiteral("sortbysortbykst"),
                                QStringLiteral("sortbysortbyrating"),
                                QStringLiteral("menupruefmittelcreatemetadata"),
                                QStringLiteral("menu_pruefmittelKSListeaktualisieren")};

// Usable while the database is not open.
const QStringList closedOnly = {QStringLiteral("info"),
                                QStringLiteral("MenuAblagelogin"),
                                QStringLiteral("DateiPapierformat"),
                                QStringLiteral("BearbeitenVoreinstellungen"),
                                QStringLiteral("HelpHelp"),
                                QStringLiteral("MenuHelpcheckforupdates")};

// Gauge items by the selected gauge's state.
QStringList gaugeItemsFor(const Inputs& in) {
    // A state without a case, such as 0 for no gauge, enables none of the gauge items. State 1
    // gives five items, plus one for a next calibration date and one at the issue point, so at
    // most all seven. State 4 away from the issue point gives none.
    switch (in.statuspm) {
    case 1: {
        QStringList on = {QStringLiteral("PruefmittelExternePruefung"),
                          QStringLiteral("PruefmittelBearbeiten"), QStringLiteral("PruefmittelSperrung"),
                          QStringLiteral("PruefmittelKSTWechsel"), QStringLiteral("PruefmittelVerschrotten")};
        if (!in.nextkal.isEmpty()) on << QStringLiteral("PMauslagern");
        if (in.inwa) on << QStringLiteral("PruefmittelAusg");
        return on;
    }
    case 4:
        return in.inwa ? QStringList{QStringLiteral("PruefmittelAusg")} : QStringList{};
    case 5:
        return {QStringLiteral("PruefmittelExternePruefung"), QStringLiteral("PruefmittelBearbeiten")};
    case 2:
        return {QStringLiteral("PruefmittelSperrung"), QStringLiteral("PruefmittelBearbeiten")};
    case 6:
        return {QStringLiteral("PMauslagern")};
    default:
        return {};
    }
}

} // namespace

const QStringList& decidedItems() {
    // Assembled on the first call and then kept, so the lists above must be initialised by then.
    // The 28, 6 and 7 names plus the four added here make 45; five occur in both the open and the
    // closed list, which leaves 40.
    static const QStringList items = [] {
        QStringList all = openAlways + closedOnly + gaugeItems;
        all << QStringLiteral("BearbeitenFinden") << QStringLiteral("menuBearbeitenCFinden")
            << QStringLiteral("anzeigesortierennach") << QStringLiteral("ExtrasNachrichtSenden");
        all.removeDuplicates();
        return all;
    }();
    return items;
}

QSet<QString> enabledItems(const Inputs& in) {
    // The closed set replaces everything below, so leftover gauge or search values cannot enable
    // anything. Default-constructed Inputs have connected -1 and end here too.
    if (in.connected != 0) return QSet<QString>(closedOnly.begin(), closedOnly.end());
    QSet<QString> on(openAlways.begin(), openAlways.end());
    if (in.tab == 0 && in.metasearchtab)
        on << QStringLiteral("BearbeitenFinden") << QStringLiteral("menuBearbeitenCFinden");
    // Blanks count as text: sorting is for the unfiltered list only.
    if (in.searchText.isEmpty()) on << QStringLiteral("anzeigesortierennach");
    for (const QString& item : gaugeItemsFor(in))
        on << item;
    // All three mail settings must be present; the text "NA" or port 0 marks one as not set.
    if (in.smtpServer != QLatin1String("NA") && in.smtpUser != QLatin1String("NA") && in.smtpPort != 0)
        on << QStringLiteral("ExtrasNachrichtSenden");
    return on;
}

// Copies the values, so the decision works on one consistent state. The tab panel and the search
// field must already exist.
Inputs currentInputs(const Window1& w) {
    Inputs in;
    in.connected = App.connected;
    in.tab = w.TabPanel1->value();
    in.metasearchtab = App.metasearchtab;
    in.searchText = w.DWSearchField1->text();
    in.statuspm = App.statuspm;
    in.inwa = App.inwa;
    in.nextkal = App.nextkal;
    in.smtpServer = App.pref_emailsmtpserver;
    in.smtpUser = App.pref_emailuser;
    in.smtpPort = App.pref_emailsmtpserverport;
    return in;
}

namespace {

// Qt offers a typed key to the focus object as a shortcut override before it
// matches the key against the shortcuts; the enabling runs there.
class ShortcutWatch : public QObject {
  public:
    // As a child of the window the filter is deleted with it, and Qt then drops it from the
    // application's filter list.
    explicit ShortcutWatch(Window1* w) : QObject(w), window_(w) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Installed on the application, the filter sees the events of all its objects, so the
        // cheap type test comes first.
        if (event->type() != QEvent::ShortcutOverride) return false;
        bool ours = false;
        // A key may be offered to the native window handle as well as to a widget, so both are
        // recognised. A dialog is a window of its own, so keys typed there do not count.
        if (auto* widget = qobject_cast<QWidget*>(watched))
            ours = widget->window() == window_;
        else if (auto* handle = qobject_cast<QWindow*>(watched))
            ours = handle == window_->windowHandle();
        // May run more than once for one key press; that is harmless because the states are
        // computed afresh from the current inputs.
        if (ours) window_->Event_EnableMenuItems();
        // The event is only observed: returning true would keep it from the focused control, which
        // may want the key for itself.
        return false;
    }

  private:
    Window1* window_;
};

} // namespace

// Call it once per window and after the QApplication exists; a second call would add a second
// filter and double the work for each key.
void enableBeforeShortcuts(Window1* w) {
    qApp->installEventFilter(new ShortcutWatch(w));
}

} // namespace menuenabling

void Window1::Event_EnableMenuItems() {
    const QSet<QString> on = menuenabling::enabledItems(menuenabling::currentInputs(*this));
    const QStringList& decided = menuenabling::decidedItems();
    QMenuBar* bar = menuBar();
    if (!bar) return;
    // Submenu entries such as "anzeigesortierennach" are reached too, because a menu's own action
    // is a child of that menu. Decided items missing from the set are switched off; the others,
    // such as "EditCopy", are left as they are.
    for (QAction* a : bar->findChildren<QAction*>())
        if (decided.contains(a->objectName())) a->setEnabled(on.contains(a->objectName()));
}
