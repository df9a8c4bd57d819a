/*
 * Checks how drawn segments move between the workspace, the working object table and the stored
 * frames, and what that costs in pool memory. Closing the workspace turns its records into an
 * object, storing a frame snapshots the object table, and the load calls go the other way. Objects
 * and frames may list the same segment block, so many tests compare pool_in_use before and after a
 * step to see whether a block was kept or released. Others fill a table or shrink the pool budget
 * to see what a refused call leaves behind. The tests share the global doc and the pool and count
 * on the fixture starting them empty.
 */
#include <cstring>
#include <vector>

#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "hosts/headless/headless.h"
#include "tests/engine/engine_fixture.h"
#include "tests/helpers.h"

namespace {

// `count` distinct records numbered from `first`: record n is (n, n + 1) to (n + 2, n + 3).
std::vector<Segment> numbered(int count, int first = 0) {
    // Since x1 equals n, one coordinate is enough to tell later which record, and so which object,
    // sits in a place: numbered(2, 10) gives records whose x1 are 10 and 11.
    std::vector<Segment> records;
    for (int n = first; n < first + count; n++)
        records.push_back(seg(n, n + 1, n + 2, n + 3));
    return records;
}

// Puts numbered records into the workspace, with a count of seeds that need not follow the
// colours.
void fill_workspace(int count, int first = 0, uint8_t seeds = 0, uint8_t c1 = 0, uint8_t c2 = 0) {
    set_workspace_seeds(numbered(count, first), seeds, c1, c2);
}

bool same_records(const Segment* a, const Segment* b, int count) {
    return std::memcmp(a, b, count * sizeof(Segment)) == 0;
}

// Deletes the last stored frame the way the frame commands do: its object block is released, the
// segment blocks stay for the working table's rule.
void drop_last_frame() {
    // Needs at least one stored frame. The count is lowered first, so the index is that of the
    // last frame: with two frames, entry 1 is dropped and the count becomes 1.
    FrameEntry& frame = doc.frames.entries[--doc.frames.frame_count];
    pool_release(frame.objects);
    // Clears the entry so that it keeps no pointer to the object block just released.
    frame = FrameEntry{};
}

} // namespace

TEST_F(EngineTest, PoolHoldsBlocksToItsBudget) {
    EXPECT_EQ(pool_budget(), POOL_DEFAULT_BUDGET);
    void* a = pool_alloc(100);
    ASSERT_NE(a, nullptr);
    const std::size_t one = pool_in_use();
    EXPECT_GT(one, 100u); // the block's bytes plus its overhead

    // Overhead counts against the budget, so the limit is tested at its exact edge: one byte short
    // of two blocks refuses the second, and exactly two blocks admits it.
    pool_set_budget(2 * one - 1);
    EXPECT_EQ(pool_alloc(100), nullptr);
    EXPECT_EQ(pool_in_use(), one);
    pool_set_budget(2 * one);
    void* b = pool_alloc(100);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pool_in_use(), 2 * one);

    pool_release(a);
    // Releasing null is allowed and must not alter the count; only the release of a lowers it,
    // which leaves b.
    pool_release(nullptr);
    EXPECT_EQ(pool_in_use(), one);
    pool_set_budget(0); // a budget below what is held refuses everything, and frees nothing
    EXPECT_EQ(pool_alloc(1), nullptr);
    EXPECT_EQ(pool_in_use(), one);
    // b is still held here, so the reset alone has to bring the count to zero.
    pool_reset();
    EXPECT_EQ(pool_in_use(), 0u);
}

// Closing nothing counts as success: it returns 0, adds no object, takes no memory and sounds no
// tone.
TEST_F(EngineTest, CloseObjectOnEmptyWorkspaceChangesNothing) {
    EXPECT_EQ(close_object(), 0);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(pool_in_use(), 0u);
    EXPECT_TRUE(headless_tones().empty());
}

