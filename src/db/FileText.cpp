#include "db/FileText.h"

#include "db/Encoding.h"

#include <cstdint>
#include <cstring>

namespace trvdb {

namespace {

// Walks the bytes once; -1 when all are UTF-8. beyondAscii tells whether a
// sequence of more than one byte was met. In a file not wholly UTF-8
// (`mixed`), a sequence of two bytes led by D6..DF (U+0580..U+07FF: Hebrew,
// Arabic, Syriac, NKo, no letters of a lab's Latin text) is no UTF-8 but
// Windows-1252's Ö, ×, Ü or ß before a sign ("Weiß“", "Maß°", "Weiß" and a
// hard space): else a file wholly in that code would lose those letters.
qsizetype scanUtf8(QByteArrayView bytes, bool* beyondAscii, bool mixed = false) {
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
            if (mixed && c >= 0xD6) return i;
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

// Whether a sequence of more than one byte taken as UTF-8 is anywhere in the bytes.
bool hasUtf8Sequence(QByteArrayView bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        const QByteArrayView rest = bytes.sliced(at);
        const qsizetype bad = scanUtf8(rest, nullptr, true);
        for (const char c : bad < 0 ? rest : rest.first(bad))
            if (static_cast<unsigned char>(c) >= 0x80) return true;
        if (bad < 0) return false;
        at += bad + 1;
    }
    return false;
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
    // Not wholly UTF-8: wholly Windows-1252 unless some character of it is
    // UTF-8, then read sequence by sequence.
    if (marked || hasUtf8Sequence(bytes)) {
        t.code_ = Code::PerSequence;
        if (marked) t.start_ = 3;
    }
    return t;
}

QString FileText::decode(const char* data, qsizetype len) const {
    if (code_ == Code::Utf8) return QString::fromUtf8(data, len);
    if (code_ == Code::Windows1252) return fromCp1252(data, len);
    // Each well-formed UTF-8 run as UTF-8, each byte outside one as
    // Windows-1252: a stray byte of the other code changes only itself.
    const QByteArrayView bytes(data, len);
    QString out;
    out.reserve(len);
    qsizetype at = 0;
    while (at < len) {
        const qsizetype bad = scanUtf8(bytes.sliced(at), nullptr, true);
        if (bad < 0) {
            out += QString::fromUtf8(bytes.sliced(at));
            break;
        }
        out += QString::fromUtf8(bytes.sliced(at, bad));
        out += fromCp1252(data + at + bad, 1);
        at += bad + 1;
    }
    return out;
}

} // namespace trvdb
