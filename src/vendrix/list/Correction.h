#pragma once

#include "vendrix/masterdata/MasterData.h"

#include <QString>

// The correction of one staged row from the window's choices, and the test
// run that links the staged rows of an ident number to its gauge.
namespace vendrix {

// Applies "Korrigieren": a known gauge's own type, cost centre and catalogue
// replace the choices; a choice of 0 (the empty entry) or of the row's own
// entry keeps the row's value and text; names, state, external flag and
// interval settled; the
// staged row and the gauge's default values written in one group (a refused
// statement leaves all as before); then the row's staged results rebuilt.
// False when nothing was written.
struct RowCorrection {
    QString ident;
    int kstId = 0, typeId = 0, katalogId = 0, interval = 0;
    int dataId = 0;
    int importType = 0;
    CertificateChoice certificate;
};
bool testCorrectTRVData(const RowCorrection& correction);

// The interval the corrected row gets: the typed one, or the gauge's or the
// type's own when just one of them is 2 or more; nullopt-like -1 when both
// are (the row keeps its interval).
int correctedInterval(int typed, int gaugeInterval, int typeInterval);

// The test run and its parts. A failed query is shown and stops the run:
// nothing is written on a guess. The list shows the outcome once reloaded.
void testrun(int dataId, const QString& ident);
bool testPMinDB(int dataId, const QString& ident);
bool testPMinDBextern(int dataId, const QString& ident);
bool testPMinDBstatusextern(int dataId, const QString& ident);
bool testCompletePMAll(int dataId, const QString& ident);
bool testDeletePMAll(int dataId, const QString& ident);

} // namespace vendrix
