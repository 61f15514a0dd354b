#pragma once

#include <QTabWidget>

namespace controls {

// A tab panel. Its value is the current page; change() fires whenever it
// changes, also when code sets it (but not when the first page is added).
class TabPanel : public QTabWidget {
    Q_OBJECT
  public:
    explicit TabPanel(QWidget* parent = nullptr);

    // Adds a page and returns it, to be the parent of the page's controls.
    QWidget* addPage(const QString& caption);
    QWidget* page(int index) const { return widget(index); }
    int pageCount() const { return count(); }
    int value() const { return currentIndex(); }
    void setValue(int index);
    QString caption(int index) const { return tabText(index); }
    void setCaption(int index, const QString& caption) { setTabText(index, caption); }

  signals:
    void change();

  private:
    int muted_ = 0;
};

} // namespace controls
