// The editor's command line, read with CLI11 as the renderer reads its own: -h/--help and
// --version end at once, an unknown option or a bad value is a usage error with status 2, and the
// words that are no option name the animation file or select the joystick.
#include "hosts/sdl/command_line.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/animation/playback_draw.h"
#include "engine/cli/help_layout.h"

namespace {

constexpr const char* PROGRAM = "zavotel";
// Status for a word that parsed well but names a directory or a file that isn't there. EXIT_USAGE
// is for a line that can't be taken as written: a CLI11 parse error or a second animation file.
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

constexpr std::size_t OPTION_COLUMN = 26; // where the options' descriptions start

const char SUMMARY[] = "Draws line animations on an emulated 320 x 200 screen and plays them.";

// This tells the user the rule that classify applies, so a change to one belongs in the other.
const char DESCRIPTION[] =
    "A word ending in .zvt (in any case), or naming an existing file, is an animation file: it is "
    "recalled at start and its first frame shown, and its directory becomes the path of Store "
    "and Recall. Any other word selects the joystick instead of the mouse, as --joystick does.";

// ZAVOTEL_HOMEPAGE is joined to the text by the compiler, so it has to be a macro for a string
// literal, not a variable.
const char FOOTER[] =
    "In the window:\n"
    "  click               captures the mouse (the click itself is not passed on)\n"
    "  Ctrl+F10            releases the mouse\n"
    "  Alt+Enter, F11      toggle full screen\n"
    "  Ctrl+F5             saves the screen as zavotel-NNNN.png\n"
    "  Ctrl+F6, Ctrl+F7    write the animation as zavotel-NNNN.gif, .mp4\n"
    "  Ctrl+Z              undo; Ctrl+Shift+Z or Ctrl+Y redo\n"
    "  closing the window  quits\n"
    "Screenshots and animations go to the working directory.\n"
    "\n"
    "Report bugs at " ZAVOTEL_HOMEPAGE;

// Every option of the editor, in the order the help lists them. A new option is one more line.
void add_options(CLI::App& app, HostOptions& options) {
    app.add_flag("--joystick", options.joystick, "read the joystick instead of the mouse");
    app.add_flag("--fullscreen", options.fullscreen, "start full screen");
    app.add_flag("--screenshot-aspect", options.screenshot_aspect,
                 "Ctrl+F5 saves the picture as the monitor showed it, 640 x 480");
    app.add_option("--scale", options.scale,
                   "window of N times 320 x 240 pixels, 1 to 16 (default: the largest that fits "
                   "the desktop)")
        ->option_text("N")
        ->check(WHOLE_NUMBER)
        ->check(CLI::Range(1, 16));
    app.add_option("--mouse-speed", options.mouse_speed,
                   "pointer speed in percent, 1 to 1000 (default 100: the arrow moves with the "
                   "hand)")
        ->option_text("PERCENT")
        ->check(WHOLE_NUMBER)
        ->check(CLI::Range(1, 1000));
    // The callback runs only when the flag is given; otherwise options.sound keeps the value it
    // came in with.
    app.add_flag_callback(
        "--no-sound", [&options] { options.sound = false; },
        "keep every tone silent (the timing stays)");
    app.add_option("--pool-size", options.pool_kb,
                   "storage budget for the drawing in kilobytes, 16 to 1048576 (default 16384)")
        ->option_text("KB")
        ->check(WHOLE_NUMBER)
        ->check(CLI::Range(16L, 1048576L));
    // The help text spells out 1 to 60 by hand, while the check uses the constants: change them
    // together.
    app.add_option("--fps", options.fps, "playback speed in frames a second, 1 to 60 (default 12)")
        ->option_text("N")
        ->check(WHOLE_NUMBER)
        ->check(CLI::Range(FRAMES_PER_SECOND_MIN, FRAMES_PER_SECOND_MAX));
    app.add_flag("--recover", options.recover,
                 "start with the recovery copy of work that was never stored "
                 "($XDG_STATE_HOME/zavotel/, default ~/.local/state/zavotel/)");
    app.add_option("--trace", options.trace,
                   "show a PNG or JPEG picture faintly under the drawing, to draw over it (F4: "
                   "faint, strong, off); never part of the screen or the files")
        ->type_name("FILE");
    app.add_option_function<std::string>(
           "--renderer",
           [&options](const std::string& word) {
               // ValidationError is one of CLI11's parse errors, so throwing it here ends in the
               // ParseError handler of parse_command_line and gives a usage error with status 2.
               if (!parse_renderer_option(word.c_str(), &options.renderer))
                   throw CLI::ValidationError("--renderer", "needs auto, software or gpu");
           },
           "how the window is drawn: gpu (the graphics processor), software (the processor) or "
           "auto (the default: gpu where there is one)")
        ->option_text("WAY");
}

// Something must stand before the extension: "a.ZVT" passes, while ".zvt" alone, just four
// characters long, does not.
bool ends_in_zvt(const std::string& word) {
    const std::string extension = ".zvt";
    if (word.size() <= extension.size()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char c = word[word.size() - extension.size() + i];
        // Only the word's letters A to Z are lowered, whatever the locale; the extension is
        // already in small letters.
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != extension[i]) return false;
    }
    return true;
}

