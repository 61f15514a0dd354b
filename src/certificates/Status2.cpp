#include "certificates/Status2.h"

Status2::Status2()
    : StatusWindow("Status2", QString::fromUtf8("Bewertung der Prüfmittel läuft. Bitte warten...")) {}

Status4::Status4()
    : StatusWindow("Status4", QString::fromUtf8("Aktualisiere die Metadaten. Bitte warten...")) {}
