/*
 * Matches staged rows against the gauges and master data in the database and words the reasons why
 * a row is not booked. Idents and names are first brought to a key; where SQL cannot compare by
 * it, a wider query fetches candidates and the key picks among them. Queries go through the
 * caller's StagedRead: a nil cursor comes back as nullopt, while an empty result is a real answer.
 * Lines that could not be read or stored travel as staged values in two sections of their own,
 * which unreadLineCauses turns back into sentences. Back-end kind and station key are taken from
 * core().
 */
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include "core/Backend.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Schema.h"
#include "db/Encoding.h"
#include "db/LabPlaceholder.h"
#include "db/LabText.h"
#include "db/WatchedKeys.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vendrix {

namespace {

// A like-pattern that takes every text sameName takes, on each back-end: an
// ASCII letter in either case (like folds them everywhere), any other
// character as one of any kind, a run of blanks as any run (sameName takes
// one blank for two), '!' escaping the pattern's own signs.
QString candidatesPattern(const QString& name) {
    // After labText, "Prüf 100%" becomes "Pr_f%100!%": the ü is one character of any kind, the
    // blank any run, and the percent sign stands for itself.
    QString p;
    const QString core = trvdb::labText(name);
    for (qsizetype i = 0; i < core.size(); ++i) {
        const QChar c = core.at(i);
        if (c == QLatin1Char(' ')) {
            // Only the first blank of a run writes a '%'; the test for i == 0 keeps at(i - 1)
            // inside the text.
            if (i == 0 || core.at(i - 1) != QLatin1Char(' ')) p += QLatin1Char('%');
        } else if (c.isHighSurrogate() && i + 1 < core.size()) {
            // The low surrogate is stepped over, so that the pair gives one '_' and not two, which
            // would ask for two characters.
            ++i;
            p += QLatin1Char('_');
        } else if (c.unicode() >= 128) {
            p += QLatin1Char('_');
        } else {
            if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
                p += QLatin1Char('!');
            p += c;
        }
    }
    return p;
}

} // namespace

bool sameName(const QString& a, const QString& b) {
    return nameKey(a) == nameKey(b);
}

QString nameKey(const QString& name) {
    return trvdb::labKey(name);
}

QString nameCandidates(const QString& name) {
    return candidatesPattern(name);
}

// labText comes first, so white space around a staged ident does not reach the comparison;
// storedKey below leaves that step out on purpose, as it must tell stored idents apart as they
// are.
QString identKey(int kind, const QString& ident) {
    return schema::identKey(kind, trvdb::labText(ident));
}

QString evenedIdentKey(int kind, const QString& ident) {
    QString s = identKey(kind, ident);
    if (!s.contains(u"  ")) return s;
    // The text is closed up in place: `to` is the next place to write and never runs ahead of i,
    // so no character is overwritten before it is read. "PM  001" has seven characters, its second
    // blank is skipped, `to` ends at 6 and truncate drops the leftover last one.
    qsizetype to = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.at(i) != QLatin1Char(' ') || to == 0 || s.at(to - 1) != QLatin1Char(' ')) s[to++] = s.at(i);
    s.truncate(to);
    return s;
}

namespace {

// A stored ident as the database itself tells gauges apart (trailing blanks
// aside, letter case folded as it folds it), its white space as stored.
QString storedKey(int kind, const QString& ident) {
    // No labText and no evening here: two stored idents that differ in a run of blanks must keep
    // different keys, or storedIdentsAlike would take two gauges for one.
    return schema::identKey(kind, ident);
}

// The ident with each run of blanks one blank, in its own letters.
QString evened(const QString& ident) {
    // Same evening as in evenedIdentKey, but without folding, because the result is bound to a
    // query whose own comparison does the folding.
    QString s;
    s.reserve(ident.size());
    for (QChar c : ident)
        if (c != QLatin1Char(' ') || s.isEmpty() || s.back() != QLatin1Char(' ')) s += c;
    return s;
}

} // namespace

