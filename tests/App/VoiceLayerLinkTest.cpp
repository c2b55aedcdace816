/*
 * Drives a voice layer, the capsule and the agent picker card against each other and checks that
 * they stay in step. A test calls the capsule's callbacks as a button press would; the link passes
 * the press to the layer or the card, and the test reads the result from the capsule, the overlay,
 * the settings and a log the agent program writes. The agent is a real child process, so its
 * starts are waited for, while states such as the layer being active are read straight after the
 * press. The second fixture adds the terminal tool's server and the island, fed by a client
 * program. Members refer to one another, so their order of declaration matters throughout.
 */
#include "App/VoiceLayerLink.h"

#include "App/AgentIslandAssembly.h"
#include "BuildTreePath.h"
#include "CoordinatorHarness.h"
#include "Core/Base/PauseFor.h"
#include "Features/AgentIsland/AgentIslandPanel.h"
#include "Features/AgentIsland/AgentIslandView.h"
#include "Features/AgentIsland/IslandCards.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Features/Indicator/AgentPickerCard.h"
#include "Features/Indicator/AgentPickerControls.h"
#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/IndicatorView.h"
#include "Features/Indicator/OverlayWindowController.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "NoDesktopTools.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/Fake/FakeScreenCaptureSource.h"
#include "Platform/Fake/FakeSpeechOutput.h"
#include "Platform/Fake/FakeSpeechSynthesizer.h"
#include "Platform/Fake/FakeTextRecognizer.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/FakeX11/FakeWindowFrameSource.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Services/CodingAgents/Choice/KesAgent.h"
#include "Services/CodingAgents/Choice/KesBrainPicker.h"
#include "Services/CodingAgents/Drivers/Claude/ClaudeBrain.h"
#include "Services/CodingAgents/Programs/TerminalSignIn.h"
#include "Services/CodingAgents/Sessions/AgentToolWork.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolServer.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolSocket.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/ContextEngine/ScreenReader.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "Services/IndicatorControl/RecordingStateController.h"
#include "Services/VoiceLayer/ActionAdapters.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/SpeechPlayer.h"
#include "Services/VoiceLayer/SystemVoice.h"
#include "Services/VoiceLayer/VoiceLayerController.h"
#include "Services/VoiceLayer/VoiceWake.h"
#include "TableAgentHosts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// The coordinator of the application with a real voice layer beside it whose local agent is the
// test agent program installed as Claude Code in a home folder of the test's own, run as a real
// child that logs each start; the link between them with short label and settling times.
class VoiceLayerLinkTest : public ::testing::Test
{
protected:
    VoiceLayerLinkTest()
    {
        // The folder has to exist before the link is made, because QFile::link creates no parent
        // folders. brain() later starts the program by this same path.
        QDir().mkpath(m_home + QStringLiteral("/.local/bin"));
        QFile::link(buildTreePath(KESTRO_TEST_AGENT), m_home + QStringLiteral("/.local/bin/claude"));
        const AudioStreamFormat format{16000, 1, AudioStreamFormat::SampleFormat::Int16};
        // Twenty seconds of silence for both microphones: 16000 samples a second on one channel,
        // times 20, is 320000 zero samples.
        const auto silence = AudioSamples::int16Frames(std::vector<qint16>(16000 * 20, 0));
        microphone = std::make_unique<SampleAudioInputDevice>(format, silence, 320,
                                                              SampleAudioInputDevice::Pacing::RealTime);
        wakeMicrophone = std::make_unique<SampleAudioInputDevice>(format, silence, 2048);
        const QString ws = ApiTestServer::instance().wsBaseUrl();
        recorder = std::make_unique<SpeechRecordingService>(*microphone, ws);
        wake = std::make_unique<VoiceWake>(*wakeMicrophone);
        player = std::make_unique<SpeechPlayer>(ws, output);
        systemVoice = std::make_unique<SystemVoice>(synthesizer);
        assistant = std::make_unique<AssistantClient>(
            ws, [] { return noToken(); }, [] { return QStringLiteral("ru"); }, ActionAdapters::supported(),
            AssistantClient::Options{});
        actions = std::make_unique<ActionAdapters>(terminals, harness.urlOpener, QStringList{}, m_dir.path());
        // Only a factory is handed over here. brain() reads m_agentMode when it is called, so a
        // derived fixture can still change the mode in its SetUp, which runs after this
        // constructor.
        agents.registerBrain(KesBrainKind::claude, [this](AgentRole role) { return brain(role); });

        // The layer gets plain pointers and owns none of these objects. They are members declared
        // ahead of layer, so they are destroyed after it.
        VoiceLayerController::Collaborators c;
        c.recorder = recorder.get();
        c.wake = wake.get();
        c.player = player.get();
        c.systemVoice = systemVoice.get();
        c.assistant = assistant.get();
        c.actions = actions.get();
        c.token = [] { return noToken(); };
        c.language = [] { return QStringLiteral("ru"); };
        // Looks the choice up at each call, so a brain chosen after the layer was built still
        // counts; with no current agent the layer is told there is none.
        c.localAgent = [this]() -> std::optional<VoiceLayerController::LocalAgentChoice> {
            const auto kind = agents.current();
            if (!kind) {
                return std::nullopt;
            }
            // The inner lambda keeps its own copy of the kind, because it outlives the local
            // optional it was read from.
            return VoiceLayerController::LocalAgentChoice{KesBrainKinds::rawValue(*kind),
                                                          [this, kind = *kind] { return agents.make(kind); },
                                                          false, *kind};
        };
        c.context = &context;
        c.liveSessions = &live;
        layer = std::make_unique<VoiceLayerController>(std::move(c));

        QProcessEnvironment terminal;
        // Nothing creates this folder in the temporary directory, so a search along this PATH
        // finds no terminal program on the machine that runs the tests.
        terminal.insert(QStringLiteral("PATH"), m_dir.filePath(QStringLiteral("no-terminal")));
        signIn =
            std::make_unique<TerminalSignIn>(terminals, m_dir.filePath(QStringLiteral("signin")), terminal);
        // The link works on the same settings, agents and capsule model that the tests touch, so a
        // change made by a test reaches it without a copy in between. It holds references to the
        // layer and has to be gone before the layer is.
        link = std::make_unique<VoiceLayerLink>(
            VoiceLayerLink::Parts{
                *layer, capsule(), harness.coordinator.overlayController(), settings, agents,
                harness.notifications,
                [this] {
                    KesBrainPicker::Desktop desktop{processes, *signIn, harness.urlOpener,
                                                    QStringLiteral("https://api.example.test")};
                    // The same home folder and the same executable check as the agents member
                    // uses, so the card and the agent choice judge the installed programs alike.
                    desktop.programs = AgentProgramLookup{m_home, AgentPrograms::isExecutableFile};
                    // Built up from an empty environment rather than the system's, so PATH is its
                    // only entry and the settings of the account running the tests do not leak
                    // into the picker.
                    QProcessEnvironment environment;
                    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
                    desktop.environment = environment;
                    return std::make_unique<KesBrainPicker>(settings, desktop);
                },
                [this](bool active) { harness.coordinator.setVoiceLayerActive(active); }},
            VoiceLayerLink::Timing{std::chrono::milliseconds(100), std::chrono::milliseconds(3000),
                                   std::chrono::milliseconds(50)});
    }

