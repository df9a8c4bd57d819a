#include "tools/render_tool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/animation/playback_draw.h"
#include "engine/cli/help_layout.h"
#include "engine/devices/display.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "engine/engine.h"
#include "engine/pictures/frame_sequence.h"
#include "engine/pictures/render_frames.h"
#include "engine/pictures/render_images.h"
#include "engine/port/engine_port.h"
#include "engine/storage/animation_file.h"
#include "engine/storage/file_io.h"
#include "engine/video/video_output.h"

namespace {

constexpr const char* PROGRAM = "zavotel-render";
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int PALETTE_DEFAULT = COLOUR_REGISTER_COLOUR + 1;
// The reason given when the encoder fails.
constexpr const char* NOT_ENCODED = "the picture could not be encoded";
// --pool-size, in kilobytes, as the editor takes it.
constexpr int POOL_KB_MIN = 16;
constexpr int POOL_KB_MAX = 1048576;
// The progress line appears once a render has run this long, and is renewed this often.
constexpr auto PROGRESS_AFTER = std::chrono::milliseconds(250);
constexpr auto PROGRESS_EVERY = std::chrono::milliseconds(100);

enum class Format { gif, png, svg, bsv, mp4, webm, apng, webp };

// The input file while it is read into the document, for the warnings the engine reports then.
std::string reading;

struct Options {
    std::string input;
    std::string output;
    int frame = 0; // 0: every frame
    bool frame_given = false;
    int fps = FRAMES_PER_SECOND_DEFAULT;
    int interp = 0;
    bool merge = false;
    bool mono = false;
    int palette = PALETTE_DEFAULT;
    int scale = 1;
    bool aspect = false;
    bool size_given = false; // --scale or --aspect: videos take them as given
    int loop = 1;            // a video holds the animation this many times
    bool loop_given = false; // an APNG or WebP plays --loop times; else for ever
    bool animated = false;   // a .png is one animated PNG
    bool quiet = false;
    int pool_kb = 0; // 0: the pool is sized for the file
};

// An output path with at most one number in it: the text before, the printf-style conversion's
// zero padding and width, and the text after ("%%" stands for one '%').
struct OutputPattern {
    std::string before;
    std::string after;
    bool numbered = false;
    bool zero_pad = false;
    int width = 0;
};

bool has_extension(const std::string& path, const char* extension) {
    const std::size_t n = std::char_traits<char>::length(extension);
    if (path.size() <= n) return false;
    for (std::size_t i = 0; i < n; i++) {
        const char c =
            static_cast<char>(std::tolower(static_cast<unsigned char>(path[path.size() - n + i])));
        if (c != extension[i]) return false;
    }
    return true;
}

bool output_format(const std::string& path, Format* format) {
    const struct {
        const char* extension;
        Format format;
    } known[] = {{".gif", Format::gif},   {".png", Format::png},  {".svg", Format::svg},
                 {".bsv", Format::bsv},   {".mp4", Format::mp4},  {".webm", Format::webm},
                 {".apng", Format::apng}, {".webp", Format::webp}};
    for (const auto& k : known) {
        if (!has_extension(path, k.extension)) continue;
        *format = k.format;
        return true;
    }
    return false;
}

// Reads `path` as a pattern; false with `why` set when it holds a '%' that is neither "%%" nor
// one conversion of the form %d, %Nd or %0Nd (N at most two digits).
bool parse_pattern(const std::string& path, OutputPattern& pattern, std::string& why) {
    std::string* text = &pattern.before;
    for (std::size_t i = 0; i < path.size(); i++) {
        if (path[i] != '%') {
            *text += path[i];
            continue;
        }
        if (i + 1 < path.size() && path[i + 1] == '%') {
            *text += '%';
            i++;
            continue;
        }
        std::size_t j = i + 1;
        const bool zero = j < path.size() && path[j] == '0';
        if (zero) j++;
        int width = 0, digits = 0;
        while (j < path.size() && std::isdigit(static_cast<unsigned char>(path[j])) && digits < 2) {
            width = width * 10 + (path[j] - '0');
            j++;
            digits++;
        }
        if (j >= path.size() || path[j] != 'd') {
            why = "the output name may hold only %d, %Nd or %0Nd (and %% for a percent sign)";
            return false;
        }
        if (pattern.numbered) {
            why = "the output name holds more than one %d";
            return false;
        }
        pattern.numbered = true;
        pattern.zero_pad = zero;
        pattern.width = width;
        text = &pattern.after;
        i = j;
    }
    return true;
}

std::string pattern_path(const OutputPattern& pattern, int number) {
    if (!pattern.numbered) return pattern.before;
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < pattern.width)
        digits.insert(0, pattern.width - digits.size(), pattern.zero_pad ? '0' : ' ');
    return pattern.before + digits + pattern.after;
}