std::optional<QHash<QString, QStringList>> storedIdentsAlike(const QStringList& idents,
                                                             const StagedRead& read) {
    // An ident missing from this map needs no special handling: either the database finds its
    // gauge by the ordinary comparison, or no stored ident is like it. A failed query must not
    // look like that, hence nullopt.
    QHash<QString, QStringList> alike;
    QStringList withBlank;
    for (const QString& i : idents)
        if (i.contains(QLatin1Char(' '))) withBlank << i;
    if (withBlank.isEmpty()) return alike;
    const int kind = core().netdb;
    // The few stored idents with white space the database compares as
    // written: a run of blanks, a tab, a hard space.
    const trvdb::Cursor runs =
        read(QStringLiteral("select ident_nr from artikel where ident_nr like ? or ident_nr like ? or "
                            "ident_nr like ?"),
             {QStringLiteral("%  %"), QStringLiteral("%\t%"),
              QString(QLatin1Char('%')) + QChar(0xA0) + QLatin1Char('%')});
    if (runs.isNil()) return std::nullopt;
    // Stored idents with odd white space, grouped by evened key, so that each staged ident finds
    // its likes by one lookup instead of another like query.
    QHash<QString, QStringList> spaced;
    for (trvdb::Cursor c = runs; !c.eof(); c.moveNext())
        spaced[evenedIdentKey(kind, c.text(1))] << c.text(1);
    const QString own = QStringLiteral("select ident_nr from artikel where ") + schema::identEquals(kind);
    // Several staged rows may carry the same ident; it is queried once.
    QSet<QString> seen;
    for (const QString& ident : withBlank) {
        if (seen.contains(ident)) continue;
        seen.insert(ident);
        const QString key = evenedIdentKey(kind, ident);
        const auto found = spaced.constFind(key);
        const bool run = ident.contains(u"  ");
        // Without a run in the staged ident and without an odd stored one of the same key, the
        // database's plain comparison already gives the right answer, and the query below is
        // saved.
        if (!run && found == spaced.cend()) continue;
        // One stored ident for each gauge the database tells apart.
        QStringList stored;
        QSet<QString> gauges;
        // Both sources below may bring the same gauge, so it is taken by its storedKey; the first
        // spelling met is the one kept.
        const auto take = [&](const QString& s) {
            if (!gauges.contains(storedKey(kind, s))) {
                gauges.insert(storedKey(kind, s));
                stored << s;
            }
        };
        if (found != spaced.cend())
            for (const QString& s : *found)
                take(s);
        // The stored idents without a run the evened ident finds, as the database compares them.
        const trvdb::Cursor same = read(own, {evened(ident)});
        // A failure for one ident gives up the whole answer, since a partly filled map would pass
        // an ambiguous ident off as a clear one.
        if (same.isNil()) return std::nullopt;
        for (trvdb::Cursor c = same; !c.eof(); c.moveNext())
            take(c.text(1));
        // Only where the database would not find the one stored ident by the staged.
        if (stored.size() > 1 ||
            (stored.size() == 1 && storedKey(kind, stored.front()) != storedKey(kind, ident)))
            alike.insert(ident, stored);
    }
    // For staged "PM  001": with only "PM 001" stored, the map holds that one ident; with only "PM
    // 001" stored, the keys are equal and nothing is entered; with both stored, it holds two and
    // the ident is ambiguous.
    return alike;
}

QString identsAlikeText(const QString& ident, const QStringList& stored) {
    QStringList quoted;
    for (const QString& s : stored)
        quoted << deEn("„%1“", "“%1”").arg(s);
    // Both texts go in with a single arg call, which fills the places in one pass: an ident that
    // itself contains "%2" is not filled in again.
    return deEn(
               "Die Identnummer „%1“ der Datei passt zu mehreren Prüfmitteln, deren Identnummern sich nur in "
               "Leerzeichen unterscheiden: %2; auf keines wird gebucht.",
               "The file's ident number “%1” fits several gages whose ident numbers differ only in "
               "blanks: %2; none of them is booked.")
        .arg(ident, quoted.join(QStringLiteral(", ")));
}

