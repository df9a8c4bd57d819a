#include "tools/svg_import.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "tools/svg_path.h"

namespace {

constexpr double PI = 3.14159265358979323846;
// The most straight pieces one curve or arc is cut into, whatever its size.
constexpr int MOST_PIECES = 4096;
// How deep <use> may lead to <use>, so that a reference to itself ends.
constexpr int MOST_USE_DEPTH = 16;
// A point this close below a whole pixel counts as on it: 10.9999999 from a transform is 11.
constexpr double ON_PIXEL = 1e-7;

// An affine map: x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// `m` after `n`: n applied first.
Matrix times(const Matrix& m, const Matrix& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,       m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.e + m.c * n.f + m.e, m.b * n.e + m.d * n.f + m.f};
}

struct Point {
    double x;
    double y;
};

Point apply(const Matrix& m, Point p) {
    return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}

// The most the map stretches a length: its largest singular value.
double stretch(const Matrix& m) {
    const double s = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
    const double det = m.a * m.d - m.b * m.c;
    return std::sqrt(std::max(0.0, (s + std::sqrt(std::max(0.0, s * s - 4 * det * det))) / 2));
}

// The numbers of a list such as a transform's arguments, a points attribute or a viewBox:
// separated by spaces and commas. `rest` gets the place after the last number read.
std::vector<double> numbers(const char* text, const char** rest = nullptr) {
    std::vector<double> out;
    const char* p = text;
    for (;;) {
        while (*p != '\0' && (std::isspace(static_cast<unsigned char>(*p)) || *p == ','))
            p++;
        char* end = nullptr;
        const double value = std::strtod(p, &end);
        if (end == p || !std::isfinite(value)) break;
        out.push_back(value);
        p = end;
    }
    if (rest != nullptr) *rest = p;
    return out;
}