void print_error(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, text.c_str());
}

// A usage error: the reason and where to read the options, as CLI11 puts its own; the whole
// usage is printed only for --help.
int usage_error(const std::string& text) {
    print_error(text);
    std::fputs("Run with --help for more information.\n", stderr);
    return EXIT_USAGE;
}

void ignore_entry(const HostDirEntry&, void*) {}

constexpr std::size_t OPTION_COLUMN = 22; // where the options' descriptions start

const char SUMMARY[] =
    "Turns an animation file into an animated GIF, an MP4 or WebM video, or images.";
const char DESCRIPTION[] =
    "The frames are drawn exactly as the editor plays them. An animated PNG (.apng) or "
    "WebP holds every frame without loss; PNG, SVG and BSAVE screen images are written "
    "one a frame.";
const char FOOTER[] = "Report bugs at " ZAVOTEL_HOMEPAGE;

struct NameSearch {
    std::string name;
    bool found;
};

void match_entry(const HostDirEntry& entry, void* context) {
    auto* search = static_cast<NameSearch*>(context);
    if (search->name == entry.name) search->found = true;
}

// Whether the directory of `path` lists it: a file that is there but cannot be opened is not
// readable; one that is not there is missing.
bool listed(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string directory;
    if (slash != std::string::npos) {
        directory = path.substr(0, slash + 1);
    } else {
        char here[4096];
        if (host_current_directory(here, sizeof here) != 0) return false;
        directory = here;
    }
    NameSearch search{slash == std::string::npos ? path : path.substr(slash + 1), false};
    return host_list_directory(directory.c_str(), match_entry, &search) == 0 && search.found;
}

// The whole input file; false with the message printed, the system's reason in it, when it
// cannot be had.
bool read_input(const std::string& path, std::vector<uint8_t>& bytes) {
    FileFailure failure;
    if (file_read_whole(path.c_str(), std::numeric_limits<std::size_t>::max(), bytes, failure) == 0)
        return true;
    std::string why = ": no such file";
    if (std::strcmp(failure.reason, HOST_NOT_REGULAR) == 0) {
        print_error(path + ": is not a regular file");
        return false;
    }
    if (host_list_directory(path.c_str(), ignore_entry, nullptr) == 0) {
        why = ": is a directory, not an animation file";
    } else if (listed(path)) {
        why = ": cannot be opened for reading";
    }
    print_error(path + why + " (" + failure.reason + ")");
    return false;
}

// What Recall leaves out of a damaged file, as a warning line.
void warn_about_damage(const std::string& path, const RecallResult& read) {
    if (read.status == RECALL_TOO_MANY_FRAMES || read.status == RECALL_NO_MEMORY) return;
    const bool cut = read.status == RECALL_TRUNCATED;
    const int dropped = read.objects_dropped + read.objects_left_out;
    if (!cut && dropped == 0) return;
    std::string text = "warning: " + path + " is damaged (";
    if (cut) text += "it ends inside a frame";
    if (cut && dropped > 0) text += ", ";
    if (dropped > 0)
        text += std::to_string(dropped) + " damaged or surplus " +
                (dropped == 1 ? "object" : "objects") + " left out";
    text += "); rendering the " + std::to_string(read.frames_added) +
            (read.frames_added == 1 ? " frame" : " frames") + " Recall loads";
    print_error(text);
}

struct Progress {
    bool shown = false;
    bool wanted = false;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last;
};

void show_progress(Progress& progress, int done, int all) {
    if (!progress.wanted) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - progress.start < PROGRESS_AFTER || now - progress.last < PROGRESS_EVERY) return;
    progress.last = now;
    progress.shown = true;
    std::fprintf(stderr, "\r%s: frame %d of %d", PROGRAM, done, all);
    std::fflush(stderr);
}

void end_progress(Progress& progress) {
    if (progress.shown) std::fputs("\r\033[K", stderr);
    progress.shown = false;
}

bool is_video(Format format) {
    return format == Format::mp4 || format == Format::webm;
}

// Whether the format holds every picture in one file.
bool is_animated(Format format) {
    return format == Format::gif || format == Format::apng || format == Format::webp ||
           is_video(format);
}

