// The object and workspace commands: erase, initialize, change, delete, move and the temp buffer.
#include <cstring>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "editor/objects/object_commands.h"
#include "editor/shell/shell.h"
#include "editor/ui/menus.h"
#include "hosts/headless/headless.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

// The helpers return copies of the records, so a test can still compare them after a command has
// released or replaced the block they came from.
class ObjectCommandsTest : public ZavotelTest {
  protected:
    // `count` distinct records numbered from `first`, all on the screen; with colours, the last
    // one is taken for the seed record.
    static std::vector<Segment> screen_records(int count, int first = 0) {
        // Record 0 runs from (10, 20) to (30, 40). The x part repeats after 200 numbers and the y
        // part after 150, so a record comes back only after 600, and up to 600 in a row are
        // distinct.
        std::vector<Segment> records;
        for (int n = first; n < first + count; ++n)
            records.push_back(seg(10 + n % 200, 20 + n % 150, 30 + n % 200, 40 + n % 150));
        return records;
    }

    static std::vector<Segment> records_of(const ObjectEntry& e) {
        return {e.segments, e.segments + e.seg_count};
    }
    // With a count of 0 both ends are the same pointer and the result is empty.
    static std::vector<Segment> temp_records() {
        return {doc.temp.segments, doc.temp.segments + doc.temp.seg_count};
    }

    // Sizes are compared first, so memcmp does not read past the shorter list, and it is not
    // called for empty vectors, whose data pointer may be null.
    static bool same(const std::vector<Segment>& a, const std::vector<Segment>& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Segment)) == 0);
    }
};

TEST_F(ObjectCommandsTest, ChangeTakesAPaintedObjectBackWithItsSeeds) {
    add_object(screen_records(5, 0), 2, 3);
    // Copied before the command runs, because object_change takes the entry out of the table.
    const std::vector<Segment> stored = records_of(doc.objects.entries[0]);
    object_change();
    const Workspace& ws = doc.workspace;
    EXPECT_EQ(doc.objects.object_count, 0);
    // The count includes the seeds: of these five records the last two are seeds, one for each
    // fill colour.
    ASSERT_EQ(ws.seg_count, 5);
    EXPECT_EQ(ws.seed_count, 2);
    EXPECT_EQ(ws.fill_color1, 2);
    EXPECT_EQ(ws.fill_color2, 3);
    EXPECT_EQ(std::memcmp(ws.records, stored.data(), 5 * sizeof(Segment)), 0);
    // Closed again, it is the same painted object.
    ASSERT_EQ(close_object(), 0);
    const ObjectEntry& again = doc.objects.entries[0];
    EXPECT_EQ(again.fill_color1, 2);
    EXPECT_EQ(again.fill_color2, 3);
    EXPECT_TRUE(same(records_of(again), stored));
}

TEST_F(ObjectCommandsTest, DeleteRemovesTheOpenWorkspacesObject) {
    set_workspace(screen_records(3));
    // The command first closes the workspace into an object and then deletes that object. With
    // just one object no key is scripted to pick it.
    object_delete();
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    // An empty pool shows that the block made by closing the workspace was given back too.
    EXPECT_EQ(pool_in_use(), 0u);
}

TEST_F(ObjectCommandsTest, CommandsKeepAnOpenWorkspaceThatCannotBeClosed) {
    for (int i = 0; i < MAX_OBJECTS; ++i)
        add_object(screen_records(1, i));
    // Each of these closes the open workspace before its own work. With the table full that fails,
    // and the command has to stop there, before it waits for input that this test does not script.
    const Command commands[] = {object_change, object_delete, object_move,
                                to_temp,       add_to_temp,   from_temp};
    for (Command command : commands) {
        // Set afresh for every command, so that damage done by one does not carry over to the
        // next. Numbering from 900 gives four records to recognise again.
        set_workspace(screen_records(4, 900));
        const std::vector<Segment> open(doc.workspace.records, doc.workspace.records + 4);
        command();
        EXPECT_EQ(doc.objects.object_count, MAX_OBJECTS);
        ASSERT_EQ(doc.workspace.seg_count, 4);
        EXPECT_EQ(std::memcmp(doc.workspace.records, open.data(), 4 * sizeof(Segment)), 0);
    }
}

