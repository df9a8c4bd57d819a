#include "engine/video/video_output.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

const VideoFormat VIDEO_MP4{"mp4", "libx264", "H.264 (libx264)"};
const VideoFormat VIDEO_WEBM{"webm", "libvpx-vp9", "VP9 (libvpx)"};
const VideoFormat VIDEO_APNG{"apng", "apng", "APNG"};

namespace {

constexpr int IO_BUFFER_BYTES = 64 * 1024;

// The file in memory as libavformat writes it: it seeks back to fill in sizes.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    std::size_t at = 0;
};

struct Encoder {
    MemoryFile file;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool indexed = false; // the pictures go in as their indices and colour table (APNG)
    int64_t next_pts = 0;
    bool header_written = false;
};

int memory_read(void* opaque, uint8_t* data, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    if (file->at >= file->bytes.size()) return AVERROR_EOF;
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(size), file->bytes.size() - file->at);
    std::memcpy(data, file->bytes.data() + file->at, n);
    file->at += n;
    return static_cast<int>(n);
}

int memory_write(void* opaque, uint8_t* data, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const std::size_t end = file->at + static_cast<std::size_t>(size);
    if (end > file->bytes.size()) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->at, data, static_cast<std::size_t>(size));
    file->at = end;
    return size;
}

int64_t memory_seek(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const int64_t size = static_cast<int64_t>(file->bytes.size());
    if (whence & AVSEEK_SIZE) return size;
    int64_t to = offset;
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR) to += static_cast<int64_t>(file->at);
    if ((whence & ~AVSEEK_FORCE) == SEEK_END) to += size;
    if (to < 0) return -1;
    file->at = static_cast<std::size_t>(to);
    return to;
}

