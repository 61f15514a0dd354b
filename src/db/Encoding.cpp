#include "db/Encoding.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace trvdb {

QByteArray toCp1252(const QString& s) {
    QStringEncoder enc("windows-1252");
    if (!enc.isValid()) return s.toLatin1();
    QByteArray out = enc.encode(s);
    // The codec marks unmappable characters with SUB; '?' is what users expect.
    if (!s.contains(QChar(0x1a))) out.replace('\x1a', '?');
    return out;
}

char32_t firstNotInCp1252(const QString& s) {
    const QList<uint> points = s.toUcs4();
    for (const uint p : points) {
        const char32_t c = p;
        if (c == 0x1a) continue; // SUB itself is in the code page
        const QString one = QString::fromUcs4(&c, 1);
        QStringEncoder enc("windows-1252");
        if (!enc.isValid()) return c < 0x100 ? 0 : c;
        const QByteArray b = enc.encode(one);
        if (enc.hasError() || b.size() != 1 || b[0] == '\x1a') return c;
    }
    return 0;
}

QString fromCp1252(const char* data, qsizetype len) {
    QStringDecoder dec("windows-1252");
    if (!dec.isValid()) return QString::fromLatin1(data, len);
    return dec.decode(QByteArrayView(data, len));
}

QString fromCp1252(const QByteArray& b) {
    return fromCp1252(b.constData(), b.size());
}

} // namespace trvdb
