// The working path: the directory that holds the animation files.
#include "editor/files/path.h"

#include <cstring>

#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "editor/objects/redraw.h"
#include "editor/ui/console.h"
#include "editor/ui/messages.h"
#include "engine/port/engine_port.h"

PathState storage_path;

namespace {

// Appends the '/' a directory path ends in, when there is room and it is missing.
void end_with_slash(char* path) {
    const std::size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '/') return;
    if (length + 1 >= sizeof storage_path.path) return;
    path[length] = '/';
    path[length + 1] = '\0';
}

} // namespace

void path_init() {
    storage_path = PathState{};
}

void host_path_form(char* text) {
    for (; *text != '\0'; ++text)
        if (*text == '\\') *text = '/';
}

void init_path() {
    if (host_current_directory(storage_path.path, sizeof storage_path.path) != 0)
        std::strcpy(storage_path.path, "./");
    end_with_slash(storage_path.path);
    write_text("Zavotel " ZAVOTEL_VERSION "  -  line animation editor\n");
    tone(TONE_BANNER_PAUSE);
}

void set_path() {
    // The question with a long path runs over into the rows below; they are given back as they
    // were when the answer changes nothing.
    save_screen();
    show_message("Old path = ");
    print_formatted("%s  New Path name ? ", storage_path.path);
    char answer[sizeof storage_path.path];
    // Escape, or Enter alone, keeps the path and the drawing as they are.
    if (read_line(answer, sizeof answer) == LINE_ESCAPED || answer[0] == '\0') {
        restore_screen();
        return;
    }
    std::memcpy(storage_path.path, answer, sizeof storage_path.path);
    storage_path.from_start_file = false;
    host_path_form(storage_path.path);
    end_with_slash(storage_path.path);
    close_and_redraw();
}
