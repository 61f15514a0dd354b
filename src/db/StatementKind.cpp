#include "db/StatementKind.h"

namespace trvdb {

namespace {

enum class Tok { End, Word, Quoted, Open, Close, Comma, Semicolon, Other, Broken };

struct Token {
    Tok kind = Tok::End;
    QString word; // lower case, for a word
};

// The statement's tokens, blanks and comments left out. What it cannot read
// whole (an open comment or quote, an executable comment) is Broken.
class Scanner {
  public:
    explicit Scanner(const QString& s) : s_(s) {}

    Token next() {
        if (!skipBlank()) return {Tok::Broken, {}};
        if (i_ >= s_.size()) return {Tok::End, {}};
        const QChar c = s_[i_];
        if (c.isLetterOrNumber() || c == u'_' || c == u'$') {
            const qsizetype from = i_;
            while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'$'))
                ++i_;
            return {Tok::Word, s_.mid(from, i_ - from).toLower()};
        }
        ++i_;
        switch (c.unicode()) {
        case u'\'':
        case u'"':
        case u'`':
            return quoted(c) ? Token{Tok::Quoted, {}} : Token{Tok::Broken, {}};
        case u'(':
            return {Tok::Open, {}};
        case u')':
            return {Tok::Close, {}};
        case u',':
            return {Tok::Comma, {}};
        case u';':
            return {Tok::Semicolon, {}};
        default:
            return {Tok::Other, {}};
        }
    }

  private:
    bool skipBlank() {
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (c.isSpace()) {
                ++i_;
            } else if (c == u'#' ||
                       (c == u'-' && at(1) == u'-' && (i_ + 2 >= s_.size() || at(2).isSpace()))) {
                while (i_ < s_.size() && s_[i_] != u'\n')
                    ++i_;
            } else if (c == u'/' && at(1) == u'*') {
                // The server runs what an executable comment holds.
                if (at(2) == u'!' || (at(2) == u'M' && at(3) == u'!')) return false;
                const qsizetype end = s_.indexOf(QLatin1String("*/"), i_ + 2);
                if (end < 0) return false;
                i_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }
    bool quoted(QChar quote) {
        while (i_ < s_.size()) {
            const QChar c = s_[i_++];
            if (c == u'\\' && quote != u'`') {
                ++i_;
                continue;
            }
            if (c == quote) return true;
        }
        return false;
    }
    QChar at(qsizetype ahead) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : QChar(); }

    const QString& s_;
    qsizetype i_ = 0;
};

bool isWord(const Token& t, const char* word) {
    return t.kind == Tok::Word && t.word == QLatin1String(word);
}

// Skips to the parenthesis that closes one already read.
bool skipParenthesised(Scanner& sc) {
    for (int depth = 1;;) {
        const Token t = sc.next();
        if (t.kind == Tok::End || t.kind == Tok::Broken) return false;
        if (t.kind == Tok::Open) ++depth;
        if (t.kind == Tok::Close && --depth == 0) return true;
    }
}

// The rest of a read up to its end: no writing into variables or files, and
// no second statement.
bool readsToTheEnd(Scanner& sc) {
    for (;;) {
        const Token t = sc.next();
        switch (t.kind) {
        case Tok::End:
            return true;
        case Tok::Broken:
            return false;
        case Tok::Semicolon:
            return sc.next().kind == Tok::End;
        case Tok::Word:
            if (t.word == QLatin1String("into")) return false;
            break;
        default:
            break;
        }
    }
}

bool readFrom(Scanner& sc, Token first);

// A select, maybe in parentheses, maybe after its common table expressions.
bool selectFrom(Scanner& sc, Token first) {
    while (first.kind == Tok::Open)
        first = sc.next();
    if (isWord(first, "select")) return readsToTheEnd(sc);
    if (!isWord(first, "with")) return false;
    Token t = sc.next();
    if (isWord(t, "recursive")) t = sc.next();
    for (;;) {
        // name [(columns)] as (select ...)
        if (t.kind != Tok::Word && t.kind != Tok::Quoted) return false;
        t = sc.next();
        if (t.kind == Tok::Open) {
            if (!skipParenthesised(sc)) return false;
            t = sc.next();
        }
        if (!isWord(t, "as") || sc.next().kind != Tok::Open || !skipParenthesised(sc)) return false;
        t = sc.next();
        if (t.kind != Tok::Comma) break;
        t = sc.next();
    }
    return selectFrom(sc, t);
}

bool readFrom(Scanner& sc, Token first) {
    if (isWord(first, "show") || isWord(first, "describe") || isWord(first, "desc")) return readsToTheEnd(sc);
    if (isWord(first, "explain")) {
        // An analysed statement runs.
        const Token t = sc.next();
        if (isWord(t, "analyze") || t.kind == Tok::Broken) return false;
        if (t.kind == Tok::Semicolon) return sc.next().kind == Tok::End;
        return t.kind == Tok::End || readsToTheEnd(sc);
    }
    if (isWord(first, "set")) {
        // set statement variable = value, ... for the statement itself
        if (!isWord(sc.next(), "statement")) return false;
        for (int depth = 0;;) {
            const Token t = sc.next();
            if (t.kind == Tok::End || t.kind == Tok::Broken || t.kind == Tok::Semicolon) return false;
            if (t.kind == Tok::Open) ++depth;
            if (t.kind == Tok::Close) --depth;
            if (depth == 0 && isWord(t, "for")) return readFrom(sc, sc.next());
        }
    }
    return selectFrom(sc, first);
}

} // namespace

bool readsOnly(const QString& sql) {
    Scanner sc(sql);
    return readFrom(sc, sc.next());
}

bool controlsTransaction(const QString& sql) {
    Scanner sc(sql);
    const Token t = sc.next();
    if (t.kind == Tok::Broken) return true;
    for (const char* word :
         {"begin", "commit", "end", "rollback", "savepoint", "release", "attach", "detach"})
        if (isWord(t, word)) return true;
    return false;
}

} // namespace trvdb