// A word that looks like a path: it has a separator, or its last part has an extension (a dot
// with a character on each side).
bool looks_like_path(const std::string& word) {
    const std::size_t separator = word.find_last_of("/\\");
    if (separator != std::string::npos) return true;
    const std::size_t dot = word.rfind('.');
    // "walk.txt" has its dot at 4 and more after it, so it counts; "walk." ends at its dot and
    // ".walk" starts with it, so neither does.
    return dot != std::string::npos && dot > 0 && dot + 1 < word.size();
}

enum class Word { animation, directory, missing, joystick };

// The order of the tests decides. A directory named "walk.zvt" is a directory, not an animation. A
// .zvt name counts as an animation even when no such file exists, so opening it is left to later
// code. Of the words that name nothing on disk, "old/walk" is reported as missing, so that a
// mistyped path does not quietly choose the joystick, while "left" selects it.
Word classify(const std::string& word) {
    // Passing an error code keeps status from throwing. The code itself is not read: after a
    // failure the status counts neither as a directory nor as existing, and the word goes on to
    // the tests of its spelling.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(word, error);
    if (std::filesystem::is_directory(status)) return Word::directory;
    if (ends_in_zvt(word) || std::filesystem::exists(status)) return Word::animation;
    if (looks_like_path(word)) return Word::missing;
    return Word::joystick;
}

std::string failure_line(const std::string& reason) {
    return std::string(PROGRAM) + ": " + reason + "\n";
}

// A usage error: the reason and where to read the options, as CLI11 puts its own.
CommandLine usage_error(const std::string& reason) {
    return {false, EXIT_USAGE, "",
            failure_line(reason) + "Run with --help for more information.\n"};
}

// Sorts the words into the animation file and the joystick's words.
CommandLine take_words(const std::vector<std::string>& words, HostOptions& options) {
    // The first bad word ends the loop, and what earlier words put into options stays there, so
    // options are complete only when the result is a success.
    for (const std::string& word : words) {
        switch (classify(word)) {
        case Word::directory:
            return {false, EXIT_FAILED, "",
                    failure_line(word + ": is a directory, not an animation file")};
        case Word::missing:
            return {false, EXIT_FAILED, "", failure_line(word + ": no such animation file")};
        case Word::animation:
            // Naming the same file twice is refused too, since only whether a file is already set
            // is checked.
            if (!options.file.empty()) return usage_error("only one animation file can be named");
            options.file = word;
            break;
        case Word::joystick:
            // Only the first such word is kept, for joystick_title to quote; the count covers them
            // all.
            if (options.words == 0) options.joystick_word = word;
            ++options.words;
            break;
        }
    }
    return {true, 0, "", ""};
}

} // namespace

// Declares the options, lets CLI11 parse the arguments into options and words, then has take_words
// sort the words. Help, version and failures come back as a result with false, a status and the
// text, the first two in the third field and failures in the fourth; nothing is printed here.
CommandLine parse_command_line(int argc, const char* const* argv, HostOptions& options) {
    CLI::App app{DESCRIPTION, PROGRAM};
    app.formatter(std::make_shared<HelpLayout>(SUMMARY, OPTION_COLUMN));
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", std::string(PROGRAM) + " " + ZAVOTEL_VERSION,
                         "print the version and exit");
    app.footer(FOOTER);
    // CLI11 keeps a reference to this vector and to options and fills them during parse, so both
    // must outlive that call.
    std::vector<std::string> words;
    app.add_option("FILE.zvt|WORD", words,
                   "the animation file to open, or any other word for the joystick")
        ->option_text(" ");
    add_options(app, options);
    // CallForHelp and CallForVersion derive from ParseError, so their handlers must come first;
    // otherwise --help would end as a usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {false, 0, app.help(), ""};
    } catch (const CLI::CallForVersion& e) {
        return {false, 0, std::string(e.what()) + "\n", ""};
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what());
    }
    // Words are looked up on disk only after the parse has succeeded, so --help beside a missing
    // file still prints the help.
    return take_words(words, options);
}

bool joystick_chosen(const HostOptions& options) {
    return options.joystick || options.words > 0;
}

// Meant for when joystick_chosen is true: without words it takes --joystick as the reason and does
// not check the flag. When both were given, the word is the one named.
std::string joystick_title(const HostOptions& options) {
    if (options.words == 0) return "joystick; start without --joystick to use the mouse";
    return "joystick, chosen by the word \"" + options.joystick_word +
           "\"; start without it to use the mouse";
}
