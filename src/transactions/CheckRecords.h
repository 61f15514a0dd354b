#pragma once

#include <QString>

// The calibration check transactions: a check (kind 9) from the check wizard, an
// interval check (kind 8) from the interval-check wizard and a repair (kind 3)
// from the repair wizard, each for the wizard's own gauge. Every row of one
// transaction is written in one statement group; true when it stood.
// statuspm is the caller's idea of the gauge's state; the transactions take
// the state from the gauge's own row, since the main list may have moved on.

bool AddVorgangCheck(const QString& pruefdatum, int kostenmodus, double betrag1, double betrag2,
                     const QString& kst1, const QString& kst2, int statuspm, const QString& ksfilename,
                     bool resetextern, int rating);

// nextkaldatum must be a valid YYYY-MM-DD date; otherwise nothing is written.
bool AddVorgangCheckInt(int pruefintervall, const QString& nextkaldatum, const QString& pruefdatum,
                        int kostenmodus, double betrag1, double betrag2, const QString& kst1,
                        const QString& kst2, int statuspm, const QString& ksfilename, bool resetextern,
                        int rating);

// ksfilename: the certificate attached in the repair wizard, recorded with
// the transaction when given.
bool AddVorgangRep(const QString& repdatum, int kostenmodus, double betrag1, double betrag2,
                   const QString& kst1, const QString& kst2, int statuspm, bool resetextern,
                   const QString& ksfilename = {});
