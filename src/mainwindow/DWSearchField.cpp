/*
 * A single-line search entry that turns the return key into one of two signals and can offer
 * recent searches in a popup menu. Return runs startSearch, which records the text when the menu
 * is on and has rebuildMenu lay out the entries anew from the list. Picking an entry only emits
 * Action with its text; the field's content stays as it is.
 */
#include "mainwindow/DWSearchField.h"

#include "controls/EditField.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

DWSearchField::DWSearchField(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // What is searched for is what was pasted, whole.
    setMaxLength(controls::WholeText);
    // The field takes the focus by its own click, not by the tab key.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QLineEdit::returnPressed, this, &DWSearchField::startSearch);
}

void DWSearchField::setHasCancelButton(bool on) {
    hasCancel_ = on;
    setClearButtonEnabled(on);
}

void DWSearchField::setHasMenu(bool on) {
    hasMenu_ = on;
    // Built on the first switch-on only; later calls just show or hide the icon, so the recent
    // searches outlast a switch-off.
    if (on && !menuAction_) {
        menu_ = new QMenu(this);
        menuAction_ = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), LeadingPosition);
        connect(menuAction_, &QAction::triggered, this,
                [this] { menu_->popup(mapToGlobal(QPoint(0, height()))); });
        rebuildMenu();
    }
    if (menuAction_) menuAction_->setVisible(on);
}

void DWSearchField::setUseFocusRing(bool on) {
    focusRing_ = on;
    setAttribute(Qt::WA_MacShowFocusRect, on);
}

void DWSearchField::attachEditMenu(QAction* copyItem, QAction* cutItem, QAction* clearItem,
                                   QAction* pasteItem) {
    auto bind = [this](QAction* item, auto fn) {
        if (!item) return;
        connect(item, &QAction::triggered, this, [this, fn] {
            // The menu items act on this field only while it has the focus.
            if (hasFocus()) (this->*fn)();
        });
    };
    bind(copyItem, &QLineEdit::copy);
    bind(cutItem, &QLineEdit::cut);
    bind(clearItem, &DWSearchField::clearSelection);
    bind(pasteItem, &QLineEdit::paste);
}

void DWSearchField::clearSelection() {
    // Inserting an empty text deletes just the selection, where clear() would empty the whole
    // field.
    if (hasSelectedText()) insert(QString());
}

void DWSearchField::startSearch() {
    // A blank text starts no search but asks for the list without one; the
    // search gets the text without the blanks around it.
    const QString t = text().trimmed();
    if (t.isEmpty()) {
        emit BeginEmptySearch();
        return;
    }
    if (hasMenu_) {
        // A repeated search moves to the front instead of appearing twice: searching b with a, b
        // kept gives b, a.
        recent_.removeAll(t);
        recent_.prepend(t);
        while (recent_.size() > 10)
            recent_.removeLast();
        rebuildMenu();
    }
    emit BeginSearch(t);
}

void DWSearchField::rebuildMenu() {
    if (!menu_) return;
    menu_->clear();
    for (const QString& r : recent_) {
        QAction* a = menu_->addAction(r);
        connect(a, &QAction::triggered, this, [this, r] { emit Action(r); });
    }
    if (recent_.isEmpty()) menu_->addAction(QStringLiteral("-"))->setEnabled(false);
}