// A transform attribute's list: matrix, translate, scale, rotate, skewX and skewY, applied from
// the right. False when it cannot be read (the element is then drawn without it, as SVG does).
bool read_transform(const char* text, Matrix& out) {
    Matrix m;
    const char* p = text;
    for (;;) {
        while (*p != '\0' && (std::isspace(static_cast<unsigned char>(*p)) || *p == ','))
            p++;
        if (*p == '\0') break;
        const char* name = p;
        while (std::isalpha(static_cast<unsigned char>(*p)))
            p++;
        const std::string kind(name, static_cast<std::size_t>(p - name));
        while (std::isspace(static_cast<unsigned char>(*p)))
            p++;
        if (*p != '(') return false;
        const char* close = std::strchr(p, ')');
        if (close == nullptr) return false;
        const std::string inside(p + 1, close);
        const std::vector<double> v = numbers(inside.c_str());
        p = close + 1;
        Matrix t;
        const std::size_t n = v.size();
        if (kind == "matrix" && n == 6) {
            t = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (kind == "translate" && (n == 1 || n == 2)) {
            t.e = v[0];
            t.f = n == 2 ? v[1] : 0;
        } else if (kind == "scale" && (n == 1 || n == 2)) {
            t.a = v[0];
            t.d = n == 2 ? v[1] : v[0];
        } else if (kind == "rotate" && (n == 1 || n == 3)) {
            const double r = v[0] * PI / 180;
            const double cx = n == 3 ? v[1] : 0, cy = n == 3 ? v[2] : 0;
            t = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
            t = times(times(Matrix{1, 0, 0, 1, cx, cy}, t), Matrix{1, 0, 0, 1, -cx, -cy});
        } else if (kind == "skewX" && n == 1) {
            t.c = std::tan(v[0] * PI / 180);
        } else if (kind == "skewY" && n == 1) {
            t.b = std::tan(v[0] * PI / 180);
        } else {
            return false;
        }
        m = times(m, t);
    }
    out = m;
    return true;
}

// A length attribute in user units: a number and a unit (px, in, cm, mm, pt, pc, em, ex, or a
// percentage of `whole`). `fallback` when there is none or it cannot be read.
double length(const tinyxml2::XMLElement* element, const char* name, double fallback,
              double whole = 0) {
    const char* text = element->Attribute(name);
    if (text == nullptr) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || !std::isfinite(value)) return fallback;
    std::string unit(end);
    unit.erase(std::remove_if(unit.begin(), unit.end(),
                              [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               unit.end());
    static const struct {
        const char* unit;
        double px;
    } UNITS[] = {{"", 1},           {"px", 1},  {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4},
                 {"pt", 96.0 / 72}, {"pc", 16}, {"em", 16}, {"ex", 8}};
    for (const auto& u : UNITS) {
        if (unit == u.unit) return value * u.px;
    }
    if (unit == "%") return value * whole / 100;
    return fallback;
}

// The element's name without the "svg:" prefix; "" for an element of another namespace's prefix
// (an editor's own records, which draw nothing).
std::string local_name(const tinyxml2::XMLElement* element) {
    const std::string name = element->Name();
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) return name;
    return name.compare(0, colon, "svg") == 0 ? name.substr(colon + 1) : "";
}

// Whether the element's own display is none, by attribute or by style.
bool hidden(const tinyxml2::XMLElement* element) {
    const char* display = element->Attribute("display");
    if (display != nullptr && std::strcmp(display, "none") == 0) return true;
    const char* style = element->Attribute("style");
    if (style == nullptr) return false;
    std::string s(style);
    s.erase(std::remove_if(s.begin(), s.end(),
                           [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
            s.end());
    return s.find("display:none") != std::string::npos;
}

// The element as messages name it: <path id="leg"> (line 12).
std::string element_name(const tinyxml2::XMLElement* element) {
    std::string name(1, '<');
    name.append(element->Name());
    if (const char* id = element->Attribute("id"); id != nullptr)
        name.append(" id=\"").append(id).append("\"");
    return name.append("> (line ").append(std::to_string(element->GetLineNum())).append(")");
}

// A shape as its path commands in its own user units, and the map from them to the root's.
struct Shape {
    std::vector<PathCommand> commands;
    Matrix to_root;
    const tinyxml2::XMLElement* element;
};

struct Layer {
    std::vector<Shape> shapes;
    std::string source;
};

// The piece of a subpath that ends at a point: a straight command drawn as given, a piece of a
// curve, or the piece that closes the subpath.
enum class Piece { start, straight, curve, close };

struct PathPoint {
    Point at;
    Piece piece;
};

PathCommand command(PathOp op, std::initializer_list<double> v) {
    PathCommand c{op, {}};
    std::copy(v.begin(), v.end(), c.v);
    return c;
}

// The commands of a rectangle, its corners rounded by rx and ry.
std::vector<PathCommand> rect_commands(double x, double y, double w, double h, double rx,
                                       double ry) {
    if (rx <= 0 || ry <= 0)
        return {command(PathOp::move, {x, y}), command(PathOp::line, {x + w, y}),
                command(PathOp::line, {x + w, y + h}), command(PathOp::line, {x, y + h}),
                command(PathOp::close, {x, y})};
    return {command(PathOp::move, {x + rx, y}),
            command(PathOp::line, {x + w - rx, y}),
            command(PathOp::arc, {rx, ry, 0, 0, 1, x + w, y + ry}),
            command(PathOp::line, {x + w, y + h - ry}),
            command(PathOp::arc, {rx, ry, 0, 0, 1, x + w - rx, y + h}),
            command(PathOp::line, {x + rx, y + h}),
            command(PathOp::arc, {rx, ry, 0, 0, 1, x, y + h - ry}),
            command(PathOp::line, {x, y + ry}),
            command(PathOp::arc, {rx, ry, 0, 0, 1, x + rx, y}),
            command(PathOp::close, {x + rx, y})};
}

std::vector<PathCommand> ellipse_commands(double cx, double cy, double rx, double ry) {
    return {command(PathOp::move, {cx + rx, cy}),
            command(PathOp::arc, {rx, ry, 0, 0, 1, cx - rx, cy}),
            command(PathOp::arc, {rx, ry, 0, 0, 1, cx + rx, cy}),
            command(PathOp::close, {cx + rx, cy})};
}

std::vector<PathCommand> points_commands(const char* text, bool closed) {
    std::vector<double> v = numbers(text != nullptr ? text : "");
    std::vector<PathCommand> out;
    for (std::size_t i = 0; i + 1 < v.size(); i += 2)
        out.push_back(command(i == 0 ? PathOp::move : PathOp::line, {v[i], v[i + 1]}));
    if (closed && !out.empty()) out.push_back(command(PathOp::close, {v[0], v[1]}));
    return out;
}

// An arc of the path data in centre form: the centre, the radii, the rotation's cosine and sine,
// the start angle and the sweep (radians). False when it is a straight line (a radius of 0) or
// nothing (the same end points).
struct CentreArc {
    double cx, cy, rx, ry, cos_r, sin_r, start, sweep;
};

bool centre_arc(Point from, const PathCommand& c, CentreArc& arc) {
    const double x = c.v[5], y = c.v[6];
    double rx = std::fabs(c.v[0]), ry = std::fabs(c.v[1]);
    if (from.x == x && from.y == y) return false;
    if (rx == 0 || ry == 0) return false;
    const double r = c.v[2] * PI / 180;
    const double cos_r = std::cos(r), sin_r = std::sin(r);
    const double dx = (from.x - x) / 2, dy = (from.y - y) / 2;
    const double x1 = cos_r * dx + sin_r * dy, y1 = -sin_r * dx + cos_r * dy;
    // Radii too small for the end points grow until they just reach.
    const double grow = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (grow > 1) {
        rx *= std::sqrt(grow);
        ry *= std::sqrt(grow);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if ((c.v[3] != 0) == (c.v[4] != 0)) k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    arc.cx = cos_r * cx1 - sin_r * cy1 + (from.x + x) / 2;
    arc.cy = sin_r * cx1 + cos_r * cy1 + (from.y + y) / 2;
    arc.rx = rx;
    arc.ry = ry;
    arc.cos_r = cos_r;
    arc.sin_r = sin_r;
    const auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    arc.start = angle(1, 0, ux, uy);
    double sweep = angle(ux, uy, vx, vy);
    if (c.v[4] == 0 && sweep > 0) sweep -= 2 * PI;
    if (c.v[4] != 0 && sweep < 0) sweep += 2 * PI;
    arc.sweep = sweep;
    return true;
}

// `value` as a whole number within [low, high]: its integer part clamped there. A value that is not
// a number (the sum of overflowed coordinates or radii, infinity less infinity) is taken as `low`:
// converting it to an integer as it is would be undefined.
int whole_within(double value, double low, double high) {
    if (std::isnan(value)) return static_cast<int>(low);
    return static_cast<int>(std::clamp(value, low, high));
}

// The pieces of a curve of this bend (its second difference, in pixels) that keep within
// `tolerance`: a curve whose second derivative is at most `bend` strays from a chord of a
// parameter step h by at most bend h^2 / 8.
int pieces_for(double bend, double tolerance) {
    return whole_within(std::ceil(std::sqrt(bend / (8 * tolerance))), 1.0,
                        static_cast<double>(MOST_PIECES));
}

double distance(Point p, Point q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The shape's commands as points on the screen, subpath by subpath.
std::vector<std::vector<PathPoint>> flatten(const Shape& shape, const Matrix& to_screen,
                                            double tolerance) {
    const Matrix m = times(to_screen, shape.to_root);
    std::vector<std::vector<PathPoint>> out;
    Point at{0, 0}; // the current point in the shape's own units
    const auto add = [&](Point p, Piece piece) {
        if (out.empty()) out.push_back({{apply(m, at), Piece::start}});
        out.back().push_back({apply(m, p), piece});
    };
    for (const PathCommand& c : shape.commands) {
        switch (c.op) {
        case PathOp::move:
            at = {c.v[0], c.v[1]};
            out.push_back({{apply(m, at), Piece::start}});
            break;
        case PathOp::line:
            add({c.v[0], c.v[1]}, Piece::straight);
            at = {c.v[0], c.v[1]};
            break;
        case PathOp::close:
            add({c.v[0], c.v[1]}, Piece::close);
            at = {c.v[0], c.v[1]};
            // What follows a close without a move starts a subpath at the same point.
            out.push_back({{apply(m, at), Piece::start}});
            break;
        case PathOp::quad: {
            const Point p0 = apply(m, at), p1 = apply(m, {c.v[0], c.v[1]}),
                        p2 = apply(m, {c.v[2], c.v[3]});
            const double bend =
                2 * distance({p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y}, {0, 0});
            const int n = pieces_for(bend, tolerance);
            if (out.empty()) out.push_back({{p0, Piece::start}});
            for (int i = 1; i <= n; i++) {
                const double t = static_cast<double>(i) / n, u = 1 - t;
                out.back().push_back({{u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                                       u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y},
                                      Piece::curve});
            }
            at = {c.v[2], c.v[3]};
            break;
        }
        case PathOp::cubic: {
            const Point p0 = apply(m, at), p1 = apply(m, {c.v[0], c.v[1]}),
                        p2 = apply(m, {c.v[2], c.v[3]}), p3 = apply(m, {c.v[4], c.v[5]});
            const double bend =
                6 * std::max(distance({p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y}, {0, 0}),
                             distance({p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y}, {0, 0}));
            const int n = pieces_for(bend, tolerance);
            if (out.empty()) out.push_back({{p0, Piece::start}});
            for (int i = 1; i <= n; i++) {
                const double t = static_cast<double>(i) / n, u = 1 - t;
                const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
                out.back().push_back({{w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                                       w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y},
                                      Piece::curve});
            }
            at = {c.v[4], c.v[5]};
            break;
        }
        case PathOp::arc: {
            const Point end{c.v[5], c.v[6]};
            CentreArc arc{};
            if (!centre_arc(at, c, arc)) {
                // A radius of 0 is a straight line; the same end points draw nothing.
                if (at.x != end.x || at.y != end.y) add(end, Piece::straight);
                at = end;
                break;
            }
            // A chord of angle step s on a circle of radius R strays R (1 - cos(s / 2)) from it;
            // the map makes the ellipse at most this large.
            const double radius = stretch(m) * std::max(arc.rx, arc.ry);
            const double step = radius > tolerance ? 2 * std::acos(1 - tolerance / radius) : PI / 2;
            const int n = whole_within(std::ceil(std::fabs(arc.sweep) / step), 1.0,
                                       static_cast<double>(MOST_PIECES));
            for (int i = 1; i <= n; i++) {
                Point p = end;
                if (i < n) {
                    const double a = arc.start + arc.sweep * i / n;
                    const double ex = arc.rx * std::cos(a), ey = arc.ry * std::sin(a);
                    p = {arc.cx + arc.cos_r * ex - arc.sin_r * ey,
                         arc.cy + arc.sin_r * ex + arc.cos_r * ey};
                }
                add(p, Piece::curve);
            }
            at = end;
            break;
        }
        }
    }
    return out;
}

// Where a point falls on the screen, kept within what a segment holds: x in 16 bits, y in 8.
struct Pixel {
    int x;
    int y;
    bool moved; // it lay beyond and was put on the edge
};

Pixel pixel(Point p) {
    const double x = std::floor(p.x + ON_PIXEL), y = std::floor(p.y + ON_PIXEL);
    // A point that is not a number lies nowhere: it goes on the edge, as one beyond it does.
    Pixel out{whole_within(x, -32768.0, 32767.0), whole_within(y, 0.0, 255.0), false};
    out.moved = out.x != x || out.y != y;
    return out;
}

Segment segment(Pixel a, Pixel b) {
    return {static_cast<int16_t>(a.x), static_cast<uint8_t>(a.y), static_cast<int16_t>(b.x),
            static_cast<uint8_t>(b.y)};
}

// The seed record and the fill colours the renderer wrote on a shape; false when it has none or
// they cannot be read.
bool read_seeds(const tinyxml2::XMLElement* element, const Matrix& m, ImportObject& object,
                bool& moved) {
    const char* seeds = element->Attribute("data-seeds");
    const char* fills = element->Attribute("data-fills");
    if (seeds == nullptr || fills == nullptr) return false;
    const std::vector<double> points = numbers(seeds);
    const std::vector<double> colours = numbers(fills);
    if (points.size() != 4 || colours.size() != 2) return false;
    for (const double c : colours) {
        if (c != std::floor(c) || c < 0 || c > 3) return false;
    }
    if (colours[0] == 0 && colours[1] == 0) return false;
    const Pixel first = pixel(apply(m, {points[0], points[1]}));
    const Pixel second = pixel(apply(m, {points[2], points[3]}));
    moved = first.moved || second.moved;
    object.seeded = true;
    object.seed = segment(first, second);
    object.fill_color1 = static_cast<uint8_t>(colours[0]);
    object.fill_color2 = static_cast<uint8_t>(colours[1]);
    return true;
}

// Everything one file's reading gathers.
class Reader {
  public:
    Reader(const tinyxml2::XMLDocument& xml, const ImportSettings& settings, SvgImport& result)
        : settings_(settings), result_(result) {
        index(xml.RootElement());
    }

    void read(const tinyxml2::XMLElement* root);

  private:
    void index(const tinyxml2::XMLElement* element) {
        for (; element != nullptr; element = element->NextSiblingElement()) {
            if (const char* id = element->Attribute("id"); id != nullptr) ids_.emplace(id, element);
            index(element->FirstChildElement());
        }
    }
    void walk(const tinyxml2::XMLElement* element, const Matrix& to_root, Layer& layer, int depth);
    void children(const tinyxml2::XMLElement* element, const Matrix& to_root, Layer& layer,
                  int depth) {
        for (const auto* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            walk(child, to_root, layer, depth);
    }
    bool shape_commands(const tinyxml2::XMLElement* element, const std::string& name,
                        std::vector<PathCommand>& commands);
    Matrix fit(const tinyxml2::XMLElement* root, const std::vector<Layer>& layers);
    void make_objects(const Shape& shape, const Matrix& to_screen, ImportFrame& frame);
    void warn(const std::string& text) { result_.warnings.push_back(text); }

    const ImportSettings& settings_;
    SvgImport& result_;
    std::map<std::string, const tinyxml2::XMLElement*> ids_;
    std::map<std::string, int> left_out_; // elements that draw no lines, by name
    int moved_points_ = 0;
    double viewport_width_ = 0;
    double viewport_height_ = 0;
};

bool Reader::shape_commands(const tinyxml2::XMLElement* element, const std::string& name,
                            std::vector<PathCommand>& commands) {
    const double w = viewport_width_, h = viewport_height_;
    const double diagonal = std::hypot(w, h) / std::sqrt(2.0);
    if (name == "line") {
        commands = {
            command(PathOp::move, {length(element, "x1", 0, w), length(element, "y1", 0, h)}),
            command(PathOp::line, {length(element, "x2", 0, w), length(element, "y2", 0, h)})};
    } else if (name == "polyline" || name == "polygon") {
        commands = points_commands(element->Attribute("points"), name == "polygon");
    } else if (name == "rect") {
        const double x = length(element, "x", 0, w), y = length(element, "y", 0, h);
        const double width = length(element, "width", 0, w);
        const double height = length(element, "height", 0, h);
        if (width <= 0 || height <= 0) return true;
        double rx = length(element, "rx", -1, w), ry = length(element, "ry", -1, h);
        if (rx < 0) rx = ry;
        if (ry < 0) ry = rx;
        commands = rect_commands(x, y, width, height, std::min(std::max(rx, 0.0), width / 2),
                                 std::min(std::max(ry, 0.0), height / 2));
    } else if (name == "circle") {
        const double r = length(element, "r", 0, diagonal);
        if (r <= 0) return true;
        commands = ellipse_commands(length(element, "cx", 0, w), length(element, "cy", 0, h), r, r);
    } else if (name == "ellipse") {
        const double rx = length(element, "rx", 0, w), ry = length(element, "ry", 0, h);
        if (rx <= 0 || ry <= 0) return true;
        commands =
            ellipse_commands(length(element, "cx", 0, w), length(element, "cy", 0, h), rx, ry);
    } else if (name == "path") {
        const char* d = element->Attribute("d");
        PathData data = read_path_data(d != nullptr ? d : "");
        if (!data.error.empty())
            warn(element_name(element) + ": its path data is drawn up to an error (" + data.error +
                 ")");
        commands = std::move(data.commands);
    } else {
        return false;
    }
    return true;
}

void Reader::walk(const tinyxml2::XMLElement* element, const Matrix& to_root, Layer& layer,
                  int depth) {
    const std::string name = local_name(element);
    if (name.empty() || hidden(element)) return;
    // What the renderer drew as pixels, not as lines.
    if (const char* own = element->Attribute("data-zavotel");
        own != nullptr && (std::strcmp(own, "background") == 0 || std::strcmp(own, "fills") == 0))
        return;
    Matrix m = to_root;
    if (const char* transform = element->Attribute("transform"); transform != nullptr) {
        Matrix t;
        if (read_transform(transform, t))
            m = times(m, t);
        else
            warn(element_name(element) + ": its transform cannot be read and is left out");
    }
    if (name == "g" || name == "a" || name == "switch" || name == "symbol") {
        children(element, m, layer, depth);
        return;
    }
    if (name == "svg") {
        // A drawing inside the drawing: placed at its x and y.
        m = times(m, Matrix{1, 0, 0, 1, length(element, "x", 0), length(element, "y", 0)});
        children(element, m, layer, depth);
        return;
    }
    if (name == "use") {
        const char* href = element->Attribute("href");
        if (href == nullptr) href = element->Attribute("xlink:href");
        if (href == nullptr || href[0] != '#') return;
        const auto found = ids_.find(href + 1);
        if (found == ids_.end() || depth >= MOST_USE_DEPTH) {
            warn(element_name(element) + ": what it uses is not in the file and is left out");
            return;
        }
        m = times(m, Matrix{1, 0, 0, 1, length(element, "x", 0), length(element, "y", 0)});
        walk(found->second, m, layer, depth + 1);
        return;
    }
    std::vector<PathCommand> commands;
    if (shape_commands(element, name, commands)) {
        layer.shapes.push_back({std::move(commands), m, element});
        return;
    }
    static const char* const DRAWN_OTHERWISE[] = {"text", "image", "foreignObject"};
    for (const char* other : DRAWN_OTHERWISE) {
        if (name == other) left_out_[name]++;
    }
}

// The map from the root's user units to the screen: the viewBox (or the root's width and
// height, or else the box of every shape's points) fitted into the settings' box, centred, with
// its aspect kept.
Matrix Reader::fit(const tinyxml2::XMLElement* root, const std::vector<Layer>& layers) {
    double x = 0, y = 0, w = viewport_width_, h = viewport_height_;
    if (const char* box = root->Attribute("viewBox"); box != nullptr) {
        const std::vector<double> v = numbers(box);
        if (v.size() == 4 && v[2] > 0 && v[3] > 0) {
            x = v[0];
            y = v[1];
            w = v[2];
            h = v[3];
        }
    }
    if (w <= 0 || h <= 0) {
        // The box of the points and control points (an arc's whole ellipse), which holds the
        // drawing.
        double left = std::numeric_limits<double>::infinity(), top = left;
        double right = -left, bottom = -left;
        const auto take = [&](Point p) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        };
        for (const Layer& layer : layers) {
            for (const Shape& shape : layer.shapes) {
                Point at{0, 0};
                for (const PathCommand& c : shape.commands) {
                    const int pairs = c.op == PathOp::cubic ? 3 : c.op == PathOp::quad ? 2 : 1;
                    if (c.op == PathOp::arc) {
                        CentreArc arc{};
                        if (centre_arc(at, c, arc)) {
                            const double r = std::max(arc.rx, arc.ry);
                            for (const double dx : {-r, r})
                                for (const double dy : {-r, r})
                                    take(apply(shape.to_root, {arc.cx + dx, arc.cy + dy}));
                        }
                        at = {c.v[5], c.v[6]};
                        take(apply(shape.to_root, at));
                        continue;
                    }
                    for (int i = 0; i < pairs; i++)
                        take(apply(shape.to_root, {c.v[2 * i], c.v[2 * i + 1]}));
                    at = {c.v[2 * pairs - 2], c.v[2 * pairs - 1]};
                }
            }
        }
        if (left > right) return Matrix{1, 0, 0, 1, 0, 0};
        x = left;
        y = top;
        w = right - left;
        h = bottom - top;
    }
    const ImportBox& box = settings_.box;
    double scale = 1;
    if (w > 0 && h > 0)
        scale = std::min(box.width / w, box.height / h);
    else if (w > 0)
        scale = box.width / w;
    else if (h > 0)
        scale = box.height / h;
    return Matrix{scale,
                  0,
                  0,
                  scale,
                  box.x + (box.width - w * scale) / 2 - x * scale,
                  box.y + (box.height - h * scale) / 2 - y * scale};
}

void Reader::make_objects(const Shape& shape, const Matrix& to_screen, ImportFrame& frame) {
    std::vector<Segment> segments;
    for (const std::vector<PathPoint>& subpath : flatten(shape, to_screen, settings_.tolerance)) {
        if (subpath.empty()) continue;
        Pixel last = pixel(subpath[0].at);
        moved_points_ += last.moved;
        for (std::size_t i = 1; i < subpath.size(); i++) {
            const Pixel next = pixel(subpath[i].at);
            moved_points_ += next.moved;
            // A straight command drawn as given stays, even as a dot; pieces of curves and the
            // closing piece that end where they start draw nothing of their own.
            if (next.x == last.x && next.y == last.y && subpath[i].piece != Piece::straight)
                continue;
            segments.push_back(segment(last, next));
            last = next;
        }
    }
    ImportObject seeds;
    bool moved = false;
    const bool seeded = read_seeds(shape.element, times(to_screen, shape.to_root), seeds, moved);
    moved_points_ += moved;
    if (segments.empty() && !seeded) return;
    const std::string source = element_name(shape.element);
    std::size_t at = 0;
    int part = 0;
    do {
        ImportObject object;
        object.part = part++;
        const std::size_t n = std::min<std::size_t>(IMPORT_OBJECT_SEGMENTS, segments.size() - at);
        object.segments.assign(segments.begin() + static_cast<std::ptrdiff_t>(at),
                               segments.begin() + static_cast<std::ptrdiff_t>(at + n));
        object.source = source;
        at += n;
        if (at == segments.size() && seeded) {
            object.seeded = true;
            object.seed = seeds.seed;
            object.fill_color1 = seeds.fill_color1;
            object.fill_color2 = seeds.fill_color2;
        }
        frame.objects.push_back(std::move(object));
    } while (at < segments.size());
}

void Reader::read(const tinyxml2::XMLElement* root) {
    viewport_width_ = length(root, "width", 0);
    viewport_height_ = length(root, "height", 0);
    if (const char* box = root->Attribute("viewBox"); box != nullptr) {
        const std::vector<double> v = numbers(box);
        if (v.size() == 4 && v[2] > 0 && v[3] > 0) {
            viewport_width_ = v[2];
            viewport_height_ = v[3];
        } else {
            warn("its viewBox cannot be read and is left out");
        }
    }
    // A transform on the root applies as on a group.
    Matrix top;
    if (const char* t = root->Attribute("transform"); t != nullptr && !read_transform(t, top))
        warn(element_name(root) + ": its transform cannot be read and is left out");
    std::vector<Layer> layers;
    if (settings_.layers) {
        // Each top-level group, or shape outside every group, is a frame.
        for (const auto* child = root->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            const std::string name = local_name(child);
            Layer layer;
            walk(child, top, layer, 0);
            const bool group =
                name == "g" || name == "a" || name == "svg" || name == "use" || name == "switch";
            const char* own = child->Attribute("data-zavotel");
            if ((group && own == nullptr && !hidden(child)) || !layer.shapes.empty()) {
                const char* label = child->Attribute("inkscape:label");
                layer.source = label != nullptr ? "the layer \"" + std::string(label) + "\" " +
                                                      element_name(child)
                                                : element_name(child);
                layers.push_back(std::move(layer));
            }
        }
    } else {
        layers.emplace_back();
        children(root, top, layers.back(), 0);
    }
    const Matrix to_screen = fit(root, layers);
    for (const Layer& layer : layers) {
        ImportFrame frame;
        frame.source = layer.source;
        for (const Shape& shape : layer.shapes)
            make_objects(shape, to_screen, frame);
        result_.frames.push_back(std::move(frame));
    }
    for (const auto& [name, count] : left_out_)
        warn(std::to_string(count) + " <" + name + "> element" + (count == 1 ? "" : "s") +
             " left out: only shapes become lines");
    if (moved_points_ > 0)
        warn(std::to_string(moved_points_) + (moved_points_ == 1 ? " point lies" : " points lie") +
             " beyond what a segment holds (y 0..255) and " +
             (moved_points_ == 1 ? "was" : "were") + " put on the edge");
}

} // namespace

SvgImport import_svg(const std::string& text, const ImportSettings& settings) {
    SvgImport result;
    tinyxml2::XMLDocument xml;
    if (xml.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        const bool svg_like = text.find("<svg") != std::string::npos;
        result.error = svg_like ? "is a damaged SVG drawing (its XML breaks off on line " +
                                      std::to_string(xml.ErrorLineNum()) + ")"
                                : "is not an SVG drawing (it is not XML)";
        return result;
    }
    const tinyxml2::XMLElement* root = xml.RootElement();
    if (root == nullptr || local_name(root) != "svg") {
        result.error = "is not an SVG drawing (its root element is <" +
                       std::string(root != nullptr ? root->Name() : "") + ">, not <svg>)";
        return result;
    }
    Reader reader(xml, settings, result);
    reader.read(root);
    result.read = true;
    return result;
}
