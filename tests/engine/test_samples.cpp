// The sample animations: each is whole, the painted one has painted objects, and the one with a
// number in its name keeps the same objects and records in every frame, so that its in-betweens
// move every segment from one pose to the next.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/storage/animation_file.h"
#include "tests/engine/engine_fixture.h"

namespace {

std::vector<uint8_t> sample(const std::string& name) {
    std::ifstream in(std::string(ZAVOTEL_SAMPLES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using SamplesTest = EngineTest;

TEST_F(SamplesTest, EverySampleIsWholeAndShowsWhatItsNameSays) {
    struct Case {
        const char* name;
        int frames;
        bool painted;
        bool same_shape_throughout;
    };
    const Case cases[] = {
        {"BOUNCE.zvt", 16, false, true},
        {"HOUSE.zvt", 10, true, false},
        {"WALK4.zvt", 8, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = sample(c.name);
        ASSERT_FALSE(bytes.empty());
        const RecallResult read = decode_animation(bytes.data(), bytes.size(), false);
        EXPECT_EQ(read.status, RECALL_OK);
        EXPECT_EQ(read.objects_dropped + read.objects_left_out, 0);
        ASSERT_EQ(doc.frames.frame_count, c.frames);
        bool painted = false;
        bool same_shape = true;
        const FrameEntry& first = doc.frames.entries[0];
        for (int f = 0; f < doc.frames.frame_count; f++) {
            const FrameEntry& frame = doc.frames.entries[f];
            same_shape = same_shape && frame.object_count == first.object_count;
            for (int o = 0; o < frame.object_count; o++) {
                painted = painted || frame.objects[o].fill_color1 != 0;
                same_shape = same_shape && o < first.object_count &&
                             frame.objects[o].seg_count == first.objects[o].seg_count;
            }
        }
        EXPECT_EQ(painted, c.painted);
        EXPECT_EQ(same_shape, c.same_shape_throughout);
    }
}

} // namespace
