/*
 * Stands in for the user when dialogs are asked for. respond() records the request first, then
 * replies with the oldest queued answer or, if there is none, with a default that depends on the
 * kind.
 */
#include "controls/TestResponder.h"

#include <QDialog>

namespace controls {

void RecordingResponder::queueAnswer(QVariant answer) {
    answers_.push_back(std::move(answer));
}

QStringList RecordingResponder::texts() const {
    QStringList out;
    for (const DialogRequest& r : shown)
        if (r.kind != DialogKind::Custom) out << r.text;
    return out;
}

QVariant RecordingResponder::respond(const DialogRequest& request) {
    shown.push_back(request);
    // Opening a document asks nothing, so it takes no queued answer.
    if (request.kind == DialogKind::OpenDocument) return {};
    if (!answers_.empty()) {
        // Answers go out in the order queued, whatever kind of box asks, so a test must queue them
        // in the order its boxes appear.
        QVariant answer = std::move(answers_.front());
        answers_.pop_front();
        return answer;
    }
    switch (request.kind) {
    case DialogKind::Message:
    case DialogKind::Question:
        return request.defaultButton;
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
    case DialogKind::ChooseFolder:
        return QString();
    case DialogKind::Note:
    case DialogKind::Stop:
    case DialogKind::Print:
    case DialogKind::PageSetup:
    case DialogKind::Custom:
    case DialogKind::OpenDocument:
        break;
    }
    return int(QDialog::Accepted);
}

// The current responder is read before the new one replaces it. Nested scopes must end in reverse
// order, and the responder, which is not deleted here, has to outlive its scope.
ScopedResponder::ScopedResponder(DialogResponder* responder) : previous_(dialogResponder()) {
    setDialogResponder(responder);
}

ScopedResponder::~ScopedResponder() {
    setDialogResponder(previous_);
}

} // namespace controls