TEST_F(EngineTest, CloseObjectStoresOnlyTheColoursOfExistingSeeds) {
    struct Case {
        uint8_t seeds;
        uint8_t stored1, stored2;
    };
    // The workspace colours are 3 and 2 in each case and only the seed count differs. With one
    // seed the first colour is stored and the second becomes 0.
    for (Case c : {Case{0, 0, 0}, Case{1, 3, 0}, Case{2, 3, 2}}) {
        SCOPED_TRACE(c.seeds);
        document_init();
        fill_workspace(4, 10, c.seeds, 3, 2);
        // Copied before the close, because closing empties the workspace the stored object is
        // compared with.
        std::vector<Segment> records(doc.workspace.records, doc.workspace.records + 4);

        ASSERT_EQ(close_object(), 0);

        ASSERT_EQ(doc.objects.object_count, 1);
        const ObjectEntry& e = doc.objects.entries[0];
        EXPECT_EQ(e.seg_count, 4);
        EXPECT_TRUE(same_records(e.segments, records.data(), 4));
        EXPECT_EQ(e.fill_color1, c.stored1);
        EXPECT_EQ(e.fill_color2, c.stored2);
        // The workspace is emptied; its own colours take the stored values.
        EXPECT_EQ(doc.workspace.seg_count, 0);
        EXPECT_EQ(doc.workspace.seed_count, 0);
        EXPECT_EQ(doc.workspace.fill_color1, c.stored1);
        EXPECT_EQ(doc.workspace.fill_color2, c.stored2);
    }
}

// An object entry is given no seed count here, so loading derives it: each non-zero colour is one
// seed, whichever of the two places it is in. Colours 0 and 2 give one seed and stay in their
// places.
TEST_F(EngineTest, LoadObjectCountsSeedsFromNonZeroColours) {
    struct Case {
        uint8_t c1, c2, seeds;
    };
    for (Case c : {Case{0, 0, 0}, Case{0, 2, 1}, Case{3, 0, 1}, Case{1, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << int(c.c1) << "," << int(c.c2));
        document_init();
        add_object(numbered(3, 20));
        // Stored colours are taken as they are, whatever seed count made them.
        doc.objects.entries[0].fill_color1 = c.c1;
        doc.objects.entries[0].fill_color2 = c.c2;
        // Starts from a count of 2 so that a load which left the old value alone would fail in the
        // cases that expect 0 or 1.
        doc.workspace.seed_count = 2;

        load_object(0);

        EXPECT_EQ(doc.workspace.seg_count, 3);
        EXPECT_EQ(doc.workspace.seed_count, c.seeds);
        EXPECT_EQ(doc.workspace.fill_color1, c.c1);
        EXPECT_EQ(doc.workspace.fill_color2, c.c2);
        EXPECT_TRUE(same_records(doc.workspace.records, doc.objects.entries[0].segments, 3));
    }
}

TEST_F(EngineTest, LoadingNoObjectEmptiesTheWorkspace) {
    add_object(numbered(2));
    fill_workspace(5, 0, 1, 2, 0);
    load_object(NO_OBJECT);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(doc.workspace.seed_count, 0);
    load_object(1); // past the table: no object either
    EXPECT_EQ(doc.workspace.seg_count, 0);
}

// A full table is not reported as an error: the close returns 0, sounds one tone and leaves the
// workspace open. Only running out of memory gives -1, and store_frame relies on that difference.
TEST_F(EngineTest, FullObjectTableBeepsAndKeepsTheWorkspace) {
    for (int i = 0; i < MAX_OBJECTS; i++)
        add_object(numbered(1, i));
    const std::size_t held = pool_in_use();
    fill_workspace(7, 100, 1, 2, 3);

    EXPECT_EQ(close_object(), 0);

    EXPECT_EQ(doc.objects.object_count, MAX_OBJECTS);
    EXPECT_EQ(pool_in_use(), held);
    EXPECT_EQ(doc.workspace.seg_count, 7);
    EXPECT_EQ(doc.workspace.seed_count, 1);
    EXPECT_EQ(doc.workspace.fill_color2, 3);
    ASSERT_EQ(headless_tones().size(), 1u);
    EXPECT_NEAR(headless_tones()[0].hz, 2000.0, 5.0);
    EXPECT_EQ(headless_tones()[0].ms, 500);
}

TEST_F(EngineTest, ReserveObjectAppendsAnEmptyEntryUntilTheTableIsFull) {
    add_object(numbered(2));
    const int index = reserve_object();
    EXPECT_EQ(index, 1);
    EXPECT_EQ(doc.objects.object_count, 2);
    EXPECT_EQ(doc.objects.entries[1].seg_count, 0);
    EXPECT_EQ(doc.objects.entries[1].segments, nullptr);

    fill_workspace(3, 50, 1, 2, 0);
    // A reserved entry has no segment block yet, so replacing it must cope with a null old block
    // and fill the same place without raising the count.
    replace_object(index);
    EXPECT_EQ(doc.objects.object_count, 2);
    EXPECT_EQ(doc.objects.entries[1].seg_count, 3);
    EXPECT_EQ(doc.objects.entries[1].fill_color1, 2);

    // Only the count is raised; the entries behind it stay unfilled, which is enough to make the
    // table look full.
    doc.objects.object_count = MAX_OBJECTS;
    EXPECT_EQ(reserve_object(), NO_OBJECT);
    EXPECT_EQ(doc.objects.object_count, MAX_OBJECTS);
    ASSERT_EQ(headless_tones().size(), 1u);
    EXPECT_NEAR(headless_tones()[0].hz, 2000.0, 5.0);
}

TEST_F(EngineTest, ReplaceObjectKeepsThePlaceAndReleasesTheOldBlock) {
    add_object(numbered(2, 0));
    add_object(numbered(2, 10));
    add_object(numbered(2, 20));
    const std::size_t held = pool_in_use();

    fill_workspace(2, 90);
    replace_object(1);

    EXPECT_EQ(doc.objects.object_count, 3);
    EXPECT_EQ(doc.objects.entries[1].segments[0].x1, 90);
    EXPECT_EQ(doc.objects.entries[2].segments[0].x1, 20);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(pool_in_use(), held); // same size in, same size out
}

TEST_F(EngineTest, ReplaceObjectKeepsABlockAFrameLists) {
    add_object(numbered(2, 0));
    ASSERT_EQ(store_frame(), 0);
    // Kept to follow the old block after the table entry points elsewhere. Reading it below is
    // valid only because the frame still lists it.
    Segment* framed = doc.objects.entries[0].segments;
    const std::size_t held = pool_in_use();

    fill_workspace(2, 40);
    replace_object(0);

    EXPECT_NE(doc.objects.entries[0].segments, framed);
    EXPECT_EQ(doc.frames.entries[0].objects[0].segments, framed);
    EXPECT_EQ(framed[0].x1, 0);
    EXPECT_GT(pool_in_use(), held);
}

TEST_F(EngineTest, ReplaceObjectWithoutMemoryKeepsTheOldObject) {
    add_object(numbered(2, 0));
    // Leaves no room for one more block. The old and new objects are the same size, so releasing
    // the old block first would have made the replacement succeed; the failure shows that the new
    // block is obtained before the old one is given up.
    pool_set_budget(pool_in_use());
    fill_workspace(2, 40);

    replace_object(0);

    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].segments[0].x1, 0);
    EXPECT_EQ(doc.workspace.seg_count, 2);
}

