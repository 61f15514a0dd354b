#include "db/Encoding.h"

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

QString fromCp1252(const char* data, qsizetype len) {
    QStringDecoder dec("windows-1252");
    if (!dec.isValid()) return QString::fromLatin1(data, len);
    return dec.decode(QByteArrayView(data, len));
}

QString fromCp1252(const QByteArray& b) {
    return fromCp1252(b.constData(), b.size());
}

} // namespace trvdb
