/*
 * Builds the main window's navigation tree in two steps that share ListBox1: first the fixed rows
 * and folders, then the stored searches as sub rows of the last folder. LoadHListbox has to run
 * first, because it deletes the old hierarchy and creates the folder that DCFAddCustomMenuItems
 * names as parent.
 */
#include "mainwindow/HListbox.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "db/NilObject.h"
#include "mainwindow/Window1.h"
#include "search/ops/CustomFind.h"

using navtree::Node;

void LoadHListbox() {
    NavigationTree* tree = Window1::get()->ListBox1;
    // There are two caption sets: a sprachversion of 2 gives the same tree as 1.
    const int language = App.sprachversion == 0 ? 0 : 1;
    tree->DeleteHierarchy();
    tree->RedrawHierarchy();
    tree->builtLanguage = language;
    for (Node n : {Node::Type, Node::Ident, Node::CostCentre, Node::Issued, Node::Locked, Node::External,
                   Node::Certificate})
        tree->AddHRow(navtree::caption(n, language));
    // One string is both the folder's title and the parent key of its six sub rows, so both calls
    // must get the same text.
    const QString due = navtree::caption(Node::Due, language);
    tree->AddHFolder(due);
    for (Node n : {Node::DueToday, Node::DueTomorrow, Node::DueThisWeek, Node::DueNextWeek,
                   Node::DueThisMonth, Node::DueNextMonth})
        tree->AddSubRowByParent(due, 0, navtree::caption(n, language));
    tree->AddHRow(navtree::caption(Node::Stored, language));
    // The English tree always lists the scrapped gauges.
    if (language != 0 || App.pref_optionverschrottet)
        tree->AddHRow(navtree::caption(Node::Scrapped, language));
    tree->AddHFolder(navtree::SmartSearchFolder);
}

void DCFAddCustomMenuItems() {
    try {
        const std::optional<QStringList> names = DCFCustomFindNames();
        if (!names) return;
        NavigationTree* tree = Window1::get()->ListBox1;
        for (const QString& name : *names)
            tree->AddSubRowByParent(navtree::SmartSearchFolder, 0, name);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:DCFAddCustomMenuItems"));
    }
}