TEST_F(EngineTest, FramesShareSegmentBlocksUntilNoTableListsThem) {
    add_object(numbered(3));
    ASSERT_EQ(store_frame(), 0);
    const std::size_t held = pool_in_use();
    Segment* block = doc.objects.entries[0].segments;

    remove_object(0);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(pool_in_use(), held); // the frame still lists the block
    EXPECT_EQ(doc.frames.entries[0].objects[0].segments, block);
    EXPECT_EQ(block[2].x1, 2);

    // Puts the block back into the working table before the frame goes, so that the table becomes
    // its only lister and the next removal has to release it.
    load_frame(0);
    drop_last_frame();
    const std::size_t without_frame = pool_in_use();
    remove_object(0);
    EXPECT_LT(pool_in_use(), without_frame); // now nothing lists it
    EXPECT_EQ(pool_in_use(), 0u);
}

TEST_F(EngineTest, StoreFrameClosesTheWorkspaceAndSnapshotsTheTable) {
    add_object(numbered(2, 0));
    fill_workspace(3, 30, 1, 2, 0);
    doc.current_frame = 7;

    ASSERT_EQ(store_frame(), 0);

    EXPECT_EQ(doc.workspace.seg_count, 0);
    ASSERT_EQ(doc.frames.frame_count, 1);
    const FrameEntry& frame = doc.frames.entries[0];
    ASSERT_EQ(frame.object_count, 2);
    // The frame has its own object list, so later changes to the working table do not reach it,
    // while the segment blocks in both lists are the same ones.
    EXPECT_NE(frame.objects, doc.objects.entries);
    EXPECT_EQ(frame.objects[1].segments, doc.objects.entries[1].segments);
    EXPECT_EQ(frame.objects[1].fill_color1, 2);
    // Storing appends a frame but does not move to it, so the value set beforehand stays.
    EXPECT_EQ(doc.current_frame, 7);
}

