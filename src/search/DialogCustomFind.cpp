/*
 * Lets the user create, edit and delete stored searches of up to four lines, a status and a due
 * limit. Choosing a row in ListBox1 unpacks its cells into the controls and remembers
 * customfindid; saving packs the controls back into codes and writes to that id. A line's code is
 * two digits, the field popup's row and the operator popup's row, and a four-digit pattern tells
 * which lines are on. The free functions at the end fill and reset the same controls through
 * DialogCustomFind::get(), and closing hands the names in the list to the main window.
 */
#include "search/DialogCustomFind.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "search/ops/CustomFind.h"
#include "search/ops/GiveWay.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Goes back to null when the closed dialog deletes itself, so the next get() builds a new one.
QPointer<DialogCustomFind> g_instance;

// The first row is chosen before the constructor connects the change signals, so building the
// dialog computes no line code.
controls::PopupMenu* popup(QWidget* parent, std::initializer_list<const char*> rows, QRect at) {
    auto* p = new controls::PopupMenu(parent);
    for (const char* r : rows)
        p->addRow(QString::fromUtf8(r));
    if (p->listCount() > 0) p->setListIndex(0);
    p->setEnabled(false);
    p->setGeometry(at);
    return p;
}

template <class W> W* placed(W* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
    return w;
}

// A code too short or with no digit at this place gives 0, the first row: for place 1, "23" gives
// 3 and "2" gives 0.
int digit(const QString& code, int at) {
    const QChar c = at < code.size() ? code.at(at) : QChar();
    return c.isDigit() ? c.digitValue() : 0;
}

} // namespace

DialogCustomFind* DialogCustomFind::get() {
    if (!g_instance) {
        // The loaders of the opening reach the dialog through this accessor.
        g_instance = new DialogCustomFind();
        // Called after g_instance is set, not from the constructor: there get() would still find
        // no instance and build dialog after dialog.
        g_instance->Event_Open();
    }
    return g_instance;
}

bool DialogCustomFind::exists() {
    return !g_instance.isNull();
}

void showDialogCustomFind() {
    controls::bringUp(DialogCustomFind::get());
}

