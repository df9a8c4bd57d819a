#include "engine/storage/animation_file.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "engine/devices/failure.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "engine/port/engine_port.h"

namespace {

constexpr int HIGHEST_COLOUR = 3;

// The data still to be read. Every read is checked against what is left before it is made.
struct Reader {
    const uint8_t* at;
    std::size_t left;

    bool has(std::size_t bytes) const { return left >= bytes; }
    const uint8_t* take(std::size_t bytes) {
        const uint8_t* taken = at;
        at += bytes;
        left -= bytes;
        return taken;
    }
    uint16_t u16() {
        const uint8_t* p = take(2);
        return static_cast<uint16_t>(p[0] | p[1] << 8);
    }
    uint8_t u8() { return *take(1); }
};

struct ObjectHeader {
    uint16_t seg_count;
    uint8_t fill_color1;
    uint8_t fill_color2;
};

ObjectHeader read_object_header(Reader& in) {
    ObjectHeader header;
    header.seg_count = in.u16();
    header.fill_color1 = in.u8();
    header.fill_color2 = in.u8();
    return header;
}

// The records an object of the document gives when it is loaded into the workspace.
int records_of(const ObjectEntry& entry) {
    return entry.segments ? std::min<int>(entry.seg_count, WORKSPACE_PLACES) : 0;
}

int objects_of(const FrameEntry& frame) {
    return frame.objects ? std::min<int>(frame.object_count, MAX_OBJECTS) : 0;
}

std::size_t frame_record_size(const FrameEntry& frame) {
    std::size_t size = FRAME_HEADER_BYTES;
    for (int o = 0; o < objects_of(frame); o++)
        size += OBJECT_HEADER_BYTES + RECORD_BYTES * records_of(frame.objects[o]);
    return size;
}

uint8_t* put16(uint8_t* p, unsigned value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    return p + 2;
}

// A record's six bytes in the file are the bytes of its segment in memory on a little-endian
// machine: an object's records are copied as they are, where the fields one by one take a dozen
// loads and stores a record. Records are most of a file's bytes.
constexpr bool RECORD_IS_SEGMENT_BYTES = std::endian::native == std::endian::little &&
                                         sizeof(Segment) == RECORD_BYTES &&
                                         offsetof(Segment, x1) == 0 && offsetof(Segment, y1) == 2 &&
                                         offsetof(Segment, x2) == 3 && offsetof(Segment, y2) == 5;

// Writes `count` segments as file records at `out` (RECORD_BYTES each).
void put_records(const Segment* segments, int count, uint8_t* out) {
    if constexpr (RECORD_IS_SEGMENT_BYTES) {
        if (count > 0) std::memcpy(out, segments, RECORD_BYTES * static_cast<std::size_t>(count));
    } else {
        for (int i = 0; i < count; i++) {
            const Segment s = segments[i];
            out = put16(out, static_cast<uint16_t>(s.x1));
            *out++ = s.y1;
            out = put16(out, static_cast<uint16_t>(s.x2));
            *out++ = s.y2;
        }
    }
}

// Copies an object's records. Kept out of line: inlined where the count is known to be at most
// 500, the copy becomes a string instruction that moves the bytes at about two thirds of the
// library's speed.
[[gnu::noinline]] void copy_records(void* to, const void* from, std::size_t bytes) {
    std::memcpy(to, from, bytes);
}

// Reads `count` file records at `in` into `segments`.
void get_records(const uint8_t* in, int count, Segment* segments) {
    if constexpr (RECORD_IS_SEGMENT_BYTES) {
        if (count > 0) copy_records(segments, in, RECORD_BYTES * static_cast<std::size_t>(count));
    } else {
        for (int i = 0; i < count; i++, in += RECORD_BYTES) {
            Segment& s = segments[i];
            s.x1 = static_cast<int16_t>(in[0] | in[1] << 8);
            s.y1 = in[2];
            s.x2 = static_cast<int16_t>(in[3] | in[4] << 8);
            s.y2 = in[5];
        }
    }
}

bool damaged(const ObjectHeader& header) {
    return header.seg_count > WORKSPACE_PLACES || header.fill_color1 > HIGHEST_COLOUR ||
           header.fill_color2 > HIGHEST_COLOUR;
}

// Reading is interrupted for an input poll after this many frames, so that the host stays alive
// (its window answers, keys are taken into its queue) while a large file loads.
constexpr int FRAMES_BETWEEN_POLLS = 16;

// Ends the reading with `status`: nothing more is taken.
void finish(RecallReading& reading, RecallStatus status) {
    reading.result.status = status;
    reading.finished = true;
}

// An object whose header and records are whole in the data, read into the working table. Its
// records go straight from the data into the object's new pool block, and the workspace is left
// as placing the object there and closing it would leave it: empty, so that storing the frame
// closes nothing more, with the colours close_object leaves. False when the pool is exhausted
// (reported).
bool read_object(RecallReading& reading, const ObjectHeader& header, const uint8_t* records) {
    Workspace& ws = doc.workspace;
    RecallResult& result = reading.result;
    if (damaged(header)) {
        result.objects_dropped++;
        return true;
    }
    // An object without records makes no object.
    if (header.seg_count == 0) return true;
    if (doc.objects.object_count >= MAX_OBJECTS) {
        result.objects_left_out++;
        // The full table's tone sounds once for the whole reading, for the first object left
        // out, not for each: a file of 500 frames of 50 objects would sound it for minutes.
        if (reading.table_full_signalled) return true;
        reading.table_full_signalled = true;
        empty_workspace();
        ws.fill_color1 = header.fill_color1;
        ws.fill_color2 = header.fill_color2;
        tone(TONE_OBJECTS_FULL);
        return true;
    }
    empty_workspace();
    ws.fill_color1 = header.fill_color1;
    ws.fill_color2 = header.fill_color2;
    auto* block = static_cast<Segment*>(pool_alloc(header.seg_count * sizeof(Segment)));
    if (!block) {
        report_failure("memory allocation");
        return false;
    }
    get_records(records, header.seg_count, block);
    // A colour whose seed does not exist is stored as 0: the second seed needs the first.
    if (ws.fill_color1 == 0) ws.fill_color2 = 0;
    ObjectEntry& entry = doc.objects.entries[doc.objects.object_count++];
    entry.seg_count = header.seg_count;
    entry.segments = block;
    entry.fill_color1 = ws.fill_color1;
    entry.fill_color2 = ws.fill_color2;
    return true;
}

// Reads the objects still to come of the open frame record while each is whole in `in`. True
// when the frame's objects are all read, false when more data is needed or the reading ended.
bool read_frame_objects(RecallReading& reading, Reader& in) {
    while (reading.objects_left > 0) {
        if (!in.has(OBJECT_HEADER_BYTES)) return false;
        const std::size_t bytes = RECORD_BYTES * static_cast<unsigned>(in.at[0] | in.at[1] << 8);
        if (!in.has(OBJECT_HEADER_BYTES + bytes)) return false;
        const ObjectHeader header = read_object_header(in);
        const uint8_t* records = in.take(bytes);
        reading.objects_left--;
        // Without memory for an object the frame is not stored: the objects read so far stay in
        // the working table.
        if (!read_object(reading, header, records)) {
            finish(reading, RECALL_NO_MEMORY);
            return false;
        }
    }
    return true;
}

// Stores the open frame record as a frame once its objects are read.
void store_read_frame(RecallReading& reading) {
    reading.in_frame = false;
    if (store_frame() != 0)
        finish(reading,
               doc.frames.frame_count >= MAX_FRAMES ? RECALL_TOO_MANY_FRAMES : RECALL_NO_MEMORY);
    empty_workspace();
}

// Releases the blocks of the working table's objects that no frame lists: an appended file's
// frames replace the working table, and its unstored objects would otherwise hold their blocks
// until the next reset of the pool.
void release_unstored_objects() {
    for (int i = 0; i < doc.objects.object_count; i++)
        release_segments(i);
    doc.objects.object_count = 0;
}

} // namespace

