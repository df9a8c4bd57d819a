/*
 * Converts SVG drawings into one animation file and keeps going through all inputs so that a
 * single run names every problem. The options are parsed and checked first; each file is then
 * read, imported into frames and cut to the object limit, and the list is cut to the frame limit.
 * What is left is replayed through the engine's global document, encoded into memory and written
 * last, so a run that fails earlier never touches the output file. A shared problem record decides
 * whether losses stop the writing.
 */
#include "tools/import_tool.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/cli/help_layout.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "engine/engine.h"
#include "engine/port/engine_port.h"
#include "engine/storage/animation_file.h"
#include "engine/storage/file_io.h"
#include "tools/svg_import.h"

namespace {

constexpr const char* PROGRAM = "zavotel-import";
// The exit statuses: 1 when nothing could be written, 2 for a bad command line. A run with
// --keep-going that left things out but wrote its file still returns 0.
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
// The largest SVG file read.
constexpr std::size_t MOST_INPUT_BYTES = 256u * 1024u * 1024u;
// How many of the things left out a message names before it counts the rest.
constexpr std::size_t NAMED_AT_MOST = 5;

struct Options {
    std::vector<std::string> inputs;
    std::string output;
    bool layers = false;
    double tolerance = 0.5;
    // Stays empty unless --box is given; the import settings then keep their own default box.
    std::vector<int> box;
    bool keep_going = false;
};

void print_error(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, text.c_str());
}

// Returns the status instead of exiting, so a caller can return it directly; it is also handed to
// the option parser for its own errors.
int usage_error(const std::string& text) {
    print_error(text);
    std::fputs("Run with --help for more information.\n", stderr);
    return EXIT_USAGE;
}

bool ends_with_zvt(const std::string& path) {
    // A bare ".zvt" has no name before the ending and is refused.
    if (path.size() <= 4) return false;
    // The comparison ignores case, so "walk.ZVT" passes. The cast to unsigned char is needed
    // because tolower is undefined for negative values, which bytes above 127 can be.
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".zvt";
}

// "a, b, c and 2 more": the first few names of a list.
std::string named(const std::vector<std::string>& names) {
    std::string text;
    const std::size_t shown = std::min(names.size(), NAMED_AT_MOST);
    for (std::size_t i = 0; i < shown; i++) {
        // " and " joins the last name only when the list is complete: three names give "a, b and
        // c", while seven give "a, b, c, d, e and 2 more", the final "and" being left to the
        // count.
        if (i > 0) text += i + 1 == shown && shown == names.size() ? " and " : ", ";
        text += names[i];
    }
    if (names.size() > shown) text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

// One frame to be written, and where it came from.
struct Frame {
    ImportFrame frame;
    std::string source; // "walk.svg", or "walk.svg, the layer "legs" <g id="layer2"> (line 9)"
};

// The problems found: with --keep-going they are warnings and what is left is written; without,
// they are errors and nothing is written.
struct Problems {
    bool keep_going;
    // Once set it stays set, with --keep-going too, where it no longer stops the writing.
    bool any = false;
    void report(const std::string& text) {
        any = true;
        print_error(keep_going ? "warning: " + text : text);
    }
};

// The objects past the 49 of a frame, left out and named.
void limit_objects(Frame& f, Problems& problems) {
    std::vector<ImportObject>& objects = f.frame.objects;
    if (objects.size() <= static_cast<std::size_t>(MAX_OBJECTS)) return;
    std::vector<std::string> names;
    for (std::size_t i = MAX_OBJECTS; i < objects.size(); i++) {
        // A shape may span several objects, numbered by `part` from 0. If the first object cut has
        // a part above 0, its shape began within the limit, so it is named once as "the rest of";
        // its later parts add nothing, since the list is no longer empty. With a shape's parts 0
        // to 2 at indexes 48 to 50, the message counts 2 objects but holds one name.
        if (names.empty() && objects[i].part > 0)
            names.push_back("the rest of " + objects[i].source);
        else if (objects[i].part == 0)
            names.push_back(objects[i].source);
    }
    problems.report(f.source + ": " + std::to_string(objects.size()) + " objects, " +
                    std::to_string(objects.size() - MAX_OBJECTS) + " more than the " +
                    std::to_string(MAX_OBJECTS) + " a frame holds; left out: " + named(names));
    // Only after the names are taken, as they come from the entries dropped here.
    objects.resize(MAX_OBJECTS);
}

// The frames as the document, through the workspace, close_object and store_frame, as the editor
// makes them. False when the pool runs out (reported by the document).
bool build_document(const std::vector<Frame>& frames) {
    engine_init();
    // The pool's need is summed before anything is stored: a table of entries for each frame, and
    // for each object its segments plus one record for a seed, counted whether or not it has one.
    std::size_t need = 0;
    for (const Frame& f : frames) {
        need += pool_charge(f.frame.objects.size() * sizeof(ObjectEntry));
        for (const ImportObject& object : f.frame.objects)
            need += pool_charge((object.segments.size() + 1) * sizeof(Segment));
    }
    // The budget is never set below the default; only a large import raises it.
    pool_set_budget(std::max(POOL_DEFAULT_BUDGET, need));
    Workspace& ws = doc.workspace;
    for (const Frame& f : frames) {
        for (const ImportObject& object : f.frame.objects) {
            empty_workspace();
            for (const Segment& s : object.segments)
                ws.records[ws.seg_count++] = s;
            if (object.seeded) {
                // The seed goes in as one more record after the segments, and seed_count tells how
                // many of the two fill colours are not 0: colours 3 and 0 give 1.
                ws.records[ws.seg_count++] = object.seed;
                ws.fill_color1 = object.fill_color1;
                ws.fill_color2 = object.fill_color2;
                ws.seed_count =
                    static_cast<uint8_t>((object.fill_color1 != 0) + (object.fill_color2 != 0));
            }
            if (close_object() != 0) return false;
        }
        if (store_frame() != 0) return false;
        // The next frame must start with an empty object table, or it would also hold this one's
        // objects. Removing from the end keeps the remaining indexes valid.
        while (doc.objects.object_count > 0)
            remove_object(doc.objects.object_count - 1);
    }
    return true;
}

} // namespace

