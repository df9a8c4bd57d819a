// The transform commands as the user runs them: the object they work on, the focal point placed
// with the pointer, the Shrink submenu, Translate and Smooth, and their refusals.
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "editor/objects/redraw.h"
#include "editor/objects/transform_commands.h"
#include "hosts/headless/headless.h"
#include "editor/shell/shell.h"
#include "tests/drive.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

// Copies all `seg_count` records out of the entry, the seed record of a painted object included,
// so an expected list must name that record too.
std::vector<Segment> records_of(const ObjectEntry& e) {
    return {e.segments, e.segments + e.seg_count};
}
std::vector<Segment> workspace_records() {
    return {doc.workspace.records, doc.workspace.records + doc.workspace.seg_count};
}

// Records must agree in order and in direction: a segment with its ends swapped counts as
// different. The size check comes first, so that `b[i]` stays in range.
bool same(const std::vector<Segment>& a, const std::vector<Segment>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1 || a[i].x2 != b[i].x2 || a[i].y2 != b[i].y2)
            return false;
    return true;
}

// A number typed at the prompt that opens the command.
void answer_at(uint64_t at, const char* typed) {
    // The lambda keeps its own copy of the text, because the keys are sent only after this
    // function has returned.
    const std::string text = typed;
    headless_after(at, [text] { headless_keys(text.c_str()); });
}

// The pointer is moved to (x, y), then the left button placed the focal point there.
void focal_point_at(uint64_t at, int x, int y) {
    headless_after(at, [x, y] { headless_mouse_to(x, y, BUTTON_NONE); });
    // The gap of 50 leaves a time when the pointer has arrived and nothing is placed yet. With
    // `at` 100 the press comes at 150, and the tracking test reads the screen at 140.
    headless_after(at + 50, [] { headless_mouse_packet(BUTTON_LEFT); });
}

class TransformCommandsTest : public ZavotelTest {
  protected:
    // The loops below also call this by hand for each case, since their exact counts of objects
    // and tones hold only from a fresh start.
    void SetUp() override {
        ZavotelTest::SetUp();
        set_display_mode(DISPLAY_COLOUR);
        install_mouse();
    }
};

TEST_F(TransformCommandsTest, RotatingAnOpenWorkspaceMakesItTheNewestObject) {
    add_object({seg(1, 2, 3, 4)});
    set_workspace({seg(20, 10, 10, 10), seg(10, 10, 20, 10)});
    // Input has to be scheduled before the command is called, because rotate_object() returns only
    // when its prompt and its focal point have been answered.
    answer_at(30, "90\r");
    focal_point_at(100, 10, 10);
    rotate_object();
    EXPECT_EQ(transform.rotate_angle, 90);
    ASSERT_EQ(doc.objects.object_count, 2);
    EXPECT_TRUE(same(records_of(doc.objects.entries[0]), {seg(1, 2, 3, 4)}));
    // The corner at (10, 10) is the focal point and stays put. The far end at (20, 10), 10 to the
    // right of it, lands 9 below and 1 to the left, at (9, 19), in both segments alike.
    EXPECT_TRUE(same(records_of(doc.objects.entries[1]), {seg(9, 19, 10, 10), seg(10, 10, 9, 19)}));
    EXPECT_EQ(doc.workspace.seg_count, 0);
}

TEST_F(TransformCommandsTest, TrackingShowsTheFocalPointWithYCountedUpwards) {
    struct Case {
        uint8_t mode;
        int grid, x, y;
        const char* message;
        const char* coordinates;
    };
    // The shown y is 192 less the screen's y. In the first case 192 - 10 gives 182. In the second
    // the grid of 10 takes (57, 43) down to (50, 40), and 192 - 40 gives 152.
    const Case cases[] = {
        {DISPLAY_COLOUR, 1, 10, 10, "Move cursor to desired focal point", " 10 182"},
        {DISPLAY_MONO, 10, 57, 43, "Move cursor to desired focal point, push a button to start",
         " 50 152"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coordinates);
        SetUp();
        set_display_mode(c.mode);
        shell.grid_size = static_cast<int16_t>(c.grid);
        add_object({seg(60, 20, 80, 30)}); // the only object: chosen without flashing
        std::string message, coordinates;
        focal_point_at(100, c.x, c.y);
        const int length = static_cast<int>(std::strlen(c.message));
        // Read at 140, after the move at 100 and before the press at 150, while the command is
        // still tracking. Capturing by reference is sound because reflect_x() runs this before it
        // returns.
        headless_after(140, [&] {
            message = screen_row_text(0, 0, length);
            coordinates = screen_row_text(24, 0, 7);
        });
        reflect_x();
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(coordinates, c.coordinates);
        // Integer division rounds down to the grid line: 57 / 10 * 10 is 50.
        const int fx = (c.x / c.grid) * c.grid;
        EXPECT_EQ(transform.focal_x, fx);
        EXPECT_EQ(transform.focal_y, (c.y / c.grid) * c.grid);
        ASSERT_EQ(doc.objects.object_count, 1);
        // Mirrored about the focal x, 60 becomes 40 when that is 50, and -40 when it is 10: a
        // result left of the screen is stored unclipped.
        EXPECT_EQ(doc.objects.entries[0].segments[0].x1, 2 * fx - 60);
    }
}

