/*
 * Runs the update check as the user sees it: a small dialog asks, a check runs in the background,
 * and a box or window reports the outcome. UpdateDialog starts a VersionSocket that belongs to the
 * application and then closes. The socket's base class does the network work and emits Error,
 * CheckError or CheckComplete, which the slots here turn into messages. A result that starts with
 * 1 opens a VersionWindow with the version, the changes and the download link. A link from the
 * server has to pass isWebLink before it is offered and again before it is opened.
 */
#include "help/UpdateWindows.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/DialogFrame.h"
#include "controls/Dialogs.h"
#include "controls/Layout.h"
#include "help/Contact.h"
#include "help/HelpWindows.h"
#include "help/ProgramVersion.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QStyle>
#include <QUrl>

namespace {

// Turns null by itself when the dialog is deleted; the finished handler clears it earlier, on
// closing.
QPointer<UpdateDialog> g_dialog;
// While this is empty, the built-in page address applies.
QString g_pageAddress;

class CautionCanvas : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // Asks the style for the icon at each paint, so the picture follows a change of style.
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.drawPixmap(0, 0, style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    }
};

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place, int points) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    // Version and link texts come from the server; plain text keeps them from being rendered as
    // markup.
    l->setTextFormat(Qt::PlainText);
    controls::setPixelFont(l, points); // the layout's points, one pixel each
    return l;
}

controls::PushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    auto* b = new controls::PushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    controls::setPixelFont(b, 12);
    return b;
}

} // namespace

namespace contact {
QString versionPageAddress() {
    return g_pageAddress.isEmpty() ? QString::fromLatin1(VersionPage) : g_pageAddress;
}
void setVersionPageAddress(const QString& address) {
    g_pageAddress = address;
}
} // namespace contact

