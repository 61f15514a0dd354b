#include "db/FileText.h"

#include "db/Encoding.h"

#include <cstdint>
#include <cstring>

namespace trvdb {

namespace {

// Walks the bytes once; -1 when all are UTF-8. beyondAscii tells whether a
// sequence of more than one byte was met.
qsizetype scanUtf8(QByteArrayView bytes, bool* beyondAscii) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool wide = false;
    qsizetype i = 0;
    while (i < n) {
        // Lab files are mostly ASCII: eight bytes at a time while they are.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, d + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = d[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            if (c == 0xE0) low = 0xA0;  // no overlong form
            if (c == 0xED) high = 0x9F; // no surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F; // nothing past U+10FFFF
        } else {
            return i;
        }
        if (i + follow >= n) return i;
        if (d[i + 1] < low || d[i + 1] > high) return i;
        for (int k = 2; k <= follow; ++k)
            if ((d[i + k] & 0xC0) != 0x80) return i;
        wide = true;
        i += follow + 1;
    }
    if (beyondAscii) *beyondAscii = wide;
    return -1;
}

} // namespace

qsizetype firstInvalidUtf8(QByteArrayView bytes) {
    return scanUtf8(bytes, nullptr);
}

namespace {

// Whether a line is UTF-8 by the rule: valid, and a character beyond ASCII in it.
bool utf8Line(QByteArrayView line) {
    bool wide = false;
    return scanUtf8(line, &wide) < 0 && wide;
}

// Calls f(from, to) for each line of the bytes, its end (CR, LF) left out.
template <typename F> void eachLine(QByteArrayView bytes, F&& f) {
    const char* d = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i <= n; ++i)
        if (i == n || d[i] == '\r' || d[i] == '\n') {
            f(from, i);
            from = i + 1;
        }
}

} // namespace

FileText FileText::of(QByteArrayView bytes) {
    FileText t;
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    bool beyondAscii = false;
    if (scanUtf8(bytes, &beyondAscii) < 0) {
        if (beyondAscii) {
            t.code_ = Code::Utf8;
            if (marked) t.start_ = 3;
        }
        return t;
    }
    // Not wholly UTF-8: wholly Windows-1252 unless a line of it is UTF-8.
    bool someUtf8 = marked;
    if (!someUtf8)
        eachLine(bytes, [&](qsizetype from, qsizetype to) {
            if (!someUtf8 && to > from) someUtf8 = utf8Line(bytes.sliced(from, to - from));
        });
    if (someUtf8) {
        t.code_ = Code::PerLine;
        if (marked) t.start_ = 3;
    }
    return t;
}

QString FileText::decode(const char* data, qsizetype len) const {
    if (code_ == Code::Utf8) return QString::fromUtf8(data, len);
    if (code_ == Code::Windows1252) return fromCp1252(data, len);
    const QByteArrayView bytes(data, len);
    QString out;
    out.reserve(len);
    eachLine(bytes, [&](qsizetype from, qsizetype to) {
        const QByteArrayView line = bytes.sliced(from, to - from);
        out += utf8Line(line) ? QString::fromUtf8(line) : fromCp1252(line.data(), line.size());
        if (to < len) out += QLatin1Char(bytes[to]);
    });
    return out;
}

} // namespace trvdb
