#pragma once

#include "Services/VoiceLayer/VoiceLayerController.h"

#include "Core/Base/PauseFor.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/Fake/FakeSpeechOutput.h"
#include "Platform/Fake/FakeSpeechSynthesizer.h"
#include "Platform/Fake/FakeTextRecognizer.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/FakeX11/FakeKeyEventSource.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"
#include "Services/CodingAgents/Sessions/AgentHosts.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/CodingAgents/Sessions/AgentToolWork.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/CodingAgents/Tasks/KesTaskManager.h"
#include "Services/CodingAgents/TerminalTool/DesktopTools.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolServer.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/ContextEngine/ScreenReader.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Services/UIActuation/UIActuator.h"
#include "Services/VoiceLayer/ActionAdapters.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/FocusContext.h"
#include "Services/VoiceLayer/SpeechPlayer.h"
#include "Services/VoiceLayer/SystemVoice.h"
#include "Services/VoiceLayer/VoiceLayerHotkey.h"
#include "Services/VoiceLayer/VoiceLogText.h"
#include "Services/VoiceLayer/VoiceWake.h"

#include "AgentLogRecords.h"
#include "AssistantPeer.h"
#include "AudioSamples.h"
#include "LogCapture.h"
#include "ManualScheduler.h"
#include "NoDesktopTools.h"
#include "Platform/Fake/FakeScreenCaptureSource.h"
#include "ScriptedAgentBrain.h"
#include "SpeakPeer.h"
#include "TableAgentHosts.h"
#include "TestServer.h"
#include "TranscribePeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

inline constexpr int kLoopCeilingMs = 20000;
inline const QString kLoopToken = QStringLiteral("voice-layer-token-3d1e");

inline QCoro::Task<std::optional<QString>> loopToken(bool signedIn)
{
    co_return signedIn ? std::optional(kLoopToken) : std::nullopt;
}

inline bool waitForLoop(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kLoopCeilingMs);
}

