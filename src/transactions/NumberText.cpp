/*
 * Delegates the parsing to decimaltext and writes the whole number back as text.
 */
#include "transactions/NumberText.h"

#include "mainwindow/GaugeList.h"

QString CorrectFloat(const QString& value) {
    return QString::number(decimaltext::fixedPoint5(value).value_or(0));
}

QString CorrectEuro(const QString& amount) {
    return QString::number(decimaltext::wholeCents(amount).value_or(0));
}
