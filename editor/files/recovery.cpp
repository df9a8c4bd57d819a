#include "editor/files/recovery.h"

#include <cstring>
#include <vector>

#include "engine/animation/playback_draw.h"
#include "engine/document/document.h"
#include "engine/document/history.h"
#include "engine/document/pool.h"
#include "engine/port/engine_port.h"
#include "editor/port/editor_port.h"
#include "engine/storage/animation_file.h"
#include "engine/storage/file_io.h"

namespace {

// Version 2 adds the frame rate as the body's last byte; a version 1 copy is read without it.
constexpr uint16_t RECOVERY_VERSION = 2;
constexpr uint16_t RECOVERY_VERSION_WITHOUT_RATE = 1;
// Magic, version, frame count, current frame, three single bytes and record count: 15 bytes, so
// the frame records start at offset 15.
constexpr std::size_t HEADER_SIZE = 4 + 2 + 2 + 2 + 3 + 2;
constexpr std::size_t READ_LIMIT = std::size_t{256} << 20;

struct RecoveryState {
    std::string directory;
    bool requested = false;
    const void* stored_step = nullptr;  // the history state a file holds; null: none does
    bool stored_pending = false;        // a Store or Recall just succeeded
    const void* written_step = nullptr; // the history state the copy holds
    // Kept beside the step because the workspace can fill or empty without a new history step.
    bool written_workspace_empty = true;
    bool copy_exists = false; // this session wrote a copy that is still there
    uint64_t written_at = 0;
    // Tells "no attempt yet" from a clock value of 0, so the first unsaved change does not wait
    // for the interval.
    bool ever_written = false;
    // Holds a repeated failure to one note; the next successful write clears it.
    bool failure_noted = false;
};

RecoveryState recovery;
// The host's words for the note that a copy exists (recovery_set_hint).
std::string hint_words;

void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Six bytes a record: x in two, y in one, twice over. A negative x survives: -1 is stored as FF
// FF, and the int16_t cast in decode_copy gives -1 back.
void put_records(std::vector<uint8_t>& out, const Segment* records, int count) {
    for (int i = 0; i < count; i++) {
        put16(out, static_cast<uint16_t>(records[i].x1));
        out.push_back(records[i].y1);
        put16(out, static_cast<uint16_t>(records[i].x2));
        out.push_back(records[i].y2);
    }
}

unsigned get16(const uint8_t* p) {
    return static_cast<unsigned>(p[0] | (p[1] << 8));
}

uint32_t fnv1a(const uint8_t* data, std::size_t size) {
    uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; i++)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

void encode_copy(std::vector<uint8_t>& out) {
    const Workspace& ws = doc.workspace;
    out.assign({'Z', 'V', 'R', 'C'});
    put16(out, RECOVERY_VERSION);
    put16(out, static_cast<uint16_t>(doc.frames.frame_count));
    put16(out, static_cast<uint16_t>(doc.current_frame));
    out.push_back(ws.seed_count);
    out.push_back(ws.fill_color1);
    out.push_back(ws.fill_color2);
    put16(out, static_cast<uint16_t>(workspace_used()));
    for (int f = 0; f < doc.frames.frame_count; f++)
        encode_frame(f, out);
    put16(out, static_cast<uint16_t>(doc.objects.object_count));
    for (int o = 0; o < doc.objects.object_count; o++) {
        const ObjectEntry& e = doc.objects.entries[o];
        put16(out, e.seg_count);
        out.push_back(e.fill_color1);
        out.push_back(e.fill_color2);
        put_records(out, e.segments, e.seg_count);
    }
    put_records(out, ws.records, workspace_used());
    out.push_back(static_cast<uint8_t>(playback.frames_per_second));
    const uint32_t sum = fnv1a(out.data(), out.size());
    put16(out, sum & 0xFFFF);
    put16(out, sum >> 16);
}

// True when the working table is empty or the current frame's object list, and the workspace is
// empty: everything the editor holds is in the frame table, which Store writes.
bool only_frames_held() {
    if (workspace_used() != 0) return false;
    if (doc.objects.object_count == 0) return true;
    if (doc.current_frame < 0 || doc.current_frame >= doc.frames.frame_count) return false;
    const FrameEntry& frame = doc.frames.entries[doc.current_frame];
    if (frame.object_count != doc.objects.object_count) return false;
    for (int o = 0; o < frame.object_count; o++) {
        const ObjectEntry& a = frame.objects[o];
        const ObjectEntry& b = doc.objects.entries[o];
        if (a.segments != b.segments || a.seg_count != b.seg_count ||
            a.fill_color1 != b.fill_color1 || a.fill_color2 != b.fill_color2)
            return false;
    }
    return true;
}

const void* current_step() {
    if (history.steps.empty()) return nullptr;
    return history.steps[static_cast<std::size_t>(history.at)].state.get();
}

// True when some of the work is in no stored file.
bool work_unstored() {
    const void* step = current_step();
    if (recovery.stored_step == nullptr)
        return doc.frames.frame_count > 0 || doc.objects.object_count > 0 || workspace_used() > 0;
    // Moving back in the history to the stored step makes the work count as stored again, provided
    // the table and workspace hold nothing extra.
    return step != recovery.stored_step || !only_frames_held();
}

void write_copy() {
    if (recovery.directory.empty()) return;
    FileFailure failure{};
    std::vector<uint8_t> bytes;
    encode_copy(bytes);
    if (host_make_directories(recovery.directory.c_str()) != 0 ||
        file_write_whole(recovery_path().c_str(), bytes.data(), bytes.size(), failure) != 0) {
        if (!recovery.failure_noted) {
            const std::string reason = failure.reason[0] ? failure.reason : host_file_reason();
            host_note(("recovery copy not written: " + recovery_path() + ": " + reason).c_str());
        }
        recovery.failure_noted = true;
        // The written step stays as it was, so a later tick sees the copy as out of date and tries
        // again.
        return;
    }
    recovery.failure_noted = false;
    recovery.copy_exists = true;
    recovery.written_step = current_step();
    recovery.written_workspace_empty = workspace_used() == 0;
}

void remove_copy() {
    // A copy left by an earlier run that was only hinted at is not deleted here; the flag is set
    // by a write or a restore in this session.
    if (!recovery.copy_exists) return;
    host_file_remove(recovery_path().c_str());
    recovery.copy_exists = false;
    recovery.written_step = nullptr;
}

// Where `count` frame records from `p` end, or nullptr when they go beyond `end`.
const uint8_t* frame_records_end(const uint8_t* p, const uint8_t* end, int count) {
    for (int f = 0; f < count; f++) {
        if (end - p < 2) return nullptr;
        const unsigned objects = get16(p);
        p += 2;
        for (unsigned o = 0; o < objects; o++) {
            if (end - p < 4) return nullptr;
            // Two bytes of count, two colours and six bytes a record: an object of 3 records takes
            // 22 bytes. The size is tested before p moves, so p never passes the end.
            const std::size_t size = 4 + std::size_t{6} * get16(p);
            if (static_cast<std::size_t>(end - p) < size) return nullptr;
            p += size;
        }
    }
    return p;
}

bool whole_read(const RecallResult& read, int frames) {
    return read.status == RECALL_OK && read.frames_added == frames && read.objects_dropped == 0 &&
           read.objects_left_out == 0;
}

// Reads the copy's bytes into the document; false when they are no whole copy.
bool decode_copy(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < HEADER_SIZE + 4 || std::memcmp(bytes.data(), "ZVRC", 4) != 0) return false;
    const uint8_t* p = bytes.data();
    const std::size_t sum_at = bytes.size() - 4;
    const uint32_t sum = static_cast<uint32_t>(get16(p + sum_at) | (get16(p + sum_at + 2) << 16));
    const unsigned version = get16(p + 4);
    if ((version != RECOVERY_VERSION && version != RECOVERY_VERSION_WITHOUT_RATE) ||
        fnv1a(p, sum_at) != sum)
        return false;
    // The rate byte, when the copy has one, is left out of the body read below.
    int rate = 0;
    std::size_t body = sum_at;
    if (version == RECOVERY_VERSION) {
        if (body <= HEADER_SIZE) return false;
        rate = p[--body];
    }
    const int frames = static_cast<int>(get16(p + 6));
    const int current = static_cast<int16_t>(get16(p + 8));
    const uint8_t seeds = p[10], colour1 = p[11], colour2 = p[12];
    const int records = static_cast<int>(get16(p + 13));
    if (frames > MAX_FRAMES || records > WORKSPACE_PLACES || seeds > 2) return false;
    const std::size_t workspace_bytes = static_cast<std::size_t>(records) * 6;
    if (body < HEADER_SIZE + workspace_bytes) return false;
    // The frames, then the working table read as a frame of its own and taken out again.
    const uint8_t* start = p + HEADER_SIZE;
    const uint8_t* end = p + body - workspace_bytes;
    const uint8_t* table = frame_records_end(start, end, frames);
    if (table == nullptr || frame_records_end(table, end, 1) != end) return false;
    if (!whole_read(decode_animation(start, static_cast<std::size_t>(table - start), false), frames))
        return false;
    // The frames are set aside meanwhile, and the working table (the last frame's objects) is let
    // go without giving their blocks back, which the frames still list.
    const FrameTable frame_table = doc.frames;
    doc.frames.frame_count = 0;
    doc.objects.object_count = 0;
    if (!whole_read(decode_animation(table, static_cast<std::size_t>(end - table), true), 1))
        return false;
    load_frame(0);
    pool_release(doc.frames.entries[0].objects);
    doc.frames = frame_table;
    doc.current_frame = static_cast<int16_t>(current);
    Workspace& ws = doc.workspace;
    const uint8_t* r = p + body - workspace_bytes;
    for (int i = 0; i < records; i++, r += 6)
        ws.records[i] = Segment{static_cast<int16_t>(get16(r)), r[2],
                                static_cast<int16_t>(get16(r + 3)), r[5]};
    ws.seg_count = static_cast<int16_t>(records);
    ws.seed_count = seeds;
    ws.fill_color1 = colour1;
    ws.fill_color2 = colour2;
    if (rate >= FRAMES_PER_SECOND_MIN && rate <= FRAMES_PER_SECOND_MAX)
        playback.frames_per_second = rate;
    return true;
}

