/*
 * Turns a run of equally sized indexed pictures into one animation held in memory, then hands the
 * bytes over or writes them to a path. A caller runs begin, add_frame for each picture, then
 * finish or finish_into; the settings' kind picks giflib, the WebP functions or the video encoder
 * at each stage. The first failure's reason stays in why_ and makes later add_frame calls return
 * false, while finish still releases the open encoder. The picture count frames_ supplies the
 * timing for GIF and WebP.
 */
#include "engine/pictures/frame_sequence.h"

#include <cstdio>
#include <gif_lib.h>

#include "engine/pictures/frame_timing.h"

namespace {

// The reason given when giflib fails.
constexpr const char* GIF_NOT_ENCODED = "the picture could not be encoded";

// giflib calls this for each piece of output; returning the full length reports that everything
// was written. UserData points at the sequence's byte vector, which must outlive the open GIF.
int gif_write(GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
}

// Opens the GIF with the size and colour table (2 or 4 colours) of its first picture, and the
// extension that loops forever. Null when giflib fails.
GifFileType* gif_open(std::vector<uint8_t>& bytes, const IndexedImage& first) {
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, gif_write, &error);
    if (gif == nullptr) return nullptr;
    const std::vector<uint32_t>& palette = first.palette;
    std::vector<GifColorType> colours(palette.size());
    for (std::size_t i = 0; i < palette.size(); i++) {
        // A palette entry holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so
        // 0xAA5500 gives 0xAA, 0x55 and 0; the casts drop the higher bits.
        colours[i].Red = static_cast<GifByteType>(palette[i] >> 16);
        colours[i].Green = static_cast<GifByteType>(palette[i] >> 8);
        colours[i].Blue = static_cast<GifByteType>(palette[i]);
    }
    // A GIF colour table has a power of two entries: 2 in monochrome, 4 in colour.
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    // The version must be chosen before the screen descriptor, which writes the header; the loop
    // and delay extensions belong to GIF89a.
    EGifSetGifVersion(gif, true);
    bool good = map != nullptr && EGifPutScreenDesc(gif, first.width, first.height,
                                                    map->BitsPerPixel, 0, map) == GIF_OK;
    // The screen descriptor keeps its own copy of the table, so this one can go whether or not the
    // call succeeded.
    GifFreeMapObject(map);
    // The application extension that tells viewers to loop forever (a loop count of 0).
    static const char NETSCAPE[] = "NETSCAPE2.0";
    // The sub-block's identifier 1, then the loop count as two bytes, low byte first.
    static const uint8_t LOOP_FOREVER[] = {1, 0, 0};
    good = good && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, NETSCAPE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, LOOP_FOREVER) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
    if (!good) {
        EGifCloseFile(gif, &error);
        return nullptr;
    }
    return gif;
}

// The video encoder's kind for a sequence made by one.
int encoder_kind(SequenceKind kind) {
    switch (kind) {
    case SequenceKind::mp4:
        return VIDEO_KIND_MP4;
    case SequenceKind::webm:
        return VIDEO_KIND_WEBM;
    default:
        return VIDEO_KIND_APNG;
    }
}

} // namespace

const char* sequence_label(SequenceKind kind) {
    switch (kind) {
    case SequenceKind::gif:
        return "GIF";
    case SequenceKind::mp4:
        return "MP4";
    case SequenceKind::webm:
        return "WebM";
    case SequenceKind::apng:
        return "APNG";
    case SequenceKind::webp:
        return "WebP";
    }
    return "";
}

const char* sequence_extension(SequenceKind kind) {
    switch (kind) {
    case SequenceKind::gif:
        return ".gif";
    case SequenceKind::mp4:
        return ".mp4";
    case SequenceKind::webm:
        return ".webm";
    case SequenceKind::apng:
        return ".apng";
    case SequenceKind::webp:
        return ".webp";
    }
    return "";
}

FrameSequence::~FrameSequence() {
    close();
}

// Drops whatever is still open without producing a result. Clearing each handle makes a second
// call harmless.
void FrameSequence::close() {
    if (gif_ != nullptr) {
        int error = 0;
        EGifCloseFile(static_cast<GifFileType*>(gif_), &error);
        gif_ = nullptr;
    }
    if (video_ != nullptr) {
        settings_.video->end(video_);
        video_ = nullptr;
    }
    webp_end(webp_);
    webp_ = nullptr;
}

// Keeps the first reason, since later ones tend to follow from it, and returns false so that
// callers can return the call itself.
bool FrameSequence::fail(const std::string& why) {
    if (why_.empty()) why_ = why;
    return false;
}

