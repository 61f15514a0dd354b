/*
 * Shows local help pages in a single window laid out by a HelpConfig. get() creates the window and
 * then calls Event_Open, which fills the tree from the configured nodes and selects the starting
 * row. A change of row goes through ListBox1_Change to LoadHelpText, which finds the row's title
 * in the index and loads the page belonging to it. The configured places also serve as the base
 * for every resize.
 */
#include "help/HelpWindow.h"

#include "controls/Dialogs.h"
#include "controls/Layout.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTreeView>
#include <QUrl>

namespace help {

namespace {
// A QPointer turns null by itself when the window is destroyed, so it cannot be left pointing at a
// deleted window.
QPointer<WindowHelp> g_instance;
}

WindowHelp* WindowHelp::instance() {
    return g_instance.data();
}

// make is called only when a window has to be built; one that is already open keeps its
// configuration.
WindowHelp* WindowHelp::get(const std::function<HelpConfig()>& make) {
    if (!g_instance) {
        auto* w = new WindowHelp(make());
        // Pages loaded while the window opens go into this window.
        g_instance = w;
        w->Event_Open();
    }
    return g_instance;
}

// The parameter has been moved from, so the body must read config_ and not config.
WindowHelp::WindowHelp(HelpConfig config) : QWidget(nullptr, Qt::Window), config_(std::move(config)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(config_.objectName);
    setWindowTitle(config_.title);
    resize(config_.size);
    setMinimumSize(config_.minimumSize);
    setMaximumSize(32000, 32000);
    // Centring needs the final size, so it follows resize(). On a free area of 1920 by 1040 at the
    // origin, a window of 800 by 600 has its corner placed at 559, 219.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    PushButton1 = new controls::PushButton(config_.buttonCaption, this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(config_.buttonPlace);
    controls::setPixelFont(PushButton1, 12); // the layout's points, one pixel each
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);

    ListBox1 = new controls::HLBClass(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(config_.treePlace);
    ListBox1->setColumnCount(1);
    ListBox1->setHierarchical(true);
    ListBox1->setSelectionType(controls::ListBox::SelectionType::Single);
    controls::setPixelFont(ListBox1->treeWidget(), 12);
    ListBox1->setGridLines(false);
    ListBox1->treeWidget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->treeWidget()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The colour is asked for at each cell paint, so a changed colour shows at the next repaint;
    // an empty answer leaves the background as it is. The hook owns a copy of the function and
    // does not reach back into the window.
    if (config_.cellColour) {
        auto colour = config_.cellColour;
        ListBox1->setCellBackgroundPaintHook([colour](QPainter& g, int, int, const QSize& cell) {
            if (const std::optional<QColor> c = colour()) g.fillRect(QRect(QPoint(0, 0), cell), *c);
            return false;
        });
    }

    HTMLViewer1 = new QTextBrowser(this);
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    HTMLViewer1->setGeometry(config_.viewPlace);
    // Our own pages only: links elsewhere are not followed inside the view.
    HTMLViewer1->setOpenExternalLinks(false);
    HTMLViewer1->setOpenLinks(true);

    setTabOrder(PushButton1, ListBox1);
    setTabOrder(ListBox1, HTMLViewer1);

    // The signals are connected before get() calls Event_Open, so a change signalled by the first
    // selection finds its handler.
    connect(PushButton1, &controls::PushButton::action, this, &WindowHelp::PushButton1_Action);
    connect(ListBox1, &controls::ListBox::change, this, &WindowHelp::ListBox1_Change);
}

void WindowHelp::Event_Open() {
    ListBox1->DeleteHierarchy();
    ListBox1->RedrawHierarchy();
    // Holds the title of the latest folder. Sub-rows are attached by that title, so in the
    // configured tree a folder must come before its sub-rows: Folder "B" followed by SubRow "C"
    // puts C under B.
    QString folder;
    for (const HelpNode& n : config_.tree) {
        switch (n.kind) {
        case HelpNode::Row:
            ListBox1->AddHRow(n.title);
            break;
        case HelpNode::Folder:
            ListBox1->AddHFolder(n.title);
            folder = n.title;
            break;
        case HelpNode::SubRow:
            ListBox1->AddSubRowByParent(folder, 0, n.title);
            break;
        }
    }
    // Rows count from 0; a negative or too large openRow leaves the tree without a starting
    // selection.
    if (config_.openRow >= 0 && config_.openRow < ListBox1->listCount())
        ListBox1->setSelected(config_.openRow, true);
}

// With no row selected the title is empty. LoadHelpText is still called, since it may have to
// report a missing folder.
void WindowHelp::ListBox1_Change() {
    const int row = ListBox1->listIndex();
    LoadHelpText(row < 0 ? QString() : ListBox1->RowName(row));
}

void WindowHelp::PushButton1_Action() {
    close();
}

// A plain QWidget does not press its default button on Return as a QDialog does, so it is done
// here. Keys arrive once the focused control has left them unhandled.
void WindowHelp::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PushButton1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WindowHelp::closeEvent(QCloseEvent* event) {
    // The base class runs first because its verdict is needed below: a window whose close is
    // refused remains the current one.
    QWidget::closeEvent(event);
    // The next opening builds a fresh window, even before this one is gone.
    if (event->isAccepted() && g_instance == this) g_instance = nullptr;
}

// Offsets are taken from the configured size, not the previous one, so repeated resizing adds up
// no error. Going from 800 by 600 to 900 by 650 makes the page view 100 wider and 50 taller, the
// tree 50 taller, and moves the button by both. Qt holds back the resize event of a hidden widget
// until it is shown, so the constructor's resize() does not arrive before the controls exist.
void WindowHelp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int dx = width() - config_.size.width();
    const int dy = height() - config_.size.height();
    ListBox1->setGeometry(config_.treePlace.adjusted(0, 0, 0, dy));
    HTMLViewer1->setGeometry(config_.viewPlace.adjusted(0, 0, dx, dy));
    PushButton1->setGeometry(config_.buttonPlace.translated(dx, dy));
}

void WindowHelp::LoadHelpText(const QString& title) {
    // The folder is asked for again at each load, so a change of folder takes effect without
    // reopening the window.
    const QString folder = config_.folder ? config_.folder() : QString();
    const bool folderThere = !folder.isEmpty() && QFileInfo(folder).isDir();
    // With folderBeforeTitle a missing folder is reported even for an empty or unknown title;
    // without it such titles return silently before the folder matters.
    if (config_.folderBeforeTitle && !folderThere) {
        controls::msgBox(config_.missingMessage);
        return;
    }
    const auto it = std::find_if(config_.index.begin(), config_.index.end(),
                                 [&](const HelpTopic& t) { return t.title == title; });
    // Rows with no index entry, such as a heading, leave the current page in place.
    if (title.isEmpty() || it == config_.index.end()) return;
    const QString page = QDir(folder).filePath(it->page);
    // Without pageMustExist a missing file is not reported here and its address goes to the viewer
    // all the same.
    if (!folderThere || (config_.pageMustExist && !QFileInfo(page).isFile())) {
        controls::msgBox(config_.missingMessage);
        return;
    }
    // fromLocalFile keeps characters such as # in a path from being read as part of the URL's
    // syntax.
    HTMLViewer1->setSource(QUrl::fromLocalFile(page));
    shownPage_ = it->page;
}

} // namespace help
