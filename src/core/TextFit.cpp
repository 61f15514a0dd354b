/*
 * Finds texts the database could not take, before they are sent: too long for a text column or,
 * for a server, holding a character outside Windows-1252. fieldsFit checks named fields and shows
 * a box, while refusal checks a statement's parameters and returns an error for the caller to
 * handle. For a statement, the SQL text is scanned to learn which column each placeholder writes;
 * a parameter without such a column is passed over. Both ways meet in misfit and take their words
 * from refusalText.
 */
#include "core/TextFit.h"

#include "core/Backend.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Schema.h"
#include "db/Encoding.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace textfit {

namespace {

// A result carries either a length or a character, the other being 0, and refusalText tells the
// two cases apart by that. Length is tested first, so a text failing both ways is reported as too
// long. The size counts UTF-16 units: a character beyond U+FFFF counts as two.
std::optional<Misfit> misfit(const QString& field, const QString& text, bool serverCharset) {
    // The same limit on every back-end, so a file moved to a server fits.
    if (text.size() > schema::TextColumnChars) return Misfit{field, text.size(), 0};
    if (!serverCharset) return std::nullopt;
    // ASCII and U+00A0 to U+00FF are the code page's own bytes: only other
    // characters need the codec.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar ch) {
        // U+0080 to U+009F go to the codec, because Windows-1252 uses most of those bytes for
        // other characters, such as 0x80 for the euro sign.
        const char16_t u = ch.unicode();
        return u < 0x80 || (u >= 0xA0 && u <= 0xFF);
    });
    if (plain) return std::nullopt;
    const char32_t c = trvdb::firstNotInCp1252(text);
    if (c == 0) return std::nullopt;
    return Misfit{field, 0, c};
}

// The parts of a list split at commas outside parentheses and quotes.
QStringList topLevelParts(const QString& list) {
    // "a = ?, b = coalesce(?, 'x,y')" gives two parts: the second comma lies at depth 1, the third
    // inside quotes.
    QStringList parts;
    QString part;
    int depth = 0;
    QChar quote;
    for (const QChar c : list) {
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes it and the next character opens it again, so
            // the state is right after 'it''s'.
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << part.trimmed();
            part.clear();
            continue;
        }
        part += c;
    }
    // The last part has no comma after it. An empty list therefore gives one empty part, not none.
    parts << part.trimmed();
    return parts;
}

// Counts question marks outside quotes at any depth, so "coalesce(?, ?)" counts two. Callers
// advance their parameter position by this number, also over values they do not name.
qsizetype placeholders(const QString& s) {
    qsizetype n = 0;
    QChar quote;
    for (const QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            ++n;
        }
    }
    return n;
}

// The tuples of an insert's values: "(?, ?), (?, ?)" gives "?, ?" twice.
QStringList valueTuples(const QString& values) {
    QStringList tuples;
    int depth = 0;
    QChar quote;
    qsizetype start = -1;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QChar c = values[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            // Only an outermost parenthesis starts a tuple; inner ones stay part of it, so "(?,
            // lower(?))" gives "?, lower(?)".
            if (depth++ == 0) start = i + 1;
        } else if (c == QLatin1Char(')') && depth > 0) {
            if (--depth == 0) tuples << values.mid(start, i - start);
        }
    }
    return tuples;
}

// The positions, among a "case k when ? then ? ... end"'s placeholders, of
// those that stand alone as a "then"'s value ("then ?" up to the next
// "when", the "else" or the "end").
std::vector<qsizetype> thenValues(const QString& caseExpression) {
    // A quoted literal is one token, so a question mark or keyword inside it is not seen. Other
    // text falls into single characters, which is enough to show that something stands between a
    // placeholder and the next keyword.
    static const QRegularExpression token(
        QStringLiteral(R"(\b(then|when|else|end)\b|\?|'[^']*'|"[^"]*"|[^\s])"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<QString> tokens;
    for (auto it = token.globalMatch(caseExpression); it.hasNext();)
        tokens.push_back(it.next().captured(0).toLower());
    std::vector<qsizetype> at;
    qsizetype ordinal = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != QLatin1String("?")) continue;
        const bool afterThen = i > 0 && tokens[i - 1] == QLatin1String("then");
        const bool beforeEnd = i + 1 < tokens.size() && (tokens[i + 1] == QLatin1String("when") ||
                                                         tokens[i + 1] == QLatin1String("else") ||
                                                         tokens[i + 1] == QLatin1String("end"));
        // In "case k when ? then ? when ? then ? else k end" the placeholders are 0 to 3, and 1
        // and 3 are returned. With "then ? + 1" the plus sign follows, so that one is left out.
        if (afterThen && beforeEnd) at.push_back(ordinal);
        ++ordinal;
    }
    return at;
}

