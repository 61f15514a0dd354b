/*
 * Checks a tree control on two sides: its stored entries, texts of the form
 * level,type,open,parent,name, and the rows it shows. An entry names its parent by text and sits
 * one level below it, so lookups, deletes and renames go by name and level rather than by
 * position. Several calls change the entries alone, and the rows follow at the next
 * RedrawHierarchy(), which is why tests often compare entryTexts() and names() separately. An
 * empty tree holds the single marker entry "-1", which gets no row. The last test paints the
 * control and compares pixels.
 */
#include "Screenshots.h"
#include "controls/HLBClass.h"

#include <QApplication>
#include <QPainter>
#include <QTreeView>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Reaches the internal operations and properties.
class Tree : public controls::HLBClass {
  public:
    using HLBClass::DestroyHierarchy;
    using HLBClass::leveldepth;
    using HLBClass::MyStackSize;
    using HLBClass::SizeofList;
    using HLBClass::subLevel;
    using HLBClass::subParent;

    // Shown rows as "name|key", indented two blanks per level.
    QStringList rows() const {
        // The indent comes from rowDepth() and the key from the second cell, so a row drawn at the
        // wrong depth shows as an indent that disagrees with the level in its key.
        QStringList out;
        for (int r = 0; r < listCount(); ++r)
            out << QString(rowDepth(r) * 2, ' ') + cell(r, 0) + '|' + cell(r, 1);
        return out;
    }
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < listCount(); ++r)
            out << cell(r, 0);
        return out;
    }
    // Gives the first match from the top, or -1 when no shown row has the name; an entry inside a
    // closed folder is therefore not found.
    int rowNamed(const QString& name) const {
        for (int r = 0; r < listCount(); ++r)
            if (cell(r, 0) == name) return r;
        return -1;
    }
};

// A F(G(x)) B tree as the navigation tree is built: adds, then the user opens folders.
void buildSample(Tree& t) {
    // The number passed to the ByParent calls is the parent's level, and the new entry lands one
    // below it: G under F on 0 gets level 1, x under G on 1 gets level 2. Both folders are still
    // closed at the end.
    t.AddHRow("A");
    t.AddHFolder("F");
    t.AddSubFolderByParent("F", 0, "G");
    t.AddSubRowByParent("G", 1, "x");
}

} // namespace

TEST(HLBClass, OpensEmpty) {
    Tree t;
    EXPECT_EQ(t.entryTexts(), QStringList{"-1"});
    EXPECT_EQ(t.leveldepth, 0);
    EXPECT_EQ(t.SizeOfHierarchy(), 0);
    EXPECT_EQ(t.SizeofList(), 0);
    // The marker is not written out: an empty tree saves as an empty text.
    EXPECT_EQ(t.SaveHToString(), "");
    EXPECT_FALSE(t.CheckNameAtLevel(0, "-1"));
    t.RedrawHierarchy();
    EXPECT_EQ(t.listCount(), 0);
    EXPECT_TRUE(t.hierarchical());
    // The key that cell(r, 1) reads is not counted as a column.
    EXPECT_EQ(t.columnCount(), 1);
}

