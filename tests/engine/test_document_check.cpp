// The document check that the random-input run makes after every command: each rule it keeps is
// broken once on purpose, and the check must name it.
#include <functional>

#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "tests/document_check.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Two frames, of two objects and of four; the four in the working table.
void two_frames() {
    for (int f = 0; f < 2; f++) {
        for (int o = 0; o < 2; o++) {
            doc.workspace.records[0] = Segment{static_cast<int16_t>(10 * f), 20, 30, 40};
            doc.workspace.seg_count = 1;
            ASSERT_EQ(close_object(), 0);
        }
        ASSERT_EQ(store_frame(), 0);
    }
}

} // namespace

TEST_F(EngineTest, DocumentCheckNamesEveryBrokenRule) {
    const struct {
        const char* fault;
        std::function<void()> plant;
    } cases[] = {
        {"", [] {}},
        {"frame 1 shares another frame's object list",
         [] { doc.frames.entries[1] = doc.frames.entries[0]; }},
        {"the working table lists a block twice",
         [] { doc.objects.entries[1].segments = doc.objects.entries[0].segments; }},
        {"the working table lists a block the pool does not hold",
         [] {
             void* gone = pool_alloc(sizeof(Segment));
             pool_release(gone);
             doc.objects.entries[0].segments = static_cast<Segment*>(gone);
         }},
        {"object count 50", [] { doc.objects.object_count = 50; }},
        {"frame count 501", [] { doc.frames.frame_count = 501; }},
        {"current frame 2", [] { doc.current_frame = 2; }},
        {"seed count 3", [] { doc.workspace.seed_count = 3; }},
        {"working table: an object has a colour above 3",
         [] { doc.objects.entries[0].fill_color2 = 4; }},
        {"the pool holds more than its budget", [] { pool_set_budget(pool_in_use() - 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        two_frames();
        c.plant();
        EXPECT_EQ(document_fault(), c.fault);
        // Back to an empty document without giving back what the plant made up.
        doc.frames.frame_count = 0;
        doc.objects.object_count = 0;
        doc.current_frame = 0;
        doc.workspace = Workspace{};
        pool_set_budget(POOL_DEFAULT_BUDGET);
        document_init();
    }
}
