// Drawing objects and frames from their entries: the same pixels as loading them into the
// workspace and drawing that, and the document left exactly as it was.
#include <cstring>
#include <vector>

#include "engine/animation/interpolate.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/display.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "engine/pictures/render_frames.h"
#include "tests/engine/engine_fixture.h"
#include "tests/helpers.h"

namespace {

class DrawTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        set_display_mode(DISPLAY_COLOUR);
    }

    // The working table (and the workspace) as a new frame, then an empty table again.
    static void store_working_table() {
        ASSERT_EQ(store_frame(), 0);
        doc.objects.object_count = 0; // every object is listed by the frame just stored
    }

    static bool lit(const FrameBuffer& picture, int x, int y) {
        return (picture.bytes[row_offset(y) + (x >> 2)] & (0xC0 >> (2 * (x & 3)))) != 0;
    }

    // Three frames: two plain ones and one with a painted box (two seeds) beside a line, then a
    // working table that no frame lists and an open workspace with a seed, frame 1 current.
    static void make_document() {
        for (int f = 0; f < 2; f++) {
            add_object({seg(10, 12 + 8 * f, 100 + f, 12 + 8 * f)});
            store_working_table();
        }
        add_object({seg(50, 50, 90, 50), seg(90, 50, 90, 90), seg(90, 90, 50, 90),
                    seg(50, 90, 50, 50), seg(70, 70, 60, 60)},
                   1, 2);
        add_object({seg(120, 30, 200, 120)});
        store_working_table();
        add_object({seg(10, 150, 200, 150)});
        Workspace& ws = doc.workspace;
        ws.records[0] = seg(5, 5, 40, 5);
        ws.records[1] = seg(20, 20, 0, 0);
        ws.seg_count = 2;
        ws.fill_color1 = 3;
        ws.seed_count = 1;
        doc.current_frame = 1;
    }

    static std::vector<unsigned char> document_bytes() {
        const auto* p = reinterpret_cast<const unsigned char*>(&doc);
        return {p, p + sizeof doc};
    }

    // Frame `index` drawn as the frame commands drew it before: loaded, then each object through
    // the workspace.
    static void draw_through_workspace(int index) {
        load_frame(index);
        for (int i = 0; i < doc.objects.object_count; i++) {
            load_object(i);
            draw_workspace();
        }
    }
};

TEST_F(DrawTest, EveryFrameDrawnFromItsEntryLeavesTheDocumentByteIdentical) {
    make_document();
    const std::vector<unsigned char> before = document_bytes();

    for (int f = 0; f < doc.frames.frame_count; f++)
        draw_frame_entry(doc.frames.entries[f], offscreen_buffer);
    draw_object(doc.objects.entries[0], offscreen_buffer);
    raster.draw_target = &offscreen_buffer;
    draw_inbetween(doc.frames.entries[1], doc.frames.entries[2], 1, 3);
    raster.draw_target = &screen;

    // The renderer's pictures, in-betweens and merging included, and their SVG segments.
    RenderSettings settings;
    settings.interp = 2;
    settings.merge = true;
    int drawn_from = 0;
    std::vector<PictureObject> objects;
    begin_render(settings);
    for (const Picture& picture : plan_pictures(settings, &drawn_from)) {
        draw_picture(settings, picture);
        picture_objects(picture, objects);
    }
    end_render();

    EXPECT_EQ(raster.draw_target, &screen);
    EXPECT_TRUE(document_bytes() == before)
        << "drawing changed the working table, the workspace or current_frame";
    EXPECT_FALSE(objects.empty());
}

TEST_F(DrawTest, AFrameFromItsEntryHasThePixelsOfTheFrameDrawnThroughTheWorkspace) {
    make_document();
    for (const uint8_t xor_mode : {0, 1}) {
        for (int f = 0; f < doc.frames.frame_count; f++) {
            SCOPED_TRACE(testing::Message() << "frame " << f << ", xor " << int{xor_mode});
            raster.xor_mode = xor_mode;
            raster.draw_target = &offscreen_buffer;
            clear_draw_target();
            draw_through_workspace(f);
            const FrameBuffer expected = offscreen_buffer;

            clear_draw_target();
            raster.draw_target = &screen;
            draw_frame_entry(doc.frames.entries[f], offscreen_buffer);
            EXPECT_EQ(std::memcmp(&expected, &offscreen_buffer, sizeof expected), 0);
        }
    }
    raster.xor_mode = 0;
}

TEST_F(DrawTest, LoadAndDrawFrameMakesTheFrameTheWorkingOneWithAnEmptyWorkspace) {
    make_document();
    raster.draw_target = &offscreen_buffer;
    load_and_draw_frame(2);
    raster.draw_target = &screen;
    EXPECT_EQ(doc.current_frame, 2);
    EXPECT_EQ(doc.objects.object_count, 2);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(doc.workspace.seed_count, 0);
    EXPECT_TRUE(lit(offscreen_buffer, 70, 50)); // the painted box's top edge
}

} // namespace