// True when the work unstored differs from what the copy holds.
bool copy_behind() {
    if (recovery.directory.empty() || !work_unstored()) return false;
    return !recovery.copy_exists || recovery.written_step != current_step() ||
           recovery.written_workspace_empty != (workspace_used() == 0);
}

} // namespace

void recovery_set_directory(const char* directory) {
    recovery.directory = directory ? directory : "";
    // recovery_path joins directory and file name with nothing between them.
    if (!recovery.directory.empty() && recovery.directory.back() != '/') recovery.directory += '/';
}

std::string recovery_path() {
    return recovery.directory.empty() ? "" : recovery.directory + RECOVERY_FILE_NAME;
}

void recovery_init() {
    const std::string directory = recovery.directory;
    const bool requested = recovery.requested;
    recovery = RecoveryState{};
    recovery.directory = directory;
    recovery.requested = requested;
}

void recovery_request(bool requested) {
    recovery.requested = requested;
}

bool recovery_requested() {
    return recovery.requested;
}

void recovery_set_hint(const std::string& hint) {
    hint_words = hint;
}

void recovery_hint() {
    if (recovery.directory.empty()) return;
    const int file = host_file_open_read(recovery_path().c_str());
    if (file < 0) return;
    host_file_close(file);
    std::string note = hint_words.empty() ? "unsaved work was kept in {copy}" : hint_words;
    const std::string copy = "{copy}";
    const std::size_t at = note.find(copy);
    if (at != std::string::npos) note.replace(at, copy.size(), recovery_path());
    host_note(note.c_str());
}

