#pragma once

#include "certificates/StatusWindow.h"

// "Bewertung der Prüfmittel läuft. Bitte warten...": shown while the ratings
// are computed.
class Status2 : public StatusWindow<Status2> {
    friend class StatusWindow<Status2>;
    Status2();
};

// "Aktualisiere die Metadaten. Bitte warten...": shown while the rating job
// rewrites the index rows.
class Status4 : public StatusWindow<Status4> {
    friend class StatusWindow<Status4>;
    Status4();
};
