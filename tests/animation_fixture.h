// A fixture for the frame, playback and interpolation tests: the colour screen and the mouse, and
// frames that tell themselves apart in the table and on the screen. Records, objects and tone
// counts come from tests/helpers.h.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

class AnimationTest : public ZavotelTest {
  protected:
    void SetUp() override;

    // Everything back to the start of a case, as SetUp leaves it: for tables of cases.
    static void start_over();
    // Stores the working table (with the workspace) as a new frame and empties the table.
    static void store_working_table();
    // Appends `count` frames of one object each. Frame f is a horizontal segment on row
    // frame_row(f) from x 10 to x 100 + f: its id f is read back from the table by frame_id and
    // off a picture by ids_shown.
    static void add_frames(int count);
    static int frame_row(int id);
    // The id of the frame at `index` (its first object's), or -1 for a frame without objects.
    static int frame_id(int index);
    static std::vector<int> frame_ids();
    // The ids 0 to 19 whose rows are lit in `picture`.
    static std::vector<int> ids_shown(const FrameBuffer& picture);
    // The ids shown by each frame that playback presented, in order.
    static std::vector<std::vector<int>> presented_ids();
    // True when every frame owns an object list of its own.
    static bool frames_own_their_lists();
    // Types each answer into one prompt: the first 100 ms from now, the next 100 ms later, and so
    // on (a prompt discards a key typed before it starts).
    static void answer_prompts(std::initializer_list<const char*> answers);
    static bool lit(const FrameBuffer& picture, int x, int y);
};
