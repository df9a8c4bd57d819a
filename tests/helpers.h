// Small helpers the tests share: records, workspaces and objects made from them, the tones the
// headless host recorded, and the layout of a program's help.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/speaker.h"
#include "engine/document/document.h"

// A record from plain numbers (y keeps its low 8 bits, as in the document).
Segment seg(int x1, int y1, int x2, int y2);

// Puts `records` into the workspace with these fill colours; with colours, the last record is
// the seed record and holds one seed for each colour given.
void set_workspace(const std::vector<Segment>& records, uint8_t c1 = 0, uint8_t c2 = 0);
// As set_workspace, with the count of seeds given apart from the colours, for the tests of a
// seed count that does not follow them.
void set_workspace_seeds(const std::vector<Segment>& records, uint8_t seeds, uint8_t c1,
                         uint8_t c2);
// set_workspace, then the workspace closed into an object of the working table; the test fails
// when it cannot be closed.
void add_object(const std::vector<Segment>& records, uint8_t c1 = 0, uint8_t c2 = 0);

// How many tones of this pitch (within the timer divisor's rounding) and length were sounded
// since the host was reset.
int tones_of(const ToneSpec& wanted);
// Error reports sounded so far: tones_of(TONE_ERROR).
int error_tones();

// What is wrong with `help` as the help of `program` in the usual layout, "" when nothing is: the
// line "Usage: program ..." first, a one-line summary next, no line wider than 80 columns, and a
// last line saying where to report bugs.
std::string help_layout_fault(const std::string& help, const std::string& program);