// Strict parsing refuses malformed text such as a link with a blank in it. A file address fails on
// its scheme and "http:page" on its missing host, so both give false.
bool isWebLink(const QString& link) {
    const QUrl u(link, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !u.host().isEmpty();
}

// ---- VersionSocket -----------------------------------------------------------

VersionSocket::VersionSocket(QObject* parent) : HTVCPSocket(parent) {
    sprachversion = App.sprachversion;
    // These connections are made first, and Qt calls slots in the order of connection, so the
    // report to the user runs before the clean-up that checkversion connects afterwards.
    connect(this, &HTVCPSocket::Error, this, &VersionSocket::Event_Error);
    connect(this, &HTVCPSocket::CheckError, this, &VersionSocket::Event_CheckError);
    connect(this, &HTVCPSocket::CheckComplete, this, &VersionSocket::Event_CheckComplete);
}

void VersionSocket::Event_Error() {
    const htvcp::FailureText t = htvcp::failureText(lastErrorCode());
    QApplication::beep();
    // The box is German whatever the language flag, its cancel button too.
    controls::askCaution(t.message, t.explanation, {QStringLiteral("OK"), QStringLiteral("Abbrechen")}, 0, 1);
}

void VersionSocket::Event_CheckError(const QString&) {
    controls::msgBox(QStringLiteral("Versionsinformationen konnten nicht gefunden werden. Bitte kontaktieren "
                                    "Sie den Support unter ") +
                     QString::fromLatin1(contact::SupportAddress));
}

// The result is a list split by carriage returns: a flag, then version, link and changes. "0"
// stops at the first test, as the base class has already told the user. "1\r3.10.0" alone leaves
// link and changes empty, because value() gives an empty string past the end.
void VersionSocket::Event_CheckComplete(const QString& result) {
    const QStringList lines = result.split(QLatin1Char('\r'));
    if (lines.value(0).toInt() != 1) return;
    const QString version = lines.value(1);
    const QString link = lines.value(2);
    // The changes can hold carriage returns of their own, so all parts from the fourth on are
    // joined again.
    const QString changes = lines.size() > 3 ? QStringList(lines.mid(3)).join(QLatin1Char('\r')) : QString();
    auto* w = new VersionWindow();
    w->VersionText->setText(version);
    if (isWebLink(link)) {
        w->NewLink = link;
        w->ErrorText->setText(link);
    } else {
        // NewLink stays empty in this case, so there is nothing for the button to open.
        w->ErrorText->setText(QStringLiteral("Download link nicht verfügbar"));
        w->DownloadButton->setEnabled(false);
    }
    // The change text's carriage returns are its lines.
    w->NewField->setPlainText(changes.isEmpty()
                                  ? QStringLiteral("Versionsänderungen nicht verfügbar")
                                  : QString(changes).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    controls::runModal(w, {controls::DialogKind::Custom, w->windowTitle(), version});
}

// ---- UpdateDialog ------------------------------------------------------------

UpdateDialog* UpdateDialog::get() {
    if (!g_dialog) g_dialog = new UpdateDialog();
    return g_dialog;
}

UpdateDialog::UpdateDialog() : QDialog(nullptr) {
    setObjectName(QStringLiteral("UpdateDialog"));
    controls::frameDialog(this, QStringLiteral("Nach Updates suchen..."),
                          {.width = 480,
                           .height = 120,
                           .closeBox = true,
                           .modal = true,
                           .centring = controls::FrameCentring::HalfSize});
    Canvas1 = new CautionCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(20, 14, 48, 48);
    StaticText2 = label(this, "StaticText2", QStringLiteral("Möchten Sie nach verfügbaren Updates suchen?"),
                        {84, 14, 376, 48}, 12);
    StaticText2->setWordWrap(true);
    QFont bold = StaticText2->font();
    bold.setBold(true);
    StaticText2->setFont(bold);
    PushButton2 = button(this, "PushButton2", QStringLiteral("Abbrechen"), {208, 80, 80, 20});
    PushButton1 = button(this, "PushButton1", QStringLiteral("Nach Updates suchen..."), {300, 80, 160, 20});
    PushButton2->setDefault(true);
    // With autoDefault on, this button would become the default as soon as it got the focus, and
    // Return would start the search instead of cancelling.
    PushButton1->setAutoDefault(false);
    // Lets go of the dialog as it closes, so the next get() builds a new one even if this one
    // still exists. The comparison keeps an old dialog from clearing the pointer to a newer one.
    connect(this, &QDialog::finished, this, [this] {
        if (g_dialog == this) g_dialog = nullptr;
    });
    connect(PushButton1, &controls::PushButton::action, this, &UpdateDialog::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &UpdateDialog::PushButton2_Action);
}

void UpdateDialog::PushButton1_Action() {
    // The check has the application as its parent, so closing the dialog next does not end it.
    checkversion();
    close();
}

void UpdateDialog::PushButton2_Action() {
    close();
}

void UpdateDialog::checkversion() {
    try {
        // The check belongs to the program, not to this dialog, and ends itself
        // once it has reported.
        auto* check = new VersionSocket(qApp);
        // A QPointer, so vs() gives null once the check has deleted itself.
        vs_ = check;
        auto done = [check] { check->deleteLater(); };
        // All three signals release the check. The queued call is posted after the reporting slots
        // have returned and runs from the event loop, not inside the emit.
        connect(check, &HTVCPSocket::Error, check, done, Qt::QueuedConnection);
        connect(check, &HTVCPSocket::CheckError, check, done, Qt::QueuedConnection);
        connect(check, &HTVCPSocket::CheckComplete, check, done, Qt::QueuedConnection);
        // The fixed-width form is passed because the versions on the page are compared in that
        // form.
        check->checkVersion(QStringLiteral("Tarvelo"), QString::fromLatin1(contact::MakerName),
                            progversion::fixedWidth(), contact::versionPageAddress());
    } catch (const std::exception& e) {
        controls::msgBox(QStringLiteral("Error with the versionfile. Please contact ") +
                         QString::fromLatin1(contact::SupportAddress) +
                         QStringLiteral(" with the following information:\r\r") +
                         QString::fromUtf8(e.what()));
    }
}

// ---- VersionWindow -----------------------------------------------------------

VersionWindow::VersionWindow() : QDialog(nullptr) {
    setObjectName(QStringLiteral("VersionWindow"));
    controls::frameDialog(this, QString(),
                          {.width = 389,
                           .height = 273,
                           .closeBox = false,
                           .modal = true,
                           .centring = controls::FrameCentring::HalfSize});
    // Texts left empty here are filled later: the ones that depend on the language by Event_Open,
    // and version, changes and link line by Event_CheckComplete.
    StaticText1 = label(this, "StaticText1", QString(), {20, 14, 260, 17}, 12);
    StaticText1->setWordWrap(true);
    StaticText2 = label(this, "StaticText2", QStringLiteral("Version:"), {20, 43, 50, 20}, 12);
    VersionText = label(this, "VersionText", QString(), {75, 43, 100, 20}, 12);
    StaticText3 = label(this, "StaticText3", QString(), {20, 75, 300, 20}, 12);
    NewField = new QPlainTextEdit(this);
    NewField->setObjectName(QStringLiteral("NewField"));
    NewField->setGeometry(20, 95, 348, 103);
    NewField->setReadOnly(true);
    NewField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controls::setPixelFont(NewField, 10);
    ErrorText = label(this, "ErrorText", QString(), {20, 203, 348, 20}, 9);
    ErrorText->setAlignment(Qt::AlignCenter);
    CancelButton = button(this, "CancelButton", QStringLiteral("Abbrechen"), {196, 233, 80, 20});
    DownloadButton = button(this, "DownloadButton", QStringLiteral("Download"), {288, 233, 80, 20});
    CancelButton->setCancel(true);
    connect(CancelButton, &controls::PushButton::action, this, &VersionWindow::CancelButton_Action);
    connect(DownloadButton, &controls::PushButton::action, this, &VersionWindow::DownloadButton_Action);
    // Works on the widgets created above, so it has to stay last.
    Event_Open();
}

void VersionWindow::Event_Open() {
    CancelButton->setDefault(true);
    DownloadButton->setDefault(false);
    DownloadButton->setAutoDefault(false);
    const bool de = App.sprachversion == 0;
    setWindowTitle(de ? QStringLiteral("Updateprüfung") : QStringLiteral("Checking for Updates"));
    StaticText1->setText(de ? QStringLiteral("Es gibt eine neue Version von Tarvelo.")
                            : QStringLiteral("A new Version of Tarvelo is avaliable."));
    StaticText3->setText(de ? QStringLiteral("Neue Funktionen bzw. Fehlerbereinigungen:")
                            : QStringLiteral("New features and corrections:"));
}

void VersionWindow::DownloadButton_Action() {
    // Tested again because NewLink is a public field that can be set from outside.
    if (isWebLink(NewLink)) {
        // If a responder is set, it receives the link in place of the browser.
        if (controls::DialogResponder* r = controls::dialogResponder())
            r->respond({controls::DialogKind::OpenDocument, QStringLiteral("link"), NewLink});
        else
            QDesktopServices::openUrl(QUrl(NewLink, QUrl::StrictMode));
    }
    // Closes the window whether or not a link was opened.
    accept();
}

void VersionWindow::CancelButton_Action() {
    reject();
}

void showUpdateDialog() {
    controls::bringUp(UpdateDialog::get());
}
