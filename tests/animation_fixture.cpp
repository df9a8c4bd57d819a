/*
 * Builds frames that carry their own id and reads that id back. add_frames writes the id into a
 * segment's row and right end; frame_id recovers it from the document's table, and ids_shown from
 * the pixels of a picture. All of it works on the one global document and headless host, which
 * start_over resets.
 */
#include "tests/animation_fixture.h"

#include <set>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "hosts/headless/headless.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/shell.h"

void AnimationTest::SetUp() {
    ZavotelTest::SetUp();
    start_over();
}

// The resets come first because set_colour_mode is a toggle: called in colour mode, it would
// switch to monochrome.
void AnimationTest::start_over() {
    headless_reset();
    reset_program_state();
    set_colour_mode();
    install_mouse();
}

void AnimationTest::store_working_table() {
    ASSERT_EQ(store_frame(), 0);
    doc.objects.object_count = 0; // every object is listed by the frame just stored
}

void AnimationTest::add_frames(int count) {
    for (int i = 0; i < count; ++i) {
        // Ids go on from the frames already stored. Id 2 becomes a segment from (10,28) to
        // (102,28).
        const int id = doc.frames.frame_count;
        add_object({seg(10, frame_row(id), 100 + id, frame_row(id))});
        store_working_table();
    }
}

// Ids 0 to 19 take rows 12 to 164; id 20 is back on row 12, so a picture tells only the first
// twenty apart.
int AnimationTest::frame_row(int id) {
    return 12 + 8 * (id % 20);
}

int AnimationTest::frame_id(int index) {
    const FrameEntry& frame = doc.frames.entries[index];
    if (frame.object_count == 0) return -1;
    return frame.objects[0].segments[0].x2 - 100;
}

std::vector<int> AnimationTest::frame_ids() {
    std::vector<int> ids;
    for (int i = 0; i < doc.frames.frame_count; ++i)
        ids.push_back(frame_id(i));
    return ids;
}

std::vector<int> AnimationTest::ids_shown(const FrameBuffer& picture) {
    std::vector<int> ids;
    // Column 50 lies inside every such segment, whatever its id.
    for (int id = 0; id < 20; ++id)
        if (lit(picture, 50, frame_row(id))) ids.push_back(id);
    return ids;
}

std::vector<std::vector<int>> AnimationTest::presented_ids() {
    std::vector<std::vector<int>> shown;
    for (const PresentedFrame& f : headless_presented_frames())
        shown.push_back(ids_shown(f.picture));
    return shown;
}

bool AnimationTest::frames_own_their_lists() {
    // A failed insert means an earlier frame has the same list.
    std::set<const ObjectEntry*> lists;
    for (int i = 0; i < doc.frames.frame_count; ++i)
        if (!lists.insert(doc.frames.entries[i].objects).second ||
            doc.frames.entries[i].objects == nullptr)
            return false;
    return true;
}

void AnimationTest::answer_prompts(std::initializer_list<const char*> answers) {
    uint64_t at = 0;
    // The lambda keeps only the pointer, so each answer must outlive the call, as a literal does.
    for (const char* answer : answers)
        headless_after(at += 100, [answer] { headless_keys(answer); });
}

// Four pixels share a byte, the leftmost in the high bits: x 50 is byte 12 of its row, mask 0x0C.
// Any colour but 0 counts as lit.
bool AnimationTest::lit(const FrameBuffer& picture, int x, int y) {
    return (picture.bytes[row_offset(y) + (x >> 2)] & (0xC0 >> (2 * (x & 3)))) != 0;
}
