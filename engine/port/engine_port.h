// The platform services the editor rests on. The core calls these plain functions; each host
// (the SDL2 host that users run, the headless host that tests run) provides all of them. The
// core reads the screen memory and the adapter registers itself (devices/video.h); a host only
// shows them.
#pragma once

#include <cstdint>

// Called by every input poll of the core (key_available, read_pointer, waits for a key): takes in
// what the devices sent since the last poll (mouse bytes go to mouse_receive_byte, keys into the
// host's key queue), and shows the screen if it changed. The picture is consistent at a poll, so
// this is the only moment besides the waits below at which a host takes it for showing. When
// nothing happened for a while a host may sleep here briefly, until input arrives.
void host_poll();

// Called by key_available and read_key: the character of the oldest waiting key, taken from the
// host's queue, or 0 when none is waiting. Never waits.
int host_read_key();

// Called by delay: waits `ms` milliseconds of the host's time; input keeps arriving meanwhile and
// the screen is shown as it stands.
void host_delay(int ms);

// Called by tone: sounds a square wave of `hz` for `ms` milliseconds, and returns when the time is
// over. A tone the host cannot or should not play (above hearing, sound off) is silent but still
// takes its time.
void host_tone(double hz, int ms);

// Called by wait_retrace: waits for the host's next display refresh and shows the screen then.
void host_wait_retrace();

// Called by blinking and flashing loops whose on and off states would otherwise last only
// microseconds (an object flashed by drawing it twice by XOR, a dragged copy): shows the screen as
// it stands and holds it for up to `ms` milliseconds, returning as soon as a key or a button
// change arrives, so the blink is visible without slowing the answer to the user.
void host_hold_picture(int ms);

// Called by playback, the in-between preview and the in-between run right after each frame is
// copied to the screen: shows the screen now, whatever was shown lately (a frame is never
// skipped), then returns one frame period of `period_ms` after the frame began, sleeping
// meanwhile with input still taken in. A frame begins when the previous frame's call returned,
// or, when that is more than a period ago (the first frame of a playback), when it is shown. So
// frames follow each other one period apart however long each took to draw, and the last one
// shown stays for a whole period too.
void host_present_frame(int period_ms);

// Called by install_mouse and remove_mouse: start and stop the mouse's byte stream.
void host_mouse_start();
void host_mouse_stop();

// Called by read_joystick: the stick's position as counts in the mouse position's range (x 0..315,
// y 0..191) and its two buttons.
struct JoystickReading {
    int x;
    int y;
    bool button1;
    bool button2;
};
JoystickReading host_read_joystick();

// Called by quit_program: ends the program with `status`. Never returns; the host unwinds to its
// entry (by throwing ProgramEnd) and stops there.
struct ProgramEnd {
    int status;
};
[[noreturn]] void host_end_program(int status);

// Files. Paths are the host's own (directories end in '/' where the program builds them). A file
// is a small handle number, valid until host_file_close. Called through the file helper
// (storage/file_io.h) by Store and Recall and the tools, and by the directory listing, the picker,
// Delete and the screenshot; every call that can fail says so by its result (0 or a handle for
// success, -1 for failure), leaves its reason for host_file_reason and changes nothing else on
// failure.

// The reason host_file_reason gives for a file that is there but is neither a regular file nor a
// directory (a FIFO, a device): opening it could wait for ever or read what is no file's data.
constexpr const char* HOST_NOT_REGULAR = "not a regular file";

// Called right after a file service failed: the reason of that failure in the system's own words
// ("Permission denied", or HOST_NOT_REGULAR), never null; "" when the host knows none. Valid
// until the next file service call.
const char* host_file_reason();

