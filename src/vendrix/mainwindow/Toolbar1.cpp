/*
 * Builds the toolbar from one table: for each row the constructor creates an item, stores it in
 * the public member the row points to and appends it to the bar, so the row order is the order on
 * screen. Clicks on the buttons all leave through the one signal action(item), so a window
 * connects once and looks at which item came.
 */
#include "vendrix/mainwindow/Toolbar1.h"

#include "controls/Pictures.h"

#include <QPixmap>

namespace vendrix {

namespace {

// Tarvelo's pictures for the same commands; a file in "resources" beside the program takes their place.
QIcon picture(const char* file) {
    const QPixmap p = controls::picture(QLatin1String(file));
    // Without a picture the button keeps its place and shows its caption alone.
    return p.isNull() ? QIcon() : QIcon(p);
}

} // namespace

Toolbar1::Toolbar1(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("Toolbar11"));
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    using K = controls::ToolItem::Kind;
    struct Row {
        controls::ToolItem** member;
        const char* name;
        K kind;
        const char* caption;
        const char* tag;
        const char* pictureFile;
    };
    const Row rows[] = {
        {&TBup, "TBup", K::Button, "Oben", "", "pfeilnachoben.jpg"},
        {&TBdown, "TBdown", K::Button, "Unten", "", "pfeilnachunten.jpg"},
        {&ToolItem5, "ToolItem5", K::Separator, "Untitled", "", nullptr},
        {&TBOpenDAT, "TBOpenDAT", K::Button, "Öffne DAT", "Öffne Decabase Importdatei", "import_dat.pct"},
        {&ToolItem4, "ToolItem4", K::Separator, "Untitled", "", nullptr},
        {&TBOpenKS, "TBOpenKS", K::Button, "Kalibrierschein", "Kalibrierschein hinzufügen", "import_ks.pct"},
        {&ToolItem2, "ToolItem2", K::Separator, "Untitled", "", nullptr},
        {&TBHelp, "TBHelp", K::Button, "Help", "", "helptbicon.pct"},
    };
    for (const Row& r : rows) {
        auto* item = new controls::ToolItem(QLatin1String(r.name), r.kind, this);
        item->setEnabled(true);
        item->setCaption(QString::fromUtf8(r.caption));
        item->setHelpTag(QString::fromUtf8(r.tag));
        if (r.pictureFile) item->setIcon(picture(r.pictureFile));
        *r.member = item;
        // A separator row still gets its item, so its member is not null, but the line on the bar
        // is the one addSeparator() makes; the item itself is not added and sends no action.
        if (r.kind == K::Separator) {
            addSeparator();
        } else {
            addAction(item);
            connect(item, &QAction::triggered, this, [this, item] { emit action(item); });
        }
    }
}

// Same order as the table in the constructor; a new item has to be entered in both.
QList<controls::ToolItem*> Toolbar1::items() const {
    return {TBup, TBdown, ToolItem5, TBOpenDAT, ToolItem4, TBOpenKS, ToolItem2, TBHelp};
}

} // namespace vendrix
