#pragma once

#include "Core/Base/Scheduler.h"
#include "Platform/AudioFileWriter.h"
#include "Platform/AudioInputDevice.h"
#include "Platform/AudioPartsPlayer.h"
#include "Platform/AudioSourceCatalog.h"
#include "Platform/MediaComposer.h"
#include "Platform/MediaSourcePolicy.h"
#include "Platform/MicrophoneProbe.h"
#include "Platform/ScreenCaptureSource.h"
#include "Platform/ScreenCastSession.h"
#include "Platform/ScreenVideoPlayer.h"
#include "Platform/SpeechOutput.h"
#include "Platform/TextRecognizer.h"
#include "Platform/VideoEncoder.h"

#include <memory>

// The tables the application's modules answer from kestro_module_entry(): one maker for each
// implementation a module holds.

// "kestro-ffmpeg": the recording's audio files, the screen pieces' encoder, the composer of a
// meeting's media and the player of its audio parts, all over FFmpeg.
struct FFmpegModuleEntry
{
    std::unique_ptr<AudioFileFactory> (*audioFiles)();
    std::unique_ptr<VideoEncoderFactory> (*videoEncoders)();
    std::unique_ptr<MediaComposer> (*composer)();
    std::unique_ptr<AudioPartsPlayerFactory> (*audioParts)(const MediaSourcePolicy& policy);
};

// "kestro-ocr": text recognition over Tesseract.
struct OcrModuleEntry
{
    std::unique_ptr<TextRecognizer> (*textRecognizer)();
};

// "kestro-screen-video": a recorded meeting's screen videos through Qt Multimedia's player.
struct ScreenVideoModuleEntry
{
    std::unique_ptr<ScreenVideoPlayerFactory> (*videoPlayers)(const MediaSourcePolicy& policy);
};

// "kestro-pulse": the sound server's inputs (a source by name, the recording's stream name), its
// list of microphones, playback outputs (by stream name) and the microphone probe, over libpulse.
struct PulseModuleEntry
{
    std::unique_ptr<AudioInputDevice> (*inputDevice)(const QByteArray& sourceName,
                                                     const QByteArray& streamName);
    std::unique_ptr<AudioSourceCatalog> (*sourceCatalog)();
    std::unique_ptr<SpeechOutput> (*speechOutput)(const QByteArray& streamName);
    std::unique_ptr<MicrophoneProbe> (*microphoneProbe)();
};

// "kestro-pipewire": the picture stream of the desktop portal's screen cast session, over
// libpipewire; `scheduler` counts its wait for the first picture.
struct PipeWireModuleEntry
{
    std::unique_ptr<ScreenCaptureStream> (*stream)(ScreenCastSession& session, Scheduler scheduler);
};

// "kestro-x11capture": the X server's windows and screens and their capture.
struct X11CaptureModuleEntry
{
    std::unique_ptr<ScreenCaptureSource> (*source)();
};