QString identPartition(int kind) {
    // On the file back-end, rtrim and nocase put "pm 1 " and "PM 1" into one partition; a server's
    // collation is left to do the folding on the bare column.
    return backend::server(kind) ? QStringLiteral("pmidentnr")
                                 : QStringLiteral("rtrim(pmidentnr) collate nocase");
}

QString refusalOfStagedWork(const trvdb::DbError& error) {
    const int kind = core().netdb;
    // The low byte is the file database's primary result code, whatever extended code is reported;
    // 1 is its general error, so the message has to say which one. On a server the code alone
    // decides.
    const bool missing = backend::file(kind) ? (error.code & 0xff) == 1 &&
                                                   error.message.contains(QLatin1String("no such table"))
                                             : error.code == 1146;
    if (missing)
        return deEn("In der Datenbank fehlt eine Tabelle, die diese Arbeit braucht (ihre Meldung steht im "
                    "Protokoll).",
                    "A table this work needs is missing from the database (its message is in the log).");
    return refusalCause(error);
}

// The value stands in the sektion column of staged rows, so a change here leaves rows staged
// before it unfound by unreadLineCauses.
const char* const UnreadLinesSection = "UNGELESEN";

QString unreadLineCause(const QString& line, const QString& text) {
    // An invisible character shown where it stands: the line would look right without it.
    const QString shown = markedLine(text, false);
    const QString cause = deEn("Zeile %1 der Datei ist nicht eindeutig zu lesen: „%2“.",
                               "Line %1 of the file cannot be read unambiguously: “%2”.")
                              .arg(line, shown);
    // The words are made from the marked text, not from the raw one, as only there do the
    // bracketed codes stand that marksInWords looks for.
    const QString marks = marksInWords(shown);
    return marks.isEmpty() ? cause : cause + QLatin1Char(' ') + marks + QLatin1Char('.');
}

const char* const UnstorableLinesSection = "NICHTSPEICHERBAR";

namespace {

// ASCII and U+00A0 to U+00FF are the code page's own: only other characters need it.
bool plainCp1252(const QString& text) {
    // A quick test that errs to one side: true means the text surely fits, false only that the
    // code page has to be asked. '€' (U+20AC) gives false here although Windows-1252 holds it.
    return std::all_of(text.cbegin(), text.cend(), [](QChar ch) {
        const char16_t u = ch.unicode();
        return u < 0x80 || (u >= 0xA0 && u <= 0xFF);
    });
}

} // namespace

