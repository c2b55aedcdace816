#include "Platform/FFmpeg/ComposerEncoderPump.h"

#include "Platform/FFmpeg/PrivateFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

Result<bool, QString> receiveEncodedPacket(AVCodecContext* encoder, AVPacket* packet,
                                           const std::function<Result<void, QString>()>& feed)
{
    while (true) {
        const int rc = avcodec_receive_packet(encoder, packet);
        if (rc == 0) {
            return true;
        }
        if (rc == AVERROR_EOF) {
            return false;
        }
        if (rc != AVERROR(EAGAIN)) {
            return makeError(ffmpegErrorText(rc));
        }
        if (auto fed = feed(); !fed) {
            return makeError(fed.error());
        }
    }
}
