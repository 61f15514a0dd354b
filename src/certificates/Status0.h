#pragma once

#include "controls/StatusWindow.h"

// "Status": shown while the list loads wait for their data, with a running
// bar. Every load shares the one open window.
class Status0 : public controls::StatusWindow<Status0> {
    friend class controls::StatusWindow<Status0>;
    Status0();
};