TEST(HLBClass, BuildsExpandsAndRemembersOpenFolders) {
    Tree t;
    t.AddHRow("A");
    EXPECT_EQ(t.entryTexts(), QStringList{"0,0,0,,A"});
    // The key is level,type,parent without the open flag, so it stays the same when a folder opens
    // or closes.
    EXPECT_EQ(t.rows(), QStringList{"A|0,0,"});
    t.AddHFolder("F");
    EXPECT_EQ(t.entryTexts(), (QStringList{"0,0,0,,A", "0,1,0,,F"}));
    EXPECT_EQ(t.rows(), (QStringList{"A|0,0,", "F|0,1,"}));
    EXPECT_TRUE(t.rowIsFolder(1));
    EXPECT_FALSE(t.expanded(1));

    t.AddSubFolderByParent("F", 0, "G");
    t.AddSubRowByParent("G", 1, "x");
    // Adding below a closed folder changes the entries and the depth at once, while the list goes
    // on showing just A and F.
    EXPECT_EQ(t.entryTexts(), (QStringList{"0,0,0,,A", "0,1,0,,F", "1,1,0,F,G", "2,0,0,G,x"}));
    EXPECT_EQ(t.DepthofHierarchy(), 2);
    EXPECT_EQ(t.names(), (QStringList{"A", "F"}));

    t.setExpanded(1, true);
    EXPECT_EQ(t.entryTexts()[1], "0,1,1,,F");
    EXPECT_EQ(t.rows(), (QStringList{"A|0,0,", "F|0,1,", "  G|1,1,F"}));
    // Opening F has put G at row 2, so the row numbers used here depend on the step before.
    t.setExpanded(2, true);
    EXPECT_EQ(t.rows(), (QStringList{"A|0,0,", "F|0,1,", "  G|1,1,F", "    x|2,0,G"}));
    EXPECT_EQ(t.RowType(3), 0);
    EXPECT_EQ(t.RowLevel(3), 2);
    EXPECT_EQ(t.RowParent(3), "G");
    EXPECT_EQ(t.RowType(1), 1);
    EXPECT_EQ(t.RowLevel(1), 0);
    EXPECT_EQ(t.RowParent(1), "");
    EXPECT_EQ(t.RowName(3), "x");

    t.AddHRow("B");
    EXPECT_EQ(t.names(), (QStringList{"A", "F", "G", "x", "B"}));

    // The user closes F: the next redraw keeps it closed; opening it shows G still open.
    t.treeWidget()->setExpanded(t.rowIndex(1), false);
    // Closing through the view itself must reach the stored flag too, or the redraw would open F
    // again. G's own flag stays 1 meanwhile, so x is back as soon as F opens.
    EXPECT_EQ(t.entryTexts()[1], "0,1,0,,F");
    t.RedrawHierarchy();
    EXPECT_EQ(t.names(), (QStringList{"A", "F", "B"}));
    t.treeWidget()->setExpanded(t.rowIndex(1), true);
    EXPECT_EQ(t.names(), (QStringList{"A", "F", "G", "x", "B"}));
}

TEST(HLBClass, ShownOrderAndIndexesFollowTheOpenFolders) {
    Tree t;
    for (int i = 0; i < 7; ++i)
        t.AddHRow(QString("r%1").arg(i));
    t.AddHFolder("Folder");
    for (int i = 0; i < 6; ++i)
        t.AddSubRowByParent("Folder", 0, QString("c%1").arg(i));
    t.AddHRow("last");
    EXPECT_EQ(t.rowNamed("Folder"), 7);
    EXPECT_EQ(t.rowNamed("last"), 8);
    // The six children were added while the folder was closed and took no rows. Opening it puts
    // them at 8 to 13, right below row 7, and moves "last" from 8 to 14.
    t.setExpanded(7, true);
    EXPECT_EQ(t.rowNamed("c0"), 8);
    EXPECT_EQ(t.rowNamed("c5"), 13);
    EXPECT_EQ(t.rowNamed("last"), 14);
}

TEST(HLBClass, ByParentAddsOnAnEmptyTreeKeepTheMarkerUntilATopLevelAdd) {
    Tree t;
    t.AddSubRowByParent("F", 0, "x");
    // A ByParent add appends behind the marker, and while the marker stands first the tree counts
    // as empty, whatever follows it.
    EXPECT_EQ(t.entryTexts(), (QStringList{"-1", "1,0,0,F,x"}));
    EXPECT_EQ(t.listCount(), 0);
    EXPECT_EQ(t.SizeOfHierarchy(), 0) << "still counts as empty";
    t.AddHFolder("F");
    // The first top-level add takes the marker's place at index 0. The child stored earlier
    // belongs to F by name, so it does not matter that it came before its folder.
    EXPECT_EQ(t.entryTexts(), (QStringList{"0,1,0,,F", "1,0,0,F,x"}));
    t.setExpanded(0, true);
    EXPECT_EQ(t.names(), (QStringList{"F", "x"}));

    Tree d;
    d.AddHRow("a");
    d.AddSubRowByParent("z", 2, "deep");
    // The depth is the highest level stored, whether or not the parent exists: parent level 2
    // gives an entry on 3.
    EXPECT_EQ(d.DepthofHierarchy(), 3);
}

TEST(HLBClass, OrphansAndChildrenOfRowsAreNeverShown) {
    Tree t;
    t.AddHRow("R");
    t.AddSubRowByParent("R", 0, "child of a row");
    t.AddSubRowByParent("nowhere", 0, "orphan");
    t.AddHFolder("F");
    // Asking a plain row to open must have no effect; its "child" matches it by name and level but
    // not by type.
    t.setExpanded(t.rowNamed("R"), true);
    t.setExpanded(t.rowNamed("F"), true);
    EXPECT_EQ(t.names(), (QStringList{"R", "F"}));
    // Entries that cannot be shown still count: R, its child, the orphan and F.
    EXPECT_EQ(t.SizeOfHierarchy(), 4);
}

