/*
 * Stands in for each module's implementations until they are needed. A constructor only stores a
 * maker; the first call that goes through get() runs it, which asks the module for its table and
 * builds the real object, and later calls are forwarded to that same object. Calls that make sense
 * only on an existing object, such as stopping, go through made() and never trigger the making.
 * When the maker yields null, each wrapper answers with its interface's form of failure. The
 * modules are held by reference and must outlive the wrappers.
 */
#include "Platform/Modules/OnDemand.h"

#include <QCoreApplication>

namespace {

// The reason the interface shows after its own words ("Не удалось создать файл записи: ").
QString unavailable(const PlatformModule& module)
{
    return QCoreApplication::translate("PlatformModule", "модуль %1 недоступен").arg(module.path());
}

// The maker of one implementation from the module's table.
template <typename Interface, typename Entry, typename MakeFromEntry>
std::function<std::unique_ptr<Interface>()> fromModule(PlatformModule& module, MakeFromEntry make)
{
    // Runs inside get(), which calls it once and keeps the result, null included: a module that
    // gave no table at the first call is not asked again by this wrapper. The module is captured
    // by reference, the maker by value.
    return [&module, make]() -> std::unique_ptr<Interface> {
        const Entry* entry = module.entry<Entry>();
        return entry ? make(*entry) : nullptr;
    };
}

// Nests one message in another: the module's reason fills the %1 of the screen recording text.
QString screenRecordingUnavailable(const PlatformModule& module)
{
    return QCoreApplication::translate("OnDemandScreenCaptureStream", "Запись экрана недоступна: %1")
        .arg(unavailable(module));
}

// The capture of a module that cannot be loaded: its start fails naming the module.
class UnavailableScreenCaptureStream final : public ScreenCaptureStream
{
public:
    explicit UnavailableScreenCaptureStream(QString reason) : m_reason(std::move(reason)) {}
    // Neither callback is kept or called; the returned error is the whole answer.
    Result<void, QString> start(const ScreenCaptureTarget&, int, FrameCallback, EndCallback) override
    {
        return makeError(m_reason);
    }
    void stop() override {}

private:
    QString m_reason;
};

// The video of a module that cannot be loaded: nothing to play, failed from the start.
class UnavailableScreenVideoPlayer final : public ScreenVideoPlayer
{
public:
    bool hasItem() const override { return false; }
    Status status() const override { return Status::Failed; }
    std::optional<double> duration() const override { return std::nullopt; }
    double currentTime() const override { return 0; }
    double rate() const override { return 0; }
    void play(double) override {}
    void pause() override {}
    // Completes at once, so a caller that waits for the seek to finish is not left waiting. The
    // callback may be empty.
    void seek(double, double, std::function<void()> done) override
    {
        if (done) {
            done();
        }
    }
    // The handlers are dropped because nothing here ever changes: the status is Failed from the
    // first query and no picture arrives.
    void setStatusHandler(std::function<void()>) override {}
    void setPictureHandler(std::function<void(const QImage&)>) override {}
};

} // namespace

OnDemandAudioFileFactory::OnDemandAudioFileFactory(PlatformModule& ffmpeg)
    : m_module(ffmpeg), m_real(fromModule<AudioFileFactory, FFmpegModuleEntry>(
                            ffmpeg, [](const FFmpegModuleEntry& entry) { return entry.audioFiles(); }))
{}

Result<std::unique_ptr<AudioFileWriter>, QString>
OnDemandAudioFileFactory::create(const QString& path, Format format, int sampleRate, int bitRate)
{
    // The first call may load the module and so take longer than later ones. The pointer stays
    // owned by m_real.
    AudioFileFactory* real = m_real.get();
    if (!real) {
        return makeError(unavailable(m_module));
    }
    return real->create(path, format, sampleRate, bitRate);
}

OnDemandVideoEncoderFactory::OnDemandVideoEncoderFactory(PlatformModule& ffmpeg)
    : m_module(ffmpeg), m_real(fromModule<VideoEncoderFactory, FFmpegModuleEntry>(
                            ffmpeg, [](const FFmpegModuleEntry& entry) { return entry.videoEncoders(); }))
{}

