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

namespace {

// The code page's 256 characters, taken once from the codec itself; empty
// when some byte does not decode to exactly one UTF-16 unit.
struct Cp1252Table {
    char16_t map[256];
    bool usable = false;
    Cp1252Table() {
        QStringDecoder dec("windows-1252");
        if (!dec.isValid()) return;
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const QString s = dec.decode(QByteArrayView(&c, 1));
            if (s.size() != 1) return;
            map[b] = s.at(0).unicode();
        }
        usable = true;
    }
};

} // namespace

QString fromCp1252(const char* data, qsizetype len) {
    static const Cp1252Table table;
    if (!table.usable) {
        QStringDecoder dec("windows-1252");
        if (!dec.isValid()) return QString::fromLatin1(data, len);
        return dec.decode(QByteArrayView(data, len));
    }
    QString out(len, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < len; ++i)
        o[i] = table.map[static_cast<unsigned char>(data[i])];
    return out;
}

QString fromCp1252(const QByteArray& b) {
    return fromCp1252(b.constData(), b.size());
}

} // namespace trvdb
