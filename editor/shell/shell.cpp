// Start-up, the main loop that runs keys through the command table, high-resolution mode, the
// bracket around commands that change the picture, and the shared button wait.
#include "editor/shell/shell.h"

#include "editor/files/directory.h"
#include "editor/files/path.h"
#include "editor/files/recovery.h"
#include "editor/files/store_recall.h"
#include "editor/frames/frame_commands.h"
#include "editor/objects/redraw.h"
#include "editor/objects/transform_commands.h"
#include "editor/port/editor_port.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/edit_history.h"
#include "editor/shell/edit_request.h"
#include "editor/ui/commands.h"
#include "editor/ui/console.h"
#include "editor/ui/line_entry.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"
#include "engine/devices/display.h"
#include "engine/devices/fill.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/engine.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t COMMAND_ADD = 32;
constexpr int16_t COMMAND_END_ENTRY = 'p';
constexpr int16_t POINTER_START = 100;

void leave_fine_mode() {
    close_and_redraw();
    shell.fine_level = 0;
    PointerPosition p = read_pointer();
    shell.cursor_x = p.x;
    shell.cursor_y = p.y;
    // The redraw left the mouse at the scaled cursor; the next motion goes on from the arrow.
    place_pointer(p.x, p.y);
    draw_menu_bar();
}

void run_command(int code) {
    if (code == 0) return;
    const CommandRow* entry = find_key_command(code);
    if (entry == nullptr) {
        tone(TONE_UNKNOWN_KEY);
        return;
    }
    shell.step_name = entry->label;
    if (shell.step_name == nullptr) {
        shell.key_name[0] = '\0';
        if (code == COMMAND_ADD)
            shell.step_name = "Line";
        else if (code == COMMAND_END_ENTRY)
            shell.step_name = "End of line";
        else {
            std::snprintf(shell.key_name, sizeof shell.key_name, "key %c", code);
            shell.step_name = shell.key_name;
        }
    }
    if (entry->mark == Mark::bracketed)
        run_bracketed(entry->run);
    else
        entry->run();
}

// Keeps the screen in step with the cursor: the mark follows it and the band of an open entry
// is drawn to it.
void pass_tail() {
    if (shell.command != COMMAND_ADD && shell.prev_cursor_x == shell.cursor_x &&
        shell.prev_cursor_y == shell.cursor_y)
        return;
    draw_cursor(shell.prev_cursor_x, shell.prev_cursor_y);
    if (shell.line_open) update_band();
    if (shell.command == COMMAND_ADD) {
        shell.anchor_x = shell.cursor_x;
        shell.anchor_y = shell.cursor_y;
        shell.line_open = 1;
    }
    shell.prev_cursor_x = shell.cursor_x;
    shell.prev_cursor_y = shell.cursor_y;
    draw_cursor(shell.cursor_x, shell.cursor_y);
}

// The timeline strip's click, in place of a command: the frame asked for is loaded as Get loads
// one, inside the bracket, and a step named after it is recorded when the drawing changed.
int frame_to_get = 0;
char get_step_name[24];

void get_frame_to_get() {
    frame_get_at(frame_to_get);
}

void run_frame_request() {
    frame_to_get = requested_frame();
    if (frame_to_get < 0 || frame_to_get >= doc.frames.frame_count) return;
    shell.command = 0;
    std::snprintf(get_step_name, sizeof get_step_name, "Get frame %d", frame_to_get + 1);
    shell.step_name = get_step_name;
    run_bracketed(get_frame_to_get);
    record_edit_step();
    recovery_tick();
}

// A file a host asked to open, in place of a command: recalled as Recall of its name recalls it
// and its first frame shown, inside the bracket, one step named after the file.
constexpr const char* ANIMATION_EXTENSION = ".zvt";
std::string file_to_open;
std::string open_step_name;

void recall_file_to_open() {
    show_message("Recalling . . .");
    // Recall takes a name without its extension, and a name from '/' as a whole host path.
    const std::size_t base = file_to_open.size() - std::strlen(ANIMATION_EXTENSION);
    recall_file(file_to_open.substr(0, base).c_str());
    frame_get_first();
}

void run_open_request(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    shell.command = 0;
    file_to_open = file;
    open_step_name = "Recall " + file.substr(slash == std::string::npos ? 0 : slash + 1);
    shell.step_name = open_step_name.c_str();
    run_bracketed(recall_file_to_open);
    record_edit_step();
    recovery_tick();
}

} // namespace