TEST_F(ObjectCommandsTest, MoveKeepsTheIndexAndEndsAtThePointer) {
    install_mouse();
    add_object(screen_records(3, 0), 1, 0); // object 0, painted: its seed record moves along
    add_object(screen_records(2, 50));      // object 1
    const std::vector<Segment> before = records_of(doc.objects.entries[0]);
    const std::vector<Segment> other = records_of(doc.objects.entries[1]);
    // The newest object flashes first: the space bar passes it, another key takes object 0.
    headless_after(50, [] { headless_key(' '); });
    headless_after(100, [] { headless_key('x'); });
    // Two moves are made before the click, so the object has to follow the pointer and end at the
    // last place, not the first.
    headless_after(200, [] { headless_mouse_to(150, 120, BUTTON_NONE); });
    headless_after(300, [] { headless_mouse_to(160, 130, BUTTON_NONE); });
    headless_after(400, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(450, [] { headless_mouse_packet(BUTTON_NONE); });
    object_move();
    ASSERT_EQ(doc.objects.object_count, 2);
    const std::vector<Segment> moved = records_of(doc.objects.entries[0]);
    ASSERT_EQ(moved.size(), before.size());
    // The plus turns the field into a plain int, so gtest gets a number instead of a reference
    // into the record.
    EXPECT_EQ(+moved[0].x1, 160);
    EXPECT_EQ(+moved[0].y1, 130);
    // The first point of the first record goes to the pointer and everything else keeps its
    // distance from it. That point was (10, 20), so the shift is 150 across and 110 down.
    const int dx = 160 - before[0].x1;
    const int dy = 130 - before[0].y1;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        EXPECT_EQ(+moved[i].x1, before[i].x1 + dx);
        // The sum is cut to a byte as y is in the record. The largest here is 42 + 110 = 152,
        // which still fits.
        EXPECT_EQ(+moved[i].y1, +static_cast<uint8_t>(before[i].y1 + dy));
        EXPECT_EQ(+moved[i].x2, before[i].x2 + dx);
        EXPECT_EQ(+moved[i].y2, +static_cast<uint8_t>(before[i].y2 + dy));
    }
    EXPECT_EQ(doc.objects.entries[0].fill_color1, 1);
    EXPECT_TRUE(same(records_of(doc.objects.entries[1]), other));
    // The flashing and dragging must leave normal drawing behind, or later segments would be
    // inverted into the picture.
    EXPECT_EQ(raster.xor_mode, 0);
    EXPECT_EQ(doc.workspace.seg_count, 0);
}

// The first fill colour given to each of the two objects; 0 leaves an object unpainted.
struct TempCase {
    uint8_t first_colour, last_colour;
};

TEST_F(ObjectCommandsTest, AddToTempTakesTheColoursOfTheObjectAddedLast) {
    const TempCase cases[] = {{2, 0}, {0, 3}, {1, 2}};
    for (const TempCase& c : cases) {
        // Every case starts from a fresh state, because the cases share one test and the temp
        // buffer would otherwise carry over.
        SetUp();
        add_object(screen_records(4, 0), c.first_colour);
        to_temp();
        ASSERT_EQ(doc.temp.seg_count, 4);
        // The temp buffer has its own copy, so its source can go. This also leaves the next object
        // as the only one, and no choice has to be scripted.
        remove_object(0);
        add_object(screen_records(3, 100), c.last_colour);
        const std::vector<Segment> last = records_of(doc.objects.entries[0]);
        const std::vector<Segment> first = temp_records();
        add_to_temp();
        EXPECT_EQ(doc.objects.object_count, 1); // the object stays
        ASSERT_EQ(doc.temp.seg_count, 7);
        EXPECT_EQ(doc.temp.fill_color1, c.last_colour);
        EXPECT_EQ(doc.temp.fill_color2, 0);
        std::vector<Segment> want = first;
        // The expected order is the old contents followed by the added records, which keeps a seed
        // record of the last object at the end, where a painted object needs it.
        want.insert(want.end(), last.begin(), last.end());
        EXPECT_TRUE(same(temp_records(), want));
        // Pasted, the records become one object painted only when the last one was.
        from_temp();
        ASSERT_EQ(doc.objects.object_count, 2);
        const ObjectEntry& pasted = doc.objects.entries[1];
        EXPECT_EQ(pasted.fill_color1, c.last_colour);
        EXPECT_TRUE(same(records_of(pasted), want));
    }
}

TEST_F(ObjectCommandsTest, FromTempTwiceGivesTwoIdenticalObjects) {
    add_object(screen_records(6, 0), 3, 1);
    to_temp();
    remove_object(0);
    from_temp();
    from_temp();
    ASSERT_EQ(doc.objects.object_count, 2);
    const ObjectEntry& a = doc.objects.entries[0];
    const ObjectEntry& b = doc.objects.entries[1];
    // Each paste gets a block of its own, so changing or deleting one object cannot touch the
    // other or the temp buffer.
    EXPECT_NE(a.segments, b.segments);
    EXPECT_NE(a.segments, doc.temp.segments);
    EXPECT_EQ(a.fill_color1, 3);
    EXPECT_EQ(a.fill_color2, 1);
    EXPECT_EQ(b.fill_color1, 3);
    EXPECT_EQ(b.fill_color2, 1);
    EXPECT_TRUE(same(records_of(a), records_of(b)));
    EXPECT_EQ(doc.temp.seg_count, 6);
}

