/*
 * Decodes a whole video held in memory: libavformat reads the bytes through two callbacks that
 * share one cursor, libavcodec turns the packets of the single stream into frames, and libswscale
 * turns each frame into RGB. The decoding function owns the library objects and runs them in the
 * order open, probe, decode, flush, free. Its result is marked as read only after the flush, so a
 * failed open or a second stream leaves it unmarked and without pictures.
 */
#include "tests/video_decode.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

struct Source {
    const std::vector<uint8_t>* bytes;
    std::size_t at;
};

int source_read(void* opaque, uint8_t* data, int size) {
    auto* s = static_cast<Source*>(opaque);
    // With 10000 bytes and requests of 4096, the reads give 4096, 4096 and 1808, then the end
    // code.
    if (s->at >= s->bytes->size()) return AVERROR_EOF;
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(size), s->bytes->size() - s->at);
    std::memcpy(data, s->bytes->data() + s->at, n);
    s->at += n;
    return static_cast<int>(n);
}

int64_t source_seek(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<Source*>(opaque);
    const int64_t size = static_cast<int64_t>(s->bytes->size());
    // A size query returns the length and leaves the cursor where it is.
    if (whence & AVSEEK_SIZE) return size;
    int64_t to = offset;
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR) to += static_cast<int64_t>(s->at);
    if ((whence & ~AVSEEK_FORCE) == SEEK_END) to += size;
    if (to < 0 || to > size) return -1;
    s->at = static_cast<std::size_t>(to);
    return to;
}

void keep_picture(DecodedVideo& out, const AVFrame* frame) {
    SwsContext* convert = sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGB24, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
        nullptr, nullptr);
    // Rows are packed without padding, so the stride below is exactly 3 * width.
    std::vector<uint8_t> rgb(static_cast<std::size_t>(frame->width) * frame->height * 3);
    uint8_t* target[1] = {rgb.data()};
    const int stride[1] = {3 * frame->width};
    sws_scale(convert, frame->data, frame->linesize, 0, frame->height, target, stride);
    sws_freeContext(convert);
    out.pts.push_back(frame->best_effort_timestamp);
    out.rgb.push_back(std::move(rgb));
}

void drain(DecodedVideo& out, AVCodecContext* codec, AVFrame* frame) {
    // One packet may yield no frame or several; the loop stops when the decoder wants more input
    // or is drained.
    while (avcodec_receive_frame(codec, frame) == 0)
        keep_picture(out, frame);
}

} // namespace

DecodedVideo decode_video(const std::vector<uint8_t>& bytes) {
    DecodedVideo out;
    av_log_set_level(AV_LOG_ERROR);
    Source source{&bytes, 0};
    auto* buffer = static_cast<uint8_t*>(av_malloc(4096));
    AVIOContext* io =
        avio_alloc_context(buffer, 4096, 0, &source, source_read, nullptr, source_seek);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) == 0 &&
        avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams == 1) {
        const AVStream* stream = format->streams[0];
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, stream->codecpar);
        if (decoder != nullptr && avcodec_open2(codec, decoder, nullptr) == 0) {
            out.codec = decoder->name;
            out.width = codec->width;
            out.height = codec->height;
            out.rate_num = stream->avg_frame_rate.num;
            out.rate_den = stream->avg_frame_rate.den;
            // A time base of 1/12800 gives 12800; one of 1001/30000 gives 0, as it does not fit
            // the 1 / tick_den form.
            out.tick_den = stream->time_base.num == 1 ? stream->time_base.den : 0;
            while (av_read_frame(format, packet) == 0) {
                avcodec_send_packet(codec, packet);
                av_packet_unref(packet);
                drain(out, codec, frame);
            }
            // The null packet starts draining: without it, frames the decoder still holds for
            // reordering would be lost.
            avcodec_send_packet(codec, nullptr);
            drain(out, codec, frame);
            out.read = true;
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    // libavformat may have replaced the buffer, so it is freed through the context, after the
    // input that reads from it is closed.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return out;
}
