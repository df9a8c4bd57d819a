// What the engine asks of its host: input polls, time spent waiting, tones, the frames of
// playback shown, the mouse's byte stream, the joystick, files and directories. The engine calls
// these plain functions; every host provides all of them (the null host of the tools does nothing
// and never waits). The engine reads the screen memory and the adapter registers itself
// (devices/video.h); a host only shows them. What the editor alone asks of a host is in
// editor/port/editor_port.h.
#pragma once

#include <cstdint>

// Called by every input poll (read_pointer, Recall's long reads, the editor's key polls): takes in
// what the devices sent since the last poll (mouse bytes go to mouse_receive_byte, keys into the
// host's key queue), and shows the screen if it changed. The picture is consistent at a poll, so
// this is the only moment besides the waits below at which a host takes it for showing. When
// nothing happened for a while a host may sleep here briefly, until input arrives.
void host_poll();

// Called by delay: waits `ms` milliseconds of the host's time; input keeps arriving meanwhile and
// the screen is shown as it stands.
void host_delay(int ms);

// Called by tone: sounds a square wave of `hz` for `ms` milliseconds, and returns when the time is
// over. A tone the host cannot or should not play (above hearing, sound off) is silent but still
// takes its time.
void host_tone(double hz, int ms);

// Called by wait_retrace: waits for the host's next display refresh and shows the screen then.
void host_wait_retrace();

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

// Files. Paths are the host's own (directories end in '/' where the program builds them). A file
// is a small handle number, valid until host_file_close. Called through the file helper
// (storage/file_io.h) by Store and Recall and the tools, and by the directory listing, the picker,
// Delete and the screenshot, and from the editor's export thread as well as the main thread: every
// call may come from any thread. Every call that can fail says so by its result (0 or a handle
// for success, -1 for failure), leaves its reason for host_file_reason on the calling thread and
// changes nothing else on failure.

// The reason host_file_reason gives for a file that is there but is neither a regular file nor a
// directory (a FIFO, a device): opening it could wait for ever or read what is no file's data.
constexpr const char* HOST_NOT_REGULAR = "not a regular file";

// Called right after a file service failed, on the thread that called it: the reason of that
// failure in the system's own words ("Permission denied", or HOST_NOT_REGULAR), never null; ""
// when the host knows none. Each thread has its own, as with errno, so a failure on another
// thread never changes it; it is valid until this thread's next file service call.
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

// Called by the editor's recovery copy before it writes into `directory` (ending in '/'): makes it and the
// directories above it that are missing, readable by this user alone. 0, or -1 with the reason.
int host_make_directories(const char* directory);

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