DialogCustomFind::DialogCustomFind() : QDialog(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Benutzerdefinierte Suche"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(530, 410);

    StaticText4 = placed(new controls::StaticText(QStringLiteral("Suchsets:"), this), 20, 4, 100, 18);
    ListBox1 = placed(new controls::ListBox(this), 20, 22, 215, 106);
    ListBox1->setColumnCount(1);
    ListBox1->setHasHeading(false);
    ListBox1->setToolTip(QStringLiteral("Liste der benutzerdefinierten Suchsets"));
    PushButton3 = placed(new controls::PushButton(QString::fromUtf8("Einfügen"), this), 248, 14, 85, 20);
    PushButton5 = placed(new controls::PushButton(QString::fromUtf8("Löschen"), this), 248, 46, 85, 20);
    PushButton5->setEnabled(false);
    StaticText3 = placed(new controls::StaticText(QStringLiteral("Suchset Name:"), this), 247, 107, 95, 21);
    EditField5 = placed(new controls::EditField(this), 344, 106, 166, 22);

    GroupBox1 = placed(new QGroupBox(this), 20, 149, 490, 210);
    // The lines' controls are children of the dialog that lie over the box's area, so the box goes
    // beneath them.
    GroupBox1->lower();
    // A row's position is what gets stored, the field as the first digit of a line's code and the
    // operator as the second, and PushButton2_Action tests for 4 and 5, the two Benennung rows.
    // Reordering either list would change the meaning of sets already saved.
    const auto fields = {"Ident-Nr.",  "Prüfmitteltyp", "Kostenstelle",
                         "Hersteller", "Benennung1",    "Benennung2"};
    const auto operators = {"beginnt mit", "endet mit", "enthält", "enthält nicht"};
    const int tops[] = {167, 199, 231, 263};
    StaticText1 = placed(new controls::StaticText(QStringLiteral("Suchen in:"), this), 26, tops[0], 75, 20);
    CheckBox2 = placed(new controls::CheckBox(QStringLiteral("in Feld:"), this), 26, tops[1], 75, 20);
    CheckBox3 = placed(new controls::CheckBox(QStringLiteral("in Feld:"), this), 26, tops[2], 75, 20);
    CheckBox4 = placed(new controls::CheckBox(QStringLiteral("in Feld:"), this), 26, tops[3], 70, 20);
    controls::PopupMenu** fieldPopups[] = {&PopupMenu1, &PopupMenu2, &PopupMenu3, &PopupMenu4};
    controls::PopupMenu** operatorPopups[] = {&PopupMenu5, &PopupMenu6, &PopupMenu7, &PopupMenu8};
    controls::EditField** texts[] = {&EditField1, &EditField2, &EditField3, &EditField4};
    for (int i = 0; i < 4; ++i) {
        *fieldPopups[i] = popup(this, fields, QRect(108, tops[i], 135, 20));
        *operatorPopups[i] = popup(this, operators, QRect(248, tops[i], 102, 20));
        *texts[i] = placed(new controls::EditField(this), 362, tops[i] - 1, 140, 22);
        (*texts[i])->setEnabled(false);
    }
    // Nothing can be switched on before a set is chosen: ListBox1_Change frees CheckBox2, and
    // CheckBox2 and CheckBox3 each free the next one.
    for (controls::CheckBox* b : {CheckBox2, CheckBox3, CheckBox4})
        b->setEnabled(false);
    // The group's own controls sit at window positions relative to its frame.
    const QPoint g = GroupBox1->pos();
    StaticText2 = placed(new controls::StaticText(QStringLiteral("Status:"), GroupBox1), 26 - g.x(),
                         296 - g.y(), 75, 20);
    PopupMenu9 = popup(GroupBox1, {}, QRect(108 - g.x(), 296 - g.y(), 135, 20));
    CheckBox1 = placed(new controls::CheckBox(QString::fromUtf8("fällig bis:"), GroupBox1), 26 - g.x(),
                       328 - g.y(), 75, 20);
    CheckBox1->setEnabled(false);
    // Saved as row + 1, since 0 stands for no due limit: "heute" is 1, "diesen Monat" is 3.
    PopupMenu10 =
        popup(GroupBox1, {"heute", "gestern", "diesen Monat"}, QRect(108 - g.x(), 328 - g.y(), 135, 20));
    PushButton2 = placed(new controls::PushButton(QStringLiteral("Speichern"), GroupBox1), 416 - g.x(),
                         309 - g.y(), 80, 20);
    PushButton2->setEnabled(false);
    PushButton4 = placed(new controls::PushButton(QStringLiteral("Schliessen"), this), 416, 370, 94, 20);
    PushButton4->setDefault(true);
    PushButton4->setAutoDefault(true);
    // With auto-default off, these buttons do not take over Enter when they have the focus;
    // PushButton4 stays the default button.
    for (QPushButton* b : {static_cast<QPushButton*>(PushButton2), static_cast<QPushButton*>(PushButton3),
                           static_cast<QPushButton*>(PushButton5)})
        b->setAutoDefault(false);

    for (int i = 0; i < 4; ++i) {
        connect(*fieldPopups[i], &controls::PopupMenu::change, this, [this, i] { lineCodeChanged(i); });
        connect(*operatorPopups[i], &controls::PopupMenu::change, this, [this, i] { lineCodeChanged(i); });
    }
    connect(CheckBox2, &controls::CheckBox::action, this, &DialogCustomFind::CheckBox2_Action);
    connect(CheckBox3, &controls::CheckBox::action, this, &DialogCustomFind::CheckBox3_Action);
    connect(CheckBox4, &controls::CheckBox::action, this, &DialogCustomFind::CheckBox4_Action);
    connect(CheckBox1, &controls::CheckBox::action, this, &DialogCustomFind::CheckBox1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &DialogCustomFind::PushButton2_Action);
    connect(PushButton3, &controls::PushButton::action, this, &DialogCustomFind::PushButton3_Action);
    connect(PushButton5, &controls::PushButton::action, this, &DialogCustomFind::PushButton5_Action);
    connect(PushButton4, &controls::PushButton::action, this, &DialogCustomFind::PushButton4_Action);
    connect(ListBox1, &controls::ListBox::change, this, &DialogCustomFind::ListBox1_Change);
    // Colours rows 0, 2, 4 and so on, leaving the lowest pixel row of the cell free. The App
    // settings are read at each painting, so a changed colour shows at the next repaint.
    ListBox1->setCellBackgroundPaintHook([](QPainter& p, int row, int, const QSize& cell) {
        if (App.pref_listboxcolor && row % 2 == 0)
            p.fillRect(QRect(0, 0, cell.width(), cell.height() - 1), QColor(App.rgb_r, App.rgb_g, App.rgb_b));
        return false;
    });
}