    // The layer is stopped while the link still listens, then the link goes before the layer it
    // refers to. The closing wait turns the event loop so that work queued by the stop can run
    // while the other members still exist. A derived fixture's members, the island among them, are
    // already destroyed when this body starts.
    ~VoiceLayerLinkTest() override
    {
        layer->stop(QStringLiteral("конец теста"));
        link.reset();
        QTest::qWait(50);
    }

    // A coroutine that finishes at once with no token, so whatever asks for one is answered as if
    // nobody were signed in.
    static QCoro::Task<std::optional<QString>> noToken() { co_return std::nullopt; }

    // Makes the agent for one role. The values are copied into locals so that the launch lambda
    // does not reach back into the fixture; the mode is therefore fixed when the brain is made,
    // and a later change of m_agentMode touches only brains made after it.
    std::unique_ptr<KesAgentBrain> brain(AgentRole role)
    {
        const QString program = m_home + QStringLiteral("/.local/bin/claude");
        const QString log = m_log;
        const QString work = m_dir.path();
        const QString mode = m_agentMode;
        return std::make_unique<ClaudeBrain>(
            role, processes, [program, log, work, mode](const ClaudeLaunchRequest&) {
                QProcessEnvironment environment;
                // The environment starts empty, so the child sees just these three variables: the
                // system's PATH, the mode that decides how it answers and the log it reports to.
                environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
                environment.insert(QStringLiteral("KESTRO_TEST_AGENT_MODE"), mode);
                environment.insert(QStringLiteral("KESTRO_TEST_AGENT_LOG"), log);
                return ClaudeLaunchResult(
                    ClaudeLaunch{program,
                                 {QStringLiteral("--input-format"), QStringLiteral("stream-json")},
                                 environment,
                                 work});
            });
    }

