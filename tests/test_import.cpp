// zavotel-import: the path data reader, the SVG fixtures of each element kind, transforms, the
// viewBox and the box, curves within the tolerance, the limits of an object, a frame and an
// animation, damaged and foreign files, and the renderer's SVG read back to the same frames.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/port/engine_port.h"
#include "hosts/headless/headless.h"
#include "tests/file_bytes.h"
#include "tests/fixture.h"
#include "tools/import_tool.h"
#include "tools/render_tool.h"
#include "tools/svg_import.h"
#include "tools/svg_path.h"

// Segments compared and printed by the checks below (found by argument lookup).
static bool operator==(const Segment& a, const Segment& b) {
    // Every coordinate counts, direction included: the same line drawn from its other end is a
    // different segment. The operators sit outside the unnamed namespace below because argument
    // lookup from the test library's templates searches the namespace of Segment itself.
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

static std::ostream& operator<<(std::ostream& out, const Segment& s) {
    // The y values are eight-bit, and a stream would print them as characters; the braces turn
    // them into numbers and would refuse a type that an int cannot hold.
    return out << "(" << s.x1 << "," << int{s.y1} << ")-(" << s.x2 << "," << int{s.y2} << ")";
}

namespace {

using Bytes = std::vector<uint8_t>;

// The path data reader: each case's text and the commands it gives, every number absolute.
TEST(PathData, EveryCommandBecomesAbsolute) {
    // One text with the commands read from it. When an error is expected, the commands are those
    // completed before it.
    struct Case {
        const char* d;
        std::vector<PathCommand> want;
        const char* error; // the start of the error, or "" for none
    };
    using P = PathOp;
    // The reflected points are worked out from the end point. In S the control point (3,4)
    // mirrored at (5,6) gives (7,8). In T4 0 the point (1,1) mirrored at (2,0) gives (3,-1), and
    // the relative q after it counts from (4,0), so its control point is (5,1). In the packed arc,
    // 011,1 reads as the flags 0 and 1 and then the point 1,1, which from (10,0) is (11,1).
    const Case cases[] = {
        {"M10 20 L30 40", {{P::move, {10, 20}}, {P::line, {30, 40}}}, ""},
        // Numbers after a move are lines; relative ones from the current point.
        {"m10 20 5 5 l1-2", {{P::move, {10, 20}}, {P::line, {15, 25}}, {P::line, {16, 23}}}, ""},
        {"M1 1H5V7h-2v-1",
         {{P::move, {1, 1}},
          {P::line, {5, 1}},
          {P::line, {5, 7}},
          {P::line, {3, 7}},
          {P::line, {3, 6}}},
         ""},
        // S reflects the last control point of C; after anything else it is the current point.
        {"M0 0C1 2 3 4 5 6S9 10 11 12",
         {{P::move, {0, 0}}, {P::cubic, {1, 2, 3, 4, 5, 6}}, {P::cubic, {7, 8, 9, 10, 11, 12}}},
         ""},
        {"M0 0s1 1 2 2", {{P::move, {0, 0}}, {P::cubic, {0, 0, 1, 1, 2, 2}}}, ""},
        {"M0 0Q1 1 2 0T4 0q1 1 2 0",
         {{P::move, {0, 0}},
          {P::quad, {1, 1, 2, 0}},
          {P::quad, {3, -1, 4, 0}},
          {P::quad, {5, 1, 6, 0}}},
         ""},
        // The flags of an arc need no separators.
        {"M0 0A5 6 30 1 0 10 0a1,1 0 011,1",
         {{P::move, {0, 0}}, {P::arc, {5, 6, 30, 1, 0, 10, 0}}, {P::arc, {1, 1, 0, 0, 1, 11, 1}}},
         ""},
        // After a close the current point is the subpath's start.
        {"M5 5l5 0z l0 5Z",
         {{P::move, {5, 5}},
          {P::line, {10, 5}},
          {P::close, {5, 5}},
          {P::line, {5, 10}},
          {P::close, {5, 5}}},
         ""},
        {"M.5.5 1e1-1.5E-1", {{P::move, {0.5, 0.5}}, {P::line, {10, -0.15}}}, ""},
        {"", {}, ""},
        // Errors keep what came before them.
        {"L1 2", {}, "the path data does not start with a move"},
        {"M1 2 L3", {{P::move, {1, 2}}}, "command 'L' lacks a number"},
        {"M1 2 L3 4 X5", {{P::move, {1, 2}}, {P::line, {3, 4}}}, "unknown command 'X'"},
        {"M0 0 A1 1 0 2 0 5 5", {{P::move, {0, 0}}}, "command 'A' lacks a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        const PathData got = read_path_data(c.d);
        // Just the start is compared, so a case need not spell out the whole message. An expected
        // "" matches any message this way, which is why the next check on emptiness is needed as
        // well.
        EXPECT_EQ(got.error.substr(0, std::string(c.error).size()), c.error) << got.error;
        EXPECT_EQ(got.error.empty(), c.error[0] == '\0');
        // The loop below indexes both lists by the same number, so a difference in length has to
        // end the test here.
        ASSERT_EQ(got.commands.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); i++) {
            EXPECT_EQ(got.commands[i].op, c.want[i].op) << "command " << i;
            // All seven values are compared for every command, though only an arc uses them all.
            // The ones a case does not list are zero, so the reader has to leave its unused values
            // zero too.
            for (int k = 0; k < 7; k++)
                EXPECT_DOUBLE_EQ(got.commands[i].v[k], c.want[i].v[k]) << "command " << i;
        }
    }
}

std::string svg(const std::string& attributes, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + body + "</svg>";
}

// Gives one list of segments for each object, in file order. A frame that does not exist gives an
// empty result, so a comparison fails instead of reading past the end.
std::vector<std::vector<Segment>> objects_of(const SvgImport& read, std::size_t frame = 0) {
    std::vector<std::vector<Segment>> out;
    if (frame >= read.frames.size()) return out;
    for (const ImportObject& object : read.frames[frame].objects)
        out.push_back(object.segments);
    return out;
}

// This viewBox has the size of the screen, so one user unit is one pixel and the expected numbers
// can be read straight off the element.
const std::string SCREEN = "viewBox=\"0 0 320 200\"";

// Each element kind, transforms on groups and elements, the viewBox and the box: the segments of
// each object, end points at the pixels they fall in.
TEST(ImportSvg, ElementsTransformsAndTheViewBoxGiveTheseSegments) {
    // The box is left at its default in every case but one, and the drawing then fills the whole
    // screen.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<Segment>> want;
        ImportBox box = {};
    };
    // Transforms apply from the innermost outward: in the nested case (10,5) becomes (11,6), then
    // (22,12), then (122,62). A viewBox of another aspect takes the smaller scale and is centred:
    // 100 by 100 on 320 by 200 gives scale 2 and a left margin of (320-200)/2 = 60, so x 49 lands
    // on 60+99*2 = 258. In the box 10,20,100,50 the scale is 0.5 and the margin 25, so x runs from
    // 35 to 85 and y from 20 to 70.
    const Case cases[] = {
        {"line",
         svg(SCREEN, "<line x1='10.5' y1='20.5' x2='30.9' y2='40'/>"),
         {{{10, 20, 30, 40}}}},
        {"zero-length line", svg(SCREEN, "<line x1='5' y1='5' x2='5' y2='5'/>"), {{{5, 5, 5, 5}}}},
        {"polyline",
         svg(SCREEN, "<polyline points='0,0 10,0 10 10'/>"),
         {{{0, 0, 10, 0}, {10, 0, 10, 10}}}},
        {"polygon",
         svg(SCREEN, "<polygon points='0,0 10,0 10,10'/>"),
         {{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}}}},
        {"rect",
         svg(SCREEN, "<rect x='10' y='10' width='20' height='10'/>"),
         {{{10, 10, 30, 10}, {30, 10, 30, 20}, {30, 20, 10, 20}, {10, 20, 10, 10}}}},
        {"path, two subpaths",
         svg(SCREEN, "<path d='M1 1h4v4z M20 20 L30 20'/>"),
         {{{1, 1, 5, 1}, {5, 1, 5, 5}, {5, 5, 1, 1}, {20, 20, 30, 20}}}},
        {"two elements, two objects",
         svg(SCREEN, "<line x1='0' y1='0' x2='1' y2='1'/><line x1='2' y1='2' x2='3' y2='3'/>"),
         {{{0, 0, 1, 1}}, {{2, 2, 3, 3}}}},
        {"nested transforms",
         svg(SCREEN, "<g transform='translate(100,50)'><g transform='scale(2)'>"
                     "<line x1='0' y1='0' x2='10' y2='5' transform='translate(1 1)'/></g></g>"),
         {{{102, 52, 122, 62}}}},
        {"rotate about a point",
         svg(SCREEN, "<line x1='110' y1='100' x2='120' y2='100' transform='rotate(90 100 100)'/>"),
         {{{100, 110, 100, 120}}}},
        {"matrix and a transform list",
         svg(SCREEN, "<line x1='0' y1='0' x2='10' y2='0' "
                     "transform='matrix(1 0 0 1 5 5), translate(10) scale(3,1)'/>"),
         {{{15, 5, 45, 5}}}},
        {"viewBox scaled",
         svg("viewBox='0 0 32 20'", "<line x1='1' y1='1' x2='31' y2='19'/>"),
         {{{10, 10, 310, 190}}}},
        {"viewBox of another aspect, centred",
         svg("viewBox='-50 -50 100 100'", "<line x1='-50' y1='-50' x2='49' y2='49'/>"),
         {{{60, 0, 258, 198}}}},
        {"width and height without viewBox",
         svg("width='64' height='40'", "<line x1='0' y1='0' x2='32' y2='20'/>"),
         {{{0, 0, 160, 100}}}},
        {"the box",
         svg("viewBox='0 0 100 100'", "<line x1='0' y1='0' x2='100' y2='100'/>"),
         {{{35, 20, 85, 70}}},
         {10, 20, 100, 50}},
        {"hidden, foreign and the renderer's own left out",
         svg(SCREEN, "<rect data-zavotel='background' width='320' height='200'/>"
                     "<g data-zavotel='fills'><rect x='1' y='1' width='5' height='1'/></g>"
                     "<line display='none' x1='0' y1='0' x2='9' y2='9'/>"
                     "<g style='fill:red; display : none'><line x1='0' y1='0' x2='9' y2='9'/></g>"
                     "<defs><line id='l' x1='0' y1='0' x2='9' y2='0'/></defs>"
                     "<sodipodi:namedview/><line x1='1' y1='2' x2='3' y2='4'/>"),
         {{{1, 2, 3, 4}}}},
        {"use",
         svg(SCREEN, "<defs><line id='l' x1='0' y1='0' x2='9' y2='0'/></defs>"
                     "<use href='#l' x='10' y='20'/><use xlink:href='#l' transform='scale(2)'/>"),
         {{{10, 20, 19, 20}}, {{0, 0, 18, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportSettings settings;
        settings.box = c.box;
        const SvgImport read = import_svg(c.text, settings);
        ASSERT_TRUE(read.read) << read.error;
        // Without the layers setting a whole file is a single frame, however many groups it has.
        ASSERT_EQ(read.frames.size(), 1u);
        EXPECT_EQ(objects_of(read), c.want);
    }
}

// The distance from `p` to the nearest of `curve`'s points.
double distance_to(const std::vector<std::pair<double, double>>& curve, double x, double y) {
    // The curve is a dense list of samples, and the nearest sample can never be closer than the
    // curve itself, so sampling can only make the check stricter. The starting value is far larger
    // than any distance on the screen.
    double best = 1e9;
    for (const auto& [cx, cy] : curve)
        best = std::min(best, std::hypot(cx - x, cy - y));
    return best;
}

// Every end point lies on its curve within the tolerance, plus the half diagonal of a pixel that
// taking a point's pixel may add; a finer tolerance takes more pieces. Circles, ellipses, a
// cubic, a quadratic and an arc, under a transform that stretches them unevenly.
TEST(ImportSvg, CurvesAndArcsKeepWithinTheTolerance) {
    // Being constexpr, this can be read by the lambdas below without a capture. A lambda that
    // captures would no longer convert to the plain function pointers in Case.
    constexpr double PI = 3.14159265358979323846;
    struct Case {
        const char* name;
        std::string body;
        // These give the exact curve after its transforms. For the ellipse the translate applies
        // first and the scale second, so its centre is at 1.5*(50+20) = 105 in y. For the half
        // circle y is 100 - 100 sin, because sweep flag 1 leads from (60,100) over the top of the
        // screen at (160,0).
        double (*x)(double t);
        double (*y)(double t);
    };
    // Each curve's points for t from 0 to 1 in screen units.
    const Case cases[] = {
        {"circle", "<circle cx='160' cy='100' r='90'/>",
         [](double t) { return 160 + 90 * std::cos(2 * PI * t); },
         [](double t) { return 100 + 90 * std::sin(2 * PI * t); }},
        {"stretched ellipse",
         "<ellipse cx='80' cy='50' rx='40' ry='20' transform='scale(2,1.5) "
         "translate(0,20)'/>",
         [](double t) { return 2 * (80 + 40 * std::cos(2 * PI * t)); },
         [](double t) { return 1.5 * (70 + 20 * std::sin(2 * PI * t)); }},
        {"cubic", "<path d='M10 190 C 60 -100 260 300 310 10'/>",
         [](double t) {
             // The Bernstein form of a cubic: the weights of the four points add up to 1, and t =
             // 0 and t = 1 give the two end points exactly.
             const double u = 1 - t;
             return u * u * u * 10 + 3 * u * u * t * 60 + 3 * u * t * t * 260 + t * t * t * 310;
         },
         [](double t) {
             const double u = 1 - t;
             // The second term is subtracted because the first control point's y is -100.
             return u * u * u * 190 - 3 * u * u * t * 100 + 3 * u * t * t * 300 + t * t * t * 10;
         }},
        {"quadratic", "<path d='M10 190 Q160 -150 310 190'/>",
         [](double t) { return (1 - t) * (1 - t) * 10 + 2 * (1 - t) * t * 160 + t * t * 310; },
         [](double t) { return (1 - t) * (1 - t) * 190 - 2 * (1 - t) * t * 150 + t * t * 190; }},
        {"half circle arc", "<path d='M60 100 A100 100 0 0 1 260 100'/>",
         [](double t) { return 160 - 100 * std::cos(PI * t); },
         [](double t) { return 100 - 100 * std::sin(PI * t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<double, double>> curve;
        // Both ends are included, giving 20001 points. On the circle, about 565 pixels around,
        // neighbours are some 0.03 pixels apart, far below the finest tolerance tried.
        for (int i = 0; i <= 20000; i++)
            curve.emplace_back(c.x(i / 20000.0), c.y(i / 20000.0));
        // Holds the number of segments at the previous tolerance. Starting from zero makes the
        // first round demand at least one segment.
        std::size_t coarse = 0;
        // The order from coarse to fine matters, as each round must give strictly more segments
        // than the one before.
        for (const double tolerance : {2.0, 0.5, 0.1}) {
            SCOPED_TRACE(tolerance);
            ImportSettings settings;
            settings.tolerance = tolerance;
            const SvgImport read = import_svg(svg(SCREEN, c.body), settings);
            ASSERT_TRUE(read.read);
            const std::vector<std::vector<Segment>> objects = objects_of(read);
            ASSERT_EQ(objects.size(), 1u);
            // Stored coordinates name a pixel, not a point, so 0.5 is added to measure from its
            // centre. The allowance of 0.71 is half a pixel's diagonal, 0.7071, rounded up.
            for (const Segment& s : objects[0]) {
                // A pixel's points lie within half a diagonal of its centre.
                EXPECT_LE(distance_to(curve, s.x1 + 0.5, s.y1 + 0.5), tolerance + 0.71) << s;
            }
            EXPECT_GT(objects[0].size(), coarse);
            coarse = objects[0].size();
        }
    }
}

// An element past 499 segments is several objects in a row, its seeds with the last; the
// renderer's seed record and colours come back through the same transform as the lines.
TEST(ImportSvg, LongElementsSplitAndSeedsComeBack) {
    // 1201 points make 1200 segments, which split into 499, 499 and 202. The x value alternates
    // between 10 and 20, so no two neighbouring points coincide and no segment has zero length.
    std::string points;
    for (int i = 0; i <= 1200; i++)
        points += std::to_string(i % 2 == 0 ? 10 : 20) + "," + std::to_string(i % 150) + " ";
    const SvgImport read =
        import_svg(svg(SCREEN, "<g transform='translate(1,2)'><polyline points='" + points +
                                   "' data-seeds='30.5 40.5 50.5 60.5' data-fills='2 3'/></g>"),
                   {});
    ASSERT_TRUE(read.read);
    const std::vector<ImportObject>& objects = read.frames[0].objects;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].segments.size(), 499u);
    EXPECT_EQ(objects[1].segments.size(), 499u);
    EXPECT_EQ(objects[2].segments.size(), 202u);
    // A later piece starts at the point where the piece before it ended, so the split leaves no
    // gap in the line.
    EXPECT_EQ(objects[1].segments.front().x1, objects[0].segments.back().x2);
    EXPECT_FALSE(objects[0].seeded);
    EXPECT_FALSE(objects[1].seeded);
    ASSERT_TRUE(objects[2].seeded);
    // The group's translate(1,2) moves the seeds as well: 30.5 becomes 31.5 and falls in pixel 31,
    // and 40.5 becomes 42.5 and falls in pixel 42.
    EXPECT_EQ(objects[2].seed, (Segment{31, 42, 51, 62}));
    EXPECT_EQ(objects[2].fill_color1, 2);
    EXPECT_EQ(objects[2].fill_color2, 3);
    // Seeds that cannot be read are no seeds; an object of seeds alone keeps them.
    const SvgImport odd =
        import_svg(svg(SCREEN, "<path d='M1 1L2 2' data-seeds='1 2 3' data-fills='1 0'/>"
                               "<path d='' data-seeds='5.5 5.5 5.5 5.5' data-fills='1 0'/>"),
                   {});
    ASSERT_EQ(odd.frames[0].objects.size(), 2u);
    // Three numbers do not make a seed record, which takes four. The path's line is still
    // imported, as an object without a fill.
    EXPECT_FALSE(odd.frames[0].objects[0].seeded);
    EXPECT_TRUE(odd.frames[0].objects[1].seeded);
    EXPECT_TRUE(odd.frames[0].objects[1].segments.empty());
}

// With layers, each top-level group or lone shape is a frame; the file's own warnings name what
// could not be drawn.
TEST(ImportSvg, LayersAreFramesAndWhatIsLeftOutIsSaid) {
    ImportSettings settings;
    settings.layers = true;
    const SvgImport read =
        import_svg(svg(SCREEN, "<rect data-zavotel='background' width='320' height='200'/>"
                               "<g id='one'><line x1='0' y1='0' x2='1' y2='0'/><text>hi</text></g>"
                               "<g inkscape:label='empty'/><line x1='5' y1='5' x2='6' y2='6'/>"
                               "<path d='M0 0 L5 5 Q'/><image/>"),
                   settings);
    ASSERT_TRUE(read.read);
    // The four are the two groups, the lone line and the path. The renderer's background and the
    // image, which cannot be drawn, give no frame.
    ASSERT_EQ(read.frames.size(), 4u);
    EXPECT_EQ(objects_of(read, 0), (std::vector<std::vector<Segment>>{{{0, 0, 1, 0}}}));
    // An empty layer still takes its place as a blank frame, so the layers after it keep their
    // position in the animation.
    EXPECT_TRUE(read.frames[1].objects.empty());
    EXPECT_EQ(read.frames[1].source, "the layer \"empty\" <g> (line 1)");
    EXPECT_EQ(objects_of(read, 2), (std::vector<std::vector<Segment>>{{{5, 5, 6, 6}}}));
    // The Q has no numbers, so the path ends there, and the line drawn before it is kept.
    EXPECT_EQ(objects_of(read, 3), (std::vector<std::vector<Segment>>{{{0, 0, 5, 5}}}));
    // The warnings are joined into one text so that the searches below do not depend on their
    // order.
    std::string all;
    for (const std::string& w : read.warnings)
        all += w + "\n";
    EXPECT_NE(all.find("<path> (line 1): its path data is drawn up to an error"), std::string::npos)
        << all;
    EXPECT_NE(all.find("1 <image> element left out"), std::string::npos) << all;
    EXPECT_NE(all.find("1 <text> element left out"), std::string::npos) << all;
}

// What a tool run leaves for the checks: its exit status and everything it wrote to standard
// error.
struct ToolRun {
    int status;
    std::string err;
};

// Calls a tool's main function within this process. The arguments are taken by value because the
// list is changed here and the tool gets writable pointers into its strings.
ToolRun run_tool(int (*tool)(int, char**), std::vector<std::string> args) {
    // The first argument of a program is its own name. It has to go in before the pointers below
    // are collected, since inserting moves the strings and would leave such pointers dangling.
    args.insert(args.begin(), "tool");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = tool(static_cast<int>(argv.size()), argv.data());
    // The text is dropped, but the capture still has to be ended: the test library allows one
    // capture of a stream at a time, and the next run would fail to start its own.
    testing::internal::GetCapturedStdout();
    return {status, testing::internal::GetCapturedStderr()};
}

// Stores the text in the headless host's home directory, which is where the tools find a name
// given without a path.
void put(const std::string& name, const std::string& text) {
    headless_put_file(std::string(HEADLESS_HOME) + name, Bytes(text.begin(), text.end()));
}

// The result is null when there is no such file, and the tests use that to check that nothing was
// written.
const HeadlessFile* file_at(const std::string& name) {
    return headless_file(std::string(HEADLESS_HOME) + name);
}

// "f007.svg": the renderer's name for picture `n` of the pattern "f%03d.svg".
std::string picture_name(const char* stem, int n, const char* extension) {
    // The number is padded to at least three digits, as %03d does in the renderer's pattern, so
    // both sides arrive at the same name.
    char name[64];
    std::snprintf(name, sizeof name, "%s%03d%s", stem, n, extension);
    return name;
}

class ImportTool : public ZavotelTest {};

// The file is what Store writes for the same frames: the object records and seed records.
TEST_F(ImportTool, TheFileIsWhatStoreWrites) {
    put("a.svg", svg(SCREEN, "<rect x='10' y='10' width='20' height='20' "
                             "data-seeds='15.5 15.5 15.5 15.5' data-fills='2 0'/>"));
    put("b.svg",
        svg(SCREEN, "<line x1='0' y1='0' x2='1' y2='1'/><polyline points='3,3 4,4 5,3'/>"));
    put("empty.svg", svg(SCREEN, ""));
    // The files become frames in the order they are named, and the empty drawing becomes a frame
    // without objects.
    const ToolRun run = run_tool(run_import_tool, {"a.svg", "b.svg", "empty.svg", "-o", "ab.zvt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The seed record counts as a record of its object: the rectangle has four sides and one seed,
    // hence 5, followed by its two fill colours. The single line and the polyline of two segments
    // have no fill.
    FileBytes want;
    want.frame(1).object(5, 2, 0).record(10, 10, 30, 10).record(30, 10, 30, 30);
    want.record(30, 30, 10, 30).record(10, 30, 10, 10).record(15, 15, 15, 15);
    want.frame(2).object(1).record(0, 0, 1, 1).object(2).record(3, 3, 4, 4).record(4, 4, 5, 3);
    want.frame(0);
    ASSERT_NE(file_at("ab.zvt"), nullptr);
    EXPECT_EQ(file_at("ab.zvt")->bytes, want.bytes);
}

// Errors give their message and status, and nothing is written unless --keep-going writes what
// fits; what is left out is named either way.
TEST_F(ImportTool, ErrorsAndLimitsAreNamedAndNothingIsWritten) {
    std::string lines;
    for (int i = 0; i < 52; i++)
        lines += "<line x1='0' y1='" + std::to_string(i) + "' x2='9' y2='0'/>\n";
    put("many.svg", svg(SCREEN, lines + "<path id='tail' d='M0 0 L1 1'/>"));
    std::string points;
    for (int i = 0; i < 600; i++)
        points += std::to_string(i % 2) + "," + std::to_string(i % 100) + " ";
    // 600 points are 599 segments, so the polyline splits into 499 and 100. With the 52 lines that
    // is 54 objects, and the two pieces are named once, as the one element they come from.
    put("long.svg", svg(SCREEN, lines + "<polyline points='" + points + "'/>"));
    std::string lines48;
    for (int i = 0; i < 48; i++)
        lines48 += "<line x1='0' y1='0' x2='9' y2='0'/>\n";
    // Here the 48 lines leave room for one more object. The polyline's first piece takes it, and
    // the message speaks of the rest of the element.
    put("cut.svg", svg(SCREEN, lines48 + "<polyline points='" + points + "'/>"));
    put("one.svg", svg(SCREEN, "<line x1='0' y1='0' x2='9' y2='0'/>"));
    put("damaged.svg", "<svg xmlns='http://www.w3.org/2000/svg'>\n<line x1='0'\n");
    put("page.svg", "<html><body>not a drawing</body></html>");
    // The bytes go in directly because a zero byte would end the text passed to put.
    headless_put_file(std::string(HEADLESS_HOME) + "picture.svg", Bytes{0x89, 'P', 'N', 'G', 0});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
        bool written;
    };
    // Status 1 stands for trouble with the files or their contents and status 2 for arguments that
    // make no sense. With --keep-going the same trouble becomes a warning and the status is 0,
    // provided something is left to write.
    const Case cases[] = {
        {{"many.svg", "-o", "x.zvt"},
         1,
         "zavotel-import: many.svg: 53 objects, 4 more than the 49 a frame holds; left out: "
         "<line> (line 50), <line> (line 51), <line> (line 52) and <path id=\"tail\"> (line 53)\n"
         "zavotel-import: x.zvt: not written (--keep-going writes what fits)\n",
         false},
        // 52 lines, then a polyline of 599 segments in two objects.
        {{"long.svg", "-o", "x.zvt"},
         1,
         "zavotel-import: long.svg: 54 objects, 5 more than the 49 a frame holds; left out: "
         "<line> (line 50), <line> (line 51), <line> (line 52) and <polyline> (line 53)\n",
         false},
        {{"cut.svg", "-o", "x.zvt"},
         1,
         "zavotel-import: cut.svg: 50 objects, 1 more than the 49 a frame holds; left out: "
         "the rest of <polyline> (line 49)\n",
         false},
        {{"many.svg", "one.svg", "-o", "x.zvt", "--keep-going"},
         0,
         "zavotel-import: warning: many.svg: 53 objects",
         true},
        {{"damaged.svg", "-o", "x.zvt"},
         1,
         "zavotel-import: damaged.svg: is a damaged SVG drawing (its XML breaks off on line 2)",
         false},
        {{"page.svg", "-o", "x.zvt"},
         1,
         "zavotel-import: page.svg: is not an SVG drawing (its root element is <html>, not <svg>)",
         false},
        {{"picture.svg", "-o", "x.zvt"},
         1,
         "zavotel-import: picture.svg: is not an SVG drawing (it is not XML)",
         false},
        {{"gone.svg", "-o", "x.zvt"}, 1, "zavotel-import: gone.svg: cannot be read (", false},
        {{"gone.svg", "one.svg", "-o", "x.zvt", "--keep-going"},
         0,
         "zavotel-import: warning: gone.svg: cannot be read (",
         true},
        {{"one.svg", "-o", "/nowhere/x.zvt"},
         1,
         "zavotel-import: /nowhere/x.zvt: cannot be written (",
         false},
        {{"one.svg", "-o", "x.svg"},
         2,
         "zavotel-import: x.svg: the output name must end in .zvt",
         false},
        {{"one.svg", "-o", "x.zvt", "--box", "0,0,0,10"},
         2,
         "zavotel-import: --box takes X,Y,W,H",
         false},
        {{"one.svg", "-o", "x.zvt", "--tolerance", "0"}, 2, "zavotel-import: --tolerance", false},
        {{"-o", "x.zvt"}, 2, "zavotel-import: FILE.svg is required", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
        // The host's files outlast a run, so an output written by an earlier case would make a
        // later one look as if it had written something. In many cases there is nothing to remove.
        host_file_remove((std::string(HEADLESS_HOME) + "x.zvt").c_str());
        const ToolRun run = run_tool(run_import_tool, c.args);
        EXPECT_EQ(run.status, c.status);
        // The messages are compared up to the length given, which leaves out the parts a case does
        // not fix, such as the reason after an open bracket.
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message);
        EXPECT_EQ(file_at("x.zvt") != nullptr, c.written);
    }
    // What --keep-going wrote: the first 49 objects, then the other file's frame.
    run_tool(run_import_tool, {"many.svg", "one.svg", "-o", "x.zvt", "--keep-going"});
    // The run just above is needed because the loop removes the output before each case, and its
    // last cases write none.
    ASSERT_NE(file_at("x.zvt"), nullptr);
    // A frame takes 2 bytes and an object of one segment 10, which are 4 for the object and 6 for
    // the record. That is 492 for the full frame and 12 for the other.
    EXPECT_EQ(file_at("x.zvt")->bytes.size(), (2 + 49 * 10) + (2 + 10));
}

TEST_F(ImportTool, MoreThan500FramesAreNamed) {
    std::vector<std::string> args;
    for (int i = 1; i <= 502; i++) {
        const std::string name = picture_name("f", i, ".svg");
        // The end point changes from frame to frame, and the remainder keeps it within the width
        // of the screen.
        put(name, svg(SCREEN, "<line x1='0' y1='0' x2='" + std::to_string(i % 300) + "' y2='0'/>"));
        args.push_back(name);
    }
    args.insert(args.end(), {"-o", "x.zvt"});
    const ToolRun run = run_tool(run_import_tool, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zavotel-import: 502 frames, 2 more than the 500 an animation holds; left "
                       "out: f501.svg and f502.svg\n"
                       "zavotel-import: x.zvt: not written (--keep-going writes what fits)\n");
    EXPECT_EQ(file_at("x.zvt"), nullptr);
    // The same arguments are used again with the option added at the end, so the two runs differ
    // in nothing else.
    args.push_back("--keep-going");
    EXPECT_EQ(run_tool(run_import_tool, args).status, 0);
    ASSERT_NE(file_at("x.zvt"), nullptr);
    // Each of the 500 frames kept has one object of one record, 12 bytes in all, so the file has
    // 6000.
    EXPECT_EQ(file_at("x.zvt")->bytes.size(), 500u * (2 + 4 + 6));
}

// Reads a real file from the samples directory, not from the headless host. Binary mode keeps the
// bytes as they are. A file that cannot be opened gives an empty result, which the caller has to
// check.
Bytes read_sample(const std::string& name) {
    std::ifstream in(std::string(ZAVOTEL_SAMPLES_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The renderer's pictures of `stem` as SVGs, removed once read, and the arguments that import
// them into `output`.
std::vector<std::string> import_arguments(const char* stem, const char* output) {
    // The pictures are counted up from 1 and the first missing number ends the list, so they must
    // be numbered without a gap.
    std::vector<std::string> args;
    for (int n = 1; file_at(picture_name(stem, n, ".svg")) != nullptr; n++)
        args.push_back(picture_name(stem, n, ".svg"));
    args.insert(args.end(), {"-o", output});
    return args;
}

// The renderer's SVG of each frame of each sample, imported again, is the sample itself, byte for
// byte: every segment, every object and every seed record, in colour and in monochrome. The
// SVGs of in-betweens come back as frames that draw exactly the renderer's pictures.
TEST_F(ImportTool, TheRenderersSvgComesBackAsTheSameFrames) {
    for (const char* sample : {"BOUNCE.zvt", "HOUSE.zvt", "WALK4.zvt"}) {
        SCOPED_TRACE(sample);
        // The samples share their picture names, and import_arguments takes in every consecutive
        // number it finds. Pictures left from a longer sample would be imported as extra frames of
        // a shorter one.
        headless_files_reset();
        const Bytes bytes = read_sample(sample);
        ASSERT_FALSE(bytes.empty());
        headless_put_file(std::string(HEADLESS_HOME) + "in.zvt", bytes);
        ASSERT_EQ(run_tool(run_render_tool, {"in.zvt", "-q", "-o", "c%03d.svg"}).status, 0);
        ASSERT_EQ(run_tool(run_render_tool, {"in.zvt", "-q", "--mono", "-o", "m%03d.svg"}).status,
                  0);
        // The first round imports the colour pictures and the second the monochrome ones. Both are
        // held against the same original, so the drawing's colours must survive in the monochrome
        // SVGs too.
        for (const char* stem : {"c", "m"}) {
            const ToolRun run = run_tool(run_import_tool, import_arguments(stem, "back.zvt"));
            ASSERT_EQ(run.status, 0) << run.err;
            ASSERT_NE(file_at("back.zvt"), nullptr);
            EXPECT_TRUE(file_at("back.zvt")->bytes == bytes) << stem;
        }
        // The in-betweens are rendered twice from the same input, here as SVGs to import and next
        // as the pictures to compare with.
        ASSERT_EQ(
            run_tool(run_render_tool, {"in.zvt", "-q", "--interp", "2", "-o", "i%03d.svg"}).status,
            0);
        ASSERT_EQ(
            run_tool(run_render_tool, {"in.zvt", "-q", "--interp", "2", "-o", "p%03d.bsv"}).status,
            0);
        const std::vector<std::string> args = import_arguments("i", "between.zvt");
        ASSERT_EQ(run_tool(run_import_tool, args).status, 0);
        // This time there is no --interp, because the imported in-betweens are ordinary frames by
        // now. Picture n here therefore answers to picture n of the run that made them.
        ASSERT_EQ(run_tool(run_render_tool, {"between.zvt", "-q", "-o", "q%03d.bsv"}).status, 0);
        // The last two arguments are -o and the output name, and the rest are pictures.
        const int pictures = static_cast<int>(args.size()) - 2;
        // Without a lower bound the loop below could run over nothing and pass.
        EXPECT_GT(pictures, 20);
        for (int p = 1; p <= pictures; p++) {
            const HeadlessFile* want = file_at(picture_name("p", p, ".bsv"));
            const HeadlessFile* got = file_at(picture_name("q", p, ".bsv"));
            // Both files must exist before they are compared, as the next line reads through both
            // pointers.
            ASSERT_TRUE(want != nullptr && got != nullptr) << p;
            EXPECT_TRUE(got->bytes == want->bytes) << "picture " << p;
        }
    }
}

} // namespace