std::string av_reason(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

bool fail(VideoOutput& output, const std::string& why) {
    if (output.why.empty()) output.why = why;
    return false;
}

// The settings that keep the four colours flat: a low constant quality (the flat areas cost
// almost nothing, so the file stays small) and, for H.264, the tuning for flat drawn pictures.
void set_quality(const VideoFormat& format, AVCodecContext* codec) {
    if (std::strcmp(format.encoder, VIDEO_MP4.encoder) == 0) {
        av_opt_set(codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(codec->priv_data, "tune", "animation", 0);
        av_opt_set(codec->priv_data, "crf", "13", 0);
        // What costs time and buys nothing on a few flat colours whose lines move every picture:
        // pictures predicted from both sides, sub-pixel motion, a wide motion search, weighted
        // prediction (there are no fades) and a long look-ahead (a short one still lets a picture
        // that stands still cost less). The deblocking filter is off as well: it smears the sharp
        // edges between the colours, which then cost more to restore. Without them the encoder
        // takes under half the time; the one step of quality given up keeps the file as small as
        // before, its pictures as near the drawing.
        av_opt_set(codec->priv_data, "x264-params",
                   "bframes=0:subme=0:me=dia:weightp=0:rc-lookahead=5:no-deblock=1", 0);
        return;
    }
    codec->bit_rate = 0;
    av_opt_set(codec->priv_data, "crf", "16", 0);
    av_opt_set(codec->priv_data, "deadline", "realtime", 0);
    av_opt_set(codec->priv_data, "cpu-used", "6", 0);
    av_opt_set(codec->priv_data, "row-mt", "1", 0);
}

// Sends `frame` (nullptr: the end) to the encoder and writes every packet it gives back.
bool encode(VideoOutput& output, Encoder& e, AVFrame* frame) {
    int status = avcodec_send_frame(e.codec, frame);
    if (status < 0) return fail(output, "the encoder failed (" + av_reason(status) + ")");
    for (;;) {
        status = avcodec_receive_packet(e.codec, e.packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
        if (status < 0) return fail(output, "the encoder failed (" + av_reason(status) + ")");
        // Each picture lasts one frame period.
        e.packet->duration = 1;
        av_packet_rescale_ts(e.packet, e.codec->time_base, e.stream->time_base);
        e.packet->stream_index = e.stream->index;
        status = av_interleaved_write_frame(e.format, e.packet);
        if (status < 0)
            return fail(output, "the video could not be written (" + av_reason(status) + ")");
    }
}

void free_encoder(Encoder* e) {
    av_frame_free(&e->frame);
    av_packet_free(&e->packet);
    avcodec_free_context(&e->codec);
    if (e->format != nullptr) {
        if (e->format->pb != nullptr) av_freep(&e->format->pb->buffer);
        avio_context_free(&e->format->pb);
        avformat_free_context(e->format);
    }
    delete e;
}

bool is_indexed(const VideoFormat& format) {
    return std::strcmp(format.encoder, VIDEO_APNG.encoder) == 0;
}

bool open_encoder(VideoOutput& output, Encoder& e, const VideoFormat& format, int width, int height,
                  int fps, int plays) {
    const AVCodec* codec = avcodec_find_encoder_by_name(format.encoder);
    if (codec == nullptr)
        return fail(output, std::string("the ") + format.label +
                                " encoder is not in the installed FFmpeg libraries");
    if (avformat_alloc_output_context2(&e.format, nullptr, format.muxer, nullptr) < 0)
        return fail(output, std::string("the ") + format.muxer +
                                " container is not in the installed FFmpeg libraries");
    auto* buffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_BYTES));
    if (buffer == nullptr) return fail(output, "out of memory");
    e.format->pb = avio_alloc_context(buffer, IO_BUFFER_BYTES, 1, &e.file, memory_read,
                                      memory_write, memory_seek);
    if (e.format->pb == nullptr) {
        av_free(buffer);
        return fail(output, "out of memory");
    }
    e.codec = avcodec_alloc_context3(codec);
    e.stream = avformat_new_stream(e.format, nullptr);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (e.codec == nullptr || e.stream == nullptr || e.frame == nullptr || e.packet == nullptr)
        return fail(output, "out of memory");
    e.codec->width = width;
    e.codec->height = height;
    e.codec->time_base = AVRational{1, fps};
    e.codec->framerate = AVRational{fps, 1};
    e.indexed = is_indexed(format);
    if (e.indexed) {
        // The pixel values and their colour table, as they are: the file holds the exact
        // pictures. The encoder's best filter per row keeps it small.
        e.codec->pix_fmt = AV_PIX_FMT_PAL8;
        av_opt_set(e.codec->priv_data, "pred", "mixed", 0);
    } else {
        e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        e.codec->color_range = AVCOL_RANGE_MPEG;
        e.codec->colorspace = AVCOL_SPC_SMPTE170M;
        e.codec->color_primaries = AVCOL_PRI_SMPTE170M;
        e.codec->color_trc = AVCOL_TRC_SMPTE170M;
        e.codec->gop_size = 10 * fps;
        set_quality(format, e.codec);
    }
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(e.codec, codec, nullptr);
    if (status < 0)
        return fail(output, std::string("the ") + format.label + " encoder will not start (" +
                                av_reason(status) + ")");
    status = avcodec_parameters_from_context(e.stream->codecpar, e.codec);
    if (status < 0) return fail(output, "the encoder failed (" + av_reason(status) + ")");
    e.stream->time_base = e.codec->time_base;
    e.stream->avg_frame_rate = e.codec->framerate;
    e.stream->r_frame_rate = e.codec->framerate;
    AVDictionary* muxer_options = nullptr;
    if (e.indexed) {
        // The loop count, and the last picture's delay, which the container cannot take from a
        // next picture: one frame period as well.
        av_dict_set_int(&muxer_options, "plays", plays, 0);
        av_dict_set(&muxer_options, "final_delay", ("1/" + std::to_string(fps)).c_str(), 0);
    }
    status = avformat_write_header(e.format, &muxer_options);
    av_dict_free(&muxer_options);
    if (status < 0)
        return fail(output, "the video could not be started (" + av_reason(status) + ")");
    e.header_written = true;
    e.frame->format = e.codec->pix_fmt;
    e.frame->width = width;
    e.frame->height = height;
    if (av_frame_get_buffer(e.frame, 0) < 0) return fail(output, "out of memory");
    return true;
}

} // namespace

