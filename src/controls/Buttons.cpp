/*
 * Builds the two button kinds on Qt's own and passes clicked on as action. For a bevel button Qt
 * runs nextCheckState before it emits clicked, so slots on action already see the new value. A
 * push button's Escape key is a shortcut that exists just while it is the cancel button.
 */
#include "controls/Buttons.h"

#include <QShortcut>

namespace controls {

namespace {
void setPointSize(QWidget* w, int points) {
    if (points <= 0) return;
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}
} // namespace

BevelButton::BevelButton(QWidget* parent) : BevelButton(QString(), parent) {}

BevelButton::BevelButton(const QString& caption, QWidget* parent) : QToolButton(parent) {
    setText(caption);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, &BevelButton::action);
}

void BevelButton::setTextSize(int points) {
    setPointSize(this, points);
}

void BevelButton::nextCheckState() {
    switch (type_) {
    case ButtonType::Push:
        // The button is checkable, so Qt's own version would flip it here.
        break;
    case ButtonType::Toggle:
        setChecked(!isChecked());
        break;
    case ButtonType::Sticky:
        setChecked(true);
        break;
    }
}

PushButton::PushButton(QWidget* parent) : PushButton(QString(), parent) {}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &PushButton::action);
}

void PushButton::setCancel(bool on) {
    if (on == isCancel()) return;
    if (on) {
        cancel_ = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] {
            // A hidden or disabled button ignores Escape; otherwise animateClick leads to clicked
            // and action.
            if (isEnabled() && isVisible()) animateClick();
        });
        cancel_->setContext(Qt::WindowShortcut);
    } else {
        delete cancel_;
        cancel_ = nullptr;
    }
}

void PushButton::setTextSize(int points) {
    setPointSize(this, points);
}

} // namespace controls
