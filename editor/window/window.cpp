#include "editor/window/window.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "editor/files/path.h"
#include "editor/files/recovery.h"
#include "editor/port/editor_port.h"
#include "editor/shell/edit_request.h"
#include "editor/window/animation_export.h"
#include "editor/window/overlays.h"
#include "editor/window/timeline.h"
#include "editor/window/trace.h"
#include "editor/window/window_picture.h"
#include "engine/animation/playback_draw.h"
#include "engine/pictures/screenshot.h"
#include "engine/port/engine_port.h"

namespace {

constexpr double TITLE_NOTE_MS = 4000.0; // how long the title tells of a note
constexpr double NOTHING_DUE = 1e300;
// A note given before any tick starts its time at the next one.
constexpr double NOTE_NOT_STARTED = -1.0;

struct WindowState {
    WindowSetup setup;
    double now_ms = 0.0; // the host's clock at the last tick
    std::string note;
    double note_until_ms = 0.0;
    uint64_t title_generation = 0; // counts every change of the title's text
    uint64_t title_given = ~0ull;  // the generation window_title last gave
    uint64_t image_given = ~0ull;  // the overlays' generation window_compose last gave
    std::string document;          // the title's words on the document, as last taken
    unsigned answer_shown = 0;     // the number of the main loop's last answer to an undo shown
};

WindowState window;

void title_changed() {
    window.title_generation++;
}

// Takes the main loop's answer to an undo or redo into the title, once.
void take_edit_answer() {
    const EditAnswer& answer = edit_answer();
    if (answer.number == window.answer_shown) return;
    window.answer_shown = answer.number;
    window_title_note(answer.text.c_str());
}

// The title's words on the document: the file last stored or recalled, with a mark when some of
// the work is in no stored file ("walk.zvt •"; "untitled •" before any file). "" when there is
// neither a file nor work.
std::string document_words() {
    const bool unstored = recovery_work_unstored();
    std::string words = storage_path.file_name;
    if (words.empty() && unstored) words = "untitled";
    if (unstored) words += window.setup.utf8_title ? " \u2022" : " *";
    return words;
}

void show_card() {
    show_help_card();
}

void cycle_onion() {
    cycle_onion_skin();
    title_changed();
}

// Ctrl+F5: the picture the host showed last, from the window's record of it, as the next
// zavotel-NNNN.png of the working directory (the browser build's save_screenshot offers it as a
// download instead).
void take_screenshot() {
    const ShownPicture shown = window_shown_picture();
    const FrameBuffer& memory = shown.memory != nullptr ? *shown.memory : screen;
    const int mode = shown.memory != nullptr ? shown.video_mode : video.video_mode;
    const uint8_t colour_register =
        shown.memory != nullptr ? shown.colour_register : video.colour_register;
    char directory[4096];
    std::string path;
    ShotResult result = ShotResult::not_written;
    if (host_current_directory(directory, sizeof directory) == 0)
        result = save_screenshot(directory, memory, mode, colour_register,
                                 window.setup.screenshot_aspect, path);
    else
        std::snprintf(directory, sizeof directory, "the working directory");
    switch (result) {
    case ShotResult::saved:
        window_note(std::string("saved ").append(path).c_str());
        break;
    case ShotResult::text_mode:
        window_note("no screenshot of the text screen");
        break;
    case ShotResult::not_encoded:
        window_note("screenshot not saved: the picture could not be encoded");
        break;
    case ShotResult::not_written:
        window_note(
            std::string("screenshot not saved: cannot write in ").append(directory).c_str());
        break;
    }
}

// Ctrl+F6 to Ctrl+F9: the animation written into the working directory as the next
// zavotel-NNNN.gif, .mp4, .apng or .webp; the title tells of it while it is written.
void export_animation(ExportKind kind) {
    char directory[4096];
    std::string note = "nothing exported: the working directory cannot be found";
    if (host_current_directory(directory, sizeof directory) == 0)
        export_start(kind, directory, playback.frames_per_second, window.setup.screenshot_aspect,
                     note);
    window_note(note.c_str());
}
void export_gif() {
    export_animation(ExportKind::gif);
}
void export_mp4() {
    export_animation(ExportKind::mp4);
}
void export_apng() {
    export_animation(ExportKind::apng);
}
void export_webp() {
    export_animation(ExportKind::webp);
}

void undo() {
    request_edit(EDIT_UNDO);
}
void redo() {
    request_edit(EDIT_REDO);
}

// F3: the timeline strip shows or hides.
void toggle_strip() {
    toggle_timeline();
    overlays.generation++;
}

// F4: the tracing picture off, faint or strong; without a picture a note says how to give one.
void cycle_tracing() {
    if (!trace.present) {
        window_note("no tracing picture: drop a PNG or JPEG file on the window");
        return;
    }
    cycle_trace();
    overlays.generation++;
    title_changed();
}

// Ctrl+Up and Ctrl+Down: the frame rate of playback and the export one step up or down, within
// its limits, also while playback runs (the next frame's period takes it).
void change_frame_rate(int step) {
    const int rate =
        std::clamp(playback.frames_per_second + step, FRAMES_PER_SECOND_MIN, FRAMES_PER_SECOND_MAX);
    if (rate == playback.frames_per_second) return;
    playback.frames_per_second = rate;
    title_changed();
}
void faster() {
    change_frame_rate(1);
}
void slower() {
    change_frame_rate(-1);
}

// The title's words for the frame rate.
std::string frame_rate_words() {
    return std::to_string(playback.frames_per_second) + " frames/s";
}

void toggle_fullscreen() {
    host_window_toggle_fullscreen();
}
void release_pointer() {
    host_window_release_pointer();
}

// The window's own keys. A key with Ctrl or Alt is taken before it becomes a control character.
constexpr WindowKeyRow ROWS[] = {
    {WINDOW_KEY_F1, 0, "this card", show_card},
    {window_function_key(2), 0, "onion skin (ghosts)", cycle_onion},
    {window_function_key(5), WINDOW_CTRL, "screenshot", take_screenshot},
    {window_function_key(6), WINDOW_CTRL, "animation as GIF, MP4", export_gif},
    {window_function_key(7), WINDOW_CTRL, "", export_mp4},
    {window_function_key(8), WINDOW_CTRL, "animation as APNG, WebP", export_apng},
    {window_function_key(9), WINDOW_CTRL, "", export_webp},
    {window_letter_key('z'), WINDOW_CTRL, "undo", undo},
    {window_letter_key('z'), WINDOW_CTRL | WINDOW_SHIFT, "redo", redo},
    {window_letter_key('y'), WINDOW_CTRL, "redo", redo},
    {WINDOW_KEY_ENTER, WINDOW_ALT, "full screen on or off", toggle_fullscreen},
    {window_function_key(11), 0, "", toggle_fullscreen},
    {window_function_key(10), WINDOW_CTRL, "let the mouse go", release_pointer},
    {window_function_key(3), 0, "strip; tracing picture", toggle_strip},
    {window_function_key(4), 0, "", cycle_tracing},
    {WINDOW_KEY_UP, WINDOW_CTRL, "frame rate up, down", faster},
    {WINDOW_KEY_DOWN, WINDOW_CTRL, "", slower},
};

// A letter takes exactly its row's modifiers (with Shift it is another key, and with Alt or AltGr
// it may type); any other key needs its row's modifiers and takes more.
bool row_takes(const WindowKeyRow& row, WindowKey key, unsigned modifiers) {
    if (row.key != key) return false;
    if (key >= 'a' && key <= 'z') return modifiers == row.modifiers;
    return (modifiers & row.modifiers) == row.modifiers;
}

} // namespace

