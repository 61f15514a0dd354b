#include "controls/Toolbar1.h"

#include "controls/Pictures.h"

#include <QEvent>
#include <QToolButton>
#include <QToolTip>

namespace controls {

ToolItem::ToolItem(const QString& name, Kind kind, QObject* parent) : QAction(parent), kind_(kind) {
    setObjectName(name);
    setSeparator(kind == Kind::Separator);
}

void ToolItem::setHelpTag(const QString& tag) {
    helpTag_ = tag;
    setToolTip(tag);
}

namespace {

struct ItemRow {
    ToolItem* Toolbar1::*field;
    const char* name;
    ToolItem::Kind kind;
    const char* caption;
    const char* helpTag;
    const char* picture;
    bool enabled;
};

constexpr ToolItem::Kind B = ToolItem::Kind::Button;
constexpr ToolItem::Kind S = ToolItem::Kind::Separator;

const ItemRow kItems[] = {
    {&Toolbar1::TBUp, "TBUp", B, "Oben", "", "pfeilnachoben.jpg", true},
    {&Toolbar1::TBDown, "TBDown", B, "Unten", "", "pfeilnachunten.jpg", true},
    {&Toolbar1::ToolItem6, "ToolItem6", S, "Untitled", "", nullptr, true},
    {&Toolbar1::TBCheckout, "TBCheckout", B, "Ausgabe", "Prüfmittelausgabe", "handaus1.pct", false},
    {&Toolbar1::TBLock, "TBLock", B, "Sperren", "Sperrung/Entsperrung", "LOCK.pict", false},
    {&Toolbar1::TBChange, "TBChange", B, "KS-Wechsel", "Kostenstellenwechsel", "exchange.pct", false},
    {&Toolbar1::TBExtern, "TBExtern", B, "Extern", "Externe prüfen/reparieren", "TB_Extern.pct", false},
    {&Toolbar1::TBAuslagern, "TBAuslagern", B, "Auslagern", "Prüfmittel auslagern", "TB_Store.pct", false},
    {&Toolbar1::ToolItem3, "ToolItem3", S, "Untitled", "", nullptr, true},
    {&Toolbar1::TBOptions, "TBOptions", B, "Optionen", "Benutzer, Kostenstellen, etc. verwalten",
     "options.pct", true},
    {&Toolbar1::TBLists, "TBLists", B, "Listen", "Listendruck", "Lists.pct", true},
    {&Toolbar1::ToolItem2, "ToolItem2", S, "Untitled", "", nullptr, true},
    {&Toolbar1::TBHelp, "TBHelp", B, "Hilfe", "", "helptbicon.pct", true},
};

} // namespace

Toolbar1::Toolbar1(QWidget* parent, PictureSource pictures) : QToolBar(parent) {
    if (!pictures) pictures = controls::picture;
    setObjectName(QStringLiteral("Toolbar11"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    for (const ItemRow& row : kItems) {
        auto* item = new ToolItem(QString::fromUtf8(row.name), row.kind, this);
        item->setEnabled(row.enabled);
        item->setCaption(QString::fromUtf8(row.caption));
        item->setHelpTag(QString::fromUtf8(row.helpTag));
        if (row.kind == B && row.picture) {
            const QPixmap icon = pictures(QString::fromUtf8(row.picture));
            if (!icon.isNull()) item->setIcon(QIcon(icon));
        }
        addAction(item);
        if (QWidget* button = widgetForAction(item)) {
            button->setObjectName(item->name());
            button->installEventFilter(this);
        }
        this->*(row.field) = item;
    }
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* a) {
        auto* item = qobject_cast<ToolItem*>(a);
        if (item && item->kind() == ToolItem::Kind::Button && item->isEnabled()) emit action(item);
    });
}

QList<ToolItem*> Toolbar1::items() const {
    QList<ToolItem*> out;
    for (const ItemRow& row : kItems)
        out << this->*(row.field);
    return out;
}

ToolItem* Toolbar1::item(const QString& name) const {
    for (ToolItem* i : items())
        if (i->name() == name) return i;
    return nullptr;
}

bool Toolbar1::eventFilter(QObject* watched, QEvent* event) {
    // An item without a help tag shows no tip (the button would show its caption).
    if (event->type() == QEvent::ToolTip) {
        if (ToolItem* i = item(watched->objectName()); i && i->helpTag().isEmpty()) {
            QToolTip::hideText();
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

} // namespace controls
