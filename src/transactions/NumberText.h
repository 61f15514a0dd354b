#pragma once

#include <QString>

// Typed decimal numbers into the whole numbers the database stores, read
// whole as decimaltext reads them. A text that is no number (or one too
// large) gives 0: the windows refuse such a text before they get here.

// A measured, nominal, tolerance or uncertainty value in 1/100000 of its
// unit, as decimal text ("0,005" gives "500").
QString CorrectFloat(const QString& value);

// A money amount in whole cents, as decimal text ("12,50" gives "1250").
QString CorrectEuro(const QString& amount);
