/*
 * Keeps a tree of named rows and folders as a flat list of entries and shows it in a ListBox. An
 * entry belongs to its parent by name and level, not by its place in the list. Drawing puts up the
 * level 0 entries, and opening a folder row adds its children from the list, so a change below a
 * folder is shown by closing and opening it again. Rows carry the name in cell 0 and a key of
 * level, type and parent in cell 1, which leads the row methods back to the entry.
 */
#include "controls/HLBClass.h"

#include <algorithm>
#include <optional>

namespace controls {

namespace {

// A level is a whole number; a field that is none matches no level.
std::optional<int> levelOf(const QString& text) {
    // Blanks around the number are allowed, other characters are not: " 2 " gives 2, while "2a"
    // and an empty field give none. numericValue() reads those two as 2 and 0.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// Compares numbers, not texts, so "01" is on level 1; an empty field is on no level rather than on
// level 0.
bool sameLevel(const QString& field, int level) {
    const std::optional<int> v = levelOf(field);
    return v && *v == level;
}

// The number written at the start of a text (an optional minus sign and digits), 0 when none.
int numericValue(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    bool negative = false;
    if (i < n && text[i] == '-') {
        negative = true;
        ++i;
    }
    long long v = 0;
    bool any = false;
    // isDigit() also accepts digits of other scripts, whose distance from '0' is not their value;
    // the limit of 128 keeps them out.
    for (; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        any = true;
        // Capping after each digit keeps the product within long long and the result within int:
        // "99999999999" gives 2147483647.
        v = std::min<long long>(v * 10 + (text[i].unicode() - '0'), 0x7fffffff);
    }
    if (!any) return 0;
    return int(negative ? -v : v);
}

bool isFolderType(const QString& type) {
    return numericValue(type) == 1;
}

// In the saved text a comma separates fields and a carriage return ends an entry, so neither may
// appear bare inside a field. The backslash is doubled so that splitFields() can tell it from an
// escape: "a,b" is written as "a\,b".
QString escapeField(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (QChar c : field) {
        if (c == '\\')
            out += QLatin1String("\\\\");
        else if (c == ',')
            out += QLatin1String("\\,");
        else if (c == '\r')
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

// Splits at the commas that are not escaped and undoes the escapes; an unknown
// escape keeps its backslash.
QStringList splitFields(const QString& text) {
    QStringList fields;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has nothing to escape and is kept as it is. "x\,y,z" gives
        // the two fields "x,y" and "z".
        if (c == '\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == '\\' || next == ',') {
                current += next;
                ++i;
                continue;
            }
            if (next == 'r') {
                current += QChar('\r');
                ++i;
                continue;
            }
        }
        if (c == ',') {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no comma behind it. An empty text thus gives one empty field, and the
    // result is never an empty list.
    fields << current;
    return fields;
}

} // namespace

// ---- entries ------------------------------------------------------------------

QString HLBClass::Entry::text() const {
    // The order here is the saved order and must match parse(). Only the first `fields` of them
    // are written, so an entry read from "-1" is written as "-1" again, without empty fields
    // behind it.
    const QString all[5] = {level, type, expanded, parent, name};
    QStringList parts;
    for (int i = 0; i < std::clamp(fields, 1, 5); ++i)
        parts << escapeField(all[i]);
    return parts.join(',');
}

HLBClass::Entry HLBClass::Entry::parse(const QString& text) {
    const QStringList f = splitFields(text);
    Entry e;
    // value() gives an empty string where a field is missing, so a short text leaves the later
    // members empty. "0,0,0,,a,b" splits into six fields; the count is held at 5 and the name
    // becomes "a,b".
    e.fields = int(std::min<qsizetype>(f.size(), 5));
    e.level = f.value(0);
    e.type = f.value(1);
    e.expanded = f.value(2);
    e.parent = f.value(3);
    // A name written without escapes keeps the commas it holds.
    e.name = f.size() > 5 ? QStringList(f.mid(4)).join(',') : f.value(4);
    return e;
}

QStringList HLBClass::entryTexts() const {
    QStringList out;
    for (const Entry& e : thelist)
        out << e.text();
    return out;
}

// ---- construction and open ------------------------------------------------------

HLBClass::HLBClass(QWidget* parent) : ListBox(parent) {
    setHierarchical(true);
    setColumnCount(1);
    setHasHeading(false);
    setSelectionType(SelectionType::Single);
    // Both containers need a first element before Event_Open() runs, because it assigns to their
    // front().
    Entry blank;
    blank.level.clear();
    blank.fields = 1;
    thelist.push_back(blank);
    mystack.push_back(QString());
    connect(this, &ListBox::expandRow, this, &HLBClass::Event_ExpandRow);
    connect(this, &ListBox::collapseRow, this, &HLBClass::Event_CollapseRow);
    Event_Open();
}

void HLBClass::Event_Open() {
    leveldepth = 0;
    thelist.front() = Entry::parse(QStringLiteral("-1"));
    mystack.front() = QStringLiteral("-1");
}

// ---- rows and keys ----------------------------------------------------------------

HLBClass::Key HLBClass::keyOf(int row) const {
    // The parent is everything behind the second comma, so a parent name is never cut.
    const QString key = cell(row, 1);
    // "2,1,Rock, Pop" gives level "2", type "1" and parent "Rock, Pop". A key with fewer commas
    // leaves the missing parts empty.
    const qsizetype first = key.indexOf(',');
    const qsizetype second = first < 0 ? -1 : key.indexOf(',', first + 1);
    Key k;
    if (first < 0) {
        k.level = key;
        return k;
    }
    k.level = key.left(first);
    if (second < 0) {
        k.type = key.mid(first + 1);
        return k;
    }
    k.type = key.mid(first + 1, second - first - 1);
    k.parent = key.mid(second + 1);
    return k;
}

// The parent is not escaped and has to stay last, since keyOf() takes everything behind the second
// comma for it.
QString HLBClass::keyText(int level, const QString& type, const QString& parent) {
    return QString::number(level) + ',' + type + ',' + parent;
}

int HLBClass::RowType(int row) const {
    return numericValue(keyOf(row).type);
}

// An unreadable level counts as 0 here, whereas the expand and collapse handlers use levelOf() and
// do nothing for such a row.
int HLBClass::RowLevel(int row) const {
    return numericValue(keyOf(row).level);
}

QString HLBClass::RowParent(int row) const {
    return keyOf(row).parent;
}

int HLBClass::SizeOfHierarchy() const {
    return isEmptyTree() ? 0 : SizeofList() + 1;
}

// The marker "-1" of an empty tree gives up its place to the new entry instead of staying in front
// of it.
void HLBClass::putEntry(const Entry& e) {
    if (!thelist.empty() && thelist.front().isMarker())
        thelist.front() = e;
    else
        thelist.push_back(e);
}

// The last entry is overwritten with the marker rather than erased, so front() stays valid. An
// index past the end is ignored. References into the list must not be used after this call.
void HLBClass::removeEntry(std::size_t index) {
    if (index >= thelist.size()) return;
    if (thelist.size() == 1) {
        thelist.front() = Entry::parse(QStringLiteral("-1"));
        return;
    }
    thelist.erase(thelist.begin() + std::ptrdiff_t(index));
}

// Opening the row again makes Event_ExpandRow() add its children anew from the list. The closing
// step sets the entry's flag to "0" on the way, and the opening step sets it back to "1".
void HLBClass::reopen(int row) {
    setExpanded(row, false);
    setExpanded(row, true);
}

// ---- drawing ----------------------------------------------------------------------

void HLBClass::DrawList() {
    // Only level 0 is drawn here. Opening a folder flagged "1" brings in its children through
    // Event_ExpandRow(), which does the same for the next level.
    deleteAllRows();
    for (std::size_t i = 0; i < thelist.size(); ++i) {
        const Entry e = thelist[i];
        if (!sameLevel(e.level, 0)) continue;
        if (isFolderType(e.type)) {
            addFolder({e.name, keyText(0, QStringLiteral("1"), QString())});
            if (e.expanded == QLatin1String("1")) setExpanded(lastIndex(), true);
        } else {
            addRow({e.name, keyText(0, e.type, QString())});
        }
    }
}

void HLBClass::Event_ExpandRow(int row) {
    const std::optional<int> level = levelOf(keyOf(row).level);
    if (!level) return;
    const QString name = RowName(row);
    for (Entry& e : thelist) {
        if (sameLevel(e.level, *level) && e.name == name) {
            e.expanded = QStringLiteral("1");
            // From now on all five fields count; text() would otherwise drop the flag of an entry
            // read with fewer than three.
            e.fields = 5;
        }
    }
    // For a folder "A" on level 0 the children are the entries of level 1 whose parent is "A". A
    // child folder flagged open is reopened, which leads back into this method one level deeper.
    const int childLevel = *level + 1;
    for (std::size_t i = 0; i < thelist.size(); ++i) {
        const Entry e = thelist[i];
        if (!sameLevel(e.level, childLevel) || e.parent != name) continue;
        if (isFolderType(e.type)) {
            addFolder({e.name, keyText(childLevel, QStringLiteral("1"), name)});
            if (e.expanded == QLatin1String("1")) reopen(lastIndex());
        } else {
            addRow({e.name, keyText(childLevel, e.type, name)});
        }
    }
}

// Records the closed state so that the next DrawList() leaves the folder closed. The flags of
// folders on deeper levels are not touched here, so they are still open when this one is opened
// again.
void HLBClass::Event_CollapseRow(int row) {
    const std::optional<int> level = levelOf(keyOf(row).level);
    if (!level) return;
    const QString name = RowName(row);
    for (Entry& e : thelist) {
        if (sameLevel(e.level, *level) && e.name == name) {
            e.expanded = QStringLiteral("0");
            e.fields = 5;
        }
    }
}

// ---- adding -----------------------------------------------------------------------

void HLBClass::AddHRow(const QString& name) {
    putEntry(Entry{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(), name});
    DrawList();
}

void HLBClass::AddHFolder(const QString& name) {
    putEntry(Entry{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QString(), name});
    DrawList();
}

// The parent is not looked up: the caller must pass the name and level of an existing folder, or
// the entry stays in the list without a row.
void HLBClass::addSubByParent(const QString& parent, int parentLevel, const QString& name, bool folder) {
    thelist.push_back(Entry{QString::number(parentLevel + 1),
                            folder ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("0"), parent,
                            name});
    // The depth has to cover the new level, because DestroyHierarchy() gives up on levels beyond
    // it.
    leveldepth = std::max(leveldepth, parentLevel + 1);
    DrawList();
}

void HLBClass::AddSubFolderByParent(const QString& parent, int parentLevel, const QString& name) {
    addSubByParent(parent, parentLevel, name, true);
}

void HLBClass::AddSubRowByParent(const QString& parent, int parentLevel, const QString& name) {
    addSubByParent(parent, parentLevel, name, false);
}

// On a folder row the new entry becomes its child, on another row its sibling. Both a folder "A"
// on level 0 and a plain row on level 1 with parent "A" lead to a new entry on level 1 with parent
// "A".
void HLBClass::addSubByRow(int row, const QString& name, bool folder) {
    const QString type = folder ? QStringLiteral("1") : QStringLiteral("0");
    const Key key = keyOf(row);
    subName = name;
    subLevel = key.level;
    subParent = key.parent;
    const bool intoFolder = RowType(row) != 0;
    if (intoFolder) {
        subLevel = QString::number(numericValue(subLevel) + 1);
        subParent = RowName(row);
    }
    const int level = numericValue(subLevel);
    putEntry(Entry{QString::number(level), type, QStringLiteral("0"), subParent, name});

    // The entry is in the list by now, so opening the folder draws it along with the others; a
    // folder that is already open must be closed first.
    if (intoFolder) {
        if (expanded(row))
            reopen(row);
        else
            setExpanded(row, true);
    } else if (!subParent.isEmpty()) {
        // The given row is a sibling, so the walk goes up from it to the nearest folder row with
        // the parent's name.
        for (int r = row; r >= 0; --r) {
            if (isFolderType(keyOf(r).type) && RowName(r) == subParent) {
                reopen(r);
                break;
            }
        }
    } else {
        // On the top level there is no folder to reopen, so the row is inserted directly below the
        // given one.
        const QStringList cells{name, keyText(level, type, QString())};
        if (folder)
            insertFolder(row + 1, cells);
        else
            insertRow(row + 1, cells);
    }
    leveldepth = std::max(leveldepth, level);
}

void HLBClass::AddSubRowByRow(int row, const QString& name) {
    addSubByRow(row, name, false);
}

void HLBClass::AddSubFolderByRow(int row, const QString& name) {
    addSubByRow(row, name, true);
}

// Leaves just the marker in the list; the rows on display are not touched.
void HLBClass::DeleteHierarchy() {
    thelist.resize(1);
    thelist.front() = Entry::parse(QStringLiteral("-1"));
    leveldepth = 0;
}

void HLBClass::SortByType() {
    // Compares the written texts, which begin with level and type: on one level plain rows ("0")
    // come before folders ("1"), then closed before open ones, then by parent and name. Entries
    // with equal texts keep their order.
    std::stable_sort(thelist.begin(), thelist.end(),
                     [](const Entry& a, const Entry& b) { return a.text() < b.text(); });
    DrawList();
}

// ---- deleting and editing ------------------------------------------------------------

void HLBClass::DeleteHRow(int row) {
    const Key key = keyOf(row);
    subLevel = key.level;
    subName = RowName(row);
    const int type = numericValue(key.type);
    // DestroyHierarchy() reads the folder from subLevel and subParent, so subParent holds the
    // folder's own name during the call and the name of its parent only afterwards.
    if (type == 1) {
        subParent = RowName(row);
        DestroyHierarchy();
    }
    subParent = key.parent;
    const std::optional<int> level = levelOf(subLevel);
    QString flag;
    for (std::size_t i = 0; level && i < thelist.size(); ++i) {
        const Entry& e = thelist[i];
        if (sameLevel(e.level, *level) && numericValue(e.type) == type && e.parent == subParent &&
            e.name == subName) {
            // The flag is copied first because removeEntry() invalidates e. The search ends with
            // the first match, so a second, equal entry stays.
            flag = e.expanded;
            removeEntry(i);
            break;
        }
    }
    if (flag == QLatin1String("1")) setExpanded(row, false);
    removeRow(row);
    if (level && *level > 0) {
        const int folderLevel = *level - 1;
        subLevel = QString::number(folderLevel);
        // The nearest folder row above on the next higher level is the parent; reopening it
        // redraws the children that are left.
        for (int r = row - 1; r >= 0; --r) {
            const Key k = keyOf(r);
            if (sameLevel(k.level, folderLevel) && isFolderType(k.type)) {
                reopen(r);
                break;
            }
        }
    }
    RecalculateDepth();
}

void HLBClass::ChangeRowType(int row, int newType) {
    const Key key = keyOf(row);
    subLevel = key.level;
    subName = RowName(row);
    subParent = RowName(row);
    const std::optional<int> level = levelOf(subLevel);
    for (Entry& e : thelist) {
        if (level && sameLevel(e.level, *level) && e.name == subName && e.parent == key.parent) {
            e.type = QString::number(newType);
            e.expanded = QStringLiteral("0");
            e.fields = 5;
        }
    }
    // Plain rows have no children, so everything below the former folder goes; subLevel and
    // subParent were set above for this call.
    if (newType == 0) DestroyHierarchy();
    DrawList();
}

// Works on the list alone, as DeleteHRow() does for a row on display; the drawn rows stay as they
// are until the next DrawList().
void HLBClass::DeleteHItem(const QString& name, int level, int type, const QString& parent) {
    subLevel = QString::number(level);
    subName = name;
    if (type == 1) {
        subParent = name;
        DestroyHierarchy();
    }
    subParent = parent;
    for (std::size_t i = 0; i < thelist.size(); ++i) {
        const Entry& e = thelist[i];
        if (e.isMarker()) continue;
        if (sameLevel(e.level, level) && numericValue(e.type) == type && e.parent == subParent &&
            e.name == subName) {
            removeEntry(i);
            break;
        }
    }
    RecalculateDepth();
}

// Removes everything below the folder given by subLevel and subParent, but not the folder's own
// entry. Each pass deletes the children of one folder and stacks the folders among them for later
// passes. For "A" on level 0 with a subfolder "B", the first pass removes the level 1 entries with
// parent "A" and stacks 2 and "B"; the second removes the level 2 entries with parent "B".
void HLBClass::DestroyHierarchy() {
    int level = numericValue(subLevel) + 1;
    QString parent = subParent;
    // This relies on leveldepth being no smaller than the deepest level in the list; otherwise
    // children would be left behind.
    if (level > leveldepth) return;
    do {
        if (MyStackSize() > 0) {
            // The name was pushed last, so it comes off first, then the level.
            parent = MyStackPop();
            level = numericValue(MyStackPop());
        }
        std::size_t i = 0;
        while (i < thelist.size()) {
            const Entry& e = thelist[i];
            if (!e.isMarker() && sameLevel(e.level, level) && e.parent == parent) {
                if (isFolderType(e.type)) {
                    // Level and name are stacked before the removal, since e refers into the list.
                    // After it the next entry has moved to index i, so i advances only when
                    // nothing was removed.
                    MyStackPush(QString::number(level + 1));
                    MyStackPush(e.name);
                }
                removeEntry(i);
                if (thelist.size() == 1 && thelist.front().isMarker()) break;
            } else {
                ++i;
            }
        }
    } while (MyStackSize() != 0);
    RecalculateDepth();
}

// The bottom element from the constructor is never taken off; with nothing above it the result is
// an empty string.
QString HLBClass::MyStackPop() {
    if (mystack.size() <= 1) return {};
    QString v = mystack.back();
    mystack.pop_back();
    return v;
}

void HLBClass::ChangeRowName(int row, const QString& newName) {
    const Key key = keyOf(row);
    subLevel = key.level;
    subName = RowName(row);
    const std::optional<int> level = levelOf(subLevel);
    if (!level) {
        // Without a level in its key the row matches no entry, so only the display changes.
        setCell(row, 0, newName);
        return;
    }
    const int type = numericValue(key.type);
    const QString oldName = subName;
    for (Entry& e : thelist) {
        if (sameLevel(e.level, *level) && e.name == oldName && numericValue(e.type) == type &&
            e.parent == key.parent) {
            e.name = newName;
            e.fields = 5;
        }
    }
    setCell(row, 0, newName);
    // A renamed folder takes its children along, unless another entry of the old
    // name on that level still holds them.
    if (type != 1 || oldName == newName) return;
    for (const Entry& e : thelist)
        if (sameLevel(e.level, *level) && e.name == oldName) return;
    for (Entry& e : thelist) {
        if (sameLevel(e.level, *level + 1) && e.parent == oldName) {
            e.parent = newName;
            e.fields = 5;
        }
    }
    // Rows of direct children hold the old name in their keys and would no longer lead to their
    // entries. Deeper rows name other folders and are passed over; the first row that is not
    // deeper ends the subtree.
    for (int r = row + 1; r < listCount() && rowDepth(r) > rowDepth(row); ++r) {
        const Key k = keyOf(r);
        if (rowDepth(r) == rowDepth(row) + 1 && k.parent == oldName)
            setCell(r, 1, keyText(numericValue(k.level), k.type, newName));
    }
}

// ---- expanded flags ----------------------------------------------------------------

void HLBClass::setFlags(const QString& flag, bool foldersOnly,
                        const std::function<bool(const Entry&)>& match) {
    // In an empty tree nothing is set, so the marker keeps its single field. Otherwise only the
    // stored flags change, and the rows follow with the next DrawList().
    if (isEmptyTree()) return;
    for (Entry& e : thelist) {
        if (!match(e)) continue;
        if (foldersOnly && !isFolderType(e.type)) continue;
        e.expanded = flag;
        e.fields = 5;
    }
}

void HLBClass::CollapseAll() {
    setFlags(QStringLiteral("0"), false, [](const Entry&) { return true; });
}

void HLBClass::CollapseHLevel(int level) {
    setFlags(QStringLiteral("0"), false, [level](const Entry& e) { return sameLevel(e.level, level); });
}

void HLBClass::CollapseHItem(int level, const QString& parent, const QString& name) {
    setFlags(QStringLiteral("0"), false, [&](const Entry& e) {
        return sameLevel(e.level, level) && e.parent == parent && e.name == name;
    });
}

// Plain rows are left out, as only folders can be open; the collapse methods clear the flag on
// both.
void HLBClass::ExpandAll() {
    setFlags(QStringLiteral("1"), true, [](const Entry&) { return true; });
}

void HLBClass::ExpandHLevel(int level) {
    setFlags(QStringLiteral("1"), true, [level](const Entry& e) { return sameLevel(e.level, level); });
}

void HLBClass::ExpandHItem(int level, const QString& parent, const QString& name) {
    setFlags(QStringLiteral("1"), true, [&](const Entry& e) {
        return sameLevel(e.level, level) && e.parent == parent && e.name == name;
    });
}

// Fields that are no number are skipped, and the marker's -1 cannot take the depth below 0.
void HLBClass::RecalculateDepth() {
    leveldepth = 0;
    for (const Entry& e : thelist)
        if (const std::optional<int> v = levelOf(e.level); v && *v > leveldepth) leveldepth = *v;
}

bool HLBClass::CheckNameAtLevel(int level, const QString& name) const {
    if (isEmptyTree()) return false;
    return std::any_of(thelist.begin(), thelist.end(),
                       [&](const Entry& e) { return sameLevel(e.level, level) && e.name == name; });
}

// ---- persistence ------------------------------------------------------------------------

QString HLBClass::SaveHToString() const {
    if (isEmptyTree()) return {};
    QString out;
    // A top-level row named "a,b" is written as "0,0,0,,a\,b" and a carriage return. One inside a
    // name has been escaped by text(), so it cannot end the entry early.
    for (const Entry& e : thelist)
        out += e.text() + QChar('\r');
    return out;
}

void HLBClass::LoadHFromString(const QString& text) {
    // An empty text, which is also what an empty tree saves as, leaves the present entries in
    // place. Any other text yields at least one piece, so the list is not empty after the loop.
    // Nothing is drawn here.
    if (text.isEmpty()) return;
    QStringList pieces = text.split(QChar('\r'));
    // The carriage return that ends the last entry starts no entry of its own.
    if (pieces.size() > 1 && pieces.last().isEmpty()) pieces.removeLast();
    thelist.clear();
    for (const QString& p : pieces)
        thelist.push_back(Entry::parse(p));
    RecalculateDepth();
}

} // namespace controls
