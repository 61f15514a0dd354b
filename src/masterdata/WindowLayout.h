#pragma once

#include "controls/Buttons.h"
#include "controls/ListBox.h"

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

} // namespace masterdata
