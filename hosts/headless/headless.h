// The headless host: the platform services on virtual time, for tests and tools. Input is
// scripted, everything the program sends out (screen, tones, delays) is recorded, and no call
// ever waits for real time. Each poll advances the clock by one millisecond.
//
// Two parts: the engine's (headless.cpp, headless_files.cpp: the clock, the script, the mouse and
// the joystick, the records, the files), which links with the engine alone, and the editor's
// (headless_window.cpp: the keys, the program's end, the notes and the window, driven through
// editor/window/window.h), linked only with the editor. The functions of the editor's part are
// marked so below; headless_window.h has the window's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/devices/video.h"
#include "engine/pictures/screen_image.h"

// Thrown when the virtual clock passes the limit: a program loop is waiting for input that the
// script never gives.
struct HeadlessTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Empties the script, the queues and the records; the clock goes back to 0.
void headless_reset();

// The virtual clock in milliseconds, and the limit past which HeadlessTimeout is thrown.
uint64_t headless_now();
void headless_set_limit(uint64_t ms);

// Runs `action` when the virtual clock reaches now + `ms` (at a poll or during a wait). Actions
// at the same time run in the order they were given.
void headless_after(uint64_t ms, std::function<void()> action);

// The editor's part: keys typed, each a press of a key that is none of the window's: queued at
// once, read in order. While the help card shows, a key closes it instead and is not queued.
void headless_key(int c);
void headless_keys(const char* text);
// The editor's part: the window's undo or redo key pressed (EDIT_UNDO: Ctrl+Z,
// EDIT_REDO: Ctrl+Y).
void headless_edit_request(int request);
// The editor's part: keys typed but not read yet.
int headless_keys_waiting();

// Called at every poll at which no mouse byte is waiting, before the clock advances, and every
// 20 ms of a wait (a delay, a tone, a hold): lets a test hand in the next input only when the
// program has taken the last, whatever loop it is in, and while it rests as a user would. An
// empty function ends it (headless_reset does too).
void headless_when_idle(std::function<void()> feed);

// Raw bytes from the mouse, handed to the receive handler at the next poll (while the mouse is
// installed).
void headless_mouse_bytes(const std::vector<uint8_t>& bytes);
// One mouse packet with these buttons (a button code) and motion (y positive downwards, as on the
// screen); motion beyond a signed byte is split over the packet's two halves, and further packets.
void headless_mouse_packet(uint8_t buttons, int dx = 0, int dy = 0);
// Packets that move the mouse's accumulated position to (x, y) with these buttons.
void headless_mouse_to(int x, int y, uint8_t buttons);

// The joystick reading that host_read_joystick gives from now on.
void headless_joystick(int x, int y, bool button1, bool button2);

struct ToneRecord {
    double hz;
    int ms;
    uint64_t at;
};
struct DelayRecord {
    int ms;
    uint64_t at;
};
// The editor's part: the screen as the host last showed it, with the mode and colour register of
// that moment, from the window's record of the picture shown (editor/window/window_picture.h):
// taken at the moments a real host would take it for showing (see hosts/common/presentation.h);
// all zero before the first showing.
const FrameBuffer& headless_shown_screen();
uint8_t headless_shown_mode();
uint8_t headless_shown_register();
// The editor's part: the window's picture as a window host would show it now: the screen as last
// shown, in the mode and colours of that moment, composed with the window's overlays.
void headless_window_image(ScreenImage& image);

const std::vector<ToneRecord>& headless_tones();
const std::vector<DelayRecord>& headless_delays();
int headless_retrace_waits();
// The frames presented by host_present_frame, in order: the virtual time each was shown, the time
// its period ended (when the call returned) and the screen as shown. Only the first
// HEADLESS_PRESENTED_KEPT are kept, so that a long run of playback does not fill the memory;
// headless_presented_count counts them all.
struct PresentedFrame {
    uint64_t at;
    uint64_t until;
    FrameBuffer picture;
};
constexpr std::size_t HEADLESS_PRESENTED_KEPT = 2048;
const std::vector<PresentedFrame>& headless_presented_frames();
uint64_t headless_presented_count();
bool headless_mouse_running();
// The editor's part: the status host_end_program was given, or -1.
int headless_end_status();
// The editor's part: the texts given to host_note, in order.
const std::vector<std::string>& headless_notes();

// For the editor's part. What it does at the engine part's moments: at headless_reset, and each
// time the host takes the screen for showing. Installed once, before main.
struct HeadlessEditorHooks {
    void (*reset)();
    void (*shown)();
};
void headless_set_editor_hooks(const HeadlessEditorHooks& hooks);
// A hold of the picture (host_hold_picture) of up to `ms`: a rest that ends early when
// `key_waiting` says a key arrived or a button changed.
void headless_hold(int ms, const std::function<bool()>& key_waiting);

// The in-memory file system. It starts with the directories "/" and HEADLESS_HOME, which is the
// current directory; a path without a '/' lies in the current directory.
constexpr const char* HEADLESS_HOME = "/home/user/";

struct HeadlessTime {
    int year = 1985, month = 6, day = 7;
    int hour = 12, minute = 30, second = 0;
};
struct HeadlessFile {
    std::vector<uint8_t> bytes;
    HeadlessTime time;
    bool readable = true;
    bool writable = true;
    bool regular = true; // false: a FIFO or a device, listed but never opened or replaced
};
// The process id in the names of the headless host's temporary files: those of any other id belong
// to another program that is still writing them.
constexpr int HEADLESS_PID = 4242;

// The file services a test can make fail.
enum class FileCall { create, write, sync, close, rename, remove, open_read, read, list, count };

// Empties the file system (headless_reset does it too).
void headless_files_reset();
// Puts a file (its directory comes into being with it).
void headless_put_file(const std::string& path, const std::vector<uint8_t>& bytes);
// The file at `path`, or nullptr.
const HeadlessFile* headless_file(const std::string& path);
void headless_set_file_time(const std::string& path, const HeadlessTime& time);
// A file that may not be read is listed as such and cannot be opened for reading.
void headless_set_readable(const std::string& path, bool readable);
// A file the user may not write: it cannot be replaced.
void headless_set_writable(const std::string& path, bool writable);
// Puts an entry that is no regular file (as a FIFO): it is listed, and opening it for reading or
// writing in its place is refused.
void headless_put_special(const std::string& path);
// Every file's path, sorted.
std::vector<std::string> headless_file_paths();
void headless_make_directory(const std::string& path);
// Nothing can be created, renamed into or removed from a read-only directory.
void headless_set_read_only(const std::string& directory, bool read_only);
void headless_set_current_directory(const std::string& directory);
// The `nth` next call of this kind fails (1: the very next one).
void headless_fail_call(FileCall call, int nth = 1);
// From now on, writes fail once `byte` bytes in all have been written; the bytes before land.
void headless_fail_write_at(long byte);
// How many calls of this kind were made since the reset.
int headless_file_calls(FileCall call);
// Handles not closed yet.
int headless_open_files();