// Everything the voice layer works with: the local server's transcription, assistant and speech
// endpoints, a silent microphone, recording outputs and a clock the test moves.
class VoiceLayerControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kLoopToken);
        output.setAutoPlay(true);
        synthesizer.setFinishAtOnce(true);
        const AudioStreamFormat format{16000, 1, AudioStreamFormat::SampleFormat::Int16};
        const auto silence = AudioSamples::int16Frames(std::vector<qint16>(16000 * 20, 0));
        microphone = std::make_unique<SampleAudioInputDevice>(format, silence, 320,
                                                              SampleAudioInputDevice::Pacing::RealTime);
        wakeMicrophone = std::make_unique<SampleAudioInputDevice>(format, silence, 2048);
        recorder = std::make_unique<SpeechRecordingService>(*microphone, server.wsBaseUrl());
        wake = std::make_unique<VoiceWake>(*wakeMicrophone);
        player = std::make_unique<SpeechPlayer>(server.wsBaseUrl(), output);
        systemVoice = std::make_unique<SystemVoice>(synthesizer);
        assistant = std::make_unique<AssistantClient>(
            server.wsBaseUrl(), [this] { return loopToken(signedIn); }, [] { return QStringLiteral("ru"); },
            ActionAdapters::supported(), AssistantClient::Options{});
        actions = std::make_unique<ActionAdapters>(launcher, urlOpener, QStringList{scratch.path()},
                                                   scratch.path());
        transcribe.setScript(TranscribePeer::Script{true, {{1, QStringLiteral("Привет")}}, {}, {}, true, {}});
        ASSERT_TRUE(keys.install());
    }

    void TearDown() override
    {
        if (controller)
            controller->stop(QStringLiteral("конец теста"));
        QTest::qWait(50);
    }

    VoiceLayerController& make(VoiceLayerController::LocalAgentSource localAgent = {},
                               ActiveWindowTracker* activeWindow = nullptr)
    {
        VoiceLayerController::Collaborators c;
        c.recorder = recorder.get();
        c.wake = wake.get();
        c.player = player.get();
        c.systemVoice = systemVoice.get();
        c.assistant = assistant.get();
        c.actions = actions.get();
        c.token = [this] { return loopToken(signedIn); };
        c.language = [] { return QStringLiteral("ru"); };
        c.localAgent = std::move(localAgent);
        c.actuator = &actuator;
        c.keys = &keys;
        c.clock = [this] {
            ++clockReads;
            return clockMs;
        };
        c.activeWindow = activeWindow;
        context = std::make_unique<ContextEngine>(
            ContextEngine::Services{activeWindow ? *activeWindow : noWindow, accessibility, processes, files,
                                    launcher, screenReader});
        c.context = context.get();
        c.agentSessions = agentSessions.get();
        liveSessions.setLogSessions(agentSessions.get());
        c.liveSessions = &liveSessions;
        c.agentSender = agentSender;
        c.tasks = tasks;
        c.cleanScratch = [this] { ++scratchCleans; };
        c.scheduler = scheduler;
        c.focusScheduler = focusScheduler;
        controller = std::make_unique<VoiceLayerController>(std::move(c), thresholds);
        return *controller;
    }

    VoiceLayerModel& model() { return controller->model(); }

    bool waitForPhase(VoiceLayerPhase phase)
    {
        return waitForLoop([&] { return model().phase() == phase; });
    }

    QList<QJsonObject> sent(const QString& type) const { return assistantPeer.received(type); }

    // Says "Привет" into the open turn and lets the silence after it end the turn.
    void speakOneTurn()
    {
        ASSERT_TRUE(waitForLoop([&] { return model().hearing(); }));
        clockMs += 900;
    }

    TestServer server;
    TranscribePeer transcribe{server};
    AssistantPeer assistantPeer{server};
    SpeakPeer speakPeer{server};
    QTemporaryDir scratch;
    FakeSpeechOutput output;
    FakeSpeechSynthesizer synthesizer;
    FakeChildProcessLauncher launcher;
    FakeUrlOpener urlOpener;
    std::unique_ptr<SampleAudioInputDevice> microphone;
    std::unique_ptr<SampleAudioInputDevice> wakeMicrophone;
    std::unique_ptr<SpeechRecordingService> recorder;
    std::unique_ptr<VoiceWake> wake;
    std::unique_ptr<SpeechPlayer> player;
    std::unique_ptr<SystemVoice> systemVoice;
    std::unique_ptr<AssistantClient> assistant;
    std::unique_ptr<ActionAdapters> actions;
    // The context engine over fakes: nothing in front unless a test shows a window.
    FakeActiveWindowTracker noWindow;
    FakeAccessibility accessibility;
    FakeProcessTable processes;
    FakeFileWatch files;
    FakeScreenCaptureSource screens;
    FakeTextRecognizer recognizer;
    ScreenReader screenReader{screens, recognizer, false};
    std::unique_ptr<ContextEngine> context;
    // The interface the assistant observes and acts in: an application over the same fake tree.
    FakeDesktopInput input;
    FakeInputGrabs grabs;
    UIActuator actuator{accessibility,       input, grabs, [](const QString& text) { return text; }, 1,
                        UIActuator::Timing{}};
    std::unique_ptr<AgentSessionWatcher> agentSessions;
    // The coding agents running now, as the tests list them: working folder -> its terminal.
    TableAgentHosts agentHosts;
    LiveAgentSessions liveSessions{agentHosts, [] { return QStringLiteral("/nonexistent/kestro"); },
                                   [] { return QDateTime::currentDateTimeUtc(); }};
    AgentSender* agentSender = nullptr;
    KesTaskManager* tasks = nullptr;
    int scratchCleans = 0;
    Scheduler scheduler = timerScheduler();
    Scheduler focusScheduler = timerScheduler();
    // The controller's delayed work (the wake detector's arming, the scratch folder's clean-up),
    // fired by the tests that take it as the scheduler; it outlives the controller.
    ManualScheduler timers;
    // The focus context's settling and refreshes, for the tests that take it as its scheduler.
    ManualScheduler focusTimers;
    // The desktop's keys, as the tests press them, seen on the test's clock.
    FakeKeyEventSource keySource;
    VoiceLayerHotkey keys{keySource, [this] {
                              ++keyClockReads;
                              return clockMs;
                          }};
    // How often the keys were asked the time (each look at whether the user types asks once).
    int keyClockReads = 0;
    std::unique_ptr<VoiceLayerController> controller;
    // The turn's silences, on the test's clock.
    TurnDetector::Thresholds thresholds;
    bool signedIn = true;
    qint64 clockMs = 1000000;
    // How often the layer has asked the clock the time.
    int clockReads = 0;
};
