#pragma once

// What the user reads when the pointer rests on a control: its tip as the
// toolkit shows it, none where it shows none.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QPoint>
#include <QString>
#include <QToolTip>
#include <QWidget>

namespace testenv {

inline QString tipOf(QWidget* c) {
    // The last tip goes at once, as the pointer leaving it would take it.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->inherits("QTipLabel")) t->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QPoint at = c->rect().center();
    QHelpEvent hover(QEvent::ToolTip, at, c->mapToGlobal(at));
    QApplication::sendEvent(c, &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace testenv