    // The model belongs to the coordinator and is the one the link was given, so what a test sets
    // or reads here is what the link sees.
    RecordingOverlayModel& capsule() { return harness.coordinator.stateController().model(); }
    OverlayWindowController& overlay() { return harness.coordinator.overlayController(); }

    // Gives null both when there is no picker panel and when the panel holds no card, so callers
    // assert on it before they use it. The card is looked up anew at each call, which keeps a test
    // from holding a pointer to an earlier card.
    AgentPickerCard* card()
    {
        const AnimatedOverlayPanel* panel = overlay().agentPickerPanel();
        return panel ? panel->panel().findChild<AgentPickerCard*>() : nullptr;
    }

    // How many times the agent program was started as a conversation.
    int agentStarts() const
    {
        // Before the first start there may be no log yet, and that counts as zero, so the tests
        // can poll this from the beginning. Starts add up over a whole test: one start and one
        // switch give 2. The text counted has to match the arguments set in brain().
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return int(QString::fromUtf8(file.readAll()).count(QStringLiteral("--input-format stream-json")));
    }

    // Waits for the open card's check, then presses its button.
    void startFromCard()
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_TRUE(card());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return link->agentPicker() && !link->agentPicker()->stillChecking(); }, 20000));
        // The click is delivered before mouseClick returns, which is why the callers can check the
        // card and the layer on the very next line.
        QTest::mouseClick(card()->startButton(), Qt::LeftButton);
    }

    // Declared first because the paths below are built from it, and so removed last, after the
    // objects that use files in it are gone.
    QTemporaryDir m_dir;
    QString m_home = m_dir.filePath(QStringLiteral("home"));
    QString m_log = m_dir.filePath(QStringLiteral("agent.log"));
    // How the test agent answers (KESTRO_TEST_AGENT_MODE).
    QString m_agentMode = QStringLiteral("echo");
    CoordinatorHarness harness;
    KesBrainSettings settings{harness.defaults};
    KesAgent agents{settings, AgentProgramLookup{m_home, AgentPrograms::isExecutableFile}};
    // This launcher runs real programs and serves the brain and the picker. The fake one below
    // serves the actions, the sign-in and the context engine, so those open no real terminal.
    LinuxChildProcessLauncher processes;
    FakeChildProcessLauncher terminals;
    FakeSpeechOutput output;
    FakeSpeechSynthesizer synthesizer;
    // These are pointers because they are built in the constructor's body, where the audio format
    // and the server's address are known. The microphones come before the recorder and the wake
    // listener that refer to them.
    std::unique_ptr<SampleAudioInputDevice> microphone;
    std::unique_ptr<SampleAudioInputDevice> wakeMicrophone;
    std::unique_ptr<SpeechRecordingService> recorder;
    std::unique_ptr<VoiceWake> wake;
    std::unique_ptr<SpeechPlayer> player;
    std::unique_ptr<SystemVoice> systemVoice;
    std::unique_ptr<AssistantClient> assistant;
    std::unique_ptr<ActionAdapters> actions;
    // The context engine over fakes, with nothing in front.
    FakeActiveWindowTracker windows;
    FakeAccessibility accessibility;
    FakeProcessTable processTable;
    FakeFileWatch files;
    FakeScreenCaptureSource screens;
    FakeTextRecognizer recognizer;
    ScreenReader screenReader{screens, recognizer, false};
    ContextEngine context{{windows, accessibility, processTable, files, terminals, screenReader}};
    // The coding agents in the terminals: none until a test puts one there.
    TableAgentHosts hosts;
    LiveAgentSessions live{hosts, [] { return QStringLiteral("/nonexistent/kestro"); },
                           [] { return QDateTime::currentDateTimeUtc(); }};
    // Destruction runs upwards from here: the link, the sign-in and the layer go before the
    // collaborators above that they refer to.
    std::unique_ptr<VoiceLayerController> layer;
    std::unique_ptr<TerminalSignIn> signIn;
    std::unique_ptr<VoiceLayerLink> link;
};

