/*
 * Turns QComboBox's own index signal into change(), which is sent only while muted_ is zero. The
 * row methods raise muted_ around their edits, since the combo box moves its index by itself when
 * rows come and go, and then send change() themselves where the choice was lost.
 */
#include "controls/PopupMenu.h"

namespace controls {

namespace {
// The role under which addItem() stores its user data, so rowTag() finds the tags given to
// addRow().
constexpr int TagRole = Qt::UserRole;
}

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!muted_) emit change();
    });
}

void PopupMenu::addRow(const QString& text) {
    addRow(text, QVariant());
}

void PopupMenu::addRow(const QString& text, const QVariant& tag) {
    const int before = currentIndex();
    ++muted_;
    addItem(text, tag);
    if (before < 0) setCurrentIndex(-1); // the combo box would choose the first row by itself
    --muted_;
}

void PopupMenu::insertRow(int row, const QString& text) {
    const int before = currentIndex();
    ++muted_;
    insertItem(row, text);
    if (before < 0) setCurrentIndex(-1);
    --muted_;
}

// When the chosen row goes, QComboBox moves on to a neighbour. That step and the one to -1 are
// both muted, so listeners get one change() and find no row chosen.
void PopupMenu::removeRow(int row) {
    if (row < 0 || row >= count()) return;
    const int before = currentIndex();
    ++muted_;
    removeItem(row);
    --muted_;
    if (row == before) {
        // The chosen row is gone: nothing is chosen now.
        ++muted_;
        setCurrentIndex(-1);
        --muted_;
        emit change();
    }
}

void PopupMenu::deleteAllRows() {
    // Read before clear(), which leaves the index at -1; a menu with no row chosen sends nothing.
    const int before = currentIndex();
    ++muted_;
    clear();
    --muted_;
    if (before >= 0) emit change();
}

QVariant PopupMenu::rowTag(int row) const {
    return itemData(row, TagRole);
}

void PopupMenu::setRowTag(int row, const QVariant& tag) {
    if (row >= 0 && row < count()) setItemData(row, tag, TagRole);
}

void PopupMenu::setListIndex(int row) {
    // -1 is let through and takes the choice away; other indexes outside the rows leave the choice
    // as it was.
    if (row < -1 || row >= count()) return;
    setCurrentIndex(row);
}

bool PopupMenu::setListIndexByTag(const QVariant& tag) {
    for (int i = 0; i < count(); ++i) {
        if (rowTag(i) == tag) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QString PopupMenu::text() const {
    return currentIndex() >= 0 ? currentText() : QString();
}

bool PopupMenu::setText(const QString& text) {
    const int i = findText(text, Qt::MatchExactly);
    if (i < 0) return false;
    setCurrentIndex(i);
    return true;
}

} // namespace controls
