#include "mainwindow/Window1.h"
#include "mainwindow/TransactionHooks.h"

#include "app/Application.h"
#include "certificates/ops/ClassLoadKSFiles.h"
#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "core/Log.h"
#include "email/ShowWindowEmail.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/GaugeWindowHooks.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/Menu.h"
#include "mainwindow/RefreshListbox.h"
#include "mainwindow/SearchHooks.h"
#include "mainwindow/Window1Build.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

namespace {
QPointer<Window1>& instance() {
    static QPointer<Window1> w;
    return w;
}
} // namespace

Window1* Window1::get() {
    if (!instance()) {
        // Held before construction ends, so everything the construction or
        // the open handler calls reaches this window and not a second one.
        auto* w = new Window1();
        instance() = w;
        w->show();
    }
    return instance();
}

bool Window1::exists() {
    return !instance().isNull();
}

Window1* Window1::open() {
    Window1* w = get();
    if (!w->openRan_) {
        w->openRan_ = true;
        w->Event_Open();
    }
    return w;
}

Window1::Window1() {
    installGaugeWindowHooks();
    setAttribute(Qt::WA_DeleteOnClose);
    installMasterDataHooks();
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("Window1Content"));
    content_->setMinimumSize(DesignWidth, DesignHeight);
    setCentralWidget(content_);
    Layout();
    CreateControls();
    explainGreyButtons();
    AddMenuHandlers();
    content_->installEventFilter(this);
    ListBox1->treeWidget()->viewport()->installEventFilter(this);
    resize(DesignWidth, DesignHeight + menuBar()->sizeHint().height() + Toolbar11->sizeHint().height());
    layoutControls();
    showCurrentPage();
    installMainWindowHooks();
    installTransactionHooks();
    connectMeasurementWindows(this);
    installSearchHooks();
}

Window1::~Window1() {
    removeMainWindowHooks();
    clearSearchHooks();
}

void Window1::Layout() {
    setMenuBar(Menu::get());
    setWindowTitle(QStringLiteral("Tarvelo (Hauptfenster)"));
    setMaximumSize(32000, 32000);
    bindMenuItems();
}

void Window1::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
    _CreateControls3();
    _CreateControls4();

    // Keyboard focus order within each page, by the layout's numbers.
    for (int page = 0; page <= 6; ++page) {
        std::vector<std::pair<int, QWidget*>> chain;
        for (const Placement& p : placements_) {
            if (p.page != page || p.widget->focusPolicy() == Qt::NoFocus) continue;
            const QVariant f = p.widget->property("focusOrder");
            if (f.isValid()) chain.emplace_back(f.toInt(), p.widget);
        }
        std::stable_sort(chain.begin(), chain.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 1; i < chain.size(); ++i)
            setTabOrder(chain[i - 1].second, chain[i].second);
    }
}

void Window1::_CreateControls0() {
    createFrameTop();
    createListPage();
}

void Window1::_CreateControls1() {
    createEditPage();
}

void Window1::_CreateControls2() {
    createPropertiesPage();
    createHistoryPage();
}

void Window1::_CreateControls3() {
    createValuesPage();
    createExpensesPage();
}

void Window1::_CreateControls4() {
    createFrameBottom();
}

void Window1::place(QWidget* w, const char* name, int page, int x, int y, int width, int height, int anchors,
                    int textSize) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    w1::setTextSize(w, textSize);
    placements_.push_back({w, page, QRect(x, y, width, height), anchors});
    byName_.insert(w->objectName(), w);
}

QWidget* Window1::control(const QString& name) const {
    return byName_.value(name, nullptr);
}

void Window1::layoutControls() {
    const int dx = std::max(0, content_->width() - DesignWidth);
    const int dy = std::max(0, content_->height() - DesignHeight);
    for (const Placement& p : placements_) {
        QRect r = p.design;
        const bool l = p.anchors & LockLeft, rt = p.anchors & LockRight;
        const bool t = p.anchors & LockTop, b = p.anchors & LockBottom;
        if (l && rt)
            r.setWidth(r.width() + dx);
        else if (rt)
            r.moveLeft(r.left() + dx);
        if (t && b)
            r.setHeight(r.height() + dy);
        else if (b)
            r.moveTop(r.top() + dy);
        p.widget->setGeometry(r);
    }
}

void Window1::showCurrentPage() {
    const int current = TabPanel1->value() + 1;
    for (const Placement& p : placements_)
        if (p.page > 0) p.widget->setVisible(p.page == current);
}

