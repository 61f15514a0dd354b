#include "db/LabPlaceholder.h"

#include "db/LabText.h"

namespace trvdb {

namespace {

// A dash of any kind, the minus sign included: the en dash is what a
// Windows-1252 file's byte 0x96 becomes.
bool dash(QChar c) {
    return c.category() == QChar::Punctuation_Dash || c == QChar(0x2212);
}

template <class Test> bool onlyOf(const QString& t, Test test) {
    for (const QChar c : t)
        if (!test(c)) return false;
    return true;
}

} // namespace

bool labPlaceholder(QStringView text) {
    QString t = labText(text).toCaseFolded();
    if (t.isEmpty()) return true;
    if (onlyOf(t, dash) || onlyOf(t, [](QChar c) { return c == u'?'; })) return true;
    t.remove(QLatin1Char(' '));
    // "k.A" and "n.a" are "k.A." and "n.a." with the last dot left off.
    for (const char* none : {"na", "n/a", "n.a.", "n.a", "k.a.", "k.a", "/"})
        if (t == QLatin1String(none)) return true;
    return false;
}

} // namespace trvdb
