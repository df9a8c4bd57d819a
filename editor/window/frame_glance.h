// What a frame looked like to a quick glance: while no pool block was made since, the same object
// entries mean the same records (a segment block never changes after it is made, and one the edit
// history sets aside is never freed, so no other block takes its address), and the frame need not
// be read through. The onion skin's ghosts and the timeline strip's pictures look this way first.
#pragma once

#include <cstdint>

#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"

struct FrameGlance {
    uint64_t blocks_made = 0; // the pool's next_serial when last looked at
    uint8_t video_mode = 0;
    int object_count = -1; // -1: never looked at
    ObjectEntry objects[MAX_OBJECTS]{};
};

// Whether `frame` is what `glance` saw, without reading its records.
inline bool glance_holds(const FrameGlance& glance, const FrameEntry& frame) {
    const int objects = frame.object_count < MAX_OBJECTS ? frame.object_count : MAX_OBJECTS;
    if (glance.blocks_made != pool.next_serial || glance.video_mode != video.video_mode ||
        glance.object_count != objects)
        return false;
    for (int i = 0; i < objects; i++) {
        const ObjectEntry& a = glance.objects[i];
        const ObjectEntry& b = frame.objects[i];
        if (a.seg_count != b.seg_count || a.segments != b.segments ||
            a.fill_color1 != b.fill_color1 || a.fill_color2 != b.fill_color2)
            return false;
    }
    return true;
}

// Remembers `frame` as it stands now.
inline void take_glance(FrameGlance& glance, const FrameEntry& frame) {
    const int objects = frame.object_count < MAX_OBJECTS ? frame.object_count : MAX_OBJECTS;
    glance.blocks_made = pool.next_serial;
    glance.video_mode = video.video_mode;
    glance.object_count = objects;
    for (int i = 0; i < objects; i++)
        glance.objects[i] = frame.objects[i];
}
