#pragma once

#include <QComboBox>
#include <QVariant>

namespace controls {

// A popup menu over QComboBox. Rows hold a shown text and a row tag. Adding
// rows never chooses one (the list index stays -1 until set); change() fires
// whenever the list index changes, also when code sets it.
class PopupMenu : public QComboBox {
    Q_OBJECT
  public:
    explicit PopupMenu(QWidget* parent = nullptr);

    void addRow(const QString& text);
    void addRow(const QString& text, const QVariant& tag);
    void insertRow(int row, const QString& text);
    void removeRow(int row);
    void deleteAllRows();

    int listCount() const { return count(); }
    QString list(int row) const { return itemText(row); } // the text of a row
    QVariant rowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);

    int listIndex() const { return currentIndex(); } // -1: no row chosen
    void setListIndex(int row);
    // Chooses the first row with that tag; false (and nothing changed) when none has it.
    bool setListIndexByTag(const QVariant& tag);
    // The shown text of the chosen row, empty when none is chosen.
    QString text() const;
    // Chooses the first row with that text; false (and nothing changed) when none has it.
    bool setText(const QString& text);

  signals:
    void change();

  private:
    int muted_ = 0;
};

} // namespace controls
