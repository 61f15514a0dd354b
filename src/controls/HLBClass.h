#pragma once

#include "controls/ListBox.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace controls {

// A hierarchical list box that keeps a whole tree of folders and rows as its
// entry list and shows the rows of the open folders. Each entry has five fields:
// level, type (1 folder, 0 row), expanded flag, parent name and name; a child is
// tied to its parent by its level (the parent's + 1) and its parent field only.
// Each shown row has a name cell and a hidden key cell "level,type,parent".
//
// Fields are kept apart, so a name or parent may hold any character, commas
// included. Levels are compared as numbers everywhere.
class HLBClass : public ListBox {
    Q_OBJECT
  public:
    explicit HLBClass(QWidget* parent = nullptr);

    void Event_CollapseRow(int row);
    void Event_ExpandRow(int row);
    void Event_Open();
    void AddHFolder(const QString& name);
    void AddSubFolderByParent(const QString& parent, int parentLevel, const QString& name);
    void AddSubRowByRow(int row, const QString& name);
    void AddHRow(const QString& name);
    void DeleteHRow(int row);
    void AddSubFolderByRow(int row, const QString& name);
    int RowType(int row) const;
    int RowLevel(int row) const;
    QString RowParent(int row) const;
    void SortByType();
    void ChangeRowType(int row, int newType);
    void DeleteHItem(const QString& name, int level, int type, const QString& parent);
    int DepthofHierarchy() const { return leveldepth; }
    bool CheckNameAtLevel(int level, const QString& name) const;
    void ChangeRowName(int row, const QString& newName);
    void CollapseHLevel(int level);
    void CollapseAll();
    void RedrawHierarchy() { DrawList(); }
    void CollapseHItem(int level, const QString& parent, const QString& name);
    void ExpandAll();
    void ExpandHLevel(int level);
    void ExpandHItem(int level, const QString& parent, const QString& name);
    // The tree as text: each entry "level,type,expanded,parent,name" followed by a
    // carriage return; "\" and "," inside a field and carriage returns are written
    // as "\\", "\," and "\r". Empty for an empty tree.
    QString SaveHToString() const;
    // Replaces the tree by the entries of such a text; an empty text is ignored.
    // In a text without escapes, the commas behind the fifth field are kept as
    // part of the name. No redraw.
    void LoadHFromString(const QString& text);
    void AddSubRowByParent(const QString& parent, int parentLevel, const QString& name);
    QString RowName(int row) const { return cell(row, 0); }
    int SizeOfHierarchy() const;
    void DeleteHierarchy();

    // The entry list as texts in the saved form ("-1" for the empty marker).
    QStringList entryTexts() const;

  protected:
    struct Entry {
        QString level;
        QString type;
        QString expanded;
        QString parent;
        QString name;
        int fields = 5; // how many fields the entry was read with; a rewrite has all five

        QString text() const;
        static Entry parse(const QString& text);
        bool isMarker() const { return fields == 1 && level == QLatin1String("-1"); }
    };

    void DrawList();
    void DestroyHierarchy();
    void MyStackPush(const QString& value) { mystack.push_back(value); }
    QString MyStackPop();
    int MyStackSize() const { return int(mystack.size()) - 1; }
    int SizeofList() const { return int(thelist.size()) - 1; }
    void RecalculateDepth();

    std::vector<Entry> thelist;
    std::vector<QString> mystack;
    QString subLevel;
    QString subName;
    QString subParent;
    int leveldepth = 0;

  private:
    struct Key {
        QString level;
        QString type;
        QString parent;
    };
    Key keyOf(int row) const;
    static QString keyText(int level, const QString& type, const QString& parent);
    bool isEmptyTree() const { return thelist.empty() || thelist.front().isMarker(); }
    void putEntry(const Entry& e); // in the marker's place, or at the end
    void removeEntry(std::size_t index);
    void addSubByRow(int row, const QString& name, bool folder);
    void addSubByParent(const QString& parent, int parentLevel, const QString& name, bool folder);
    void setFlags(const QString& flag, bool foldersOnly, const std::function<bool(const Entry&)>& match);
    void reopen(int row);
};

} // namespace controls
