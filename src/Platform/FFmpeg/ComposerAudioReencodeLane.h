#pragma once

#include "Platform/FFmpeg/ComposerDecoder.h"
#include "Platform/FFmpeg/ComposerSource.h"

#include <memory>
#include <vector>

struct AVAudioFifo;
struct SwrContext;

// The audio track of a file whose parts cannot be joined as they are (codecs, rates or channel
// counts that differ): every part is decoded, converted to the first part's rate and channels and
// encoded again as AAC, the parts back to back.
class ComposerAudioReencodeLane : public ComposerSource
{
public:
    static constexpr int kAudioReencodeBitRate = 128000;

    static Result<std::unique_ptr<ComposerAudioReencodeLane>, QString>
    open(const std::vector<QString>& paths);
    ~ComposerAudioReencodeLane() override;

    AVRational timeBase() const override { return AVRational{1, m_encoder->sample_rate}; }
    const AVCodecParameters* codecParameters() const override { return m_parameters; }
    const AVStream* orientationSource() const override { return nullptr; }
    qint64 expectedLengthUs() const override;
    Result<bool, QString> next(AVPacket* packet) override;
    bool reencodes() const override { return true; }

private:
    ComposerAudioReencodeLane() = default;
    Result<void, QString> openEncoder(const AVCodecContext* first);
    Result<void, QString> feed();
    Result<void, QString> fill();
    Result<void, QString> convert(const AVFrame* frame);
    Result<void, QString> sendSamples(int count);

    std::vector<std::unique_ptr<ComposerDecoder>> m_parts;
    std::size_t m_current = 0;
    AVCodecContext* m_encoder = nullptr;
    AVCodecParameters* m_parameters = nullptr;
    SwrContext* m_resampler = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_decoded = nullptr;
    AVFrame* m_converted = nullptr;
    qint64 m_samplesSent = 0;
    bool m_flushed = false;
};