QString unstorableCharacter(const QString& text) {
    if (plainCp1252(text)) return QString();
    const char32_t c = trvdb::firstNotInCp1252(text);
    // At least four digits, padded with zeros: 0x253 gives "U+0253", 0x1F600 gives "U+1F600".
    // characterInWords reads this form back.
    return c == 0 ? QString() : QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString storableText(const QString& text) {
    // The way to the code page and back gives the text as it would be read again from a server;
    // plain text skips it unchanged.
    return plainCp1252(text) ? text : trvdb::fromCp1252(trvdb::toCp1252(text));
}

QString characterInWords(const QString& code) {
    bool ok = false;
    const char32_t c = code.startsWith(QLatin1String("U+")) ? char32_t(code.mid(2).toUInt(&ok, 16)) : 0;
    // ok stays false without the "U+" prefix as well as for bad digits, so anything that is not a
    // code is handed back as it came.
    if (!ok) return code;
    // The ones a lab's system leaves in a text most often, by their names.
    static const struct {
        char32_t c;
        const char *de, *en;
    } named[] = {
        {0x00AD, "weiches Trennzeichen", "soft hyphen"},
        {0x200B, "breitenloses Leerzeichen", "zero width space"},
        {0x200C, "breitenloser Nichtverbinder", "zero width non-joiner"},
        {0x200D, "breitenloser Verbinder", "zero width joiner"},
        {0x200E, "Links-nach-rechts-Zeichen", "left-to-right mark"},
        {0x200F, "Rechts-nach-links-Zeichen", "right-to-left mark"},
        {0x2009, "schmales Leerzeichen", "thin space"},
        {0x2028, "Zeilentrenner", "line separator"},
        {0x2029, "Absatztrenner", "paragraph separator"},
        {0x202F, "schmales geschütztes Leerzeichen", "narrow no-break space"},
        {0x2060, "Wortverbinder", "word joiner"},
        {0xFEFF, "breitenloses geschütztes Leerzeichen", "zero width no-break space"},
    };
    // The table is asked before the category, since its characters would otherwise get the
    // sentence without a name.
    for (const auto& n : named)
        if (n.c == c)
            return deEn("ein unsichtbares Zeichen (%1, %2)", "an invisible character (%1, %2)")
                .arg(deEn(n.de, n.en), code);
    // An invisible one without a name here is still told as invisible: shown, it would look like nothing.
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    // A space counts as invisible here, though invisible() below does not list it: quoted alone it
    // would show nothing, while inside a line it still shows as a gap.
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return deEn("ein unsichtbares Zeichen (%1)", "an invisible character (%1)").arg(code);
    default:
        return deEn("das Zeichen „%1“ (%2)", "the character “%1” (%2)").arg(QString::fromUcs4(&c, 1), code);
    }
}

