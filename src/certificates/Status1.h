#pragma once

#include "controls/StatusWindow.h"

// "Die Metadaten werden erstellt. Bitte warten...": shown while every
// gauge's search-index rows are built anew.
class Status1 : public controls::StatusWindow<Status1> {
    friend class controls::StatusWindow<Status1>;
    Status1();
};
