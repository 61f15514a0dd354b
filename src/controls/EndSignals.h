#pragma once

#include <functional>

namespace controls {

// Ends the program in order when the system asks it to (SIGTERM, SIGHUP), as
// the user's "Beenden" does. The signal handler only writes a byte to a pipe;
// on the event loop `stop` asks the program's own dialogs to leave and its
// running jobs to stop, the modal windows still open are cancelled (their
// callers see a cancel, as after Escape), and once no
// modal window and no job is left (or after a while, for a job that does not
// stop) `end` runs, once; while an EndHold (controls/Job.h) is held, as by
// the start road, `end` waits for it. A second signal meanwhile is ignored.
// Installed once by a program's main(), after its QApplication exists.
void endOnSignals(std::function<void()> stop, std::function<void()> end);

// Catches TERM and HUP from the first line of main() on: one that comes
// before endOnSignals() is acted on once the event loop first turns, instead
// of killing the program half-way through its start.
void catchEndSignals();

// Whether TERM or HUP came since catchEndSignals(): a wait before the event
// loop runs (a later start waiting on the running program) ends on it.
bool endSignalCaught();

} // namespace controls