// Takes the agent button through its cases in turn: a chosen agent that is not installed, no
// choice at all, a start from the card, and a stop while running.
TEST_F(VoiceLayerLinkTest, WithoutAChosenAgentTheButtonOpensTheCardWhoseStartLaunchesTheAgent)
{
    // The link sets this callback when it is built; calling an empty one would throw, so it is
    // checked before the first press.
    ASSERT_TRUE(capsule().onAgentTapped);
    EXPECT_FALSE(capsule().agentName());
    // A chosen agent whose program is not installed opens the card as well, and starts nothing.
    settings.setBrain(KesBrainKind::grok);
    capsule().onAgentTapped();
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->startButton()->text(), QStringLiteral("Начать"));
    EXPECT_FALSE(layer->isActive());
    QTest::mouseClick(card()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(overlay().isAgentPickerVisible());
    EXPECT_FALSE(capsule().agentPickerOpen());
    EXPECT_FALSE(layer->isActive());
    // Closing the card is not a choice: the brain set before it was opened stays as it was.
    EXPECT_EQ(settings.brain(), KesBrainKind::grok);

    settings.setBrain(std::nullopt);
    capsule().onAgentTapped();
    ASSERT_TRUE(overlay().isAgentPickerVisible());
    EXPECT_TRUE(capsule().agentPickerOpen());
    EXPECT_FALSE(layer->isActive());
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->titleLabel()->text(), QStringLiteral("Через что будет работать Kes"));
    EXPECT_EQ(card()->startButton()->text(), QStringLiteral("Начать"));

    // The spy is set before the click because the label is announced during the start. Its first
    // entry then holds the label shown first, which is shorter than the agent's full name checked
    // above it.
    QSignalSpy labels(&capsule(), &RecordingOverlayModel::agentLaunchingChanged);
    startFromCard();
    EXPECT_FALSE(overlay().isAgentPickerVisible());
    EXPECT_FALSE(capsule().agentPickerOpen());
    EXPECT_EQ(settings.brain(), KesBrainKind::claude);
    EXPECT_TRUE(layer->isActive());
    EXPECT_TRUE(harness.coordinator.isVoiceLayerActive());
    EXPECT_TRUE(capsule().isAgentActive());
    EXPECT_EQ(capsule().agentName(), QStringLiteral("Claude Code"));
    EXPECT_EQ(capsule().agentBrainID(), QStringLiteral("claude"));
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first().first().value<std::optional<QString>>(), QStringLiteral("Claude"));
    // The layer is active at once, but the child process starts and writes its log on its own
    // time, so this has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return agentStarts() == 1; }, 20000));
    // The label goes once the layer has left "connecting" and its least time has passed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !capsule().agentLaunching(); }, 10000));
    // Gives the event loop a moment in which the link can let go of the closed card's picker.
    QTest::qWait(50);
    EXPECT_FALSE(link->agentPicker());

    // While the layer is on the agent button stops it and opens nothing.
    capsule().onAgentTapped();
    EXPECT_FALSE(layer->isActive());
    EXPECT_FALSE(harness.coordinator.isVoiceLayerActive());
    EXPECT_FALSE(capsule().isAgentActive());
    EXPECT_FALSE(capsule().agentHearing());
    EXPECT_FALSE(overlay().isAgentPickerVisible());
}

