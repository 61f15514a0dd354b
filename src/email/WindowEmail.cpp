#include "email/WindowEmail.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/Layout.h"
#include "controls/TextEditMenu.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/Lookups.h"
#include "masterdata/ops/Rows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>
#include <optional>
#include <vector>

namespace {

QPointer<WindowEmail> g_instance;

constexpr int BaseWidth = 610;
constexpr int BaseHeight = 377;

// The window edges a control keeps its distance to.
enum Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };

// The layout's text sizes are shown one pixel per point, so the labels fit their places.
void setPoints(QWidget* w, int points) {
    controls::setPixelFont(w, points);
}

// The first item of a drag as a local file path, if it is one.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().isEmpty()) return QString();
    const QUrl first = data->urls().constFirst();
    return first.isLocalFile() ? QFileInfo(first.toLocalFile()).absoluteFilePath() : QString();
}

// A failure or a refusal after a try that may have gone: this try did not
// go, the earlier one may have. The sentence ends the text ("Die …") or
// follows a semicolon ("die …"): its first letter stays as it stands.
QString afterAMaybe(QString text, bool de) {
    const QString notSent = de ? QStringLiteral("ie Nachricht wurde nicht gesendet.")
                               : QStringLiteral("he message was not sent.");
    if (text.endsWith(notSent)) {
        text.chop(notSent.size());
        text += de ? QStringLiteral("ie Nachricht wurde bei diesem Versuch nicht gesendet.")
                   : QStringLiteral("he message was not sent on this try.");
    }
    return text +
           (de ? QStringLiteral(" Ein früherer Versuch ist vielleicht schon gesendet: Bitte prüfen Sie "
                                "das, bevor Sie sie noch einmal senden.")
               : QStringLiteral(" An earlier try may have been sent already: please check before you "
                                "send it again."));
}

using smtp::shownInABox;

// The box's words about a send, for its window or after it.
QString failureWords(const smtp::Outcome& o, const smtp::Settings& s, bool earlierMayHaveGone) {
    const bool de = App.sprachversion == 0;
    const QString text = smtp::failureText(o, s, de);
    if (text.isEmpty() || !earlierMayHaveGone || o.kind == smtp::Outcome::MaybeSent) return text;
    return afterAMaybe(text, de);
}

} // namespace

// ---- the attachment field -----------------------------------------------------

AttachmentField::AttachmentField(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(controls::WholeText);
    setAcceptDrops(true);
}

void AttachmentField::EditField5_DropObject(const QMimeData* data) {
    const QString path = droppedFile(data);
    if (!path.isEmpty()) setText(path);
}

void AttachmentField::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event->mimeData()).isEmpty()) return event->ignore();
    event->acceptProposedAction();
}

void AttachmentField::dragMoveEvent(QDragMoveEvent* event) {
    if (droppedFile(event->mimeData()).isEmpty()) return event->ignore();
    event->acceptProposedAction();
}

void AttachmentField::dropEvent(QDropEvent* event) {
    EditField5_DropObject(event->mimeData());
    event->acceptProposedAction();
}

// ---- the window ---------------------------------------------------------------

WindowEmail* WindowEmail::get() {
    if (!g_instance) {
        g_instance = new WindowEmail();
        g_instance->Event_Open();
    }
    return g_instance;
}

WindowEmail* WindowEmail::instance() {
    return g_instance.data();
}

