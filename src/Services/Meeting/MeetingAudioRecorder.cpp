/*
 * Records a meeting from the microphone and the system audio into a mixed file, one file per
 * channel and a raw microphone file. Device callbacks hand buffers to the channel inputs; a worker
 * thread drains these at a fixed interval, passes them through the mixer, writes the resulting
 * block and then calls the owner's callbacks. Starting opens the folder, the files, the microphone
 * and the system audio in that order, and only the last may fail without ending the start.
 * Stopping ends the devices, then the worker after a final flush, then the files. A failed write
 * or a device that ends sets m_failed, after which passes do nothing.
 */
#include "Services/Meeting/MeetingAudioRecorder.h"

#include "Core/Base/LogCategory.h"
#include "Platform/AudioFileWriter.h"
#include "Platform/AudioInputDevice.h"
#include "Platform/ThreadName.h"
#include "Services/Meeting/MeetingChannelInput.h"
#include "Services/Meeting/MeetingEchoCanceller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

KESTRO_LOGGING_CATEGORY(lcMeetingAudio, "MeetingAudio")

namespace {

// Creates `path` and its missing parents, each readable by the owner only.
::Result<void, QString> makePrivateFolder(const QString& path)
{
    // An existing folder is accepted as it is and its permissions stay unchanged; the owner-only
    // mode applies just to folders made here.
    const QFileInfo info(path);
    if (info.isDir()) {
        return {};
    }
    const QString parent = info.absolutePath();
    // The root is its own parent, which ends the recursion. For /a/b/c where only /a exists, the
    // call for /a/b finds /a and makes b, then this call makes c.
    if (parent != path) {
        if (auto made = makePrivateFolder(parent); !made) {
            return made;
        }
    }
    // EEXIST counts as success because another process may have made the folder since the test
    // above.
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST) {
        return makeError(QString::fromLocal8Bit(std::strerror(errno)));
    }
    return {};
}

// Keeps log lines to the bare file name, without the folders.
QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// The canceller may be null, in which case the recording runs without it. The drain buffer is
// allocated once here, at the ring's size, and reused by every pass.
MeetingAudioRecorder::MeetingAudioRecorder(std::unique_ptr<AudioInputDevice> microphone,
                                           std::unique_ptr<AudioInputDevice> systemAudio,
                                           AudioFileFactory& files)
    : m_microphone(std::move(microphone)), m_systemAudio(std::move(systemAudio)), m_files(files),
      m_canceller(MeetingEchoCanceller::create(kSampleRate)), m_drain(MeetingChannelInput::kRingSamples)
{}

MeetingAudioRecorder::~MeetingAudioRecorder()
{
    // Destroying a std::thread that is still joinable terminates the program, and the device
    // callbacks hold pointers into this object. After an earlier stop() this call finds nothing
    // left to end.
    stop();
}

void MeetingAudioRecorder::setOnMicPCM16(PcmCallback callback)
{
    // The worker copies the callbacks while the owner may be setting them, so both sides take this
    // mutex.
    const std::lock_guard lock(m_callbackMutex);
    m_callbacks.onMicPCM16 = std::move(callback);
}

void MeetingAudioRecorder::setOnSystemPCM16(PcmCallback callback)
{
    const std::lock_guard lock(m_callbackMutex);
    m_callbacks.onSystemPCM16 = std::move(callback);
}

void MeetingAudioRecorder::setOnLevel(LevelCallback callback)
{
    const std::lock_guard lock(m_callbackMutex);
    m_callbacks.onLevel = std::move(callback);
}

void MeetingAudioRecorder::setOnFailure(FailureCallback callback)
{
    const std::lock_guard lock(m_callbackMutex);
    m_callbacks.onFailure = std::move(callback);
}