TEST(HLBClass, FoldersOfOneNameOnOneLevelShareTheirChildren) {
    Tree t;
    t.AddHFolder("P1");
    t.AddHFolder("P2");
    t.AddSubFolderByParent("P1", 0, "D");
    t.AddSubFolderByParent("P2", 0, "D");
    // Stored once, as a child of D on level 1, and so it belongs to both folders named D.
    t.AddSubRowByParent("D", 1, "d1");
    t.ExpandHLevel(0);
    t.RedrawHierarchy();
    EXPECT_EQ(t.names(), (QStringList{"P1", "D", "P2", "D"}));
    // Row 1 is the D below P1, yet the flag is set on both D entries. The D below P2 shows d1
    // after the next redraw.
    t.setExpanded(1, true);
    EXPECT_EQ(t.entryTexts()[2], "1,1,1,P1,D");
    EXPECT_EQ(t.entryTexts()[3], "1,1,1,P2,D");
    t.RedrawHierarchy();
    EXPECT_EQ(t.names(), (QStringList{"P1", "D", "d1", "P2", "D", "d1"}));
}

// Names are kept whole, whatever they hold.
TEST(HLBClass, NamesWithCommasStayWholeAndCanBeFoundAndDeleted) {
    Tree t;
    t.AddHRow("a,b");
    t.AddHFolder("SmartSearch");
    t.AddSubRowByParent("SmartSearch", 0, "Messschieber, alt");
    t.AddSubRowByParent("SmartSearch", 0, "Lehren");
    t.AddHFolder("Ordner, mit Komma");
    t.AddSubRowByParent("Ordner, mit Komma", 0, "drin");
    t.ExpandAll();
    t.RedrawHierarchy();
    EXPECT_EQ(t.names(), (QStringList{"a,b", "SmartSearch", "Messschieber, alt", "Lehren",
                                      "Ordner, mit Komma", "drin"}));
    EXPECT_EQ(t.RowParent(5), "Ordner, mit Komma");
    EXPECT_EQ(t.RowLevel(5), 1);
    EXPECT_TRUE(t.CheckNameAtLevel(1, "Messschieber, alt"));
    // The part before the comma must not match, which it would if the name were cut at its first
    // comma.
    EXPECT_FALSE(t.CheckNameAtLevel(1, "Messschieber"));

    const QString saved = t.SaveHToString();
    // A comma inside a name is saved as a backslash and a comma, and each entry ends with a
    // carriage return. Loading turns this back into the plain name.
    EXPECT_TRUE(saved.contains("1,0,0,SmartSearch,Messschieber\\, alt\r"));
    Tree copy;
    copy.LoadHFromString(saved);
    EXPECT_EQ(copy.SaveHToString(), saved);
    copy.RedrawHierarchy();
    EXPECT_EQ(copy.names(), t.names());

    // DeleteHItem() works on the entries and needs the redraw below; DeleteHRow() further down
    // updates the shown rows itself and takes the folder's child "drin" along.
    t.DeleteHItem("Messschieber, alt", 1, 0, "SmartSearch");
    t.RedrawHierarchy();
    EXPECT_EQ(t.names(), (QStringList{"a,b", "SmartSearch", "Lehren", "Ordner, mit Komma", "drin"}));
    t.DeleteHRow(t.rowNamed("Ordner, mit Komma"));
    EXPECT_EQ(t.names(), (QStringList{"a,b", "SmartSearch", "Lehren"}));
    EXPECT_FALSE(t.CheckNameAtLevel(1, "drin"));
}

