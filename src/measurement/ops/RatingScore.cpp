/*
 * Scores a measured value against its nominal value and tolerances, all whole numbers, as the
 * percentage of the tolerance used. The scoring functions first take the wrapped deviation and
 * return 101 when it lies beyond the tolerance widened by half of mu, so 101 is a marker and not a
 * percentage. DoRatingValue picks the scoring by evaluation, and ratingtype then selects the
 * linear, squared or fourth-power ratio. Nothing here keeps state, so calls may come in any order.
 */
#include "measurement/ops/RatingScore.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// The deviation as the 32-bit subtraction gives it (wrapping, never undefined).
int deviation(int ist, int soll) {
    return static_cast<int>(static_cast<std::uint32_t>(ist) - static_cast<std::uint32_t>(soll));
}

// The whole part of a double, toward zero, held within the 32-bit range; a
// value that is no number gives 0.
int whole(double x) {
    if (std::isnan(x)) return 0;
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(x);
}

// A quotient that never divides by zero: 0/0 is 0, x/0 is as far as the sign of x goes.
double quotient(double num, double den) {
    if (den != 0.0) return num / den;
    if (num == 0.0) return 0.0;
    return num > 0 ? static_cast<double>(INT_MAX) : static_cast<double>(INT_MIN);
}

// The hundredfold ratio u^k / w^k of a mode: linear (k 1), x2 or x4.
int modeScore(double u, double w, int ratingtype) {
    // For u 5 and w 10 the score is 50 linear, 25 in mode 1 and 6 in mode 2 (6.25 cut).
    if (ratingtype == 1) return whole(quotient(std::pow(u, 2.0), std::pow(w, 2.0)) * 100.0);
    if (ratingtype == 2) return whole(quotient(std::pow(u, 4.0), std::pow(w, 4.0)) * 100.0);
    return whole(quotient(u, w) * 100.0);
}

// Outside the tolerance widened by half the uncertainty on both sides.
bool outside(double d, int ot, int ut, double h) {
    // A deviation exactly on the widened limit is still inside. The sums are doubles, so an odd mu
    // keeps its half and large limits cannot overflow.
    return d > ot + h || d < ut - h;
}

// "NF" (fromLower) and "PF": the position in the band between the acceptance limits.
int positionScore(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone, bool fromLower) {
    const double d = deviation(ist, soll);
    const double h = mu / 2.0;
    if (outside(d, ot, ut, h)) return 101;
    const double u = std::fabs(d);
    // These two modes measure the distance from soll, so ezone and fromLower have no effect on
    // them.
    if (ratingtype == 1 || ratingtype == 2)
        return modeScore(u, std::fabs(double(ot)) + std::fabs(h), ratingtype);
    const double absUt = std::fabs(double(ut));
    double lower = double(soll) - absUt;
    double upper = double(soll) + ot;
    // With soll 100, ot 10, ut -10 and mu 4 the band is 90 to 110, in ezone 1 88 to 112, in ezone
    // 2 92 to 108. For ist 105, fromLower gives 75, 70 and 81.
    if (ezone == 1) {
        lower = std::trunc(lower - h);
        upper = std::trunc(upper + h);
    } else if (ezone == 2) {
        lower = std::trunc(lower + h);
        upper = std::trunc(upper - h);
    }
    double q = quotient(fromLower ? ist - lower : upper - ist, upper - lower);
    if (ezone != 1 && ezone != 2 && q > 1.0) q = 1.0;
    return whole(q * 100.0);
}

} // namespace

// Tests the characters alone, not their order or number, so a text that passes need not be a
// number.
bool Rangechecknum(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') ||
                        c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-');
        if (!ok) return false;
    }
    return true;
}

bool OutsideTolerance(int ist, int soll, int ot, int ut, int mu) {
    return outside(deviation(ist, soll), ot, ut, mu / 2.0);
}

// Gives 1 outside, 2 within half of mu of a limit, else 0. With ot 10, ut -10 and mu 4, deviations
// 8 to 12 give 2 and 13 gives 1. Without uncertainty there is no zone 2. The last three parameters
// are not used.
int DoRatingZone(int ist, int soll, int ot, int ut, int mu, int, int, int) {
    if (ist == soll && mu == 0) return 0;
    const double d = deviation(ist, soll);
    const double h = mu / 2.0;
    if (OutsideTolerance(ist, soll, ot, ut, mu)) return 1;
    if (d >= ot - h || d <= ut + h) return mu != 0 ? 2 : 0;
    return 0;
}

