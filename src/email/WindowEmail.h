#pragma once

#include "controls/Buttons.h"
#include "controls/Dialogs.h"
#include "controls/PopupMenu.h"
#include "email/SmtpClient.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;

// The attachment field: a path typed by hand, or the first file dropped on it.
class AttachmentField : public QLineEdit {
    Q_OBJECT
  public:
    explicit AttachmentField(QWidget* parent = nullptr);
    // The handler of a drop: the first item's file, if it carries one.
    void EditField5_DropObject(const QMimeData* data);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// "E-Mail erstellen" ("Compose e-mail message"): one message with one
// attachment, sent over SMTP with the e-mail preferences.
class WindowEmail : public QWidget {
    Q_OBJECT
  public:
    // The open window; a new one is built invisible and runs its opening steps.
    static WindowEmail* get();
    // The open window, if any.
    static WindowEmail* instance();
    // Sends whose window the user closed while the server may be taking the
    // message, not ended yet: their end is still to be told.
    static int sendsLeftOpen();
    // The quit's question while such sends run: true to quit. An outcome
    // that comes while it stands takes it back; it is asked again while
    // another send is still open.
    static bool quitWithSendsLeftOpen();

    QLineEdit* EditField1 = nullptr; // sender, not editable
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField2 = nullptr; // recipients, an address list
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField3 = nullptr; // subject
    QLabel* StaticText3 = nullptr;
    QTextEdit* EditField4 = nullptr;             // message
    controls::PushButton* PushButton1 = nullptr; // "Senden"
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen"
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StaticText4 = nullptr;             // "Versende Nachricht..."
    controls::PopupMenu* PopupMenu1 = nullptr; // recipients by user name
    QLabel* StaticText5 = nullptr;
    QMenu* ContextualMenu1 = nullptr;
    controls::BevelButton* BevelButton1 = nullptr; // "B"
    controls::BevelButton* BevelButton2 = nullptr; // "k"
    controls::PopupMenu* PopupMenu2 = nullptr;     // text size
    AttachmentField* EditField5 = nullptr;
    QLabel* StaticText6 = nullptr;

    void Event_Open();
    void PushButton1_Action();
    void PushButton2_Action();
    void PopupMenu1_Change();
    void BevelButton1_Action();
    void BevelButton2_Action();
    void PopupMenu2_Change();
    bool SMTPSecureSocket1_SendProgress();
    void SMTPSecureSocket1_ServerError(int code, const QString& text);

    // Whether a send is under way.
    bool sending() const { return client_ != nullptr; }
    // What the opener put in counts as untouched: closing asks only when the
    // user has written something since, or the send did not go out.
    void markUntouched();
    bool hasUnsentDraft() const;
    // The message text holds something no opener put there.
    bool messageChanged() const;
    // An opener's message text.
    void putMessage(const QString& text);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    WindowEmail();
    ~WindowEmail() override;
    void sendEnded(const smtp::Outcome& outcome);
    void sendSucceeded();
    // Runs a question; a send's end that comes meanwhile is told after it.
    // `outcomeAnswers`: the question waits for the send's end, which takes it
    // back when it comes (the call then returns controls::Withdrawn).
    int ask(const QString& text, const QStringList& buttons, int defaultButton, int cancelButton,
            bool outcomeAnswers = false);
    void backToComposing();
    // "Schließen" while the server may be taking the message: its end is told
    // all the same, after the window has gone.
    void tellOutcomeLater();
    void styleSelection(bool bold);
    // A style chosen at the insertion point, held for the text that follows.
    void chooseAtInsertionPoint(const QTextCharFormat& f);
    void insertionFormatChanged(const QTextCharFormat& f);
    QStringList draft() const;

    QPointer<SmtpClient> client_;
    QString recipients_; // what the recipient field held when the send began
    QStringList untouched_;
    QStringList sent_; // the draft as the running send took it
    QString openerMessage_;
    // The style the text was written in: an emptied message keeps it for
    // what is written next (an empty document falls back to its default font).
    QTextCharFormat writtenFormat_;
    bool choosing_ = false;
    smtp::Settings settings_;   // of the last send, for its failure's words
    bool mayHaveGone_ = false;  // a send ended without knowing whether the server took it
    bool lastSendWent_ = false; // the last "Senden" went out; a later send clears it
    bool asking_ = false;
    controls::StandingQuestion* waitQuestion_ = nullptr; // the question the send's end answers
    // Tells a send's end now, or after the question that stands.
    void tellAfterQuestion(std::function<void()> tell);
    std::vector<std::function<void()>> told_; // a send's end that came during a question
};

// The recipient popup: the names of the users that have an e-mail address,
// in the database's order.
void loademailmenu();