void window_start(const WindowSetup& setup) {
    window = WindowState{};
    window.setup = setup;
    window.answer_shown = edit_answer().number;
    overlays_init();
    window_picture_reset();
    take_edit_request();
    recovery_set_directory(setup.state_directory.c_str());
    recovery_request(setup.recover);
    recovery_set_hint(setup.recovery_hint);
    if (setup.fps > 0) playback.frames_per_second = setup.fps;
}

bool window_key(WindowKey key, unsigned modifiers) {
    if (help_card_takes_input()) return true;
    for (const WindowKeyRow& row : ROWS) {
        if (row_takes(row, key, modifiers)) {
            row.run();
            return true;
        }
    }
    return false;
}

bool window_button() {
    if (help_card_takes_input()) return true;
    if (!timeline_takes_press()) return false;
    overlays.generation++;
    return true;
}

void window_wheel(int steps) {
    if (!timeline_visible() || steps == 0) return;
    timeline_scroll(-steps);
    overlays.generation++;
}

WindowChanges window_tick(double now_ms) {
    window.now_ms = now_ms;
    update_ghosts();
    std::string news;
    if (export_poll(news)) window_note(news.c_str());
    take_edit_answer();
    if (!window.note.empty()) {
        if (window.note_until_ms == NOTE_NOT_STARTED) {
            window.note_until_ms = now_ms + TITLE_NOTE_MS;
        } else if (now_ms >= window.note_until_ms) {
            window.note.clear();
            title_changed();
        }
    }
    std::string document = document_words();
    if (document != window.document) {
        window.document = std::move(document);
        title_changed();
    }
    WindowChanges changes;
    changes.image = overlays.generation != window.image_given;
    changes.title = window.title_generation != window.title_given;
    return changes;
}

