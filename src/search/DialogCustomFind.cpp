#include "search/DialogCustomFind.h"

#include <QGridLayout>
#include <QPointer>

namespace {

QPointer<DialogCustomFind> g_instance;

controls::PopupMenu* popup(QWidget* parent, std::initializer_list<const char*> rows, bool enabled) {
    auto* p = new controls::PopupMenu(parent);
    for (const char* r : rows)
        p->addRow(QString::fromUtf8(r));
    p->setEnabled(enabled);
    return p;
}

} // namespace

DialogCustomFind* DialogCustomFind::get() {
    if (!g_instance) g_instance = new DialogCustomFind();
    return g_instance;
}

bool DialogCustomFind::exists() {
    return !g_instance.isNull();
}

DialogCustomFind::DialogCustomFind() : QDialog(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Benutzerdefinierte Suche"));
    ListBox1 = new controls::ListBox(this);
    ListBox1->setColumnCount(1);
    ListBox1->setHasHeading(false);
    ListBox1->setToolTip(QStringLiteral("Liste der benutzerdefinierten Suchsets"));
    EditField5 = new controls::EditField(this);
    EditField1 = new controls::EditField(this);
    EditField1->setEnabled(false);
    EditField2 = new controls::EditField(this);
    EditField3 = new controls::EditField(this);
    EditField4 = new controls::EditField(this);
    const auto fields = {"Ident-Nr.",  "Prüfmitteltyp", "Kostenstelle",
                         "Hersteller", "Benennung1",    "Benennung2"};
    const auto operators = {"beginnt mit", "endet mit", "enthält", "enthält nicht"};
    PopupMenu1 = popup(this, fields, false);
    PopupMenu2 = popup(this, fields, true);
    PopupMenu3 = popup(this, fields, true);
    PopupMenu4 = popup(this, fields, true);
    PopupMenu5 = popup(this, operators, false);
    PopupMenu6 = popup(this, operators, true);
    PopupMenu7 = popup(this, operators, true);
    PopupMenu8 = popup(this, operators, true);
    PopupMenu9 = popup(this, {}, true);
    PopupMenu10 = popup(this, {"heute", "gestern", "diesen Monat"}, true);
    CheckBox1 = new controls::CheckBox(QString::fromUtf8("fällig bis:"), this);
    CheckBox2 = new controls::CheckBox(QStringLiteral("in Feld:"), this);
    CheckBox3 = new controls::CheckBox(QStringLiteral("in Feld:"), this);
    CheckBox4 = new controls::CheckBox(QStringLiteral("in Feld:"), this);
    PushButton2 = new controls::PushButton(QStringLiteral("Speichern"), this);
    PushButton2->setEnabled(false);
    PushButton3 = new controls::PushButton(QString::fromUtf8("Einfügen"), this);
    PushButton5 = new controls::PushButton(QString::fromUtf8("Löschen"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(ListBox1, 0, 0, 3, 1);
    grid->addWidget(EditField5, 0, 1, 1, 2);
    grid->addWidget(PushButton3, 1, 1);
    grid->addWidget(PushButton5, 1, 2);
    QWidget* lines[4][4] = {{nullptr, PopupMenu1, PopupMenu5, EditField1},
                            {CheckBox2, PopupMenu2, PopupMenu6, EditField2},
                            {CheckBox3, PopupMenu3, PopupMenu7, EditField3},
                            {CheckBox4, PopupMenu4, PopupMenu8, EditField4}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (lines[r][c]) grid->addWidget(lines[r][c], 3 + r, c);
    grid->addWidget(CheckBox1, 7, 0);
    grid->addWidget(PopupMenu10, 7, 1);
    grid->addWidget(PopupMenu9, 7, 2);
    grid->addWidget(PushButton2, 8, 3);
}