// Column name by parameter position for the columns the statement writes
// with a bare placeholder (every row of a many-row insert, every row's value
// of a keyed update); empty names elsewhere.
QStringList writtenColumns(const QString& statement, qsizetype paramCount) {
    // One entry for each parameter, whatever the statement looks like: firstMisfitWritten indexes
    // this list by parameter position without a further check.
    QStringList byParam(paramCount);
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*insert\s+into\s+\w+\s*\(([^)]*)\)\s*values\s*(\(.*\))\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The set list ends at the first "where" between white space. Placeholders after it come later
    // in the parameter order, so leaving them uncounted shifts no position before them.
    static const QRegularExpression update(
        QStringLiteral(R"(^\s*update\s+\w+\s+set\s+(.*?)(\s+where\s+.*)?;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = insert.match(statement); m.hasMatch()) {
        const QStringList columns = topLevelParts(m.captured(1));
        qsizetype ordinal = 0;
        for (const QString& tuple : valueTuples(m.captured(2))) {
            const QStringList values = topLevelParts(tuple);
            for (qsizetype k = 0; k < values.size(); ++k) {
                if (values[k] == QLatin1String("?") && k < columns.size() && ordinal < paramCount)
                    byParam[ordinal] = columns[k];
                // Counted for every value, bare or not, to stay in step with the parameters. For
                // columns (a, b) and values (?, 1), (?, ?) the three parameters get a, a and b.
                ordinal += placeholders(values[k]);
            }
        }
    } else if (const auto u = update.match(statement); u.hasMatch()) {
        qsizetype ordinal = 0;
        for (const QString& assignment : topLevelParts(u.captured(1))) {
            const qsizetype eq = assignment.indexOf(QLatin1Char('='));
            const QString value = eq > 0 ? assignment.mid(eq + 1).trimmed() : QString();
            if (value == QLatin1String("?") && ordinal < paramCount) {
                byParam[ordinal] = assignment.left(eq).trimmed();
            } else if (value.startsWith(QLatin1String("case "), Qt::CaseInsensitive)) {
                // A keyed update: each row's "then ?" is the column's value.
                const QString column = assignment.left(eq).trimmed();
                // thenValues counts from the case's own first placeholder, so the ones before it
                // are added. In "n = ?, a = case k when ? then ? when ? then ? else a end" the
                // case begins at 1, and parameters 2 and 4 belong to a.
                for (const qsizetype at : thenValues(value))
                    if (ordinal + at < paramCount) byParam[ordinal + at] = column;
            }
            ordinal += placeholders(assignment);
        }
    }
    return byParam;
}

// The caption a user knows a written column by; its name where none is set.
QString captionOf(const QString& column) {
    static const struct {
        const char *column, *german, *english;
    } captions[] = {
        {"notes", "Notizen", "Notes"},
        {"name1", "Name", "Name"},
        {"benennung1", "Benennung1", "Description1"},
        {"benennung2", "Benennung2", "Description2"},
        {"ident_nr", "Ident-Nr.", "Ident no."},
        // The companion's staged rows, by the names its list shows.
        {"pmidentnr", "Ident-Nr.", "Ident no."},
        {"auftrag", "Auftrag-Nr.", "Order no."},
        {"pruefkatalogtext", "Prüfkatalog", "Test catalogue"},
        {"pruefertext", "Prüfer", "Inspector"},
        {"hinweistext", "Hinweistext", "Hint text"},
        {"kalib_schein", "Kalibrierschein", "Certificate"},
        {"emailaddress", "E-Mail", "E-mail"},
    };
    // Compared without regard to case, as the column's name comes from the statement as it was
    // written there.
    for (const auto& c : captions)
        if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return deEn(c.german, c.english);
    return column;
}

} // namespace

