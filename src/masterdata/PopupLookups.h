#pragma once

// The look-ups of masterdata/ops/Lookups.h read from a popup of a window.

#include "controls/PopupMenu.h"
#include "masterdata/ops/Lookups.h"

namespace masterdata {

// The popup's chosen row: its text and its tag (-1 without a chosen row or tag).
inline PopupChoice choiceOf(const controls::PopupMenu& popup) {
    PopupChoice choice{popup.text(), -1};
    const int row = popup.listIndex();
    if (row < 0) return choice;
    const QVariant tag = popup.rowTag(row);
    if (tag.isValid() && !tag.isNull()) choice.tag = static_cast<int>(tag.toDouble());
    return choice;
}

} // namespace masterdata

inline int ReadPopupHersteller(const controls::PopupMenu& popup) {
    return ReadPopupHersteller(masterdata::choiceOf(popup));
}
inline int ReadPopupKatalog(const controls::PopupMenu& popup, bool intern) {
    return ReadPopupKatalog(masterdata::choiceOf(popup), intern);
}
inline int ReadPopupKST(const controls::PopupMenu& popup) {
    return ReadPopupKST(masterdata::choiceOf(popup));
}
inline int ReadPopupPMTyp(const controls::PopupMenu& popup) {
    return ReadPopupPMTyp(masterdata::choiceOf(popup));
}
inline int ReadPopupUser(const controls::PopupMenu& popup) {
    return ReadPopupUser(masterdata::choiceOf(popup));
}
