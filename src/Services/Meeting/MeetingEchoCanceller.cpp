/*
 * Wraps the echo cancelling library's C handle in an owning object and feeds it float audio as
 * 16-bit frames. process() converts each frame into member scratch arrays, runs the canceller and
 * converts the result back.
 */
#include "Services/Meeting/MeetingEchoCanceller.h"

#include "Packages/WebRTCAEC/ks_aec.h"

std::unique_ptr<MeetingEchoCanceller> MeetingEchoCanceller::create(int sampleRate)
{
    if (sampleRate != 16000) {
        return nullptr;
    }
    ks_aec* aec = ks_aec_create(sampleRate);
    if (!aec) {
        return nullptr;
    }
    return std::unique_ptr<MeetingEchoCanceller>(new MeetingEchoCanceller(aec));
}

MeetingEchoCanceller::MeetingEchoCanceller(ks_aec* aec) : m_aec(aec) {}

MeetingEchoCanceller::~MeetingEchoCanceller()
{
    ks_aec_destroy(m_aec);
}

qint16 MeetingEchoCanceller::toInt16(float sample)
{
    // NaN fails the first comparison and so becomes 1, which keeps the integer cast defined.
    const float upper = sample < 1.0f ? sample : 1.0f;
    const float clamped = upper >= -1.0f ? upper : -1.0f;
    return static_cast<qint16>(clamped * 32767.0f);
}

std::vector<float> MeetingEchoCanceller::process(const float* mic, qsizetype micCount, const float* reference,
                                                 qsizetype referenceCount)
{
    // Integer division drops the incomplete frame: 1000 microphone and 1700 reference samples give
    // 1000 / 160 * 160 = 960.
    const qsizetype count = std::min(micCount, referenceCount) / kFrameSize * kFrameSize;
    std::vector<float> result(static_cast<std::size_t>(count));
    for (qsizetype start = 0; start < count; start += kFrameSize) {
        for (int j = 0; j < kFrameSize; ++j) {
            m_mic[j] = toInt16(mic[start + j]);
            m_ref[j] = toInt16(reference[start + j]);
        }
        const bool processed = ks_aec_process(m_aec, m_ref.data(), m_mic.data(), m_out.data()) == 0;
        // m_out is read only after a successful call, so a failed frame keeps its place in time
        // and the result keeps its length.
        const auto& taken = processed ? m_out : m_mic;
        for (int j = 0; j < kFrameSize; ++j) {
            result[std::size_t(start + j)] = float(taken[j]) / 32768.0f;
        }
    }
    return result;
}
