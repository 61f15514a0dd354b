#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace controls {

// A drawing area: the paint hook draws it whenever it needs drawing, over the
// backdrop picture when there is one.
class Canvas : public QWidget {
    Q_OBJECT
  public:
    using PaintHook = std::function<void(QPainter& g)>;
    // Returning true keeps the mouse: mouseDrag() and mouseUp() follow.
    using MouseDownHook = std::function<bool(int x, int y)>;

    explicit Canvas(QWidget* parent = nullptr);

    void setPaintHook(PaintHook hook);
    void setMouseDownHook(MouseDownHook hook) { mouseDownHook_ = std::move(hook); }
    QPixmap backdrop() const { return backdrop_; }
    void setBackdrop(const QPixmap& picture);
    // Draws at once.
    void refresh() { repaint(); }

  signals:
    void mouseDrag(int x, int y);
    void mouseUp(int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    PaintHook paintHook_;
    MouseDownHook mouseDownHook_;
    QPixmap backdrop_;
    bool tracking_ = false;
};

} // namespace controls