void DialogCustomFind::Event_Open() {
    DCFLoadCustomFindListbox();
    code10 = code20 = code30 = code40 = QStringLiteral("00");
    DCFLoadStatusPopup();
}

void DialogCustomFind::lineCodeChanged(int line) {
    controls::PopupMenu* fields[] = {PopupMenu1, PopupMenu2, PopupMenu3, PopupMenu4};
    controls::PopupMenu* operators[] = {PopupMenu5, PopupMenu6, PopupMenu7, PopupMenu8};
    QString* codes[] = {&code10, &code20, &code30, &code40};
    *codes[line] = QString::number(fields[line]->listIndex()) + QString::number(operators[line]->listIndex());
}

void DialogCustomFind::CheckBox2_Action() {
    const bool on = CheckBox2->value();
    for (QWidget* w : std::initializer_list<QWidget*>{PopupMenu2, PopupMenu6, EditField2})
        w->setEnabled(on);
    if (on) {
        CheckBox3->setEnabled(true);
        CheckBox4->setEnabled(false);
    } else {
        EditField2->clear();
        code20.clear();
        CheckBox3->setEnabled(false);
        CheckBox4->setEnabled(false);
    }
}

void DialogCustomFind::CheckBox3_Action() {
    const bool on = CheckBox3->value();
    for (QWidget* w : std::initializer_list<QWidget*>{PopupMenu3, PopupMenu7, EditField3})
        w->setEnabled(on);
    if (on) {
        CheckBox4->setEnabled(true);
    } else {
        EditField3->clear();
        code30.clear();
        CheckBox4->setEnabled(false);
    }
}

void DialogCustomFind::CheckBox4_Action() {
    const bool on = CheckBox4->value();
    for (QWidget* w : std::initializer_list<QWidget*>{PopupMenu4, PopupMenu8, EditField4})
        w->setEnabled(on);
    if (!on) {
        EditField4->clear();
        code40.clear();
    }
}

// due only notes that a limit is wanted; which one is read from PopupMenu10 when the set is saved.
void DialogCustomFind::CheckBox1_Action() {
    PopupMenu10->setEnabled(CheckBox1->value());
    due = CheckBox1->value() ? 1 : 0;
}