// Returns a copy so that callbacks run with the mutex free: one of them may call a setter without
// deadlock. A callback replaced during a pass can still be called once more from the copy.
MeetingAudioRecorder::Callbacks MeetingAudioRecorder::callbacks()
{
    const std::lock_guard lock(m_callbackMutex);
    return m_callbacks;
}

QString MeetingAudioRecorder::fileSuffix(const QString& mixPath)
{
    // For audio_12.m4a the base name is audio_12 and the suffix _12, which gives mic_12.m4a and
    // system_12.m4a. Plain audio.m4a gives an empty suffix, so mic.m4a.
    return QFileInfo(mixPath).completeBaseName().remove(QStringLiteral("audio"));
}

::Result<void, MeetingRecorderError> MeetingAudioRecorder::start(const QString& mixPath)
{
    if (auto folder = makePrivateFolder(QFileInfo(mixPath).absolutePath()); !folder) {
        return makeError(MeetingRecorderError::folder(folder.error()));
    }
    if (auto opened = openFiles(mixPath); !opened) {
        abandonStart();
        return opened;
    }
    if (auto microphone = startMicrophone(); !microphone) {
        abandonStart();
        return microphone;
    }
    // Missing system audio is logged and the start still succeeds, with the microphone alone.
    // m_systemStarted then stays false, which passes and stop() go by.
    if (auto system = startSystemAudio(); !system) {
        qCCritical(lcMeetingAudio, "system audio unavailable: %s",
                   qUtf8Printable(system.error().description()));
    }
    // Started last, so the worker finds the files and inputs already in place, and a failed start
    // has no thread to join.
    m_thread = std::thread([this] { run(); });
    qCInfo(lcMeetingAudio, "started file=%s systemTap=%d", qUtf8Printable(fileName(mixPath)),
           int(m_systemStarted.load()));
    return {};
}

::Result<void, MeetingRecorderError> MeetingAudioRecorder::openFiles(const QString& mixPath)
{
    const QString folder = QFileInfo(mixPath).absolutePath() + QLatin1Char('/');
    const QString suffix = fileSuffix(mixPath);
    const QString micPath = folder + QLatin1String("mic") + suffix + QLatin1String(".m4a");
    const QString systemPath = folder + QLatin1String("system") + suffix + QLatin1String(".m4a");
    const std::pair<const QString*, std::unique_ptr<AudioFileWriter>*> aacFiles[] = {
        {&mixPath, &m_mixFile}, {&micPath, &m_micFile}, {&systemPath, &m_systemFile}};
    for (const auto& [path, writer] : aacFiles) {
        auto created = m_files.create(*path, AudioFileFactory::Format::Aac, kSampleRate, kAacBitRate);
        if (!created) {
            return makeError(MeetingRecorderError::file(created.error()));
        }
        *writer = std::move(*created);
        // Noted only once the file has been created, so abandonStart() removes just the files this
        // start made.
        m_createdPaths.append(*path);
    }
    // Set only when all three writers exist. stop() takes an empty m_mixPath to mean there is no
    // recording to report.
    m_mixPath = mixPath;
    m_micPath = micPath;
    m_systemPath = systemPath;
    m_micRawPath = folder + QLatin1String("mic_raw") + suffix + QLatin1String(".wav");
    // The raw microphone file is optional: if it cannot be created the writer stays null, write()
    // skips it and the start goes on.
    if (auto raw = m_files.create(m_micRawPath, AudioFileFactory::Format::Wav, kSampleRate, 0)) {
        m_micRawFile = std::move(*raw);
        m_createdPaths.append(m_micRawPath);
    }
    return {};
}

// A start that failed leaves nothing behind: the files it made would only hold a header.
void MeetingAudioRecorder::abandonStart()
{
    // Only the microphone needs stopping, because both failures that lead here come before the
    // system audio is opened.
    if (m_microphone) {
        m_microphone->stop();
    }
    closeFiles();
    // The writers are closed before their files are removed. The exchange empties the member list
    // while the loop runs over the old one.
    for (const QString& path : std::exchange(m_createdPaths, {})) {
        QFile::remove(path);
    }
    m_mixPath.clear();
    m_micPath.clear();
    m_systemPath.clear();
    m_micRawPath.clear();
}

