#include "db/Encoding.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>

namespace trvdb {

namespace {

// What the code page makes of each character of the first plane, asked of
// the codec itself the first time the character comes (building a codec by
// its name costs far more than a text's own bytes): its byte, with kNotHeld
// set when the page has no such character, kNoByte when the codec leaves it
// out and kBytes when it writes more than one byte.
constexpr char16_t kUnknown = 0xFFFF;
constexpr char16_t kNotHeld = 0x100;
constexpr char16_t kNoByte = 0x200;
constexpr char16_t kBytes = 0x400;

class Cp1252Encoding {
  public:
    Cp1252Encoding() {
        for (auto& e : bytes_)
            e.store(kUnknown, std::memory_order_relaxed);
        valid_ = QStringEncoder("windows-1252").isValid();
    }
    bool valid() const { return valid_; }
    char16_t of(char16_t c) {
        const char16_t known = bytes_[c].load(std::memory_order_relaxed);
        if (known != kUnknown) return known;
        QStringEncoder enc("windows-1252");
        const QChar one(c);
        const QByteArray b = enc.encode(QStringView(&one, 1));
        const bool held = !enc.hasError() && b.size() == 1 && (b[0] != '\x1a' || c == 0x1a);
        const char16_t e = static_cast<char16_t>((b.isEmpty() ? kNoByte : static_cast<unsigned char>(b[0])) |
                                                 (held ? 0 : kNotHeld) | (b.size() > 1 ? kBytes : 0));
        bytes_[c].store(e, std::memory_order_relaxed);
        return e;
    }

  private:
    std::atomic<char16_t> bytes_[0x10000];
    bool valid_ = false;
};

Cp1252Encoding& cp1252() {
    static Cp1252Encoding e;
    return e;
}

} // namespace

QByteArray toCp1252(const QString& s) {
    Cp1252Encoding& page = cp1252();
    if (!page.valid()) return s.toLatin1();
    QByteArray out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const char16_t e = c.isSurrogate() ? kBytes : page.of(c.unicode());
        if (e & kBytes) {
            // A pair is one character, and a character may take more than
            // one byte: the codec takes the whole text.
            QStringEncoder enc("windows-1252");
            out = enc.encode(s);
            break;
        }
        if (!(e & kNoByte)) out.append(static_cast<char>(e & 0xFF));
    }
    // The codec marks unmappable characters with SUB; '?' is what users expect.
    if (!s.contains(QChar(0x1a))) out.replace('\x1a', '?');
    return out;
}

char32_t firstNotInCp1252(const QString& s) {
    Cp1252Encoding& page = cp1252();
    const QList<uint> points = s.toUcs4();
    for (const uint p : points) {
        const char32_t c = p;
        if (c == 0x1a) continue; // SUB itself is in the code page
        if (!page.valid()) return c < 0x100 ? 0 : c;
        if (c > 0xFFFF || QChar::isSurrogate(c)) return c;
        if (page.of(static_cast<char16_t>(c)) & kNotHeld) return c;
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

QList<QByteArray> passwordForms(const QString& password) {
    QList<QByteArray> forms{password.toUtf8()};
    const QByteArray older = toCp1252(password);
    if (older != forms.constFirst()) forms << older;
    return forms;
}

} // namespace trvdb
