#pragma once

#include "controls/HLBClass.h"

#include <QString>

// The navigation tree of the main window: a hierarchical list box that also
// remembers the language its fixed rows were written in, so that a chosen row
// is known by its place in the tree and its caption in that language.
class NavigationTree : public controls::HLBClass {
  public:
    using controls::HLBClass::HLBClass;

    // The language flag the fixed rows were built with (0 German, else English).
    int builtLanguage = 0;
};

namespace navtree {

// The rows of the tree, fixed ones in their order, then the stored searches.
enum class Node {
    None, // no row, or a row the tree does not know
    Type,
    Ident,
    CostCentre,
    Issued,
    Locked,
    External,
    Certificate,
    Due,
    DueToday,
    DueTomorrow,
    DueThisWeek,
    DueNextWeek,
    DueThisMonth,
    DueNextMonth,
    Stored,
    Scrapped,
    SmartSearch,
    StoredSearch, // a child of "SmartSearch"
};

// The folder that holds the stored searches, in both languages.
inline const QString SmartSearchFolder = QStringLiteral("SmartSearch");

// The caption of a fixed row (empty for None and StoredSearch).
QString caption(Node node, int language);

// What choosing a row means for the gauge list.
struct View {
    int kind = 0;               // App.findtype and App.selecttype
    int period = 0;             // App.selecttypeoption (not written for a stored search)
    bool searchEnabled = false; // the search field
    int searchMode = 0;         // App.dwsearchfieldmode
    bool popupEnabled = false;  // the gauge-type filter
    bool loads = false;         // starts a list load of its own
};
View viewOf(Node node);

// The row's node: a child of "SmartSearch" is always a stored search; the
// fixed rows are known by their level, parent and caption in the language
// the tree was built in.
Node nodeAt(const NavigationTree& tree, int row);

} // namespace navtree
