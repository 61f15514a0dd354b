#include "db/StatementKind.h"

#include <QSet>

namespace trvdb {

namespace {

enum class Tok { End, Word, Quoted, Open, Close, Comma, Semicolon, Dot, Equals, Assign, Other, Broken };

struct Token {
    Tok kind = Tok::End;
    QString word; // lower case, for a word
};

// The statement's tokens, blanks and comments left out. What it cannot read
// whole (an open comment or quote, an executable comment) is Broken.
class Lexer {
  public:
    explicit Lexer(const QString& s) : s_(s) {}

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
        case u'.':
            return {Tok::Dot, {}};
        case u'=':
            return {Tok::Equals, {}};
        case u':':
            if (i_ < s_.size() && s_[i_] == u'=') {
                ++i_;
                return {Tok::Assign, {}};
            }
            return {Tok::Other, {}};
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

// What a server reads by may stand before a parenthesis: its words that
// open one, the types of a cast, and its own functions that change nothing
// (neither the data nor the session: no sequence, no named lock taken or
// given up, no value kept for later).
const QSet<QString>& readingCallees() {
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char* words : {
                 // words
                 "select from join straight_join on using in exists as and or xor not when then else case "
                 "where having by union intersect except all any some distinct is like between over "
                 "partition window row regexp rlike escape div with lateral recursive group columns index "
                 "key for match against limit offset values table",
                 // types
                 "char varchar nchar binary varbinary decimal dec numeric int integer bigint smallint "
                 "tinyint mediumint signed unsigned float double real bit date datetime time timestamp "
                 "year blob text json",
                 // aggregates and windows
                 "avg bit_and bit_or bit_xor count group_concat json_arrayagg json_objectagg max min std "
                 "stddev stddev_pop stddev_samp sum var_pop var_samp variance percentile_cont "
                 "percentile_disc median cume_dist dense_rank first_value lag last_value lead nth_value "
                 "ntile percent_rank rank row_number",
                 // control
                 "if ifnull nullif nvl nvl2 coalesce decode decode_oracle greatest least interval isnull",
                 // texts
                 "ascii bin bit_length cast character_length char_length chr concat concat_ws convert elt "
                 "export_set extractvalue field find_in_set format from_base64 hex insert instr lcase "
                 "left length lengthb locate lower lpad ltrim make_set mid natural_sort_key oct "
                 "octet_length ord position quote repeat replace reverse right rpad rtrim soundex space "
                 "strcmp substr substring substring_index to_base64 to_char trim ucase uncompress "
                 "uncompressed_length unhex upper weight_string sformat regexp_instr regexp_replace "
                 "regexp_substr compress crc32 crc32c md5 sha sha1 sha2 aes_encrypt aes_decrypt "
                 "random_bytes collation charset coercibility",
                 // numbers
                 "abs acos asin atan atan2 ceil ceiling conv cos cot degrees exp floor ln log log10 log2 "
                 "mod pi pow power radians rand round sign sin sqrt tan truncate",
                 // dates
                 "adddate addtime convert_tz curdate current_date current_time current_timestamp curtime "
                 "date_add date_format date_sub datediff day dayname dayofmonth dayofweek dayofyear "
                 "extract from_days from_unixtime get_format hour last_day localtime localtimestamp "
                 "makedate maketime microsecond minute month monthname now period_add period_diff quarter "
                 "sec_to_time second str_to_date subdate subtime sysdate time_format time_to_sec timediff "
                 "timestampadd timestampdiff to_days to_seconds unix_timestamp utc_date utc_time "
                 "utc_timestamp week weekday weekofyear yearweek add_months",
                 // the session and the server, looked at
                 "connection_id current_role current_user database schema found_rows row_count "
                 "session_user system_user user version uuid uuid_short sys_guid is_free_lock "
                 "is_used_lock sleep default inet_aton inet_ntoa inet6_aton inet6_ntoa is_ipv4 is_ipv6",
                 // json
                 "json_array json_array_append json_array_insert json_compact json_contains "
                 "json_contains_path json_depth json_detailed json_equals json_exists json_extract "
                 "json_insert json_keys json_length json_loose json_merge json_merge_patch "
                 "json_merge_preserve json_normalize json_object json_overlaps json_query json_quote "
                 "json_remove json_replace json_search json_set json_table json_type json_unquote "
                 "json_valid json_value json_pretty",
             })
            for (const QString& word : QString::fromLatin1(words).split(u' '))
                set.insert(word);
        return set;
    }();
    return names;
}

// The tokens of a server's statement, each looked at on its way: a call of
// anything but the server's own functions that change nothing (a stored
// function, one named through its database, a sequence, a named lock
// taken or given up) or a value assigned on the way makes it write.
class Scanner {
  public:
    explicit Scanner(const QString& s) : lex_(s) {}