std::size_t frame_record_bytes(int index) {
    if (index < 0 || index >= doc.frames.frame_count) return 0;
    return frame_record_size(doc.frames.entries[index]);
}

uint8_t* encode_frame_at(int index, uint8_t* out) {
    if (index < 0 || index >= doc.frames.frame_count) return out;
    const FrameEntry& frame = doc.frames.entries[index];
    uint8_t* p = put16(out, objects_of(frame));
    for (int o = 0; o < objects_of(frame); o++) {
        const ObjectEntry& entry = frame.objects[o];
        const int count = records_of(entry);
        p = put16(p, count);
        *p++ = entry.fill_color1;
        *p++ = entry.fill_color2;
        put_records(entry.segments, count, p);
        p += RECORD_BYTES * count;
    }
    return p;
}

void encode_frame(int index, std::vector<uint8_t>& out) {
    const std::size_t start = out.size();
    out.resize(start + frame_record_bytes(index));
    encode_frame_at(index, out.data() + start);
}

void encode_animation(std::vector<uint8_t>& out) {
    std::size_t size = 0;
    for (int f = 0; f < doc.frames.frame_count; f++)
        size += frame_record_size(doc.frames.entries[f]);
    out.reserve(out.size() + size);
    for (int f = 0; f < doc.frames.frame_count; f++)
        encode_frame(f, out);
}

