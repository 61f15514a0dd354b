#pragma once

#include <QString>
#include <functional>

// Shows the note box with core().titlenote / core().notemeldung.
void ShowMeldungNote();
// Shows the stop box with core().titlestop / core().stopmeldung.
void ShowMeldungStop();

// Sets the stop (note) box's title and text in the core and shows it.
void showStop(const QString& title, const QString& text);
void showNote(const QString& title, const QString& text);
// Has the desktop open the file; where no program is set up to open it, a
// stop box names the file and says so.
void openDocumentOrSay(const QString& path);
// The German or the English text by core().sprachversion.
QString deEn(const char* german, const char* english);
// Words built in English whatever the program's language, for the log;
// called on the thread that owns the words' language (the start, a window).
QString inEnglish(const std::function<QString()>& words);

// Shows a box that tells of a refused statement once the caller's group
// (or the one it runs inside) has ended, so that the box's loop takes no
// user input inside an open group; at once when none is open.
void showOnceTheGroupEnds(const std::function<void()>& box);

// A stop box with a back-end's message, in the program's language; the
// title and text left for the next caller's stop box are kept.
void showDatabaseError(const QString& message);
// The same for a statement the current back-end refused: in our words where
// the back-end's name no cause a user can act on.
namespace trvdb {
struct DbError;
class Connection;
} // namespace trvdb
void showDatabaseError(const trvdb::DbError& error);
// What a user is told of a statement the current back-end refused, in our
// words only (the back-end's own goes to the log): the cause where it is a
// known one, else the back-end's error number.
QString refusalCause(const trvdb::DbError& error);
// A commit the connection made for a caller that had ended was refused: the
// log has it, and the user is told as of any refused commit, from the loop.
void tellCommitRefused(trvdb::Connection& c, const trvdb::DbError& error);
