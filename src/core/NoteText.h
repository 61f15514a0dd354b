// The notes a booking writes from pieces: each fixed piece a sentence of its
// own, one blank between them, a piece that ends with its own full stop (a
// lab's "i.O.") given no second one, an empty piece left out; the free text
// (a remark as typed) last and as it is; no blank at the end.
#pragma once

#include <QString>
#include <QStringList>

namespace notetext {

inline QString sentences(const QStringList& fixed, const QString& freeText = QString()) {
    QStringList kept;
    for (QString piece : fixed) {
        while (piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        if (piece.trimmed().isEmpty()) continue;
        if (!piece.endsWith(QLatin1Char('.'))) piece += QLatin1Char('.');
        kept << piece;
    }
    if (!freeText.trimmed().isEmpty()) kept << freeText;
    return kept.join(QLatin1Char(' '));
}

} // namespace notetext
