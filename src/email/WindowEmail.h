#pragma once

#include "controls/PopupMenu.h"

#include <QWidget>

// "E-Mail erstellen" ("Compose e-mail message"). The rest of the window comes
// with its own subsystem; so far it holds the recipient popup, which it fills
// on opening.
class WindowEmail : public QWidget {
    Q_OBJECT
  public:
    // The open window; a new one is built invisible and runs its opening steps.
    static WindowEmail* get();

    controls::PopupMenu* PopupMenu1 = nullptr; // recipients by user name

    void Event_Open();

  private:
    WindowEmail();
};

// The recipient popup: the names of the users that have an e-mail address,
// in the database's order.
void loademailmenu();
