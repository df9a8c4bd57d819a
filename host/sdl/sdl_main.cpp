// The editor's entry: reads the host options, opens the window, the sound and the pointer, runs
// the program until it ends and gives its status back to the system.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "animation/playback_draw.h"
#include "document/pool.h"
#include "host/host.h"
#include "host/sdl/sdl_host.h"
#include "editor/files/recovery.h"
#include "editor/shell/shell.h"

// Turns the command line into host_options, brings up the display, window, input and sound, then
// hands control to run_program. Options are parsed before SDL is touched, so help, version and a
// bad command line finish without a window. host_options is shared with the rest of the host, so
// it has to be filled before the parts that read it start. The program ends either by run_program
// returning or by host_end_program throwing a ProgramEnd that main catches; both ways lead through
// shut_down to the exit status.
HostOptions host_options;

namespace {

const char USAGE[] =
    "usage: zavotel [options] [FILE.zvt] [word ...]\n"
    "Draws line animations and plays them. A word ending in .zvt (in any case) names an\n"
    "animation file: it is recalled at start and its first frame shown, and its directory\n"
    "becomes the path of Store and Recall. Any other word selects the joystick instead of the\n"
    "mouse.\n"
    "\n"
    "options:\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "  --joystick          read the joystick instead of the mouse\n"
    "  --fullscreen        start full screen\n"
    "  --screenshot-aspect Ctrl+F5 saves the picture as the monitor showed it (640 x 480)\n"
    "                      instead of its exact pixels (320 x 200, or 640 x 200 mono)\n"
    "  --scale N           window of N times 320 x 240 pixels (1 to 16; default: the largest\n"
    "                      that fits the desktop)\n"
    "  --mouse-speed PCT   pointer speed in percent (1 to 1000, default 100: the arrow moves\n"
    "                      with the hand)\n"
    "  --no-sound          keep every tone silent (the timing stays)\n"
    "  --pool-size KB      storage budget for the drawing in kilobytes (16 to 1048576,\n"
    "                      default 16384)\n"
    "  --fps N             playback speed in frames a second (1 to 60, default 12)\n"
    "  --recover           start with the recovery copy of work that was never stored\n"
    "                      ($XDG_STATE_HOME/zavotel/, default ~/.local/state/zavotel/)\n"
    "\n"
    "in the window:\n"
    "  click               captures the mouse (the click itself is not passed on)\n"
    "  Ctrl+F10            releases the mouse\n"
    "  Alt+Enter, F11      toggle full screen\n"
    "  Ctrl+F5             saves the screen as zavotel-NNNN.png in the working directory\n"
    "  Ctrl+Z              undo; Ctrl+Shift+Z or Ctrl+Y redo\n"
    "  closing the window  quits\n";

// main maps exit_ok to status 0 and bad to status 2; only run goes on to open the display.
enum class ParseResult { run, exit_ok, bad };

// Where the recovery copy lives: $XDG_STATE_HOME/zavotel/ when that is an absolute path, else
// ~/.local/state/zavotel/; "" without a home.
std::string recovery_directory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/zavotel/";
    const char* home = std::getenv("HOME");
    // A relative HOME counts as no home, so the recovery path can't depend on the working
    // directory.
    if (home == nullptr || home[0] != '/') return "";
    return std::string(home) + "/.local/state/zavotel/";
}

// A whole decimal number from lo to hi, nothing else.
bool parse_whole(const char* text, long lo, long hi, long* value) {
    // Null arrives when the option is the last argument and has no value, empty text when it is
    // written as "--scale=".
    if (text == nullptr || *text == '\0') {
        return false;
    }
    long v = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        v = v * 10 + (*p - '0');
        // Checking after every digit keeps v at or below hi before the next multiplication, so a
        // very long number is refused before it can overflow. With hi = 16, "17" gives 1, then 17,
        // and stops there.
        if (v > hi) {
            return false;
        }
    }
    if (v < lo) {
        return false;
    }
    *value = v;
    return true;
}

// A word ending in ".zvt", in any case, names an animation file.
bool names_animation_file(const std::string& word) {
    const std::string extension = ".zvt";
    // A bare ".zvt" has no name before the extension, so it counts as an ordinary word and selects
    // the joystick.
    if (word.size() <= extension.size()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char c = word[word.size() - extension.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != extension[i]) return false;
    }
    return true;
}

void complain(const std::string& line) {
    std::fprintf(stderr, "zavotel: %s\n%s", line.c_str(), USAGE);
}

// An option that takes a number; lo and hi are both allowed values.
struct ValueOption {
    const char* name;
    long lo, hi;
    const char* what; // how the complaint names a good value
};

// A new row also needs its own branch in apply_value, whose last else takes any other name as the
// pool size. The ranges are spelled out again in these texts and in USAGE, so they have to change
// together.
const ValueOption VALUE_OPTIONS[] = {
    {"--scale", 1, 16, "a whole number from 1 to 16"},
    {"--mouse-speed", 1, 1000, "a whole number of percent from 1 to 1000"},
    {"--pool-size", 16, 1048576, "a whole number of kilobytes from 16 to 1048576"},
    {"--fps", FRAMES_PER_SECOND_MIN, FRAMES_PER_SECOND_MAX,
     "a whole number of frames a second from 1 to 60"},
};

