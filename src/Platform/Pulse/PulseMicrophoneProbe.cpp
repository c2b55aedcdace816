/*
 * Opens the default source, starts and stops a recording on it and turns how far that got into a
 * Status. Each probe uses a device of its own, so the text of the last failure is the one thing
 * concurrent probes share, and the mutex guards it.
 */
#include "Platform/Pulse/PulseMicrophoneProbe.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"

KESTRO_LOGGING_CATEGORY(lcMicrophoneProbe, "MicrophoneProbe")

namespace {

// A tenth of a second at 48 kHz: what the server is asked to deliver at a time, never read.
constexpr int kFramesPerBuffer = 4800;

} // namespace

MicrophoneProbe::Status PulseMicrophoneProbe::probe()
{
    Status status;
    PulseAudioInputDevice device(PulseAudioInputDevice::kDefaultSource, "Microphone check");
    const auto opened = device.open(kFramesPerBuffer);
    if (!opened) {
        status.noSoundServer = !device.reachedServer();
        noteOutcome((status.noSoundServer ? QStringLiteral("no sound server answers: ")
                                          : QStringLiteral("no microphone to open: ")) +
                    opened.error());
        return status;
    }
    status.present = true;
    // The buffers are thrown away: whether start() succeeds is the whole answer.
    const auto started = device.start([](const AudioInputBuffer&) {});
    status.openable = started.has_value();
    device.stop();
    noteOutcome(started ? QString() : QStringLiteral("the microphone does not record: ") + started.error());
    return status;
}

void PulseMicrophoneProbe::noteOutcome(const QString& failure)
{
    // Held over both the comparison and the update, so two probes failing for the same reason at
    // once log it once. An empty text stands for success, and a first success therefore logs
    // nothing.
    std::lock_guard lock(m_mutex);
    if (failure == m_lastFailure) {
        return;
    }
    if (failure.isEmpty()) {
        qCInfo(lcMicrophoneProbe) << "The microphone records again";
    } else {
        qCWarning(lcMicrophoneProbe).noquote() << "Microphone check failed:" << failure;
    }
    m_lastFailure = failure;
}