// Follows the switch button with the layer off and then on, using the number of logged starts to
// tell a kept agent from a restarted one.
TEST_F(VoiceLayerLinkTest, TheSwitchOpensAnOrdinaryOrASwitchingCardAndRestartsOnlyForAChange)
{
    settings.setBrain(KesBrainKind::claude);
    // Off: the switch opens an ordinary card; the agent button closes it and starts nothing.
    capsule().onAgentSwitchTapped();
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->startButton()->text(), QStringLiteral("Начать"));
    capsule().onAgentTapped();
    EXPECT_FALSE(overlay().isAgentPickerVisible());
    EXPECT_FALSE(layer->isActive());

    // A chosen, installed agent starts at once from the agent button.
    capsule().onAgentTapped();
    ASSERT_TRUE(layer->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return agentStarts() == 1; }, 20000));

    capsule().onAgentSwitchTapped();
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->titleLabel()->text(), QStringLiteral("Через что работает Kes"));
    EXPECT_EQ(card()->startButton()->text(), QStringLiteral("Переключить"));
    capsule().onAgentSwitchTapped(); // pressed again: closes
    EXPECT_FALSE(overlay().isAgentPickerVisible());

    // Nothing changed: the card closes and the running agent stays.
    capsule().onAgentSwitchTapped();
    startFromCard();
    EXPECT_FALSE(overlay().isAgentPickerVisible());
    EXPECT_TRUE(layer->isActive());
    // An unwanted restart would not show at once. The wait is longer than the link's 50 ms and 100
    // ms times, so such a restart has a chance to reach the log before the count is read.
    QTest::qWait(300);
    EXPECT_EQ(agentStarts(), 1);

    // The faster model: the agent is switched and its label names the model.
    capsule().onAgentSwitchTapped();
    ASSERT_TRUE(card());
    QTest::mouseClick(card()->fasterSegment(), Qt::LeftButton);
    // Set after the segment is clicked and before the card's button is, so the first recorded
    // change is the one the switch brings.
    QSignalSpy labels(&capsule(), &RecordingOverlayModel::agentLaunchingChanged);
    startFromCard();
    EXPECT_TRUE(settings.isFast());
    EXPECT_EQ(capsule().agentName(), QStringLiteral("Claude Code · быстрее"));
    EXPECT_TRUE(layer->isActive());
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first().first().value<std::optional<QString>>(), QStringLiteral("Claude"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !capsule().agentLaunching(); }, 10000));
    // The log still holds the first start, so one switch makes the count 1 + 1 = 2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return agentStarts() == 2; }, 20000));
}

TEST_F(VoiceLayerLinkTest, ABurstOfSettingsChangesRestartsARunningLayerOnce)
{
    settings.setBrain(KesBrainKind::claude);
    // Stands in for a changed setting by posting the notice alone; the stored settings stay as
    // they are, so a restart here can only come from the notice.
    const auto post = [this] {
        harness.notifications.post(QLatin1String(NotificationCenter::kesBrainSettingsChanged));
    };
    QSignalSpy labels(&capsule(), &RecordingOverlayModel::agentLaunchingChanged);
    post();
    // Four times the link's shortest time, so a restart that was merely delayed would have shown
    // its label by now.
    QTest::qWait(200);
    EXPECT_TRUE(labels.isEmpty()) << "a layer that is off reads the settings when it starts";

    capsule().onAgentTapped();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capsule().agentLaunching(); }, 10000));
    // Drops the label changes of the first start, so that the count below covers the restart
    // alone.
    labels.clear();
    // The notices come about 10 ms apart, less than any of the times given to the link, so the
    // second and third arrive before the first has settled.
    for (int i = 0; i < 3; ++i) {
        post();
        QTest::qWait(10);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !labels.isEmpty(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capsule().agentLaunching(); }, 10000));
    // Leaves room for a second restart to show itself before the changes are counted.
    QTest::qWait(200);
    // A restart changes the label twice, once to a text and once back to nothing. Only changes
    // that carry a text are counted, so one restart gives 1 and a restart for each notice would
    // give 3.
    int shown = 0;
    for (const QList<QVariant>& change : labels) {
        shown += change.first().value<std::optional<QString>>().has_value() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(layer->isActive());
}

// Writes straight into the layer's model, first with the layer off and then on, to tell what is
// mirrored at all times (muted, working) from what is mirrored only while the agent is on (the
// level).
TEST_F(VoiceLayerLinkTest, TheCapsuleMirrorsTheLayerAndItsControlsActOnIt)
{
    VoiceLayerModel& state = layer->model();
    capsule().setMicAmplitude(0.3f);
    state.setLevel(0.9f);
    EXPECT_FLOAT_EQ(capsule().micAmplitude(), 0.3f) << "dictation owns the level while the agent is off";
    state.setMuted(true);
    EXPECT_TRUE(capsule().agentMuted());
    state.setAgentWorking(true);
    EXPECT_TRUE(capsule().agentWorking());
    state.setAgentWorking(false);
    EXPECT_FALSE(capsule().agentWorking());
    // Muting is taken back here so that the press of the mute button further down has to set it by
    // itself.
    state.setMuted(false);

    settings.setBrain(KesBrainKind::claude);
    capsule().onAgentTapped();
    ASSERT_TRUE(capsule().isAgentActive());
    // The same call that left the capsule at 0.3 while the layer was off now goes through, because
    // the layer is on.
    state.setLevel(0.7f);
    EXPECT_FLOAT_EQ(capsule().micAmplitude(), 0.7f);
    capsule().onAgentMuteTapped();
    EXPECT_TRUE(state.muted());
    EXPECT_TRUE(capsule().agentMuted());
    capsule().onAgentStopTapped();
    EXPECT_FALSE(layer->isActive());
    EXPECT_FALSE(capsule().isAgentActive());
}

