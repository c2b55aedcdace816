/*
 * Checks addresses against the media policy before a decoder or player sees them.
 */
#include "Platform/Playback/FFmpegAudioPartsPlayerFactory.h"

#include "Platform/Playback/AudioPartDecoder.h"
#include "Platform/Playback/FFmpegAudioPartsPlayer.h"

FFmpegAudioPartsPlayerFactory::FFmpegAudioPartsPlayerFactory(MediaSourcePolicy policy, PlaybackTap tap)
    : m_policy(std::move(policy)), m_tap(std::move(tap))
{}

std::optional<double> FFmpegAudioPartsPlayerFactory::measure(const QUrl& part) const
{
    // The check comes before the open, so a refused address is never contacted; the caller gets
    // the same empty answer as for an unreadable part.
    if (!m_policy.allows(part)) {
        return std::nullopt;
    }
    return AudioPartDecoder::measure(part);
}

std::unique_ptr<AudioPartsPlayer> FFmpegAudioPartsPlayerFactory::create(const QList<QUrl>& parts,
                                                                        const QList<double>& lengths)
{
    // A refused part keeps its place as an empty address, because part numbers and lengths are
    // matched by index.
    QList<QUrl> allowed;
    for (const QUrl& part : parts) {
        // A part outside the policy never reaches the decoder: it is played as nothing.
        allowed.append(m_policy.allows(part) ? part : QUrl());
    }
    return std::make_unique<FFmpegAudioPartsPlayer>(allowed, lengths, m_tap);
}