// Packs the controls into one set and updates the row customfindid points to. The checks come
// before the write, and a refused or failed save leaves the entries as they are; only a stored set
// empties the lines and reloads the list.
void DialogCustomFind::PushButton2_Action() {
    controls::PopupMenu* fields[] = {PopupMenu1, PopupMenu2, PopupMenu3, PopupMenu4};
    const bool on[] = {true, CheckBox2->value(), CheckBox3->value(), CheckBox4->value()};
    // The state by the chosen row's tag: a name may stand twice in the table.
    const int row = PopupMenu9->listIndex();
    const int status = row >= 0 ? PopupMenu9->rowTag(row).toInt() : 0;
    QString pattern = QStringLiteral("1");
    for (int i = 1; i < 4; ++i)
        pattern += on[i] ? QLatin1Char('1') : QLatin1Char('0');
    // The reverse of ListBox1_Change, which selects row due_id - 1: "gestern" is row 1 and is
    // saved as 2.
    const int dueValue = due == 1 ? PopupMenu10->listIndex() + 1 : 0;
    // Only switched-on lines count: a switched-off line's popup may still
    // show a field of an earlier set.
    QString description;
    for (int i = 0; i < 4; ++i) {
        const int field = fields[i]->listIndex();
        if (on[i] && (field == 4 || field == 5)) description += QString::number(field);
    }
    // Codes are written for the switched-off lines as well; the pattern alone tells which lines
    // count.
    code10 = QString::number(PopupMenu1->listIndex()) + QString::number(PopupMenu5->listIndex());
    code20 = QString::number(PopupMenu2->listIndex()) + QString::number(PopupMenu6->listIndex());
    code30 = QString::number(PopupMenu3->listIndex()) + QString::number(PopupMenu7->listIndex());
    code40 = QString::number(PopupMenu4->listIndex()) + QString::number(PopupMenu8->listIndex());
    const QString title = deEn("Benutzerdefinierte Suche", "Custom Find");
    if (status == 0) {
        showStop(title, deEn("Bitte wählen Sie den Status aus", "Please choose a status"));
        return;
    }
    static const QStringList refused{QStringLiteral("44"), QStringLiteral("444"), QStringLiteral("4444"),
                                     QStringLiteral("55"), QStringLiteral("555"), QStringLiteral("5555")};
    if (refused.contains(description)) {
        // The entries stay, so the user can change a line and save again.
        showStop(title,
                 deEn("Diese Datenbankkonfiguration unterstützt keine Mehrfachsuche in Feld BENENNUNG",
                      "This database configuration does not support multiple search criteria for the field "
                      "DESCRIPTION"));
        return;
    }
    // The name in EditField5 is not among the values, so saving does not rename the set.
    if (!DCFAddFindItems(pattern, code10, EditField1->text(), code20, EditField2->text(), code30,
                         EditField3->text(), code40, EditField4->text(), QString::number(status),
                         customfindid, dueValue))
        return; // not stored: the entries stay
    EditField5->clear();
    for (controls::EditField* f : {EditField1, EditField2, EditField3, EditField4})
        f->clear();
    for (controls::PopupMenu* p :
         {PopupMenu1, PopupMenu2, PopupMenu3, PopupMenu4, PopupMenu5, PopupMenu6, PopupMenu7, PopupMenu8})
        p->setListIndex(0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{EditField2, EditField3, EditField4, PopupMenu2, PopupMenu3,
                                         PopupMenu4, PopupMenu6, PopupMenu7, PopupMenu8})
        w->setEnabled(false);
    for (controls::CheckBox* b : {CheckBox2, CheckBox3, CheckBox4, CheckBox1})
        b->setValue(false);
    DCFLoadCustomFindListbox();
    PopupMenu1->setEnabled(false);
    PopupMenu5->setEnabled(false);
    EditField1->setEnabled(false);
}

