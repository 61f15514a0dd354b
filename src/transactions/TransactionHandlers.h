#pragma once

#include "transactions/ops/CheckRecords.h"
#include "transactions/ops/Everyday.h"

#include <QString>

class CheckWizard;

// The steps of a check wizard's two lists as the check records them.
CheckSteps stepsOf(const CheckWizard& w);
// The rating the wizard's steps are stored with (checkRating, in
// App.ratingtype), -1 for none; and the label that shows it.
int wizardRating(const CheckWizard& w);
QString ratingLabel(int rating);

// The transactions as the open dialogs and wizards hand them on: each reads
// its window's controls and the program's state, runs the operation with
// those values, and keeps the program's state of the selected gauge.

// The issue with the user and notes of the open WindowAusgabe; none open:
// "Keine Daten gefunden:AddVorgangAusgabe".
bool AddVorgangAusgabe(const transactions::ShownGauge& gauge);
// The return with the notes of the open WindowRuecknahme.
bool AddVorgangRuecknahme(const transactions::ShownGauge& gauge);
// The extension by wizzard14's months and remark.
bool AddVorgangExtendInterval(const transactions::ShownGauge& gauge);
// The change to the cost centre chosen in DialogKSTWechsel.
bool AddVorgangKSTChange1(const transactions::ShownGauge& gauge);

// The checks of the check, interval-check and repair wizards, for the
// wizard's own gauge (its index with the ident it shows). statuspm is the caller's idea of the gauge's state
// and is not used. A check that stood with a certificate starts its update in the certificate list; the gauge
// becomes the selected one.
bool AddVorgangCheck(const QString& pruefdatum, int kostenmodus, double betrag1, double betrag2,
                     const QString& kst1, const QString& kst2, int statuspm, const QString& ksfilename,
                     bool resetextern, int rating);
bool AddVorgangCheckInt(int pruefintervall, const QString& nextkaldatum, const QString& pruefdatum,
                        int kostenmodus, double betrag1, double betrag2, const QString& kst1,
                        const QString& kst2, int statuspm, const QString& ksfilename, bool resetextern,
                        int rating);
bool AddVorgangRep(const QString& repdatum, int kostenmodus, double betrag1, double betrag2,
                   const QString& kst1, const QString& kst2, int statuspm, bool resetextern,
                   const QString& ksfilename = {});
