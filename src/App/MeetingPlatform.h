#pragma once

#include <QString>

class AppURLRouter;
class AudioFileFactory;
class DesktopNotifier;
class MeetingMediaCache;
class MeetingRecordingWindow;
class MemoryRelease;
class PlatformModule;
class ScreenCaptureSource;
class ScreenContentPicker;
class SystemSleepMonitor;
class VideoEncoderFactory;

// What the meeting store of every signed-in main view records and reports with: the sound server,
// the audio file writers, the screen capture, its picker and the video encoders, suspend and resume, desktop
// notifications, the shared-link router, the one recording window of the process and the live
// transcription's WebSocket base, and the media cache that plays meetings offline. Every object
// outlives the root scenes.
struct MeetingPlatform
{
    AudioFileFactory& audioFiles;
    ScreenCaptureSource& screens;
    ScreenContentPicker& screenPicker;
    VideoEncoderFactory& videoEncoders;
    SystemSleepMonitor& sleepMonitor;
    DesktopNotifier& notifier;
    AppURLRouter& router;
    MeetingRecordingWindow& recordingWindow;
    // The sound server's module, which the microphone and the system audio come from.
    PlatformModule& pulse;
    QString wsBaseURL;
    // Without one, meetings play from the server only.
    MeetingMediaCache* mediaCache = nullptr;
    // Given back what each meeting freed.
    MemoryRelease* memory = nullptr;
};
