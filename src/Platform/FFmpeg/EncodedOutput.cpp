/*
 * Opens the encoder before making the stream, because the stream's codec parameters are copied
 * from the opened context.
 */
#include "Platform/FFmpeg/EncodedOutput.h"

#include "Platform/FFmpeg/PrivateFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

Result<void, QString> openEncodedOutput(AVFormatContext* format, AVCodecContext* codec,
                                        const AVCodec* encoder, const QByteArray& name)
{
    // Such containers keep the codec's global headers in the file header instead of in the
    // packets. The flag has to be set before avcodec_open2, which produces them.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int status = avcodec_open2(codec, encoder, nullptr);
    if (status < 0) {
        return makeError(ffmpegErrorText(status));
    }
    AVStream* stream = avformat_new_stream(format, nullptr);
    stream->time_base = codec->time_base;
    avcodec_parameters_from_context(stream->codecpar, codec);
    if ((status = avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE)) < 0) {
        return makeError(ffmpegErrorText(status));
    }
    return {};
}
