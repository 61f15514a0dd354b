/*
 * Builds the login dialog, keeps track of the one open instance and passes the typed user and
 * password through App to Login(). get() builds the window and then runs Event_Open(), which picks
 * text, height and focus from App, from the storedPasswordRefused() flag and from what prefs
 * reports about the password store. PushButton1_Action() logs in and keeps the window open only
 * when the server refused the input. Both buttons end through done(), whose finished signal
 * releases the instance. showWindow() places and shows the window without waiting for an answer.
 */
#include "startup/Window3.h"

#include "app/Application.h"
#include "controls/EditField.h"
#include "mainwindow/Window1.h"
#include "prefs/PreferencesIO.h"
#include "startup/Connect.h"
#include "startup/Login.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

// Being a QPointer, the entry turns null by itself when the window is destroyed, so get() cannot
// hand out a dangling pointer.
QPointer<Window3>& instance() {
    static QPointer<Window3> w;
    return w;
}

// A small database symbol (a stack of discs).
class DatabaseIcon : public QWidget {
  public:
    explicit DatabaseIcon(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // On the 36 x 37 widget r is 30 wide and 33 high, so a disc is 8.25 high. The body
        // rectangle runs from the middle of the top disc to the middle of the bottom one (y 6.125
        // to 30.875).
        const QRectF r(3, 2, width() - 6, height() - 4);
        const qreal disc = r.height() / 4;
        p.setPen(QPen(QColor(40, 70, 120), 1.2));
        p.setBrush(QColor(120, 160, 215));
        p.drawRect(QRectF(r.left(), r.top() + disc / 2, r.width(), r.height() - disc));
        // Drawn from the bottom up, so that each disc covers the upper edge of the one below. With
        // the sizes above the discs start at y 26.75, 14.375 and 2.
        for (int i = 2; i >= 0; --i)
            p.drawEllipse(QRectF(r.left(), r.top() + i * (r.height() - disc) / 2, r.width(), disc));
        // The top disc is painted a second time in a lighter colour and has to come last to stay
        // visible.
        p.setBrush(QColor(170, 200, 240));
        p.drawEllipse(QRectF(r.left(), r.top(), r.width(), disc));
    }
};

} // namespace

Window3* Window3::get() {
    if (!instance()) {
        auto* w = new Window3();
        instance() = w;
        w->Event_Open();
    }
    return instance();
}

Window3::Window3() {
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    // A closed window is gone at once: the next opening builds a fresh one.
    connect(this, &QDialog::finished, this, [this] {
        // deleteLater() only works once control is back in the event loop. Clearing the entry
        // first keeps a get() in between from returning the window that is about to go.
        instance().clear();
        deleteLater();
        // Given up, or a login that failed: the main window never stays
        // without a word about the missing database.
        if (App.connected != 0 && Window1::exists()) Window1::get()->statusNotConnected();
    });
}

void Window3::Layout() {
    setWindowTitle(QStringLiteral("Login"));
    setFixedSize(360, 155);
    setModal(true);
    // CustomizeWindowHint switches off the default title bar hints, which leaves just the title
    // and the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void Window3::CreateControls() {
    _CreateControls0();
}

void Window3::_CreateControls0() {
    QFont font = this->font();
    font.setPixelSize(12);
    auto label = [&](const QString& text, int x, int y, int w, int h) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, y, w, h);
        l->setFont(font);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        return l;
    };
    auto field = [&](int x, int y) {
        auto* e = new QLineEdit(this);
        // User and password go to the server as typed, never cut.
        e->setMaxLength(controls::WholeText);
        e->setGeometry(x, y, 160, 22);
        e->setFont(font);
        return e;
    };
    auto button = [&](const QString& caption, int x) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(x, 115, 80, 20);
        b->setFont(font);
        return b;
    };
    // Created in tab order.
    EditField1 = field(105, 41);
    StaticText1 = label(QStringLiteral("Benutzer:"), 20, 42, 81, 20);
    StaticText2 = label(QStringLiteral("Kennwort:"), 20, 69, 81, 20);
    EditField2 = field(105, 68);
    EditField2->setEchoMode(QLineEdit::Password);
    StaticText3 = label(QStringLiteral("Databasename"), 105, 14, 250, 20);
    PushButton1 = button(QStringLiteral("Log in"), 260);
    PushButton2 = button(QStringLiteral("Abbrechen"), 168);
    Canvas1 = new DatabaseIcon(this);
    Canvas1->setGeometry(282, 41, 36, 37);
    StaticText4 = label(QStringLiteral("Datenbank:"), 20, 14, 81, 20);
    // This label shares its area with the buttons (y 112 against 115), so it stays hidden until
    // Event_Open() has moved them down.
    StaticTextStore = label(QString(), 20, 112, 320, 34);
    StaticTextStore->setWordWrap(true);
    StaticTextStore->hide();
    // Each call places its second widget directly behind its first, so the chain has to be built
    // in this order.
    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    connect(PushButton1, &QPushButton::clicked, this, &Window3::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &Window3::PushButton2_Action);
}

