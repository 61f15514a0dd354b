/*
 * Runs a single search dialog: it collects a term and the ticked index fields and passes both to
 * the core's searchIndex hook. get() builds the dialog on demand and runs Event_Open once to put
 * the texts in the user's language. Either button ends in close(), which also deletes the dialog,
 * so ticks and term do not carry over to the next opening.
 */
#include "search/Window2.h"

#include "app/Application.h"
#include "controls/BringUp.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

// Does not own the window. QPointer turns null by itself once the closed dialog is deleted, which
// is what makes get() build a fresh one.
QPointer<Window2> g_instance;

// Hands the widget back in its own type, so creation, geometry and member assignment fit one
// expression.
template <class W> W* placed(W* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
    return w;
}

} // namespace

Window2* Window2::get() {
    if (!g_instance) {
        g_instance = new Window2();
        // Runs after the constructor, since it works on the controls created there.
        g_instance->Event_Open();
    }
    return g_instance;
}

bool Window2::exists() {
    return !g_instance.isNull();
}

void showWindow2() {
    controls::bringUp(Window2::get());
}

Window2::Window2() : QDialog(nullptr) {
    // The dialog has no parent to delete it, so closing must; the child controls go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("MetaSearch"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(360, 250);
    // Positions assume the fixed 360 by 250 size. The right margin is 20: EditField1 ends at 124 +
    // 216 = 340, PushButton1 at 260 + 80 = 340.
    StaticText2 = placed(new controls::StaticText(this), 20, 10, 320, 32);
    StaticText2->setWordWrap(true);
    QFont small = StaticText2->font();
    small.setPointSize(10);
    StaticText2->setFont(small);
    StaticText1 = placed(new controls::StaticText(this), 20, 54, 100, 20);
    EditField1 = placed(new controls::EditField(this), 124, 52, 216, 22);
    StaticText3 = placed(new controls::StaticText(this), 20, 88, 320, 20);
    CheckBox1 = placed(new controls::CheckBox(this), 20, 114, 150, 20);
    CheckBox2 = placed(new controls::CheckBox(this), 20, 140, 150, 20);
    CheckBox3 = placed(new controls::CheckBox(this), 20, 166, 150, 20);
    CheckBox4 = placed(new controls::CheckBox(this), 190, 114, 150, 20);
    CheckBox5 = placed(new controls::CheckBox(this), 190, 140, 150, 20);
    PushButton2 = placed(new controls::PushButton(QStringLiteral("Abbrechen"), this), 170, 210, 80, 22);
    PushButton1 = placed(new controls::PushButton(this), 260, 210, 80, 22);
    // Tab goes from the term to both buttons first and reaches the check boxes after them.
    setTabOrder(EditField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, CheckBox3);
    setTabOrder(CheckBox3, CheckBox4);
    setTabOrder(CheckBox4, CheckBox5);
    connect(PushButton1, &controls::PushButton::action, this, &Window2::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &Window2::PushButton2_Action);
    EditField1->setFocus();
}

void Window2::Event_Open() {
    // Without this, Qt could make the search button the default as soon as it gets the focus.
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(false);
    PushButton2->setAutoDefault(true);
    PushButton2->setDefault(true);
    const bool de = App.sprachversion == 0;
    // fromUtf8 because the German texts contain umlauts.
    const auto t = [de](const char* g, const char* e) { return QString::fromUtf8(de ? g : e); };
    StaticText2->setText(t("Sucht den eingegebenen Suchbegriff in allen erfassten Prüfmitteldaten.",
                           "Searches the searchstring in all gage informations."));
    StaticText1->setText(t("Suchbegriff:", "Search for:"));
    StaticText3->setText(t("Suche einschränken in:", "Limit search in:"));
    CheckBox1->setText(t("Ident-Nr.", "Ident-No."));
    CheckBox2->setText(t("Benennung1", "Description1"));
    CheckBox3->setText(t("Notizen", "Notes"));
    CheckBox4->setText(t("Hersteller", "Manufacturer"));
    CheckBox5->setText(t("Benennung2", "Description2"));
    PushButton1->setText(t("Finden", "Find"));
}

QString Window2::idList() const {
    QStringList ids;
    const std::pair<controls::CheckBox*, const char*> boxes[] = {
        {CheckBox1, "1"}, {CheckBox2, "5"}, {CheckBox3, "8"}, {CheckBox4, "4"}, {CheckBox5, "6"}};
    // Ids follow the array, not their value: CheckBox1 and CheckBox4 ticked give "1,4"; no tick
    // gives an empty string.
    for (const auto& [box, id] : boxes)
        if (box->value()) ids << QLatin1String(id);
    return ids.join(QLatin1Char(','));
}

void Window2::PushButton1_Action() {
    // Term and ids are read while the window is still open; the term goes out as typed, even when
    // empty. With no hook set, the button merely closes the window.
    if (core().hooks.searchIndex) core().hooks.searchIndex(EditField1->text(), idList());
    close();
}

void Window2::PushButton2_Action() {
    close();
}

void Window2::keyPressEvent(QKeyEvent* event) {
    // Return presses the default button "Abbrechen", also from the search
    // field; Escape presses neither button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PushButton2->click();
        return;
    }
    // QDialog would close itself on Escape, so the key must not reach it.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}
