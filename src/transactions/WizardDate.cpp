/*
 * Writes and reads dates through one shared pattern, so parse() takes back what text() wrote under
 * the same locale.
 */
#include "transactions/WizardDate.h"

#include "transactions/ops/Recorder.h"

#include <QLocale>
#include <QRegularExpression>

namespace wizarddate {

QString format() {
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    // A run of any length becomes four: dd.MM.yy turns into dd.MM.yyyy.
    f.replace(years, QStringLiteral("yyyy"));
    return f;
}

QString text(const QDate& date) {
    return date.isValid() ? QLocale().toString(date, format()) : QString();
}

QDate parse(const QString& text) {
    return QLocale().toDate(text.trimmed(), format());
}

QDate today() {
    return transactions::now().date();
}

} // namespace wizarddate
