#pragma once

#include <QWidget>

class QToolButton;

// A pair of small up/down arrows that never take the keyboard focus.
class LittleArrows : public QWidget {
    Q_OBJECT
  public:
    explicit LittleArrows(QWidget* parent = nullptr);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

  signals:
    void Up();
    void Down();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* up_;
    QToolButton* down_;
};