// Called by the file helper before it writes `path` in place: the file that writing changes, which
// is the end of `path`'s chain of symbolic links (a link that leads nowhere gives the path it
// names), or `path` itself; into `resolved` (at most `size` bytes with the end mark). -1 when it
// does not fit or the chain loops.
int host_file_resolve(const char* path, char* resolved, int size);
// Called by the file helper: creates a new empty file for writing in the directory of `target`,
// under a short name of this program's own that no other file has (it fits the directory whatever
// the length of `target`'s name), with the permissions of `target` when it exists. Refuses a
// `target` that exists but is no regular file (HOST_NOT_REGULAR) or that this user may not write.
// Its path goes to `temp_path` (at most `size` bytes with the end mark). The handle, or -1.
int host_file_create_beside(const char* target, char* temp_path, int size);
// Called by the screenshot: creates `path` for writing, only when no file or directory has that
// name (an existing one is never touched). The handle, or -1.
int host_file_create_new(const char* path);
// Writes all `bytes` bytes at the end of `file`; -1 when not all were written.
int host_file_write(int file, const void* data, long bytes);
// Called by the file helper before the rename: the file's data is on the disk when this returns 0.
int host_file_sync(int file);
// Closes `file`; -1 when data written earlier could not be saved.
int host_file_close(int file);
// Called by the file helper: puts `from` in the place of `to` in one step (an old `to` is
// replaced, never lost halfway), then makes the directory's new entry durable.
int host_file_rename(const char* from, const char* to);
// Called by Delete, and by the file helper to clean up: removes the file.
int host_file_remove(const char* path);
// Called by the file helper once its file has taken the place of `target`: removes the files that
// host_file_create_beside made in `target`'s directory and that no running program is writing:
// those of this process (left by a write of its own that failed) and those of processes that
// ended while writing (killed, or the machine stopped). A file another running program is still
// writing, and every other file, is never touched.
void host_file_remove_leftovers(const char* target);
// Called by Recall, the picker and the tools: opens an existing regular file for reading without
// ever waiting (a FIFO or another file that is no regular file is refused with HOST_NOT_REGULAR);
// the handle, or -1.
int host_file_open_read(const char* path);
// Called by the file helper: the size in bytes of the open file, or -1.
long long host_file_size(int file);
// Reads up to `bytes` bytes from the file's current place; the count read, 0 at the end, -1 on
// an error.
long host_file_read(int file, void* data, long bytes);

// What the user asked of the edit history with the host's keys (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y).
constexpr int HOST_EDIT_NONE = 0;
constexpr int HOST_EDIT_UNDO = 1;
constexpr int HOST_EDIT_REDO = 2;
// Called by the main loop between commands, and after each command to drop what was asked while
// it ran: the latest undo or redo asked for since the last call (then forgotten), or
// HOST_EDIT_NONE. Never waits.
int host_take_edit_request();

// Called by the recovery copy: the host's clock in milliseconds, from any start, never going back.
uint64_t host_clock_ms();

// Called by the recovery copy before it writes into `directory` (ending in '/'): makes it and the
// directories above it that are missing, readable by this user alone. 0, or -1 with the reason.
int host_make_directories(const char* directory);

// Called by the editor when a failure it reports on the screen has a reason the screen has no room
// for (a file's path and the system's words): shows `text` for a few seconds where the user sees it
// beside the picture (the SDL host: the window title) and writes it as a line to standard error.
// The headless host records it for tests; the null host writes it to standard error.
void host_note(const char* text);

// One entry of a directory listing: the name within the directory, the size in bytes, the time
// of the last change in local time, and whether it is a directory or a file this user may not
// read.
struct HostDirEntry {
    char name[256];
    long long size;
    int year, month, day; // month 1..12
    int hour, minute, second;
    bool directory;
    bool unreadable;
};
// Called by the listing, the picker and the directory player: every entry of `directory` except
// "." and "..", handed to `visit` one by one in the host's order; -1 when it cannot be read.
int host_list_directory(const char* directory,
                        void (*visit)(const HostDirEntry& entry, void* context), void* context);
// Called by init_path: the current directory, ending in '/', into `path` (at most `size` bytes
// with the end mark); -1 when it cannot be had.
int host_current_directory(char* path, int size);