TEST(HLBClass, AddingByRow) {
    // Beside a top-level plain row: shown right below it at once, last after a redraw.
    Tree t;
    t.AddHRow("A");
    t.AddHRow("B");
    t.AddSubRowByRow(0, "new");
    EXPECT_EQ(t.names(), (QStringList{"A", "new", "B"}));
    EXPECT_EQ(t.cell(1, 1), "0,0,");
    t.RedrawHierarchy();
    // The entry was appended behind B, so a redraw in stored order moves the row from the middle
    // to the end.
    EXPECT_EQ(t.names(), (QStringList{"A", "B", "new"}));
    t.AddSubFolderByRow(0, "NF");
    EXPECT_TRUE(t.rowIsFolder(1));
    EXPECT_EQ(t.cell(1, 1), "0,1,");

    // Into a closed folder: it opens and shows the new row last.
    Tree f;
    f.AddHFolder("F");
    f.AddSubRowByParent("F", 0, "one");
    f.AddHRow("Z");
    f.AddSubRowByRow(0, "two");
    EXPECT_EQ(f.rows(), (QStringList{"F|0,1,", "  one|1,0,F", "  two|1,0,F", "Z|0,0,"}));
    EXPECT_EQ(f.DepthofHierarchy(), 1);
    // Beside a plain row inside the folder: that folder's last child, on its level.
    f.AddSubFolderByRow(1, "three");
    EXPECT_EQ(f.rows(), (QStringList{"F|0,1,", "  one|1,0,F", "  two|1,0,F", "  three|1,1,F", "Z|0,0,"}));
    // Into an open folder: drawn again with the new row last.
    f.AddSubRowByRow(0, "four");
    EXPECT_EQ(f.names(), (QStringList{"F", "one", "two", "three", "four", "Z"}));
    // Row 3 is the closed folder "three" on level 1, not a plain row, so "deep" goes inside it on
    // level 2 and the folder opens. "four" moves down by one.
    f.AddSubRowByRow(3, "deep");
    EXPECT_EQ(f.names(), (QStringList{"F", "one", "two", "three", "deep", "four", "Z"}));
    EXPECT_EQ(f.DepthofHierarchy(), 2);
}

TEST(HLBClass, SortByTypePutsRowsThenClosedThenOpenFolders) {
    Tree t;
    t.LoadHFromString("0,1,0,,B\r0,0,0,,Z\r0,1,1,,A\r0,0,0,,C\r");
    t.SortByType();
    // Names decide within a group, as C before Z shows, but type and open flag come first: the
    // open A stands after the closed B.
    EXPECT_EQ(t.names(), (QStringList{"C", "Z", "B", "A"}));
    EXPECT_TRUE(t.expanded(3));
}

TEST(HLBClass, DeleteHRow) {
    Tree only;
    only.AddHRow("one");
    only.DeleteHRow(0);
    // Removing the last entry puts the marker back; the stored list is not left without any entry.
    EXPECT_EQ(only.entryTexts(), QStringList{"-1"});
    EXPECT_EQ(only.listCount(), 0);

    Tree t;
    buildSample(t);
    t.AddSubRowByParent("G", 1, "y");
    t.AddHRow("B");
    t.setExpanded(1, true);
    t.setExpanded(2, true);
    EXPECT_EQ(t.names(), (QStringList{"A", "F", "G", "x", "y", "B"}));
    // A child row: gone, its folder drawn again, the depth recomputed.
    t.DeleteHRow(3);
    EXPECT_EQ(t.names(), (QStringList{"A", "F", "G", "y", "B"}));
    // y is still on level 2, so the depth stays. Once y is deleted too, the deepest entry is G on
    // level 1.
    EXPECT_EQ(t.DepthofHierarchy(), 2);
    t.DeleteHRow(3);
    EXPECT_EQ(t.DepthofHierarchy(), 1);
    // An open folder: the row, its shown descendants and every entry below it.
    t.AddSubRowByParent("G", 1, "z");
    t.setExpanded(2, true);
    EXPECT_EQ(t.names(), (QStringList{"A", "F", "G", "z", "B"}));
    // G and z have F above them and go with it, although just F's row is named. B, shown further
    // down on level 0, stays.
    t.DeleteHRow(1);
    EXPECT_EQ(t.names(), (QStringList{"A", "B"}));
    EXPECT_EQ(t.entryTexts(), (QStringList{"0,0,0,,A", "0,0,0,,B"}));
    EXPECT_EQ(t.DepthofHierarchy(), 0);
}

TEST(HLBClass, ChangeRowType) {
    Tree t;
    buildSample(t);
    t.setExpanded(1, true);
    // A plain row cannot hold children, so turning F into one drops G and x and clears its open
    // flag. The change back to a folder, tried on A, starts closed and empty.
    t.ChangeRowType(1, 0);
    EXPECT_EQ(t.entryTexts(), (QStringList{"0,0,0,,A", "0,0,0,,F"}));
    EXPECT_FALSE(t.rowIsFolder(1));
    EXPECT_EQ(t.names(), (QStringList{"A", "F"}));
    t.ChangeRowType(0, 1);
    EXPECT_EQ(t.entryTexts()[0], "0,1,0,,A");
    EXPECT_TRUE(t.rowIsFolder(0));
    EXPECT_FALSE(t.expanded(0));
}

