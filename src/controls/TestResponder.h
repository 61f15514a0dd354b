#pragma once

#include "controls/Dialogs.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace controls {

// Answers boxes in tests: records every request and replies from a queue.
// With the queue empty it answers as a user pressing Return would: the default
// button of a question or message, an empty path for a file chooser, and
// QDialog::Accepted for any other dialog.
class RecordingResponder : public DialogResponder {
  public:
    std::vector<DialogRequest> shown;

    void queueAnswer(QVariant answer);
    QVariant respond(const DialogRequest& request) override;
    // The texts of the boxes shown, in order; a dialog of the program's own
    // (a custom one) has none.
    QStringList texts() const;

  private:
    std::deque<QVariant> answers_;
};

// Installs a responder for one scope and puts the previous one back.
class ScopedResponder {
  public:
    explicit ScopedResponder(DialogResponder* responder);
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

  private:
    DialogResponder* previous_;
};

} // namespace controls
