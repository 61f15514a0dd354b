#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The selected gauge of the main window: the look-ups its display needs and
// the pure rules of the Edit tab, kept apart from the window so they can be
// tested on their own.

// True when the cost centre is an issue point: row 1, or a cost centre of
// status 3. A failed query throws trvdb::NilObjectException to the caller.
bool pmatest(int kostenstelleId);
// True when the gauge type's interval text is exactly "0". A failed query
// shows "Keine Daten gefunden:NoIntervall" and gives false.
bool NoIntervall(int artikelartId);

namespace selectedgauge {

// Background of the state field; nothing for states without a colour of
// their own (the field then keeps its colour).
std::optional<QColor> stateColour(int statusId);
// Background of the due-date field: yellow in today's month, red before
// today, else white; nothing for a gauge without a due date (the field is
// plain, as for no gauge). Both texts are year-month-day.
std::optional<QColor> dueColour(const QString& due, const QString& today);

// Whole cents as the price field shows them: no leading zero before the
// decimal mark, always two decimals (1234 gives "12.34", or "12,34" where the
// comma is the user's mark; 0 gives ".00").
QString priceText(qint64 cents);
// The typed price in whole cents: empty text is 0; nothing for a text that
// is no amount (letters, thousands marks).
std::optional<qint64> priceCents(const QString& text);

// The ident number proposed for a copy: the last `digits` characters are the
// running number, counted up until `taken` says no; digits below 1 or an
// ident shorter than that keep the ident as it is.
template <class Taken> QString nextFreeIdent(const QString& ident, int digits, Taken taken);
QString runningNumber(qint64 n, int digits);

} // namespace selectedgauge

template <class Taken> QString selectedgauge::nextFreeIdent(const QString& ident, int digits, Taken taken) {
    if (digits < 1 || ident.size() < digits) return ident;
    const QString prefix = ident.left(ident.size() - digits);
    bool ok = false;
    qint64 n = ident.right(digits).trimmed().toLongLong(&ok);
    if (!ok || n < 0) n = 0;
    for (;;) {
        ++n;
        const QString candidate = prefix + runningNumber(n, digits);
        if (!taken(candidate)) return candidate;
    }
}