TEST_F(EngineTest, StoreFrameWithNothingMakesAnEmptyFrame) {
    ASSERT_EQ(store_frame(), 0);
    EXPECT_EQ(doc.frames.frame_count, 1);
    EXPECT_EQ(doc.frames.entries[0].object_count, 0);

    doc.current_frame = 3;
    load_frame(0);
    EXPECT_EQ(doc.current_frame, 0);
    EXPECT_EQ(doc.objects.object_count, 0);
}

TEST_F(EngineTest, StoreFrameAtFiveHundredFramesLeavesTheWorkspaceOpen) {
    // Only the count is set. The limit has to be tested before the workspace is closed, or the
    // four records would end up as an object and take pool memory.
    doc.frames.frame_count = MAX_FRAMES;
    fill_workspace(4);

    EXPECT_EQ(store_frame(), -1);

    EXPECT_EQ(doc.frames.frame_count, MAX_FRAMES);
    EXPECT_EQ(doc.workspace.seg_count, 4);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(pool_in_use(), 0u);
}

// The close inside the store finds no place but returns 0, so the store goes on. The frame gets
// the full table, and the two workspace records stay open and are not part of it.
TEST_F(EngineTest, StoreFrameWithFullTableBeepsAndStoresTheTable) {
    for (int i = 0; i < MAX_OBJECTS; i++)
        add_object(numbered(1, i));
    fill_workspace(2, 200);

    ASSERT_EQ(store_frame(), 0);

    EXPECT_EQ(doc.frames.entries[0].object_count, MAX_OBJECTS);
    EXPECT_EQ(doc.workspace.seg_count, 2);
    EXPECT_EQ(headless_tones().size(), 1u);
}

TEST_F(EngineTest, ExhaustedPoolFailsCloseAndLeavesEverythingAsItWas) {
    add_object(numbered(2, 0));
    pool_set_budget(pool_in_use() + 8); // room for less than one more block
    fill_workspace(5, 60, 1, 3, 2);
    const ObjectEntry before = doc.objects.entries[0];

    EXPECT_EQ(close_object(), -1);

    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].segments, before.segments);
    EXPECT_EQ(doc.workspace.seg_count, 5);
    EXPECT_EQ(doc.workspace.seed_count, 1);
    EXPECT_EQ(doc.workspace.fill_color1, 3);
    EXPECT_EQ(doc.workspace.fill_color2, 2); // not yet cleared: nothing was stored
    // Record 4 of those numbered from 60 has x1 = 64, so the last record is still intact too.
    EXPECT_EQ(doc.workspace.records[4].x1, 64);

    // A store that cannot close the workspace adds no frame and leaves it open.
    EXPECT_EQ(store_frame(), -1);
    EXPECT_EQ(doc.frames.frame_count, 0);
    EXPECT_EQ(doc.workspace.seg_count, 5);
}

TEST_F(EngineTest, ExhaustedPoolFailsStoreFrameAfterClosingTheWorkspace) {
    add_object(numbered(2, 0));
    fill_workspace(3, 10);
    // Room for the new object's segment block, none for the frame's object block.
    void* probe = pool_alloc(3 * sizeof(Segment));
    ASSERT_NE(probe, nullptr);
    pool_set_budget(pool_in_use());
    pool_release(probe);

    EXPECT_EQ(store_frame(), -1);

    EXPECT_EQ(doc.frames.frame_count, 0);
    // This failure comes after the close, so it is not undone: the workspace is empty and its
    // records live on as the second object, although no frame was added.
    EXPECT_EQ(doc.objects.object_count, 2);
    EXPECT_EQ(doc.workspace.seg_count, 0);
}

