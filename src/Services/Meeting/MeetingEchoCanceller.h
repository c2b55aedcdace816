#pragma once

#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

struct ks_aec;

// Removes the system audio's echo from the microphone: both 16 kHz mono float blocks are cut into
// 10 ms frames, each frame goes through the canceller as 16-bit samples, far end (the system audio)
// before near end (the microphone). Nothing is carried from one call to the next. Not thread-safe:
// one thread at a time (the recorder calls it under its own lock).
class MeetingEchoCanceller
{
public:
    static constexpr int kFrameSize = 160;

    // Null unless the rate is 16000 and the library yields a processing instance.
    static std::unique_ptr<MeetingEchoCanceller> create(int sampleRate);
    ~MeetingEchoCanceller();

    MeetingEchoCanceller(const MeetingEchoCanceller&) = delete;
    MeetingEchoCanceller& operator=(const MeetingEchoCanceller&) = delete;

    // The cleaned microphone: as many samples as whole frames fit the shorter input. A frame the
    // library fails on comes back as the microphone frame quantised to 16 bits.
    std::vector<float> process(const float* mic, qsizetype micCount, const float* reference,
                               qsizetype referenceCount);
    std::vector<float> process(const std::vector<float>& mic, const std::vector<float>& reference)
    {
        return process(mic.data(), qsizetype(mic.size()), reference.data(), qsizetype(reference.size()));
    }

    // Clamped to -1...1 (NaN counts as 1), times 32767, truncated toward zero.
    static qint16 toInt16(float sample);

private:
    explicit MeetingEchoCanceller(ks_aec* aec);

    ks_aec* m_aec;
    std::array<qint16, kFrameSize> m_mic{};
    std::array<qint16, kFrameSize> m_ref{};
    std::array<qint16, kFrameSize> m_out{};
};