// Whether the file plays itself as often as --loop says (a video holds the passes instead).
bool plays_itself(Format format) {
    return format == Format::apng || format == Format::webp;
}

SequenceKind sequence_kind(Format format) {
    switch (format) {
    case Format::mp4:
        return SequenceKind::mp4;
    case Format::webm:
        return SequenceKind::webm;
    case Format::apng:
        return SequenceKind::apng;
    case Format::webp:
        return SequenceKind::webp;
    default:
        return SequenceKind::gif;
    }
}

struct Job {
    Options options;
    Format format;
    OutputPattern pattern;
    RenderSettings settings;
    std::vector<uint32_t> palette; // the colours of the pixel values
    int repeat_every = 0;          // with --loop: the pictures written in one pass of the animation
};

// What the SVG form needs beside the picture: its objects and their segments drawn alone,
// without fills, so that the filled pixels can be told from the lines. Merging piles both up.
struct SvgParts {
    std::vector<PictureObject> objects;
    FrameBuffer outline;
};

void add_svg_parts(const Job& job, const Picture& picture, SvgParts& parts) {
    if (!job.settings.merge) {
        parts.objects.clear();
        parts.outline = FrameBuffer{};
    }
    const std::size_t old = parts.objects.size();
    picture_objects(picture, parts.objects);
    raster.draw_target = &parts.outline;
    for (std::size_t i = old; i < parts.objects.size(); i++) {
        const std::vector<Segment>& segments = parts.objects[i].segments;
        draw_segments(segments.data(), static_cast<int>(segments.size()));
    }
    raster.draw_target = &offscreen_buffer;
}

// The picture that the off-screen buffer holds as the indexed image of the PNG, GIF and video
// forms.
IndexedImage indexed_picture(const Job& job) {
    return enlarged_image(
        picture_image(offscreen_buffer, job.settings.mono, job.settings.colour_register),
        job.options.scale, job.options.aspect);
}

// Puts the picture that the off-screen buffer holds into its file form: appended to the animated
// file (begun with the first picture), or as the bytes of its own file. False when the encoder
// fails.
bool encode_picture(const Job& job, int index, const SvgParts& svg, FrameSequence& sequence,
                    std::vector<uint8_t>& bytes) {
    switch (job.format) {
    case Format::mp4:
    case Format::webm:
    case Format::apng:
    case Format::webp:
    case Format::gif: {
        const IndexedImage image = indexed_picture(job);
        if (index == 0) {
            SequenceSettings settings;
            settings.kind = sequence_kind(job.format);
            settings.width = image.width;
            settings.height = image.height;
            settings.fps = job.options.fps;
            settings.plays = job.options.loop_given ? job.options.loop : 0;
            settings.video = video_encoder();
            if (!sequence.begin(settings)) return false;
        }
        return sequence.add_frame(image);
    }
    case Format::png:
        return encode_png(indexed_picture(job), bytes);
    case Format::svg: {
        const std::string text =
            svg_picture(svg.objects, offscreen_buffer, svg.outline, job.settings.mono, job.palette);
        bytes.assign(text.begin(), text.end());
        return true;
    }
    case Format::bsv:
        bytes = bsave_picture(offscreen_buffer);
        return true;
    }
    return false;
}

// Draws the pictures and writes them; the exit status. Pictures before `first_written` are only
// piled under the first one written.
int render(const Job& job, const std::vector<Picture>& pictures, int first_written) {
    const int count = static_cast<int>(pictures.size());
    const int written_count = count - first_written;
    Progress progress;
    progress.wanted = !job.options.quiet && written_count > 1 && ::isatty(STDERR_FILENO) != 0;
    progress.start = std::chrono::steady_clock::now();
    FrameSequence sequence;
    SvgParts svg{};
    std::string failed_path;
    FileFailure failure{};
    begin_render(job.settings);
    for (int p = 0; p < count && failed_path.empty(); p++) {
        // Each pass of a looped video starts afresh, also when merging.
        const bool restart = job.repeat_every > 0 && p > first_written &&
                             (p - first_written) % job.repeat_every == 0;
        if (restart && job.settings.merge && job.settings.only_frame == 0) clear_draw_target();
        draw_picture(job.settings, pictures[p]);
        if (job.format == Format::svg) add_svg_parts(job, pictures[p], svg);
        if (p < first_written) continue;
        const int index = p - first_written;
        const std::string path =
            pattern_path(job.pattern, job.options.frame > 0 ? job.options.frame : p + 1);
        std::vector<uint8_t> bytes;
        if (!encode_picture(job, index, svg, sequence, bytes)) {
            std::snprintf(failure.reason, sizeof failure.reason, "%s",
                          sequence.why().empty() ? NOT_ENCODED : sequence.why().c_str());
            failed_path = is_animated(job.format) ? job.pattern.before : path;
        } else if (!is_animated(job.format) &&
                   file_write_whole(path.c_str(), bytes.data(), bytes.size(), failure) != 0) {
            failed_path = path;
        }
        show_progress(progress, index + 1, written_count);
    }
    end_render();
    if (is_animated(job.format) && failed_path.empty() &&
        !sequence.finish_into(job.pattern.before.c_str(), failure))
        failed_path = job.pattern.before;
    end_progress(progress);
    if (failed_path.empty()) return 0;
    print_error(failed_path + ": cannot be written (" + failure.reason + ")");
    return EXIT_FAILED;
}

} // namespace

