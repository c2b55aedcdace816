/*
 * Builds the desktop side of meeting recording and playback once and bundles part of it, with the
 * caller's parts, into one MeetingPlatform. Audio files, video encoders, the audio player and the
 * composer share one ffmpeg module; screen video has its own.
 */
#include "App/MeetingDesktop.h"

#include "Features/MeetingRecording/MeetingRecordingWindow.h"
#include "Platform/Linux/LogindSleepMonitor.h"
#include "Platform/MediaSourcePolicy.h"
#include "Platform/Modules/OnDemand.h"
#include "Services/MeetingMedia/MeetingMediaCache.h"

// Members initialise in declaration order, not in the order listed here: both modules must be
// declared before the factories that dereference them, and m_platform after every member it
// dereferences.
MeetingDesktop::MeetingDesktop(const Parts& parts)
    : m_ffmpegModule(std::make_unique<PlatformModule>(QStringLiteral("kestro-ffmpeg"))),
      m_screenVideoModule(std::make_unique<PlatformModule>(QStringLiteral("kestro-screen-video"))),
      m_audioFiles(std::make_unique<OnDemandAudioFileFactory>(*m_ffmpegModule)),
      m_videoEncoders(std::make_unique<OnDemandVideoEncoderFactory>(*m_ffmpegModule)),
      m_sleepMonitor(std::make_unique<LogindSleepMonitor>()),
      m_recordingWindow(std::make_unique<MeetingRecordingWindow>()),
      m_mediaCache(std::make_unique<MeetingMediaCache>(MeetingMediaCache::defaultBaseDirectory(),
                                                       MeetingMediaCache::kVideoLimitBytes, parts.storage)),
      m_platform(std::make_unique<MeetingPlatform>(MeetingPlatform{
          *m_audioFiles, parts.screens, parts.screenPicker, *m_videoEncoders, *m_sleepMonitor, parts.notifier,
          parts.router, *m_recordingWindow, parts.pulse, parts.wsBaseURL, m_mediaCache.get(), &m_memory}))
{
    // Both player factories get this one policy, built on the directory the media cache reports.
    const MediaSourcePolicy media(m_mediaCache->baseDirectory());
    m_audio = std::make_unique<OnDemandAudioPartsPlayerFactory>(*m_ffmpegModule, media);
    m_videos = std::make_unique<OnDemandScreenVideoPlayerFactory>(*m_screenVideoModule, media);
    m_composer = std::make_unique<OnDemandMediaComposer>(*m_ffmpegModule);
}

MeetingDesktop::~MeetingDesktop() = default;

// Separate from construction, which only creates the monitor.
void MeetingDesktop::followSleep()
{
    m_sleepMonitor->follow();
}