TEST_F(TransformCommandsTest, ShrinkSubmenuChoosesTheAxesAndSeedsMoveAlong) {
    struct Case {
        const char* name;
        int item_y; // where the pointer goes in the submenu; 0: out of it, nothing chosen
        int axes;
        std::vector<Segment> result;
    };
    // Doubling about (100, 100) takes x 50 to 0, 150 to 200 and the seed's 120 to 140. The unused
    // second seed at (0, 0) is scaled as well: its x becomes -100, while its y comes back as 156,
    // which is -100 + 256. An axis that is not chosen keeps its numbers.
    const Case cases[] = {
        {"Shrink x", 18, 1, {seg(0, 50, 200, 60), seg(140, 55, -100, 0)}},
        {"Shrink y", 26, 2, {seg(50, 0, 150, 20), seg(120, 10, 0, 156)}},
        {"left without a choice", 0, 3, {seg(0, 0, 200, 20), seg(140, 10, -100, 156)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A painted object: its last record holds the seed point.
        add_object({seg(50, 50, 150, 60), seg(120, 55, 0, 0)}, 2);
        answer_at(30, "200\r");
        const int item_y = c.item_y;
        if (item_y != 0) {
            headless_after(100, [item_y] { headless_mouse_to(100, item_y, BUTTON_NONE); });
            headless_after(200, [] { headless_mouse_packet(BUTTON_LEFT); });
            // Released before the focal point is due, so that the press at 350 is a new one.
            headless_after(250, [] { headless_mouse_packet(BUTTON_NONE); });
        } else {
            // Leaving the submenu without a press keeps both axes, the value 3 expected below.
            headless_after(100, [] { headless_mouse_to(250, 20, BUTTON_NONE); });
        }
        focal_point_at(300, 100, 100);
        shrink_grow_object();
        EXPECT_EQ(transform.shrink_axes, c.axes);
        EXPECT_DOUBLE_EQ(transform.growth_factor, 2.0);
        ASSERT_EQ(doc.objects.object_count, 1);
        EXPECT_TRUE(same(records_of(doc.objects.entries[0]), c.result));
        EXPECT_EQ(doc.objects.entries[0].fill_color1, 2);
    }
}

// The setting keys only preset what the next prompt starts from.
TEST_F(TransformCommandsTest, SettingKeysKeepTheirValues) {
    answer_at(30, "30\r");
    ask_angle();
    EXPECT_EQ(transform.rotate_angle, 30);
    // The factor is pi / 180 rounded to nine decimals. The comparison allows only a few units in
    // the last place, so a more exact factor in the command would fail here.
    EXPECT_DOUBLE_EQ(transform.rotate_radians, 30 * 0.017453293);
    answer_at(30, "150\r");
    ask_growth();
    EXPECT_DOUBLE_EQ(transform.growth_factor, 1.5);
    EXPECT_EQ(doc.objects.object_count, 0);
}

struct CommandCase {
    const char* name;
    Command run;
    std::function<void()> script; // the answers its prompts need before the focal point
};

// Reflect, smooth and translate ask nothing, so their scripts are empty. The callers schedule a
// focal point for every command, though smooth and translate work without one.
std::vector<CommandCase> every_command() {
    return {
        {"rotate", rotate_object, [] { answer_at(30, "90\r"); }},
        {"shrink", shrink_grow_object,
         [] {
             answer_at(30, "50\r");
             // Moves out of the submenu without choosing, so that the command goes on to the focal
             // point at 300.
             headless_after(100, [] { headless_mouse_to(250, 20, BUTTON_NONE); });
         }},
        {"reflect x", reflect_x, [] {}},
        {"reflect y", reflect_y, [] {}},
        {"smooth", smooth_object, [] {}},
        {"translate", translate_frame, [] {}},
    };
}

TEST_F(TransformCommandsTest, WithAFullTableAnOpenWorkspaceStaysAsItIs) {
    for (const CommandCase& c : every_command()) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Object i stands at x = i, which makes entry 0 the segment (0, 10)-(0, 20) checked at the
        // end. The open workspace would need one entry more than the table has.
        for (int i = 0; i < MAX_OBJECTS; ++i)
            add_object({seg(i, 10, i, 20)});
        const std::vector<Segment> open = {seg(20, 10, 10, 10), seg(10, 10, 30, 40)};
        set_workspace(open);
        c.script();
        focal_point_at(300, 10, 10);
        c.run();
        EXPECT_EQ(tones_of(TONE_OBJECTS_FULL), 1);
        EXPECT_EQ(doc.objects.object_count, MAX_OBJECTS);
        EXPECT_TRUE(same(workspace_records(), open));
        EXPECT_TRUE(same(records_of(doc.objects.entries[0]), {seg(0, 10, 0, 20)}));
    }
}

// Without room in the pool for the result nothing is stored, the failure is reported once, and
// no empty entry is left in the table.
TEST_F(TransformCommandsTest, WithThePoolUsedUpNothingChanges) {
    const std::vector<Segment> records = {seg(20, 10, 10, 10), seg(10, 10, 30, 40)};
    for (const CommandCase& c : every_command()) {
        for (const bool open_workspace : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (open_workspace ? ", open workspace" : ", object"));
            SetUp();
            if (open_workspace) {
                add_object({seg(1, 2, 3, 4)});
                set_workspace(records);
            } else {
                add_object(records); // the only object: chosen without flashing
            }
            // Has to follow the set-up, which takes pool memory itself. From here on the budget
            // equals what is in use, so a further block cannot be had.
            pool_set_budget(pool_in_use());
            c.script();
            focal_point_at(300, 10, 10);
            c.run();
            EXPECT_EQ(tones_of(TONE_ERROR), 1);
            // One object is right on both paths: an open workspace that had been given an entry
            // before the failure would show as a second one.
            ASSERT_EQ(doc.objects.object_count, 1);
            if (open_workspace) {
                EXPECT_TRUE(same(workspace_records(), records));
                EXPECT_TRUE(same(records_of(doc.objects.entries[0]), {seg(1, 2, 3, 4)}));
            } else {
                EXPECT_EQ(doc.workspace.seg_count, 0);
                EXPECT_TRUE(same(records_of(doc.objects.entries[0]), records));
            }
        }
    }
}