Result<std::unique_ptr<VideoEncoder>, QString> OnDemandVideoEncoderFactory::create(const QString& path,
                                                                                   int width, int height)
{
    VideoEncoderFactory* real = m_real.get();
    if (!real) {
        return makeError(unavailable(m_module));
    }
    return real->create(path, width, height);
}

OnDemandMediaComposer::OnDemandMediaComposer(PlatformModule& ffmpeg)
    : m_module(ffmpeg), m_real(fromModule<MediaComposer, FFmpegModuleEntry>(
                            ffmpeg, [](const FFmpegModuleEntry& entry) { return entry.composer(); }))
{}

Result<MediaComposer::Method, MediaComposer::Error>
OnDemandMediaComposer::compose(const Plan& plan, const Progress& progress, const CancelToken& cancel) const
{
    // get() works in this const method because the holder's made object and its flags are mutable.
    const MediaComposer* real = m_real.get();
    if (!real) {
        // A failure kind of its own lets the caller tell a missing module from a composition that
        // went wrong; the detail carries the text to show.
        return makeError(Error{Failure::unavailable, unavailable(m_module)});
    }
    return real->compose(plan, progress, cancel);
}

// The policy is captured by value, so the maker has its own copy whenever the first call comes,
// however long the caller's object lives.
OnDemandAudioPartsPlayerFactory::OnDemandAudioPartsPlayerFactory(PlatformModule& ffmpeg,
                                                                 MediaSourcePolicy policy)
    : m_module(ffmpeg),
      m_real(fromModule<AudioPartsPlayerFactory, FFmpegModuleEntry>(
          ffmpeg, [policy](const FFmpegModuleEntry& entry) { return entry.audioParts(policy); }))
{}

std::optional<QString> OnDemandAudioPartsPlayerFactory::unavailable() const
{
    // The question itself makes the implementation, and so loads the module, since only trying
    // shows whether it is available.
    if (m_real.get()) {
        return std::nullopt;
    }
    // The leading :: is needed: inside this class the plain name finds the member function, which
    // hides the file's helper that takes a module.
    return ::unavailable(m_module);
}

std::optional<double> OnDemandAudioPartsPlayerFactory::measure(const QUrl& part) const
{
    const AudioPartsPlayerFactory* real = m_real.get();
    return real ? real->measure(part) : std::nullopt;
}

std::unique_ptr<AudioPartsPlayer> OnDemandAudioPartsPlayerFactory::create(const QList<QUrl>& parts,
                                                                          const QList<double>& lengths)
{
    AudioPartsPlayerFactory* real = m_real.get();
    // Null here means the module is absent, so the result must be checked before use.
    return real ? real->create(parts, lengths) : nullptr;
}

OnDemandTextRecognizer::OnDemandTextRecognizer(PlatformModule& ocr)
    : m_module(ocr), m_real(fromModule<TextRecognizer, OcrModuleEntry>(
                         ocr, [](const OcrModuleEntry& entry) { return entry.textRecognizer(); }))
{}

Result<QList<RecognizedLine>, QString> OnDemandTextRecognizer::recognize(const QImage& image)
{
    TextRecognizer* real = m_real.get();
    if (!real) {
        return makeError(unavailable(m_module));
    }
    return real->recognize(image);
}

void OnDemandTextRecognizer::release()
{
    // made() rather than get(): releasing must not load the module just to have something to
    // release. The object is kept, so a later recognize() goes to the same one.
    if (TextRecognizer* real = m_real.made()) {
        real->release();
    }
}

OnDemandScreenVideoPlayerFactory::OnDemandScreenVideoPlayerFactory(PlatformModule& screenVideo,
                                                                   MediaSourcePolicy policy)
    : m_real(fromModule<ScreenVideoPlayerFactory, ScreenVideoModuleEntry>(
          screenVideo, [policy](const ScreenVideoModuleEntry& entry) { return entry.videoPlayers(policy); }))
{}

