/*
 * Supplies the content of the help window and the about boxes: fixed German and English tables
 * become config objects, from which the window classes in help build themselves. A help request
 * goes through WindowHelp(), which hands over a builder that reads the application's language. A
 * chosen topic then leads from its title to an index row and so to a page in the help folder. The
 * tree and the index are tied together by equal titles alone, so a title changed in one table has
 * to change in the other, in the same language column.
 */
#include "help/HelpWindows.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "core/Paths.h"
#include "help/Contact.h"
#include "help/ProgramVersion.h"
#include "help/TarveloPictures.h"

#include <QDir>

namespace {

// The topic tree: kind, German title, English title.
struct TreeRow {
    help::HelpNode::Kind kind;
    const char* de;
    const char* en;
};
constexpr help::HelpNode::Kind R = help::HelpNode::Row;
constexpr help::HelpNode::Kind F = help::HelpNode::Folder;
constexpr help::HelpNode::Kind S = help::HelpNode::SubRow;
// The order is data: a sub-row such as "Anlegen" belongs to "Prüfmittel verwalten" because that is
// the nearest folder above, so moving a row can change its folder. A title without an equal one in
// kIndex would load nothing when chosen.
const TreeRow kTree[] = {
    {R, "Willkommen", "Welcome"},
    {R, "Vorwort", "Preface"},
    {R, "Schnellübersicht", "Overview"},
    {R, "Tarvelo anpassen", "Customize Tarvelo"},
    {R, "Weiterer Arbeitsplatz", "Another workstation"},
    {F, "Prüfmittel verwalten", "Managing Gages"},
    {S, "Anlegen", "Create"},
    {S, "Merkmale", "Properties"},
    {S, "Vorgabewerte", "Standard values"},
    {S, "Kosten", "Expenses"},
    {F, "Vorgänge durchführen", "Managing Tasks"},
    {S, "Reparaturen", "Repair"},
    {S, "Kostenstellenwechsel", "Change Location"},
    {S, "Intervallprüfung", "Interval Check"},
    {S, "Prüfung", "Check"},
    {S, "Sperrung", "Lock"},
    {S, "Extern", "External"},
    {S, "Auslagern", "Store"},
    {S, "Ausgeben", "Check out"},
    {S, "Verschrotten", "Scrapping"},
    {S, "Bewertungen", "Evaluation"},
    {S, "Archiv", "Archive"},
    {S, "Prüfzeitraum verlängern", "Extend check interval"},
    {F, "Prüfkataloge", "Prüfkataloge"},
    {S, "Verwalten", "Managing"},
    {S, "Prüfpunkte", "Checking Positions"},
    {F, "Suchfunktionen", "Search"},
    {S, "Listenansicht", "List View"},
    {S, "Smartsearch", "Smartsearch"},
    {R, "Merkmale verwalten", "Managing Properties"},
    {R, "Meßdatenimport", "Calibration Data Import"},
    {R, "Sicherheit", "Security"},
    {R, "Tastenkürzel", "Key Shortcuts"},
    {R, "Oft gestellte Fragen", "Frequently asked questions"},
};

// The topic index: German title, English title, page. "Mobil" has no tree row.
struct IndexRow {
    const char* de;
    const char* en;
    const char* page;
};
// Rows are searched from the top and the first equal title wins, so titles have to differ within
// one language. The comparison is exact, which keeps "Merkmale" (gages2.html) apart from "Merkmale
// verwalten" (properties.html).
const IndexRow kIndex[] = {
    {"Willkommen", "Welcome", "index.html"},
    {"Vorwort", "Preface", "preface.html"},
    {"Schnellübersicht", "Overview", "basics.html"},
    {"Tarvelo anpassen", "Customize Tarvelo", "customize.html"},
    {"Weiterer Arbeitsplatz", "Another workstation", "desks.html"},
    {"Prüfmittel verwalten", "Managing Gages", "gages.html"},
    {"Anlegen", "Create", "gages1.html"},
    {"Merkmale", "Properties", "gages2.html"},
    {"Vorgabewerte", "Standard values", "gages3.html"},
    {"Kosten", "Expenses", "gages4.html"},
    {"Vorgänge durchführen", "Managing Tasks", "tasks.html"},
    {"Reparaturen", "Repair", "tasks1.html"},
    {"Kostenstellenwechsel", "Change Location", "tasks2.html"},
    {"Intervallprüfung", "Interval Check", "tasks3.html"},
    {"Prüfung", "Check", "tasks4.html"},
    {"Sperrung", "Lock", "tasks5.html"},
    {"Extern", "External", "tasks6.html"},
    {"Auslagern", "Store", "tasks7.html"},
    {"Ausgeben", "Check out", "tasks8.html"},
    {"Verschrotten", "Scrapping", "tasks9.html"},
    {"Bewertungen", "Evaluation", "tasks10.html"},
    {"Archiv", "Archive", "tasks11.html"},
    {"Prüfzeitraum verlängern", "Extend check interval", "tasks12.html"},
    {"Prüfkataloge", "Prüfkataloge", "catalogs.html"},
    {"Verwalten", "Managing", "catalogs1.html"},
    {"Prüfpunkte", "Checking Positions", "catalogs2.html"},
    {"Suchfunktionen", "Search", "find.html"},
    {"Listenansicht", "List View", "find1.html"},
    {"Smartsearch", "Smartsearch", "find2.html"},
    {"Merkmale verwalten", "Managing Properties", "properties.html"},
    {"Meßdatenimport", "Calibration Data Import", "import.html"},
    {"Mobil", "Mobile", "mobile.html"},
    {"Sicherheit", "Security", "security.html"},
    {"Tastenkürzel", "Key Shortcuts", "shortcuts.html"},
    {"Oft gestellte Fragen", "Frequently asked questions", "faq.html"},
};

const char* kCredits = "Mit Qt 6, SQLite, MariaDB Connector/C, unixODBC, libcurl und QtKeychain; "
                       "wir danken ihren Autorinnen und Autoren.";

} // namespace