// Any evaluation other than 1 and 2 falls to eval0.
int DoRatingValue(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone, int evaluation) {
    if (evaluation == 1) return doratingvalueeval1(ist, soll, ot, ut, mu, ratingtype, ezone);
    if (evaluation == 2) return doratingvalueeval2(ist, soll, ot, ut, mu, ratingtype, ezone);
    return doratingvalueeval0(ist, soll, ot, ut, mu, ratingtype, ezone);
}

int doratingvalueeval0(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone) {
    const double d = deviation(ist, soll);
    const double h = mu / 2.0;
    if (outside(d, ot, ut, h)) return 101;
    // True when the deviation lies in the uncertainty zone around either limit, its inner edge
    // included.
    const bool band = !(d < ot - h) || !(ut + h < d);
    if (d == 0) return 0;
    // Each side is measured against its own tolerance: with ot 10 and ut -5, a deviation of -4 is
    // set against 5.
    const double a = d > 0 ? std::fabs(double(ot)) : std::fabs(double(ut));
    const double u = std::fabs(d);
    const double hh = std::fabs(h);
    const bool linear = ratingtype != 1 && ratingtype != 2;
    double w = 0;
    bool capped = false;
    // With ot 10, ut -10, mu 4 and linear mode, deviation 9 is in the band and gives 90, in ezone
    // 1 75 (9/12), in ezone 2 100 (beyond 8). Deviation 5 is not and gives 41 (5/12), 62 (5/8) and
    // 50 (5/10).
    if (band) {
        if (ezone == 1) {
            w = a + hh;
        } else if (ezone == 2) {
            w = a - hh;
            capped = true;
        } else {
            w = a;
            capped = true;
        }
    } else {
        if (ezone == 1)
            w = linear ? a - hh : a + std::fabs(double(mu));
        else if (ezone == 2)
            w = a;
        else
            w = a + hh;
    }
    // Must come before the ratio, since the power modes have no cap of their own and would exceed
    // 100.
    if (capped && u > w) return 100;
    if (linear) {
        double q = quotient(u, w);
        if (band && q > 1.0) q = 1.0;
        return whole(q * 100.0);
    }
    return modeScore(u, w, ratingtype);
}

int doratingvalueeval1(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone) {
    return positionScore(ist, soll, ot, ut, mu, ratingtype, ezone, true);
}

int doratingvalueeval2(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone) {
    return positionScore(ist, soll, ot, ut, mu, ratingtype, ezone, false);
}

// Scores the distance from the lower limit as a share of the whole width, always linear: deviation
// 5 between -10 and 10 gives 15/20, so 75.
int doratingvalueeval1_alt(int ist, int soll, int ot, int ut, int mu, int, int ezone) {
    const double d = deviation(ist, soll);
    const double h = mu / 2.0;
    if (outside(d, ot, ut, h)) return 101;
    double width = double(ot) - ut;
    if (ezone == 1)
        width += h;
    else if (ezone == 2)
        width -= h;
    // In the uncertainty zones the same share, held within 0 to 100.
    const int score = whole(quotient(std::fabs(d - ut), width) * 100.0);
    return score < 0 ? 0 : (score > 100 ? 100 : score);
}

// Unlike eval0 it uses one limit per ezone, whether or not the deviation is near the tolerance's
// edge.
int doratingvalueeval2_alt(int ist, int soll, int ot, int ut, int mu, int ratingtype, int ezone) {
    const double d = deviation(ist, soll);
    const double h = mu / 2.0;
    if (outside(d, ot, ut, h)) return 101;
    if (d == 0) return 0;
    const double a = d > 0 ? std::fabs(double(ot)) : std::fabs(double(ut));
    double limit = a;
    if (ezone == 1)
        limit = a + std::fabs(h);
    else if (ezone == 2)
        limit = a - std::fabs(h);
    const double u = std::fabs(d);
    // Beyond its limit a value has used its whole tolerance.
    if (u > limit) return 100;
    const int score = modeScore(u, limit, ratingtype);
    return score < 0 ? 0 : (score > 100 ? 100 : score);
}