namespace {

QString codeOf(char32_t c) {
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

bool invisible(char32_t c) {
    if (c == U'\t') return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString markedLine(const QString& text, bool unstorableToo) {
    QString out;
    // Goes by code points, not by QChar, so that a character outside the basic plane is judged
    // whole and gets one mark.
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const bool unstorable = unstorableToo && !plainCp1252(one) && trvdb::firstNotInCp1252(one) != 0;
        // "A→B" stays as it is with unstorableToo false and becomes "A[U+2192]B" with it true; a
        // soft hyphen is marked in both cases, although the code page holds it.
        out += invisible(c) || unstorable ? QLatin1Char('[') + codeOf(c) + QLatin1Char(']') : one;
    }
    return out;
}

QString marksInWords(const QString& marked) {
    // Must fit what codeOf writes: upper-case hex digits, four to six of them. If one changes
    // without the other, the marks are no longer explained.
    static const QRegularExpression mark(QStringLiteral(R"(\[(U\+[0-9A-F]{4,6})\])"));
    QStringList told;
    QStringList words;
    for (auto it = mark.globalMatch(marked); it.hasNext();) {
        const QString code = it.next().captured(1);
        // Each code is explained once, in the order of its first appearance, however often it
        // stands in the line.
        if (told.contains(code)) continue;
        told << code;
        words << deEn("„[%1]“ steht für %2", "“[%1]” stands for %2").arg(code, characterInWords(code));
    }
    return words.join(QStringLiteral("; "));
}

QString unstorableLineText(const QString& line) {
    const QString c = unstorableCharacter(line);
    // The code holds no blank, so the first blank is a sure border between it and the line;
    // unstorableLineCause splits there.
    return c.isEmpty() ? QString() : c + QLatin1Char(' ') + markedLine(line, true);
}

QString unstorableLineText(const QString& name, const QString& value) {
    if (plainCp1252(name) && plainCp1252(value)) return QString();
    return unstorableLineText(name + QLatin1Char('=') + value);
}

QString unstorableLineCause(const QString& line, const QString& staged) {
    // "U+200B Hersteller=Meß[U+200B]technik" has its first blank at 6: the left six characters are
    // the code, the text from 7 on is the line. Without a blank the whole value is the character,
    // and the sentence quotes no line.
    const qsizetype blank = staged.indexOf(QLatin1Char(' '));
    const QString character = blank < 0 ? staged : staged.left(blank);
    if (blank < 0)
        return deEn("Zeile %1 der Datei enthält %2, das die Datenbank nicht speichern kann.",
                    "Line %1 of the file holds %2, which the database cannot store.")
            .arg(line, characterInWords(character));
    return deEn("Zeile %1 der Datei enthält %2, das die Datenbank nicht speichern kann: „%3“.",
                "Line %1 of the file holds %2, which the database cannot store: “%3”.")
        .arg(line, characterInWords(character), staged.mid(blank + 1));
}

QString unstorableOrderCause(const QString& line, const QString& character) {
    return deEn("Die Auftragsnummer in Zeile %1 der Datei, die für jede ihrer Zeilen gilt, enthält %2, das "
                "die Datenbank nicht speichern kann",
                "The order number in line %1 of the file, which holds for each of its rows, holds %2, "
                "which the database cannot store")
        .arg(line, characterInWords(character));
}

bool holdsIdentKey(int importType, const QString& line) {
    // The ident key as each reader watches it.
    static const trvdb::WatchedKeys decabase({QStringLiteral("Identnr")});
    static const trvdb::WatchedKeys prokal({QStringLiteral("PM_Ident")}, QLatin1Char('_'));
    // An import type other than 1 or 2 has no ident key to watch and gives false.
    const trvdb::WatchedKeys* keys = importType == 1 ? &decabase : importType == 2 ? &prokal : nullptr;
    if (!keys) return false;
    // The name before its '=', or the whole line without one, as the readers judge it.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Any outcome but None counts, so a key that was only nearly written right is still taken as
    // the ident line.
    return keys->match(eq < 0 ? QStringView(line) : QStringView(line).left(eq)).how != trvdb::KeyMatch::None;
}

std::optional<QHash<int, QStringList>> unreadLineCauses(const StagedRead& read, int importType,
                                                        QSet<int>* identLineRows) {
    const trvdb::Cursor cur =
        read(QStringLiteral("select data_id, benennung, wert, sektion from vendrixdatenpos"
                            " where stationkey = ? and sektion in (?, ?) order by data_id, datapos_id"),
             {core().stationkey, QLatin1String(UnreadLinesSection), QLatin1String(UnstorableLinesSection)});
    if (cur.isNil()) return std::nullopt;
    QHash<int, QStringList> causes;
    // Columns count from 1 in the order of the select: data_id, benennung, wert, sektion. The
    // order by keeps a row's causes in the order they were staged.
    for (trvdb::Cursor c = cur; !c.eof(); c.moveNext()) {
        const bool unstorable = c.text(4) == QLatin1String(UnstorableLinesSection);
        causes[c.integer(1)] << (unstorable ? unstorableLineCause(c.text(2), c.text(3))
                                            : unreadLineCause(c.text(2), c.text(3)));
        // Unstorable lines are left out, as their staged text begins with the character's code and
        // not with the key. The set is only added to, so the caller passes it empty.
        if (identLineRows && !unstorable && holdsIdentKey(importType, c.text(3)))
            identLineRows->insert(c.integer(1));
    }
    return causes;
}

bool placeholderValue(const QString& text) {
    return trvdb::labPlaceholder(text);
}

const char* const UnknownManufacturerSql =
    "select hersteller_id from hersteller where lower(benennung1) in ('unbekannt', 'unknown')"
    " order by hersteller_id";

QString noManufacturerText() {
    return deEn("Die Datei nennt keinen Hersteller, und die Datenbank hat keinen Hersteller "
                "„unbekannt“; legen Sie ihn in Tarvelo an.",
                "The file names no manufacturer, and the database has no manufacturer "
                "\"unknown\"; add it in Tarvelo.");
}

std::optional<QList<int>> rowsWithoutManufacturer(int importType, const StagedRead& read) {
    const trvdb::Cursor unknown = read(QLatin1String(UnknownManufacturerSql), {});
    if (unknown.isNil()) return std::nullopt;
    // With an "unknown" manufacturer at hand no row lacks one; the empty list says so, where
    // nullopt would mean a failed query.
    if (!unknown.eof() && unknown.integer(1) > 0) return QList<int>{};
    const trvdb::Cursor toCreate =
        read(QStringLiteral(
                 "select data_id from vendrixdaten where stationkey = ? and pm_id = 0 order by data_id"),
             {core().stationkey});
    if (toCreate.isNil()) return std::nullopt;
    QList<int> rows;
    for (trvdb::Cursor c = toCreate; !c.eof(); c.moveNext())
        rows << c.integer(1);
    // Only a Decabase or Prokal file has a manufacturer to name, in its
    // master data; the transfer takes the first such value of a row.
    const char* section = importType == 1 ? "STAMMDATEN" : importType == 2 ? "PMSTAMM" : nullptr;
    // For the other import types every gauge to create is returned, without looking for a name.
    if (!section || rows.isEmpty()) return rows;
    const trvdb::Cursor named = read(
        QStringLiteral("select data_id, wert, sektion, benennung from vendrixdatenpos where stationkey = ?"
                       " and upper(trim(benennung)) like upper(?) escape '!' order by data_id, datapos_id"),
        {core().stationkey, nameCandidates(QStringLiteral("Hersteller"))});
    if (named.isNil()) return std::nullopt;
    QSet<int> seen, naming;
    for (trvdb::Cursor c = named; !c.eof(); c.moveNext()) {
        // The key found by the one rule for names, as the booking finds it.
        if (!sameName(c.text(3), QLatin1String(section)) ||
            !sameName(c.text(4), QStringLiteral("Hersteller")))
            continue;
        const int id = c.integer(1);
        if (seen.contains(id)) continue;
        // Marked as seen before its value is judged: a placeholder in the first value leaves the
        // row without a manufacturer, even if a second value names one.
        seen.insert(id);
        if (!placeholderValue(c.text(2))) naming.insert(id);
    }
    // The query above also covers rows of known gauges; taking their ids out does nothing, and the
    // remaining ids keep their order.
    rows.removeIf([&](int id) { return naming.contains(id); });
    return rows;
}

std::optional<QHash<int, QString>> stagedTypeNames(int importType, const StagedRead& read) {
    QHash<int, QString> names;
    const QString section = importType == 1   ? QStringLiteral("STAMMDATEN")
                            : importType == 2 ? QStringLiteral("PMSTAMM")
                                              : QString();
    if (section.isEmpty()) return names;
    // nameCandidates turns "PM_Name" into "PM!_Name", so the underscore stands for itself and not
    // for any character.
    const QString key = importType == 1 ? QStringLiteral("Benennung") : QStringLiteral("PM_Name");
    const trvdb::Cursor named = read(
        QStringLiteral("select data_id, wert, sektion, benennung from vendrixdatenpos where stationkey = ?"
                       " and upper(trim(benennung)) like upper(?) escape '!' order by data_id, datapos_id"),
        {core().stationkey, nameCandidates(key)});
    if (named.isNil()) return std::nullopt;
    // The first such value of a row, as the check looks the type up by it.
    QSet<int> seen;
    for (trvdb::Cursor c = named; !c.eof(); c.moveNext()) {
        if (!sameName(c.text(3), section) || !sameName(c.text(4), key) || seen.contains(c.integer(1)))
            continue;
        seen.insert(c.integer(1));
        // A row whose first value is a placeholder gets no entry, and later values are not tried;
        // a missing data_id therefore means that no type is named.
        if (const QString name = trvdb::labText(c.text(2)); !placeholderValue(name))
            names.insert(c.integer(1), name);
    }
    return names;
}

} // namespace vendrix