    Token next() {
        const Token t = lex_.next();
        switch (t.kind) {
        case Tok::Assign:
            writes_ = true;
            break;
        case Tok::Open:
            if (before_.kind == Tok::Quoted) writes_ = true;
            if (before_.kind == Tok::Word && !nameOnly_) {
                const bool own = beforeThat_.kind != Tok::Dot && readingCallees().contains(before_.word);
                // Without an argument it only tells the last one; with one it sets it.
                const bool tellsLastId = before_.word == QLatin1String("last_insert_id") &&
                                         beforeThat_.kind != Tok::Dot &&
                                         Lexer(lex_).next().kind == Tok::Close;
                if (!own && !tellsLastId) writes_ = true;
            }
            break;
        case Tok::Word:
            // next value for s, previous value for s
            if (t.word == QLatin1String("value") && beforeThat_.kind != Tok::Dot &&
                (isWord(before_, "next") || isWord(before_, "previous")))
                writes_ = true;
            break;
        default:
            break;
        }
        nameOnly_ = false;
        beforeThat_ = before_;
        before_ = t;
        return t;
    }
    // The parenthesis that follows the last token opens no call: it lists a
    // named table's columns.
    void nameBefore() {
        if (before_.kind == Tok::Quoted) before_ = Token{Tok::Other, {}};
        nameOnly_ = true;
    }
    bool writes() const { return writes_; }

  private:
    Lexer lex_;
    Token before_{Tok::Other, {}};
    Token beforeThat_{Tok::Other, {}};
    bool nameOnly_ = false;
    bool writes_ = false;
};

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
        sc.nameBefore();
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
    return readFrom(sc, sc.next()) && !sc.writes();
}

bool setsPragma(const QString& sql) {
    Lexer sc(sql);
    if (!isWord(sc.next(), "pragma")) return false;
    Token name = sc.next();
    Token t = sc.next();
    if (t.kind == Tok::Dot) {
        name = sc.next();
        t = sc.next();
    }
    if (name.kind != Tok::Word) return true;
    // Those that act on the file rather than tell of it.
    for (const char* acts : {"optimize", "shrink_memory", "wal_checkpoint", "incremental_vacuum"})
        if (isWord(name, acts)) return true;
    if (t.kind == Tok::Semicolon) t = sc.next();
    if (t.kind == Tok::End) return false;
    if (t.kind != Tok::Open) return true;
    // Those whose argument names what they tell of; any other's sets it.
    for (const char* tells :
         {"table_info", "table_xinfo", "table_list", "index_info", "index_xinfo", "index_list",
          "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check"})
        if (isWord(name, tells)) return false;
    return true;
}

bool controlsTransaction(const QString& sql) {
    Lexer sc(sql);
    const Token t = sc.next();
    if (t.kind == Tok::Broken) return true;
    for (const char* word :
         {"begin", "commit", "end", "rollback", "savepoint", "release", "attach", "detach"})
        if (isWord(t, word)) return true;
    return false;
}

QString withoutLockClause(const QString& sql) {
    static const QLatin1String clause(" for update");
    QStringView text(sql);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (!text.endsWith(clause, Qt::CaseInsensitive)) return QString();
    return text.chopped(clause.size()).toString();
}

} // namespace trvdb
