#pragma once

#include "db/Connection.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Rules a staged row meets alike in the check that shows it and in the
// transfer that books it, so that what the check promises is what the
// transfer does.
namespace vendrix {

// The key two staged idents match a gauge by on back-end `kind`, as the
// database compares them (the lab's white space around it aside; a server
// folds case, the single-user file ASCII letters only).
QString identKey(int kind, const QString& ident);

// How the reads below are sent (as SQLSELEKT, or beside the window's loop):
// a failed read gives a nil cursor.
using StagedRead = std::function<trvdb::Cursor(const QString& sql, const trvdb::Params& params)>;

// identKey with each run of blanks inside one blank: the key by which a
// lab's "PM  001" (two blanks, a run of tabs) is the gauge "PM 001".
QString evenedIdentKey(int kind, const QString& ident);

// For the staged idents (each already trvdb::labText) that the database does
// not compare as the gauges they name because a run of white space differs
// (stored "PM 001", staged "PM  001", or the reverse): the stored idents whose
// evenedIdentKey is theirs, one for each gauge the database tells apart.
// Only the few idents with a blank inside are looked at, by bound queries.
// One stored ident: the staged one means it; two or more: it means none for
// certain. Nothing when a query failed.
std::optional<QHash<QString, QStringList>> storedIdentsAlike(const QStringList& idents,
                                                             const StagedRead& read);
// Why a row whose ident fits two or more such stored idents is not booked.
QString identsAlikeText(const QString& ident, const QStringList& stored);

// The one rule by which a name finds its master-data row (a verdict, a gauge
// type, a manufacturer, an inspector, a catalogue), the same on every
// back-end: trvdb::labKey, so white space of any kind around it, letter
// case and decomposed letters aside, every other character as written. The
// file database's '=' would tell case and blanks apart, a server's collation
// neither and its umlauts not from their base letters.
bool sameName(const QString& a, const QString& b);
// The key by which sameName compares: equal keys, same name.
QString nameKey(const QString& name);
// A like-pattern (escape '!') that takes on every back-end each text sameName
// takes for `name`, to match with "upper(trim(column)) like upper(?) escape '!'"
// (a superset: sameName then picks).
QString nameCandidates(const QString& name);

// The staged rows' idents grouped as back-end `kind` itself compares idents
// when it finds a gauge (a server's collation folds case and accents, the
// file ASCII letters and trailing blanks): the expression to partition the
// rows of vendrixdaten by, a fixed text.
QString identPartition(int kind);

// The cause of a refused statement as the check, the build of the staged
// results and the transfer tell it: a table that is not there is named so
// (the back-end's own words go to the log), any other as the core tells it.
QString refusalOfStagedWork(const trvdb::DbError& error);

// The lines of a lab's file that name a verdict, an inspector, an ident or a
// date but that its reader could not read as one (no '=', a sign after the
// key, the key in the other section, a second value): each staged as a value
// of its row in this section, `benennung` the line's number in the file,
// `wert` its text. The transfer books no row that has one, and "Prüfen"
// shows the row red naming each line: a row is never booked with what the
// lab wrote on such a line lost.
extern const char* const UnreadLinesSection;
// `text` as the user is shown it: each invisible character (a soft hyphen,
// a zero width space; a tab aside) as its code in brackets ("0,0[U+00AD]05")
// where it stands, and with `unstorableToo` each character no back-end
// stores as well; what is left, every back-end stores when the text did.
QString markedLine(const QString& text, bool unstorableToo);
// Each mark of such a text in words ("„[U+00AD]“ steht für ein unsichtbares
// Zeichen (weiches Trennzeichen, U+00AD)"), joined by "; "; "" without one.
QString marksInWords(const QString& marked);
// The cause of a row with such a line, naming it.
QString unreadLineCause(const QString& line, const QString& text);
// A line whose name or value holds a character the servers' code
// (Windows-1252) cannot hold, decided alike on every back-end before
// anything is written: staged in this section instead of its value,
// `benennung` the line's number, `wert` the character and the line marked
// ("U+200B Hersteller=Meß[U+200B]technik", unstorableLineText). Its row
// is red and not booked, as with an unread line; the rest of the file is
// staged.
extern const char* const UnstorableLinesSection;
// The first character of `text` no back-end can store as "U+200B", or "".
QString unstorableCharacter(const QString& text);
// `text` as a server stores it: each such character '?'.
QString storableText(const QString& text);
// The character of such a code ("U+200B") as the user is told of it: an
// invisible one in words ("ein unsichtbares Zeichen (breitenloses
// Leerzeichen, U+200B)"), another shown ("das Zeichen „ɓ“ (U+0253)").
QString characterInWords(const QString& code);
// What such a line is staged with, "" when every back-end stores it.
QString unstorableLineText(const QString& line);
// The same of the line "name=value", made only when one of them needs it.
QString unstorableLineText(const QString& name, const QString& value);
QString unstorableLineCause(const QString& line, const QString& staged);
// Why a file whose order number (every row's) holds such a character is not
// read at all, alike on every back-end; no sentence end, it is set in another.
QString unstorableOrderCause(const QString& line, const QString& character);

// Whether a line of a file of `importType` that was not read holds the
// file's ident key (the line that would have named the gauge).
bool holdsIdentKey(int importType, const QString& line);
// This installation's rows with lines of either section: each row's causes,
// by data_id, in the order of the lines; nothing when the query failed.
// `identLineRows` takes the rows with an unread line that holds the ident key.
std::optional<QHash<int, QStringList>> unreadLineCauses(const StagedRead& read, int importType,
                                                        QSet<int>* identLineRows);

// A lab's "no value" (trvdb::labPlaceholder).
bool placeholderValue(const QString& text);

// The manufacturer the database keeps for "unknown": the one a gauge takes
// when its file names none.
extern const char* const UnknownManufacturerSql;

// Why a gauge to create is refused when its file names no manufacturer and
// the database has no "unknown" one.
QString noManufacturerText();

// This installation's staged rows of a gauge to create (pm_id 0) whose file
// of `importType` names no manufacturer (a TRVXML file never names one),
// while the database has no "unknown" manufacturer: their data_ids, none
// when it has one; nothing when a query failed.
std::optional<QList<int>> rowsWithoutManufacturer(int importType, const StagedRead& read);

// The gauge type a Decabase or Prokal file names for each of this
// installation's staged rows (its first value, as the lab wrote it), by
// data_id; a TRVXML file stages none; nothing when the query failed.
std::optional<QHash<int, QString>> stagedTypeNames(int importType, const StagedRead& read);

} // namespace vendrix
