#pragma once

#include <QDate>
#include <QString>

// The date fields of the wizards and dialogs: the computer's short date form,
// always with a four-digit year, so that a date reads back as the same day
// (a two-digit year would be read as 19xx).
namespace wizarddate {

QString format();
QString text(const QDate& date);
// An invalid date when the text is not a date in that form.
QDate parse(const QString& text);
// Today by the transactions' clock, which tests can set.
QDate today();

} // namespace wizarddate
