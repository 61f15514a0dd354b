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

FileText FileText::of(QByteArrayView bytes) {
    FileText t;
    bool beyondAscii = false;
    if (scanUtf8(bytes, &beyondAscii) < 0 && beyondAscii) {
        t.code_ = Code::Utf8;
        if (bytes.startsWith("\xEF\xBB\xBF")) t.start_ = 3;
    }
    return t;
}

QString FileText::decode(const char* data, qsizetype len) const {
    return code_ == Code::Utf8 ? QString::fromUtf8(data, len) : fromCp1252(data, len);
}

} // namespace trvdb
