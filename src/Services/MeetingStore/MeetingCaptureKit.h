#pragma once

#include <QString>

#include <functional>
#include <memory>

class AudioFileFactory;
class AudioInputDevice;
class ScreenCaptureSource;
class ScreenContentPicker;
class VideoEncoderFactory;

// What the meeting store records with: a fresh microphone and system-audio device for every
// recording, the audio file writers, the screen picker, capture source and video encoders, and
// the live transcription's WebSocket base. The composition root gives the desktop's devices; tests
// give hand-driven ones. Every object referred to outlives the store. A kit without a microphone
// records nothing (the recording's error says so); without the screen parts, screen recording is off.
struct MeetingCaptureKit
{
    std::function<std::unique_ptr<AudioInputDevice>()> makeMicrophone;
    // May be empty or return nothing: the recording goes on with the microphone alone.
    std::function<std::unique_ptr<AudioInputDevice>()> makeSystemAudio;
    AudioFileFactory* files = nullptr;
    ScreenContentPicker* picker = nullptr;
    ScreenCaptureSource* screens = nullptr;
    VideoEncoderFactory* encoders = nullptr;
    QString wsBaseURL;

    bool canRecordAudio() const { return makeMicrophone && files; }
    bool canRecordScreen() const { return picker && screens && encoders; }
};
