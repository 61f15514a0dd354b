#pragma once

#include "app/Application.h"
#include "controls/Buttons.h"
#include "controls/Layout.h"
#include "controls/ListBox.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <initializer_list>

namespace masterdata {

// A list with its shown columns, headings and widths; further cells of a row
// are kept by the list without being shown.
inline controls::ListBox* makeList(QWidget* parent, std::initializer_list<const char*> headings,
                                   const char* widths) {
    auto* list = new controls::ListBox(parent);
    list->setColumnCount(int(headings.size()));
    list->setHasHeading(true);
    int column = 0;
    for (const char* h : headings)
        list->setHeading(column++, QString::fromUtf8(h));
    list->setColumnWidths(QString::fromLatin1(widths));
    return list;
}

inline controls::PushButton* makeAddButton(QWidget* parent) {
    return new controls::PushButton(QString::fromUtf8("Einfügen"), parent);
}

using controls::place;

// Every second row, the first included, in the list colour while the
// preference asks for coloured rows; read at each paint, so a change of the
// preference shows at the next repaint. The bottom pixel line stays clear and
// the list still draws selection and text over the fill.
inline void stripeRows(controls::ListBox* list) {
    list->setCellBackgroundPaintHook([](QPainter& g, int row, int, const QSize& cell) {
        if (!App.pref_listboxcolor) return false;
        if (row % 2 == 0)
            g.fillRect(0, 0, cell.width(), cell.height() - 1, QColor(App.rgb_r, App.rgb_g, App.rgb_b));
        return false;
    });
}

// The frame both master-data windows share: fixed size, close box only,
// centred on the main screen, 12-point text.
inline void frameWindow(QWidget* w, const QString& title) {
    w->setWindowTitle(title);
    w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    w->setFixedSize(620, 385);
    QFont f = w->font();
    f.setPointSize(12);
    w->setFont(f);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
}

} // namespace masterdata