// Leaves high-resolution mode when it is on; else enters it with the level of the digit, or the
// level asked for with h. The cursor becomes the window's centre.
void fine_mode_command() {
    if (shell.fine_level != 0) {
        run_bracketed(leave_fine_mode);
        return;
    }
    int level = shell.command - '0';
    if (shell.command == 'h') {
        do {
            level = prompt_number("High res mode number (1-5)? ", 5, PREVIEW_NONE);
        } while (level < 1 || level > 5);
    }
    int width = 319 >> level;
    int height = 199 >> level;
    shell.fine_level = static_cast<int16_t>(level);
    shell.fine_origin_x = static_cast<int16_t>(shell.cursor_x - (width >> 1));
    shell.fine_origin_y = static_cast<int16_t>(shell.cursor_y - (height >> 1));
    draw_rectangle(shell.fine_origin_x, shell.fine_origin_y, shell.fine_origin_x + width,
                   shell.fine_origin_y + height);
    draw_menu_bar();
}

void reset_program_state() {
    engine_init();
    console_init();
    shell_init();
    transform_init();
    path_init();
    directory_init();
    recovery_init();
    build_menus();
    // A file asked for and not taken is forgotten.
    take_open_request();
}

void start_up(int argument_count, const char* start_file) {
    init_path();
    raster.draw_target = &screen;
    set_colour_mode();
    if (argument_count >= 2) {
        pointer.joystick_present = 1;
        shell.cursor_x = shell.cursor_y = POINTER_START;
        shell.prev_cursor_x = shell.prev_cursor_y = POINTER_START;
    } else {
        pointer.mouse_x = pointer.mouse_y = POINTER_START;
        install_mouse();
        PointerPosition p = read_pointer();
        shell.prev_cursor_x = p.x;
        shell.prev_cursor_y = p.y;
    }
    build_menus();
    if (recovery_requested()) {
        if (recovery_restore() == 0) redraw_keeping_workspace();
    } else {
        if (start_file != nullptr) recall_start_file(start_file);
        recovery_hint();
    }
    draw_cursor(shell.prev_cursor_x, shell.prev_cursor_y);
}

void main_loop_pass() {
    PointerPosition p = read_pointer();
    int grid = shell.grid_size;
    shell.cursor_x = static_cast<int16_t>((p.x / grid) * grid);
    shell.cursor_y = static_cast<int16_t>((p.y / grid) * grid);
    if (shell.fine_level != 0) {
        shell.cursor_x = static_cast<int16_t>(
            (static_cast<uint16_t>(shell.cursor_x) >> shell.fine_level) + shell.fine_origin_x);
        shell.cursor_y = static_cast<int16_t>(
            (static_cast<uint16_t>(shell.cursor_y) >> shell.fine_level) + shell.fine_origin_y);
    }
    if (shell.quick_status == 0) draw_status_line();
    shell.step_name = nullptr;
    // A file a host asked to open is recalled now; asked while a command ran, it waited for the
    // command to end.
    const std::string file = take_open_request();
    if (names_animation(file)) {
        run_open_request(file);
        return;
    }
    // Undo, redo and a frame from the strip asked for while no command ran are acted on now, in
    // place of a command: those of the polls since the last pass's command, and one held from
    // before this pass's command.
    int request = take_edit_request();
    if (request == EDIT_NONE) request = shell.edit_request_held;
    shell.edit_request_held = EDIT_NONE;
    if (request == EDIT_GET_FRAME) {
        run_frame_request();
        return;
    }
    if (request != EDIT_NONE) {
        run_edit_request(request);
        return;
    }
    check_menu_bar();
    // Asked while a menu was open: dropped.
    if (shell.step_name != nullptr) take_edit_request();

    shell.command = 0;
    if (pointer.button_state == BUTTON_LEFT) {
        if (shell.line_mode != BUTTON_NONE) wait_button_release();
        shell.command = COMMAND_ADD;
    } else if (pointer.button_state == shell.line_mode) {
        shell.command = COMMAND_END_ENTRY;
    }
    if (key_available()) shell.command = static_cast<int16_t>(read_key_echo());

    // Asked between commands, before this one: done at the next pass.
    shell.edit_request_held = static_cast<int16_t>(take_edit_request());
    run_command(shell.command);
    pass_tail();
    // What was asked while a command ran is dropped: undo is no key of a prompt or a playback.
    if (shell.step_name != nullptr) take_edit_request();
    record_edit_step();
    recovery_tick();
}

void run_program(int argument_count, const char* start_file) {
    reset_program_state();
    start_up(argument_count, start_file);
    for (;;)
        main_loop_pass();
}

void quit_program() {
    recovery_write_now();
    set_video_mode(VIDEO_MODE_TEXT);
    remove_mouse();
    host_end_program(0);
}
