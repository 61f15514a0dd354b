#pragma once

// Helpers shared by the page builders of the main window.

#include "controls/StaticText.h"
#include "mainwindow/Window1.h"

#include <QFont>

namespace w1 {

inline constexpr int L = Window1::LockLeft;
inline constexpr int T = Window1::LockTop;
inline constexpr int R = Window1::LockRight;
inline constexpr int B = Window1::LockBottom;

// Text sizes of the layout are pixel heights of the system font.
inline void setTextSize(QWidget* w, int size) {
    if (size <= 0) return;
    QFont f = w->font();
    f.setPixelSize(size);
    w->setFont(f);
}

inline void setBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

inline void setFocusOrder(QWidget* w, int order) {
    w->setProperty("focusOrder", order);
}

// A label as the layout gives it: one line, not selectable.
inline void labelText(controls::StaticText* s, const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    s->setText(text);
    s->setAlignment(align | Qt::AlignVCenter);
    s->setTextInteractionFlags(Qt::NoTextInteraction);
}

} // namespace w1

template <class T>
T* Window1::make(const char* name, int page, int x, int y, int w, int h, int anchors, int textSize) {
    T* c = new T(content_);
    place(c, name, page, x, y, w, h, anchors, textSize);
    return c;
}

#include "core/Log.h"

#include <QSet>

namespace w1 {

// A handler or operation whose subsystem is not built yet: it does nothing
// but say so in the log, once per run so that paint and change events do not
// flood it.
inline void notBuilt(const char* name) {
    static QSet<QString> logged;
    const QString n = QString::fromLatin1(name);
    if (logged.contains(n)) return;
    logged.insert(n);
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(n));
}

} // namespace w1
