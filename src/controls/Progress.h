#pragma once

#include <QDialog>
#include <QProgressBar>

#include <functional>

class QLabel;
class QTimer;

namespace controls {

// A progress bar. A maximum of 0 shows a running bar without a known end.
class ProgressBar : public QProgressBar {
    Q_OBJECT
  public:
    // Returning true takes the click.
    using MouseDownHook = std::function<bool(int x, int y)>;

    explicit ProgressBar(QWidget* parent = nullptr);

    // value(), setValue(), maximum() and setMaximum() are QProgressBar's.
    void setMouseDownHook(MouseDownHook hook) { mouseDownHook_ = std::move(hook); }

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    MouseDownHook mouseDownHook_;
};

// A small turning wheel that shows work going on while it is visible.
class ProgressWheel : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressWheel(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }
    int step() const { return step_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QTimer* timer_;
    int step_ = 0;
};

// A small window with a fixed title, a message and a bar (or, with a maximum of 0,
// a wheel) that a long operation keeps up to date. It is not modal.
class ProgressWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ProgressWindow(const QString& title, QWidget* parent = nullptr);

    QString message() const;
    void setMessage(const QString& text);
    // What the work the window follows waits for, said in place of its
    // message; empty: its message again (the last one set).
    void showWaiting(const QString& text);
    int maximum() const;
    void setMaximum(int maximum);
    int value() const;
    void setValue(int value);
    bool showsWheel() const;

    QProgressBar* bar() const { return bar_; }
    ProgressWheel* wheel() const { return wheel_; }

  private:
    void fitPlacedMessage();
    void fitLaidOutMessage();

    QLabel* message_;
    QProgressBar* bar_;
    ProgressWheel* wheel_;
    QRect placed_; // the message's place in a window laid out by hand
    QString own_;  // the message set, while waiting words stand in for it
    bool waitingShown_ = false;
};

} // namespace controls