::Result<void, MeetingRecorderError> MeetingAudioRecorder::startMicrophone()
{
    if (!m_microphone) {
        return makeError(MeetingRecorderError::microphone(QStringLiteral("no input format")));
    }
    auto format = m_microphone->open(kMicFramesPerBuffer);
    if (!format) {
        return makeError(MeetingRecorderError::microphone(format.error()));
    }
    if (!format->isUsable()) {
        return makeError(MeetingRecorderError::microphone(QStringLiteral("no input format")));
    }
    // Must exist before the stream starts, since the capture callback takes the raw pointer below.
    m_micInput = MeetingChannelInput::create(*format);
    qCInfo(lcMeetingAudio, "mic format ch=%u rate=%f aec=%d", unsigned(format->channelCount),
           double(format->sampleRate), int(m_canceller != nullptr));
    // Only raises a flag; the worker sees it in its next pass and ends the recording there, so
    // fail() stays on one thread.
    m_microphone->setEndCallback([this] { m_micEnded.store(true); });
    // The callback does not own the input, which therefore has to live until the device is
    // stopped.
    MeetingChannelInput* input = m_micInput.get();
    auto started = m_microphone->start([input](const AudioInputBuffer& buffer) {
        if (input) {
            input->handle(buffer);
        }
    });
    if (!started) {
        return makeError(MeetingRecorderError::microphone(started.error()));
    }
    return {};
}

// The monitor of the default sink. The steps name what failed: the monitor source ("output
// device"), its format ("format") or the stream ("start").
::Result<void, MeetingRecorderError> MeetingAudioRecorder::startSystemAudio()
{
    if (!m_systemAudio) {
        return makeError(MeetingRecorderError::systemAudio(-1, QStringLiteral("output device")));
    }
    auto format = m_systemAudio->open(kMicFramesPerBuffer);
    if (!format) {
        // The device's own message goes to the log only, because the error returned carries just
        // the name of the step.
        qCCritical(lcMeetingAudio, "system audio source: %s", qUtf8Printable(format.error()));
        return makeError(MeetingRecorderError::systemAudio(-1, QStringLiteral("output device")));
    }
    m_systemInput = MeetingChannelInput::create(*format);
    if (!m_systemInput) {
        // The device is already open at this point, so it is stopped before giving up on its
        // format.
        m_systemAudio->stop();
        return makeError(MeetingRecorderError::systemAudio(0, QStringLiteral("format")));
    }
    m_systemAudio->setEndCallback([this] { m_systemEnded.store(true); });
    MeetingChannelInput* input = m_systemInput.get();
    auto started = m_systemAudio->start([input](const AudioInputBuffer& buffer) { input->handle(buffer); });
    if (!started) {
        qCCritical(lcMeetingAudio, "system audio stream: %s", qUtf8Printable(started.error()));
        return makeError(MeetingRecorderError::systemAudio(-1, QStringLiteral("start")));
    }
    // Set only after the stream has started. From then on the mixer counts on a system channel,
    // its callback is called and stop() reports the channel files.
    m_systemStarted.store(true);
    return {};
}

void MeetingAudioRecorder::setPaused(bool paused)
{
    // Both inputs are switched before either queue is emptied, so that a pause does not leave
    // samples queued between the two steps. The queues are emptied on resume too, so both channels
    // start again from nothing.
    for (MeetingChannelInput* input : {m_micInput.get(), m_systemInput.get()}) {
        if (input) {
            input->setPaused(paused);
        }
    }
    for (MeetingChannelInput* input : {m_micInput.get(), m_systemInput.get()}) {
        if (input) {
            input->discardQueued();
        }
    }
    m_mixer.clear();
}

