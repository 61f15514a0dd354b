#include "controls/StaticText.h"

namespace controls {

StaticText::StaticText(QWidget* parent) : QLabel(parent) {}

StaticText::StaticText(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void StaticText::setTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor StaticText::textColor() const {
    return palette().color(QPalette::WindowText);
}

void StaticText::setBold(bool on) {
    QFont f = font();
    f.setBold(on);
    setFont(f);
}

void StaticText::setTextSize(int points) {
    if (points <= 0) return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

void StaticText::setTextFont(const QString& family) {
    QFont f = font();
    f.setFamily(family);
    setFont(f);
}

} // namespace controls
