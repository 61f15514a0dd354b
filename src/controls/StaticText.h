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
};

} // namespace controls