WindowEmail::WindowEmail() : QWidget(nullptr, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WindowEmail"));
    resize(BaseWidth, BaseHeight);
    setMinimumSize(BaseWidth, BaseHeight);
    setMaximumSize(32000, 32000);

    struct Placed {
        QWidget* w;
        const char* name;
        QRect place;
        int anchors;
    };
    // A pasted address list or subject reaches the message whole (a plain
    // line edit drops all past 32,767 characters).
    auto field = [this] {
        auto* e = new QLineEdit(this);
        e->setMaxLength(controls::WholeText);
        return e;
    };
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    EditField1 = field();
    StaticText1 = label(QStringLiteral("Absender:"));
    EditField2 = field();
    StaticText2 = label(QStringLiteral("Empfänger:"));
    EditField3 = field();
    StaticText3 = label(QStringLiteral("Betreff:"));
    EditField4 = new QTextEdit(this);
    PushButton1 = new controls::PushButton(QStringLiteral("Senden"), this);
    PushButton2 = new controls::PushButton(QStringLiteral("Abbrechen"), this);
    ProgressBar1 = new QProgressBar(this);
    StaticText4 = label(QStringLiteral("Versende Nachricht..."));
    PopupMenu1 = new controls::PopupMenu(this);
    StaticText5 = label(QStringLiteral("Nachricht:"));
    BevelButton1 = new controls::BevelButton(QStringLiteral("B"), this);
    BevelButton2 = new controls::BevelButton(QStringLiteral("k"), this);
    PopupMenu2 = new controls::PopupMenu(this);
    EditField5 = new AttachmentField(this);
    StaticText6 = label(QStringLiteral("Anhang:"));

    const Placed table[] = {
        {EditField1, "EditField1", {94, 14, 304, 21}, Left | Top | Right},
        {StaticText1, "StaticText1", {20, 15, 71, 20}, Left | Top},
        {EditField2, "EditField2", {94, 42, 304, 21}, Left | Top | Right},
        {StaticText2, "StaticText2", {20, 43, 71, 20}, Left | Top},
        {EditField3, "EditField3", {94, 69, 496, 21}, Left | Top | Right},
        {StaticText3, "StaticText3", {20, 70, 71, 20}, Left | Top},
        {EditField4, "EditField4", {94, 102, 496, 173}, Left | Top | Right | Bottom},
        {PushButton1, "PushButton1", {521, 337, 69, 20}, Right | Bottom},
        {PushButton2, "PushButton2", {429, 337, 80, 20}, Right | Bottom},
        {ProgressBar1, "ProgressBar1", {94, 345, 100, 12}, Left | Bottom},
        {StaticText4, "StaticText4", {200, 341, 200, 20}, Left | Bottom},
        {PopupMenu1, "PopupMenu1", {410, 42, 180, 20}, Right | Top},
        {StaticText5, "StaticText5", {20, 103, 71, 20}, Left | Top},
        {BevelButton1, "BevelButton1", {410, 14, 30, 22}, Right | Top},
        {BevelButton2, "BevelButton2", {441, 14, 30, 22}, Right | Top},
        {PopupMenu2, "PopupMenu2", {510, 13, 80, 20}, Right | Top},
        {EditField5, "EditField5", {94, 291, 496, 22}, Left | Bottom},
        {StaticText6, "StaticText6", {20, 293, 62, 20}, Left | Bottom},
    };
    for (const Placed& p : table) {
        p.w->setObjectName(QLatin1String(p.name));
        p.w->setGeometry(p.place);
        p.w->setProperty("basePlace", p.place);
        p.w->setProperty("anchors", p.anchors);
    }
    // Keyboard focus in the table's order.
    QWidget* order[] = {EditField1,  EditField2, EditField3, EditField4, PushButton1,
                        PushButton2, PopupMenu1, PopupMenu2, EditField5};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QWidget* w : {static_cast<QWidget*>(EditField1), static_cast<QWidget*>(EditField2),
                       static_cast<QWidget*>(EditField3), static_cast<QWidget*>(PushButton1),
                       static_cast<QWidget*>(PushButton2), static_cast<QWidget*>(StaticText1),
                       static_cast<QWidget*>(StaticText2), static_cast<QWidget*>(StaticText3),
                       static_cast<QWidget*>(StaticText5), static_cast<QWidget*>(StaticText6)})
        setPoints(w, 12);
    EditField1->setEnabled(false);
    QFont mono(QStringLiteral("courier new"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(10);
    EditField4->setFont(mono);
    EditField4->setAcceptRichText(false); // pasted text comes plain; styles are the window's own
    EditField4->setTabChangesFocus(true);
    EditField4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField4->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PushButton1->setEnabled(false);
    PushButton2->setDefault(true);
    PushButton2->setCancel(true);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    setPoints(StaticText4, 10);
    StaticText4->hide();
    QFont b = BevelButton1->font();
    b.setBold(true);
    BevelButton1->setFont(b);
    QFont k = BevelButton2->font();
    k.setItalic(true);
    BevelButton2->setFont(k);
    for (const char* size : {"6", "8", "10", "12", "14", "16", "18"})
        PopupMenu2->addRow(QString::fromLatin1(size));
    ContextualMenu1 = controls::textEditMenu(EditField4, App.sprachversion);
    EditField1->setText(App.pref_emailuser);

    connect(PushButton1, &controls::PushButton::action, this, &WindowEmail::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &WindowEmail::PushButton2_Action);
    connect(PopupMenu1, &controls::PopupMenu::change, this, &WindowEmail::PopupMenu1_Change);
    connect(PopupMenu2, &controls::PopupMenu::change, this, &WindowEmail::PopupMenu2_Change);
    connect(BevelButton1, &controls::BevelButton::action, this, &WindowEmail::BevelButton1_Action);
    connect(BevelButton2, &controls::BevelButton::action, this, &WindowEmail::BevelButton2_Action);
    connect(EditField4, &QTextEdit::currentCharFormatChanged, this, &WindowEmail::insertionFormatChanged);
}

WindowEmail::~WindowEmail() {
    // Closing during a send stops it; nothing reports afterwards.
    if (client_) client_->abandon();
}

void WindowEmail::Event_Open() {
    const bool de = App.sprachversion == 0;
    setWindowTitle(de ? QStringLiteral("E-Mail erstellen") : QStringLiteral("Compose e-mail message"));
    StaticText1->setText(de ? QStringLiteral("Absender:") : QStringLiteral("Sender:"));
    StaticText2->setText(de ? QStringLiteral("Empfänger:") : QStringLiteral("Recipient:"));
    StaticText3->setText(de ? QStringLiteral("Betreff:") : QStringLiteral("Regarding:"));
    StaticText4->setText(de ? QStringLiteral("Versende Nachricht...") : QStringLiteral("Sending message..."));
    StaticText5->setText(de ? QStringLiteral("Nachricht:") : QStringLiteral("Message:"));
    StaticText6->setText(de ? QStringLiteral("Anhang:") : QStringLiteral("Appendix:"));
    PopupMenu2->setListIndex(3);
    loademailmenu();
    EditField5->setText(App.emailanhangundpath);
    EditField3->setText(App.listenselectedpopupitem);
    PushButton1->setEnabled(!(EditField1->text().isEmpty() && EditField2->text().isEmpty()));
    markUntouched();
}

void WindowEmail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int dx = width() - BaseWidth;
    const int dy = height() - BaseHeight;
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant base = w->property("basePlace");
        if (!base.isValid()) continue;
        QRect r = base.toRect();
        const int a = w->property("anchors").toInt();
        if ((a & Left) && (a & Right))
            r.setWidth(r.width() + dx);
        else if (a & Right)
            r.translate(dx, 0);
        if ((a & Top) && (a & Bottom))
            r.setHeight(r.height() + dy);
        else if (a & Bottom)
            r.translate(0, dy);
        w->setGeometry(r);
    }
}

