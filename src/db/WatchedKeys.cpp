#include "db/WatchedKeys.h"

#include <QVarLengthArray>

#include <algorithm>

namespace trvdb {

namespace {

// A name's letters in one case and spelling, and where its words begin;
// `plain` the same letters with an umlaut as its vowel alone and ß as one s
// ("Prufer"), `plainStarts` its words.
struct Folded {
    QVarLengthArray<char16_t, 64> letters;
    QVarLengthArray<qsizetype, 16> starts;
    QVarLengthArray<char16_t, 64> plain;
    QVarLengthArray<qsizetype, 16> plainStarts;
    QVarLengthArray<qsizetype, 8> joins; // where a joiner stood among the letters
    bool digits = false;
};

void fold(QStringView name, char16_t joiner, Folded& f) {
    bool inWord = false;
    // The plain letters drop the e of ue, oe, ae and the second s of ss within a word.
    const auto addPlain = [&](char16_t c) {
        if (!inWord) {
            f.plainStarts.push_back(f.plain.size());
        } else if (f.plain.size() > f.plainStarts.back()) {
            const char16_t before = f.plain.back();
            if ((c == u'e' && (before == u'u' || before == u'o' || before == u'a')) ||
                (c == u's' && before == u's'))
                return;
        }
        f.plain.push_back(c);
    };
    const auto add = [&](char16_t c) {
        addPlain(c);
        if (!inWord) f.starts.push_back(f.letters.size());
        inWord = true;
        f.letters.push_back(c);
    };
    const auto apart = [&](bool digit) {
        f.digits = f.digits || digit;
        inWord = false;
    };
    for (QChar ch : name) {
        const char16_t c = ch.unicode();
        if (c == joiner && joiner) {
            f.joins.push_back(f.letters.size());
            continue;
        }
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z')
                add(c);
            else if (c >= u'A' && c <= u'Z')
                add(char16_t(c + (u'a' - u'A')));
            else
                apart(c >= u'0' && c <= u'9');
            continue;
        }
        if (c == 0xFC || c == 0xDC) { // ü Ü
            add(u'u'), add(u'e');
        } else if (c == 0xF6 || c == 0xD6) { // ö Ö
            add(u'o'), add(u'e');
        } else if (c == 0xE4 || c == 0xC4) { // ä Ä
            add(u'a'), add(u'e');
        } else if (c == 0xDF || c == 0x1E9E) { // ß ẞ
            add(u's'), add(u's');
        } else if (c == 0x308) { // a decomposed umlaut: its plain letter is the vowel alone
            if (inWord && (f.letters.back() == u'u' || f.letters.back() == u'o' || f.letters.back() == u'a'))
                f.letters.push_back(u'e');
        } else if (ch.isLetter()) {
            add(ch.toCaseFolded().unicode());
        } else if (!ch.isMark()) { // an accent stays with its letter
            apart(ch.isNumber());
        }
    }
}

QString text(const QVarLengthArray<char16_t, 64>& letters) {
    return QString(reinterpret_cast<const QChar*>(letters.constData()), letters.size());
}

// The key as whole words among the name's others.
bool holdsWord(QStringView letters, const QVarLengthArray<qsizetype, 16>& starts, const QString& key) {
    const auto wordEnds = [&](qsizetype at) {
        return at == letters.size() || std::binary_search(starts.cbegin(), starts.cend(), at);
    };
    for (const qsizetype at : starts)
        if (at + key.size() <= letters.size() && letters.mid(at, key.size()) == key &&
            wordEnds(at + key.size()))
            return true;
    return false;
}

// A word that begins with the key and runs on in more letters ("PrüferIn",
// "Kalnummern"), not joined by the format's joiner ("Pruefer_Kuerzel").
bool beginsWord(QStringView letters, const Folded& f, const QString& key) {
    for (const qsizetype at : f.starts) {
        const qsizetype end = at + key.size();
        if (end >= letters.size() || letters.mid(at, key.size()) != key) continue;
        if (std::binary_search(f.starts.cbegin(), f.starts.cend(), end)) continue;
        if (std::find(f.joins.cbegin(), f.joins.cend(), end) != f.joins.cend()) continue;
        return true;
    }
    return false;
}

} // namespace

WatchedKeys::WatchedKeys(const QStringList& keys, QChar joiner) : joiner_(joiner.unicode()) {
    for (const QString& k : keys) {
        Folded f;
        fold(k, 0, f);
        folded_ << text(f.letters);
        plain_ << text(f.plain);
    }
}

WatchedMatch WatchedKeys::match(QStringView name) const {
    Folded f;
    fold(name, joiner_, f);
    const QStringView letters(f.letters.constData(), f.letters.size());
    if (letters.isEmpty()) return {};
    if (!f.digits)
        for (qsizetype k = 0; k < folded_.size(); ++k)
            if (letters == folded_[k]) return {KeyMatch::Certain, int(k)};
    for (qsizetype k = 0; k < folded_.size(); ++k)
        if (holdsWord(letters, f.starts, folded_[k])) return {KeyMatch::Uncertain, int(k)};
    // The key with more letters behind it ("PrüferIn", "Kalnummern"): most
    // likely the key, in a form no format names.
    for (qsizetype k = 0; k < folded_.size(); ++k)
        if (beginsWord(letters, f, folded_[k])) return {KeyMatch::Uncertain, int(k)};
    // An umlaut written as its vowel alone ("Prufer"): most likely the key, yet not certain.
    const QStringView plain(f.plain.constData(), f.plain.size());
    for (qsizetype k = 0; k < plain_.size(); ++k)
        if (holdsWord(plain, f.plainStarts, plain_[k])) return {KeyMatch::Uncertain, int(k)};
    return {};
}

bool headerLineRead(QStringView line, int character, const WatchedKeys& keys, int key) {
    if (character < 2 || line.size() < character) return true;
    const QStringView label = line.left(character - 1);
    // A label that runs into the value, or a value that begins with the label's sign.
    if (label.back().isLetterOrNumber()) return false;
    for (const QChar c : line.mid(character - 1)) {
        if (c.isSpace()) continue;
        if (c == u':' || c == u'=') return false;
        break;
    }
    qsizetype end = label.size();
    for (qsizetype i = 0; i < label.size(); ++i)
        if (label[i] == u':' || label[i] == u'=') {
            end = i;
            break;
        }
    const WatchedMatch m = keys.match(label.left(end));
    return m.how == KeyMatch::None || m.key == key;
}

} // namespace trvdb