void MeetingAudioRecorder::run()
{
    nameThisThread("kestro.meeting-audio");
    // The deadline moves on by whole intervals from the first one, not from the end of a pass, so
    // the time a pass takes adds no drift. After a pass longer than the interval the next wait
    // returns at once and the loop catches up.
    auto deadline = std::chrono::steady_clock::now() + kPassInterval;
    std::unique_lock lock(m_threadMutex);
    // The wait gives false when the deadline passes without a stop request, which runs a pass, and
    // true once a stop is requested, which ends the loop. Spurious wakeups are absorbed by the
    // predicate.
    while (!m_wake.wait_until(lock, deadline, [this] { return m_stopRequested; })) {
        deadline += kPassInterval;
        // Unlocked during the pass so that stop() can set its flag without waiting for file writes
        // and callbacks.
        lock.unlock();
        pass(false);
        lock.lock();
    }
    lock.unlock();
    // stop() has ended the devices before it wakes this thread, so this pass takes what they left
    // queued and flushes the mixer's remainder.
    pass(true);
}

// Moves what the capture threads converted into the queues.
void MeetingAudioRecorder::drainInputs()
{
    const std::pair<MeetingChannelInput*, bool> inputs[] = {{m_micInput.get(), false},
                                                            {m_systemInput.get(), true}};
    for (const auto& [input, toSystem] : inputs) {
        if (!input) {
            continue;
        }
        // One take per input and pass, bounded by the size of the drain buffer.
        const qsizetype count = input->take(m_drain.data(), qsizetype(m_drain.size()));
        m_mixer.append(toSystem, m_drain.data(), count);
    }
}

void MeetingAudioRecorder::pass(bool flush)
{
    if (m_failed) {
        return;
    }
    drainInputs();
    // Read once, so the mixer and the system callback below agree on whether the channel runs for
    // this block.
    const bool systemRunning = m_systemStarted.load();
    const auto block = m_mixer.take(flush, systemRunning, m_canceller.get());
    // The mixer may have no block to give; the device checks further down still run in that case.
    if (block) {
        // Writing comes before the callbacks, so if a write fails the owner gets onFailure first
        // and then still receives this block.
        writeBlock(*block);
        const Callbacks current = callbacks();
        if (current.onLevel) {
            current.onLevel(MeetingMixer::level(block->mixed));
        }
        if (current.onMicPCM16) {
            current.onMicPCM16(MeetingMixer::pcm16(block->cleanMic));
        }
        if (systemRunning && current.onSystemPCM16) {
            current.onSystemPCM16(MeetingMixer::pcm16(block->system));
        }
    }
    // Looked at after the block is written, so what was mixed in this pass is kept. Losing either
    // device ends the whole recording; if both ended, the microphone is the one reported.
    if (m_micEnded.load()) {
        fail(MeetingRecorderError::microphone(QStringLiteral("the input device went away")));
    } else if (m_systemEnded.load()) {
        fail(MeetingRecorderError::systemAudio(0, QStringLiteral("stream")));
    }
}

void MeetingAudioRecorder::writeBlock(const MeetingMixer::Block& block)
{
    write(block.rawMic, m_micRawFile.get(), m_micRawPath);
    write(block.mixed, m_mixFile.get(), m_mixPath);
    write(block.cleanMic, m_micFile.get(), m_micPath);
    write(block.system, m_systemFile.get(), m_systemPath);
    // Frames count only when none of the four writes failed. The total is the only source of the
    // duration in stop(), so it follows the mixed file.
    if (!m_failed) {
        m_framesWritten += qint64(block.mixed.size());
    }
}

void MeetingAudioRecorder::write(const std::vector<float>& samples, AudioFileWriter* file,
                                 const QString& path)
{
    // Once one write fails, the remaining writes of the same block are skipped here as well.
    if (!file || samples.empty() || m_failed) {
        return;
    }
    if (auto written = file->write(samples.data(), qsizetype(samples.size())); !written) {
        qCCritical(lcMeetingAudio, "write failed %s: %s", qUtf8Printable(fileName(path)),
                   qUtf8Printable(written.error()));
        fail(MeetingRecorderError::file(written.error()));
    }
}