// Joins the path without looking at the disk; a missing folder comes to light when a page is
// loaded.
QString tarveloHelpFolder() {
    return QDir(paths::programFolder()).filePath(QStringLiteral("help"));
}

// Fields not set here keep the defaults of HelpConfig: openRow 0 selects "Willkommen" or "Welcome"
// and so opens index.html, and with folderBeforeTitle false an unknown title does not raise the
// missing-folder message.
help::HelpConfig tarveloHelpConfig(int sprachversion) {
    const bool de = sprachversion == 0;
    help::HelpConfig c;
    c.title = QStringLiteral("Tarvelo Hilfe");
    c.size = {1013, 661};
    c.treePlace = {20, 14, 183, 594};
    c.viewPlace = {215, 14, 778, 594};
    c.buttonPlace = {905, 620, 89, 20};
    c.buttonCaption = QStringLiteral("Schliessen");
    // One language is copied out here, so a window already built keeps its titles when the
    // language flag changes later, and LoadHelpText has to be given titles in the window's
    // language.
    for (const TreeRow& r : kTree)
        c.tree.push_back({r.kind, QString::fromUtf8(de ? r.de : r.en)});
    for (const IndexRow& r : kIndex)
        c.index.push_back({QString::fromUtf8(de ? r.de : r.en), QString::fromLatin1(r.page)});
    c.folder = tarveloHelpFolder;
    c.missingMessage = QStringLiteral("Keine Daten gefunden:LoadHelpText");
    c.pageMustExist = true;
    // Captures nothing and reads App at each call, so a changed colour needs no new config. It
    // never returns an empty value, so the list's own colour is not used.
    c.cellColour = []() -> std::optional<QColor> { return QColor(App.rgb_r, App.rgb_g, App.rgb_b); };
    return c;
}

help::AboutBoxConfig tarveloAboutConfig(bool variant) {
    help::AboutBoxConfig c;
    c.objectName = variant ? QStringLiteral("Infobox1") : QStringLiteral("Infobox");
    c.title = QStringLiteral("Über Tarvelo 3");
    c.size = variant ? QSize(440, 270) : QSize(440, 319);
    c.backdrop = tarvelopictures::startPicture();
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const QString credits = QString::fromUtf8(kCredits);
    if (!variant) {
        c.texts.push_back({"StaticText3",
                           {20, 302, 400, 18},
                           QStringLiteral("© 2007–2026 %1. Alle Rechte vorbehalten.").arg(contact::MakerName),
                           9,
                           false,
                           centred,
                           true,
                           true});
        c.pictures.push_back({"Canvas2", {171, 260, 100, 35}, tarvelopictures::makerLogo()});
        // The text stays empty until the loop at the end, which finds the entry by this name;
        // renaming it here would leave the version line blank.
        c.texts.push_back(
            {"StaticText1", {127, 114, 210, 16}, QString(), 9, true, Qt::AlignCenter, false, true});
        c.texts.push_back(
            {"StaticText4",
             {60, 170, 322, 29},
             QStringLiteral("Weitere Informationen:\n") + QString::fromLatin1(contact::WebAddress),
             9,
             false,
             centred,
             true,
             true});
        c.texts.push_back(
            {"StaticText2", {20, 206, 400, 50}, credits, 9, false, Qt::AlignLeft | Qt::AlignTop, true, true});
    } else {
        c.texts.push_back({"StaticText3",
                           {20, 252, 400, 18},
                           QStringLiteral("© 2007–2026 Halvard Messtechnik. All rights reserved."),
                           9,
                           false,
                           centred,
                           true,
                           true});
        c.texts.push_back(
            {"StaticText1", {127, 114, 210, 16}, QString(), 9, true, Qt::AlignCenter, false, true});
        c.texts.push_back(
            {"StaticText2", {20, 184, 400, 50}, credits, 9, false, Qt::AlignLeft | Qt::AlignTop, true, true});
    }
    // The version line, built as the box opens.
    for (help::AboutText& t : c.texts)
        if (t.name == QLatin1String("StaticText1"))
            t.text = progversion::versionLine(progversion::shortVersion(), progversion::buildNumber());
    return c;
}

// The config, pictures included, is built on each call before get runs, even if a box is already
// open.
help::AboutBox* Infobox() {
    return help::AboutBox::get(tarveloAboutConfig(false));
}

help::AboutBox* Infobox1() {
    return help::AboutBox::get(tarveloAboutConfig(true));
}

void showInfobox() {
    Infobox();
}

void showInfobox1() {
    Infobox1();
}

// Passes a builder instead of a finished config: the tables and the language flag are read only
// when no window exists yet.
help::WindowHelp* WindowHelp() {
    return help::WindowHelp::get([] { return tarveloHelpConfig(App.sprachversion); });
}

// Builds the window if there is none but does not bring it up; showWindowHelp does that.
void LoadHelpText(const QString& title) {
    WindowHelp()->LoadHelpText(title);
}

void showWindowHelp() {
    controls::bringUp(WindowHelp());
}