// The engine's failure reports arrive here from the program's report_failure. They are printed
// only: they don't count as problems, so they don't change the exit status by themselves.
void import_tool_warning(const char* message) {
    print_error(std::string("warning: ") + message);
}

int run_import_tool(int argc, char** argv) {
    Options o;
    CLI::App app{"Turns SVG drawings into an animation file: each file a frame, in the order "
                 "given; each shape one object of straight segments.",
                 PROGRAM};
    app.set_version_flag("--version", std::string(PROGRAM) + " " + ZAVOTEL_VERSION);
    app.add_option("FILE.svg", o.inputs, "the drawings, one frame each")->required();
    app.add_option("-o,--output", o.output, "required; the animation file, ending in .zvt")
        ->required();
    app.add_flag("--layers", o.layers,
                 "each top-level group (an editor's layer) or lone shape of a file is a frame");
    app.add_option("--tolerance", o.tolerance,
                   "how far a straight piece of a curve or arc may stray from it, in screen "
                   "pixels, 0.01..10, default 0.5")
        ->check(CLI::Range(0.01, 10.0));
    app.add_option("--box", o.box,
                   "X,Y,W,H: the part of the screen each drawing is fitted into with its aspect "
                   "kept, default 0,0,320,200")
        ->delimiter(',')
        ->expected(4);
    app.add_flag("--keep-going", o.keep_going,
                 "write what fits when a frame has more than 49 objects, there are more than 500 "
                 "frames or a file cannot be read; what is left out is named either way");
    // A status of 0 or more means the parser has already answered, and the run ends with it; a
    // negative one lets the import go on.
    if (const int status = parse_or_answer(app, argc, argv, usage_error); status >= 0)
        return status;
    if (!ends_with_zvt(o.output))
        return usage_error(o.output + ": the output name must end in .zvt");
    ImportSettings settings;
    settings.tolerance = o.tolerance;
    settings.layers = o.layers;
    if (!o.box.empty()) {
        if (o.box.size() != 4 || o.box[2] < 1 || o.box[3] < 1 || o.box[2] > 32767 ||
            o.box[3] > 255 || o.box[0] < -32768 || o.box[0] > 32767 || o.box[1] < 0 ||
            o.box[1] > 255)
            return usage_error("--box takes X,Y,W,H: a width and height of 1 or more within the "
                               "x and y a segment holds (y 0..255)");
        settings.box = {o.box[0], o.box[1], o.box[2], o.box[3]};
    }

    engine_init();
    Problems problems{o.keep_going};
    std::vector<Frame> frames;
    for (const std::string& input : o.inputs) {
        std::vector<uint8_t> bytes;
        FileFailure failure{};
        if (file_read_whole(input.c_str(), MOST_INPUT_BYTES, bytes, failure) != 0) {
            problems.report(input + ": cannot be read (" + failure.reason + ")");
            continue;
        }
        const SvgImport read = import_svg(std::string(bytes.begin(), bytes.end()), settings);
        if (!read.read) {
            problems.report(input + ": " + read.error);
            continue;
        }
        // Printed directly and not reported as problems, so an importer's warning doesn't stop the
        // file from being written without --keep-going.
        for (const std::string& warning : read.warnings)
            print_error("warning: " + input + ": " + warning);
        for (const ImportFrame& frame : read.frames) {
            Frame f{frame, frame.source.empty() ? input : input + ", " + frame.source};
            limit_objects(f, problems);
            frames.push_back(std::move(f));
        }
    }
    // Frames are cut from the end, so the drawings given last are the ones lost.
    if (frames.size() > static_cast<std::size_t>(MAX_FRAMES)) {
        std::vector<std::string> names;
        for (std::size_t i = MAX_FRAMES; i < frames.size(); i++)
            names.push_back(frames[i].source);
        problems.report(std::to_string(frames.size()) + " frames, " +
                        std::to_string(frames.size() - MAX_FRAMES) + " more than the " +
                        std::to_string(MAX_FRAMES) +
                        " an animation holds; left out: " + named(names));
        frames.resize(MAX_FRAMES);
    }
    // Checked only after all inputs and both limits, so that the user sees the whole list of
    // problems at once.
    if (problems.any && !o.keep_going) {
        print_error(o.output + ": not written (--keep-going writes what fits)");
        return EXIT_FAILED;
    }
    // Reached when --keep-going has skipped every input, or when the files read gave no frames.
    if (frames.empty()) {
        print_error(o.output + ": not written: no drawing could be read");
        return EXIT_FAILED;
    }
    if (!build_document(frames)) {
        print_error(o.output + ": not written: the drawings do not fit in memory");
        return EXIT_FAILED;
    }
    std::vector<uint8_t> animation;
    encode_animation(animation);
    FileFailure failure{};
    if (file_write_whole(o.output.c_str(), animation.data(), animation.size(), failure) != 0) {
        print_error(o.output + ": cannot be written (" + failure.reason + ")");
        return EXIT_FAILED;
    }
    return 0;
}
