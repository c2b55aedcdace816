/*
 * Opens a media file, picks its best stream of the wanted type and decodes it to the end. open()
 * fills an Input, which owns the FFmpeg contexts, and decodeAll() passes each frame to a callback
 * that gathers samples or picture data. A file that cannot be opened, or has no decodable stream
 * of that type, gives no result.
 */
#include "MediaProbe.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace {

struct Input
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    // Both calls accept null pointers, so an Input that open() left half filled is released
    // correctly too.
    ~Input()
    {
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

bool open(Input& input, const QString& path, AVMediaType type, int& streamIndex)
{
    if (avformat_open_input(&input.format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(input.format, nullptr) < 0) {
        return false;
    }
    const AVCodec* decoder = nullptr;
    streamIndex = av_find_best_stream(input.format, type, -1, -1, &decoder, 0);
    if (streamIndex < 0) {
        return false;
    }
    input.codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(input.codec, input.format->streams[streamIndex]->codecpar);
    return avcodec_open2(input.codec, decoder, nullptr) >= 0;
}

// Takes the first channel only, without mixing. Planar float keeps that channel alone in data[0],
// so sample 3 is at index 3; interleaved stereo holds it at index 3 * 2 = 6. A 16-bit value of
// -16384 becomes -0.5. Other formats add nothing.
void takeSamples(const AVFrame* frame, std::vector<float>& samples)
{
    for (int i = 0; i < frame->nb_samples; ++i) {
        switch (frame->format) {
        case AV_SAMPLE_FMT_FLTP:
        case AV_SAMPLE_FMT_FLT:
            samples.push_back(reinterpret_cast<const float*>(
                frame->data[0])[i * (frame->format == AV_SAMPLE_FMT_FLT ? frame->ch_layout.nb_channels : 1)]);
            break;
        case AV_SAMPLE_FMT_S16:
            samples.push_back(
                float(reinterpret_cast<const qint16*>(frame->data[0])[i * frame->ch_layout.nb_channels]) /
                32768.0f);
            break;
        default:
            break;
        }
    }
}

template <typename OnFrame>
void decodeAll(Input& input, int streamIndex, OnFrame onFrame)
{
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        // One packet may give no frame or several, so frames are taken until the decoder has none
        // ready.
        while (avcodec_receive_frame(input.codec, frame) >= 0) {
            onFrame(frame);
        }
    };
    while (av_read_frame(input.format, packet) >= 0) {
        if (packet->stream_index == streamIndex && avcodec_send_packet(input.codec, packet) >= 0) {
            drain();
        }
        // Each packet read holds a reference to its data, including those of other streams, and
        // must drop it before the next read.
        av_packet_unref(packet);
    }
    // A null packet marks the end of input and makes the decoder release the frames it still holds
    // back.
    avcodec_send_packet(input.codec, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
}

} // namespace

std::optional<MediaProbe> MediaProbe::audio(const QString& path)
{
    Input input;
    int streamIndex = -1;
    if (!open(input, path, AVMEDIA_TYPE_AUDIO, streamIndex)) {
        return std::nullopt;
    }
    MediaProbe probe;
    probe.codec = QString::fromLatin1(input.codec->codec->name);
    probe.container = QString::fromLatin1(input.format->iformat->name);
    probe.sampleRate = input.codec->sample_rate;
    probe.channels = input.codec->ch_layout.nb_channels;
    decodeAll(input, streamIndex, [&](const AVFrame* frame) { takeSamples(frame, probe.samples); });
    // The length comes from what was decoded, not from the file's header: 24000 samples at 48000
    // Hz give 0.5 seconds.
    probe.durationSeconds = probe.sampleRate > 0 ? double(probe.samples.size()) / probe.sampleRate : 0;
    return probe;
}

std::optional<MediaProbe> MediaProbe::video(const QString& path)
{
    Input input;
    int streamIndex = -1;
    if (!open(input, path, AVMEDIA_TYPE_VIDEO, streamIndex)) {
        return std::nullopt;
    }
    MediaProbe probe;
    probe.codec = QString::fromLatin1(input.codec->codec->name);
    probe.container = QString::fromLatin1(input.format->iformat->name);
    probe.width = input.codec->width;
    probe.height = input.codec->height;
    const AVStream* stream = input.format->streams[streamIndex];
    if (stream->duration != AV_NOPTS_VALUE) {
        // The duration counts time-base units: 180000 units of 1/90000 second are 2 seconds. A
        // stream that states none leaves 0.
        probe.durationSeconds = double(stream->duration) * av_q2d(stream->time_base);
    }
    decodeAll(input, streamIndex, [&](const AVFrame* frame) {
        ++probe.videoFrames;
        // Each frame overwrites the last. Chroma planes have half the width and height: in a
        // 640x360 picture luma is read at column 320, row 180, and chroma at column 160, row 90.
        // Rows are stepped by linesize because they may be padded.
        if (frame->format == AV_PIX_FMT_YUV420P) {
            const int x = frame->width / 2;
            const int y = frame->height / 2;
            probe.centreYuv = {frame->data[0][y * frame->linesize[0] + x],
                               frame->data[1][y / 2 * frame->linesize[1] + x / 2],
                               frame->data[2][y / 2 * frame->linesize[2] + x / 2]};
        }
    });
    return probe;
}