void render_tool_warning(const char* message) {
    const std::string file = reading.empty() ? "" : reading + ": ";
    print_error("warning: " + file + message);
}

int run_render_tool(int argc, char** argv) {
    Options o;
    CLI::App app{DESCRIPTION, PROGRAM};
    app.formatter(std::make_shared<HelpLayout>(SUMMARY, OPTION_COLUMN));
    app.footer(FOOTER);
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", std::string(PROGRAM) + " " + ZAVOTEL_VERSION,
                         "print the version and exit");
    app.add_option("FILE.zvt", o.input, "the animation file")->required()->option_text(" ");
    app.add_option("-o,--output", o.output,
                   "required; the format follows the extension: .gif .png .svg .bsv, .mp4 (an "
                   "MP4 video), .webm (a WebM video), .apng or .webp (lossless animations); with "
                   "several frames a .png/.svg/.bsv PATH holds one printf-style %d "
                   "(walk-%03d.png), numbered from 1; a .gif, .apng, .webp, .mp4 or .webm holds "
                   "them all")
        ->required()
        ->option_text("PATH");
    app.add_flag("--animated", o.animated, "a .png output is one animated PNG of every frame");
    // A number that names no frame (0 and below among them) is an answer out of range, not a
    // bad option: it is refused once the file's frames are counted.
    auto* frame =
        app.add_option("-f,--frame", o.frame, "only frame N (1 is the first); not with --interp")
            ->option_text("N");
    app.add_option("--fps", o.fps,
                   "GIF and video frame rate, 1..60, default 12 (as the editor's --fps)")
        ->option_text("N")
        ->check(WHOLE_NUMBER)
        ->check(CLI::Range(FRAMES_PER_SECOND_MIN, FRAMES_PER_SECOND_MAX));
    app.add_option("--interp", o.interp,
                   "N in-between frames shown between neighbouring frames, as A plays them, "
                   "0..1000; not with --frame")
        ->option_text("N")
        ->check(WHOLE_NUMBER)
        ->check(CLI::Range(0, 1000))
        ->excludes(frame);
    app.add_flag("--merge", o.merge, "frames pile up as Go \"Merge\" shows them");
    auto* mono = app.add_flag("--mono", o.mono, "monochrome mode, 640x200; not with --palette")
                     ->option_text(" ");
    app.add_option("--palette", o.palette,
                   "1..64 as Spec \"Palette\" numbers them (register N-1); default 33, the "
                   "colour mode's start-up register")
        ->option_text("N")
        ->check(WHOLE_NUMBER)
        ->check(CLI::Range(1, 64))
        ->excludes(mono);
    auto* scale = app.add_option("--scale", o.scale,
                                 "nearest-neighbour enlargement of PNG, GIF and video output, "
                                 "1..16 (videos: by default to 640 wide at 4:3)")
                      ->option_text("N")
                      ->check(WHOLE_NUMBER)
                      ->check(CLI::Range(1, 16));
    auto* aspect = app.add_flag("--aspect", o.aspect,
                                "stretch PNG, GIF and video output to 4:3 as a monitor showed it");
    auto* loop = app.add_option("--loop", o.loop,
                                "a video holds the animation N times, an APNG or WebP plays N "
                                "times (default: for ever), 1..1000")
                     ->option_text("N")
                     ->check(WHOLE_NUMBER)
                     ->check(CLI::Range(1, 1000));
    app.add_flag("-q,--quiet", o.quiet, "no progress line");
    app.add_option("--pool-size", o.pool_kb,
                   "the drawing's storage budget in kilobytes, as the editor's --pool-size "
                   "(default: what the file needs)")
        ->option_text("KB")
        ->check(WHOLE_NUMBER)
        ->check(CLI::Range(POOL_KB_MIN, POOL_KB_MAX));
    if (const int status = parse_or_answer(app, argc, argv, usage_error); status >= 0)
        return status;
    o.frame_given = frame->count() > 0;
    o.size_given = scale->count() > 0 || aspect->count() > 0;

    o.loop_given = loop->count() > 0;
    Job job{o, Format::gif, {}, {}, {}};
    if (!output_format(o.output, &job.format))
        return usage_error(o.output + ": the output name must end in .gif, .png, .svg, .bsv, "
                                      ".mp4, .webm, .apng or .webp");
    if (o.animated && job.format != Format::png && job.format != Format::apng)
        return usage_error("--animated is for .png output");
    if (o.animated) job.format = Format::apng;
    if (o.loop_given && !is_video(job.format) && !plays_itself(job.format))
        return usage_error("--loop is for .mp4, .webm, .apng and .webp output");
    std::string why;
    if (is_animated(job.format)) {
        job.pattern.before = o.output;
    } else if (!parse_pattern(o.output, job.pattern, why)) {
        return usage_error(o.output + ": " + why);
    }

    job.settings.mono = o.mono;
    job.settings.colour_register =
        static_cast<uint8_t>(o.mono ? COLOUR_REGISTER_MONO : o.palette - 1);
    job.settings.merge = o.merge;
    job.settings.interp = o.interp;
    job.settings.only_frame = o.frame;
    job.palette = picture_image(FrameBuffer{}, o.mono, job.settings.colour_register).palette;
    // A video is enlarged by default to at least 640 wide at 4:3, as a monitor showed it.
    if (is_video(job.format) && !o.size_given) {
        const int width = static_cast<int>(job.palette.size()) == 2 ? 640 : 320;
        job.options.scale = (VIDEO_MIN_WIDTH + width - 1) / width;
        job.options.aspect = true;
    }

    engine_init();
    std::vector<uint8_t> bytes;
    if (!read_input(o.input, bytes)) return EXIT_FAILED;
    const AnimationSummary summary = summarize_animation(bytes.data(), bytes.size());
    pool_set_budget(o.pool_kb > 0 ? static_cast<std::size_t>(o.pool_kb) * 1024u
                                  : std::max(POOL_DEFAULT_BUDGET, recall_pool_need(summary)));
    reading = o.input;
    const RecallResult read = decode_animation(bytes.data(), bytes.size(), false);
    reading.clear();
    const int frames = doc.frames.frame_count;
    // Part of an animation is never rendered as if it were the whole.
    if (read.status == RECALL_NO_MEMORY) {
        const std::size_t whole = std::min<std::size_t>(summary.frames.size(), MAX_FRAMES);
        print_error(o.input + ": only " + std::to_string(frames) + " of its " +
                    std::to_string(whole) + " frames could be loaded into a storage pool of " +
                    std::to_string(pool_budget() / 1024) + " KB (--pool-size sets it)");
        return EXIT_FAILED;
    }
    warn_about_damage(o.input, read);
    if (frames == 0) {
        print_error(o.input + ": holds no frames to render");
        return EXIT_FAILED;
    }
    if (o.frame_given && (o.frame < 1 || o.frame > frames)) {
        print_error(o.input + ": there is no frame " + std::to_string(o.frame) + "; it has " +
                    std::to_string(frames) + (frames == 1 ? " frame" : " frames"));
        return EXIT_FAILED;
    }
    int first_written = 0;
    std::vector<Picture> pictures = plan_pictures(job.settings, &first_written);
    // A video repeats the pictures it writes, each time after what went before; an APNG or a
    // WebP holds them once and plays them as often as asked.
    const std::vector<Picture> once(pictures.begin() + first_written, pictures.end());
    job.repeat_every = static_cast<int>(once.size());
    for (int i = 1; i < o.loop && is_video(job.format); i++)
        pictures.insert(pictures.end(), once.begin(), once.end());
    const int written_count = static_cast<int>(pictures.size()) - first_written;
    if (written_count > 1 && !is_animated(job.format) && !job.pattern.numbered)
        return usage_error(o.output + ": " + std::to_string(written_count) +
                           " frames need a %d in the output name (for example "
                           "walk-%03d.png), or -f N");
    return render(job, pictures, first_written);
}
