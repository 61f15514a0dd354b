#include "db/LabText.h"

#include <utility>

namespace trvdb {

namespace {

// White space, and the invisible marks a system leaves in a word: format
// characters (a byte-order mark, zero-width and joining marks, a soft
// hyphen, direction marks) are never letters of a lab's name.
bool blankLike(QChar c) {
    return c.isSpace() || c.unicode() == 0x200B || c.category() == QChar::Other_Format;
}

// Below U+0300 every text is in composed form already.
bool mayDecompose(QStringView text) {
    for (QChar c : text)
        if (c.unicode() >= 0x300) return true;
    return false;
}

// Printable Latin-1 letters and signs with no blank at either end: a text of
// only these is its own labText, as most of a lab's names are.
bool plainLatin1(QStringView text) {
    if (text.isEmpty()) return true;
    if (text.front() == u' ' || text.back() == u' ') return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x20 && u <= 0x7E) || (u >= 0xA1 && u <= 0xFF && u != 0xAD)) continue;
        return false;
    }
    return true;
}

} // namespace

QString composed(const QString& text) {
    return mayDecompose(text) ? text.normalized(QString::NormalizationForm_C) : text;
}

QString labText(QStringView text) {
    if (plainLatin1(text)) return text.toString();
    qsizetype from = 0, to = text.size();
    while (from < to && blankLike(text.at(from)))
        ++from;
    while (to > from && blankLike(text.at(to - 1)))
        --to;
    QString s;
    s.reserve(to - from);
    for (QChar c : text.mid(from, to - from)) {
        if (c.isSpace())
            s += QLatin1Char(' ');
        else if (!blankLike(c))
            s += c;
    }
    return composed(s);
}

QString withoutFormatAround(const QString& text) {
    const auto format = [](QChar c) { return c.category() == QChar::Other_Format; };
    qsizetype from = 0, to = text.size();
    while (from < to && format(text.at(from)))
        ++from;
    while (to > from && format(text.at(to - 1)))
        --to;
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

QString labKey(QStringView text) {
    // A run of blanks inside is one: "Jürgen  Weiß" is Jürgen Weiß.
    QString s = labText(text);
    if (s.contains(u"  ")) {
        qsizetype to = 0;
        for (qsizetype i = 0; i < s.size(); ++i)
            if (s.at(i) != QLatin1Char(' ') || to == 0 || s.at(to - 1) != QLatin1Char(' ')) s[to++] = s.at(i);
        s.truncate(to);
    }
    return std::move(s).toCaseFolded();
}

bool sameLabKey(QStringView a, QStringView b) {
    return labKey(a) == labKey(b);
}

} // namespace trvdb
