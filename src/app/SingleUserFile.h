#pragma once

#include <QString>

// Guards around the single-user database file: one running Tarvelo per file,
// and the choice offered when a run left its backup copy behind.
namespace singleuser {

enum class LeftoverChoice { Quit, Reset, Keep };

// Asks what to do about the backup copy a run left behind. Keeping the
// current file is offered only when SQLite finds it sound.
LeftoverChoice askAboutLeftoverCopy(int location);

// Whether SQLite's integrity check passes on the file; problem gets
// SQLite's words otherwise.
bool integrityOk(const QString& file, QString* problem = nullptr);

// Takes this program's lock on the location's database file. When another
// running Tarvelo holds it, says so and returns false.
bool lockOrReport(int location);

} // namespace singleuser
