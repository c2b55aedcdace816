#include "MeetingCapsuleBench.h"

#include "Features/Indicator/OverlayWindowController.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Platform/Fake/FakeCompositorStatus.h"
#include "Platform/UserDefaults.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <functional>

namespace {

// The capsule on screen for one second of wall time per iteration, its level moving every
// `levelInterval` as the recorder reports it. CPU time is the whole process's, so every
// iteration's CPU time is the interface's CPU per second. With a compositor the panel is
// translucent; without one it is cut to its outline (the mask path).
void capsuleOnScreen(benchmark::State& state, bool compositorRunning,
                     const std::function<void(RecordingOverlayModel&)>& look,
                     std::chrono::milliseconds levelInterval)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("Kestro.conf")));
    FakeCompositorStatus compositor(compositorRunning);
    RecordingOverlayModel model;
    OverlayWindowController controller(model, nullptr, defaults);
    controller.followCompositor(compositor);
    look(model);

    int step = 0;
    QTimer levels;
    QObject::connect(&levels, &QTimer::timeout,
                     [&] { model.setMicAmplitude(float(0.5 + 0.4 * std::sin(++step * 0.7))); });
    levels.start(levelInterval);
    // The capsule's entrance is over before the measured seconds.
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();
    if (!controller.capsulePanel().isShown()) {
        state.SkipWithError("the capsule did not show");
        return;
    }
    for (auto _ : state) {
        QEventLoop second;
        QTimer::singleShot(1000, &second, &QEventLoop::quit);
        second.exec();
    }
}

} // namespace

// The meeting state (timer, level wave, stop and screen buttons) with the level the mixer reports
// every 20 ms.
void meetingCapsule(benchmark::State& state, bool compositorRunning)
{
    const auto meeting = [](RecordingOverlayModel& model) {
        model.setMeetingMode(true);
        model.setMeetingStartedAt(QDateTime::currentDateTimeUtc());
        model.setIsClickActivated(true);
        model.setIsSessionReady(true);
        model.setState(OverlayState::listening());
    };
    capsuleOnScreen(state, compositorRunning, meeting, std::chrono::milliseconds(20));
}

// A dictation started from the bubble, listening (level wave, pulsing stop button), with the level
// the recorder reports at each of its 16 ms level frames.
void dictationCapsule(benchmark::State& state, bool compositorRunning)
{
    const auto dictation = [](RecordingOverlayModel& model) {
        model.onStopRecording = [] {};
        model.setIsClickActivated(true);
        model.setIsSessionReady(true);
        model.setState(OverlayState::transcribing(QStringLiteral("Добрый день")));
    };
    capsuleOnScreen(state, compositorRunning, dictation, std::chrono::milliseconds(16));
}
