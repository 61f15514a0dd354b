#pragma once

#include "controls/StatusWindow.h"

// "Bewertung der Prüfmittel läuft. Bitte warten...": shown while the ratings
// are computed.
class Status2 : public controls::StatusWindow<Status2> {
    friend class controls::StatusWindow<Status2>;
    Status2();
};

// "Aktualisiere die Metadaten. Bitte warten...": shown while the rating job
// rewrites the index rows.
class Status4 : public controls::StatusWindow<Status4> {
    friend class controls::StatusWindow<Status4>;
    Status4();
};

// "Liste auf den Status mobil setzen...": shown while the mobile-status jobs run.
class Status5 : public controls::StatusWindow<Status5> {
    friend class controls::StatusWindow<Status5>;
    Status5();
};

// The mobile jobs' window, reached through the core's hook.
void installStatusWindowHooks();
