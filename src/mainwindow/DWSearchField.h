#pragma once

#include <QLineEdit>

class QAction;
class QMenu;

// The search field of the main window: a line with an optional cancel button
// and an optional menu of recent searches. Return starts a search
// (BeginSearch) with the text trimmed of blanks; on a blank text it raises
// BeginEmptySearch instead. Choosing a menu entry raises Action with its text.
class DWSearchField : public QLineEdit {
    Q_OBJECT
  public:
    explicit DWSearchField(QWidget* parent = nullptr);

    bool HasCancelButton() const { return hasCancel_; }
    void setHasCancelButton(bool on);
    bool HasMenu() const { return hasMenu_; }
    void setHasMenu(bool on);
    bool LiveSearch() const { return live_; }
    void setLiveSearch(bool on) { live_ = on; }
    bool UseFocusRing() const { return focusRing_; }
    void setUseFocusRing(bool on);
    void Refresh() { repaint(); }

    // Recent searches shown in the menu, newest first.
    QStringList recentSearches() const { return recent_; }

    // The Edit menu's commands act on the field while it has the focus.
    void attachEditMenu(QAction* copy, QAction* cut, QAction* clear, QAction* paste);
    // Clear: the selection replaced by nothing.
    void clearSelection();

  signals:
    // The search text; the receiver's result is not needed by the field.
    void BeginSearch(const QString& text);
    void BeginEmptySearch();
    void Action(const QString& menuText);

  private:
    void startSearch();
    void rebuildMenu();

    bool hasCancel_ = false;
    bool hasMenu_ = false;
    bool live_ = false;
    bool focusRing_ = false;
    QStringList recent_;
    QAction* menuAction_ = nullptr;
    QMenu* menu_ = nullptr;
};