TEST(HLBClass, DeleteHItem) {
    struct Case {
        const char* what;
        QString name;
        int level, type;
        QString parent;
        // Empty means that the entries must stay as loaded.
        QStringList after;
    };
    // Built for clashes: a folder and a row both named F on level 0, two equal rows r, and a G
    // below F as well as below K. Name, level, type and parent must all match before an entry is
    // removed.
    const QString tree = "0,1,0,,F\r1,1,0,F,G\r2,0,0,G,x\r2,1,0,G,H\r3,0,0,H,deep\r0,0,0,,F\r"
                         "1,0,0,F,r\r1,0,0,F,r\r0,1,0,,K\r1,1,0,K,G\r2,0,0,G,k\r";
    const Case cases[] = {
        {"unknown name", "nope", 0, 0, "", {}},
        {"right name, other level", "r", 0, 0, "F", {}},
        {"right name, other parent", "r", 1, 0, "K", {}},
        {"duplicates: the first only",
         "r",
         1,
         0,
         "F",
         {"0,1,0,,F", "1,1,0,F,G", "2,0,0,G,x", "2,1,0,G,H", "3,0,0,H,deep", "0,0,0,,F", "1,0,0,F,r",
          "0,1,0,,K", "1,1,0,K,G", "2,0,0,G,k"}},
        // The folder with everything below it, and (sharing by name) the children of K's G;
        // the row F of the same name stays.
        {"folder with descendants", "F", 0, 1, "", {"0,0,0,,F", "0,1,0,,K", "1,1,0,K,G"}},
    };
    for (const Case& c : cases) {
        Tree t;
        // Each case loads the text afresh, because a delete changes the tree for whatever comes
        // after it.
        t.LoadHFromString(tree);
        const QStringList before = t.entryTexts();
        t.DeleteHItem(c.name, c.level, c.type, c.parent);
        EXPECT_EQ(t.entryTexts(), c.after.isEmpty() ? before : c.after) << c.what;
        // The stack must be empty after each delete, also when nothing matched, so that no
        // leftover folder reaches the next one.
        EXPECT_EQ(t.MyStackSize(), 0);
    }

    Tree one;
    one.AddSubRowByParent("SmartSearch", 0, "s");
    one.AddHFolder("SmartSearch");
    one.DeleteHItem("SmartSearch", 0, 1, "");
    EXPECT_EQ(one.entryTexts(), QStringList{"-1"}) << "the only entry leaves the marker";
    EXPECT_EQ(one.DepthofHierarchy(), 0);
}

TEST(HLBClass, RemovingEveryEntryLeavesTheMarkerNotAnEmptyList) {
    // Children whose folder entry is missing: emptying that folder removes them all.
    Tree t;
    t.LoadHFromString("1,0,0,F,x\r1,0,0,F,y");
    // F has no entry of its own, yet its children on level 1 are still removed. With both gone the
    // marker must return, since the next top-level add replaces it.
    t.DeleteHItem("F", 0, 1, "");
    EXPECT_EQ(t.entryTexts(), QStringList{"-1"});
    t.AddHRow("after");
    EXPECT_EQ(t.entryTexts(), QStringList{"0,0,0,,after"});
}

TEST(HLBClass, LevelsAreComparedAsNumbersEverywhere) {
    Tree t;
    t.LoadHFromString("00,1,1,,F\r01,0,0,F,x\r01,1,0,F,G\r");
    // "00" and "01" are read as 0 and 1, so x and G are found below F. The text itself is kept as
    // written, and later flag changes leave "01" in place.
    t.RedrawHierarchy();
    EXPECT_EQ(t.names(), (QStringList{"F", "x", "G"}));
    EXPECT_TRUE(t.CheckNameAtLevel(1, "x"));
    t.ExpandHLevel(1);
    EXPECT_EQ(t.entryTexts()[2], "01,1,1,F,G");
    // The argument order differs between calls: level, parent, name here, but name, level, type,
    // parent for DeleteHItem().
    t.CollapseHItem(1, "F", "G");
    EXPECT_EQ(t.entryTexts()[2], "01,1,0,F,G");
    t.DeleteHItem("x", 1, 0, "F");
    EXPECT_EQ(t.entryTexts(), (QStringList{"00,1,1,,F", "01,1,0,F,G"}));
    // A field that is no number has no level.
    Tree junk;
    junk.LoadHFromString("hello");
    EXPECT_EQ(junk.entryTexts(), QStringList{"hello"});
    junk.RedrawHierarchy();
    EXPECT_EQ(junk.listCount(), 0);
    // An unreadable level must not pass for level 0, or "hello" would turn up as a top-level
    // entry.
    EXPECT_FALSE(junk.CheckNameAtLevel(0, ""));
}