void WindowEmail::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return ends typing in a one-line field; it never throws the draft away.
        if (qobject_cast<QLineEdit*>(focusWidget())) {
            event->accept();
            return;
        }
        // Elsewhere it presses the default button, "Abbrechen", which asks first.
        PushButton2->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QStringList WindowEmail::draft() const {
    // While a send runs, its recipients are out of the field but still the draft's.
    const QString recipients = sending() && EditField2->text().isEmpty() ? recipients_ : EditField2->text();
    return {recipients, EditField3->text(), EditField4->toPlainText(), EditField5->text()};
}

void WindowEmail::markUntouched() {
    untouched_ = draft();
}

bool WindowEmail::hasUnsentDraft() const {
    const QStringList now = draft();
    if (now == untouched_) return false;
    for (const QString& part : now)
        if (!part.trimmed().isEmpty()) return true;
    return false;
}

bool WindowEmail::messageChanged() const {
    const QString text = EditField4->toPlainText();
    return !text.trimmed().isEmpty() && text != openerMessage_;
}

void WindowEmail::putMessage(const QString& text) {
    EditField4->setPlainText(text);
    openerMessage_ = EditField4->toPlainText();
}

int WindowEmail::ask(const QString& text, const QStringList& buttons, int defaultButton, int cancelButton,
                     bool outcomeAnswers) {
    asking_ = true;
    controls::StandingQuestion question;
    if (outcomeAnswers) waitQuestion_ = &question;
    const int answer =
        outcomeAnswers
            ? controls::askQuestion(windowTitle(), text, buttons, defaultButton, cancelButton, question)
            : controls::askQuestion(windowTitle(), text, buttons, defaultButton, cancelButton);
    waitQuestion_ = nullptr;
    asking_ = false;
    const auto told = std::move(told_);
    told_.clear();
    for (const auto& tell : told)
        tell();
    return answer;
}

