// The animation files of the working path: found in name order, listed with size, date and time,
// picked from a boxed list with the pointer, and deleted after a question.
#include "editor/files/directory.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "editor/files/path.h"
#include "editor/objects/redraw.h"
#include "editor/ui/console.h"
#include "editor/ui/messages.h"
#include "editor/ui/shell_state.h"
#include "engine/port/engine_port.h"

DirectoryState directory;

namespace {

constexpr const char* EXTENSION = ".zvt";
constexpr int PICK_LIMIT = 22;
constexpr int PICK_TOP_Y = 16;
constexpr int PICK_DELAY = 50;
constexpr int MARKER_CHAR = 26;
constexpr int PICK_SHOWN_NAME = 8; // characters of a name the picker shows

// The matches of the search under way, sorted by name, and the next one to hand out.
struct Search {
    std::vector<HostDirEntry> entries;
    std::size_t next = 0;
};
Search search;

bool ends_with_extension(const char* name) {
    const std::size_t length = std::strlen(name);
    const std::size_t ext = std::strlen(EXTENSION);
    if (length <= ext) return false;
    for (std::size_t i = 0; i < ext; ++i)
        if (std::tolower(static_cast<unsigned char>(name[length - ext + i])) != EXTENSION[i])
            return false;
    return true;
}

void collect(const HostDirEntry& entry, void* context) {
    // A directory is never an animation file, whatever its name; a file this user may not read
    // could only be reported as "Can't open file", so it is not offered.
    if (entry.directory || entry.unreadable || !ends_with_extension(entry.name)) return;
    static_cast<std::vector<HostDirEntry>*>(context)->push_back(entry);
}

// The packed date and time; a time outside the years 1980 to 2107 that they hold is taken to the
// nearest end of that range.
void pack_time(const HostDirEntry& e, FoundFile& f) {
    int year = e.year, month = e.month, day = e.day;
    int hour = e.hour, minute = e.minute, second = e.second;
    if (year < 1980) {
        year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    } else if (year > 2107) {
        year = 2107, month = 12, day = 31, hour = 23, minute = 59, second = 58;
    }
    f.date = static_cast<uint16_t>((year - 1980) * 512 + std::clamp(month, 1, 12) * 32 +
                                   std::clamp(day, 1, 31));
    f.time = static_cast<uint16_t>(std::clamp(hour, 0, 23) * 2048 + std::clamp(minute, 0, 59) * 32 +
                                   std::clamp(second, 0, 59) / 2);
}

void fill_found(const HostDirEntry& e) {
    FoundFile& f = directory.found;
    f = FoundFile{};
    std::snprintf(f.name, sizeof f.name, "%s", e.name);
    std::snprintf(f.base, sizeof f.base, "%s", e.name);
    f.base[std::strlen(f.base) - std::strlen(EXTENSION)] = '\0';
    f.size = static_cast<uint32_t>(std::clamp<long long>(e.size, 0, UINT32_MAX));
    pack_time(e, f);
}

// Waits until a button is pressed or a key is waiting; the key is read and discarded. A button
// is waited out too, so that the main loop does not take the click for one into the drawing.
void wait_for_button_or_key() {
    for (;;) {
        if (key_available()) {
            read_key();
            return;
        }
        read_pointer();
        if (button_down()) {
            wait_button_release();
            return;
        }
    }
}

} // namespace

void directory_init() {
    directory = DirectoryState{};
    search = Search{};
}

void restart_search() {
    directory.searching = 0;
}

int find_file(const char* path) {
    if (directory.searching == 0) {
        search = Search{};
        host_list_directory(path[0] == '\0' ? "./" : path, collect, &search.entries);
        std::sort(search.entries.begin(), search.entries.end(),
                  [](const HostDirEntry& a, const HostDirEntry& b) {
                      return std::strcmp(a.name, b.name) < 0;
                  });
        directory.searching = 1;
    }
    if (search.next >= search.entries.size()) return -1;
    fill_found(search.entries[search.next++]);
    return 0;
}

void print_listing_line() {
    const FoundFile& f = directory.found;
    print_formatted("\n  %-10s   %5u", f.base, static_cast<unsigned>(f.size));
    // The year in two digits (1985 as 85, 2027 as 27), in the two columns it always had.
    print_formatted("%2d-%02d-%02d ", (f.date / 32) % 16, f.date % 32, (f.date / 512 + 80) % 100);
    // Twelve-hour time: midnight to 0:59 is 12 with "a", noon to 12:59 is 12 with "p".
    const int hour = f.time / 2048;
    const char letter = hour >= 12 ? 'p' : 'a';
    const int shown_hour = hour % 12 == 0 ? 12 : hour % 12;
    print_formatted(" %2d:%02d%c", shown_hour, (f.time / 32) % 64, letter);
}

