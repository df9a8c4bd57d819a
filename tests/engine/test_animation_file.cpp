/*
 * Checks that animations survive the way to bytes and back, and that damaged, oversized or cut
 * input leaves a usable document. Most cases build a drawing or a byte string, decode it into the
 * global document, and compare the frames, the result's counts and the bytes encoded again. The
 * document, the pool and the host's tones are shared state: the fixture resets them around a test,
 * and tests that loop over cases reset what they need themselves. The byte form is a 2-byte object
 * count for a frame, a 4-byte header for an object and 6 bytes for a record.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "hosts/headless/headless.h"
#include "engine/storage/animation_file.h"
#include "tests/document_check.h"
#include "tests/engine/engine_fixture.h"
#include "tests/file_bytes.h"
#include "tests/helpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A frame as the document holds it: for each object its record count, colours and records.
struct ObjectView {
    int seg_count;
    int c1, c2;
    std::vector<int> fields; // x1, y1, x2, y2 of every record

    // Compares counts, colours and the whole field list, so one EXPECT_EQ can cover a complete
    // animation.
    bool operator==(const ObjectView&) const = default;
};
using FrameView = std::vector<ObjectView>;

// Copies the values out of the object's block, so that a view taken before a decode can still be
// compared after the decode has replaced the document.
ObjectView view_of(const ObjectEntry& e) {
    ObjectView v{e.seg_count, e.fill_color1, e.fill_color2, {}};
    for (int i = 0; i < e.seg_count; i++) {
        const Segment& s = e.segments[i];
        v.fields.insert(v.fields.end(), {s.x1, s.y1, s.x2, s.y2});
    }
    return v;
}

// Reads the stored frames and not the working table, so objects that were added but not stored do
// not appear.
std::vector<FrameView> frames_of_document() {
    std::vector<FrameView> frames;
    for (int f = 0; f < doc.frames.frame_count; f++) {
        const FrameEntry& frame = doc.frames.entries[f];
        FrameView view;
        for (int o = 0; o < frame.object_count; o++)
            view.push_back(view_of(frame.objects[o]));
        frames.push_back(view);
    }
    return frames;
}

// The record counts of each frame's objects.
std::vector<std::vector<int>> shape_of_document() {
    std::vector<std::vector<int>> shape;
    for (const FrameView& frame : frames_of_document()) {
        // Added before the objects are looked at, so a frame without objects still shows as an
        // empty list: {{2}, {}} is two frames.
        shape.emplace_back();
        for (const ObjectView& o : frame)
            shape.back().push_back(o.seg_count);
    }
    return shape;
}

Bytes encoded() {
    Bytes out;
    encode_animation(out);
    return out;
}

// Without append the decoded animation replaces the one in memory; with it the frames go behind
// those already there.
RecallResult decode(const Bytes& bytes, bool append = false) {
    return decode_animation(bytes.data(), bytes.size(), append);
}

} // namespace

// The size is 2 bytes for the frame's object count, 4 for the object's record count and two
// colours, and 2 x 6 for the records: 18. Numbers of two bytes have the low byte first, so -5 is
// FB FF and 319 is 3F 01.
TEST_F(EngineTest, OneFrameOfOneObjectOfTwoSegmentsIsEighteenBytes) {
    add_object({Segment{-5, 200, 319, 0}, Segment{0x1A, 0x1A, 300, 255}});
    ASSERT_EQ(store_frame(), 0);

    const Bytes bytes = encoded();

    // Signed x, y above 127 and a 0x1A byte are written exactly as they are.
    const Bytes expected{0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFB, 0xFF, 0xC8,
                         0x3F, 0x01, 0x00, 0x1A, 0x00, 0x1A, 0x2C, 0x01, 0xFF};
    EXPECT_EQ(bytes, expected);

    const RecallResult r = decode(bytes);
    EXPECT_EQ(r.status, RECALL_OK);
    EXPECT_EQ(r.frames_added, 1);
    EXPECT_EQ(r.bytes_used, 18u);
    // An assertion rather than an expectation, because the comparison below means little if the
    // number of frames is wrong.
    ASSERT_EQ(doc.frames.frame_count, 1);
    const ObjectView want{2, 0, 0, {-5, 200, 319, 0, 0x1A, 0x1A, 300, 255}};
    EXPECT_EQ(frames_of_document(), std::vector<FrameView>{{want}});
    EXPECT_EQ(read_document_fault(), "");
}

// Records are copied as they are where the machine's byte order allows: whatever an object's
// record count, every field comes out as its bytes say (negative x, y above 127, high bytes set),
// a segment holds nothing but its fields, and an object that ends the data is read without a byte
// beyond it.
TEST_F(EngineTest, EveryRecordCountDecodesFieldByField) {
    // The eleven counts fit in one frame, whose limit is 49 objects, and end at 500, the most
    // records an object may have.
    const std::vector<int> counts{1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 500};
    // Derives a field from the record count, the record's index and the field's place, so that the
    // writer and the check agree without a stored table. For one record the first values are x1 =
    // -32767 (8001 in hex), y1 = 129 and x2 = -23134 (A5A2 in hex). The top bit set in x1 makes it
    // negative for all the counts used here.
    auto field = [](int count, int k, int which) {
        switch (which) {
        case 0:
            return static_cast<int>(static_cast<int16_t>(0x8000 | (k * 37 + count)));
        case 1:
            return (k * 11 + count + 128) & 255;
        case 2:
            return static_cast<int>(static_cast<int16_t>((k * 53 + 7 * count) ^ 0xA5A5));
        default:
            return (k * 29 + 3) & 255;
        }
    };
    FileBytes file;
    // A frame's object count stands ahead of its objects, so it has to be written before the loop.
    file.frame(static_cast<unsigned>(counts.size()));
    for (const int count : counts) {
        file.object(static_cast<unsigned>(count));
        for (int k = 0; k < count; k++)
            file.record(field(count, k, 0), field(count, k, 1), field(count, k, 2),
                        field(count, k, 3));
    }
    // Each object alone, the last in the data, and all of them in one frame.
    std::vector<Bytes> files{file.bytes};
    for (const int count : counts) {
        FileBytes one;
        one.frame(1).object(static_cast<unsigned>(count));
        for (int k = 0; k < count; k++)
            one.record(field(count, k, 0), field(count, k, 1), field(count, k, 2),
                       field(count, k, 3));
        files.push_back(one.bytes);
    }
    for (const Bytes& bytes : files) {
        // The data alone in a block of its own size, so that a read beyond it is a fault.
        const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
        std::memcpy(exact.get(), bytes.data(), bytes.size());
        // Replaces the document left by the previous file, so the frame count of 1 holds on all
        // rounds.
        ASSERT_EQ(decode_animation(exact.get(), bytes.size(), false).status, RECALL_OK);
        ASSERT_EQ(doc.frames.frame_count, 1);
        const FrameEntry& frame = doc.frames.entries[0];
        for (int o = 0; o < frame.object_count; o++) {
            const ObjectEntry& e = frame.objects[o];
            for (int k = 0; k < e.seg_count; k++) {
                const Segment& s = e.segments[k];
                const std::vector<int> got{s.x1, s.y1, s.x2, s.y2};
                const std::vector<int> want{field(e.seg_count, k, 0), field(e.seg_count, k, 1),
                                            field(e.seg_count, k, 2), field(e.seg_count, k, 3)};
                ASSERT_EQ(got, want) << e.seg_count << " records, record " << k;
                // The same fields in a segment whose bytes were all set to 0 first.
                Segment zeroed;
                std::memset(&zeroed, 0, sizeof zeroed);
                zeroed.x1 = s.x1;
                zeroed.y1 = s.y1;
                zeroed.x2 = s.x2;
                zeroed.y2 = s.y2;
                // Compares raw bytes, which also covers any bytes between the fields that the
                // comparison by value above cannot see.
                ASSERT_EQ(std::memcmp(&zeroed, &s, sizeof s), 0) << e.seg_count << " records";
            }
        }
        // No object here breaks a limit, so nothing is dropped and encoding must give back exactly
        // the input.
        EXPECT_EQ(encoded(), bytes);
    }
    EXPECT_EQ(read_document_fault(), "");
}

TEST_F(EngineTest, PaintedObjectCarriesItsSeedRecordLast) {
    // Three segments painted with colour 2 from (50, 60); the second colour was set but has no
    // seed, so it is stored as 0.
    set_workspace_seeds({Segment{10, 10, 90, 10}, Segment{90, 10, 50, 90}, Segment{50, 90, 10, 10},
                         Segment{50, 60, 0, 0}},
                        1, 2, 3);
    // The order matters: closing moves the workspace into the working table, and storing then
    // copies that table's list into a frame. Storing first would leave the painted object out.
    ASSERT_EQ(close_object(), 0);
    ASSERT_EQ(store_frame(), 0);

    const Bytes bytes = encoded();
    ASSERT_EQ(bytes.size(), 2u + 4u + 4u * 6u);
    EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.begin() + 6), (Bytes{0x04, 0x00, 0x02, 0x00}));
    // The seed point (50, 60) is written as an ordinary record, with x2 and y2 at 0, behind the
    // three segments.
    EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()), (Bytes{50, 0, 60, 0, 0, 0}));

    decode(bytes);
    // Decoding leaves the workspace empty. The frame has to be loaded into the working table
    // before its object can be loaded into the workspace.
    load_frame(0);
    load_object(0);
    EXPECT_EQ(doc.workspace.seg_count, 4);
    // The bytes hold no seed count, so it must be worked out from the object: colours 2 and 0 mean
    // one seed, which is the last of the four records.
    EXPECT_EQ(doc.workspace.seed_count, 1);
    EXPECT_EQ(doc.workspace.records[3].x1, 50);
    EXPECT_EQ(doc.workspace.records[3].y1, 60);
}

TEST_F(EngineTest, DamagedFilesKeepWhatCouldBeRead) {
    struct Case {
        const char* name;
        Bytes bytes;
        RecallStatus status;
        std::vector<std::vector<int>> shape; // record counts of each frame's objects
        // Counts objects that are over a limit, have a bad colour or are cut off after they began.
        // An object with no records is passed over without being counted, as the last case shows.
        int dropped;
    };
    // An intact frame of one object with two records. Where a case puts its damage behind this
    // frame, the leading {2} in its shape shows that what came before was kept.
    const Bytes one = FileBytes{}.frame(1).whole_object(2).bytes;
    auto after_one = [&](const FileBytes& more) {
        Bytes b = one;
        b.insert(b.end(), more.bytes.begin(), more.bytes.end());
        return b;
    };
    // Where the cut falls decides the result. One stray byte is not a full object count, so no
    // frame is added, while a complete count adds a frame even if no object follows. A cut exactly
    // before an object drops nothing; a cut in its header or records drops that object. An object
    // that is too long but all there is stepped over by its size, 501 x 6 = 3006 bytes of records,
    // so the next object is still read.
    const Case cases[] = {
        {"no bytes", {}, RECALL_OK, {}, 0},
        {"a frame of no objects", FileBytes{}.frame(0).bytes, RECALL_OK, {{}}, 0},
        {"one stray byte", after_one(FileBytes{}.frame(1).cut(1)), RECALL_TRUNCATED, {{2}}, 0},
        {"cut after a frame's count",
         after_one(FileBytes{}.frame(3)),
         RECALL_TRUNCATED,
         {{2}, {}},
         0},
        {"cut where an object begins",
         after_one(FileBytes{}.frame(3).whole_object(1)),
         RECALL_TRUNCATED,
         {{2}, {1}},
         0},
        {"cut inside an object header",
         after_one(FileBytes{}.frame(2).whole_object(1).object(1).cut(2)),
         RECALL_TRUNCATED,
         {{2}, {1}},
         1},
        {"cut inside records",
         after_one(FileBytes{}.frame(2).whole_object(3).whole_object(4).cut(9)),
         RECALL_TRUNCATED,
         {{2}, {3}},
         1},
        {"cut between records",
         after_one(FileBytes{}.frame(1).whole_object(4).cut(6)),
         RECALL_TRUNCATED,
         {{2}, {}},
         1},
        {"500 records", FileBytes{}.frame(1).whole_object(500).bytes, RECALL_OK, {{500}}, 0},
        {"501 records are skipped",
         after_one(FileBytes{}.frame(2).whole_object(501).whole_object(3)),
         RECALL_OK,
         {{2}, {3}},
         1},
        {"65535 records, all there",
         after_one(
             FileBytes{}.frame(2).whole_object(65535).whole_object(3).frame(1).whole_object(1)),
         RECALL_OK,
         {{2}, {3}, {1}},
         1},
        {"65535 records, cut",
         after_one(FileBytes{}.frame(1).whole_object(65535).cut(100)),
         RECALL_TRUNCATED,
         {{2}, {}},
         1},
        {"a colour above 3",
         FileBytes{}.frame(2).whole_object(2, 0, 4, 0).whole_object(1).bytes,
         RECALL_OK,
         {{1}},
         1},
        {"an object without records",
         FileBytes{}.frame(2).object(0, 1, 2).whole_object(1).bytes,
         RECALL_OK,
         {{1}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case from an empty document, so that frames of the case before cannot mix in.
        document_init();
        add_object({Segment{1, 2, 3, 4}}); // a drawing in memory, replaced by the file
        ASSERT_EQ(store_frame(), 0);

        const RecallResult r = decode(c.bytes);

        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(shape_of_document(), c.shape);
        EXPECT_EQ(r.frames_added, static_cast<int>(c.shape.size()));
        EXPECT_EQ(r.objects_dropped, c.dropped);
        // The whole input counts as used, including a cut tail that gave no object.
        EXPECT_EQ(r.bytes_used, c.bytes.size());
        EXPECT_EQ(doc.current_frame, 0);
        // The working table is the last frame read.
        EXPECT_EQ(doc.objects.object_count, c.shape.empty() ? 0 : int(c.shape.back().size()));
        EXPECT_EQ(read_document_fault(), "");
        // Damage is told through the result alone and makes no sound.
        EXPECT_TRUE(headless_tones().empty());
    }
}

// Recall reads a file a part at a time: whatever the parts, cut at every byte or a few at once,
// the reading gives the document, the result, the tones and the failures of one whole reading.
TEST_F(EngineTest, AReadingInPartsGivesWhatTheWholeReadingGives) {
    // Two objects more than a frame can hold, with colours going through 0 to 3 and 0 to 2, so the
    // reading must leave objects out however the parts fall.
    FileBytes full_table = FileBytes{}.frame(51);
    for (int o = 0; o < 51; o++)
        full_table.whole_object(2, o, static_cast<uint8_t>(o % 4), static_cast<uint8_t>(o % 3));
    FileBytes many_frames;
    for (int f = 0; f < MAX_FRAMES + 2; f++)
        many_frames.frame(1).whole_object(1, f);
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t budget; // 0: the pool's default
    };
    const Case cases[] = {
        {"frames and colours",
         FileBytes{}
             .frame(2)
             .whole_object(3, 0, 1, 2)
             .whole_object(4, 5, 0, 3)
             .frame(0)
             .frame(1)
             .whole_object(2, 9, 3, 0)
             .bytes,
         0},
        {"damaged objects, cut in records",
         FileBytes{}
             .frame(3)
             .whole_object(501)
             .object(2, 4, 0)
             .records(2)
             .whole_object(2)
             .frame(2)
             .whole_object(3)
             .whole_object(4)
             .cut(9)
             .bytes,
         0},
        {"cut inside an object header", FileBytes{}.frame(2).whole_object(1).object(1).cut(2).bytes,
         0},
        {"a stray byte", FileBytes{}.frame(1).whole_object(1).u16(1).cut(1).bytes, 0},
        {"a full table", full_table.bytes, 0},
        {"too many frames", many_frames.bytes, 0},
        {"a pool too small", full_table.bytes, 600},
    };
    for (const Case& c : cases) {
        // Parts of 1 cut at every byte, parts of 7 drift against the 6-byte records, and parts of
        // 1000 take the small files in one piece but still split the long ones.
        for (const std::size_t part : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
            SCOPED_TRACE(testing::Message() << c.name << ", parts of " << part);
            // Gives both readings the same start: tones emptied, one stored frame, and a workspace
            // that the reading has to clear. The budget is set before the drawing is made, so the
            // drawing counts against it in both.
            auto start = [&c] {
                headless_reset();
                document_init();
                if (c.budget) pool_set_budget(c.budget);
                add_object({Segment{1, 2, 3, 4}});
                ASSERT_EQ(store_frame(), 0);
                set_workspace({Segment{5, 6, 7, 8}}, 1, 2);
            };
            start();
            const RecallResult whole = decode(c.bytes);
            // Taken as text now, because the second start() wipes the document this reading made.
            const std::string contents = document_contents();
            const std::size_t tones = headless_tones().size();

            start();
            RecallReading reading;
            recall_begin(reading, false);
            Bytes held;
            // Bytes that recall_feed did not take stay at the front of held and the next part is
            // joined behind them, so a number or record split between two parts is whole when it
            // is offered again.
            for (std::size_t at = 0; at < c.bytes.size(); at += part) {
                held.insert(held.end(), c.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            c.bytes.begin() +
                                static_cast<std::ptrdiff_t>(std::min(at + part, c.bytes.size())));
                const std::size_t used = recall_feed(reading, held.data(), held.size());
                held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(used));
            }
            // Whatever is still held goes in here. No more data can follow, so this is the point
            // where an unfinished tail can be judged as cut off.
            const RecallResult parts = recall_end(reading, held.data(), held.size());

            EXPECT_EQ(parts.status, whole.status);
            EXPECT_EQ(parts.frames_added, whole.frames_added);
            EXPECT_EQ(parts.objects_dropped, whole.objects_dropped);
            EXPECT_EQ(parts.objects_left_out, whole.objects_left_out);
            EXPECT_EQ(parts.bytes_used, whole.bytes_used);
            EXPECT_EQ(document_contents(), contents);
            EXPECT_EQ(headless_tones().size(), tones);
            EXPECT_EQ(read_document_fault(), "");
            // start() sets a budget only for a case that names one, so without this line the small
            // pool would stay in force for later rounds.
            pool_set_budget(POOL_DEFAULT_BUDGET);
        }
    }
}

TEST_F(EngineTest, ObjectsBeyondTheFortyNinthAreLeftOutWithOneToneForTheWholeFile) {
    constexpr int FULL_FRAMES = 20;
    // With 50 objects one is left out of each full frame, 20 in all; with 300 it is 251, or 5020
    // in all.
    for (int objects : {50, 300}) {
        SCOPED_TRACE(objects);
        document_init();
        headless_reset();
        FileBytes file;
        for (int f = 0; f < FULL_FRAMES; f++) {
            file.frame(objects);
            for (int o = 0; o < objects; o++)
                file.whole_object(1, o);
        }
        // A short frame behind the full ones shows that the surplus objects were stepped over
        // correctly and reading went on.
        file.frame(1).whole_object(2);

        const RecallResult r = decode(file.bytes);

        EXPECT_EQ(r.status, RECALL_OK);
        EXPECT_EQ(r.objects_left_out, FULL_FRAMES * (objects - 49));
        ASSERT_EQ(doc.frames.frame_count, FULL_FRAMES + 1);
        ASSERT_EQ(doc.frames.entries[FULL_FRAMES - 1].object_count, 49);
        // Objects are numbered through x1, so 48 in the last place means the first 49 were kept,
        // in order.
        EXPECT_EQ(doc.frames.entries[FULL_FRAMES - 1].objects[48].segments[0].x1, 48);
        EXPECT_EQ(doc.frames.entries[FULL_FRAMES].object_count, 1);
        // The full table's tone sounds once for the whole file, not twice for every frame.
        EXPECT_EQ(tones_of(TONE_OBJECTS_FULL), 1);
        EXPECT_EQ(read_document_fault(), "");
    }
}

TEST_F(EngineTest, FiveHundredFramesAreReadAndTheRestIsRefused) {
    for (int frames : {500, 501, 502}) {
        SCOPED_TRACE(frames);
        // The failure list is emptied by the fixture and not by the resets in this loop, so the
        // difference is what counts.
        const std::size_t reported_before = reported_failures().size();
        document_init();
        headless_reset();
        FileBytes file;
        for (int f = 0; f < frames; f++)
            file.frame(1).whole_object(1, f);

        const RecallResult r = decode(file.bytes);

        EXPECT_EQ(r.status, frames == 500 ? RECALL_OK : RECALL_TOO_MANY_FRAMES);
        EXPECT_EQ(r.frames_added, 500);
        // A frame here is 2 + 4 + 6 = 12 bytes, so reading stops at byte 6000, before the first
        // refused frame, whether one or two are left.
        EXPECT_EQ(r.bytes_used, 500u * 12u);
        EXPECT_EQ(doc.frames.frame_count, 500);
        EXPECT_EQ(doc.frames.entries[499].objects[0].segments[0].x1, 499);
        // "Too Many Frames" is reported once, by the frame table.
        EXPECT_EQ(reported_failures().size() - reported_before, frames == 500 ? 0u : 1u);
        if (frames > 500) {
            EXPECT_EQ(reported_failures().back(), "Too Many Frames");
        }
        EXPECT_EQ(read_document_fault(), "");
    }
}

TEST_F(EngineTest, EncodedAnimationDecodesToTheSameFramesAndBytes) {
    // Frames that share blocks, a painted object with two seeds, an empty frame, far coordinates.
    add_object({Segment{-32768, 0, 32767, 255}, Segment{100, 100, 200, 150}});
    add_object({Segment{10, 10, 20, 20}, Segment{30, 40, 50, 60}, Segment{15, 15, 25, 25}}, 1, 3);
    ASSERT_EQ(store_frame(), 0);
    add_object({Segment{5, 6, 7, 8}});
    ASSERT_EQ(store_frame(), 0);
    // The objects in the table all belong to stored frames by now, so dropping them from the table
    // loses no block. Storing the empty table gives the frame of no objects.
    doc.objects.object_count = 0;
    ASSERT_EQ(store_frame(), 0);
    for (int n = 0; n < 49; n++)
        add_object({Segment{static_cast<int16_t>(n), 1, 2, 3}});
    ASSERT_EQ(store_frame(), 0);
    // Both the views and the bytes have to be taken before the decode, which replaces the document
    // they come from.
    const std::vector<FrameView> frames = frames_of_document();
    const Bytes bytes = encoded();

    const RecallResult r = decode(bytes);

    EXPECT_EQ(r.status, RECALL_OK);
    EXPECT_EQ(frames_of_document(), frames);
    EXPECT_EQ(encoded(), bytes);
    EXPECT_EQ(read_document_fault(), "");
}

TEST_F(EngineTest, AppendingAFileTwiceDoublesTheAnimation) {
    const Bytes file = FileBytes{}
                           .frame(2)
                           .whole_object(3)
                           .whole_object(2, 5, 1)
                           .frame(0)
                           .frame(1)
                           .whole_object(1, 9)
                           .bytes;
    decode(file);
    load_frame(1); // the frame being looked at stays current

    const RecallResult r = decode(file, true);

    EXPECT_EQ(r.status, RECALL_OK);
    EXPECT_EQ(r.frames_added, 3);
    EXPECT_EQ(doc.current_frame, 1);
    // The byte form has no header or total for the whole animation, so appending equals joining
    // the bytes: 54 and 54 give 108, and the document must encode to exactly that.
    Bytes twice = file;
    twice.insert(twice.end(), file.begin(), file.end());
    EXPECT_EQ(encoded(), twice);
    EXPECT_EQ(read_document_fault(), "");
}

TEST_F(EngineTest, AppendReleasesOnlyTheUnstoredObjectsOfTheWorkingTable) {
    add_object({Segment{1, 1, 2, 2}});
    ASSERT_EQ(store_frame(), 0);
    add_object({Segment{3, 3, 4, 4}}); // never stored as a frame
    const std::size_t with_unstored = pool_in_use();
    // A frame without objects needs no record blocks, so the fall in pool use measured below is
    // not hidden by new ones.
    const Bytes empty_frame = FileBytes{}.frame(0).bytes;

    decode(empty_frame, true);

    EXPECT_LT(pool_in_use(), with_unstored); // the unstored object's block is given back
    ASSERT_EQ(doc.frames.frame_count, 2);
    // The first object is listed by both the working table and frame 0, so its block must outlive
    // the clearing of the table.
    EXPECT_EQ(doc.frames.entries[0].objects[0].segments[0].x1, 1);
    EXPECT_EQ(read_document_fault(), "");
}

TEST_F(EngineTest, RecallWithoutAppendStartsAFreshAnimationAndKeepsTheTempBuffer) {
    add_object({Segment{1, 1, 2, 2}});
    ASSERT_EQ(store_frame(), 0);
    ASSERT_EQ(store_frame(), 0);
    doc.current_frame = 1;
    // The temp buffer gets a block of its own from the pool, since the document's rules forbid
    // sharing one with a listed object.
    doc.temp.segments = static_cast<Segment*>(pool_alloc(sizeof(Segment)));
    doc.temp.segments[0] = Segment{7, 7, 8, 8};
    doc.temp.seg_count = 1;
    doc.workspace.seg_count = 3; // unclosed segments are not kept

    // No bytes at all is a valid animation of no frames, so the result is RECALL_OK and the old
    // frames are gone.
    const RecallResult r = decode({});

    EXPECT_EQ(r.status, RECALL_OK);
    EXPECT_EQ(doc.frames.frame_count, 0);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(doc.current_frame, 0);
    ASSERT_EQ(doc.temp.seg_count, 1);
    EXPECT_EQ(doc.temp.segments[0].x1, 7);
    EXPECT_EQ(read_document_fault(), "");
}

TEST_F(EngineTest, ExhaustedPoolKeepsTheFramesReadSoFar) {
    FileBytes file;
    for (int f = 0; f < 20; f++)
        file.frame(3).whole_object(100, f).whole_object(100).whole_object(100);
    decode(file.bytes);
    // Measures what the complete file needs, so that the budget below follows the pool's own
    // accounting instead of a fixed number.
    const std::size_t all = pool_in_use();
    // Room for a little more than half of the file.
    document_init();
    // Set after document_init has given the first reading's blocks back, so that the second
    // reading starts with the room free. 11/20 is 55 percent; the bounds on the frame count are
    // wide because use need not grow evenly.
    pool_set_budget(all * 11 / 20);

    const RecallResult r = decode(file.bytes);

    EXPECT_EQ(r.status, RECALL_NO_MEMORY);
    EXPECT_GT(r.frames_added, 5);
    EXPECT_LT(r.frames_added, 20);
    // Frames carry their index in x1, so this shows that the last one kept is in its place and has
    // its first object.
    EXPECT_EQ(doc.frames.entries[r.frames_added - 1].objects[0].segments[0].x1, r.frames_added - 1);
    EXPECT_EQ(reported_failures(), std::vector<std::string>{"memory allocation"}); // once
    EXPECT_EQ(read_document_fault(), "");
}

TEST_F(EngineTest, SummaryDescribesTheFileAsItIs) {
    const Bytes file = FileBytes{}
                           .frame(2)
                           .whole_object(3, 0, 2)
                           .whole_object(501)
                           .frame(2)
                           .whole_object(1)
                           .object(4)
                           .records(2)
                           .bytes;

    // Works from the bytes alone, so it can list objects that a decode would leave out.
    const AnimationSummary s = summarize_animation(file.data(), file.size());

    EXPECT_FALSE(s.whole);
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[1].object_count, 2);
    EXPECT_EQ(s.frames[1].objects_found, 2u);
    // One list runs over both frames: indexes 0 and 1 belong to frame 1, and 2 and 3 to frame 2.
    ASSERT_EQ(s.objects.size(), 4u);
    EXPECT_EQ(s.objects[0].fill_color1, 2);
    // Whole means that all the bytes are there. The 501-record object is whole and still marked as
    // left out, while the last one has 2 of its 4 records and is not whole.
    EXPECT_TRUE(s.objects[1].whole);
    EXPECT_FALSE(s.objects[3].whole);
    EXPECT_EQ(summary_text(s), "frame 1: 2 objects\n"
                               "  object 1: 3 records, colours 2 0\n"
                               "  object 2: 501 records, colours 0 0 (left out: over 500 records)\n"
                               "frame 2: 2 objects\n"
                               "  object 1: 1 record, colours 0 0\n"
                               "  object 2: 4 records, colours 0 0 (left out: cut off)\n"
                               "2 frames in " +
                                   std::to_string(file.size()) + " bytes, the last one cut off\n");
}