TEST_F(ObjectCommandsTest, MemAllocFailureLeavesTheTempBufferUnchanged) {
    const Command commands[] = {to_temp, add_to_temp};
    for (Command command : commands) {
        SetUp();
        add_object(screen_records(4, 0), 2);
        to_temp();
        remove_object(0);
        add_object(screen_records(5, 100));
        // The address is kept as well as the contents, to show that the old block stayed in place
        // and was not released and rebuilt.
        const Segment* block = doc.temp.segments;
        const std::vector<Segment> kept = temp_records();
        // With the budget equal to what is in use, every further allocation fails. The commands
        // therefore have to obtain the new block before giving up the old one, or the buffer would
        // be lost.
        pool_set_budget(pool_in_use());
        command();
        EXPECT_EQ(error_tones(), 1);
        EXPECT_EQ(doc.temp.segments, block);
        EXPECT_TRUE(same(temp_records(), kept));
        EXPECT_EQ(doc.temp.fill_color1, 2);
        EXPECT_EQ(doc.objects.object_count, 1);
        EXPECT_EQ(doc.workspace.seg_count, 0);
    }
}

TEST_F(ObjectCommandsTest, TempBufferLargerThanTheWorkspaceIsPastedInPieces) {
    add_object(screen_records(WORKSPACE_PLACES));
    to_temp();
    remove_object(0);
    add_object(screen_records(200, 1000), 2); // painted: its seed record ends the temp buffer
    add_to_temp();
    // The 500 places of a full workspace and 200 more records: one workspace cannot hold them, so
    // the paste has to make two objects.
    ASSERT_EQ(doc.temp.seg_count, 700);
    const std::vector<Segment> all = temp_records();
    remove_object(0);
    from_temp();
    ASSERT_EQ(doc.objects.object_count, 2);
    const ObjectEntry& head = doc.objects.entries[0];
    const ObjectEntry& tail = doc.objects.entries[1];
    EXPECT_EQ(head.seg_count, WORKSPACE_PLACES);
    // Only the piece that ends with the seed record is painted. Colours on the head would make its
    // last ordinary segment count as a seed.
    EXPECT_EQ(head.fill_color1, 0);
    EXPECT_EQ(tail.seg_count, 200);
    EXPECT_EQ(tail.fill_color1, 2);
    EXPECT_TRUE(same(records_of(head), {all.begin(), all.begin() + WORKSPACE_PLACES}));
    EXPECT_TRUE(same(records_of(tail), {all.begin() + WORKSPACE_PLACES, all.end()}));

    // With room for only one more object nothing is pasted, and the full table is signalled.
    while (doc.objects.object_count < MAX_OBJECTS - 1)
        add_object(screen_records(1, doc.objects.object_count));
    const std::size_t tones = headless_tones().size();
    // The paste needs two entries and one is free. It must be refused as a whole, since storing
    // the first piece alone would leave half a drawing.
    from_temp();
    EXPECT_EQ(doc.objects.object_count, MAX_OBJECTS - 1);
    ASSERT_EQ(headless_tones().size(), tones + 1);
    // A tone of 500 ms is the short signal for a full table; show_error sounds for 1000 ms.
    EXPECT_EQ(headless_tones().back().ms, 500);
}

TEST_F(ObjectCommandsTest, EraseKeepsFramesAndReleasesOnlyUnlistedObjects) {
    add_object(screen_records(3));
    ASSERT_EQ(store_frame(), 0);
    // Measured while the frame's object is the only one stored, so it is the amount that must
    // remain once the unlisted object is released.
    const std::size_t with_frame = pool_in_use();
    add_object(screen_records(4, 10));
    set_workspace(screen_records(2, 20));
    shell.line_open = 1;
    shell.fine_level = 2;
    // Erasing returns the cursor and the anchor to this previous place, so it is given values that
    // differ from each other and are easy to recognise.
    shell.prev_cursor_x = 70;
    shell.prev_cursor_y = 80;
    erase_workspace();
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(doc.frames.frame_count, 1);
    EXPECT_EQ(pool_in_use(), with_frame);
    // The frame still reaches its three records, although the object table that also listed them
    // is now empty.
    EXPECT_EQ(doc.frames.entries[0].objects[0].seg_count, 3);
    EXPECT_EQ(shell.line_open, 0);
    EXPECT_EQ(shell.fine_level, 0);
    EXPECT_EQ(shell.cursor_x, 70);
    EXPECT_EQ(shell.anchor_y, 80);
}

