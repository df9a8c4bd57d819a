// The editor's window: everything the editor shows or does around the emulated screen, the same
// for every host. Its own keys (the help card, the onion skin, the timeline strip, the tracing
// picture, the frame rate, screenshots, the animation's export, undo and redo, full screen,
// letting the mouse go) are the rows of one table; the help card is built from that table and the
// command table; the title carries the onion skin's and the tracing picture's state, the frame
// rate and the notes. A host translates its own key and
// button events into the calls below, ticks the window at its input pumps, and shows the image
// window_present (window_picture.h) gives it whenever it may show the window; the window keeps the
// record of the picture last shown.
//
// A key press travels: the host's event -> window_key (the card closes, or a row of the window's
// table runs, or neither) -> when the window did not take it, the host queues the key's character
// for host_read_key -> the editor's main loop. Undo and redo rows leave a request that the main
// loop takes with take_edit_request between commands.
#pragma once

#include <cstdint>
#include <string>

#include "engine/devices/video.h"
#include "engine/pictures/screen_image.h"

// The keys the window knows, in a host's neutral terms: the function keys, Enter, Up and Down, the
// letters (their lower-case character) and any other key. A modifier pressed alone is no key.
enum WindowKey : int {
    WINDOW_KEY_OTHER = 0,
    WINDOW_KEY_ENTER = 13,
    WINDOW_KEY_F1 = 0x101, // F1 .. F12 follow in order
    WINDOW_KEY_F12 = 0x10C,
    WINDOW_KEY_UP = 0x110, // the arrow keys
    WINDOW_KEY_DOWN = 0x111,
};
// The key of function key `n` (1 .. 12) and of letter `c` ('a' .. 'z' or 'A' .. 'Z').
constexpr WindowKey window_function_key(int n) {
    return static_cast<WindowKey>(WINDOW_KEY_F1 + n - 1);
}
constexpr WindowKey window_letter_key(char c) {
    return static_cast<WindowKey>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// The modifiers held with a key, as bits.
constexpr unsigned WINDOW_CTRL = 1;
constexpr unsigned WINDOW_SHIFT = 2;
constexpr unsigned WINDOW_ALT = 4;

// What a host tells the window at its start.
struct WindowSetup {
    // The directory of the editor's state, ending in '/': the recovery copy lives there. ""
    // keeps no copy.
    std::string state_directory;
    // --recover: start-up takes the recovery copy in place of a file.
    bool recover = false;
    // The start-up note when an earlier run left a recovery copy that was not asked for: how
    // this host takes it back ("unsaved work was kept in {copy}: start with --recover"), "{copy}"
    // standing for the copy's path. Empty: the note says where the copy is.
    std::string recovery_hint;
    // --screenshot-aspect: screenshots and the GIF export as a monitor showed the picture.
    bool screenshot_aspect = false;
    // Frames a second of playback and the export; 0 keeps playback's own.
    int fps = 0;
    // The title may hold UTF-8 (a dash between its parts, a bullet marking unstored work);
    // otherwise it is ASCII.
    bool utf8_title = true;
    // Notes are written to standard error as well as shown in the title.
    bool notes_to_standard_error = true;
};

// Called by a host at its start, before run_program, and by the headless host's reset: the
// onion skin off, no card, no note, no request waiting; the recovery copy's directory and
// --recover as `setup` says.
void window_start(const WindowSetup& setup);

// Called by a host for every key press before the key reaches the program (not for a modifier
// pressed alone), with the modifiers held. True when the window took it: the press closed the
// help card, or it is one of the window's keys, which then ran. False: the key's character (if
// it has one) goes to the program.
bool window_key(WindowKey key, unsigned modifiers);
// Called by a host for every button press before it reaches the program: true when the press
// closed the help card, or was on the timeline strip (with the program's arrow on it), and goes no
// further.
bool window_button();
// Called by a host for the mouse wheel: `steps` notches away from the user (less than 0: towards
// the user) scroll the timeline strip back (or on) while it shows.
void window_wheel(int steps);

// What changed in the window since the host last looked.
struct WindowChanges {
    bool image = false; // window_compose would give another image for the same screen
    bool title = false; // window_title would give another text (the file, its mark, a note)
};
// Called by window_present each time a host may show the window, and by a host at its input
// pumps: brings the ghosts up to the document, takes the export's news into a note, and takes a
// note down once it has been shown long enough. `now_ms` is the host's clock.
WindowChanges window_tick(double now_ms);
// Called by window_picture_due_ms: when the window next has something to do by itself (a note to
// take down), in the clock of window_tick; a very large number when nothing is due.
double window_due_ms();

// Called by window_present as a host shows `memory` (rendered in `video_mode` with
// `colour_register`): the window image, the screen with the onion skin's ghosts and the help card
// laid over it.
void window_compose(const FrameBuffer& memory, int video_mode, uint8_t colour_register,
                    ScreenImage& image);

// Called by a host for its window title: the document's file (the one last stored or recalled),
// marked when work is unstored ("walk.zvt \u2022", or "walk.zvt *" in an ASCII title; "untitled"
// for unstored work before any file), "Zavotel", the host's words about its own state
// (`host_words`, as "mouse captured; Ctrl+F10 releases it"), the help key, the onion skin's state,
// the tracing picture's, the frame rate and the current note.
std::string window_title(const char* host_words);
// The current note, "" when none shows (an answer to an undo the main loop just gave among them).
const std::string& window_note_text();

// Called by a host with a picture to draw over (--trace FILE, a file dropped on the window), which
// it decoded: `width` x `height` pixels of four bytes (red, green, blue, alpha), rows top first.
// The window fits it to the screen with its aspect kept and shows it faint under the drawing
// (trace.h), in place of any earlier one; F4 cycles it off, faint and strong. It never reaches the
// screen memory. False, and the window stays as it was, when a side is 0 or less.
bool window_set_trace(int width, int height, const uint8_t* rgba);
// Called by a host when the picture `name` it was to trace could not be read, for `reason`: the
// note "NAME: not a picture that can be read (REASON)"; the earlier tracing picture stays.
void window_trace_unreadable(const char* name, const char* reason);

// Called by the hosts' host_note: shows `text` in the title for a few seconds and writes it as a
// line to standard error.
void window_note(const char* text);
// Shows `text` in the title alone, for a note that tells of no failure: the window's own for the
// main loop's answers to undo and redo.
void window_title_note(const char* text);

// The window's own keys, for the help card and its tests.
struct WindowKeyRow {
    WindowKey key;
    unsigned modifiers; // held with the key; a row without modifiers takes the key with any
    const char* card;   // the help card's words; "": on the card with the row before
    void (*run)();
};
const WindowKeyRow* window_key_rows(int* count);
// The name of a key as the help card writes it ("F1", "Ctrl+Shift+Z", "Alt+Enter").
std::string window_key_name(WindowKey key, unsigned modifiers);

// The services a host gives its window.
// Called by the full-screen rows (Alt+Enter, F11): the window fills the display, or leaves it.
void host_window_toggle_fullscreen();
// Called by Ctrl+F10: the host lets the pointer go; buttons the program saw down are let go.
void host_window_release_pointer();
