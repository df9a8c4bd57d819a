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
    set_workspace_seeds(records, static_cast<uint8_t>((c1 != 0) + (c2 != 0)), c1, c2);
}

void add_object(const std::vector<Segment>& records, uint8_t c1, uint8_t c2) {
    set_workspace(records, c1, c2);
    ASSERT_EQ(close_object(), 0);
}

int tones_of(const ToneSpec& wanted) {
    int n = 0;
    for (const ToneRecord& t : headless_tones())
        n += t.ms == static_cast<int>(wanted.duration) * 10 && t.hz > wanted.frequency * 0.95 &&
             t.hz < wanted.frequency * 1.05;
    return n;
}

int error_tones() {
    return tones_of(TONE_ERROR);
}
