#pragma once

#include "Core/Base/Result.h"
#include "Services/Meeting/MeetingMixer.h"
#include "Services/Meeting/MeetingRecorderError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class AudioFileFactory;
class AudioFileWriter;
class AudioInputDevice;
class MeetingChannelInput;
class MeetingEchoCanceller;

// Records one meeting's audio: the microphone and the system audio, each converted to 16 kHz mono
// on its capture thread, mixed every 0.1 s on the recorder's own thread ("kestro.meeting-audio")
// with the system audio's echo removed from the microphone, into four files beside the mix file
// given to start(): the mix, the cleaned microphone and the system audio as AAC (.m4a), the raw
// microphone as WAVE. Each pass hands a 16-bit PCM chunk per channel and the level to the
// callbacks, on the recorder's thread; they must return at once and never wait for the main thread.
//
// One recorder per recording: start() once, stop() once (the destructor stops a recorder that is
// still running). A write that fails (a full disk) or a device that goes away ends the recording:
// no further pass writes, onFailure is called once, and the owner calls stop(), which completes
// every file written so far.
class MeetingAudioRecorder
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kAacBitRate = 32000;
    static constexpr int kMicFramesPerBuffer = 4096;
    static constexpr std::chrono::milliseconds kPassInterval{100};

    struct Result
    {
        QString fileURL;
        // Present only when system audio was recorded.
        std::optional<QString> micFileURL;
        std::optional<QString> systemFileURL;
        double durationSeconds = 0;
        float micPeak = 0;
        float systemPeak = 0;
    };

    using PcmCallback = std::function<void(const QByteArray&)>;
    using LevelCallback = std::function<void(float)>;
    using FailureCallback = std::function<void(const MeetingRecorderError&)>;

    // `systemAudio` may be null (no system audio on this desktop). The factory outlives the recorder.
    MeetingAudioRecorder(std::unique_ptr<AudioInputDevice> microphone,
                         std::unique_ptr<AudioInputDevice> systemAudio, AudioFileFactory& files);
    ~MeetingAudioRecorder();

    MeetingAudioRecorder(const MeetingAudioRecorder&) = delete;
    MeetingAudioRecorder& operator=(const MeetingAudioRecorder&) = delete;

    // Settable from any thread at any time; the recorder's thread reads them under a lock.
    void setOnMicPCM16(PcmCallback callback);
    void setOnSystemPCM16(PcmCallback callback);
    void setOnLevel(LevelCallback callback);
    void setOnFailure(FailureCallback callback);

    // Creates the folder (0700, with its missing parents) and the files (0600), starts the
    // microphone, then the system audio (its failure is logged and the recording goes on with the
    // microphone alone), then the mixing. A failed start removes the files it created.
    ::Result<void, MeetingRecorderError> start(const QString& mixPath);
    bool hasSystemAudio() const { return m_systemStarted.load(); }
    // Pausing empties both queues and drops what arrives until resumed: no silence is inserted.
    void setPaused(bool paused);
    // Stops capture, runs a last pass that takes everything, completes the files. Nothing the second
    // time, or when the recorder never started.
    std::optional<Result> stop();

    // The part of the mix file's name that the other files share: its base name with every
    // "audio" removed ("audio-0.m4a" gives "-0").
    static QString fileSuffix(const QString& mixPath);

private:
    struct Callbacks
    {
        PcmCallback onMicPCM16;
        PcmCallback onSystemPCM16;
        LevelCallback onLevel;
        FailureCallback onFailure;
    };

    ::Result<void, MeetingRecorderError> openFiles(const QString& mixPath);
    ::Result<void, MeetingRecorderError> startMicrophone();
    ::Result<void, MeetingRecorderError> startSystemAudio();
    void abandonStart();
    void run();
    void pass(bool flush);
    void drainInputs();
    void writeBlock(const MeetingMixer::Block& block);
    void write(const std::vector<float>& samples, AudioFileWriter* file, const QString& path);
    void fail(const MeetingRecorderError& error);
    Callbacks callbacks();
    void closeFiles();

    std::unique_ptr<AudioInputDevice> m_microphone;
    std::unique_ptr<AudioInputDevice> m_systemAudio;
    AudioFileFactory& m_files;
    std::unique_ptr<MeetingEchoCanceller> m_canceller;
    MeetingMixer m_mixer;

    std::unique_ptr<MeetingChannelInput> m_micInput;
    std::unique_ptr<MeetingChannelInput> m_systemInput;
    std::unique_ptr<AudioFileWriter> m_mixFile;
    std::unique_ptr<AudioFileWriter> m_micFile;
    std::unique_ptr<AudioFileWriter> m_systemFile;
    std::unique_ptr<AudioFileWriter> m_micRawFile;
    QString m_mixPath;
    QString m_micPath;
    QString m_systemPath;
    QString m_micRawPath;
    QStringList m_createdPaths;

    std::atomic<bool> m_systemStarted = false;
    std::atomic<bool> m_micEnded = false;
    std::atomic<bool> m_systemEnded = false;
    bool m_failed = false;
    qint64 m_framesWritten = 0;
    std::vector<float> m_drain;

    std::mutex m_callbackMutex;
    Callbacks m_callbacks;

    std::thread m_thread;
    std::mutex m_threadMutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
};
