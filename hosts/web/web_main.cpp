// The editor's entry in the browser: starts the window (its recovery copy among the kept files),
// mounts the kept files, puts the samples beside them, and runs the program until it ends; the
// page then says so.
#include <cstdio>
#include <cstring>
#include <string>

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/port/editor_port.h"
#include "editor/shell/shell.h"
#include "editor/window/window.h"
#include "hosts/web/web_host.h"

namespace {

// The path of every Store and Recall, kept in IndexedDB; the build preloads the samples into
// SAMPLES.
constexpr const char* KEPT = "/zavotel";
constexpr const char* SAMPLES = "/samples";
// The editor's state (the recovery copy), kept with the files.
constexpr const char* STATE = "/zavotel/.state/";

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

void copy_file(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) return;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (out != nullptr) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            std::fwrite(buffer, 1, n, out);
        std::fclose(out);
    }
    std::fclose(in);
}

// Every sample that the kept files lack (the first start, or one the user deleted) is copied in;
// a file of the user's under a sample's name stays as it is.
void put_samples_beside() {
    DIR* directory = ::opendir(SAMPLES);
    if (directory == nullptr) return;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string to = std::string(KEPT) + "/" + name;
        if (exists(to)) continue;
        copy_file(std::string(SAMPLES) + "/" + name, to);
        web_js_keep(to.c_str());
    }
    ::closedir(directory);
}

} // namespace

double host_now_ms() {
    return emscripten_get_now();
}

void host_end_program(int status) {
    // A page cannot close itself: it says the program ended and sleeps from then on, with the
    // program's stack left as it is.
    web_js_ended(status);
    for (;;)
        web_js_sleep(1 << 30);
}

int main() {
    // The browser's file system starts with a mask that leaves new files unreadable; the
    // program's files get the usual permissions, as under a login shell.
    ::umask(022);
    WindowSetup setup;
    setup.state_directory = STATE;
    setup.recover = web_js_recover_requested() != 0;
    // The page offers the copy itself, above the picture.
    setup.recovery_hint = "unstored work of an earlier page was kept: Restore above takes it back "
                          "(or open the page with ?recover)";
    // The page writes the notes to the browser's console itself, as notes rather than failures.
    setup.notes_to_standard_error = false;
    window_start(setup);
    if (web_js_mount() != 0) host_note("the files kept in this browser could not be read");
    put_samples_beside();
    ::chdir(KEPT);
    // A page opened from a link opens its animation once the program runs; the page has all its
    // files now, and keeps them for use offline.
    web_js_started();
    run_program(1);
}
