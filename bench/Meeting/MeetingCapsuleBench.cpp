#include "MeetingCapsuleBench.h"

#include "Features/Indicator/OverlayWindowController.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Platform/Fake/FakeCompositorStatus.h"
#include "Platform/UserDefaults.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

// The meeting's capsule on screen for one second of wall time per iteration: the meeting state
// (timer, level wave, stop and screen buttons) with the level moving every 20 ms as the mixer
// reports it. CPU time is the whole process's, so every iteration's CPU time is the interface's
// CPU per second of a meeting. With a compositor the panel is translucent; without one it is cut
// to its outline (the mask path).
void meetingCapsule(benchmark::State& state, bool compositorRunning)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("Kestro.conf")));
    FakeCompositorStatus compositor(compositorRunning);
    RecordingOverlayModel model;
    OverlayWindowController controller(model, nullptr, defaults);
    controller.followCompositor(compositor);
    model.setMeetingMode(true);
    model.setMeetingStartedAt(QDateTime::currentDateTimeUtc());
    model.setIsClickActivated(true);
    model.setIsSessionReady(true);
    model.setState(OverlayState::listening());

    int step = 0;
    QTimer levels;
    QObject::connect(&levels, &QTimer::timeout,
                     [&] { model.setMicAmplitude(float(0.5 + 0.4 * std::sin(++step * 0.7))); });
    levels.start(20);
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