void WindowEmail::tellAfterQuestion(std::function<void()> tell) {
    if (!asking_) return tell();
    told_.push_back(std::move(tell));
    // The question waited for this end: it is no longer true.
    if (waitQuestion_) waitQuestion_->withdraw();
}

void WindowEmail::closeEvent(QCloseEvent* event) {
    if (sending() && !client_->cancel()) {
        // The server may have the message already: saying "not sent" now
        // would have the user send it twice.
        const int answer = ask(
            deEn("Die Nachricht wird gerade an den Mail-Server übergeben und ist vielleicht schon gesendet. "
                 "Möchten Sie auf die Antwort des Servers warten?",
                 "The message is being handed over to the mail server and may have been sent already. "
                 "Do you want to wait for the server's answer?"),
            {deEn("Warten", "Wait"), deEn("Schließen", "Close")}, 0, 0, true);
        // Its answer came during the question and has been told: the close goes
        // on as it would have without a send, asking only about a draft.
        if (answer != controls::Withdrawn) {
            if (answer == 0 || !sending()) {
                event->ignore();
                return;
            }
            tellOutcomeLater();
            QWidget::closeEvent(event);
            return;
        }
    }
    // A send not handed over yet is stopped by now: the message did not go,
    // unless an earlier send may have taken it.
    if (hasUnsentDraft()) {
        const int answer =
            ask(mayHaveGone_
                    ? deEn("Die Nachricht ist vielleicht schon gesendet: Bitte prüfen Sie das, bevor Sie sie "
                           "noch einmal senden. Möchten Sie den Entwurf verwerfen?",
                           "The message may have been sent already: please check before you send it again. "
                           "Do you want to discard the draft?")
                : lastSendWent_
                    // What went is not called unsent: only what changed since.
                    ? deEn("Die Nachricht wurde gesendet, Ihre Änderungen danach nicht. Möchten Sie sie "
                           "verwerfen?",
                           "The message has been sent, your changes after it have not. Do you want to "
                           "discard them?")
                    : deEn("Die Nachricht wurde nicht gesendet. Möchten Sie den Entwurf verwerfen?",
                           "The message has not been sent. Do you want to discard the draft?"),
                {deEn("Verwerfen", "Discard"), deEn("Weiter bearbeiten", "Keep editing")}, 1, 1);
        if (answer != 0) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void WindowEmail::PopupMenu1_Change() {
    if (PopupMenu1->listIndex() < 0) return;
    EditField2->setText(AddEMailAddress(PopupMenu1->text()));
}

// Makes the selection bold (or italic) unless all of it is already; then plain.
void WindowEmail::styleSelection(bool bold) {
    QTextCursor c = EditField4->textCursor();
    auto has = [bold](const QTextCharFormat& f) {
        return bold ? f.fontWeight() >= QFont::Bold : f.fontItalic();
    };
    bool all = true;
    if (c.hasSelection()) {
        const int from = c.selectionStart();
        const int to = c.selectionEnd();
        QTextCursor probe(EditField4->document());
        for (int pos = from + 1; pos <= to && all; ++pos) {
            probe.setPosition(pos);
            all = has(probe.charFormat());
        }
    } else {
        all = has(EditField4->currentCharFormat());
    }
    QTextCharFormat f;
    if (bold)
        f.setFontWeight(all ? QFont::Normal : QFont::Bold);
    else
        f.setFontItalic(!all);
    if (c.hasSelection())
        c.mergeCharFormat(f);
    else
        chooseAtInsertionPoint(f);
}

void WindowEmail::chooseAtInsertionPoint(const QTextCharFormat& f) {
    choosing_ = true;
    EditField4->mergeCurrentCharFormat(f);
    choosing_ = false;
    writtenFormat_ = EditField4->currentCharFormat();
}

void WindowEmail::insertionFormatChanged(const QTextCharFormat& f) {
    if (choosing_ || !EditField4->document()->isEmpty()) {
        writtenFormat_ = f;
        return;
    }
    // All the text went (deleted, cut, replaced by nothing): what is written
    // next looks as the text did, as the size popup still says.
    if (f != writtenFormat_) EditField4->setCurrentCharFormat(writtenFormat_);
}

void WindowEmail::BevelButton1_Action() {
    styleSelection(true);
}

void WindowEmail::BevelButton2_Action() {
    styleSelection(false);
}

void WindowEmail::PopupMenu2_Change() {
    const int points = PopupMenu2->text().toInt();
    if (points <= 0) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    QTextCursor c = EditField4->textCursor();
    if (c.hasSelection())
        c.mergeCharFormat(f);
    else
        chooseAtInsertionPoint(f);
}

void WindowEmail::PushButton1_Action() {
    if (sending()) return;
    // The sender as the preferences stand now: a correction made there while
    // the window is open counts from the next press.
    EditField1->setText(App.pref_emailuser);
    const auto refuse = [this](const QString& text) {
        controls::msgBox(mayHaveGone_ ? afterAMaybe(text, App.sprachversion == 0) : text);
    };
    const smtp::RecipientList recipients = smtp::parseRecipients(EditField2->text());
    if (EditField1->text().isEmpty() ||
        (recipients.recipients.isEmpty() && recipients.unreadable.isEmpty())) {
        App.titlenote = deEn("E-Mail Nachricht verfassen", "Compose E-Mail Message");
        App.notemeldung = deEn("Bitte geben Sie die E-Mail Adresse des Empfängers ein.",
                               "Please enter the receivers e-mail address.");
        ShowMeldungNote();
        return;
    }
    // The sending's own rule for the sender, asked before anything goes.
    if (const std::optional<smtp::Outcome> sender = smtp::senderRefusal(EditField1->text())) {
        refuse(smtp::failureText(*sender, {}, App.sprachversion == 0));
        return;
    }
    // The server would only be blamed for an address we could not read.
    if (!recipients.unreadable.isEmpty() && recipients.tooLong) {
        refuse(
            deEn("Die Empfängeradresse „%1“ ist zu lang: Ein Mail-Server muss vor dem „@“ nur 64 Bytes "
                 "annehmen und insgesamt 254. Bitte korrigieren Sie sie; die Nachricht wurde nicht gesendet.",
                 "The recipient address \"%1\" is too long: a mail server need take only 64 bytes before "
                 "the \"@\" and 254 in all. Please correct it; the message was not sent.")
                .arg(shownInABox(recipients.unreadable)));
        return;
    }
    if (!recipients.unreadable.isEmpty()) {
        refuse(deEn("Die Empfängeradresse „%1“ kann nicht gelesen werden. Bitte korrigieren Sie sie; "
                    "die Nachricht wurde nicht gesendet.",
                    "The recipient address \"%1\" cannot be read. Please correct it; the message "
                    "was not sent.")
                   .arg(shownInABox(recipients.unreadable)));
        return;
    }
    const QString attachment = EditField5->text();
    if (!attachment.isEmpty() && !QFileInfo(attachment).isFile()) {
        refuse(deEn("Der Anhang „%1“ wurde nicht gefunden. Bitte prüfen Sie den Pfad; die Nachricht wurde "
                    "nicht gesendet.",
                    "The attachment \"%1\" was not found. Please check the path; the message was not sent.")
                   .arg(shownInABox(attachment)));
        return;
    }
    smtp::Settings s;
    s.server = App.pref_emailsmtpserver;
    s.port = App.pref_emailsmtpserverport;
    s.user = App.pref_emailuser;
    s.password = App.pref_emailpasswd;
    s.implicitTls = s.port == smtp::ImplicitTlsPort;
    s.caFile = SmtpClient::trustedCertificates();
    smtp::Message m;
    m.from = EditField1->text();
    m.to = recipients.recipients;
    m.subject = EditField3->text();
    m.body = EditField4->toPlainText();
    m.attachmentPath = attachment;

    settings_ = s;
    // A press refused before this point sent nothing: what went before still
    // went. From here on the message on screen is no longer the one that went.
    lastSendWent_ = false;
    client_ = SmtpClient::start(s, m);
    connect(client_, &SmtpClient::SendProgress, this, &WindowEmail::SMTPSecureSocket1_SendProgress);
    connect(client_, &SmtpClient::ServerError, this, &WindowEmail::SMTPSecureSocket1_ServerError);
    connect(client_, &SmtpClient::MailSent, this, &WindowEmail::sendSucceeded);
    connect(client_, &SmtpClient::Failed, this, &WindowEmail::sendEnded);

    ProgressBar1->setVisible(true);
    StaticText4->hide(); // until the first progress: an earlier send's end is no longer the news
    recipients_ = EditField2->text();
    EditField2->clear();
    PushButton1->setEnabled(false);
    // What goes out, with the recipient field as the send leaves it.
    sent_ = {QString(), m.subject, m.body, m.attachmentPath};
}

void WindowEmail::PushButton2_Action() {
    close();
}

bool WindowEmail::SMTPSecureSocket1_SendProgress() {
    ProgressBar1->setMaximum(0);
    StaticText4->setVisible(true);
    StaticText4->setText(App.sprachversion == 0 ? QStringLiteral("Versende Nachricht...")
                                                : QStringLiteral("Sending message..."));
    return false;
}

void WindowEmail::SMTPSecureSocket1_ServerError(int code, const QString& text) {
    if (asking_) return tellAfterQuestion([this, code, text] { SMTPSecureSocket1_ServerError(code, text); });
    smtp::Outcome o;
    o.kind = smtp::Outcome::ServerError;
    o.code = code;
    o.text = text;
    controls::msgBox(failureWords(o, settings_, mayHaveGone_));
}

namespace {
int g_leftOpen = 0;
// The quit's question about them, while it stands, and the ends that came
// meanwhile, to be told once it has gone.
controls::StandingQuestion* g_quitQuestion = nullptr;
std::vector<std::function<void()>> g_toldAfterQuitQuestion;

void tellLeftOpenEnd(std::function<void()> tell) {
    if (!g_quitQuestion) return tell();
    g_toldAfterQuitQuestion.push_back(std::move(tell));
    g_quitQuestion->withdraw();
}
} // namespace

int WindowEmail::sendsLeftOpen() {
    return g_leftOpen;
}

bool WindowEmail::quitWithSendsLeftOpen() {
    while (g_leftOpen > 0) {
        controls::StandingQuestion question;
        g_quitQuestion = &question;
        const int answer = controls::askQuestion(
            deEn("E-Mail Versandstatus", "E-mail sending status"),
            deEn(
                "Eine Nachricht, deren Fenster Sie geschlossen haben, wird noch an den Mail-Server übergeben "
                "und ist vielleicht schon gesendet. Möchten Sie auf die Antwort des Servers warten? Wenn "
                "Sie jetzt beenden, prüfen Sie bitte, ob sie angekommen ist, bevor Sie sie noch einmal "
                "senden.",
                "A message whose window you closed is still being handed over to the mail server and may "
                "have been sent already. Do you want to wait for the server's answer? If you quit now, "
                "please check whether it arrived before you send it again."),
            {deEn("Warten", "Wait"), deEn("Beenden", "Quit")}, 0, 0, question);
        g_quitQuestion = nullptr;
        const auto told = std::move(g_toldAfterQuitQuestion);
        g_toldAfterQuitQuestion.clear();
        for (const auto& tell : told)
            tell();
        if (answer != controls::Withdrawn) return answer != 0;
    }
    // What the user waited for has come and has been told: the quit goes on.
    return true;
}

void WindowEmail::tellOutcomeLater() {
    // The user left a send the server may be taking: its end is told when it
    // comes, in a box of its own naming the message.
    SmtpClient* client = client_;
    ++g_leftOpen;
    const auto ended = std::make_shared<bool>(false);
    const auto end = [ended] {
        if (*ended) return false;
        *ended = true;
        --g_leftOpen;
        return true;
    };
    client->disconnect(this);
    client_ = nullptr;
    const smtp::Settings settings = settings_;
    const bool earlierMayHaveGone = mayHaveGone_;
    const QString subject = sent_.value(1);
    const QString which =
        subject.trimmed().isEmpty() ? QString() : deEn("\nBetreff: ", "\nRegarding: ") + shownInABox(subject);
    // A program ended before the send: the log keeps that it may have gone.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, client, [settings, ended] {
        if (*ended) return;
        logLine(
            QStringLiteral("SMTP send to %1:%2 left open when the program ended: the message may have gone")
                .arg(settings.server.trimmed(), QString::number(settings.port)));
    });
    connect(client, &SmtpClient::MailSent, client, [settings, which, end] {
        if (!end()) return;
        logLine(
            QStringLiteral("SMTP send to %1:%2 ended after its window closed: the server took the message")
                .arg(settings.server.trimmed(), QString::number(settings.port)));
        tellLeftOpenEnd([which] {
            controls::askQuestion(deEn("E-Mail Versandstatus", "E-mail sending status"),
                                  deEn("Ihre E-Mail Nachricht wurde erfolgreich versandt",
                                       "Your E-Mail message was send successfuly") +
                                      which,
                                  {QStringLiteral("OK")}, 0, 0);
        });
    });
    connect(client, &SmtpClient::Failed, client,
            [settings, earlierMayHaveGone, which, end](const smtp::Outcome& outcome) {
                if (!end() || outcome.kind == smtp::Outcome::Cancelled) return;
                logLine(smtp::failureLogLine(outcome, settings));
                const QString text = failureWords(outcome, settings, earlierMayHaveGone);
                tellLeftOpenEnd([text, which] {
                    if (!text.isEmpty()) controls::msgBox(text + which);
                });
            });
}