bool Window1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize) layoutControls();
    // A click on the tree row chosen already changes no selection: the user
    // asks for its view as it stands now, so it is loaded again.
    if (watched == ListBox1->treeWidget()->viewport()) {
        const auto rowUnder = [this](QEvent* e) {
            const QModelIndex at =
                ListBox1->treeWidget()->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            return at.isValid() ? ListBox1->rowOf(at) : -1;
        };
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const int row = rowUnder(event);
            treePressOnChosen_ = row >= 0 && row == ListBox1->listIndex() ? row : -1;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const int pressed = std::exchange(treePressOnChosen_, -1);
            if (pressed >= 0 && rowUnder(event) == pressed && ListBox1->listIndex() == pressed)
                ListBox1_Change();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QString Window1::journalExtent() {
    if (App.connected != 0 || App.netdb < 0) return QString();
    // A quit has closed the database before the window loses its focus.
    const trvdb::Connection* open = App.connectionFor(App.netdb);
    if (!open || !open->isOpen()) return QString();
    // The largest ids alone: read from their keys, where a count would pass
    // over every transaction each time the window loses its focus. A booking
    // adds a transaction and a journal row, an undo takes its row away.
    trvdb::Cursor c = App.SQLSELEKT(
        QStringLiteral(
            "select (select max(vorgang_id) from vorgang), (select max(undo_id) from vorgangundo)"),
        App.netdb);
    if (c.isNil() || c.eof()) return QString();
    const QString extent = c.text(1) + QLatin1Char('/') + c.text(2);
    c.close();
    return extent;
}

void Window1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible()) return;
    if (!isActiveWindow()) {
        journalWhenLeft_ = journalExtent();
        return;
    }
    const QString left = std::exchange(journalWhenLeft_, QString());
    if (left.isEmpty()) return;
    // From the program's own loop: a box or a job that is open finishes first.
    controls::whenIdle(this, [this, left] {
        if (!isActiveWindow() || journalExtent() == left) return;
        // The companion (or another desk) booked meanwhile: the list and the
        // shown gauge as they stand now, unless the Edit tab holds typing of
        // the user's, which a reload would replace.
        if (App.editbutton != 0 ||
            (App.index != 0 && (editReadingGauge() != App.index ||
                                gaugeFieldTexts(editTabFields(this)) != editAsRead_.reading.shown)))
            return;
        gaugeToSelectAfterLoad = App.index;
        if (DWSearchField1->text().isEmpty())
            RefreshListbox(App.selecttype);
        else
            LoadListboxMainAfterSave(false);
    });
}

void Window1::closeEvent(QCloseEvent* event) {
    if (Event_CancelClose(false)) {
        event->ignore();
        return;
    }
    event->accept();
    Event_Close();
}

void Window1::selectFirstNavigationRow() {
    if (ListBox1->listCount() == 0) {
        logLine(QStringLiteral("the navigation tree is not built yet; no list load was started"));
        return;
    }
    ListBox1->setListIndex(0);
}

void Window1::sortGaugeListByIdent() {
    ListeListBox1->setSortedColumn(1);
    ListeListBox1->sort();
}

Window1::StartSteps& Window1::startSteps() {
    static StartSteps steps;
    return steps;
}

void Window1::Event_Open() {
    if (startSteps().open) startSteps().open(*this);
}

void Window1::stopBackgroundJob() {
    if (!App.bgjrunning) return;
    // The scan only rebuilds the certificate-file list, which the next
    // scan rebuilds again: stop it and end the run in order, so that the
    // backup copy goes and the next start does not restore it over this
    // run's work.
    ClassLoadKSFiles::abandon();
    App.bgjrunning = false;
    ProgressWheel1->setVisible(false);
}

void Window1::endWithoutQuestion() {
    noQuestion_ = true;
    close();
    QCoreApplication::exit(0);
}

bool Window1::Event_CancelClose(bool) {
    // An unsent e-mail draft is asked about as its own window's close box does.
    if (!noQuestion_ && !closeWindowEmail()) return true;
    if (App.bgjrunning) {
        const bool de = App.sprachversion == 0;
        const QString message =
            de ? QString::fromUtf8(
                     "Tarvelo führt momentan Hintegrundfunktionen aus. Möchten Sie Tarvelo trotzdem "
                     "beenden?")
               : QStringLiteral(
                     "Tarvelo is running a background job. Nevertheless would you realy like to quit?");
        const QString explanation =
            de ? QString::fromUtf8("Beim Beenden gehen möglicherweise wichtige Daten verloren.")
               : QStringLiteral("If you quit you probably loose important data.");
        const QStringList buttons =
            de ? QStringList{QStringLiteral("Beenden"), QStringLiteral("Nicht beenden")}
               : QStringList{QStringLiteral("Quit"), QStringLiteral("Don't quit")};
        const int answer =
            noQuestion_ ? 0
                        : controls::askQuestion(QString(), message + QStringLiteral("\n\n") + explanation,
                                                buttons, 0, 1);
        if (answer == 1) return true;
        stopBackgroundJob();
    }
    if (App.connected == 0 && startSteps().closeDatabase) startSteps().closeDatabase();
    return false;
}

void Window1::Event_Close() {
    QCoreApplication::exit(0);
}

bool Window1::_MenuAblagelogin_Action() {
    if (startSteps().showLogin) startSteps().showLogin();
    return false;
}