// Ends the recording on the recorder's thread: nothing more is written, the owner hears once.
void MeetingAudioRecorder::fail(const MeetingRecorderError& error)
{
    if (m_failed) {
        return;
    }
    // Set before the owner is told, so later writes and passes already do nothing. The devices and
    // files stay open until stop().
    m_failed = true;
    qCCritical(lcMeetingAudio, "recording ended: %s", qUtf8Printable(error.description()));
    if (const auto onFailure = callbacks().onFailure) {
        onFailure(error);
    }
}

// The order matters: devices first, so nothing more is queued; then the worker, which drains the
// rest; then the files, which no thread writes to any longer.
std::optional<MeetingAudioRecorder::Result> MeetingAudioRecorder::stop()
{
    if (m_systemAudio) {
        m_systemAudio->stop();
    }
    if (m_microphone) {
        m_microphone->stop();
    }
    if (m_thread.joinable()) {
        {
            // Setting the flag under the mutex keeps it from falling between the worker's test and
            // its sleep, where the notification would be missed and the worker would sleep on to
            // its deadline.
            const std::lock_guard lock(m_threadMutex);
            m_stopRequested = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    closeFiles();
    // Empty when nothing was started, when the start failed or when the recording was already
    // stopped.
    if (m_mixPath.isEmpty()) {
        return std::nullopt;
    }
    Result result;
    result.fileURL = m_mixPath;
    // With the microphone alone the result names only the mixed file.
    if (m_systemStarted.load()) {
        result.micFileURL = m_micPath;
        result.systemFileURL = m_systemPath;
    }
    // Converted to double before dividing, so part seconds survive: one and a half times
    // kSampleRate frames gives 1.5.
    result.durationSeconds = double(m_framesWritten) / double(kSampleRate);
    result.micPeak = m_micInput ? m_micInput->peak() : 0.0f;
    result.systemPeak = m_systemInput ? m_systemInput->peak() : 0.0f;
    const qint64 micDropped = m_micInput ? m_micInput->droppedSamples() : 0;
    const qint64 systemDropped = m_systemInput ? m_systemInput->droppedSamples() : 0;
    if (micDropped > 0 || systemDropped > 0) {
        qCWarning(lcMeetingAudio, "samples lost to a full queue mic=%lld system=%lld", micDropped,
                  systemDropped);
    }
    qCInfo(lcMeetingAudio, "stopped seconds=%.1f micPeak=%.3f systemPeak=%.3f", result.durationSeconds,
           double(result.micPeak), double(result.systemPeak));
    // Clearing the path makes a second stop() return nothing. Clearing the created list lets go of
    // the finished files, so abandonStart() cannot delete them later.
    m_mixPath.clear();
    m_micPath.clear();
    m_systemPath.clear();
    m_createdPaths.clear();
    return result;
}

void MeetingAudioRecorder::closeFiles()
{
    const std::pair<std::unique_ptr<AudioFileWriter>*, const QString*> files[] = {
        {&m_micRawFile, &m_micRawPath},
        {&m_mixFile, &m_mixPath},
        {&m_micFile, &m_micPath},
        {&m_systemFile, &m_systemPath}};
    for (const auto& [file, path] : files) {
        // Null writers are passed over, so this can run after a partly failed opening or a second
        // time.
        if (!*file) {
            continue;
        }
        // A failed close is only logged; the writer is released either way and the other files are
        // still closed.
        if (auto closed = (*file)->close(); !closed) {
            qCCritical(lcMeetingAudio, "close failed %s: %s", qUtf8Printable(fileName(*path)),
                       qUtf8Printable(closed.error()));
        }
        file->reset();
    }
}