TEST_F(ObjectCommandsTest, InitializeStartsOverButKeepsTheTempBuffer) {
    add_object(screen_records(5, 0), 1);
    to_temp();
    const std::vector<Segment> kept = temp_records();
    ASSERT_EQ(store_frame(), 0);
    doc.current_frame = 0;
    add_object(screen_records(2, 30));
    // Called instead of setting the field, so that the menu label changes with it; both must
    // survive initialize.
    toggle_manual_objects();
    shell.line_mode = BUTTON_RIGHT;
    shell.boxes_mode = 1;
    shell.grid_size = 10;
    // This setting and the xor mode are not reset by initialize, unlike the line, box and grid
    // settings above.
    shell.quick_status = 0;
    raster.xor_mode = 1;
    initialize();
    EXPECT_EQ(doc.frames.frame_count, 0);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(shell.line_mode, BUTTON_NONE);
    EXPECT_EQ(shell.boxes_mode, 0);
    EXPECT_EQ(shell.grid_size, 1);
    EXPECT_EQ(shell.manual_objects, 1);
    EXPECT_STREQ(menus.menus[MENU_SPECIAL].items[5].label, "*Auto obj");
    EXPECT_EQ(shell.quick_status, 0);
    EXPECT_EQ(raster.xor_mode, 1);
    EXPECT_TRUE(same(temp_records(), kept));
    EXPECT_EQ(doc.temp.fill_color1, 1);
    // The kept records paste as before.
    raster.xor_mode = 0;
    from_temp();
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_TRUE(same(records_of(doc.objects.entries[0]), kept));
}

} // namespace

// A moved copy that cannot be stored is reported once, and the object stays where it was.
TEST_F(ObjectCommandsTest, MoveWithThePoolExhaustedReportsOnceAndKeepsTheObject) {
    install_mouse();
    add_object(screen_records(3, 0));
    add_object(screen_records(2, 50));
    const std::vector<Segment> before = records_of(doc.objects.entries[0]);
    // Set after both objects are stored, so that the first allocation to fail is the one for the
    // moved copy.
    pool_set_budget(pool_in_use());
    headless_after(50, [] { headless_key(' '); });
    headless_after(100, [] { headless_key('x'); });
    headless_after(200, [] { headless_mouse_to(150, 120, BUTTON_NONE); });
    headless_after(400, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(450, [] { headless_mouse_packet(BUTTON_NONE); });
    object_move();
    EXPECT_EQ(error_tones(), 1);
    ASSERT_EQ(doc.objects.object_count, 2);
    // The original must not be given up until the copy has been stored; otherwise a failed move
    // would lose the object.
    EXPECT_TRUE(same(records_of(doc.objects.entries[0]), before));
    EXPECT_EQ(doc.workspace.seg_count, 0);
}

// Obj "Add" keeps a workspace it cannot close open, and shows it over the objects.
TEST_F(ObjectCommandsTest, AddKeepsAnOpenWorkspaceItCannotClose) {
    struct Case {
        const char* name;
        int objects;
        bool exhaust_pool;
        int error_tones;
    };
    // Both cases stop the closing, but only the used-up pool counts as an error tone.
    const Case cases[] = {{"full table", MAX_OBJECTS, false, 0}, {"pool used up", 1, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The pixel test below relies on the colour layout of four pixels to a byte.
        set_display_mode(DISPLAY_COLOUR);
        for (int i = 0; i < c.objects; ++i)
            add_object(screen_records(1, i));
        set_workspace(screen_records(4, 900)); // the first segment runs from (110, 20) to (130, 40)
        // Lowered only after the objects and the workspace are set up, since add_object itself
        // needs room in the pool.
        if (c.exhaust_pool) pool_set_budget(pool_in_use());
        object_add();
        EXPECT_EQ(doc.objects.object_count, c.objects);
        EXPECT_EQ(doc.workspace.seg_count, 4);
        EXPECT_EQ(error_tones(), c.error_tones);
        // For x 110 this is byte 27 of row 20. The remainder 2 shifts the mask to 0x0C, the third
        // pixel in that byte.
        const int at = row_offset(20) + 110 / 4;
        EXPECT_NE(screen.bytes[at] & (0xC0 >> (2 * (110 % 4))), 0) << "the open segment is shown";
    }
}