TEST_F(VoiceLayerLinkTest, OnlyANewLevelIsWrittenIntoTheCapsule)
{
    settings.setBrain(KesBrainKind::claude);
    capsule().onAgentTapped();
    ASSERT_TRUE(capsule().isAgentActive());
    VoiceLayerModel& state = layer->model();
    // Sets the starting level before the spy exists, so this write is not counted.
    state.setLevel(0.2f);
    // The layer hands on its level every frame, silence included; the capsule hears of a new one only.
    QSignalSpy writes(&capsule(), &RecordingOverlayModel::micAmplitudeChanged);
    // Traced from 0.2: the first two values change nothing, 0.5 is new, the next two repeat it,
    // and 0.2 is new again. That makes two writes, 0.5 and then 0.2.
    for (float level : {0.2f, 0.2f, 0.5f, 0.5f, 0.5f, 0.2f}) {
        state.setLevel(level);
    }
    // An ASSERT, because the lines below index both entries and must not run with fewer.
    ASSERT_EQ(writes.size(), 2);
    EXPECT_FLOAT_EQ(writes.at(0).first().toFloat(), 0.5f);
    EXPECT_FLOAT_EQ(writes.at(1).first().toFloat(), 0.2f);
}

// The companion switched on and off while a meeting records, as its hotkey does it: the meeting's
// capsule stays on screen at its own width with the timer and the stop button inside the panel; once
// the meeting ends while the companion is on, the companion's capsule comes back.
TEST_F(VoiceLayerLinkTest, AMeetingKeepsItsCapsuleWhileTheCompanionComesAndGoes)
{
    const AnimatedOverlayPanel& panel = overlay().capsulePanel();
    // The capsule's view draws a new row whenever it comes back from showing nothing.
    const auto row = [&] { return panel.panel().findChild<IndicatorView*>()->capsuleRow(); };
    // True only when everything holds at once: a row exists, the panel is shown and not on its way
    // out, its size matches exactly, and the row is visible in the given phase. Testing row()
    // first keeps the later calls off a null row.
    const auto shows = [&](CapsuleRow::Phase phase, QSize size) {
        return row() && panel.isShown() && !panel.isFadingOut() && panel.panel().isVisible() &&
               panel.panel().geometry().size() == size && row()->isVisible() && row()->phase() == phase;
    };
    // Besides the meeting's size and phase, the timer and the stop button must both exist and lie
    // wholly inside the row, so a capsule narrowed to the companion's width fails here.
    const auto meetingShowsWhole = [&] {
        if (!shows(CapsuleRow::Phase::Meeting, QSize(340, 48))) {
            return false;
        }
        const std::optional<CapsuleElement> stop = row()->element(CapsuleElement::Id::MeetingStop);
        const std::optional<CapsuleElement> timer = row()->element(CapsuleElement::Id::Timer);
        return stop && timer && QRectF(row()->rect()).contains(stop->frame) &&
               QRectF(row()->rect()).contains(timer->frame) && capsule().state() == OverlayState::listening();
    };
    // Every change the companion's switch queued has been handled.
    const auto settled = [] {
        // A zero timer fires only when the event loop gets to it, behind the events already
        // waiting. Three rounds also cover a handler that queues another change, and that one a
        // further change.
        for (int turn = 0; turn < 3; ++turn) {
            bool ran = false;
            QTimer::singleShot(0, [&ran] { ran = true; });
            ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 10000));
        }
    };
    int stops = 0;
    // The first callback counts requests to stop the meeting. The count is checked at the very
    // end, so a companion switch that stopped the meeting on its way would be noticed.
    harness.coordinator.meetingIndicator().begin([&stops] { ++stops; }, [] {});
    ASSERT_TRUE(QTest::qWaitFor(meetingShowsWhole, 10000));
    settings.setBrain(KesBrainKind::claude);

    capsule().onAgentTapped();
    ASSERT_TRUE(capsule().isAgentActive());
    settled();
    EXPECT_TRUE(QTest::qWaitFor(meetingShowsWhole, 10000)) << "companion on";
    EXPECT_TRUE(harness.coordinator.isOverlaySuppressed()) << "dictation stays off while the companion is on";

    capsule().onAgentStopTapped();
    ASSERT_FALSE(capsule().isAgentActive());
    settled();
    EXPECT_TRUE(QTest::qWaitFor(meetingShowsWhole, 10000)) << "companion off";
    EXPECT_TRUE(harness.coordinator.meetingIndicator().isActive());

    capsule().onAgentTapped();
    ASSERT_TRUE(capsule().isAgentActive());
    settled();
    // The meeting ends from its own side while the companion is on, so the capsule has to go from
    // 340 wide in the meeting's phase to 260 wide in the agent's.
    harness.coordinator.meetingIndicator().end();
    settled();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(CapsuleRow::Phase::Agent, QSize(260, 48)); }, 10000))
        << "the companion's capsule once the meeting ended";
    EXPECT_EQ(capsule().state(), OverlayState::bubble());
    // Neither the companion's switches nor end() itself may call the meeting's stop callback.
    EXPECT_EQ(stops, 0);
}