void list_directory() {
    restart_search();
    set_text_cursor(1, 0);
    save_screen();
    // The listing shows the files of the working path, as the picker does.
    while (find_file(storage_path.path) == 0)
        print_listing_line();
    wait_button_release();
    write_text("\nPush a button to continue");
    wait_for_button_or_key();
    restore_screen();
}

void pick_file(char* base, int size) {
    if (base == nullptr || size <= 0) return;
    base[0] = '\0';
    restart_search();
    int remembered_y = PICK_TOP_Y;
    set_text_cursor(1, 0);
    save_screen();
    wait_button_release();
    std::vector<std::string> names;
    while (static_cast<int>(names.size()) < PICK_LIMIT && find_file(storage_path.path) == 0) {
        names.emplace_back(directory.found.base);
        // The list shows at most eight characters of a name; the whole name is what is picked.
        if (std::strlen(directory.found.base) > static_cast<std::size_t>(PICK_SHOWN_NAME)) {
            directory.found.base[PICK_SHOWN_NAME] = '\0';
        }
        print_listing_line();
    }
    const int count = static_cast<int>(names.size());
    const int right = 150 * display.display_mode;
    const int band_end = 8 * count + 16;
    draw_open_box(0, 8, right, 8 * count + 20);
    // The pointer starts at the top left: the position handed out until the next motion is put
    // there too, so that a pointer resting below the list does not close it at once.
    place_pointer(1, 1);
    pointer.pointer_x = pointer.pointer_y = 1;
    bool pressed = false;
    for (;;) {
        const PointerPosition p = read_pointer();
        shell.cursor_x = p.x;
        shell.cursor_y = std::max<int16_t>(p.y, PICK_TOP_Y);
        draw_cursor(shell.cursor_x, shell.cursor_y);
        delay(PICK_DELAY);
        if (remembered_y != shell.cursor_y) {
            set_text_cursor(remembered_y / 8, 1);
            write_char(' ');
        }
        set_text_cursor(shell.cursor_y / 8, 1);
        write_char(MARKER_CHAR);
        remembered_y = shell.cursor_y;
        draw_cursor(shell.cursor_x, shell.cursor_y);
        pressed = button_down();
        if (pressed || shell.cursor_x >= right || shell.cursor_y >= band_end) break;
    }
    restore_screen();
    shell.prev_cursor_x = shell.cursor_x;
    shell.prev_cursor_y = shell.cursor_y;
    place_pointer(shell.cursor_x, shell.cursor_y);
    // The click that chose is used up here, so that the main loop does not take it as a click
    // into the drawing.
    wait_button_release();
    if (!pressed || shell.cursor_y >= band_end) return;
    const int entry = shell.cursor_y / 8 - 2;
    if (entry < 0 || entry >= count) return;
    std::snprintf(base, static_cast<std::size_t>(size), "%s", names[entry].c_str());
}

void animation_file_path(const char* base, char* full, int size) {
    std::snprintf(full, static_cast<std::size_t>(size), "%s%s%s", storage_path.path, base,
                  EXTENSION);
    const int probe = host_file_open_read(full);
    if (probe >= 0) {
        host_file_close(probe);
        return;
    }
    const std::string wanted = std::string(base) + EXTENSION;
    struct Match {
        const std::string* wanted;
        std::string found;
    } match{&wanted, {}};
    host_list_directory(
        storage_path.path,
        [](const HostDirEntry& e, void* context) {
            auto* m = static_cast<Match*>(context);
            if (e.directory || !m->found.empty() || m->wanted->size() != std::strlen(e.name))
                return;
            for (std::size_t i = 0; i < m->wanted->size(); ++i)
                if (std::tolower(static_cast<unsigned char>(e.name[i])) !=
                    std::tolower(static_cast<unsigned char>((*m->wanted)[i])))
                    return;
            m->found = e.name;
        },
        &match);
    if (!match.found.empty())
        std::snprintf(full, static_cast<std::size_t>(size), "%s%s", storage_path.path,
                      match.found.c_str());
}

void delete_file() {
    show_message("Select a file to delete:");
    char name[256];
    pick_file(name, sizeof name);
    if (name[0] == '\0') {
        draw_menu_bar();
        return;
    }
    show_message("Delete ");
    print_formatted("%s (y/n) ? ", name);
    const int answer = read_key_echo();
    if (answer == 'y' || answer == 'Y') {
        char full[PATH_ROOM + 300];
        animation_file_path(name, full, sizeof full);
        if (host_file_remove(full) != 0) {
            tone(TONE_DELETE_FAILED);
        } else {
            show_message("File ");
            print_formatted("%s deleted", name);
        }
        tone(TONE_DELETE_PAUSE);
    }
    close_and_redraw();
}