std::unique_ptr<ScreenVideoPlayer> OnDemandScreenVideoPlayerFactory::create(const QUrl& url)
{
    ScreenVideoPlayerFactory* real = m_real.get();
    if (!real) {
        // A player that reports failure takes the place of null, so the caller can use the result
        // in the same way with or without the module.
        return std::make_unique<UnavailableScreenVideoPlayer>();
    }
    return real->create(url);
}

// The maker captures `this` to read m_onEnded when it runs, not now. That ties it to this object's
// address, and m_onEnded is declared before m_real so that it is there for as long as the maker
// is.
OnDemandAudioInputDevice::OnDemandAudioInputDevice(PlatformModule& pulse, QByteArray sourceName,
                                                   QByteArray streamName)
    : m_module(pulse), m_real([this, &pulse, sourceName = std::move(sourceName),
                               streamName = std::move(streamName)]() -> std::unique_ptr<AudioInputDevice> {
          const PulseModuleEntry* entry = pulse.entry<PulseModuleEntry>();
          if (!entry) {
              return nullptr;
          }
          std::unique_ptr<AudioInputDevice> device = entry->inputDevice(sourceName, streamName);
          // Hands over a callback that was set before the device existed. The maker runs once, so
          // callbacks set later have to be forwarded by setEndCallback().
          if (m_onEnded) {
              device->setEndCallback(m_onEnded);
          }
          return device;
      })
{}

bool OnDemandAudioInputDevice::hasDefaultInput()
{
    AudioInputDevice* real = m_real.get();
    // Without the module the answer is false, the same as when there is no default input.
    return real && real->hasDefaultInput();
}

Result<AudioStreamFormat, QString> OnDemandAudioInputDevice::open(int framesPerBuffer)
{
    AudioInputDevice* real = m_real.get();
    if (!real) {
        return makeError(unavailable(m_module));
    }
    return real->open(framesPerBuffer);
}

Result<void, QString> OnDemandAudioInputDevice::start(BufferCallback onBuffer)
{
    AudioInputDevice* real = m_real.get();
    if (!real) {
        return makeError(unavailable(m_module));
    }
    return real->start(std::move(onBuffer));
}

void OnDemandAudioInputDevice::stop()
{
    // A device that was never made can't be running, so there is nothing to stop and no reason to
    // load the module.
    if (AudioInputDevice* real = m_real.made()) {
        real->stop();
    }
}

void OnDemandAudioInputDevice::setEndCallback(EndCallback onEnded)
{
    // Copied here before it is moved below. The stored copy serves a device still to be made; one
    // that exists already gets the callback directly.
    m_onEnded = onEnded;
    if (AudioInputDevice* real = m_real.made()) {
        real->setEndCallback(std::move(onEnded));
    }
}

OnDemandAudioSourceCatalog::OnDemandAudioSourceCatalog(PlatformModule& pulse)
    : m_module(pulse), m_real(fromModule<AudioSourceCatalog, PulseModuleEntry>(
                           pulse, [](const PulseModuleEntry& entry) { return entry.sourceCatalog(); }))
{}

Result<QList<AudioSourceCatalog::Source>, QString> OnDemandAudioSourceCatalog::inputSources()
{
    AudioSourceCatalog* real = m_real.get();
    if (!real) {
        return makeError(unavailable(m_module));
    }
    return real->inputSources();
}

QByteArray OnDemandAudioSourceCatalog::defaultSourceName()
{
    AudioSourceCatalog* real = m_real.get();
    // An empty name stands for the missing module, as this method has no error to return.
    return real ? real->defaultSourceName() : QByteArray();
}

// The rate is read when the maker runs, so it is the latest one set before the first play().
OnDemandSpeechOutput::OnDemandSpeechOutput(PlatformModule& pulse, QByteArray streamName)
    : m_real([this, &pulse, streamName = std::move(streamName)]() -> std::unique_ptr<SpeechOutput> {
          const PulseModuleEntry* entry = pulse.entry<PulseModuleEntry>();
          if (!entry) {
              return nullptr;
          }
          std::unique_ptr<SpeechOutput> output = entry->speechOutput(streamName);
          // Zero is the initial value and means that no rate was set; the output then keeps its
          // own.
          if (const double rate = m_sampleRate.load(); rate > 0) {
              output->setSampleRate(rate);
          }
          return output;
      })
{}

