#pragma once

#include "App/MeetingPlatform.h"
#include "Platform/Linux/GlibcMemoryRelease.h"

#include <memory>

class AudioPartsPlayerFactory;
class LogindSleepMonitor;
class MediaComposer;
class ScreenVideoPlayerFactory;
class StorageTransfer;

// Meetings record the microphone and everything the desktop plays over PulseAudio, the screen over
// X11 or the desktop portal's screen cast, pause over suspend (logind) and show in a window of their
// own; they play back from https addresses or from the media cache folder. Owns what it builds for
// the life of the process. Main thread only.
class MeetingDesktop
{
public:
    // What the meetings take from the rest of the application; every one outlives this.
    struct Parts
    {
        ScreenCaptureSource& screens;
        ScreenContentPicker& screenPicker;
        DesktopNotifier& notifier;
        AppURLRouter& router;
        PlatformModule& pulse;
        StorageTransfer& storage;
        QString wsBaseURL;
    };

    explicit MeetingDesktop(const Parts& parts);
    ~MeetingDesktop();

    MeetingPlatform& platform() { return *m_platform; }
    AudioPartsPlayerFactory& audio() { return *m_audio; }
    ScreenVideoPlayerFactory& videos() { return *m_videos; }
    MediaComposer& composer() { return *m_composer; }
    // Follows suspend and resume from now on (it connects to the system bus).
    void followSleep();

private:
    // FFmpeg's libraries come with the module kestro-ffmpeg, at the first recording, export or
    // playback, never at the start.
    std::unique_ptr<PlatformModule> m_ffmpegModule;
    // Qt Multimedia comes with the module kestro-screen-video, at the first screen video played.
    std::unique_ptr<PlatformModule> m_screenVideoModule;
    std::unique_ptr<AudioFileFactory> m_audioFiles;
    std::unique_ptr<VideoEncoderFactory> m_videoEncoders;
    std::unique_ptr<LogindSleepMonitor> m_sleepMonitor;
    std::unique_ptr<MeetingRecordingWindow> m_recordingWindow;
    std::unique_ptr<MeetingMediaCache> m_mediaCache;
    GlibcMemoryRelease m_memory;
    std::unique_ptr<MeetingPlatform> m_platform;
    std::unique_ptr<AudioPartsPlayerFactory> m_audio;
    std::unique_ptr<ScreenVideoPlayerFactory> m_videos;
    std::unique_ptr<MediaComposer> m_composer;
};