bool video_begin(VideoOutput& output, const VideoFormat& format, int width, int height, int fps,
                 int plays) {
    output.bytes.clear();
    output.why.clear();
    auto* e = new Encoder;
    output.state = e;
    // The videos' colours are kept at half the size both ways: their sizes are even.
    const bool odd = !is_indexed(format) && (width % 2 != 0 || height % 2 != 0);
    if (width <= 0 || height <= 0 || odd || fps <= 0 || plays < 0 || plays > 65535)
        return fail(output, "the picture size cannot be encoded");
    av_log_set_level(AV_LOG_ERROR);
    return open_encoder(output, *e, format, width, height, fps, plays);
}

namespace {

// Appends one picture as its indices and colour table (an index outside the table shows black),
// one frame period long.
bool add_indexed(VideoOutput& output, Encoder& e, const uint8_t* pixels, const uint32_t* palette,
                 std::size_t colours) {
    if (av_frame_make_writable(e.frame) < 0) return fail(output, "out of memory");
    const int width = e.codec->width;
    for (int y = 0; y < e.codec->height; y++)
        std::memcpy(e.frame->data[0] + static_cast<std::ptrdiff_t>(y) * e.frame->linesize[0],
                    pixels + static_cast<std::ptrdiff_t>(y) * width,
                    static_cast<std::size_t>(width));
    // The colour table of a PAL8 picture: 256 entries of opaque 0xAARRGGBB.
    auto* table = reinterpret_cast<uint32_t*>(e.frame->data[1]);
    for (std::size_t i = 0; i < 256; i++)
        table[i] = 0xFF000000u | (i < colours ? palette[i] & 0xFFFFFFu : 0u);
    e.frame->pts = e.next_pts++;
    return encode(output, e, e.frame);
}

// A colour of the table as the video holds it: its luma, and its two colour differences in
// 64ths, so that four of them add up before the one rounding.
struct VideoColour {
    uint8_t y;
    int cb64;
    int cr64;
};

// The colour table in the video's form: studio range, the standard-definition weights, as the
// stream's colour description says. Every index past the table is black.
void video_colours(const uint32_t* palette, std::size_t colours, VideoColour (&table)[256]) {
    for (std::size_t i = 0; i < 256; i++) {
        const uint32_t rgb = i < colours ? palette[i] : 0;
        const double r = static_cast<double>((rgb >> 16) & 0xFF);
        const double g = static_cast<double>((rgb >> 8) & 0xFF);
        const double b = static_cast<double>(rgb & 0xFF);
        const double luma = 16.0 + 219.0 * (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
        const double cb = 128.0 + 224.0 * (-0.168736 * r - 0.331264 * g + 0.5 * b) / 255.0;
        const double cr = 128.0 + 224.0 * (0.5 * r - 0.418688 * g - 0.081312 * b) / 255.0;
        table[i] = {static_cast<uint8_t>(luma + 0.5), static_cast<int>(cb * 64.0 + 0.5),
                    static_cast<int>(cr * 64.0 + 0.5)};
    }
}

// Fills the encoder's picture from `pixels`, indices into `table`, in one pass: each pixel's luma
// from the table, and each two-by-two block's colour differences as the mean of its four pixels'.
// The sizes are even (video_begin refuses others).
void fill_planes(AVFrame* frame, int width, int height, const uint8_t* pixels,
                 const VideoColour (&table)[256]) {
    for (int y = 0; y < height; y += 2) {
        const uint8_t* top = pixels + static_cast<std::ptrdiff_t>(y) * width;
        const uint8_t* bottom = top + width;
        uint8_t* luma_top = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        uint8_t* luma_bottom = luma_top + frame->linesize[0];
        uint8_t* cb = frame->data[1] + static_cast<std::ptrdiff_t>(y / 2) * frame->linesize[1];
        uint8_t* cr = frame->data[2] + static_cast<std::ptrdiff_t>(y / 2) * frame->linesize[2];
        for (int x = 0; x < width; x += 2) {
            const VideoColour& a = table[top[x]];
            const VideoColour& b = table[top[x + 1]];
            const VideoColour& c = table[bottom[x]];
            const VideoColour& d = table[bottom[x + 1]];
            luma_top[x] = a.y;
            luma_top[x + 1] = b.y;
            luma_bottom[x] = c.y;
            luma_bottom[x + 1] = d.y;
            cb[x / 2] = static_cast<uint8_t>((a.cb64 + b.cb64 + c.cb64 + d.cb64 + 128) >> 8);
            cr[x / 2] = static_cast<uint8_t>((a.cr64 + b.cr64 + c.cr64 + d.cr64 + 128) >> 8);
        }
    }
}

// Appends one picture of indices into `palette`, one frame period long.
bool add_pixels(VideoOutput& output, int width, int height, const uint8_t* pixels,
                const uint32_t* palette, std::size_t colours) {
    auto* e = static_cast<Encoder*>(output.state);
    if (e == nullptr || !output.why.empty() || e->frame == nullptr) return false;
    if (width != e->codec->width || height != e->codec->height)
        return fail(output, "a picture has another size than the first");
    if (e->indexed) return add_indexed(output, *e, pixels, palette, colours);
    if (av_frame_make_writable(e->frame) < 0) return fail(output, "out of memory");
    VideoColour table[256];
    video_colours(palette, colours, table);
    fill_planes(e->frame, width, height, pixels, table);
    e->frame->pts = e->next_pts++;
    return encode(output, *e, e->frame);
}

} // namespace

bool video_add_frame(VideoOutput& output, const IndexedImage& image) {
    return add_pixels(output, image.width, image.height, image.pixels.data(), image.palette.data(),
                      image.palette.size());
}

bool video_finish(VideoOutput& output) {
    auto* e = static_cast<Encoder*>(output.state);
    if (e == nullptr) return false;
    bool good = output.why.empty();
    if (good && e->next_pts == 0) good = fail(output, "a video needs at least one picture");
    good = good && encode(output, *e, nullptr);
    if (good && e->header_written) {
        const int status = av_write_trailer(e->format);
        if (status < 0)
            good = fail(output, "the video could not be ended (" + av_reason(status) + ")");
    }
    if (good) {
        avio_flush(e->format->pb);
        output.bytes = std::move(e->file.bytes);
    }
    free_encoder(e);
    output.state = nullptr;
    return good;
}

namespace {

// A video of the table.
struct TableVideo {
    VideoOutput output;
};

VideoEncoding* table_begin(int kind, int width, int height, int fps, int plays) {
    auto* video = new TableVideo;
    const VideoFormat& format = kind == VIDEO_KIND_APNG   ? VIDEO_APNG
                                : kind == VIDEO_KIND_WEBM ? VIDEO_WEBM
                                                          : VIDEO_MP4;
    video_begin(video->output, format, width, height, fps, kind == VIDEO_KIND_APNG ? plays : 0);
    return reinterpret_cast<VideoEncoding*>(video);
}

int table_add_frame(VideoEncoding* encoding, int width, int height, const uint8_t* pixels,
                    const uint32_t* palette, int colours) {
    auto* video = reinterpret_cast<TableVideo*>(encoding);
    return add_pixels(video->output, width, height, pixels, palette,
                      static_cast<std::size_t>(colours > 0 ? colours : 0))
               ? 1
               : 0;
}

int table_finish(VideoEncoding* encoding) {
    return video_finish(reinterpret_cast<TableVideo*>(encoding)->output) ? 1 : 0;
}

const uint8_t* table_bytes(const VideoEncoding* encoding, size_t* size) {
    const auto* video = reinterpret_cast<const TableVideo*>(encoding);
    *size = video->output.bytes.size();
    return video->output.bytes.data();
}

const char* table_why(const VideoEncoding* encoding) {
    return reinterpret_cast<const TableVideo*>(encoding)->output.why.c_str();
}

void table_end(VideoEncoding* encoding) {
    auto* video = reinterpret_cast<TableVideo*>(encoding);
    // An encoder still running is drained and freed; its file is not wanted.
    if (video->output.state != nullptr) video_finish(video->output);
    delete video;
}

const VideoEncoderTable TABLE{VIDEO_ENCODER_VERSION, table_begin, table_add_frame, table_finish,
                              table_bytes,           table_why,   table_end};

} // namespace

const VideoEncoderTable* video_encoder() {
    return &TABLE;
}
