#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The calibration check transactions: a check (kind 9), an interval check
// (kind 8) and a repair (kind 3) of one gauge, with the values the wizard's
// handler read. Every row of one transaction is written in one statement
// group; true when it stood. The transactions take the gauge's state from its
// own row, since the main list may have moved on.

// The steps of a check as the wizard lists them.
struct CheckSteps {
    // Each measured step's cells, in the columns of the wizard's list.
    std::vector<QStringList> measured;
    struct Attributive {
        bool met = false;
        QString stepId;
    };
    std::vector<Attributive> attributive;
};

struct CheckValues {
    // The wizard's gauge: its id with the ident it showed.
    int artikelId = 0;
    QString ident;
    QString date; // YYYY-MM-DD
    int kostenmodus = 0;
    double betrag1 = 0, betrag2 = 0;
    QString kst1, kst2; // cost centres by name
    QString currency;   // of the cost rows
    QString ksfilename; // the certificate, recorded when given
    bool resetextern = false;
    int rating = 0;    // -1: none (no step counts)
    QString inspector; // by name; empty: none
    QString finding;   // by name (check kinds)
    QString remark;    // the notes (check kinds) or the description (repair)
    CheckSteps steps;  // check kinds
};

bool AddVorgangCheck(const CheckValues& values);

// The rating a check's steps are stored with and that every rating run gives
// them again: the steps as they are recorded, rated in the mode given; -1 when
// no step counts (no measured value saved, no attributive step).
int checkRating(const CheckSteps& steps, int mode);

// A YYYY-MM-DD text that is a real date.
bool isDateText(const QString& text);

// nextkaldatum must be a valid YYYY-MM-DD date; otherwise nothing is written.
bool AddVorgangCheckInt(const CheckValues& values, const QString& nextkaldatum);

bool AddVorgangRep(const CheckValues& values);
