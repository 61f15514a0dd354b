#include "mainwindow/Window1.h"

#include "app/Log.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QPointer<Window1>& instance() {
    static QPointer<Window1> w;
    return w;
}
} // namespace

Window1* Window1::get() {
    if (!instance()) instance() = new Window1();
    return instance();
}

bool Window1::exists() {
    return !instance().isNull();
}

Window1::Window1() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tarvelo"));
    CreateControls();
}

Window1::~Window1() = default;

void Window1::CreateControls() {
    auto* tabs = new QTabWidget(this);
    auto page = [&](const QString& caption) {
        auto* w = new QWidget(tabs);
        new QVBoxLayout(w);
        tabs->addTab(w, caption);
        return w;
    };
    auto button = [](QWidget* parent, const QString& caption) {
        auto* b = new QPushButton(caption, parent);
        b->setEnabled(false);
        parent->layout()->addWidget(b);
        return b;
    };
    auto edit = [](QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setEnabled(false);
        parent->layout()->addWidget(e);
        return e;
    };

    QWidget* list = page(QStringLiteral("Listenansicht"));
    ListeListBox1 = new QTreeWidget(list);
    ListeListBox1->setHeaderLabels({QString(), QStringLiteral("Ident-Nr.")});
    ListeListBox1->hideColumn(0);
    list->layout()->addWidget(ListeListBox1);
    ButtonBearbeiten = button(list, QStringLiteral("Wizard..."));

    QWidget* editPage = page(QStringLiteral("Editieren"));
    PushButtonModify = button(editPage, QStringLiteral("Neu"));
    PushButtonDelete = button(editPage, QString::fromUtf8("Löschen"));
    PushButtonDuplicate = button(editPage, QStringLiteral("Duplizieren"));
    PushButtonAdd = button(editPage, QStringLiteral("Speichern"));

    QWidget* values = page(QStringLiteral("Vorgabewerte"));
    VorgabeEditField1 = edit(values);
    VorgabeEditField2 = edit(values);
    VorgabeEditField3 = edit(values);
    EinheitPopupMenu1 = new QComboBox(values);
    EinheitPopupMenu1->setEnabled(false);
    values->layout()->addWidget(EinheitPopupMenu1);
    VorgabePushButton1 = button(values, QStringLiteral("Aktualisieren"));

    QWidget* history = page(QStringLiteral("Historie"));
    StaticText32 = new QLabel(QStringLiteral("Bewertung:"), history);
    QFont bold = StaticText32->font();
    bold.setBold(true);
    StaticText32->setFont(bold);
    history->layout()->addWidget(StaticText32);

    ListBox1 = new QTreeWidget(this);
    ListBox1->setHeaderHidden(true);
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(tabs, 3);
    setCentralWidget(central);

    auto* toolbar = addToolBar(QStringLiteral("Toolbar11"));
    TBOptions = toolbar->addAction(QStringLiteral("Optionen"));
    TBLists = toolbar->addAction(QStringLiteral("Listen"));

    auto checkable = [](QMenu* menu, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setCheckable(true);
        return a;
    };
    QMenu* gauges = menuBar()->addMenu(QString::fromUtf8("Prüfmittel"));
    menupruefmittelbewertungLinear = checkable(gauges, QStringLiteral("Linear"));
    menupruefmittelbewertungprogressivx2 = checkable(gauges, QStringLiteral("Degressiv x2"));
    menupruefmittelbewertungprogressivx4 = checkable(gauges, QStringLiteral("Degressiv x4"));
    QMenu* view = menuBar()->addMenu(QStringLiteral("Anzeige"));
    QMenu* sortBy = view->addMenu(QStringLiteral("Sortieren nach"));
    sortierennachidentnr = checkable(sortBy, QStringLiteral("Ident-Nr."));
    sortierennachpmtyp = checkable(sortBy, QStringLiteral("PM-Typ"));
    sortierennachsortbyhersteller = checkable(sortBy, QStringLiteral("Hersteller"));
    sortbysortbykst = checkable(sortBy, QStringLiteral("Kostenstelle"));
    sortbysortbyrating = checkable(sortBy, QStringLiteral("Letzte Bewertung"));
    menuviewmenulistview = checkable(view, QStringLiteral("Listenansicht"));
    menuviewmenueditview = checkable(view, QStringLiteral("Editieren"));
    menuviewmenuhistoryview = checkable(view, QStringLiteral("Historie"));
    menuviewmenuvaluesview = checkable(view, QStringLiteral("Vorgabewerte"));
    menuviewmenuexpensesview = checkable(view, QStringLiteral("Kosten"));
    menuviewmenupropertyview = checkable(view, QStringLiteral("Merkmale"));
}

void Window1::selectFirstNavigationRow() {
    if (ListBox1->topLevelItemCount() == 0) {
        logLine(QStringLiteral("the navigation tree is not built yet; no list load was started"));
        return;
    }
    ListBox1->setCurrentItem(ListBox1->topLevelItem(0));
}

void Window1::sortGaugeListByIdent() {
    ListeListBox1->sortItems(1, ListeListBox1->header()->sortIndicatorOrder());
}