void recall_begin(RecallReading& reading, bool append) {
    reading = RecallReading{};
    reading.result = RecallResult{RECALL_OK, 0, 0, 0, 0};
    reading.append = append;
    if (!append) {
        doc.frames.frame_count = 0;
        doc.current_frame = 0;
        doc.objects.object_count = 0;
        reset_storage();
    }
    reading.frames_before = doc.frames.frame_count;
}

std::size_t recall_feed(RecallReading& reading, const uint8_t* data, std::size_t size) {
    if (reading.finished || data == nullptr) return 0;
    Reader in{data, size};
    for (;;) {
        // The end of the data is looked for where a frame record would begin.
        if (!reading.in_frame) {
            if (!in.has(FRAME_HEADER_BYTES)) break;
            // A full frame table stops the reading before the next frame's objects are made.
            if (doc.frames.frame_count >= MAX_FRAMES) {
                store_frame(); // reports "Too Many Frames" and changes nothing
                finish(reading, RECALL_TOO_MANY_FRAMES);
                break;
            }
            if (reading.frames_read == 0 && reading.append) release_unstored_objects();
            const int read = doc.frames.frame_count - reading.frames_before;
            if (read > 0 && read % FRAMES_BETWEEN_POLLS == 0) host_poll();
            reading.frames_read++;
            reading.objects_left = in.u16();
            reading.in_frame = true;
            doc.objects.object_count = 0;
        }
        if (!read_frame_objects(reading, in)) break;
        store_read_frame(reading);
        if (reading.finished) break;
    }
    reading.result.bytes_used += size - in.left;
    return size - in.left;
}

RecallResult recall_end(RecallReading& reading, const uint8_t* rest, std::size_t size) {
    const std::size_t used = recall_feed(reading, rest, size);
    Reader in{rest ? rest + used : nullptr, rest ? size - used : 0};
    if (!reading.finished && in.left > 0) {
        RecallResult& result = reading.result;
        result.status = RECALL_TRUNCATED;
        // Data that ends inside an object's header or records cuts that object off; the frame
        // keeps its whole objects and is stored. A single byte left where a frame record would
        // begin is the beginning of one that was cut off.
        if (reading.in_frame) result.objects_dropped++;
        result.bytes_used += in.left;
        in.take(in.left);
        if (reading.in_frame) store_read_frame(reading);
    } else if (!reading.finished && reading.in_frame) {
        // The data ended right after a frame's object count, or between its objects.
        reading.result.status = RECALL_TRUNCATED;
        store_read_frame(reading);
    }
    reading.finished = true;
    empty_workspace();
    reading.result.frames_added = doc.frames.frame_count - reading.frames_before;
    return reading.result;
}

