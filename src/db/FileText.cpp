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

// Whether a character belongs to the text a lab writes in a Latin script:
// Latin letters and their marks (also decomposed), Greek (µ, Ω, Δ), the
// typographic signs (quotes, dashes, spaces, €) and the measuring signs
// (≤, ±, ⌀, ℃). Below U+00A0 only the C1 controls reach here, no text.
bool labCharacter(char32_t u) {
    return (u >= 0xA0 && u <= 0x24F) || (u >= 0x300 && u <= 0x3FF) || (u >= 0x1E00 && u <= 0x1EFF) ||
           (u >= 0x2000 && u <= 0x215F) || (u >= 0x2200 && u <= 0x23FF) || u == 0xFEFF;
}

// The evidence of a file not wholly UTF-8, sequence by sequence as the file
// would be read so: its UTF-8 sequences of a Latin-1 letter or sign (in
// Windows-1252 "Ã" or "Â" before a sign: "Ã¼") or of more than two bytes
// ("â‚¬"), next to never Windows-1252 text; its other pairs of a lab's
// letters ("Å“" is œ); its pairs of no lab's text ("É“" is U+0253); its
// runs of bytes of no sequence.
struct Evidence {
    qsizetype sure = 0, latin = 0, foreign = 0, strayRuns = 0;
};

Evidence evidenceOf(QByteArrayView bytes) {
    Evidence e;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const QByteArrayView rest = bytes.sliced(at);
        const qsizetype bad = scanUtf8(rest, nullptr, true);
        const auto* d = reinterpret_cast<const unsigned char*>(rest.data());
        const qsizetype n = bad < 0 ? rest.size() : bad;
        // Well-formed throughout: a lead byte and its continuation bytes.
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned char c = d[i];
            if (c < 0xC0) continue;
            if (c >= 0xE0) {
                ++e.sure;
                continue;
            }
            const char32_t u = (char32_t(c & 0x1F) << 6) | (d[i + 1] & 0x3F);
            if (u >= 0xA0 && u <= 0xFF)
                ++e.sure;
            else if (labCharacter(u))
                ++e.latin;
            else
                ++e.foreign;
        }
        if (bad < 0) break;
        if (bad > 0 || at == 0) ++e.strayRuns; // a run's first byte
        at += bad + 1;
    }
    return e;
}

} // namespace

FileText FileText::of(QByteArrayView bytes) {
    FileText t;
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    bool beyondAscii = false;
    if (scanUtf8(bytes, &beyondAscii) < 0) {
        if (!beyondAscii) return t;
        // Well-formed UTF-8 by chance: a file in Windows-1252 without a small
        // umlaut whose only letters beyond ASCII are capitals before a sign
        // ("JOSÉ“" is C9 93). Without a byte-order mark, a sequence only UTF-8
        // writes (a letter of Latin-1, a sign of three bytes) or more of a
        // lab's letters than pairs of no lab's text, it is that code.
        if (!marked) {
            const Evidence e = evidenceOf(bytes);
            if (e.sure == 0 && e.foreign > 0 && e.latin <= e.foreign) return t;
        }
        t.code_ = Code::Utf8;
        if (marked) t.start_ = 3;
        return t;
    }
    // Not wholly UTF-8: a UTF-8 file an editor of the other code touched is
    // read sequence by sequence, a file in Windows-1252 (whose UTF-8 pairs
    // are a capital before a sign by chance: "JOSÉ“") wholly in it. Read
    // sequence by sequence a file of Windows-1252 loses only such pairs, read
    // wholly so a UTF-8 file every letter: sure sequences that outnumber the
    // pairs of no lab's text tell UTF-8, whatever the stray bytes; else the
    // sequences weigh against the pairs and the stray bytes. A byte-order
    // mark tells UTF-8 whatever follows.
    const Evidence e = evidenceOf(bytes);
    const bool utf8 = e.sure > e.foreign || 3 * e.sure + e.latin > 2 * e.foreign + e.strayRuns;
    if (marked || utf8) {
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
