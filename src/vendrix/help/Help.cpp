#include "vendrix/help/Help.h"

#include "controls/BringUp.h"
#include "core/Paths.h"
#include "help/Contact.h"
#include "vendrix/app/Application.h"

#include <QDir>
#include <QFileInfo>

#ifndef VENDRIX_VERSION
#error "The build defines the program's version."
#endif

namespace vendrix {

namespace {

constexpr help::HelpNode::Kind R = help::HelpNode::Row;
constexpr help::HelpNode::Kind F = help::HelpNode::Folder;
constexpr help::HelpNode::Kind S = help::HelpNode::SubRow;

// The German topic table: tree node, title, page. The pages are the ones
// Tarvelo's help shows under the same titles; the companion's own pages hang
// below "Meßdatenimport". Tarvelo's pages on windows the companion has not
// got (its properties, the interval extension, a further desk's first start)
// stay out of this tree.
struct Topic {
    help::HelpNode::Kind kind;
    const char* title;
    const char* page;
};
const Topic kTopics[] = {
    {R, "Willkommen", "index.html"},
    {R, "Vorwort", "preface.html"},
    {R, "Schnellübersicht", "basics.html"},
    {R, "Tarvelo anpassen", "customize.html"},
    {F, "Prüfmittel verwalten", "gages.html"},
    {S, "Anlegen", "gages1.html"},
    {S, "Metadaten", "gages2.html"},
    {S, "Vorgabewerte", "gages3.html"},
    {S, "Kosten", "gages4.html"},
    {F, "Vorgänge durchführen", "tasks.html"},
    {S, "Reparaturen", "tasks1.html"},
    {S, "Kostenstellenwechsel", "tasks2.html"},
    {S, "Intervallprüfung", "tasks3.html"},
    {S, "Prüfung", "tasks4.html"},
    {S, "Sperrung", "tasks5.html"},
    {S, "Extern", "tasks6.html"},
    {S, "Auslagern", "tasks7.html"},
    {S, "Ausgeben", "tasks8.html"},
    {S, "Verschrotten", "tasks9.html"},
    {S, "Bewertungen", "tasks10.html"},
    {S, "Archiv", "tasks11.html"},
    {F, "Prüfkataloge", "catalogs.html"},
    {S, "Verwalten", "catalogs1.html"},
    {S, "Prüfpunkte", "catalogs2.html"},
    {F, "Suchfunktionen", "find.html"},
    {S, "Listenansicht", "find1.html"},
    {S, "Smartsearch", "find2.html"},
    {R, "Meßdatenimport", "import.html"},
    {R, "Sicherheit", "security.html"},
    {R, "Tastenkürzel", "shortcuts.html"},
    {R, "Oft gestellte Fragen", "faq.html"},
};

// The English tree has topics but no pages.
const char* const kEnglishRows[] = {"Gage-Type", "Ident-No.",           "Location", "Checked out", "Locked",
                                    "External",  "Calibr. certificate", "Due",      "Stored",      "Scaped"};

} // namespace

QString helpFolder() {
    return QDir(paths::programFolder()).filePath(QStringLiteral("help"));
}

help::HelpConfig helpConfig(int sprachversion) {
    help::HelpConfig c;
    c.title = QStringLiteral("Tarvelo Hilfe");
    c.size = {1012, 650};
    c.treePlace = {20, 14, 183, 583};
    c.viewPlace = {215, 14, 778, 583};
    c.buttonPlace = {904, 609, 89, 20};
    c.buttonCaption = QStringLiteral("Schliessen");
    if (sprachversion == 0) {
        for (const Topic& t : kTopics) {
            c.tree.push_back({t.kind, QString::fromUtf8(t.title)});
            c.index.push_back({QString::fromUtf8(t.title), QString::fromLatin1(t.page)});
        }
    } else {
        for (const char* r : kEnglishRows)
            c.tree.push_back({R, QString::fromUtf8(r)});
        c.tree.push_back({F, QStringLiteral("SmartSearch")});
    }
    c.openRow = 8;
    c.folder = helpFolder;
    c.missingMessage = QStringLiteral("Der HELP Ordner mit den Hilfetexte konnte nicht gefunden werden.");
    // The folder is looked for before the title; a missing page is the view's affair.
    c.pageMustExist = false;
    c.folderBeforeTitle = true;
    c.cellColour = []() -> std::optional<QColor> {
        if (!App.listboxcolor) return std::nullopt;
        return QColor(App.rgb_r, App.rgb_g, App.rgb_b);
    };
    return c;
}

help::WindowHelp* WindowHelp() {
    return help::WindowHelp::get([] { return helpConfig(App.sprachversion); });
}

void LoadHelpText(const QString& title) {
    WindowHelp()->LoadHelpText(title);
}

void showWindowHelp() {
    controls::bringUp(WindowHelp());
}

QString shortVersion() {
    return QStringLiteral(VENDRIX_VERSION);
}

int buildNumber() {
    return VENDRIX_BUILD_NUMBER;
}

QString versionLine(const QString& shortVersion, int build) {
    return QStringLiteral("Version ") + shortVersion + QStringLiteral(" Build(") + QString::number(build) +
           QLatin1Char(')');
}

QPixmap startPicture() {
    // Read once per program folder, and again while it is missing there.
    static QPixmap held;
    static QString heldFrom;
    const QString file =
        QDir(paths::programFolder()).filePath(QStringLiteral("resources/TarveloVendrixStart2007.pct"));
    if (heldFrom != file || held.isNull()) {
        held = QPixmap();
        heldFrom = file;
        if (QFileInfo(file).isFile()) held.load(file);
    }
    return held;
}

help::AboutBoxConfig aboutConfig(bool second) {
    help::AboutBoxConfig c;
    c.objectName = second ? QStringLiteral("Aboutbox1") : QStringLiteral("Aboutbox");
    c.title = QString::fromUtf8("Über Tarvelo Vendrix");
    c.size = {400, 215};
    c.modal = false;
    c.white = false;
    c.backdrop = startPicture();
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    c.texts.push_back({"StaticText1",
                       {20, 141, 360, 34},
                       QString::fromUtf8("Transferprogramm zur Übernahme externe Meßdaten."),
                       9,
                       false,
                       centred,
                       true,
                       false,
                       true});
    c.texts.push_back({"StaticText3",
                       {118, 114, 159, 20},
                       versionLine(shortVersion(), buildNumber()),
                       11,
                       true,
                       Qt::AlignCenter,
                       false,
                       false,
                       true});
    if (!second)
        c.texts.push_back(
            {"StaticText4",
             {20, 195, 360, 24},
             QString::fromUtf8("© 2007–2026 %1. Alle Rechte vorbehalten.").arg(contact::MakerName),
             9,
             false,
             centred,
             false,
             false,
             true});
    return c;
}

help::AboutBox* Aboutbox() {
    return help::AboutBox::get(aboutConfig(false));
}

help::AboutBox* Aboutbox1() {
    return help::AboutBox::get(aboutConfig(true));
}

void showAboutbox() {
    Aboutbox();
}

void showAboutbox1() {
    Aboutbox1();
}

} // namespace vendrix
