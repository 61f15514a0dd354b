#pragma once

#include <QString>

// Judging one measured test-step result against its nominal value, its
// tolerances (ot above, ut below, as signed deviations from the nominal value)
// and its measurement uncertainty mu. All values are whole numbers in
// 1/100000 of the unit. None of these reads or writes anything else.

// Whether a text can stand for a measured value: not empty, and only the
// digits, ",", ".", "+" and "-".
bool Rangechecknum(const QString& text);

// Whether a result lies outside its tolerance widened by half the
// uncertainty (strictly beyond a limit; pass mu 0 for the plain band).
bool OutsideTolerance(int ist, int soll, int ot, int ut, int mu);

// 0 within the tolerance, 1 outside the tolerance widened by half the
// uncertainty, 2 in the uncertainty zone at a limit. ratingtype, ezone and
// evaluation are taken for the callers' sake and not used.
int DoRatingZone(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone, int evaluation);

// The score of the evaluator that evaluation picks: 1 "NF", 2 "PF", any other
// value "S".
int DoRatingValue(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone, int evaluation);

// The three scores: 101 outside the widened band, otherwise as a rule 0 (best)
// to 100. ratingtype 1 squares the ratio, 2 takes its fourth power, anything
// else is linear; ezone 1 widens the limits by half the uncertainty, 2
// narrows them, anything else takes them as they are.
//
// Where the formula has no number, the score is still a whole number: a
// quotient whose denominator is 0 counts as 0 when its numerator is 0, and
// otherwise as the largest (or, for a negative numerator, the smallest)
// 32-bit number; a hundredfold ratio beyond the 32-bit range is held at those
// same limits.
int doratingvalueeval0(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone);
int doratingvalueeval1(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone);
int doratingvalueeval2(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone);

// Earlier evaluators that nothing calls any more; 101 outside, else 0 to 100.
int doratingvalueeval1_alt(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone);
int doratingvalueeval2_alt(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone);