// The island over the same voice layer, its sessions from the live agent sessions that the
// terminal tool's socket feeds: the real client program hands the server what a coding agent's
// hook gave it, as the installed hooks run it. The local agent is the test agent program working
// until it is stopped.
class IslandHookSessionsTest : public VoiceLayerLinkTest
{
protected:
    // Not a process the test starts, just a number. It has to be the same in the host table and in
    // the client's arguments, since that is how a report is matched to the terminal.
    static constexpr qint32 kHookProcess = 4242;

    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        // Kept so that TearDown can put it back: the variable belongs to the whole test process,
        // not to this fixture.
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Changed before the server starts, so the socket goes into this test's own folder and not
        // into the session's real one. The XDG rules want that folder open to its owner only,
        // hence the mode 0700.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        // Takes effect because no brain has been made yet; brain() copies the mode when the layer
        // first asks for one.
        m_agentMode = QStringLiteral("slow");
        // Both tables are needed: one puts an agent working in the shop folder into the terminal,
        // the other says that the hook's process belongs to that same terminal.
        hosts.agents = {{m_shop, TableAgentHosts::kTerminal}};
        hosts.hostOf = {{kHookProcess, TableAgentHosts::kTerminal}};
        server.start();
        ASSERT_TRUE(server.isRunning());
        island = std::make_unique<AgentIslandAssembly>(
            AgentIslandAssembly::Platform{windows, harness.overlayWindowHints, frames, nullptr, &context,
                                          &live},
            *layer);
    }

    void TearDown() override
    {
        // The server stops while the variable still names the folder it was started with; only
        // then is the old value restored.
        server.stop();
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    // What the hook of the Claude Code session in the shop folder reports, through the client.
    QString post(const QString& event, const QString& extra = {})
    {
        // Every report carries the session id s1, so they all speak of one session. The extra text
        // brings its own quotes and gets a comma in front; without it the object ends after cwd,
        // as in {"hook_event_name":"SessionEnd","session_id":"s1","cwd":"..."}.
        QString json = QStringLiteral(R"({"hook_event_name":"%1","session_id":"s1","cwd":"%2"%3})")
                           .arg(event, m_shop, extra.isEmpty() ? QString() : QLatin1Char(',') + extra);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(TerminalToolSocket::environmentKey),
                           TerminalToolSocket::path());
        QProcess client;
        client.setProcessEnvironment(environment);
        client.start(buildTreePath(KESTRO_TERMINAL_CLIENT),
                     {QStringLiteral("event"), QStringLiteral("claude"), QString::number(kHookProcess)});
        EXPECT_TRUE(client.waitForStarted(30000));
        client.write(json.toUtf8());
        // Ends the client's standard input, so a client that reads to the end of it knows the
        // report is complete.
        client.closeWriteChannel();
        // Waits with the event loop turning, because the server the client talks to lives in this
        // same process. A blocking waitForFinished would keep this thread from handling the
        // connection.
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 60000));
        return QString::fromUtf8(client.readAllStandardOutput());
    }

    // The sessions' tabs of the open island.
    QStringList tabs()
    {
        QStringList projects;
        for (const SessionTab* tab : island->panel().view().sessionsCard().tabs())
            projects.append(tab->text());
        return projects;
    }

    // Reads the first session only, which is enough as the tests report just one; with no session
    // it gives nothing, which equals no activity in a comparison.
    std::optional<AgentActivity> shown() const
    {
        const QList<LiveAgentSession> sessions = island->context().sessions();
        return sessions.isEmpty() ? std::nullopt : std::optional(sessions.front().activity);
    }

    QTemporaryDir runtime;
    QByteArray m_savedRuntime;
    QString m_shop = m_dir.filePath(QStringLiteral("shop"));
    NoDesktopTools desktopTools;
    AgentToolWork work{AgentToolWork::Parts{
        live, desktopTools, [] { return QDateTime::currentDateTimeUtc(); },
        [](std::chrono::milliseconds pause) { return pauseFor(pause); }, ToolWatchTiming{}}};
    // Declared after work, which it refers to, and so destroyed before it; the island comes last
    // and is the first to go.
    TerminalToolServer server{work};
    FakeWindowFrameSource frames;
    std::unique_ptr<AgentIslandAssembly> island;
};

