#include "controls/Dialogs.h"

#include "controls/BoxGate.h"
#include "controls/Job.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace controls {

namespace {

DialogResponder* g_responder = nullptr;

// QMessageBox ignores Escape when no button is the escape button; our boxes
// then answer "cancelled" (-1) instead of staying open.
class QuestionBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    bool hasCancel = false;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!hasCancel && e->matches(QKeySequence::Cancel)) {
            done(-1);
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
};

// A box as narrow as a short text leaves the window manager no room for its
// title, which it then cuts ("Ta...lo"): the box keeps room for the title
// and the title bar's buttons.
constexpr int TitleBarRoom = 160;

void leaveTitleRoom(QMessageBox& box) {
    const QString title =
        box.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box.windowTitle();
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(title) + TitleBarRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
}

int answerIndex(const QVariant& answer, int buttonCount, int cancelButton) {
    bool ok = false;
    const int index = answer.toInt(&ok);
    if (!ok || index < 0 || index >= buttonCount) return cancelButton;
    return index;
}

// A box asked while a window that stays on top shows (a job's waiting
// window) would open behind it and wait for an answer the user cannot see:
// it stays on top too, above the window shown before it.
int boxLoop(QDialog& box) {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &box && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
            break;
        }
    return turnModal(box);
}

// The responder stands in for the person and the box's loop: it answers
// as the loop would run, once the reads are ended.
QVariant answerOf(const DialogRequest& request) {
    endReadsBeforeAsking();
    return g_responder->respond(request);
}

QString askPath(const DialogRequest& request) {
    return answerOf(request).toString();
}