// The order of the fields decides which misfit is told when several do not fit. The names are used
// as given, without captionOf, so they must already be the ones the user knows.
std::optional<Misfit> firstMisfit(const std::vector<std::pair<QString, QString>>& fields,
                                  bool serverCharset) {
    for (const auto& [field, text] : fields)
        if (auto m = misfit(field, text, serverCharset)) return m;
    return std::nullopt;
}

std::optional<Misfit> firstMisfitWritten(const QString& statement, const trvdb::Params& params,
                                         bool serverCharset) {
    // A load or a check sends the same few texts thousands of times: each is
    // taken apart once per thread (a group may run beside the window).
    thread_local QHash<QString, QStringList> known;
    auto found = known.constFind(statement);
    // The same statement with another number of parameters is taken apart again and replaces its
    // entry, since the loop below needs a name for each parameter.
    if (found == known.cend() || found->size() != params.size()) {
        // Emptying the table at 256 statements bounds its memory. The iterator this invalidates is
        // set anew by the insert that follows.
        if (known.size() >= 256) known.clear();
        found = known.insert(statement, writtenColumns(statement, params.size()));
    }
    const QStringList& columns = *found;
    for (qsizetype i = 0; i < params.size(); ++i) {
        // Parameters of other types, such as numbers, are not checked, nor are texts that only
        // serve a condition.
        if (columns[i].isEmpty() || params[i].typeId() != QMetaType::QString) continue;
        if (auto m = misfit(columns[i], params[i].value<QString>(), serverCharset)) {
            m->field = captionOf(columns[i]);
            return m;
        }
    }
    return std::nullopt;
}

// The refusal has the shape of a database error, so StatementGroup::tryRun can pass it on like a
// failed statement. It asks this for all statements of a group before sending the first. An empty
// result means that nothing stands against sending.
std::optional<trvdb::DbError> refusal(int kind, const QString& statement, const trvdb::Params& params) {
    const auto m = firstMisfitWritten(statement, params, backend::server(kind));
    if (!m) return std::nullopt;
    return trvdb::DbError{RefusedCode, refusalText(*m), statement};
}

// Names the statement alone; the message with the field and character is left out.
QString logText(const trvdb::DbError& e) {
    return QStringLiteral("text refused, group rolled back [%1]").arg(e.statement);
}

QString refusalText(const Misfit& m) {
    if (m.length > 0)
        return core().sprachversion == 0
                   ? QString::fromUtf8("Das Feld „%1“ ist mit %2 Zeichen zu lang: Die Datenbank nimmt "
                                       "höchstens %3 Zeichen auf. Es wurde nichts gespeichert.")
                         .arg(m.field)
                         .arg(m.length)
                         .arg(schema::TextColumnChars)
                   : QStringLiteral("The field \"%1\" is too long with %2 characters: the database "
                                    "holds at most %3. Nothing was saved.")
                         .arg(m.field)
                         .arg(m.length)
                         .arg(schema::TextColumnChars);
    const QString character = QString::fromUcs4(&m.character, 1);
    // At least four hexadecimal digits: 0x142 gives "U+0142", while 0x1F600 keeps its five.
    const QString code =
        QStringLiteral("U+%1").arg(static_cast<uint>(m.character), 4, 16, QLatin1Char('0')).toUpper();
    // The three texts are put in by one call, so a percent sign with a digit in the field's name
    // is not taken for a place marker.
    return core().sprachversion == 0
               ? QString::fromUtf8("Das Feld „%1“ enthält das Zeichen „%2“ (%3), das die Datenbank nicht "
                                   "speichern kann. Bitte ersetzen Sie es; es wurde nichts gespeichert.")
                     .arg(m.field, character, code)
               : QStringLiteral("The field \"%1\" holds the character \"%2\" (%3), which the database cannot "
                                "store. Please replace it; nothing was saved.")
                     .arg(m.field, character, code);
}

// On false the user has already been told, so the caller only has to give up saving. One box names
// the first misfit; a second one shows at the next try.
bool fieldsFit(const QString& title, const std::vector<std::pair<QString, QString>>& fields) {
    const auto m = firstMisfit(fields, backend::server());
    if (!m) return true;
    showStop(title, refusalText(*m));
    return false;
}

} // namespace textfit
