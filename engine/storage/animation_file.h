// The animation file: every frame of the document, one frame record after another from the first
// byte to the last, without header or trailer. A frame record is its object count (2 bytes), then
// each object: its record count (2 bytes), its two fill colours (1 byte each) and its records, 6
// bytes each (x1 2 bytes, y1 1 byte, x2 2 bytes, y2 1 byte). Every number is little-endian.
//
// The codec works on memory only: Store encodes frame by frame into a buffer and writes it through
// the host's file services a megabyte or more at a time; Recall reads the file's bytes a part at a
// time and decodes each part straight into the pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bytes of a frame's object count, of an object's header, of one record in the file.
constexpr std::size_t FRAME_HEADER_BYTES = 2;
constexpr std::size_t OBJECT_HEADER_BYTES = 4;
constexpr std::size_t RECORD_BYTES = 6;

// Called by tools, tests and encode_animation: appends the record of frame `index` to `out`, the
// objects and records as loading them into the workspace gives them. Nothing of the document
// changes. An index that is no frame appends nothing.
void encode_frame(int index, std::vector<uint8_t>& out);
// Called by Store, which gathers frames into large writes: the bytes of frame `index`'s record
// (0 for an index that is no frame), and that record written at `out`, giving its end.
std::size_t frame_record_bytes(int index);
uint8_t* encode_frame_at(int index, uint8_t* out);
// Called by tools, tests and benchmarks: appends every frame's record, in frame order, to `out`.
void encode_animation(std::vector<uint8_t>& out);

// How reading ended.
enum RecallStatus {
    RECALL_OK,              // the data was whole frame records, and every one of them was read
    RECALL_TRUNCATED,       // the data ended inside a frame record; that frame keeps its whole
                            // objects and is stored
    RECALL_TOO_MANY_FRAMES, // 500 frames were stored and more data followed ("Too Many Frames")
    RECALL_NO_MEMORY,       // the pool was exhausted ("memory allocation")
};

struct RecallResult {
    RecallStatus status;
    int frames_added;       // frames appended to the frame table
    int objects_dropped;    // damaged objects: cut off, over 500 records, or a colour above 3
    int objects_left_out;   // objects beyond the 49th of a frame
    std::size_t bytes_used; // bytes of the data that were read
};

// Called by the recovery copy, the tools, tests and benchmarks: reads the frame records of `data`
// into the document, each object as close_object would make it from the workspace, each frame
// through store_frame. Unless `append`, the frames, the working table and the pool are emptied
// first. Damaged objects are left out and reading goes on behind them. Ends with an empty
// workspace and a consistent document whatever the bytes are; the failures the document reports
// ("Too Many Frames", "memory allocation") are reported, once, and the full object table's tone
// sounds at most once. Polls the host's input every few frames, so that a long reading keeps the
// host alive; keys typed meanwhile stay queued for the program.
RecallResult decode_animation(const uint8_t* data, std::size_t size, bool append);

// The same reading with the data given in parts, as Recall reads a file: what decode_animation
// does with the parts put together, without ever holding them all.
struct RecallReading {
    RecallResult result;
    bool append;
    bool finished;         // nothing more is taken: the end, a full frame table or a full pool
    bool in_frame;         // a frame record's object count is read, not yet all its objects
    unsigned objects_left; // the objects of that frame record still to come
    bool table_full_signalled;
    int frames_before;
    int frames_read;
};
// The most bytes recall_feed needs at once to go on: one object of the largest record count the
// file can announce, whether it is read or left out.
constexpr std::size_t RECALL_PART_NEED = OBJECT_HEADER_BYTES + RECORD_BYTES * 65535;
// Called by Recall before the first part: empties the document unless `append`.
void recall_begin(RecallReading& reading, bool append);
// Called by Recall with the data not taken yet: reads every frame record and object that is
// whole in it, and returns how many bytes that took. The bytes after those come again, first, in
// the next call, with more behind them: the call that is given RECALL_PART_NEED bytes or more
// takes some, until the reading is finished.
std::size_t recall_feed(RecallReading& reading, const uint8_t* data, std::size_t size);
// Called by Recall at the end of the data with the bytes not taken (cut off, or none): ends the
// reading as decode_animation ends it, and gives its result.
RecallResult recall_end(RecallReading& reading, const uint8_t* rest, std::size_t size);

// What a file holds, as its bytes say, without reading it into the document.
struct ObjectSummary {
    uint16_t seg_count; // the records announced, the seed record included
    uint8_t fill_color1;
    uint8_t fill_color2;
    bool whole; // false when the data ends inside the object's header or records
};
struct FrameSummary {
    uint16_t object_count;     // the objects announced
    std::size_t first_object;  // index of its first object in AnimationSummary::objects
    std::size_t objects_found; // the objects that began before the data ended
};
struct AnimationSummary {
    std::vector<FrameSummary> frames;
    std::vector<ObjectSummary> objects;
    std::size_t size;
    bool whole; // the data is whole frame records
};

// Called by the command-line tool and by tests: the frames, objects and records of `data`.
AnimationSummary summarize_animation(const uint8_t* data, std::size_t size);
// Called by the renderer before it reads a file: the pool budget that reading the summarised data
// into an empty document takes, so that every frame Recall reads fits.
std::size_t recall_pool_need(const AnimationSummary& summary);
// Called by the command-line tool: the summary as lines of text, one per frame and one per object,
// with what Recall leaves out marked.
std::string summary_text(const AnimationSummary& summary);
