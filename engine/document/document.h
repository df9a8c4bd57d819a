// The document: the workspace of segments being edited, the working object table, the frames and
// the temp buffer, with the operations that make, read, replace and remove objects and frames.
#pragma once

#include <cstdint>

// A line segment: six bytes in this field order (x1 and x2 16-bit, y1 and y2 one byte each), the
// same in memory as in the animation file on a little-endian machine, so that Recall and Store move
// an object's records as they are. The fields are packed: read and write them by value (a pointer
// or reference to one may be misaligned).
struct __attribute__((packed)) Segment {
    int16_t x1;
    uint8_t y1;
    int16_t x2;
    uint8_t y2;
};
static_assert(sizeof(Segment) == 6, "a segment is the file's six-byte record");

constexpr int WORKSPACE_PLACES = 500;
constexpr int MAX_OBJECTS = 49;
constexpr int MAX_FRAMES = 500;
constexpr int NO_OBJECT = -1;

struct Workspace {
    Segment records[WORKSPACE_PLACES];
    int16_t seg_count;   // records in use, seed record included
    uint8_t fill_color1; // colour of the first paint seed; 0 = none
    uint8_t fill_color2; // colour of the second paint seed
    uint8_t seed_count;  // 0, 1 or 2; when not 0 the last record holds its seed points
};

struct ObjectEntry {
    uint16_t seg_count;
    Segment* segments; // a pool block, never changed after it is made, shared with frames
    uint8_t fill_color1;
    uint8_t fill_color2;
};

struct ObjectTable {
    ObjectEntry entries[MAX_OBJECTS];
    int16_t object_count;
};

struct FrameEntry {
    uint16_t object_count;
    ObjectEntry* objects; // a pool block owned by this frame alone
};

struct FrameTable {
    FrameEntry entries[MAX_FRAMES];
    int16_t frame_count;
};

struct TempBuffer {
    uint16_t seg_count;
    Segment* segments; // a pool block owned by the temp buffer alone
    uint8_t fill_color1;
    uint8_t fill_color2;
};

struct Document {
    Workspace workspace;
    ObjectTable objects;
    FrameTable frames;
    TempBuffer temp;
    int16_t current_frame;
};

extern Document doc;

// Puts the document back to its state at start: all counts 0, the pool emptied.
void document_init();

// Turns a non-empty workspace into a new object at the end of the object table and empties the
// workspace. Returns 0, or -1 when the pool is exhausted (reported as "memory allocation"). With
// 49 objects it sounds the full-table tone, keeps the workspace and returns 0.
int close_object();
// Stores the workspace as the object at `index`, which keeps its place in the table. 0, or -1
// when the pool is exhausted (reported; the entry keeps its old segments and the workspace its
// records). An index outside the table or an empty workspace changes nothing and gives 0.
int replace_object(int index);
// Copies the object at `index` into the workspace; NO_OBJECT leaves an empty workspace.
void load_object(int index);
// Called by every reader and writer of the workspace's records: how many of them may be used,
// the record count held within the workspace's 500 places.
int workspace_used();
// Called when a command is done with the workspace's records: no records and no paint seeds.
void empty_workspace();
// Called by store_frame and by the frame table's store into a given slot: closes the workspace,
// then makes a pool copy of the working table as a frame entry in `frame`. 0, or -1 when the
// workspace could not be closed or the pool is exhausted (reported once, `frame` unchanged).
int snapshot_working_table(FrameEntry& frame);
// Closes the workspace, then appends a snapshot of the object table as a new frame. 0 or -1.
int store_frame();
// Makes frame `index`'s objects the working object table and it the current frame.
void load_frame(int index);
// Releases the segment block of object `index` unless a stored frame lists it.
void release_segments(int index);
// Takes object `index` out of the table; NO_OBJECT does nothing.
void remove_object(int index);
// Appends an empty entry at the end of the table for the workspace; returns its index.
int reserve_object();
// Discards every block of the pool; the callers empty the tables themselves.
void reset_storage();