void OnDemandSpeechOutput::setSampleRate(double sampleRate)
{
    // Stored first, for an output not yet made. With setSampleRate(24000) before the first play(),
    // made() gives null and only the store happens; play() then makes the output and the maker
    // hands it 24000.
    m_sampleRate.store(sampleRate);
    if (SpeechOutput* real = m_real.made()) {
        real->setSampleRate(sampleRate);
    }
}

void OnDemandSpeechOutput::play(QByteArray chunk, PlayedCallback onPlayed)
{
    // Playing is the one call here that makes the output. Without the module the chunk is dropped
    // and onPlayed is not called.
    if (SpeechOutput* real = m_real.get()) {
        real->play(std::move(chunk), std::move(onPlayed));
    }
}

void OnDemandSpeechOutput::stop()
{
    if (SpeechOutput* real = m_real.made()) {
        real->stop();
    }
}

OnDemandMicrophoneProbe::OnDemandMicrophoneProbe(PlatformModule& pulse)
    : m_real(fromModule<MicrophoneProbe, PulseModuleEntry>(
          pulse, [](const PulseModuleEntry& entry) { return entry.microphoneProbe(); }))
{}

MicrophoneProbe::Status OnDemandMicrophoneProbe::probe()
{
    // The other two fields keep their default of false, so usable() is false and
    // MicrophoneProbe::note() picks the sound server's message.
    MicrophoneProbe* real = m_real.get();
    // Without the sound server's library no server can be asked.
    return real ? real->probe() : Status{.noSoundServer = true};
}

// The session is captured by reference and must still exist when the first start() makes the
// stream. The scheduler is moved into the maker, which passes on a copy.
OnDemandScreenCaptureStream::OnDemandScreenCaptureStream(PlatformModule& pipeWire, ScreenCastSession& session,
                                                         Scheduler scheduler)
    : m_module(pipeWire),
      m_real(fromModule<ScreenCaptureStream, PipeWireModuleEntry>(
          pipeWire, [&session, scheduler = std::move(scheduler)](const PipeWireModuleEntry& entry) {
              return entry.stream(session, scheduler);
          }))
{}

Result<void, QString> OnDemandScreenCaptureStream::start(const ScreenCaptureTarget& target,
                                                         int maxFramesPerSecond, FrameCallback onFrame,
                                                         EndCallback onEnded)
{
    // The stream is made here, not when the wrapper is built, so a missing module shows up as this
    // call's error.
    ScreenCaptureStream* real = m_real.get();
    if (!real) {
        return makeError(screenRecordingUnavailable(m_module));
    }
    return real->start(target, maxFramesPerSecond, std::move(onFrame), std::move(onEnded));
}

void OnDemandScreenCaptureStream::stop()
{
    // Before the first start() there is no stream, and stopping does nothing.
    if (ScreenCaptureStream* real = m_real.made()) {
        real->stop();
    }
}

OnDemandScreenCaptureSource::OnDemandScreenCaptureSource(PlatformModule& x11Capture)
    : m_module(x11Capture),
      m_real(fromModule<ScreenCaptureSource, X11CaptureModuleEntry>(
          x11Capture, [](const X11CaptureModuleEntry& entry) { return entry.source(); }))
{}

QList<ScreenCaptureTarget> OnDemandScreenCaptureSource::targets()
{
    ScreenCaptureSource* real = m_real.get();
    // An empty list doesn't tell a missing module from a screen with nothing to capture; the
    // reason appears when a stream from createStream() is started.
    return real ? real->targets() : QList<ScreenCaptureTarget>();
}

std::unique_ptr<ScreenCaptureStream> OnDemandScreenCaptureSource::createStream()
{
    if (ScreenCaptureSource* real = m_real.get()) {
        return real->createStream();
    }
    // The reason is built now and kept in the stream, which needs neither the module nor this
    // source afterwards. The failure surfaces at its start().
    return std::make_unique<UnavailableScreenCaptureStream>(screenRecordingUnavailable(m_module));
}
