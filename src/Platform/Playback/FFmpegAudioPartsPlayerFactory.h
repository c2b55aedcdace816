#pragma once

#include "Platform/AudioPartsPlayer.h"
#include "Platform/MediaSourcePolicy.h"

// Measures and plays audio parts through FFmpeg, opening only the addresses the media policy
// allows (https, files inside the media cache folder).
class FFmpegAudioPartsPlayerFactory : public AudioPartsPlayerFactory
{
public:
    explicit FFmpegAudioPartsPlayerFactory(MediaSourcePolicy policy);

    std::optional<double> measure(const QUrl& part) const override;
    std::unique_ptr<AudioPartsPlayer> create(const QList<QUrl>& parts, const QList<double>& lengths) override;

private:
    MediaSourcePolicy m_policy;
};
