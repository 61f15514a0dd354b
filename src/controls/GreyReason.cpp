/*
 * Adds a reason to the tooltip of a disabled control: tellWhyGrey() hangs an event filter on the
 * control, and the filter answers its tooltip events with the control's own tip and the text the
 * callback gives at that moment.
 */
#include "controls/GreyReason.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>

namespace controls {

namespace {

class GreyReason : public QObject {
  public:
    // The control becomes the QObject parent, so the filter is deleted together with it.
    GreyReason(QWidget* control, std::function<QString()> why) : QObject(control), why_(std::move(why)) {}

    QString tip(const QWidget* control) const {
        const QString why = control->isEnabled() ? QString() : why_();
        const QString own = control->toolTip();
        if (why.isEmpty()) return own;
        return own.isEmpty() ? why : own + QLatin1Char('\n') + why;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* control = qobject_cast<QWidget*>(watched);
        // False passes the event on, so an enabled control shows its plain tip as usual.
        if (event->type() != QEvent::ToolTip || !control || control->isEnabled()) return false;
        const QString text = tip(control);
        if (text.isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, control);
        return true;
    }

  private:
    std::function<QString()> why_;
};

} // namespace

void tellWhyGrey(QWidget* control, std::function<QString()> why) {
    if (!control) return;
    auto* reason = new GreyReason(control, std::move(why));
    control->installEventFilter(reason);
}

} // namespace controls