bool FrameSequence::begin(const SequenceSettings& settings) {
    // Closing comes before the new settings are stored, because an open video must be ended by the
    // encoder that began it, and before bytes_ is cleared, because closing a GIF still appends to
    // it.
    close();
    settings_ = settings;
    begun_ = true;
    bytes_.clear();
    why_.clear();
    frames_ = 0;
    if (settings.width <= 0 || settings.height <= 0 || settings.fps <= 0)
        return fail("the picture size cannot be encoded");
    if (settings.plays < 0 || settings.plays > 65535)
        return fail("the loop count cannot be encoded");
    // The GIF is opened at the first picture, whose palette becomes its colour table; plays has no
    // effect on it.
    if (settings.kind == SequenceKind::gif) return true;
    if (settings.kind == SequenceKind::webp) {
        std::string why;
        webp_ = webp_begin(settings.width, settings.height, settings.plays, why);
        return webp_ != nullptr || fail(why);
    }
    if (settings.video == nullptr) return fail("there is no video encoder");
    video_ = settings.video->begin(encoder_kind(settings.kind), settings.width, settings.height,
                                   settings.fps, settings.plays);
    if (video_ == nullptr) return fail("out of memory");
    const char* why = settings.video->why(video_);
    // An empty reason means the encoder started well. Otherwise video_ stays open until finish or
    // close ends it.
    return why[0] == '\0' || fail(why);
}

bool FrameSequence::add_gif_frame(const IndexedImage& image) {
    if (gif_ == nullptr) {
        gif_ = gif_open(bytes_, image);
        if (gif_ == nullptr) return fail(GIF_NOT_ENCODED);
    }
    auto* gif = static_cast<GifFileType*>(gif_);
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // frames_ has not yet counted this picture, so the first one asks for the delay of number 0.
    control.DelayTime = gif_frame_delay(frames_, settings_.fps);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // giflib takes the pixels as writable bytes but only reads them.
    auto* pixels = const_cast<GifPixelType*>(image.pixels.data());
    // The picture brings no colour table, so its pixels index the first picture's colours. All
    // rows go in one call: 320 by 200 is 64000 pixels.
    const bool good =
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_OK &&
        EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) == GIF_OK &&
        EGifPutLine(gif, pixels, image.width * image.height) == GIF_OK;
    return good || fail(GIF_NOT_ENCODED);
}

bool FrameSequence::add_webp_frame(const IndexedImage& image) {
    std::string why;
    return webp_add(webp_, image, webp_frame_start(frames_, settings_.fps), why) || fail(why);
}

bool FrameSequence::add_frame(const IndexedImage& image) {
    if (!begun_ || !why_.empty()) return false;
    // The encoders get bare pixel pointers, so the buffer must hold exactly width times height
    // bytes.
    if (image.width != settings_.width || image.height != settings_.height ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return fail("a picture has another size than the first");
    bool good = false;
    if (settings_.kind == SequenceKind::gif)
        good = add_gif_frame(image);
    else if (settings_.kind == SequenceKind::webp)
        good = add_webp_frame(image);
    else
        good = settings_.video->add_frame(video_, image.width, image.height, image.pixels.data(),
                                          image.palette.data(),
                                          static_cast<int>(image.palette.size())) == 1 ||
               fail(settings_.video->why(video_));
    if (good) frames_++;
    return good;
}

bool FrameSequence::finish() {
    if (!begun_) return fail("nothing was begun");
    // From here add_frame refuses pictures until the next begin.
    begun_ = false;
    bool good = why_.empty();
    if (good && frames_ == 0) good = fail("an animation needs at least one picture");
    if (settings_.kind == SequenceKind::gif) {
        int error = 0;
        auto* gif = static_cast<GifFileType*>(gif_);
        gif_ = nullptr;
        // Closing writes the GIF's trailer and runs even after an earlier failure, so that the
        // handle is released.
        if (gif != nullptr && EGifCloseFile(gif, &error) != GIF_OK && good)
            good = fail(GIF_NOT_ENCODED);
    } else if (settings_.kind == SequenceKind::webp) {
        std::string why;
        // WebP takes start times, so the end of the last picture is the start of the one that
        // would follow: after pictures 0, 1 and 2, that of number 3.
        if (good && !webp_finish(webp_, webp_frame_start(frames_, settings_.fps), bytes_, why))
            good = fail(why);
        webp_end(webp_);
        webp_ = nullptr;
    } else if (video_ != nullptr) {
        if (good && settings_.video->finish(video_) != 1) good = fail(settings_.video->why(video_));
        if (good) {
            std::size_t size = 0;
            const uint8_t* data = settings_.video->bytes(video_, &size);
            // The bytes are copied out before end gives up the encoder that supplied them.
            bytes_.assign(data, data + size);
        }
        settings_.video->end(video_);
        video_ = nullptr;
    }
    // A failed sequence leaves no partial output behind.
    if (!good) bytes_.clear();
    return good;
}

// The path is not touched unless finish succeeds; a reason too long for the failure's buffer is
// cut short.
bool FrameSequence::finish_into(const char* path, FileFailure& failure) {
    if (!finish()) {
        std::snprintf(failure.reason, sizeof failure.reason, "%s", why_.c_str());
        return false;
    }
    return file_write_whole(path, bytes_.data(), bytes_.size(), failure) == 0;
}
