// SVG drawings read into frames of objects of segments, for zavotel-import. Every shape element
// (line, polyline, polygon, rect, circle, ellipse, path) becomes one object of straight segments:
// curves and arcs are cut into straight pieces that keep within a tolerance of the curve, in
// screen pixels. The transforms of the elements and their groups and the root's viewBox are
// applied, and the drawing is fitted into a box of the screen (320 x 200 by default) with its
// aspect kept. Each end point is the pixel it falls in, as the line walk takes a point.
//
// What the renderer marks as its own (data-zavotel="background" or "fills": the background and
// the painted runs of its SVG form) is left out; a shape with the seed record and fill colours the
// renderer writes (data-seeds, data-fills) takes them back as the object's paint seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/document/document.h"

// The box of the screen a drawing is fitted into.
struct ImportBox {
    int x = 0;
    int y = 0;
    int width = 320;
    int height = 200;
};

struct ImportSettings {
    double tolerance = 0.5; // the farthest a straight piece strays from its curve, in pixels
    ImportBox box;
    bool layers = false; // each top-level group (or lone shape) of the file is a frame of its own
};

// The segments that zavotel-import makes one object of at most, so that the seed record still
// fits the workspace's 500 places.
constexpr int IMPORT_OBJECT_SEGMENTS = WORKSPACE_PLACES - 1;

struct ImportObject {
    std::vector<Segment> segments;
    bool seeded = false; // `seed` is the seed record, painted with the two colours
    Segment seed{};
    uint8_t fill_color1 = 0;
    uint8_t fill_color2 = 0;
    std::string source; // the element it came from, for messages: "<path id="leg"> (line 12)"
    int part = 0;       // 0 for an element's first object, 1, 2 ... for the rest of a long one
};

struct ImportFrame {
    std::vector<ImportObject> objects;
    std::string source; // the group it came from with --layers, for messages
};

struct SvgImport {
    bool read = false; // false: the text is no SVG drawing; `error` says why
    std::string error; // "is not an SVG drawing (...)" or "is not well-formed XML (...)"
    std::vector<ImportFrame> frames;   // one, or with `layers` one a top-level group
    std::vector<std::string> warnings; // what was left out or changed, one line each
};

// Called by zavotel-import for each file: the frames of the SVG text `text`. An element of more
// than IMPORT_OBJECT_SEGMENTS segments becomes several objects in a row (its seed record with the
// last); the counts of objects and frames are not limited here.
SvgImport import_svg(const std::string& text, const ImportSettings& settings);
