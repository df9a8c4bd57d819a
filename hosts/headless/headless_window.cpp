// The headless host's editor part: the keys typed, the program's end, the notes, the recovery
// copy's clock and the window, all on the engine part's virtual clock. Every key goes through
// window_key, and each time the engine part takes the screen for showing the window's record of
// the picture takes it (window_picture_take), as a window host's presentation does.
#include <deque>
#include <string>
#include <vector>

#include "editor/port/editor_port.h"
#include "editor/shell/edit_request.h"
#include "editor/window/window.h"
#include "editor/window/window_picture.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/headless_window.h"

namespace {

struct WindowDriver {
    std::deque<int> keys;
    int end_status = -1;
    std::vector<std::string> notes;
    int fullscreen_toggles = 0;
    int pointer_releases = 0;
};

WindowDriver driver;

void reset_window() {
    driver = WindowDriver{};
    WindowSetup setup;
    setup.notes_to_standard_error = false;
    window_start(setup);
}

// The engine part takes the screen for showing: the window's record takes it as a window host's
// presentation does, forced, since virtual time knows no rate of presentations.
void window_shown() {
    window_picture_take(static_cast<double>(headless_now()), true);
}

// Installed before main, so that every headless_reset resets the window too.
[[maybe_unused]] const bool hooks_installed =
    (headless_set_editor_hooks({reset_window, window_shown}), true);

} // namespace

void headless_key(int c) {
    if (window_key(WINDOW_KEY_OTHER, 0)) return;
    driver.keys.push_back(c);
}
void headless_keys(const char* text) {
    for (; *text; ++text)
        headless_key(static_cast<unsigned char>(*text));
}
int headless_keys_waiting() {
    return static_cast<int>(driver.keys.size());
}

void headless_window_key(WindowKey key, unsigned modifiers) {
    window_key(key, modifiers);
}
bool headless_window_button() {
    return window_button();
}

void headless_edit_request(int request) {
    headless_window_key(window_letter_key(request == EDIT_UNDO ? 'z' : 'y'), WINDOW_CTRL);
}

void headless_window_image(ScreenImage& image) {
    image = window_picture_compose();
}

const FrameBuffer& headless_shown_screen() {
    static const FrameBuffer blank{};
    const ShownPicture shown = window_shown_picture();
    return shown.memory != nullptr ? *shown.memory : blank;
}
uint8_t headless_shown_mode() {
    return static_cast<uint8_t>(window_shown_picture().video_mode);
}
uint8_t headless_shown_register() {
    return window_shown_picture().colour_register;
}

int headless_end_status() {
    return driver.end_status;
}
const std::vector<std::string>& headless_notes() {
    return driver.notes;
}
int headless_fullscreen_toggles() {
    return driver.fullscreen_toggles;
}
int headless_pointer_releases() {
    return driver.pointer_releases;
}
std::string headless_window_title() {
    return window_title("headless");
}

// The editor's services.

int host_read_key() {
    if (driver.keys.empty()) return 0;
    const int c = driver.keys.front();
    driver.keys.pop_front();
    return c;
}

void host_hold_picture(int ms) {
    headless_hold(ms, [] { return !driver.keys.empty(); });
}

void host_end_program(int status) {
    driver.end_status = status;
    throw ProgramEnd{status};
}

uint64_t host_clock_ms() {
    return headless_now();
}

void host_note(const char* text) {
    driver.notes.emplace_back(text ? text : "");
    window_note(text ? text : "");
}

// The window's services.

void host_window_toggle_fullscreen() {
    driver.fullscreen_toggles++;
}
void host_window_release_pointer() {
    driver.pointer_releases++;
}
