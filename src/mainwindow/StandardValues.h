#pragma once

#include <QString>
#include <QtGlobal>

// Rules of the Standard-values tab, apart from its controls.
namespace standardvalues {

// Whether half the uncertainty mu fits the tolerances ot and ut (signed
// deviations in 1/100000 of the unit; mu is halved downward). With limits on
// both sides of the nominal value (ut < 0 < ot), half the uncertainty must not
// exceed the smaller of ot and -ut. With both limits on one side, or one at
// the nominal value, the two bands together must fit into the zone:
// 2 * half <= |ot - ut|. A half equal to the limit passes.
bool uncertaintyFits(qint64 ot, qint64 ut, qint64 mu);

// A list cell (a decimal text in the unit) in 1/100000 of the unit, exactly;
// an empty or unreadable text is 0.
qint64 cellValue(const QString& text);

// The text of the negated number; the text itself when it is no number or 0.
QString negated(const QString& text);

} // namespace standardvalues