TEST(HLBClass, DestroyHierarchy) {
    Tree t;
    t.LoadHFromString("0,1,0,,F\r1,1,0,F,G\r2,1,0,G,H\r3,0,0,H,x\r1,0,0,F,r\r0,0,0,,keep");
    // A folder on the deepest level: nothing happens, not even a new depth.
    t.leveldepth = 2;
    t.subLevel = "2";
    t.subParent = "H";
    t.DestroyHierarchy();
    EXPECT_EQ(t.SizeOfHierarchy(), 6);
    EXPECT_EQ(t.leveldepth, 2);
    t.subLevel = "0";
    t.subParent = "F";
    t.DestroyHierarchy();
    // The folder named by subLevel and subParent stays; G, H, x and r below it go, and the depth
    // drops to 0.
    EXPECT_EQ(t.entryTexts(), (QStringList{"0,1,0,,F", "0,0,0,,keep"}));
    EXPECT_EQ(t.leveldepth, 0);
    EXPECT_EQ(t.MyStackSize(), 0);
}

TEST(HLBClass, ChangeRowName) {
    Tree t;
    t.LoadHFromString("0,1,1,,F\r1,0,0,F,x\r1,0,0,F,x\r1,1,1,F,G\r2,0,0,G,g");
    t.RedrawHierarchy();
    EXPECT_EQ(t.names(), (QStringList{"F", "x", "x", "G", "g"}));
    // Both x entries share level, type, parent and name, so the stored rename hits both. Just the
    // named row is repainted, and row 2 shows the old name until the redraw.
    t.ChangeRowName(1, "y");
    EXPECT_EQ(t.entryTexts()[1], "1,0,0,F,y");
    EXPECT_EQ(t.entryTexts()[2], "1,0,0,F,y") << "every matching entry";
    EXPECT_EQ(t.cell(1, 0), "y");
    EXPECT_EQ(t.cell(2, 0), "x") << "other rows are not touched";
    // A renamed folder takes its children along.
    t.ChangeRowName(3, "G2");
    // Children find their folder by name, so without this step g would become an orphan. The key
    // of the shown child changes as well, before any redraw.
    EXPECT_EQ(t.entryTexts()[4], "2,0,0,G2,g");
    EXPECT_EQ(t.RowParent(4), "G2");
    t.RedrawHierarchy();
    EXPECT_EQ(t.names(), (QStringList{"F", "y", "y", "G2", "g"}));
}

TEST(HLBClass, ExpandedFlagOperations) {
    Tree t;
    // The flag on the plain row r and the folder below the missing X are deliberate: the calls go
    // by the entries' own fields, not by what is shown.
    t.LoadHFromString("0,1,1,,F\r0,0,1,,r\r1,1,0,F,G\r1,1,0,X,G");
    t.CollapseAll();
    EXPECT_EQ(t.entryTexts(), (QStringList{"0,1,0,,F", "0,0,0,,r", "1,1,0,F,G", "1,1,0,X,G"}));
    t.ExpandAll();
    EXPECT_EQ(t.entryTexts(), (QStringList{"0,1,1,,F", "0,0,0,,r", "1,1,1,F,G", "1,1,1,X,G"}));
    t.CollapseHLevel(1);
    EXPECT_EQ(t.entryTexts(), (QStringList{"0,1,1,,F", "0,0,0,,r", "1,1,0,F,G", "1,1,0,X,G"}));
    t.ExpandHItem(1, "X", "G");
    EXPECT_EQ(t.entryTexts()[3], "1,1,1,X,G");
    t.ExpandHItem(0, "", "r");
    EXPECT_EQ(t.entryTexts()[1], "0,0,0,,r") << "rows are never set open";
    t.CollapseHLevel(0);
    t.RedrawHierarchy();
    EXPECT_EQ(t.names(), (QStringList{"F", "r"}));

    Tree empty;
    empty.AddSubRowByParent("F", 0, "x");
    empty.ExpandAll();
    // Neither the marker nor a plain row is given an open flag.
    EXPECT_EQ(empty.entryTexts(), (QStringList{"-1", "1,0,0,F,x"}));
}

