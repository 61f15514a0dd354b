/*
 * Keeps one table of the tree's fixed rows and answers three questions from it: a node's caption,
 * the list view a node stands for, and which node a selected row is. caption() and nodeAt() read
 * the same texts, so recognising a row depends on builtLanguage naming the language the rows were
 * written in.
 */
#include "mainwindow/NavigationTree.h"

namespace navtree {

namespace {

struct Row {
    Node node;
    const char* german;
    const char* english;
    // True for the period rows below Due. nodeAt() compares it with the row's place, so a
    // top-level row never matches a period caption.
    bool dueChild;
    View view;
};

// kind, period, search field enabled, search mode, filter enabled, loads.
// The three search categories list their view for the empty search text, so
// the list never shows another category's rows under them.
const Row kRows[] = {
    {Node::Type, "PM-Typ", "Gage-Type", false, {0, 0, true, 0, true, true}},
    {Node::Ident, "Ident-Nr.", "Ident-No.", false, {1, 0, true, 1, false, true}},
    {Node::CostCentre, "Kostenstelle", "Location", false, {2, 0, true, 1, false, true}},
    {Node::Issued, "Ausgegeben", "Checked out", false, {3, 0, false, 0, false, true}},
    {Node::Locked, "Gesperrt", "Locked", false, {4, 0, false, 0, false, true}},
    {Node::External, "Extern", "External", false, {5, 0, false, 0, false, true}},
    {Node::Certificate, "Kalibrierschein", "Calibr. certificate", false, {6, 0, true, 1, false, true}},
    {Node::Due, "Fällig", "Due", false, {7, 0, false, 0, false, true}},
    {Node::DueToday, "Heute", "Today", true, {7, 1, false, 0, false, true}},
    {Node::DueTomorrow, "Morgen", "Tomorrow", true, {7, 2, false, 0, false, true}},
    {Node::DueThisWeek, "Diese Woche", "This Week", true, {7, 3, false, 0, false, true}},
    {Node::DueNextWeek, "Nächste Woche", "Next Week", true, {7, 4, false, 0, false, true}},
    {Node::DueThisMonth, "Diesen Monat", "This Month", true, {7, 5, false, 0, false, true}},
    {Node::DueNextMonth, "Nächsten Monat", "Next Month", true, {7, 6, false, 0, false, true}},
    {Node::Stored, "Ausgelagert", "Stored", false, {8, 0, false, 0, false, true}},
    {Node::Scrapped, "Verschrottet", "Scaped", false, {9, 0, false, 0, false, true}},
    {Node::SmartSearch, "SmartSearch", "SmartSearch", false, {10, 0, false, 0, false, false}},
};

// Language 0 gives German and any other value English. The captions hold umlauts, hence the UTF-8
// conversion.
QString text(const Row& r, int language) {
    return QString::fromUtf8(language == 0 ? r.german : r.english);
}

} // namespace

QString caption(Node node, int language) {
    for (const Row& r : kRows)
        if (r.node == node) return text(r, language);
    return QString();
}

View viewOf(Node node) {
    // Stored searches carry free names and so have no table row. Their kind 11 falls in the range
    // above 10 that RefreshListbox() runs as a stored search.
    if (node == Node::StoredSearch) return {11, 0, false, 0, false, true};
    for (const Row& r : kRows)
        if (r.node == node) return r.view;
    // The default view has kind 0 like Type, but loads is false, so only that flag tells the two
    // apart.
    return {};
}

Node nodeAt(const NavigationTree& tree, int row) {
    if (row < 0 || row >= tree.listCount()) return Node::None;
    const int level = tree.RowLevel(row);
    const QString parent = tree.RowParent(row);
    const QString name = tree.RowName(row);
    const int language = tree.builtLanguage;
    // Tested before any caption, because a stored search may be named like a fixed row: one called
    // "Heute" still gives StoredSearch.
    if (level == 1 && parent == SmartSearchFolder) return Node::StoredSearch;
    // With language 0, "Heute" at level 1 under "Fällig" sets underDue and matches DueToday; under
    // another parent the next check gives None.
    const bool underDue = level == 1 && parent == caption(Node::Due, language);
    if (level != 0 && !underDue) return Node::None;
    for (const Row& r : kRows)
        if (r.dueChild == underDue && text(r, language) == name) return r.node;
    return Node::None;
}

} // namespace navtree
