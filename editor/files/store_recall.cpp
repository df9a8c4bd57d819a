// Store and Recall. Store never writes over the old file: it writes a new file beside it, makes
// sure the data is on the disk, and then puts the new file in the old one's place in one step.
#include "editor/files/store_recall.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/raster.h"
#include "document/document.h"
#include "editor/files/directory.h"
#include "editor/files/path.h"
#include "editor/frames/frame_commands.h"
#include "editor/ui/console.h"
#include "editor/ui/messages.h"
#include "host/host.h"
#include "storage/animation_file.h"

namespace {

constexpr const char* EXTENSION = ".zvt";
// A typed answer and a composed file name, with the end mark: the host's longest path. An answer
// typed longer than that is cut by read_line, and the name it composes, the path and the extension
// added, then never fits, so a cut answer is refused rather than taken for another name.
constexpr int ANSWER_ROOM = PATH_ROOM;
constexpr int FULL_ROOM = PATH_ROOM;
constexpr int FRAME_NUMBER_COLUMN = 17;
// Recall reads at most this much of a file, over three times the largest animation Store writes
// (500 frames of 49 objects of 500 records, about 74 MB). What follows is taken as not there.
constexpr std::size_t RECALL_READ_LIMIT = std::size_t{256} << 20;
constexpr long READ_CHUNK = 1L << 20;

// The full name of the path's file with base name `base`, into `full`; a base name that begins
// with '/' is a whole host path of its own. False when the name would not fit, so that a long
// answer never names a file other than the one typed.
bool compose_name(const char* base, char* full, int size) {
    if (std::strlen(storage_path.path) + std::strlen(base) + std::strlen(EXTENSION) >=
        static_cast<std::size_t>(size))
        return false;
    if (base[0] == '/') {
        std::snprintf(full, static_cast<std::size_t>(size), "%s%s", base, EXTENSION);
        return true;
    }
    animation_file_path(base, full, size);
    return true;
}

// Writes every frame record to `file`, showing each frame's number; false at the first failure.
bool write_frames(int file) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < doc.frames.frame_count; i++) {
        set_text_cursor(0, FRAME_NUMBER_COLUMN);
        print_formatted("%3d", i + 1);
        bytes.clear();
        encode_frame(i, bytes);
        if (host_file_write(file, bytes.data(), static_cast<long>(bytes.size())) != 0) return false;
    }
    return true;
}

// The bytes of a file being recalled. It grows by doubling with realloc, which moves a large
// block by remapping its pages rather than copying them, and leaves new room uncleared.
struct FileBytes {
    uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t room = 0;

    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes() { std::free(data); }

    bool make_room(std::size_t wanted) {
        if (wanted <= room) return true;
        const std::size_t grown = std::max(wanted, room * 2);
        auto* moved = static_cast<uint8_t*>(std::realloc(data, grown));
        if (moved == nullptr) return false;
        data = moved;
        room = grown;
        return true;
    }
};

// Reads the whole file (up to the read limit) into `bytes`; false on a read error or when memory
// runs out.
bool read_all(int file, FileBytes& bytes) {
    while (bytes.size < RECALL_READ_LIMIT) {
        // Each read fills all the room there is; when it is full the room doubles.
        if (bytes.size == bytes.room && !bytes.make_room(bytes.size + READ_CHUNK)) return false;
        const std::size_t want = std::min(bytes.room, RECALL_READ_LIMIT) - bytes.size;
        const long n = host_file_read(file, bytes.data + bytes.size, static_cast<long>(want));
        if (n < 0) return false;
        if (n == 0) break;
        bytes.size += static_cast<std::size_t>(n);
    }
    return true;
}

// Recalls the file at host path `full`. A file that cannot be opened, or whose reading fails,
// leaves the animation untouched.
int recall_path(const char* full, bool append) {
    const int file = host_file_open_read(full);
    if (file < 0) {
        show_error("Can't open file");
        return -1;
    }
    FileBytes bytes;
    const bool read = read_all(file, bytes);
    host_file_close(file);
    if (!read) {
        show_error("Can't open file");
        return -1;
    }
    decode_animation(bytes.data, bytes.size, append);
    return 0;
}

} // namespace

void store_file() {
    if (doc.frames.frame_count <= 0) return;
    show_message("Filename for storing (q=back to main menu)? ");
    char answer[ANSWER_ROOM];
    read_line(answer, sizeof answer);
    if (std::strcmp(answer, "q") == 0) return;
    host_path_form(answer);
    char full[FULL_ROOM];
    char temp[FULL_ROOM];
    const int file = compose_name(answer[0] != '\0' ? answer : DEFAULT_BASE_NAME, full, FULL_ROOM)
                         ? host_file_create_beside(full, temp, FULL_ROOM)
                         : -1;
    if (file < 0) {
        show_error("create");
        return;
    }
    show_message("storing frame #");
    bool whole = write_frames(file);
    whole = whole && host_file_sync(file) == 0;
    whole = host_file_close(file) == 0 && whole;
    whole = whole && host_file_rename(temp, full) == 0;
    if (!whole) {
        host_file_remove(temp);
        show_error("write");
        return;
    }
    host_file_remove_leftovers(full);
    // The working table becomes the last frame, as stored.
    doc.current_frame = static_cast<int16_t>(doc.frames.frame_count - 1);
    frame_redraw();
}

int recall_file(const char* name) {
    char answer[ANSWER_ROOM];
    if (name == nullptr || name[0] == '\0') {
        show_message("File to recall ('+' for append)? ");
        read_line(answer, sizeof answer);
        host_path_form(answer);
    } else {
        std::snprintf(answer, sizeof answer, "%s", name);
    }
    const bool append = answer[0] == '+';
    const char* base = append ? answer + 1 : answer;
    // An empty answer gives the default name; a '+' alone gives no base name at all.
    if (answer[0] == '\0') base = DEFAULT_BASE_NAME;
    char full[FULL_ROOM];
    if (!compose_name(base, full, FULL_ROOM)) {
        show_error("Can't open file");
        return -1;
    }
    return recall_path(full, append);
}

void recall_start_file(const char* file) {
    if (file == nullptr || file[0] == '\0') return;
    std::string full = file;
    if (full[0] != '/') full = storage_path.path + full;
    const std::string directory = full.substr(0, full.rfind('/') + 1);
    if (directory.size() < sizeof storage_path.path)
        std::memcpy(storage_path.path, directory.c_str(), directory.size() + 1);
    recall_path(full.c_str(), false);
    frame_get_first();
}

void store_command() {
    store_file();
    doc.workspace.seg_count = 0;
    draw_menu_bar();
}

void recall_key() {
    show_message("Recalling . . .");
    recall_file("");
    frame_get_first();
}

void recall_menu() {
    show_message("Select an entry to recall:");
    char base[PATH_ROOM];
    pick_file(base, sizeof base);
    if (base[0] == '\0') {
        draw_menu_bar();
        return;
    }
    show_message("Recalling . . .");
    recall_file(base);
    frame_get_first();
}