// Disables the popups and texts and puts them back to the first row and to empty. ListBox1_Change
// uses it for no row and for a set whose pattern it does not know, then frees again what the
// second case needs.
void DialogCustomFind::emptyLowerPart() {
    for (controls::PopupMenu* p : {PopupMenu1, PopupMenu2, PopupMenu3, PopupMenu4, PopupMenu5, PopupMenu6,
                                   PopupMenu7, PopupMenu8, PopupMenu9, PopupMenu10}) {
        p->setEnabled(false);
        if (p->listCount() > 0) p->setListIndex(0);
    }
    for (controls::EditField* f : {EditField1, EditField2, EditField3, EditField4}) {
        f->setEnabled(false);
        f->clear();
    }
    CheckBox2->setEnabled(false);
    for (controls::CheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        b->setValue(false);
    CheckBox1->setEnabled(false);
}

// Unpacks the chosen row's cells in the order DCFLoadCustomFindListbox adds them. With no row,
// everything is emptied and both save and delete are disabled, since customfindid would still hold
// the last set's id.
void DialogCustomFind::ListBox1_Change() {
    const int row = ListBox1->listIndex();
    if (row < 0) {
        emptyLowerPart();
        EditField5->clear();
        PushButton2->setEnabled(false);
        PushButton5->setEnabled(false);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{PopupMenu1, PopupMenu5, EditField1})
        w->setEnabled(true);
    EditField5->setText(ListBox1->cell(row, 0));
    code = ListBox1->cell(row, 1);
    const QString codes[] = {ListBox1->cell(row, 2), ListBox1->cell(row, 4), ListBox1->cell(row, 6),
                             ListBox1->cell(row, 8)};
    const QString texts[] = {ListBox1->cell(row, 3), ListBox1->cell(row, 5), ListBox1->cell(row, 7),
                             ListBox1->cell(row, 9)};
    const int status = trvdb::textToInt(ListBox1->cell(row, 10));
    // Set before the pattern is checked, so saving and deleting go to the row shown as chosen even
    // when its pattern is unknown.
    customfindid = trvdb::textToInt(ListBox1->cell(row, 11));
    const int dueLimit = trvdb::textToInt(ListBox1->cell(row, 12));
    static const QStringList known{QString(),
                                   QStringLiteral("1000"),
                                   QStringLiteral("1100"),
                                   QStringLiteral("1110"),
                                   QStringLiteral("1101"),
                                   QStringLiteral("1001"),
                                   QStringLiteral("1111"),
                                   QStringLiteral("1011"),
                                   QStringLiteral("1010")};
    if (!known.contains(code)) {
        // Nothing of the set shown before may stay for a save to write into this one.
        emptyLowerPart();
        for (QWidget* w : std::initializer_list<QWidget*>{PopupMenu1, PopupMenu5, EditField1})
            w->setEnabled(true);
        showStop(QStringLiteral("Error"), QStringLiteral("Fehler in DCFLoadListbox"));
    } else {
        const QString pattern = code.isEmpty() ? QStringLiteral("1000") : code;
        controls::PopupMenu* fields[] = {PopupMenu1, PopupMenu2, PopupMenu3, PopupMenu4};
        controls::PopupMenu* operators[] = {PopupMenu5, PopupMenu6, PopupMenu7, PopupMenu8};
        // "1011" and "1010" set the popups of the lines not in use as well.
        const bool allLines = pattern == QLatin1String("1011") || pattern == QLatin1String("1010");
        for (int i = 0; i < 4; ++i) {
            if (!allLines && pattern.at(i) != QLatin1Char('1')) continue;
            // "23" selects field row 2 (Kostenstelle) and operator row 3 ("enthält nicht").
            fields[i]->setListIndex(digit(codes[i], 0));
            operators[i]->setListIndex(digit(codes[i], 1));
        }
        // By the row's tag; a state without a row leaves none chosen.
        if (!PopupMenu9->setListIndexByTag(status)) PopupMenu9->setListIndex(-1);
        CheckBox2->setValue(pattern.at(1) == QLatin1Char('1'));
        CheckBox3->setValue(pattern.at(2) == QLatin1Char('1'));
        CheckBox4->setValue(pattern.at(3) == QLatin1Char('1'));
        controls::EditField* edits[] = {EditField1, EditField2, EditField3, EditField4};
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(texts[i]);
        // due_id counts from 1, with 0 for no limit: 3 selects row 2, "diesen Monat".
        if (dueLimit == 0) {
            CheckBox1->setValue(false);
        } else {
            CheckBox1->setValue(true);
            PopupMenu10->setEnabled(true);
            PopupMenu10->setListIndex(dueLimit - 1);
        }
    }
    // Reached by both branches: a set with an unknown pattern can still be deleted, or saved anew
    // with a valid one.
    for (QWidget* w :
         std::initializer_list<QWidget*>{PushButton2, PushButton5, PopupMenu9, CheckBox2, CheckBox1})
        w->setEnabled(true);
}

void DialogCustomFind::PushButton3_Action() {
    if (EditField5->text().isEmpty()) {
        showStop(deEn("Fehler", "Error"), deEn("Bitte geben Sie eine Bezeichnung für den Suchset ein",
                                               "Please enter a name for the search set"));
        return;
    }
    DCFAddCustomFindItems(0);
    // DCFAddCustomFindItems returns before its own reload when a query or insert failed; this
    // reload covers that case.
    DCFLoadCustomFindListbox();
}

void DialogCustomFind::PushButton5_Action() {
    DCFDeleteCustomFindItems(customfindid);
    for (QWidget* w :
         std::initializer_list<QWidget*>{PopupMenu2, PopupMenu3, PopupMenu4, PopupMenu6, PopupMenu7,
                                         PopupMenu8, EditField2, EditField3, EditField4})
        w->setEnabled(false);
}

void DialogCustomFind::rebuildTree() {
    // The main window puts the sets into its tree; without one there is none.
    if (!core().hooks.showStoredSearches) return;
    QStringList names;
    // The names come from the list box, not from the table, so the tree matches the last load of
    // the list.
    for (int r = 0; r < ListBox1->listCount(); ++r)
        names << ListBox1->cell(r, 0);
    core().hooks.showStoredSearches(names);
}

void DialogCustomFind::PushButton4_Action() {
    rebuildTree();
    // Set before close(), whose closeEvent would otherwise build the tree a second time.
    treeRebuilt_ = true;
    close();
}

void DialogCustomFind::keyPressEvent(QKeyEvent* event) {
    // No button answers to Escape.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void DialogCustomFind::closeEvent(QCloseEvent* event) {
    // The close box too: the tree must not keep sets deleted here.
    if (!treeRebuilt_) rebuildTree();
    treeRebuilt_ = true;
    QDialog::closeEvent(event);
}

namespace {

// The dialog after a set was created or refused.
void resetDialog(DialogCustomFind* d) {
    for (controls::EditField* f : {d->EditField5, d->EditField1, d->EditField2, d->EditField3, d->EditField4})
        f->clear();
    for (controls::PopupMenu* p : {d->PopupMenu1, d->PopupMenu2, d->PopupMenu3, d->PopupMenu4, d->PopupMenu5,
                                   d->PopupMenu6, d->PopupMenu7, d->PopupMenu8})
        if (p->listCount() > 0) p->setListIndex(0);
    for (QWidget* c : std::initializer_list<QWidget*>{
             d->EditField2, d->EditField3, d->EditField4, d->PopupMenu2, d->PopupMenu3, d->PopupMenu4,
             d->PopupMenu6, d->PopupMenu7, d->PopupMenu8, d->PopupMenu10})
        c->setEnabled(false);
    for (controls::CheckBox* b : {d->CheckBox2, d->CheckBox3, d->CheckBox4, d->CheckBox1})
        b->setValue(false);
}

} // namespace

// A refused name resets the dialog like a created set but returns false, as a failure does, so the
// result alone does not tell the two apart.
bool DCFAddCustomFindItems(int due) {
    DialogCustomFind* d = DialogCustomFind::get();
    const CustomFindAdded added = customfind::add(d->EditField5->text(), due);
    // A failed query or insert keeps what the user typed.
    if (added == CustomFindAdded::Failed) return false;
    resetDialog(d);
    DCFLoadCustomFindListbox();
    return added == CustomFindAdded::Created;
}

bool DCFDeleteCustomFindItems(int customfindId) {
    const bool deleted = customfind::remove(customfindId);
    DCFLoadCustomFindListbox();
    DialogCustomFind* d = DialogCustomFind::get();
    d->PushButton5->setEnabled(false);
    for (controls::EditField* f : {d->EditField5, d->EditField1, d->EditField2, d->EditField3, d->EditField4})
        f->clear();
    for (controls::CheckBox* b : {d->CheckBox2, d->CheckBox3, d->CheckBox4})
        b->setValue(false);
    return deleted;
}

void DCFLoadStatusPopup() {
    controls::PopupMenu* popup = DialogCustomFind::get()->PopupMenu9;
    // The old rows go before the new ones are read, so a failed read leaves the popup empty.
    popup->deleteAllRows();
    const auto rows = DCFStatusRows();
    if (!rows) return;
    for (const auto& [id, name] : *rows) {
        // The tag carries the status id, by which ListBox1_Change finds the row and
        // PushButton2_Action saves it.
        popup->addRow(name, id);
        searchops::giveWay();
    }
}

void DCFLoadCustomFindListbox() {
    DialogCustomFind* d = DialogCustomFind::get();
    d->PopupMenu1->setEnabled(false);
    d->PopupMenu5->setEnabled(false);
    d->EditField1->setEnabled(false);
    d->ListBox1->deleteAllRows();
    d->PushButton3->setEnabled(true);
    d->PushButton2->setEnabled(false);
    const auto rows = DCFCustomFindRows();
    if (!rows) return;
    // ListBox1_Change reads the cells by position, so their order must hold: name in cell 0,
    // pattern in 1, id in 11, due limit in 12.
    for (const QStringList& cells : *rows) {
        d->ListBox1->addRow(cells);
        searchops::giveWay();
    }
}
