#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <cstddef>
#include <cstdint>

// Side data of a stream, and a decoded frame's duration, through whichever calls the FFmpeg at
// hand offers: FFmpeg 6.1 moved a stream's side data into its codec parameters (the stream's own
// calls are deprecated, then gone), FFmpeg 6.0 gave frames their own duration and FFmpeg 7 dropped
// the packet's copy of it.
namespace StreamSideData {

#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 31, 102)
inline const uint8_t* find(const AVStream* stream, AVPacketSideDataType type, std::size_t* size)
{
    const AVPacketSideData* data = av_packet_side_data_get(stream->codecpar->coded_side_data,
                                                           stream->codecpar->nb_coded_side_data, type);
    if (data && size) {
        *size = data->size;
    }
    return data ? data->data : nullptr;
}

inline uint8_t* add(AVStream* stream, AVPacketSideDataType type, std::size_t size)
{
    AVPacketSideData* data = av_packet_side_data_new(&stream->codecpar->coded_side_data,
                                                     &stream->codecpar->nb_coded_side_data, type, size, 0);
    return data ? data->data : nullptr;
}
#else
inline const uint8_t* find(const AVStream* stream, AVPacketSideDataType type, std::size_t* size)
{
    return av_stream_get_side_data(stream, type, size);
}

inline uint8_t* add(AVStream* stream, AVPacketSideDataType type, std::size_t size)
{
    return av_stream_new_side_data(stream, type, size);
}
#endif

inline int64_t frameDuration(const AVFrame* frame)
{
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
    return frame->duration;
#else
    return frame->pkt_duration;
#endif
}

} // namespace StreamSideData
