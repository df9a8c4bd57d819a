// The directory player. Each file replaces the animation in memory; a name without a number is
// played once through, a name with one is played with that many in-betweens computed on the fly.
#include "editor/files/play_all.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/animation/playback_draw.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "editor/files/directory.h"
#include "editor/files/path.h"
#include "editor/files/store_recall.h"
#include "editor/frames/frame_commands.h"
#include "editor/frames/playback.h"
#include "editor/ui/console.h"
#include "editor/ui/messages.h"
#include "editor/ui/shell_state.h"

namespace {

constexpr int LARGEST_COUNT = INT16_MAX;
constexpr const char* NO_FILES_MESSAGE = "No animation file in the path";

// Playback looks for a stop only between frames, and some files give it none to look at (no
// frames, or one frame played with in-betweens), so the run looks for one itself after every
// file; the key is taken so that it is not run as a command.
bool stop_waiting() {
    if (button_down()) return true;
    if (key_available() == 0) return false;
    read_key();
    return true;
}

// Plays the file just found. True when the user stopped the run.
bool play_found_file() {
    const std::string base = directory.found.base;
    show_message(base.c_str());
    recall_file(base.c_str());
    // A key typed or a button pressed while the file loaded stops the run now, before playback's
    // own wait for a button's release could take the key.
    if (stop_waiting()) return true;
    // Only what comes before the first dot counts for the number (the extension is already off).
    const std::string stem = base.substr(0, base.find('.'));
    const int count = name_inbetween_count(stem.c_str());
    if (count == 0) {
        if (animate(ANIMATE_ONCE_QUIET) != 0) return true;
    } else if (show_interp_run(count) == -1) {
        return true;
    }
    return stop_waiting();
}

} // namespace

int name_inbetween_count(const char* base) {
    int count = 0;
    for (const char* c = base; *c != '\0'; ++c) {
        if (*c == '_') {
            count = 0;
        } else if (*c >= '0' && *c <= '9') {
            count =
                count > (LARGEST_COUNT - (*c - '0')) / 10 ? LARGEST_COUNT : count * 10 + (*c - '0');
        }
    }
    return count;
}

void play_all_files() {
    restart_search();
    // From the first file to the last frame played, the picture is the files' frames alone.
    playback.playing_files = true;
    int found_this_pass = 0;
    for (;;) {
        if (find_file(storage_path.path) != 0) {
            restart_search();
            if (found_this_pass == 0) {
                // Nothing to play: searching again would find nothing for ever.
                show_message(NO_FILES_MESSAGE);
                tone(TONE_UNKNOWN_KEY);
                delay(ERROR_PAUSE);
                draw_menu_bar();
                playback.playing_files = false;
                return;
            }
            found_this_pass = 0;
            continue;
        }
        ++found_this_pass;
        if (play_found_file()) break;
    }
    playback.playing_files = false;
    frame_redraw();
    shell.prev_cursor_x = shell.cursor_x;
    shell.prev_cursor_y = shell.cursor_y;
    draw_cursor(shell.cursor_x, shell.cursor_y);
}
