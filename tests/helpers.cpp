/*
 * Builds document records, workspaces and objects for tests, counts recorded tones and checks help
 * text. add_object goes through set_workspace and then close_object, so it replaces whatever the
 * shared doc.workspace held.
 */
#include "tests/helpers.h"

#include <gtest/gtest.h>

#include "hosts/headless/headless.h"

Segment seg(int x1, int y1, int x2, int y2) {
    return Segment{static_cast<int16_t>(x1), static_cast<uint8_t>(y1), static_cast<int16_t>(x2),
                   static_cast<uint8_t>(y2)};
}

void set_workspace_seeds(const std::vector<Segment>& records, uint8_t seeds, uint8_t c1,
                         uint8_t c2) {
    Workspace& ws = doc.workspace;
    int i = 0;
    for (const Segment& s : records)
        ws.records[i++] = s;
    ws.seg_count = static_cast<int16_t>(i);
    ws.seed_count = seeds;
    ws.fill_color1 = c1;
    ws.fill_color2 = c2;
}

void set_workspace(const std::vector<Segment>& records, uint8_t c1, uint8_t c2) {
    // Each nonzero colour counts as one seed: colours 2 and 0 give 1, two colours give 2.
    set_workspace_seeds(records, static_cast<uint8_t>((c1 != 0) + (c2 != 0)), c1, c2);
}

void add_object(const std::vector<Segment>& records, uint8_t c1, uint8_t c2) {
    set_workspace(records, c1, c2);
    // ASSERT_EQ returns from this helper only; the calling test is marked as failed but runs on.
    ASSERT_EQ(close_object(), 0);
}

int tones_of(const ToneSpec& wanted) {
    int n = 0;
    // The length must match exactly and the pitch within 5 percent: duration 5 and frequency 1000
    // match 50 ms between 950 and 1050 Hz.
    for (const ToneRecord& t : headless_tones())
        n += t.ms == static_cast<int>(wanted.duration) * 10 && t.hz > wanted.frequency * 0.95 &&
             t.hz < wanted.frequency * 1.05;
    return n;
}

int error_tones() {
    return tones_of(TONE_ERROR);
}

std::string help_layout_fault(const std::string& help, const std::string& program) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(help.substr(start, end - start));
    // After the loop start is just past the last newline, so any text left over means an
    // unfinished line.
    if (start != help.size()) return "the help does not end with a line's end";
    if (lines.size() < 3) return "the help has fewer than three lines";
    if (lines[0].rfind("Usage: " + program + " ", 0) != 0) return "first line: " + lines[0];
    if (lines[1].empty() || !lines[2].empty()) return "no one-line summary: " + lines[1];
    for (const std::string& line : lines)
        if (line.size() > 80) return "wider than 80 columns: " + line;
    if (lines.back().rfind("Report bugs at ", 0) != 0) return "last line: " + lines.back();
    return "";
}
