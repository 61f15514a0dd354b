#include "startup/FirstStart.h"

#include "app/Application.h"
#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "core/Boxes.h"
#include "core/Upgrade.h"
#include "db/NilObject.h"
#include "mainwindow/Menu.h"
#include "prefs/PreferencesIO.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>

namespace {

QPointer<WindowFirstStart>& wizard() {
    static QPointer<WindowFirstStart> w;
    return w;
}

// The tall strip beside the wizard's group box.
QPixmap firstStartPicture() {
    static QPixmap pm = [] {
        QPixmap p(130, 420);
        QPainter g(&p);
        QLinearGradient grad(0, 0, 0, 420);
        grad.setColorAt(0, QColor(40, 80, 140));
        grad.setColorAt(1, QColor(150, 190, 230));
        g.fillRect(p.rect(), grad);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(255, 255, 255, 150), 3));
        g.setBrush(Qt::NoBrush);
        // A calliper gauge, drawn with a few lines.
        g.drawRect(QRectF(25, 60, 16, 250));
        g.drawRect(QRectF(41, 60, 55, 14));
        g.drawRect(QRectF(41, 120, 55, 14));
        for (int y = 150; y < 300; y += 12)
            g.drawLine(QPointF(25, y), QPointF(33, y));
        QFont f = g.font();
        f.setPixelSize(22);
        f.setBold(true);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(QRectF(0, 340, 130, 40), Qt::AlignCenter, QStringLiteral("Tarvelo"));
        return p;
    }();
    return pm;
}

// A small key for the login-data button.
QPixmap keyPicture() {
    static QPixmap pm = [] {
        QPixmap p(28, 28);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(120, 90, 20), 2));
        g.setBrush(QColor(230, 190, 60));
        g.drawEllipse(QRectF(3, 3, 11, 11));
        g.drawLine(QPointF(12, 12), QPointF(24, 24));
        g.drawLine(QPointF(20, 20), QPointF(17, 23));
        g.drawLine(QPointF(23, 23), QPointF(20, 26));
        return p;
    }();
    return pm;
}

} // namespace

WindowFirstStart* WindowFirstStart::get() {
    if (!wizard()) {
        auto* w = new WindowFirstStart();
        wizard() = w;
        w->Event_Open();
    }
    return wizard();
}

bool WindowFirstStart::isOpen() {
    return !wizard().isNull();
}

WindowFirstStart::WindowFirstStart() {
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
}