double window_due_ms() {
    if (window.note.empty()) return NOTHING_DUE;
    // A note not started yet is due at once: the next tick starts its time.
    return window.note_until_ms == NOTE_NOT_STARTED ? window.now_ms : window.note_until_ms;
}

void window_compose(const FrameBuffer& memory, int video_mode, uint8_t colour_register,
                    ScreenImage& image) {
    render_screen_image(memory, video_mode, colour_register, image);
    compose_overlays(memory, video_mode, colour_register, image);
    window.image_given = overlays.generation;
}

std::string window_title(const char* host_words) {
    take_edit_answer();
    window.title_given = window.title_generation;
    // A dash where the title may hold one; the locale decides.
    const char* dash = window.setup.utf8_title ? " \u2014 " : " - ";
    window.document = document_words();
    std::string title = window.document;
    if (!title.empty()) title.append(dash);
    title.append("Zavotel").append(dash).append(host_words).append("; F1 help");
    const char* onion = onion_skin_label();
    if (*onion != '\0') title.append(dash).append(onion);
    const char* tracing = trace_label();
    if (*tracing != '\0') title.append(dash).append(tracing);
    title.append(dash).append(frame_rate_words());
    if (!window.note.empty()) title.append(dash).append(window.note);
    return title;
}

const std::string& window_note_text() {
    take_edit_answer();
    return window.note;
}

void window_note(const char* text) {
    if (window.setup.notes_to_standard_error) std::fprintf(stderr, "zavotel: %s\n", text);
    window_title_note(text);
}

void window_title_note(const char* text) {
    window.note = text;
    window.note_until_ms = NOTE_NOT_STARTED;
    title_changed();
}

bool window_set_trace(int width, int height, const uint8_t* rgba) {
    if (!trace_set(width, height, rgba)) return false;
    overlays.generation++;
    title_changed();
    return true;
}

void window_trace_unreadable(const char* name, const char* reason) {
    window_note(std::string(name)
                    .append(": not a picture that can be read (")
                    .append(reason)
                    .append(")")
                    .c_str());
}

const WindowKeyRow* window_key_rows(int* count) {
    *count = static_cast<int>(sizeof ROWS / sizeof ROWS[0]);
    return ROWS;
}

std::string window_key_name(WindowKey key, unsigned modifiers) {
    std::string name;
    if (modifiers & WINDOW_CTRL) name += "Ctrl+";
    if (modifiers & WINDOW_SHIFT) name += "Shift+";
    if (modifiers & WINDOW_ALT) name += "Alt+";
    if (key >= WINDOW_KEY_F1 && key <= WINDOW_KEY_F12)
        name.append("F").append(std::to_string(key - WINDOW_KEY_F1 + 1));
    else if (key == WINDOW_KEY_ENTER)
        name += "Enter";
    else if (key == WINDOW_KEY_UP)
        name += "Up";
    else if (key == WINDOW_KEY_DOWN)
        name += "Down";
    else if (key >= 'a' && key <= 'z')
        name += static_cast<char>(key - 'a' + 'A');
    else
        name += "?";
    return name;
}