// Expects a value already checked against the option's range, which is why the narrowing to int
// loses nothing.
void apply_value(const ValueOption& option, long value) {
    if (std::strcmp(option.name, "--scale") == 0) {
        host_options.scale = static_cast<int>(value);
    } else if (std::strcmp(option.name, "--mouse-speed") == 0) {
        host_options.mouse_speed = static_cast<int>(value);
    } else if (std::strcmp(option.name, "--fps") == 0) {
        host_options.fps = static_cast<int>(value);
    } else {
        host_options.pool_kb = value;
    }
}

// Works from left to right and stops at the first help, version or error: "--help --bogus" prints
// the help and succeeds, while "--bogus --help" complains. A repeated numeric option keeps its
// last value.
ParseResult parse_options(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Only a double dash marks an option, so "-x" is counted as a word and selects the
        // joystick.
        if (arg.rfind("--", 0) != 0) {
            if (!names_animation_file(arg)) {
                ++host_options.words;
            } else if (host_options.file == nullptr) {
                // Points into argv, which lasts as long as the program; arg is gone at the end of
                // this pass.
                host_options.file = argv[i];
            } else {
                complain("only one animation file can be named");
                return ParseResult::bad;
            }
            continue;
        }
        std::string name = arg;
        const char* value = nullptr;
        std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = arg.substr(0, equals);
            // For "--scale=3" the sign is at index 7, so value points at index 8, the "3".
            value = argv[i] + equals + 1;
        }
        if (name == "--help" || name == "--version" || name == "--fullscreen" ||
            name == "--no-sound" || name == "--screenshot-aspect" ||
            name == "--joystick" || name == "--recover") {
            if (value != nullptr) {
                complain(name + " takes no value");
                return ParseResult::bad;
            }
            if (name == "--help") {
                std::fputs(USAGE, stdout);
                return ParseResult::exit_ok;
            }
            if (name == "--version") {
                std::puts("zavotel " ZAVOTEL_VERSION);
                return ParseResult::exit_ok;
            }
            if (name == "--fullscreen") {
                host_options.fullscreen = true;
            } else if (name == "--screenshot-aspect") {
                host_options.screenshot_aspect = true;
            } else if (name == "--joystick") {
                host_options.joystick = true;
            } else if (name == "--recover") {
                host_options.recover = true;
            } else {
                // --no-sound is the only name left at this point.
                host_options.sound = false;
            }
            continue;
        }
        const ValueOption* option = nullptr;
        for (const ValueOption& o : VALUE_OPTIONS) {
            if (name == o.name) {
                option = &o;
            }
        }
        if (option == nullptr) {
            complain("unknown option " + name);
            return ParseResult::bad;
        }
        // The next argument is taken whatever it looks like: "--scale --fullscreen" uses up
        // --fullscreen as the value and then fails as a number.
        if (value == nullptr && i + 1 < argc) {
            value = argv[++i];
        }
        long number = 0;
        if (!parse_whole(value, option->lo, option->hi, &number)) {
            complain(name + " needs " + option->what);
            return ParseResult::bad;
        }
        apply_value(*option, number);
    }
    return ParseResult::run;
}

// A variable that is set but empty counts as not set.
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
            // With only DISPLAY set, SDL is held to X11. The hint has to be in place before
            // SDL_Init, which picks the driver.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool window_less = driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
                       std::strcmp(driver, "dummy") == 0;
    // A window-less driver passes only when SDL_VIDEODRIVER asked for it.
    if (window_less && !driver_chosen) {
        SDL_Quit();
        return false;
    }
    return true;
}

// Input closes before the video so that the pointer is released while the window still exists, and
// SDL_Quit comes last because the others still use SDL. With --no-sound, audio_close runs without
// an audio_open before it.
void shut_down() {
    audio_close();
    input_close();
    video_close();
    SDL_Quit();
}

} // namespace

double host_now_ms() {
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    // Converting to double before multiplying avoids integer overflow. The starting point is
    // arbitrary, so only differences between two readings mean anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(frequency);
}

// Throwing unwinds the program's frames, so their destructors run and main still reaches
// shut_down. It must be called from inside run_program on the main thread, as the only handler is
// around that call.
void host_end_program(int status) {
    throw ProgramEnd{status};
}

int main(int argc, char** argv) {
    // The character set of the user's locale, for the window title; numbers stay in the C form.
    std::setlocale(LC_CTYPE, "");
    switch (parse_options(argc, argv)) {
    case ParseResult::exit_ok:
        return 0;
    case ParseResult::bad:
        return 2;
    case ParseResult::run:
        break;
    }
    if (!open_display()) {
        std::fprintf(stderr, "zavotel: no display found (DISPLAY is not set or the display "
                             "cannot be opened)\n");
        return 1;
    }
    if (!video_open()) {
        // shut_down isn't reached from here, so SDL is closed directly.
        SDL_Quit();
        return 1;
    }
    // Zero means the option was not given and leaves the budget alone. Kilobytes become bytes: 16
    // gives 16384.
    if (host_options.pool_kb > 0) {
        pool_set_budget(static_cast<std::size_t>(host_options.pool_kb) * 1024u);
    }
    if (host_options.fps > 0) {
        playback.frames_per_second = host_options.fps;
    }
    const bool joystick = host_options.joystick || host_options.words > 0;
    // Comes after video_open because joystick mode updates the window title.
    input_open(joystick);
    if (host_options.sound) {
        audio_open();
    }
    recovery_set_directory(recovery_directory().c_str());
    recovery_request(host_options.recover);
    // Stays 0 when run_program returns without a ProgramEnd.
    int status = 0;
    try {
        run_program(joystick ? 2 : 1, host_options.file);
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    shut_down();
    return status;
}