void WindowEmail::backToComposing() {
    client_ = nullptr;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    StaticText4->hide();
    PushButton1->setEnabled(true);
}

void WindowEmail::sendSucceeded() {
    if (asking_) return tellAfterQuestion([this] { sendSucceeded(); });
    backToComposing();
    // The window itself keeps saying that it went.
    StaticText4->setText(deEn("Die Nachricht wurde gesendet.", "The message has been sent."));
    StaticText4->setVisible(true);
    mayHaveGone_ = false;
    lastSendWent_ = true;
    recipients_.clear();
    // What went out is untouched now, and so is what an opener put in
    // meanwhile; anything typed since "Senden" stays a draft.
    const QStringList now = draft();
    for (qsizetype i = 0; i < untouched_.size() && i < sent_.size(); ++i)
        if (now.value(i) != untouched_[i]) untouched_[i] = sent_[i];
    controls::askQuestion(
        deEn("E-Mail Versandstatus", "E-mail sending status"),
        deEn("Ihre E-Mail Nachricht wurde erfolgreich versandt", "Your E-Mail message was send successfuly"),
        {QStringLiteral("OK")}, 0, 0);
}

void WindowEmail::sendEnded(const smtp::Outcome& outcome) {
    if (asking_) return tellAfterQuestion([this, outcome] { sendEnded(outcome); });
    backToComposing();
    if (outcome.kind == smtp::Outcome::MaybeSent) mayHaveGone_ = true;
    // The recipients come back, so the message can go again once mended.
    if (EditField2->text().isEmpty()) EditField2->setText(recipients_);
    logLine(smtp::failureLogLine(outcome, settings_));
    // A reply that no known cause explains was shown as the server's error already.
    if (outcome.kind == smtp::Outcome::ServerError) return;
    const QString text = failureWords(outcome, settings_, mayHaveGone_);
    if (!text.isEmpty()) controls::msgBox(text);
}

void loademailmenu() {
    masterdata::runLoader("LoadEmailMenu", [] {
        controls::PopupMenu* popup = masterdata::require(WindowEmail::get()->PopupMenu1, "LoadEmailMenu");
        popup->deleteAllRows();
        for (const QString& name : masterdata::emailRecipients())
            popup->addRow(name);
    });
}