TEST_F(EngineTest, RemoveObjectFirstLastAndNone) {
    for (int i = 0; i < 4; i++)
        add_object(numbered(1, 10 * i));
    // The four blocks are of equal size and nothing else is held from the pool, so a quarter of
    // the total is the cost of one object.
    const std::size_t per_object = pool_in_use() / 4;

    remove_object(NO_OBJECT);
    // With four objects the last index is 3, so 4 is the first one outside the table and must be
    // ignored.
    remove_object(4);
    EXPECT_EQ(doc.objects.object_count, 4);

    remove_object(3);
    ASSERT_EQ(doc.objects.object_count, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(doc.objects.entries[i].segments[0].x1, 10 * i);
    EXPECT_EQ(pool_in_use(), 3 * per_object);

    // Removing the first entry moves the later ones down a place: x1 values 0, 10, 20 become 10,
    // 20. That is why index 0 can be removed repeatedly below until the table is empty.
    remove_object(0);
    ASSERT_EQ(doc.objects.object_count, 2);
    EXPECT_EQ(doc.objects.entries[0].segments[0].x1, 10);
    EXPECT_EQ(doc.objects.entries[1].segments[0].x1, 20);
    EXPECT_EQ(pool_in_use(), 2 * per_object);

    remove_object(0);
    remove_object(0);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(pool_in_use(), 0u);
    remove_object(0);
    EXPECT_EQ(doc.objects.object_count, 0);
}

TEST_F(EngineTest, LoadFrameMakesItsObjectsTheWorkingTable) {
    add_object(numbered(1, 0));
    add_object(numbered(1, 10));
    ASSERT_EQ(store_frame(), 0);
    // Removing 0 and adding 50 makes the second frame hold 10 and 50. The first must still give 0
    // and 10 when loaded, although its first object has left the working table.
    remove_object(0);
    add_object(numbered(1, 50));
    ASSERT_EQ(store_frame(), 0);

    load_frame(0);
    EXPECT_EQ(doc.current_frame, 0);
    ASSERT_EQ(doc.objects.object_count, 2);
    EXPECT_EQ(doc.objects.entries[0].segments[0].x1, 0);
    EXPECT_EQ(doc.objects.entries[1].segments[0].x1, 10);

    load_frame(1);
    EXPECT_EQ(doc.current_frame, 1);
    EXPECT_EQ(doc.objects.entries[1].segments[0].x1, 50);

    load_frame(2); // no such frame
    EXPECT_EQ(doc.current_frame, 1);
}

TEST_F(EngineTest, TempBufferSurvivesResetStorage) {
    add_object(numbered(3));
    ASSERT_EQ(store_frame(), 0);
    auto* block = static_cast<Segment*>(pool_alloc(2 * sizeof(Segment)));
    ASSERT_NE(block, nullptr);
    block[0] = Segment{5, 6, 7, 8};
    block[1] = Segment{-9, 250, 300, 199};
    // The temp buffer takes over a block from the pool, as its segments are released through
    // doc.temp at the end.
    doc.temp = TempBuffer{2, block, 1, 3};

    // Everything else in the pool goes, so the records are read through doc.temp afterwards and
    // not through the earlier pointer.
    reset_storage();

    ASSERT_EQ(doc.temp.seg_count, 2);
    ASSERT_NE(doc.temp.segments, nullptr);
    EXPECT_EQ(doc.temp.segments[1].x1, -9);
    EXPECT_EQ(doc.temp.segments[1].y1, 250);
    EXPECT_EQ(doc.temp.segments[0].y2, 8);
    EXPECT_EQ(doc.temp.fill_color2, 3);
    // Only the temp buffer's block is held now.
    pool_release(doc.temp.segments);
    EXPECT_EQ(pool_in_use(), 0u);
}

// With no temp records to carry over, the reset must leave a null pointer and hold no block at
// all.
TEST_F(EngineTest, EmptyTempBufferStaysEmptyAcrossResetStorage) {
    add_object(numbered(3));
    reset_storage();
    EXPECT_EQ(doc.temp.seg_count, 0);
    EXPECT_EQ(doc.temp.segments, nullptr);
    EXPECT_EQ(pool_in_use(), 0u);
}
