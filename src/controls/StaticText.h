#pragma once

#include <QLabel>

namespace controls {

// A label.
class StaticText : public QLabel {
    Q_OBJECT
  public:
    explicit StaticText(QWidget* parent = nullptr);
    explicit StaticText(const QString& text, QWidget* parent = nullptr);

    // text() and setText() are QLabel's.
    void setTextColor(const QColor& color);
    QColor textColor() const;
    void setBold(bool on);
    bool bold() const { return font().bold(); }
    void setTextSize(int points);
    void setTextFont(const QString& family);
    // Redraws at once, so text written inside a long loop shows before it goes on.
    void refresh() { repaint(); }

    // A wrapped text in a box of fixed size: drawn in a smaller size (down to
    // 7 points, or 9 pixels for a font set in pixels) where the box cannot
    // hold it, and its last line ended with
    // "…" where even that is not enough, never cut at the box's edge.
    void setFitToBox(bool on);
    // The font the text is drawn in, and whether all of it shows.
    QFont shownFont() const;
    bool showsAll() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool fit_ = false;
};

} // namespace controls
