// The editor's command line: each form a user types, its status and the first line it prints,
// and what the words choose (the animation file, the joystick).
#include <string>
#include <vector>

#include "hosts/sdl/command_line.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

const std::string SAMPLES = ZAVOTEL_SAMPLES_DIR;

struct Parsed {
    CommandLine result;
    HostOptions options;
};

// The words are taken by value, so putting the program name in at argv[0] leaves the caller's list
// alone. The pointers in argv point into these strings, so words must not change once they are
// collected. They are gone after the return, so what the tests read from options later must not
// point into argv.
Parsed parse(std::vector<std::string> words) {
    words.insert(words.begin(), "zavotel");
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    Parsed parsed;
    parsed.result = parse_command_line(static_cast<int>(argv.size()), argv.data(), parsed.options);
    return parsed;
}

// Takes standard output if anything was printed there, else the error text. Without a newline find
// gives npos and substr returns the whole text; with both empty the result is empty.
std::string first_line(const CommandLine& result) {
    const std::string& text = result.out.empty() ? result.err : result.out;
    return text.substr(0, text.find('\n'));
}

using CommandLineTest = ZavotelTest;

TEST_F(CommandLineTest, EachFormGivesItsStatusAndFirstLine) {
    struct Case {
        std::vector<std::string> args;
        bool run;
        int status;
        std::string first; // the start of the first line printed; empty: nothing printed
    };
    // Three outcomes are told apart: status 0 either runs the editor in silence or prints the help
    // or version without running, status 1 refuses a file word that cannot be used, and status 2
    // is a usage error. The last row shows that "--" ends the options: "-stick" after it is a
    // plain word, while "-x" alone is refused.
    const Case cases[] = {
        {{}, true, 0, ""},
        {{"-h"}, false, 0, "Usage: zavotel [OPTIONS]"},
        {{"--help"}, false, 0, "Usage: zavotel [OPTIONS]"},
        {{"--version"}, false, 0, std::string("zavotel ") + ZAVOTEL_VERSION},
        {{"-x"}, false, 2, "zavotel: The following argument was not expected: -x"},
        {{"--bogus"}, false, 2, "zavotel: The following argument was not expected: --bogus"},
        {{"--scale", "17"}, false, 2, "zavotel: --scale: Value 17 not in range"},
        {{"--fps", "fast"}, false, 2, "zavotel: --fps: fast is not a number"},
        {{"--scale", "2x"}, false, 2, "zavotel: --scale: 2x is not a number"},
        {{"--fps", "61"}, false, 2, "zavotel: --fps: Value 61 not in range"},
        {{"--pool-size"}, false, 2, "zavotel: --pool-size"},
        {{"--renderer", "software"}, true, 0, ""},
        {{"--renderer", "fast"}, false, 2, "zavotel: --renderer: needs auto, software or gpu"},
        {{SAMPLES + "/WALK4.zvt"}, true, 0, ""},
        {{"gone.ZVT"}, true, 0, ""}, // a missing .zvt starts empty with "Can't open file"
        {{SAMPLES + "/walk4.gif"}, true, 0, ""},
        {{SAMPLES + "/WALK4"}, false, 1, "zavotel: " + SAMPLES + "/WALK4: no such animation file"},
        {{"walk.txt"}, false, 1, "zavotel: walk.txt: no such animation file"},
        {{"anim\\walk"}, false, 1, "zavotel: anim\\walk: no such animation file"},
        {{SAMPLES}, false, 1, "zavotel: " + SAMPLES + ": is a directory, not an animation file"},
        {{"a.zvt", "b.zvt"}, false, 2, "zavotel: only one animation file can be named"},
        {{"stick"}, true, 0, ""},
        {{"--", "-stick"}, true, 0, ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        const Parsed parsed = parse(c.args);
        EXPECT_EQ(parsed.result.run, c.run);
        EXPECT_EQ(parsed.result.status, c.status);
        // Only the start is compared, so a row may leave out the end of a message. An empty first
        // would match any output here, which is why the next check is needed.
        EXPECT_EQ(first_line(parsed.result).substr(0, c.first.size()), c.first);
        // Ties silence to the table both ways: a row with an empty first must print on neither
        // stream, and a row with a text must print on one of them.
        EXPECT_EQ(c.first.empty(), parsed.result.out.empty() && parsed.result.err.empty());
        // A usage error is the reason and the hint to --help, never the whole usage.
        if (c.status == 2) {
            // If the error had no newline, npos + 1 would wrap to 0 and the whole message would be
            // compared with the hint, so a missing second line fails too.
            EXPECT_EQ(parsed.result.err.substr(parsed.result.err.find('\n') + 1),
                      "Run with --help for more information.\n");
        }
    }
}

TEST_F(CommandLineTest, TheHelpHasTheUsualLayout) {
    const std::string help = parse({"--help"}).result.out;
    EXPECT_EQ(help_layout_fault(help, "zavotel"), "") << help;
    // The newline and two spaces pin the option to the start of its own line, so a mention of
    // --fps inside other text does not count.
    EXPECT_NE(help.find("\n  --fps N "), std::string::npos) << help;
}

TEST_F(CommandLineTest, WordsChooseTheFileOrTheJoystick) {
    const Parsed file = parse({"--fps", "30", SAMPLES + "/walk4.gif"});
    EXPECT_EQ(file.options.file, SAMPLES + "/walk4.gif");
    EXPECT_EQ(file.options.fps, 30);
    EXPECT_FALSE(joystick_chosen(file.options));

    // Of the three words x.zvt becomes the file, though it is not first, and the other two are
    // counted: words is 2.
    const Parsed words = parse({"stick", "x.zvt", "more"});
    EXPECT_EQ(words.options.file, "x.zvt");
    EXPECT_EQ(words.options.words, 2);
    EXPECT_TRUE(joystick_chosen(words.options));
    EXPECT_EQ(joystick_title(words.options),
              "joystick, chosen by the word \"stick\"; start without it to use the mouse");

    // The value is joined with "=" here, where the table gives it as a separate word. The title
    // depends on whether a word or the option chose the joystick.
    const Parsed option = parse({"--joystick", "--no-sound", "--scale=3"});
    EXPECT_TRUE(joystick_chosen(option.options));
    EXPECT_FALSE(option.options.sound);
    EXPECT_EQ(option.options.scale, 3);
    EXPECT_EQ(joystick_title(option.options),
              "joystick; start without --joystick to use the mouse");
}

} // namespace