RecallResult decode_animation(const uint8_t* data, std::size_t size, bool append) {
    RecallReading reading;
    recall_begin(reading, append);
    return recall_end(reading, data, data ? size : 0);
}

AnimationSummary summarize_animation(const uint8_t* data, std::size_t size) {
    AnimationSummary summary{{}, {}, data ? size : 0, true};
    Reader in{data, summary.size};
    while (in.has(FRAME_HEADER_BYTES)) {
        FrameSummary frame{in.u16(), summary.objects.size(), 0};
        for (unsigned j = 0; j < frame.object_count && in.left > 0; j++) {
            ObjectSummary object{0, 0, 0, false};
            if (in.has(OBJECT_HEADER_BYTES)) {
                const ObjectHeader header = read_object_header(in);
                object = {header.seg_count, header.fill_color1, header.fill_color2,
                          in.has(RECORD_BYTES * header.seg_count)};
            }
            in.take(object.whole ? RECORD_BYTES * object.seg_count : in.left);
            if (!object.whole) summary.whole = false;
            summary.objects.push_back(object);
            frame.objects_found++;
        }
        if (frame.objects_found < frame.object_count) summary.whole = false;
        summary.frames.push_back(frame);
    }
    if (in.left > 0) summary.whole = false;
    return summary;
}

namespace {

// Why Recall leaves out object `place` (0-based among the frame's usable objects), or nullptr.
const char* left_out_because(const ObjectSummary& object, int place) {
    if (!object.whole) return "cut off";
    if (object.seg_count > WORKSPACE_PLACES) return "over 500 records";
    if (object.fill_color1 > HIGHEST_COLOUR || object.fill_color2 > HIGHEST_COLOUR)
        return "colour above 3";
    if (object.seg_count == 0) return "no records";
    if (place >= MAX_OBJECTS) return "beyond the 49th object";
    return nullptr;
}

} // namespace

std::size_t recall_pool_need(const AnimationSummary& summary) {
    std::size_t need = 0;
    const std::size_t frames = std::min<std::size_t>(summary.frames.size(), MAX_FRAMES);
    for (std::size_t f = 0; f < frames; f++) {
        const FrameSummary& frame = summary.frames[f];
        int place = 0;
        for (std::size_t j = 0; j < frame.objects_found; j++) {
            const ObjectSummary& object = summary.objects[frame.first_object + j];
            if (left_out_because(object, place)) continue;
            place++;
            need += pool_charge(object.seg_count * sizeof(Segment));
        }
        // The frame's own block lists its objects.
        need += pool_charge(place * sizeof(ObjectEntry));
    }
    return need;
}

namespace {
// "1 frame", "2 frames": a count and its noun, in the plural unless it is one.
std::string counted(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}
} // namespace

std::string summary_text(const AnimationSummary& summary) {
    std::string text;
    for (std::size_t f = 0; f < summary.frames.size(); f++) {
        const FrameSummary& frame = summary.frames[f];
        text += "frame " + std::to_string(f + 1) + ": " + counted(frame.object_count, "object");
        if (frame.objects_found < frame.object_count)
            text += ", " + std::to_string(frame.objects_found) + " before the data ends";
        if (f >= MAX_FRAMES) text += " (not recalled: beyond the 500th frame)";
        text += "\n";
        int place = 0;
        for (std::size_t j = 0; j < frame.objects_found; j++) {
            const ObjectSummary& object = summary.objects[frame.first_object + j];
            text += "  object " + std::to_string(j + 1) + ": " +
                    counted(object.seg_count, "record") + ", colours " +
                    std::to_string(object.fill_color1) + " " + std::to_string(object.fill_color2);
            const char* reason = left_out_because(object, place);
            if (reason)
                text += std::string(" (left out: ") + reason + ")";
            else
                place++;
            text += "\n";
        }
    }
    text += counted(summary.frames.size(), "frame") + " in " + counted(summary.size, "byte") +
            (summary.whole ? "\n" : ", the last one cut off\n");
    return text;
}
