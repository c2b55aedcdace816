#pragma once

#include "Platform/Modules/ModuleEntries.h"
#include "Platform/PlatformModule.h"

#include <functional>
#include <memory>
#include <mutex>

// The implementations of a module behind their interfaces: each is made from the module's table
// the first time it is called (the module is loaded then), from any thread, and every call goes on
// to it. Without the module a call fails as its interface says a failure looks, naming the module.
template <typename Interface>
class OnDemandImplementation
{
public:
    using Make = std::function<std::unique_ptr<Interface>()>;

    explicit OnDemandImplementation(Make make) : m_make(std::move(make)) {}

    Interface* get() const
    {
        std::call_once(m_made, [this] { m_real = m_make(); });
        return m_real.get();
    }

private:
    Make m_make;
    mutable std::once_flag m_made;
    mutable std::unique_ptr<Interface> m_real;
};

class OnDemandAudioFileFactory final : public AudioFileFactory
{
public:
    explicit OnDemandAudioFileFactory(PlatformModule& ffmpeg);
    Result<std::unique_ptr<AudioFileWriter>, QString> create(const QString& path, Format format,
                                                             int sampleRate, int bitRate) override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<AudioFileFactory> m_real;
};

class OnDemandVideoEncoderFactory final : public VideoEncoderFactory
{
public:
    explicit OnDemandVideoEncoderFactory(PlatformModule& ffmpeg);
    Result<std::unique_ptr<VideoEncoder>, QString> create(const QString& path, int width,
                                                          int height) override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<VideoEncoderFactory> m_real;
};

class OnDemandMediaComposer final : public MediaComposer
{
public:
    explicit OnDemandMediaComposer(PlatformModule& ffmpeg);
    Result<Method, Error> compose(const Plan& plan, const Progress& progress,
                                  const CancelToken& cancel) const override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<MediaComposer> m_real;
};

class OnDemandAudioPartsPlayerFactory final : public AudioPartsPlayerFactory
{
public:
    OnDemandAudioPartsPlayerFactory(PlatformModule& ffmpeg, MediaSourcePolicy policy);
    // Nothing without the module: no part can be measured, so no player is ever asked for.
    std::optional<double> measure(const QUrl& part) const override;
    std::unique_ptr<AudioPartsPlayer> create(const QList<QUrl>& parts, const QList<double>& lengths) override;

private:
    OnDemandImplementation<AudioPartsPlayerFactory> m_real;
};

class OnDemandTextRecognizer final : public TextRecognizer
{
public:
    explicit OnDemandTextRecognizer(PlatformModule& ocr);
    Result<QList<RecognizedLine>, QString> recognize(const QImage& image) override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<TextRecognizer> m_real;
};

// Without the module every video it is asked for is a player that has failed, which the meeting's
// clock shows as no video.
class OnDemandScreenVideoPlayerFactory final : public ScreenVideoPlayerFactory
{
public:
    OnDemandScreenVideoPlayerFactory(PlatformModule& screenVideo, MediaSourcePolicy policy);
    std::unique_ptr<ScreenVideoPlayer> create(const QUrl& url) override;

private:
    OnDemandImplementation<ScreenVideoPlayerFactory> m_real;
};
