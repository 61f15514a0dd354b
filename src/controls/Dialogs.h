#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace controls {

// Every modal box of both programs is opened through this module, so a test can
// install a responder that records what would have been shown and answers it.
enum class DialogKind {
    Message,
    Note,
    Stop,
    Question,
    OpenFile,
    SaveFile,
    ChooseFolder,
    Print,
    PageSetup,
    Custom,
    OpenDocument, // a file handed to the application the desktop assigns to it
};

struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    // Every member has an initializer so callers can brace-initialise a prefix
    // without -Wmissing-field-initializers.
    QString title{};
    QString text{};
    QStringList buttons{}; // captions, in the caller's order
    int defaultButton = 0;
    int cancelButton = -1;
    QString directory{};   // file choosers: the starting folder or file
    QString filter{};      // file choosers: the name filter
    QString explanation{}; // questions: the smaller text below the message
    bool caution = false;  // questions: shown with the caution icon
    // Questions that an event may take back while they stand: whether it has
    // (empty: none can). A responder may wait for it as a reading user would.
    std::function<bool()> withdrawn{};
};

class DialogResponder {
  public:
    virtual ~DialogResponder();
    // Question/Message: the index of the pressed button; file choosers: the path
    // (empty = cancelled); runModal: the dialog's result code.
    virtual QVariant respond(const DialogRequest& request) = 0;
};

// nullptr (the default) means real modal boxes. The responder is not owned.
void setDialogResponder(DialogResponder* responder);
DialogResponder* dialogResponder();

// The title of boxes that have none of their own (each program names itself).
void setBoxTitle(const QString& title);

// A plain box with the text and one "OK" button; no icon, the program's box title.
void msgBox(const QString& text);

// A box with one button per caption. Returns the index of the pressed button;
// Escape (or any answer that is not a button) gives cancelButton, -1 if there is none.
int askQuestion(const QString& title, const QString& text, const QStringList& buttons, int defaultButton = 0,
                int cancelButton = -1);

// A question that an event can make untrue while it stands (the answer it
// waits for comes by itself): withdraw() takes it off the screen, and the
// askQuestion that shows it returns Withdrawn.
class StandingQuestion {
  public:
    StandingQuestion();
    void withdraw();
    bool withdrawn() const;

    struct State;
    std::shared_ptr<State> state;
};
inline constexpr int Withdrawn = -2;
int askQuestion(const QString& title, const QString& text, const QStringList& buttons, int defaultButton,
                int cancelButton, StandingQuestion& standing);

// askQuestion with the caution icon and an explanation set apart below the message.
int askCaution(const QString& message, const QString& explanation, const QStringList& buttons,
               int defaultButton = 0, int cancelButton = -1);
// The same with a window title.
int askCautionTitled(const QString& title, const QString& message, const QString& explanation,
                     const QStringList& buttons, int defaultButton = 0, int cancelButton = -1);

// Empty result = cancelled.
QString chooseOpenFile(QWidget* parent = nullptr, const QString& caption = {}, const QString& directory = {},
                       const QString& filter = {});
QString chooseSaveFile(QWidget* parent = nullptr, const QString& caption = {}, const QString& directory = {},
                       const QString& filter = {});
QString chooseFolder(QWidget* parent = nullptr, const QString& caption = {}, const QString& directory = {});

// Runs dlg modally and returns its result. With a responder the dialog is never
// shown: the responder's int (QDialog::Accepted if it gives none) is passed to
// dlg->done(), so the dialog's finished/accepted/rejected signals still fire.
int runModal(QDialog* dlg, const DialogRequest& request);

// Has the desktop open the file with the application it assigns to it; false
// when no application is set up to open it. With a responder nothing is
// opened: the request (text = the path) is recorded, and an answer of false
// stands for a desktop without such an application.
bool openDocument(const QString& path);

} // namespace controls
