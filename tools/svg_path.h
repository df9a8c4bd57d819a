// The path data of an SVG <path> (its d attribute) read into plain commands: every command of
// the grammar (M L H V C S Q T A Z, each absolute or relative), each turned into an absolute
// move, line, quadratic or cubic curve, elliptical arc or close, with the implicit repeats, the
// reflected control points of S and T and the current point after Z worked out. zavotel-import is
// its caller.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class PathOp { move, line, quad, cubic, arc, close };

// One command, absolute. Its numbers by kind:
//   move, line  x y
//   quad        x1 y1 x y                     (the control point, then the end)
//   cubic       x1 y1 x2 y2 x y
//   arc         rx ry rotation large sweep x y (rotation in degrees; large and sweep 0 or 1)
//   close       x y                           (the point it closes to: the subpath's start)
struct PathCommand {
    PathOp op;
    double v[7];
};

struct PathData {
    std::vector<PathCommand> commands; // the commands read, up to the first error
    std::string error; // "" when the whole text was read; else what was wrong, and where
};

// Called by zavotel-import for each <path>: the commands of `d`. As SVG renders a path with an
// error, the commands before the error are kept.
PathData read_path_data(const std::string& d);
