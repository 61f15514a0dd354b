#pragma once

#include <QAction>
#include <QPixmap>
#include <QToolBar>

#include <functional>

namespace controls {

// One item of a toolbar: a button or a separator, known by its name.
class ToolItem : public QAction {
    Q_OBJECT
  public:
    enum class Kind { Button, Separator };

    ToolItem(const QString& name, Kind kind, QObject* parent);

    QString name() const { return objectName(); }
    Kind kind() const { return kind_; }
    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    // The tip shown while the pointer rests on the item; empty: no tip.
    QString helpTag() const { return helpTag_; }
    void setHelpTag(const QString& tag);

  private:
    Kind kind_;
    QString helpTag_;
};

// The main window's toolbar: ten buttons in four groups divided by three
// separators, each item kept in the field of its name. A click on an enabled
// button is reported by action() with the item; the window tells the items
// apart by their names.
class Toolbar1 : public QToolBar {
    Q_OBJECT
  public:
    using PictureSource = std::function<QPixmap(const QString& fileName)>;

    // pictures gives each button its icon by file name; a null picture leaves the button without one.
    explicit Toolbar1(QWidget* parent = nullptr, PictureSource pictures = {});

    ToolItem* TBUp = nullptr;
    ToolItem* TBDown = nullptr;
    ToolItem* ToolItem6 = nullptr;
    ToolItem* TBCheckout = nullptr;
    ToolItem* TBLock = nullptr;
    ToolItem* TBChange = nullptr;
    ToolItem* TBExtern = nullptr;
    ToolItem* TBAuslagern = nullptr;
    ToolItem* ToolItem3 = nullptr;
    ToolItem* TBOptions = nullptr;
    ToolItem* TBLists = nullptr;
    ToolItem* ToolItem2 = nullptr;
    ToolItem* TBHelp = nullptr;

    // The items in the order shown.
    QList<ToolItem*> items() const;
    ToolItem* item(const QString& name) const;

  signals:
    void action(controls::ToolItem* item);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace controls
