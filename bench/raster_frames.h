// The segments of the raster's benchmark frames, and the byte writes a line walk cannot do
// without, for the benchmarks and their floors.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/document/document.h"

// Called by the raster's benchmarks and Cairo's: every frame of the benchmark animation as its
// segments; empty when the animation does not read whole. Leaves the document empty.
std::vector<std::vector<Segment>> benchmark_frame_segments();

// Called by the raster's benchmarks: the segments of playback's heaviest frame of rings, 49
// objects of 499 segments each around an ellipse of 16 by 10 pixels, most of them one pixel long.
std::vector<Segment> rings_frame_segments();

// One store of a line walk that combines the pixels of a segment in one byte: the byte's offset
// and the mask of those pixels.
struct ByteWrite {
    uint16_t offset;
    uint8_t mask;
};

// Called by the floors: the stores of the segments drawn one after the other with the pixel mask
// `left_mask` (0xC0 colour, 0x80 monochrome), the pixels of one segment in one byte as one store.
std::vector<ByteWrite> segment_byte_writes(const std::vector<Segment>& segments, uint8_t left_mask);