TEST_F(TransformCommandsTest, TranslateShiftsTheWorkingDrawingByTheAnchorsOffset) {
    add_object({seg(10, 10, 20, 20)});
    // Measured before store_frame(), so that nothing the frame takes is counted in it.
    const std::size_t one_record = pool_in_use(); // what a block of one record takes
    ASSERT_EQ(store_frame(), 0);
    add_object({seg(0, 0, 5, 240), seg(7, 8, 0, 0)}, 3); // painted: its seed point moves too
    set_workspace({seg(100, 100, 110, 110)});
    shell.anchor_x = 150;
    shell.anchor_y = 120;
    const std::size_t before = pool_in_use();
    // With the anchor at (150, 120) all points move by 50 and 20, and the cursor ends at those
    // same two numbers.
    translate_frame();
    EXPECT_EQ(shell.cursor_x, 50);
    EXPECT_EQ(shell.cursor_y, 20);
    ASSERT_EQ(doc.objects.object_count, 3);
    EXPECT_TRUE(same(records_of(doc.objects.entries[0]), {seg(60, 30, 70, 40)}));
    // A y past 255 wraps round: 240 + 20 is 260, stored as 4. The unused second seed moves along
    // from (0, 0) to (50, 20).
    EXPECT_TRUE(
        same(records_of(doc.objects.entries[1]), {seg(50, 20, 55, 4), seg(57, 28, 50, 20)}));
    EXPECT_EQ(doc.objects.entries[1].fill_color1, 3);
    EXPECT_TRUE(same(records_of(doc.objects.entries[2]), {seg(150, 120, 160, 130)}));
    // The stored frame keeps the object as it was. Of the replaced blocks only the one it lists
    // stays: the pool holds two more blocks of one record, the closed workspace's and the copy
    // of object 0.
    EXPECT_TRUE(same(records_of(doc.frames.entries[0].objects[0]), {seg(10, 10, 20, 20)}));
    // The painted object's two-record block is replaced by another of the same size, so it does
    // not show in the sum.
    EXPECT_EQ(pool_in_use(), before + 2 * one_record);
}