// While the companion is off the island's panel is not made; it is made and shown the first time
// the layer comes on, and follows the layer from then on.
TEST_F(IslandHookSessionsTest, TheIslandIsMadeWhenTheLayerFirstComesOn)
{
    // Looks through every widget of the application, hidden and parentless ones too, so zero means
    // that no island view was made and not merely that none is shown.
    const auto islandViews = [] {
        int count = 0;
        for (QWidget* widget : QApplication::allWidgets())
            count += qobject_cast<AgentIslandView*>(widget) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(islandViews(), 0);
    settings.setBrain(KesBrainKind::claude);
    layer->start();
    ASSERT_TRUE(layer->model().isActive());
    EXPECT_EQ(islandViews(), 1);
    EXPECT_TRUE(island->panel().isShown());
    layer->stop(QStringLiteral("конец теста"));
    // Hiding is waited for, since the panel need not be gone the moment the layer stops. The
    // second start must then show the same panel again, which the unchanged count of 1 confirms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !island->panel().isShown(); }, 20000));
    layer->start();
    EXPECT_TRUE(island->panel().isShown());
    EXPECT_EQ(islandViews(), 1);
}

// Keeps two agents apart: the local one answers through the layer, the other is known only by its
// reports. Each step checks that a change in the second leaves the first working.
TEST_F(IslandHookSessionsTest, AnAgentReportingThroughHooksShowsInTheIslandWhileTheLocalAgentAnswers)
{
    settings.setBrain(KesBrainKind::claude);
    layer->start();
    ASSERT_TRUE(layer->usesLocalAgent());
    layer->sendTyped(QStringLiteral("почини сборку"));
    // The slow mode set in SetUp keeps the agent at work until it is stopped, so this state lasts
    // through all the reports below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer->model().agentWorking(); }, 20000));
    // The tabs are read from the open island, and hovering is what opens it here. The empty list
    // is the starting point that the first report has to change.
    island->panel().view().setHover(true);
    EXPECT_TRUE(tabs().isEmpty());

    // The agent in the terminal takes a prompt: its session shows, working, while Claude answers.
    EXPECT_EQ(post(QStringLiteral("UserPromptSubmit")), QString());
    // The tab carries the last part of the folder the hook reported, so a cwd ending in /shop
    // shows as "shop".
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs() == QStringList{QStringLiteral("shop")}; }, 20000));
    EXPECT_EQ(shown(), AgentActivity::working);
    EXPECT_TRUE(layer->model().agentWorking());
    EXPECT_TRUE(layer->usesLocalAgent());

    // It asks for a permission, then its session ends: the row follows.
    EXPECT_EQ(
        post(QStringLiteral("Notification"), QStringLiteral(R"("message":"Claude needs your permission")")),
        QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == AgentActivity::waitingForUser; }, 20000));
    EXPECT_EQ(post(QStringLiteral("SessionEnd")), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs().isEmpty(); }, 20000));
    EXPECT_TRUE(layer->model().agentWorking());
}

} // namespace
