// The editor's entry: reads the host options, opens the window, the sound and the pointer, runs
// the program until it ends and gives its status back to the system.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <langinfo.h>

#include "editor/port/editor_port.h"
#include "editor/shell/shell.h"
#include "editor/window/animation_export.h"
#include "editor/window/window.h"
#include "engine/document/pool.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/trace_picture.h"

namespace {

// Where the recovery copy lives: $XDG_STATE_HOME/zavotel/ when that is an absolute path, else
// ~/.local/state/zavotel/; "" without a home.
std::string recovery_directory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/zavotel/";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    return std::string(home) + "/.local/state/zavotel/";
}

bool set_in_environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Starts SDL's video on a real display. Unless the user names a video driver, only the desktop's
// display servers count: SDL's window-less fallback drivers would run the editor unseen.
bool open_display() {
    bool driver_chosen = set_in_environment("SDL_VIDEODRIVER");
    if (!driver_chosen) {
        if (!set_in_environment("DISPLAY") && !set_in_environment("WAYLAND_DISPLAY")) {
            return false;
        }
        if (!set_in_environment("WAYLAND_DISPLAY")) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool window_less = driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
                       std::strcmp(driver, "dummy") == 0;
    if (window_less && !driver_chosen) {
        SDL_Quit();
        return false;
    }
    return true;
}

// Whether the locale's character set is UTF-8, so that the title may hold a dash.
bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
}

void shut_down() {
    // An export still being written is finished first.
    export_wait();
    audio_close();
    input_close();
    video_close();
    SDL_Quit();
}

} // namespace

double host_now_ms() {
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(frequency);
}

void host_end_program(int status) {
    throw ProgramEnd{status};
}

int main(int argc, char** argv) {
    // The character set of the user's locale, for the window title; numbers stay in the C form.
    std::setlocale(LC_CTYPE, "");
    HostOptions host_options;
    const CommandLine command_line = parse_command_line(argc, argv, host_options);
    std::fputs(command_line.out.c_str(), stdout);
    std::fputs(command_line.err.c_str(), stderr);
    if (!command_line.run) {
        return command_line.status;
    }
    if (!open_display()) {
        std::fprintf(stderr, "zavotel: no display found (DISPLAY is not set or the display "
                             "cannot be opened)\n");
        return 1;
    }
    WindowSetup setup;
    setup.state_directory = recovery_directory();
    setup.recover = host_options.recover;
    setup.recovery_hint = "unsaved work was kept in {copy}: start with --recover";
    setup.screenshot_aspect = host_options.screenshot_aspect;
    setup.fps = host_options.fps;
    setup.utf8_title = locale_is_utf8();
    window_start(setup);
    if (!host_options.trace.empty()) trace_picture_load(host_options.trace.c_str());
    const bool joystick = joystick_chosen(host_options);
    if (!video_open(host_options, joystick_title(host_options))) {
        SDL_Quit();
        return 1;
    }
    if (host_options.pool_kb > 0) {
        pool_set_budget(static_cast<std::size_t>(host_options.pool_kb) * 1024u);
    }
    input_open(joystick, host_options.mouse_speed);
    if (host_options.sound) {
        audio_open();
    }
    int status = 0;
    try {
        run_program(joystick ? 2 : 1,
                    host_options.file.empty() ? nullptr : host_options.file.c_str());
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    shut_down();
    return status;
}