// A zigzag polyline of `count` joined segments.
std::vector<Segment> zigzag(int count) {
    std::vector<Segment> records;
    // Each segment starts where the one before it ended: for a count of 2, (0, 50)-(1, 60) and (1,
    // 60)-(2, 50). The last x is therefore `count`.
    for (int k = 0; k < count; ++k)
        records.push_back(seg(k, 50 + k % 2 * 10, k + 1, 50 + (k + 1) % 2 * 10));
    return records;
}

TEST_F(TransformCommandsTest, SmoothDoublesTheSegmentsAndKeepsTheSeedRecordLast) {
    struct Case {
        const char* name;
        int segments;
        uint8_t colour1, colour2;
        bool open_workspace;
        int records_after; // seed record included
        int errors;
    };
    // Each accepted segment gives two, and a seed record adds one: 3 segments and a seed make 7
    // records, 249 and a seed make 499. At 250 segments smoothing is refused.
    const Case cases[] = {
        {"open workspace", 1, 0, 0, true, 2, 0},
        {"painted object, two seeds", 3, 1, 2, false, 7, 0},
        {"249 segments and a seed", 249, 3, 0, false, 499, 0},
        {"249 segments", 249, 0, 0, true, 498, 0},
        {"250 segments: too many points", 250, 0, 0, true, 250, 1},
    };
    const Segment seeds = seg(150, 40, 160, 45);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<Segment> records = zigzag(c.segments);
        if (c.colour1 != 0) records.push_back(seeds);
        if (c.open_workspace)
            set_workspace(records, c.colour1, c.colour2);
        else
            add_object(records, c.colour1, c.colour2);
        smooth_object();
        EXPECT_EQ(tones_of(TONE_ERROR), c.errors);
        // Holds for the refused case too: the workspace is closed and stored unsmoothed, whereas a
        // full table or a used-up pool leaves it open.
        EXPECT_EQ(doc.workspace.seg_count, 0);
        ASSERT_EQ(doc.objects.object_count, 1) << "the open workspace becomes an object";
        const std::vector<Segment> after = records_of(doc.objects.entries[0]);
        ASSERT_EQ(static_cast<int>(after.size()), c.records_after);
        EXPECT_EQ(doc.objects.entries[0].fill_color1, c.colour1);
        EXPECT_EQ(doc.objects.entries[0].fill_color2, c.colour2);
        if (c.errors != 0) {
            EXPECT_TRUE(same(after, records)) << "refused: stored as it was";
            continue;
        }
        // The curve ends at the polyline's last vertex, and the seed record follows it.
        const int curve = 2 * c.segments;
        EXPECT_EQ(after[curve - 1].x2, c.segments);
        if (c.colour1 != 0) {
            EXPECT_TRUE(same({after[curve]}, {seeds}));
        }
    }
}

// From the main loop the transform keys run their commands, bracketed: the changed drawing is
// redrawn and shows exactly one cursor mark, at the cursor.
TEST_F(ZavotelTest, TransformKeysLeaveTheDrawingAndOneMark) {
    struct Case {
        int key;
        std::function<void()> script;
    };
    const Case cases[] = {
        {'t', [] { answer_at(30, "90\r"); }},
        {'k',
         [] {
             answer_at(30, "50\r");
             headless_after(100, [] { headless_mouse_to(100, 18, BUTTON_NONE); });
             headless_after(200, [] { headless_mouse_packet(BUTTON_LEFT); });
             headless_after(250, [] { headless_mouse_packet(BUTTON_NONE); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.key));
        SetUp();
        start_up(1);
        add_object({seg(40, 40, 120, 90), seg(120, 90, 60, 150)});
        redraw_all();
        // Puts a mark on the screen before the pass, at the position the shell remembers for it,
        // so that the command starts with one showing.
        draw_cursor(shell.prev_cursor_x, shell.prev_cursor_y);
        headless_key(c.key);
        c.script();
        focal_point_at(300, 80, 80);
        main_loop_pass();
        ASSERT_EQ(doc.objects.object_count, 1);
        EXPECT_FALSE(same(records_of(doc.objects.entries[0]),
                          {seg(40, 40, 120, 90), seg(120, 90, 60, 150)}));
        // The mark is drawn by exclusive OR, so drawing it again at the same place removes it. Had
        // the pass left no mark, this would add one, and a second mark elsewhere would remain.
        // Either way the screen would differ from the clean redraw below.
        draw_cursor(shell.prev_cursor_x, shell.prev_cursor_y);
        const FrameBuffer without_mark = screen;
        redraw_all();
        EXPECT_EQ(std::memcmp(without_mark.bytes, screen.bytes, sizeof screen.bytes), 0);
    }
}

} // namespace
