// The recovery copy: whenever the editor holds work that no stored file holds, the whole drawing
// (every frame, the working table, the workspace with its seeds, the current frame) is written to
// one file in the user's state directory, so that a crash, a kill or a quit loses nothing.
//
// The copy is "ZVRC", a 16-bit version, the frame count (16 bits), the current frame (16 bits),
// the workspace's seed count and two colours (a byte each) and its record count (16 bits); then
// the frame records in the animation file's layout, one frame record more for the working table,
// the workspace's records (6 bytes each), and a 32-bit FNV-1a sum of every byte before it.
#pragma once

#include <string>

constexpr const char* RECOVERY_FILE_NAME = "recovery.zvr";
// The longest time a change waits before the copy holds it, in milliseconds.
constexpr int RECOVERY_INTERVAL_MS = 10000;
// recovery_due_ms when nothing is due.
constexpr double RECOVERY_NOTHING_DUE = 1e300;

// Called by the host's entry before start-up: the directory the copy lives in, ending in '/'
// ("" keeps no copy). The SDL host gives $XDG_STATE_HOME/zavotel/ or ~/.local/state/zavotel/.
void recovery_set_directory(const char* directory);
// Called by the host's entry for --recover (and by tests, false to forget it): start-up takes the
// copy in place of a file.
void recovery_request(bool requested);
// Called by start-up: whether --recover was given.
bool recovery_requested();
// The copy's full path, "" without a directory.
std::string recovery_path();
// Called by window_start: the host's words for the note that says a copy exists, telling how the
// host takes it back; "{copy}" in them stands for the copy's path. Empty: the note names the copy.
void recovery_set_hint(const std::string& hint);
// Called by start-up when no copy is asked for: says in the host's note that a copy exists.
void recovery_hint();
// Called by start-up for --recover: the document becomes the copy exactly. A copy that cannot be
// read is renamed aside (".damaged" added) and reported; a missing one is reported. 0 when the copy
// was taken, else -1 and the document is empty.
int recovery_restore();
// Called by the main loop after each pass: writes the copy when the work unstored changed and the
// last copy is older than the interval.
void recovery_tick();
// Called by a host's idle wait: when recovery_tick next has something to do by itself, in the
// clock of host_clock_ms: the time it writes a change the copy lacks (0 when that is due at once),
// or RECOVERY_NOTHING_DUE when the copy holds the work or no copy is kept. A host that sleeps
// while the program is idle wakes by then, so that the copy takes the change in time.
double recovery_due_ms();
// Called by quit_program: writes the copy at once when work is unstored.
void recovery_write_now();
// Called by Store and Recall when they succeeded: the document as it stands is what a file holds.
// A copy is removed once nothing is left unstored.
void recovery_stored();
// Called by the window's title as it is built and at each tick: true when some of the work is
// in no stored file. A Store or Recall that just succeeded counts as stored at once.
bool recovery_work_unstored();
// Puts the recovery state back (the directory and the request stay).
void recovery_init();
