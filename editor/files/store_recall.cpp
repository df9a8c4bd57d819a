// Store and Recall. Store never writes over the old file: it writes a new file beside it, makes
// sure the data is on the disk, and then puts the new file in the old one's place in one step.
#include "editor/files/store_recall.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "editor/files/directory.h"
#include "editor/files/path.h"
#include "editor/files/recovery.h"
#include "editor/frames/frame_commands.h"
#include "editor/ui/console.h"
#include "editor/ui/messages.h"
#include "editor/port/editor_port.h"
#include "engine/port/engine_port.h"
#include "engine/storage/animation_file.h"
#include "engine/storage/file_io.h"

namespace {

constexpr const char* EXTENSION = ".zvt";
// A typed answer and a composed file name, with the end mark: the host's longest path. An answer
// typed longer than that is cut by read_line, and the name it composes, the path and the extension
// added, then never fits, so a cut answer is refused rather than taken for another name.
constexpr int ANSWER_ROOM = PATH_ROOM;
constexpr int FULL_ROOM = PATH_ROOM;
constexpr int FRAME_NUMBER_COLUMN = 17;
// The longest name of a file the systems the editor runs on take (one part of a path, in bytes).
// A longer name could be written nowhere, so Store refuses it as a file it cannot create.
constexpr std::size_t FILE_NAME_ROOM = 255;
constexpr const char* NOTHING_STORED = "Nothing stored yet: + adds a frame";
constexpr int NOTHING_STORED_PAUSE = 2000;
// Recall reads at most this much of a file, over three times the largest animation Store writes
// (500 frames of 49 objects of 500 records, about 74 MB). What follows is taken as not there.
constexpr std::size_t RECALL_READ_LIMIT = std::size_t{256} << 20;

// The full name of the path's file with base name `base` as it was given, into `full`; a base
// name that begins with '/' is a whole host path of its own. False when the name would not fit,
// so that a long answer never names a file other than the one typed.
bool compose_exact_name(const char* base, char* full, int size) {
    if (std::strlen(storage_path.path) + std::strlen(base) + std::strlen(EXTENSION) >=
        static_cast<std::size_t>(size))
        return false;
    const std::string name =
        (base[0] == '/' ? std::string() : std::string(storage_path.path)) + base + EXTENSION;
    std::memcpy(full, name.c_str(), name.size() + 1);
    return true;
}

// The same, except that when the path holds no file of exactly that name, a file whose name
// matches it in another case is named.
bool compose_name(const char* base, char* full, int size) {
    if (!compose_exact_name(base, full, size)) return false;
    if (base[0] != '/') animation_file_path(base, full, size);
    return true;
}

// The last part of host path `path`: the file's own name, as the notes give it.
const char* file_name_of(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// "1 frame", "12 frames".
std::string count_of_frames(int count) {
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

// Says in a note that a file Recall read was damaged, and how much of it was read: the frames
// and the objects left out. Nothing for a file that was whole.
void note_damage(const char* full, const RecallResult& read, std::size_t size) {
    const int left_out = read.objects_dropped + read.objects_left_out;
    if (read.status != RECALL_TRUNCATED && left_out == 0) return;
    std::string note = std::string(file_name_of(full)) +
                       " is damaged: " + count_of_frames(read.frames_added) + " read from its " +
                       std::to_string(size) + (size == 1 ? " byte" : " bytes");
    if (left_out > 0)
        note += ", " + std::to_string(left_out) + (left_out == 1 ? " object" : " objects") +
                " left out";
    host_note(note.c_str());
}

// Store gathers the frame records into writes of at least this many bytes: one write for most
// files, and few system calls for the largest, where a write per frame took a quarter of the time.
constexpr std::size_t STORE_WRITE_BYTES = std::size_t{1} << 20;
// The largest frame record: 49 objects of 500 records.
constexpr std::size_t LARGEST_FRAME_BYTES =
    FRAME_HEADER_BYTES + MAX_OBJECTS * (OBJECT_HEADER_BYTES + RECORD_BYTES * WORKSPACE_PLACES);

// Writes every frame record, showing each frame's number; -1 at the first failure.
int write_frames(FileWrite& write) {
    std::size_t total = 0;
    for (int i = 0; i < doc.frames.frame_count; i++)
        total += frame_record_bytes(i);
    // The buffer is left as allocated: every byte written is encoded first.
    const std::size_t room = std::min(total, STORE_WRITE_BYTES + LARGEST_FRAME_BYTES);
    const std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[room]);
    if (!bytes) {
        file_write_abandon(write, std::strerror(ENOMEM));
        return -1;
    }
    uint8_t* end = bytes.get();
    for (int i = 0; i < doc.frames.frame_count; i++) {
        set_text_cursor(0, FRAME_NUMBER_COLUMN);
        print_formatted("%3d", i + 1);
        end = encode_frame_at(i, end);
        const auto held = static_cast<std::size_t>(end - bytes.get());
        if (held < STORE_WRITE_BYTES && i + 1 < doc.frames.frame_count) continue;
        if (file_write_part(write, bytes.get(), held) != 0) return -1;
        end = bytes.get();
    }
    return 0;
}

// Reports a failure on the file `path`: the message on the screen as always, and the file with
// the system's reason where the host shows notes.
void report_file_failure(const char* message, const char* path, const char* reason) {
    const std::string note = std::string(path) + ": " + (reason[0] ? reason : message);
    host_note(note.c_str());
    show_error(message);
}

// Recall reads a file in parts of this many bytes, each decoded while it is still in the cache,
// so that a large file is never held whole beside the animation it becomes. A part holds the
// largest object the file can announce.
constexpr std::size_t RECALL_PART_BYTES = std::size_t{1} << 20;
static_assert(RECALL_PART_BYTES >= RECALL_PART_NEED);

// Recalls the file at host path `full`, opened as `file`. A file whose first part cannot be read
// leaves the animation untouched; a later part that cannot be read ends the reading there, with
// the frames read before it.
int recall_opened(FileRead& file, const char* full, bool append) {
    const std::size_t expected = file.left;
    const std::size_t room = std::max<std::size_t>(std::min(expected, RECALL_PART_BYTES), 1);
    // The part is left as allocated: only bytes read into it are decoded.
    const std::unique_ptr<uint8_t[]> part(new (std::nothrow) uint8_t[room]);
    long long got = -1;
    if (part)
        got = file_read_part(file, part.get(), room);
    else
        std::snprintf(file.failure.reason, sizeof file.failure.reason, "%s", std::strerror(ENOMEM));
    if (got < 0) {
        file_read_end(file);
        report_file_failure("Can't open file", full, file.failure.reason);
        return -1;
    }
    RecallReading reading;
    recall_begin(reading, append);
    std::size_t held = static_cast<std::size_t>(got);
    std::size_t size = held;
    while (got > 0) {
        const std::size_t used = recall_feed(reading, part.get(), held);
        held -= used;
        if (reading.finished) break;
        if (held > 0 && used > 0) std::memmove(part.get(), part.get() + used, held);
        got = file_read_part(file, part.get() + held, room - held);
        if (got > 0) {
            held += static_cast<std::size_t>(got);
            size += static_cast<std::size_t>(got);
        }
    }
    // A reading that ended early says how large the file is, as the whole file's reading did.
    if (reading.finished && got > 0) size = expected;
    const RecallResult read = recall_end(reading, got < 0 ? nullptr : part.get(), held);
    file_read_end(file);
    if (got < 0) {
        report_file_failure("Can't open file", full, file.failure.reason);
        return -1;
    }
    note_damage(full, read, size);
    // After an append no file holds the whole animation, and the file the title names stays.
    if (!append) {
        recovery_stored();
        storage_path.file_name = file_name_of(full);
    }
    return 0;
}

// Recalls the file at host path `full`; one that cannot be opened leaves the animation untouched.
int recall_path(const char* full, bool append) {
    FileRead file;
    if (file_read_begin(file, full, RECALL_READ_LIMIT) != 0) {
        report_file_failure("Can't open file", full, file.failure.reason);
        return -1;
    }
    return recall_opened(file, full, append);
}

enum class Begun { started, name_refused, not_created };

// Starts writing the path's file of base name `base` (its full name into `full`). A name too long
// is reported here; a file the directory refuses is left to the caller, with the reason in
// `write`.
Begun begin_in_path(const char* base, char* full, FileWrite& write) {
    if (!compose_name(base, full, FULL_ROOM)) {
        report_file_failure("create", base, std::strerror(ENAMETOOLONG));
        return Begun::name_refused;
    }
    if (std::strlen(file_name_of(full)) > FILE_NAME_ROOM) {
        report_file_failure("create", full, std::strerror(ENAMETOOLONG));
        return Begun::name_refused;
    }
    return file_write_begin(write, full) == 0 ? Begun::started : Begun::not_created;
}

// When the path is the directory of the file opened on the command line and no file can be
// created there, the working directory becomes the path and the file is started there. False
// when that is no other directory or no file can be created there either; the path stays then.
bool begin_in_working_directory(const char* base, char* full, FileWrite& write) {
    char directory[PATH_ROOM];
    if (!storage_path.from_start_file || base[0] == '/' ||
        host_current_directory(directory, sizeof directory) != 0 ||
        std::strcmp(directory, storage_path.path) == 0)
        return false;
    PathState before = storage_path;
    std::memcpy(storage_path.path, directory, sizeof directory);
    storage_path.from_start_file = false;
    if (compose_name(base, full, FULL_ROOM) && std::strlen(file_name_of(full)) <= FILE_NAME_ROOM &&
        file_write_begin(write, full) == 0)
        return true;
    storage_path = std::move(before);
    return false;
}

// Asks for the name and writes every frame to the file, reporting a failure, or saying in a note
// what was stored.
void ask_and_write() {
    show_message("Filename for storing (q=back to main menu)? ");
    char answer[ANSWER_ROOM];
    const int ended = read_line(answer, sizeof answer);
    // The question with its answer runs over into the next row in colour: the rows are given back
    // before anything else is shown, so that no message stands beside a piece of the question.
    restore_screen();
    // Escape leaves as "q" does.
    if (ended == LINE_ESCAPED || std::strcmp(answer, "q") == 0) return;
    host_path_form(answer);
    const char* base = answer[0] != '\0' ? answer : DEFAULT_BASE_NAME;
    char full[FULL_ROOM];
    FileWrite write;
    // The directory the file was meant for, told in the note when the file went elsewhere.
    const std::string meant = storage_path.path;
    const Begun begun = begin_in_path(base, full, write);
    if (begun == Begun::name_refused) return;
    if (begun == Begun::not_created) {
        const std::string refused = full;
        const FileFailure failure = write.failure;
        if (!begin_in_working_directory(base, full, write)) {
            report_file_failure("create", refused.c_str(), failure.reason);
            return;
        }
    }
    show_message("storing frame #");
    if (write_frames(write) != 0 || file_write_end(write) != 0) {
        report_file_failure("write", full, write.failure.reason);
        return;
    }
    recovery_stored();
    storage_path.file_name = file_name_of(full);
    std::string note =
        storage_path.file_name + ": " + count_of_frames(doc.frames.frame_count) + " stored";
    if (meant != storage_path.path)
        note += " in " + std::string(storage_path.path) + ", as " + meant + " cannot be written";
    host_note(note.c_str());
}

} // namespace

void store_file() {
    // Without a frame there is nothing to write; the drawing stays, and the user is told how to
    // make a frame of it.
    if (doc.frames.frame_count <= 0) {
        show_message(NOTHING_STORED);
        delay(NOTHING_STORED_PAUSE);
        return;
    }
    // The frames are written straight from the frame table, so the working table, the workspace
    // and the current frame stay as they were; the prompt's rows are given back as they were.
    save_screen();
    ask_and_write();
    restore_screen();
}

int recall_file(const char* name) {
    char answer[ANSWER_ROOM];
    if (name == nullptr || name[0] == '\0') {
        // The question and its answer may run over into the rows below: they are given back, and
        // the message shown before the question stays while the file loads.
        save_screen();
        show_message("File to recall ('+' for append)? ");
        const int ended = read_line(answer, sizeof answer);
        restore_screen();
        if (ended == LINE_ESCAPED) return RECALL_ESCAPED;
        host_path_form(answer);
    } else {
        std::snprintf(answer, sizeof answer, "%s", name);
    }
    const bool append = answer[0] == '+';
    const char* base = append ? answer + 1 : answer;
    // An empty answer gives the default name; a '+' alone gives no base name at all.
    if (answer[0] == '\0') base = DEFAULT_BASE_NAME;
    char full[FULL_ROOM];
    if (!compose_exact_name(base, full, FULL_ROOM)) {
        report_file_failure("Can't open file", base, std::strerror(ENAMETOOLONG));
        return -1;
    }
    // The file of exactly that name is opened first, and only when there is none (or it cannot
    // be read) is the path looked through for one that matches it in another case: the usual
    // file is opened once, without a look at the directory first.
    FileRead file;
    if (file_read_begin(file, full, RECALL_READ_LIMIT) == 0)
        return recall_opened(file, full, append);
    const FileFailure failure = file.failure;
    char matched[FULL_ROOM];
    std::memcpy(matched, full, sizeof matched);
    if (base[0] != '/') animation_file_path(base, matched, FULL_ROOM);
    if (std::strcmp(matched, full) == 0) {
        report_file_failure("Can't open file", full, failure.reason);
        return -1;
    }
    return recall_path(matched, append);
}

void recall_start_file(const char* file) {
    if (file == nullptr || file[0] == '\0') return;
    std::string full = file;
    if (full[0] != '/') full = storage_path.path + full;
    const std::string directory = full.substr(0, full.rfind('/') + 1);
    if (directory.size() < sizeof storage_path.path) {
        std::memcpy(storage_path.path, directory.c_str(), directory.size() + 1);
        storage_path.from_start_file = true;
    }
    recall_path(full.c_str(), false);
    frame_get_first();
}

void store_command() {
    store_file();
    draw_menu_bar();
}

void recall_key() {
    show_message("Recalling . . .");
    // Left with Escape: nothing changes, the first frame is not loaded either.
    if (recall_file("") == RECALL_ESCAPED) {
        draw_menu_bar();
        return;
    }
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
