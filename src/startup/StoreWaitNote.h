#pragma once

#include "controls/StatusWindow.h"

// Shown while the program waits for the system's password store, so the
// empty main window behind it is not taken for one without gauges.
class StoreWaitNote : public controls::StatusWindow<StoreWaitNote> {
    friend class controls::StatusWindow<StoreWaitNote>;
    StoreWaitNote();
};

// Has the credential store's longer waits show the note.
void installStoreWaitNote();
