#pragma once

#include <QString>

// Typed decimal numbers into the whole numbers the database stores. A comma
// counts as the decimal point; only the number a text begins with is read,
// and a text that begins with none reads as 0.

// A measured, nominal, tolerance or uncertainty value in 1/100000 of its
// unit, as decimal text ("0,005" gives "500").
QString CorrectFloat(const QString& value);

// A money amount in whole cents, as decimal text ("12,50" gives "1250").
QString CorrectEuro(const QString& amount);