TEST(HLBClass, SaveAndLoad) {
    Tree t;
    buildSample(t);
    t.setExpanded(1, true);
    const QString saved = t.SaveHToString();
    EXPECT_EQ(saved, "0,0,0,,A\r0,1,1,,F\r1,1,0,F,G\r2,0,0,G,x\r");
    Tree copy;
    copy.LoadHFromString(saved);
    EXPECT_EQ(copy.entryTexts(), t.entryTexts());
    EXPECT_EQ(copy.DepthofHierarchy(), 2);
    EXPECT_EQ(copy.listCount(), 0) << "no redraw";
    copy.RedrawHierarchy();
    // F's open flag came back with the text, so G is shown; G was saved closed, so x is not.
    EXPECT_EQ(copy.names(), (QStringList{"A", "F", "G"}));

    // The saved form of an empty tree does not empty a filled one.
    Tree empty;
    // An empty text is ignored and the four entries stay. Emptying a filled tree takes the marker
    // itself, as in the next load.
    copy.LoadHFromString(empty.SaveHToString());
    EXPECT_EQ(copy.SizeOfHierarchy(), 4);
    copy.LoadHFromString("-1\r");
    EXPECT_EQ(copy.SizeOfHierarchy(), 0);
    copy.LoadHFromString("0,0,0,,whole text");
    // The last entry needs no closing carriage return.
    EXPECT_EQ(copy.entryTexts(), QStringList{"0,0,0,,whole text"});
    // An old text whose name was cut at a comma keeps the whole name now.
    copy.LoadHFromString("0,0,0,,a,b\r");
    copy.RedrawHierarchy();
    EXPECT_EQ(copy.names(), QStringList{"a,b"});
}

TEST(HLBClass, Screenshot) {
    Tree t;
    t.AddHRow("Alle Prüfmittel");
    t.AddHRow("Fällige Prüfmittel");
    t.AddHRow("Ausgegebene");
    t.AddHFolder("Ansichten");
    t.AddSubRowByParent("Ansichten", 0, "Gesperrt");
    t.AddSubRowByParent("Ansichten", 0, "Extern");
    t.AddSubFolderByParent("Ansichten", 0, "Archiv");
    t.AddSubRowByParent("Archiv", 1, "Verschrottet");
    t.AddHFolder("SmartSearch");
    t.AddSubRowByParent("SmartSearch", 0, "Messschieber, alt");
    t.AddHRow("Papierkorb");
    t.ExpandAll();
    t.RedrawHierarchy();
    // Fills each cell with a colour of its own, so the pixels below can tell whether the selection
    // is still drawn over it.
    t.setCellBackgroundPaintHook([](QPainter& g, int, int, const QSize& s) {
        g.fillRect(0, 0, s.width(), s.height(), QColor(232, 240, 250));
        return false;
    });
    t.resize(220, 260);
    t.show();
    t.setListIndex(0);
    // Lets the pending show and paint events run before the pixels are read.
    QApplication::processEvents();
    EXPECT_EQ(t.listCount(), 11);
    const QImage shot = t.treeWidget()->viewport()->grab().toImage();
    // These rectangles are in viewport coordinates, which is why the image is taken from the
    // viewport and not from the whole control.
    const QRect first = t.treeWidget()->visualRect(t.rowIndex(0));
    const QRect second = t.treeWidget()->visualRect(t.rowIndex(1));
    const QColor highlight = t.palette().color(QPalette::Highlight);
    const QColor selected = shot.pixelColor(150, first.center().y());
    // Adds up the differences of the three channels: 4 in each makes 12 and passes, 13 in total
    // fails. The unselected row must match the hook's colour exactly.
    EXPECT_LE(std::abs(selected.red() - highlight.red()) + std::abs(selected.green() - highlight.green()) +
                  std::abs(selected.blue() - highlight.blue()),
              12)
        << "the selected row is highlighted over the hook's colour";
    EXPECT_EQ(shot.pixelColor(150, second.center().y()), QColor(232, 240, 250));
    ctltest::saveShot(t.grab(), "hlbclass.png");
}