// The file choosers' loop is ours, as every box's is.
QString chooseThrough(QWidget* parent, const QString& caption, const QString& directory,
                      const QString& filter, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept) {
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    if (boxLoop(dialog) != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

DialogResponder::~DialogResponder() = default;

void setDialogResponder(DialogResponder* responder) {
    g_responder = responder;
}

DialogResponder* dialogResponder() {
    return g_responder;
}

namespace {
// Shown where a box has no title of its own; empty: the toolkit's (the application's name).
QString& boxTitle() {
    static QString title;
    return title;
}
} // namespace

void setBoxTitle(const QString& title) {
    boxTitle() = title;
}

namespace {
BoxGate& boxGate() {
    static BoxGate gate;
    return gate;
}
} // namespace

void setBoxGate(BoxGate gate) {
    boxGate() = std::move(gate);
}

bool gateHolds(const QString& title, const QString& text) {
    return boxGate() && boxGate()(title, text);
}

void msgBox(const QString& text) {
    if (gateHolds(boxTitle(), text)) return;
    if (g_responder) {
        answerOf(DialogRequest{DialogKind::Message, boxTitle(), text, {QStringLiteral("OK")}});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, boxTitle(), text, QMessageBox::Ok);
    leaveTitleRoom(box);
    boxLoop(box);
}

struct StandingQuestion::State {
    bool withdrawn = false;
    QPointer<QDialog> box; // while it shows
};

StandingQuestion::StandingQuestion() : state(std::make_shared<State>()) {}

void StandingQuestion::withdraw() {
    state->withdrawn = true;
    if (state->box) state->box->done(-1);
}

bool StandingQuestion::withdrawn() const {
    return state->withdrawn;
}

namespace {

int ask(const QString& shownTitle, const QString& text, const QString& explanation, bool caution,
        const QStringList& buttons, int defaultButton, int cancelButton,
        StandingQuestion* standing = nullptr) {
    if (cancelButton >= buttons.size()) cancelButton = -1;
    if (standing && standing->withdrawn()) return Withdrawn;
    const QString title = shownTitle.isEmpty() ? boxTitle() : shownTitle;
    if (g_responder) {
        DialogRequest request{DialogKind::Question, title, text, buttons, defaultButton, cancelButton};
        request.explanation = explanation;
        request.caution = caution;
        if (standing) request.withdrawn = [state = standing->state] { return state->withdrawn; };
        const int answer = answerIndex(answerOf(request), buttons.size(), cancelButton);
        return standing && standing->withdrawn() ? Withdrawn : answer;
    }

    QuestionBox box(caution ? QMessageBox::Warning : QMessageBox::NoIcon, title, text);
    if (!explanation.isEmpty()) box.setInformativeText(explanation);
    box.hasCancel = cancelButton >= 0;
    QList<QPushButton*> pushButtons;
    // One role for all keeps the caller's order on every platform layout.
    for (const QString& caption : buttons)
        pushButtons.append(box.addButton(caption, QMessageBox::ActionRole));
    if (defaultButton >= 0 && defaultButton < pushButtons.size())
        box.setDefaultButton(pushButtons[defaultButton]);
    if (cancelButton >= 0) box.setEscapeButton(pushButtons[cancelButton]);
    leaveTitleRoom(box);
    if (standing) standing->state->box = &box;
    boxLoop(box);
    if (standing) {
        standing->state->box = nullptr;
        if (standing->withdrawn()) return Withdrawn;
    }
    const int index = pushButtons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return index >= 0 ? index : cancelButton;
}

} // namespace

int askQuestion(const QString& title, const QString& text, const QStringList& buttons, int defaultButton,
                int cancelButton, StandingQuestion& standing) {
    return ask(title, text, QString(), false, buttons, defaultButton, cancelButton, &standing);
}

int askQuestion(const QString& title, const QString& text, const QStringList& buttons, int defaultButton,
                int cancelButton) {
    return ask(title, text, QString(), false, buttons, defaultButton, cancelButton);
}

int askCaution(const QString& message, const QString& explanation, const QStringList& buttons,
               int defaultButton, int cancelButton) {
    return ask(QString(), message, explanation, true, buttons, defaultButton, cancelButton);
}

int askCautionTitled(const QString& title, const QString& message, const QString& explanation,
                     const QStringList& buttons, int defaultButton, int cancelButton) {
    return ask(title, message, explanation, true, buttons, defaultButton, cancelButton);
}

QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& directory,
                       const QString& filter) {
    if (g_responder) return askPath({DialogKind::OpenFile, caption, {}, {}, 0, -1, directory, filter});
    return chooseThrough(parent, caption, directory, filter, QFileDialog::ExistingFile,
                         QFileDialog::AcceptOpen);
}

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& directory,
                       const QString& filter) {
    if (g_responder) return askPath({DialogKind::SaveFile, caption, {}, {}, 0, -1, directory, filter});
    return chooseThrough(parent, caption, directory, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString chooseFolder(QWidget* parent, const QString& caption, const QString& directory) {
    if (g_responder) return askPath({DialogKind::ChooseFolder, caption, {}, {}, 0, -1, directory, {}});
    return chooseThrough(parent, caption, directory, QString(), QFileDialog::Directory,
                         QFileDialog::AcceptOpen);
}

namespace {

// False only where the desktop's own look-up says that no application opens
// files of this type; without that tool the launcher's start decides.
bool someApplicationOpens(const QString& path) {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return true;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
        return true;
    }
    return p.exitCode() != 0 || !p.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool openDocument(const QString& path) {
    if (g_responder) {
        const QVariant answer = g_responder->respond({DialogKind::OpenDocument, {}, path, {}, 0, -1, {}, {}});
        return !(answer.typeId() == QMetaType::Bool && !answer.toBool());
    }
    return someApplicationOpens(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

int runModal(QDialog* dlg, const DialogRequest& request) {
    if (!g_responder) return boxLoop(*dlg);
    const QVariant answer = answerOf(request);
    bool ok = false;
    int result = answer.toInt(&ok);
    if (!ok) result = QDialog::Accepted;
    dlg->done(result);
    return result;
}

} // namespace controls