void WindowFirstStart::Layout() {
    setWindowTitle(QStringLiteral("Erste Schritte"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // The menu bar sits above the content; the content keeps its own size.
    menuBar = new Menu(this);
    // The wizard handles no menu command; quitting ends the program unsaved.
    QAction* quit = menuBar->item(QStringLiteral("FileQuit"));
    if (quit) connect(quit, &QAction::triggered, this, &WindowFirstStart::PushButton2_Action);
    // Without a database no other item can work: they are shown, not offered.
    for (const QString& name : menuBar->itemNames()) {
        QAction* a = menuBar->item(name);
        if (a && a != quit && !a->menu() && !a->isSeparator()) a->setEnabled(false);
    }
    const int bar = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, 778, bar);
    setFixedSize(778, 530 + bar);
    setContentsMargins(0, bar, 0, 0);
}

void WindowFirstStart::CreateControls() {
    _CreateControls0();
}

void WindowFirstStart::_CreateControls0() {
    const int top = contentsMargins().top();
    auto place = [top](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(x, y + top, width, height);
    };
    GroupBox1 = new QGroupBox(this);
    place(GroupBox1, 168, 14, 590, 456);
    // Controls inside the group box are placed in window coordinates.
    auto inBox = [&](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(x - 168, y - 14, width, height);
    };
    auto label = [&](const QString& text, int x, int y, int width, int height) {
        auto* l = new controls::StaticText(GroupBox1);
        l->setText(text);
        inBox(l, x, y, width, height);
        return l;
    };
    StaticText4 =
        label(QString::fromUtf8("Willkommen bei dem Einrichtungsassistenten von Tarvelo3, der Sie durch die "
                                "einzelnen Schritte der Konfiguration führt."),
              182, 27, 557, 72);
    StaticText4->setWordWrap(true);
    StaticText4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText5 =
        label(QString::fromUtf8("Schritt 2: Welchen Datenbanktyp möchten Sie nutzen?"), 182, 384, 354, 20);
    PopupMenu1 = new controls::PopupMenu(GroupBox1);
    inBox(PopupMenu1, 539, 383, 161, 20);
    for (const char* kind : {"Einzelplatz (SQLite)", "ODBC", "MySQL"})
        PopupMenu1->addRow(QString::fromLatin1(kind));
    PopupMenu1->setListIndex(0);
    StaticText6 =
        label(QString::fromUtf8("Schritt 3: Geben Sie die benutzte Währung an:"), 182, 434, 320, 20);
    StaticText12 = label(QStringLiteral("*"), 563, 434, 15, 20);
    StaticText12->setBold(true);
    StaticText12->setTextColor(QColor(0xFF, 0, 0));
    StaticText13 = label(QString::fromUtf8("* benötigte Angaben."), 583, 445, 167, 20);
    StaticText13->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText13->setTextColor(QColor(0xFF, 0, 0));
    StaticText13->setTextSize(10);
    BevelButton1 = new controls::BevelButton(GroupBox1);
    inBox(BevelButton1, 712, 374, 36, 36);
    BevelButton1->setIcon(QIcon(keyPicture()));
    BevelButton1->setToolTip(QStringLiteral("Datenbank Login Daten eingeben"));
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    BevelButton1->setEnabled(false);
    BevelButton1->hide();
    PopupMenu2 = new controls::PopupMenu(GroupBox1);
    inBox(PopupMenu2, 477, 433, 80, 20);
    for (const char* currency : {"EUR", "GBR", "USD", "CAD"})
        PopupMenu2->addRow(QString::fromLatin1(currency));
    PopupMenu2->setListIndex(0);
    PushButton1 = new controls::PushButton(this);
    PushButton1->setText(QStringLiteral("OK"));
    place(PushButton1, 678, 490, 80, 20);
    PushButton1->setAutoDefault(false);
    PushButton2 = new controls::PushButton(this);
    PushButton2->setText(QStringLiteral("Beenden"));
    place(PushButton2, 445, 490, 91, 20);
    PushButton2->setAutoDefault(false);
    Canvas2 = new controls::Canvas(this);
    place(Canvas2, 20, 14, 130, 420);
    Canvas2->setBackdrop(firstStartPicture());
    Canvas2->setFocusPolicy(Qt::NoFocus);
    setTabOrder(PopupMenu1, PopupMenu2);
    setTabOrder(PopupMenu2, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    // Bound after the stored properties, so building runs no handler.
    connect(PopupMenu1, &controls::PopupMenu::change, this, &WindowFirstStart::PopupMenu1_Change);
    connect(BevelButton1, &controls::BevelButton::action, this, &WindowFirstStart::BevelButton1_Action);
    connect(PushButton1, &controls::PushButton::action, this, &WindowFirstStart::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &WindowFirstStart::PushButton2_Action);
}

void WindowFirstStart::Event_Open() {
    PopupMenu2->setListIndex(0);
}

void WindowFirstStart::PopupMenu1_Change() {
    const int row = PopupMenu1->listIndex();
    if (row < 0 || row > 2) return;
    App.netdb = row;
    BevelButton1->setEnabled(row != 0);
}

void WindowFirstStart::BevelButton1_Action() {
    openLoginDialog(PopupMenu1->listIndex());
}

void WindowFirstStart::openLoginDialog(int row) {
    DlgFirstStartLogin* d = nullptr;
    if (row == 1) d = DlgFirstStartODBC::get();
    if (row == 2) d = DlgFirstStartMySQL::get();
    if (!d) return;
    // After a refused connection the user corrects what was typed instead of
    // typing it all again.
    if (refusedKind_ == row) d->showTypedValues();
    // Over the wizard, where the window system keeps it in front of it.
    if (d->parentWidget() != this) d->setParent(this, d->windowFlags());
    d->runModal();
}

void WindowFirstStart::PushButton1_Action() {
    const int row = PopupMenu1->listIndex();
    if (row < 0 || row > 2) return;
    App.netdb = row;
    openLoginDialog(row);
    if (row != 0 && App.pref_databasename.isEmpty()) {
        const bool de = App.sprachversion == 0;
        App.titlenote = de ? QStringLiteral("Meldung") : QStringLiteral("Message");
        App.notemeldung = de ? QStringLiteral("Bitte geben Sie mindestens den Datenbanknamen ein.")
                             : QStringLiteral("Please enter at least a database name.");
        ShowMeldungNote();
        return;
    }
    const QString currency = PopupMenu2->text();
    App.pref_waehrung = currency;
    DBFirststart(row == 0 ? 0 : 2, row == 0 ? 0 : row, QString(), QString(), QString(), currency);
    // A database that did not open leaves the wizard open with its choices;
    // the login has said why, and nothing was saved.
    if (App.connected != 0) {
        refusedKind_ = row;
        return;
    }
    done(QDialog::Accepted);
}

void WindowFirstStart::PushButton2_Action() {
    // Leaving here is no finished first start: no preferences file may stay
    // behind, so the next start shows the wizard again.
    quitRequested_ = true;
    if (App.prefcreated) QFile::remove(prefs::preferencesFilePath());
    done(QDialog::Rejected);
    // Queued, so it also ends the program when the wizard ran before the main loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool WindowFirstStart::quitRequested_ = false;

bool WindowFirstStart::quitRequested() {
    return quitRequested_;
}

std::function<void()>& WindowFirstStart::loginStep() {
    static std::function<void()> step;
    return step;
}

void WindowFirstStart::showWindow() {
    setWindowModality(Qt::ApplicationModal);
    show();
}

DlgFirstStartLogin::DlgFirstStartLogin(bool mysql) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Sheet | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(385, mysql ? 193 : 146);
    _CreateControls0(mysql);
}

void DlgFirstStartLogin::_CreateControls0(bool mysql) {
    QFont font = this->font();
    font.setPixelSize(12);
    auto label = [&](const QString& text, int y, int width = 100) {
        auto* l = new controls::StaticText(this);
        l->setText(text);
        l->setFont(font);
        // A little left of the design's 20, so "Datenbank:" keeps a gap to its
        // field in a plain desktop font.
        l->setGeometry(14, y + 1, width, 20);
        return l;
    };
    auto field = [&](const QString& text, int y, int width = 118) {
        auto* e = new controls::EditField(this);
        e->setText(text);
        e->setFont(font);
        e->setGeometry(91, y, width, 22);
        return e;
    };
    StaticText5 = label(QStringLiteral("Datenbank:"), 14);
    // ODBC: the data source's name, as the installation's ODBC set-up gives it.
    EditField4 = field(QStringLiteral("trvdb30"), 14);
    StaticText6 = label(QStringLiteral("Benutzer:"), 38);
    EditField5 = field(QString(), 38);
    StaticText1 = label(QStringLiteral("Kennwort:"), 63);
    EditField1 = field(QString(), 63);
    EditField1->setPassword(true);
    if (mysql) {
        StaticText2 = label(QStringLiteral("Host:"), 89);
        // A name by which this computer reaches itself.
        EditField2 = field(QStringLiteral("localhost"), 89);
        StaticText3 = label(QStringLiteral("(Name oder IP-Adresse)"), 89, 150);
        StaticText3->move(215, 90);
        StaticText3->hide();
        StaticText4 = label(QStringLiteral("Port:"), 116, 66);
        EditField3 = field(QStringLiteral("3306"), 116, 46);
    }
    const int buttons = mysql ? 153 : 106;
    PushButton2 = new controls::PushButton(this);
    PushButton2->setText(QStringLiteral("Abbrechen"));
    PushButton2->setGeometry(179, buttons, 94, 20);
    PushButton2->setAutoDefault(false);
    PushButton1 = new controls::PushButton(this);
    PushButton1->setText(QStringLiteral("OK"));
    PushButton1->setGeometry(285, buttons, 80, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &controls::PushButton::action, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &controls::PushButton::action, this, &DlgFirstStartLogin::PushButton2_Action);
}

void DlgFirstStartLogin::storeCommon(int kind) {
    App.netdb = kind;
    App.pref_databasename = EditField4->text();
    App.pref_databaseuser = EditField5->text();
    App.pref_databasepasswd = EditField1->text();
}

void DlgFirstStartLogin::showTypedValues() {
    EditField4->setText(App.pref_databasename);
    EditField5->setText(App.pref_databaseuser);
    EditField1->setText(App.pref_databasepasswd);
    if (EditField2) EditField2->setText(App.pref_hostip);
    if (EditField3) EditField3->setText(App.pref_portnumber);
}

void DlgFirstStartLogin::PushButton2_Action() {
    done(QDialog::Rejected);
}

void DlgFirstStartLogin::runModal() {
    QPointer<DlgFirstStartLogin> self(this);
    controls::runModal(this, controls::DialogRequest{controls::DialogKind::Custom, windowTitle(), QString()});
    // A closed dialog is gone at once: the next opening starts from the initial texts.
    delete self.data();
}

namespace {
template <class Dlg> QPointer<Dlg>& slot() {
    static QPointer<Dlg> d;
    return d;
}
} // namespace

DlgFirstStartODBC::DlgFirstStartODBC() : DlgFirstStartLogin(false) {}

DlgFirstStartODBC* DlgFirstStartODBC::get() {
    auto& d = slot<DlgFirstStartODBC>();
    if (!d) d = new DlgFirstStartODBC();
    return d;
}

void DlgFirstStartODBC::PushButton1_Action() {
    storeCommon(1);
    done(QDialog::Accepted);
}

DlgFirstStartMySQL::DlgFirstStartMySQL() : DlgFirstStartLogin(true) {}

DlgFirstStartMySQL* DlgFirstStartMySQL::get() {
    auto& d = slot<DlgFirstStartMySQL>();
    if (!d) d = new DlgFirstStartMySQL();
    return d;
}

void DlgFirstStartMySQL::PushButton1_Action() {
    storeCommon(2);
    App.pref_hostip = EditField2->text().trimmed(); // a blank typed around it is no part of a host name
    App.pref_portnumber = EditField3->text();
    done(QDialog::Accepted);
}

namespace {

// The certificate folder of a database that holds its shared preference rows
// already (empty text when its row names none); a null text when it holds none.
QString sharedRowsFolder() {
    try {
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral("select count(*) from trv_prefs where pref_id between 1 and 4"), App.netdb);
        const int rows = c.integer(1);
        c.close();
        if (rows == 0) return QString();
        trvdb::Cursor f =
            App.SQLSELEKT(QStringLiteral("select wert from trv_prefs where pref_id = ?"), App.netdb, {4});
        const QString folder = f.eof() ? QString() : f.text(1);
        f.close();
        return folder.isNull() ? QStringLiteral("") : folder;
    } catch (const trvdb::NilObjectException&) {
        return QString();
    }
}

} // namespace

void DBFirststart(int mode, int, const QString&, const QString&, const QString&, const QString& currency) {
    App.pref_listboxcolor = false;
    App.pref_listboxcvalue = 5;
    App.pref_kspath = prefs::defaultKSPath();
    if (mode < 0 || mode > 2) return;
    // The wizard's choice of currency and back-end are kept for the next start.
    if (!currency.isEmpty()) App.pref_waehrung = currency;
    App.pref_netdbneu = App.netdb;
    App.singleuser = App.netdb == 0;
    if (WindowFirstStart::loginStep()) WindowFirstStart::loginStep()();
    // Settings the database refused are not kept: the wizard stays open to
    // correct them, and the next start does not try them again.
    if (App.connected != 0) return;
    const QString sharedFolder = sharedRowsFolder();
    if (!sharedFolder.isNull()) {
        // Other desks use this database: its shared rows stay as they are and
        // this desk takes them; only the file gets this desk's settings.
        ReloadPreferencesDB();
        prefs::Reading asStored = prefs::readingOf(prefs::savedFromApp());
        // The file is this desk's alone and holds nothing of its yet: all of
        // it is written, the database just chosen first of all.
        asStored.shown.file = prefs::PreferencesDocument{};
        SavePreferences(asStored);
        showNote(QStringLiteral("Erste Schritte"),
                 App.sprachversion == 0
                     ? QString::fromUtf8("Diese Datenbank wird bereits genutzt; ihre gemeinsamen "
                                         "Voreinstellungen bleiben, wie sie sind. Der gemeinsame "
                                         "Kalibrierscheinordner ist: %1")
                           .arg(sharedFolder)
                     : QStringLiteral("This database is already in use; its shared preferences stay as they "
                                      "are. The shared certificate folder is: %1")
                           .arg(sharedFolder));
    } else {
        SavePreferences();
    }
    UpdateToVersion3();
}