void Window3::Event_Open() {
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(false);
    PushButton2->setDefault(true);
    QString kind;
    // Any other value leaves kind empty, and the database name then stands alone.
    switch (App.netdb) {
    case 0:
        kind = QStringLiteral(" (Einzelplatz)");
        break;
    case 1:
        kind = QStringLiteral(" (ODBC)");
        break;
    case 2:
        kind = QStringLiteral(" (MySQL)");
        break;
    default:
        break;
    }
    StaticText3->setText(App.pref_databasename + kind);
    // A refusal outranks a store failure: when both hold, only the refusal text is shown and prefs
    // is not asked.
    const bool refused = storedPasswordRefused();
    const bool storeFailed = !refused && prefs::dbPasswordUnavailable();
    if (refused) {
        EditField2->clear();
        const bool de = App.sprachversion == 0;
        StaticTextStore->setText(
            de ? QString::fromUtf8("Der Datenbank-Server hat das Kennwort abgelehnt. Ein "
                                   "Kennwort, mit dem die Anmeldung gelingt, ersetzt es "
                                   "im Kennwortspeicher des Systems.")
               : QStringLiteral("The database server refused the password. A password "
                                "that logs in replaces it in the system's password "
                                "store."));
        // The longer text needs 50 pixels instead of 34: it then ends at y 162, the buttons follow
        // at 168 and end at 188, within a height of 206.
        StaticTextStore->resize(320, 50);
        StaticTextStore->show();
        setFixedSize(360, 206);
        PushButton1->move(PushButton1->x(), 168);
        PushButton2->move(PushButton2->x(), 168);
    } else if (storeFailed) {
        // The password could not be read, so it is typed here; the window
        // stands in for a login that was to run without it.
        EditField2->clear();
        const bool de = App.sprachversion == 0;
        // The most specific reason is looked for first; the last branch covers an unavailable
        // password that is neither "not kept" nor "locked".
        if (prefs::dbPasswordNotKept())
            StaticTextStore->setText(de ? QString::fromUtf8("Das Kennwort ist nicht im Kennwortspeicher des "
                                                            "Systems abgelegt. Bitte geben Sie es ein.")
                                        : QStringLiteral("The password is not kept in the system's password "
                                                         "store. Please enter it."));
        else if (prefs::dbPasswordStoreLocked())
            StaticTextStore->setText(de ? QString::fromUtf8("Der Kennwortspeicher des Systems ist gesperrt. "
                                                            "Bitte geben Sie das Kennwort ein.")
                                        : QStringLiteral("The system's password store is locked. Please "
                                                         "enter the password."));
        else
            StaticTextStore->setText(de ? QString::fromUtf8("Der Kennwortspeicher des Systems ist nicht "
                                                            "erreichbar. Bitte geben Sie das Kennwort ein.")
                                        : QStringLiteral("The system's password store cannot be reached. "
                                                         "Please enter the password."));
        StaticTextStore->show();
        // The label keeps its 34 pixels and ends at y 146, so the buttons go to 152 and the window
        // needs only 190.
        setFixedSize(360, 190);
        PushButton1->move(PushButton1->x(), 152);
        PushButton2->move(PushButton2->x(), 152);
    }
    // The user name is filled in when the preferences want it shown, or when the window appears
    // because a stored login did not work; then only the password is left to type. Example:
    // showusername 0 and showloginwindow 0 with a locked store still fills in the user, while
    // showloginwindow 1 leaves the field empty.
    if (App.showusername == 1 || refused || (storeFailed && App.showloginwindow == 0)) {
        EditField1->setText(App.pref_databaseuser);
        EditField2->setFocus();
    } else {
        EditField1->setFocus();
    }
}

// App.connected is 0 after a successful login. A refusal returns early and leaves the window open;
// any other failure falls through and closes it, so Accepted does not mean connected, and the
// finished handler reports the missing database.
void Window3::PushButton1_Action() {
    // Login() takes no arguments, so the typed values have to be in App before it runs.
    App.pref_databaseuser = EditField1->text();
    App.pref_databasepasswd = EditField2->text();
    Login();
    // The server refused what was typed: the window stays with it, to be
    // corrected or given up with "Abbrechen".
    if (App.connected != 0 && loginRefused()) return;
    // Only a password that has just logged in may replace the stored one. If the user gives up
    // instead, the flag stays set and the next window opens with the refusal text again.
    if (storedPasswordRefused() && App.connected == 0) {
        storedPasswordRefused() = false;
        prefs::keepPasswordThatConnected();
    }
    done(QDialog::Accepted);
}

void Window3::PushButton2_Action() {
    done(QDialog::Rejected);
}

void Window3::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer Escape with reject(). Returning without ignoring the event also keeps
    // it from travelling on to a parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) return;
    QDialog::keyPressEvent(event);
}

bool& Window3::storedPasswordRefused() {
    static bool refused = false;
    return refused;
}

void Window3::showWindow() {
    // Uses the current size, so Event_Open() must have set the final height before. Example: a 360
    // x 155 window on a free area of 1920 x 1080 at the origin goes to 959 - 179 = 780, 539 - 77 =
    // 462.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    // Application-modal, but the call returns at once as the login window's callers expect.
    setWindowModality(Qt::ApplicationModal);
    show();
}
