#pragma once

#include "Platform/AudioPartsPlayer.h"
#include "Platform/MediaSourcePolicy.h"
#include "Platform/Playback/PlaybackFormat.h"

// Measures and plays audio parts through FFmpeg, opening only the addresses the media policy
// allows (https, files inside the media cache folder). A tap, when given, sees every sample each
// player hands to its audio output.
class FFmpegAudioPartsPlayerFactory : public AudioPartsPlayerFactory
{
public:
    explicit FFmpegAudioPartsPlayerFactory(MediaSourcePolicy policy, PlaybackTap tap = {});

    std::optional<double> measure(const QUrl& part) const override;
    std::unique_ptr<AudioPartsPlayer> create(const QList<QUrl>& parts, const QList<double>& lengths) override;

private:
    MediaSourcePolicy m_policy;
    PlaybackTap m_tap;
};
