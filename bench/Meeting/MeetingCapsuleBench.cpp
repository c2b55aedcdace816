#include "MeetingCapsuleBench.h"

#include "Features/Indicator/OverlayWindowController.h"
#include "Features/MeetingRecording/MeetingRecordingWindow.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Platform/Fake/FakeCompositorStatus.h"
#include "Platform/UserDefaults.h"
#include "Services/MeetingStore/SecretaryStore.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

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
                     std::chrono::milliseconds levelInterval, const std::function<bool()>& shownBeside = {})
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
    if (shownBeside && !shownBeside()) {
        state.SkipWithError("the window beside the capsule did not show");
        return;
    }
    for (auto _ : state) {
        QEventLoop second;
        QTimer::singleShot(1000, &second, &QEventLoop::quit);
        second.exec();
    }
}

void showMeeting(RecordingOverlayModel& model)
{
    model.setMeetingMode(true);
    model.setMeetingStartedAt(QDateTime::currentDateTimeUtc());
    model.setIsClickActivated(true);
    model.setIsSessionReady(true);
    model.setState(OverlayState::listening());
}

} // namespace

// The meeting state (timer, level wave, stop and screen buttons) with the level the mixer reports
// every 20 ms.
void meetingCapsule(benchmark::State& state, bool compositorRunning)
{
    capsuleOnScreen(state, compositorRunning, showMeeting, std::chrono::milliseconds(20));
}

// The store records without devices (its demonstration mode): its clock ticks each second as a
// recording's does, and it opens the recording window as a started recording does.
void recordingWindow(benchmark::State& state, bool compositorRunning)
{
    SecretaryStore::Collaborators collaborators;
    collaborators.isMock = true;
    SecretaryStore store(std::move(collaborators));
    MeetingRecordingWindow window;
    window.follow(&store);
    store.startRecording();
    capsuleOnScreen(state, compositorRunning, showMeeting, std::chrono::milliseconds(20),
                    [&window] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    store.stopRecording();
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