int recovery_restore() {
    const std::string path = recovery_path();
    std::vector<uint8_t> bytes;
    FileFailure failure{};
    if (path.empty() || file_read_whole(path.c_str(), READ_LIMIT, bytes, failure) != 0) {
        host_note(("no recovery copy to take: " + path + ": " + failure.reason).c_str());
        return -1;
    }
    if (!decode_copy(bytes)) {
        // Decoding can fail after frames were already loaded, so the partly filled document is
        // emptied.
        document_init();
        const std::string aside = path + ".damaged";
        // Frees the usual name, so the next write does not replace the damaged file.
        host_file_rename(path.c_str(), aside.c_str());
        host_note(("the recovery copy is damaged and was kept as " + aside).c_str());
        history_reset();
        return -1;
    }
    history_reset();
    // The copy stays until this session has written its own or a Store made it needless.
    recovery.copy_exists = true;
    // Read after history_reset, so that it names the step the session starts from. The stored step
    // is not set, so restored work still counts as unstored.
    recovery.written_step = current_step();
    return 0;
}

void recovery_tick() {
    // What a Store or Recall stored is taken after the pass that ran it recorded its step, with
    // or without a copy to keep, for the title's mark.
    if (recovery.stored_pending) {
        recovery.stored_pending = false;
        recovery.stored_step = current_step();
        if (!work_unstored()) remove_copy();
    }
    if (!copy_behind()) return;
    // A change is written at once when the last copy is older than the interval, and otherwise
    // once the interval is over.
    const uint64_t now = host_clock_ms();
    if (recovery.ever_written && now - recovery.written_at < RECOVERY_INTERVAL_MS) return;
    recovery.written_at = now;
    recovery.ever_written = true;
    write_copy();
}

double recovery_due_ms() {
    // A Store or Recall just done is taken at the next tick, which may remove the copy.
    if (recovery.stored_pending) return 0.0;
    if (!copy_behind()) return RECOVERY_NOTHING_DUE;
    if (!recovery.ever_written) return 0.0;
    return static_cast<double>(recovery.written_at) + RECOVERY_INTERVAL_MS;
}

void recovery_write_now() {
    // Neither the interval nor an up-to-date copy holds this write back.
    if (recovery.directory.empty() || !work_unstored()) return;
    write_copy();
}

bool recovery_work_unstored() {
    return !recovery.stored_pending && work_unstored();
}

void recovery_stored() {
    recovery.stored_pending = true;
}
