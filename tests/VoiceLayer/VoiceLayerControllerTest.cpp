#include "Services/VoiceLayer/VoiceLayerController.h"

#include "Core/Base/PauseFor.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/Fake/FakeSpeechOutput.h"
#include "Platform/Fake/FakeSpeechSynthesizer.h"
#include "Platform/Fake/FakeTextRecognizer.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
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
#include "Services/VoiceLayer/VoiceLogText.h"
#include "Services/VoiceLayer/VoiceWake.h"

#include "AgentLogRecords.h"
#include "AssistantPeer.h"
#include "AudioSamples.h"
#include "LogCapture.h"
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

namespace {

constexpr int kLoopCeilingMs = 20000;
const QString kLoopToken = QStringLiteral("voice-layer-token-3d1e");

QCoro::Task<std::optional<QString>> loopToken(bool signedIn)
{
    co_return signedIn ? std::optional(kLoopToken) : std::nullopt;
}

bool waitForLoop(const std::function<bool()>& condition)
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
        c.clock = [this] { return clockMs; };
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
        controller = std::make_unique<VoiceLayerController>(std::move(c));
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
    UIActuator actuator{accessibility, input, [](const QString& text) { return text; }, 1,
                        UIActuator::Timing{}};
    std::unique_ptr<AgentSessionWatcher> agentSessions;
    // The coding agents running now, as the tests list them: working folder -> its terminal.
    TableAgentHosts agentHosts;
    LiveAgentSessions liveSessions{agentHosts, [] { return QStringLiteral("/nonexistent/kestro"); },
                                   [] { return QDateTime::currentDateTimeUtc(); }};
    AgentSender* agentSender = nullptr;
    KesTaskManager* tasks = nullptr;
    int scratchCleans = 0;
    std::unique_ptr<VoiceLayerController> controller;
    bool signedIn = true;
    qint64 clockMs = 1000000;
};

TEST_F(VoiceLayerControllerTest, ASpokenTurnReachesTheAssistantAndItsAnswerIsSpokenAndAcknowledged)
{
    auto& layer = make();
    QList<bool> active;
    layer.setOnActiveChanged([&](bool on) { active.append(on); });
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    speakOneTurn();

    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("speech_done")).size() == 1; }));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    const auto utterances = sent(QStringLiteral("utterance"));
    ASSERT_EQ(utterances.size(), 1);
    EXPECT_EQ(utterances[0].value(QLatin1String("text")).toString(), QStringLiteral("Привет"));
    ASSERT_EQ(model().turns().size(), 1);
    EXPECT_EQ(model().turns()[0].user, QStringLiteral("Привет"));
    EXPECT_EQ(model().turns()[0].assistant, QStringLiteral("Ответ: Привет"));
    ASSERT_EQ(speakPeer.connections().size(), 1);
    EXPECT_EQ(speakPeer.connections()[0].texts, QStringList{QStringLiteral("Ответ: Привет")});
    EXPECT_FALSE(output.chunks().isEmpty());
    EXPECT_TRUE(synthesizer.spoken().isEmpty());
    EXPECT_EQ(active, QList<bool>{true});

    layer.toggle();
    EXPECT_EQ(model().phase(), VoiceLayerPhase::off);
    EXPECT_EQ(active, (QList<bool>{true, false}));
}

TEST_F(VoiceLayerControllerTest, TheContextEngineAndTheAgentsSessionLogsAreFollowedOnlyWhileOn)
{
    transcribe.setScript(TranscribePeer::Script{});
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("-home-u-shop/a.jsonl"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(log).path()));
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"type":"user","cwd":"/home/u/shop","message":{"content":"q"}})"
                   "\n");
    }
    FakeFileWatch logWatch;
    agentSessions =
        std::make_unique<AgentSessionWatcher>(logWatch, AgentSessionWatcher::Options{logs.path()});
    // The agent of that folder runs in the terminal in front, whose title names the project.
    static constexpr qint32 kTerminal = 4321;
    agentHosts.agents = {{QStringLiteral("/home/u/shop"), kTerminal}};
    ActiveWindowInfo terminal;
    terminal.windowId = 5;
    terminal.pid = kTerminal;
    terminal.wmClassName = QStringLiteral("konsole");
    terminal.desktopId = QStringLiteral("org.kde.konsole");
    terminal.title = QStringLiteral("Shop — Konsole");
    noWindow.setActiveWindow(terminal);
    auto& layer = make();
    EXPECT_FALSE(context->isStarted());
    EXPECT_TRUE(agentSessions->sessions().isEmpty());

    layer.start();
    EXPECT_TRUE(context->isStarted());
    EXPECT_TRUE(agentSessions->sessions().contains(log));
    EXPECT_EQ(logWatch.roots(), QStringList{logs.path()});
    layer.sendTyped(QStringLiteral("что с тестами?"));
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("utterance")).size() == 1; }));
    const QJsonObject first = sent(QStringLiteral("utterance"))[0];
    EXPECT_TRUE(first.value(QLatin1String("window"))
                    .toString()
                    .startsWith(QStringLiteral("Активное приложение: konsole")));
    const QJsonObject session = first.value(QLatin1String("agent_session")).toObject();
    EXPECT_EQ(session.value(QLatin1String("id")).toString(), log);
    EXPECT_EQ(session.value(QLatin1String("project")).toString(), QStringLiteral("shop"));
    EXPECT_EQ(session.value(QLatin1String("state")).toString(), QStringLiteral("working"));
    EXPECT_TRUE(session.value(QLatin1String("activity"))
                    .toArray()
                    .first()
                    .toString()
                    .endsWith(QStringLiteral(". Агент: работает (ход не закончен)")));

    // A window of the same terminal that names another project has no agent session in focus.
    terminal.title = QStringLiteral("other — Konsole");
    noWindow.setActiveWindow(terminal);
    layer.sendTyped(QStringLiteral("а здесь?"));
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("utterance")).size() == 2; }));
    EXPECT_FALSE(sent(QStringLiteral("utterance"))[1].contains(QLatin1String("agent_session")));

    layer.stop(QStringLiteral("тест"));
    EXPECT_FALSE(context->isStarted());
    EXPECT_TRUE(agentSessions->sessions().isEmpty());
    EXPECT_TRUE(logWatch.roots().isEmpty());
    controller.reset();
    liveSessions.setLogSessions(nullptr);
    agentSessions.reset();
}

TEST_F(VoiceLayerControllerTest, WithoutATokenTheLayerShowsWhyAndLeavesConnecting)
{
    signedIn = false;
    make().start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::standby));
    ASSERT_TRUE(model().notice().has_value());
    EXPECT_EQ(model().notice()->text, SpeechRecordingService::kNoTokenMessage);
    EXPECT_EQ(model().lastError(), SpeechRecordingService::kNoTokenMessage);
    // Waiting in standby means listening for the voice, which tries again.
    EXPECT_TRUE(wake->isArmed());
    EXPECT_EQ(model().islandText(), QStringLiteral("Жду — просто заговорите или нажмите"));
}

// With no microphone at all the voice cannot wake the layer either: the island says what to do
// instead of inviting the user to speak.
TEST_F(VoiceLayerControllerTest, WithoutAMicrophoneTheIslandSaysWhatToDo)
{
    signedIn = false;
    wakeMicrophone->setStartError(QStringLiteral("нет устройства"));
    make().start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::standby));
    EXPECT_FALSE(wake->isArmed());
    EXPECT_EQ(model().islandText(),
              QStringLiteral("Микрофон не включился — проверьте его и нажмите, чтобы начать снова"));
}

// Switched off while it speaks an answer, the layer says no more, falls back on no other voice,
// and acknowledges the answer it cut off, once, before its link to the assistant closes.
TEST_F(VoiceLayerControllerTest, AStoppedLayerSpeaksNoMoreButAcknowledgesTheSpeechItCutOff)
{
    AssistantPeer::Script answers;
    answers.answer = [](const QJsonObject&) {
        QJsonObject speak = AssistantPeer::speak(QStringLiteral("Длинный ответ"));
        speak.insert(QStringLiteral("id"), QStringLiteral("reply-9"));
        return QList<QJsonObject>{speak};
    };
    assistantPeer.setDefaultScript(answers);
    SpeakPeer::Script stalls;
    stalls.chunks = {QByteArray(4800, 'a')};
    stalls.end = SpeakPeer::Script::End::StayOpen;
    speakPeer.setScript(stalls);
    output.setAutoPlay(false);
    auto& layer = make();
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    speakOneTurn();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::speaking));
    ASSERT_TRUE(waitForLoop([&] { return !output.chunks().isEmpty(); }));
    layer.stop(QStringLiteral("тест"));
    ASSERT_TRUE(waitForLoop([&] { return !sent(QStringLiteral("speech_done")).isEmpty(); }));
    QTest::qWait(300);
    EXPECT_EQ(model().phase(), VoiceLayerPhase::off);
    const auto done = sent(QStringLiteral("speech_done"));
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].value(QLatin1String("reply_to")).toString(), QStringLiteral("reply-9"));
    EXPECT_FALSE(done[0].value(QLatin1String("interrupted")).toBool(true));
    EXPECT_EQ(assistantPeer.connections().size(), 1);
    EXPECT_TRUE(synthesizer.spoken().isEmpty());
    EXPECT_FALSE(recorder->isRecording());
}

// The agents' scratch folder is cleaned once, a while after each stop, when they have let go of it.
TEST_F(VoiceLayerControllerTest, AStopCleansTheAgentsScratchFolderOnceAfterAWhile)
{
    auto& layer = make();
    layer.stop(QStringLiteral("не включён"));
    layer.start();
    layer.stop(QStringLiteral("тест"));
    EXPECT_EQ(scratchCleans, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scratchCleans == 1; }, 30000));
    QTest::qWait(VoiceLayerController::kScratchCleanMs);
    EXPECT_EQ(scratchCleans, 1);
}

TEST_F(VoiceLayerControllerTest, WithoutTheServerVoiceTheDesktopVoiceSpeaks)
{
    SpeakPeer::Script refuses;
    refuses.preamble = {QStringLiteral(R"({"type":"error","code":"TTS_DOWN"})")};
    speakPeer.setScript(refuses);
    auto& layer = make();
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    speakOneTurn();
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("speech_done")).size() == 1; }));
    EXPECT_EQ(synthesizer.spoken(), QStringList{QStringLiteral("Ответ: Привет")});
}

TEST_F(VoiceLayerControllerTest, ALocalAgentTakesUtterancesFollowUpsAndAnSwitchWithTheConversation)
{
    transcribe.setScript(TranscribePeer::Script{});
    QList<QPointer<ScriptedAgentBrain>> agents;
    QString kind = QStringLiteral("first");
    auto& layer = make([&]() -> std::optional<VoiceLayerController::LocalAgentChoice> {
        return VoiceLayerController::LocalAgentChoice{
            kind,
            [&]() -> std::unique_ptr<KesAgentBrain> {
                auto agent = std::make_unique<ScriptedAgentBrain>();
                agents.append(agent.get());
                return agent;
            },
            false, kind == QLatin1String("first") ? KesBrainKind::claude : KesBrainKind::grok};
    });
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    ASSERT_EQ(agents.size(), 1);
    ScriptedAgentBrain& first = *agents[0];
    EXPECT_EQ(first.calls->prewarms, 1);
    EXPECT_TRUE(assistantPeer.connections().isEmpty());
    EXPECT_EQ(model().islandText(), QStringLiteral("Говорите — передам Claude"));

    layer.sendTyped(QStringLiteral("Сделай отчёт"));
    layer.sendTyped(QStringLiteral("и таблицу"));
    EXPECT_EQ(first.utterances, QStringList{QStringLiteral("Сделай отчёт")});
    EXPECT_EQ(first.followUps, QStringList{QStringLiteral("и таблицу")});
    EXPECT_TRUE(model().agentWorking());
    EXPECT_EQ(model().islandText(), QStringLiteral("Claude работает — можно говорить"));

    first.step(QStringLiteral("читаю файлы\nвторая строка"));
    ASSERT_TRUE(model().notice().has_value());
    EXPECT_EQ(model().notice()->text, QStringLiteral("читаю файлы"));

    kind = QStringLiteral("second");
    ASSERT_TRUE(layer.switchAgent());
    ASSERT_EQ(agents.size(), 2);
    EXPECT_EQ(first.calls->interrupts, 1);
    EXPECT_EQ(first.calls->cancels, 1);
    ScriptedAgentBrain& second = *agents[1];
    EXPECT_EQ(second.calls->prewarms, 1);
    ASSERT_EQ(second.utterances.size(), 1);
    EXPECT_TRUE(second.utterances[0].endsWith(QStringLiteral("\n\nРеплика пользователя: Сделай отчёт")));
    EXPECT_TRUE(
        second.utterances[0].contains(QStringLiteral("до этого отвечал Claude Code, теперь ты (Grok)")));
    first.step(QStringLiteral("шаг старого агента"));
    EXPECT_EQ(model().notice()->text, QStringLiteral("Теперь отвечает Grok"));

    second.answer(QStringLiteral("Отчёт готов"));
    ASSERT_TRUE(waitForLoop([&] { return speakPeer.connections().size() == 1; }));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    QStringList users;
    QStringList answers;
    for (const auto& turn : model().turns()) {
        users << turn.user;
        answers << turn.assistant;
    }
    EXPECT_EQ(users, (QStringList{QStringLiteral("и таблицу"), QStringLiteral("Сделай отчёт")}));
    EXPECT_EQ(answers, (QStringList{QStringLiteral("…"), QStringLiteral("Отчёт готов")}));
    EXPECT_EQ(speakPeer.connections()[0].texts, QStringList{QStringLiteral("Отчёт готов")});
    EXPECT_FALSE(model().agentWorking());
}

} // namespace

namespace {

QJsonObject pushed(const QString& type, std::initializer_list<std::pair<const char*, QJsonValue>> fields = {})
{
    QJsonObject command{{QStringLiteral("type"), type}};
    for (const auto& [key, value] : fields)
        command.insert(QLatin1StringView(key), value);
    return command;
}

// Speech the assistant pushes: before the user has said anything it pre-empts the turn; while the
// layer speaks it waits its turn; each is logged as "— агент —", spoken in order and acknowledged
// with its own id (an empty one too), after which the user has the turn. "silence" cuts a speech
// off, which is acknowledged all the same.
TEST_F(VoiceLayerControllerTest, PushedSpeechPreemptsAnUnspokenTurnQueuesBehindSpeechAndCanBeSilenced)
{
    transcribe.setScript(TranscribePeer::Script{});
    output.setAutoPlay(false);
    auto& layer = make();
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    ASSERT_TRUE(waitForLoop([&] { return assistant->state() == AssistantClient::State::Connected; }));

    assistantPeer.push(0, pushed(QStringLiteral("speak"),
                                 {{"id", QStringLiteral("p1")}, {"text", QStringLiteral("Первое")}}));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::speaking));
    EXPECT_FALSE(recorder->isRecording());
    ASSERT_TRUE(waitForLoop([&] { return !output.chunks().isEmpty(); }));
    assistantPeer.push(0, pushed(QStringLiteral("speak"),
                                 {{"id", QStringLiteral("p2")}, {"text", QStringLiteral("Второе")}}));
    assistantPeer.push(0, pushed(QStringLiteral("speak"), {{"text", QStringLiteral("Третье")}}));
    ASSERT_TRUE(waitForLoop([&] {
        output.finishPlaying();
        return sent(QStringLiteral("speech_done")).size() == 3;
    }));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    QStringList acknowledged;
    for (const auto& done : sent(QStringLiteral("speech_done")))
        acknowledged.append(done.value(QLatin1String("reply_to")).toString(QStringLiteral("absent")));
    EXPECT_EQ(acknowledged, (QStringList{QStringLiteral("p1"), QStringLiteral("p2"), QString()}));
    QStringList spoken;
    for (const auto& connection : speakPeer.connections())
        spoken += connection.texts;
    EXPECT_EQ(spoken,
              (QStringList{QStringLiteral("Первое"), QStringLiteral("Второе"), QStringLiteral("Третье")}));
    ASSERT_EQ(model().turns().size(), 3);
    for (const auto& turn : model().turns())
        EXPECT_EQ(turn.user, QStringLiteral("— агент —"));
    EXPECT_TRUE(model().yourTurn());
    EXPECT_TRUE(recorder->isRecording());

    const auto chunksBefore = output.chunks().size();
    assistantPeer.push(0, pushed(QStringLiteral("speak"),
                                 {{"id", QStringLiteral("p4")}, {"text", QStringLiteral("Длинное")}}));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::speaking));
    const int stops = output.stopCount();
    ASSERT_TRUE(waitForLoop([&] { return output.chunks().size() > chunksBefore; }));
    assistantPeer.push(0, pushed(QStringLiteral("silence")));
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("speech_done")).size() == 4; }));
    EXPECT_GT(output.stopCount(), stops);
    EXPECT_EQ(sent(QStringLiteral("speech_done"))[3].value(QLatin1String("reply_to")).toString(),
              QStringLiteral("p4"));
    EXPECT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    EXPECT_TRUE(synthesizer.spoken().isEmpty());
}

} // namespace

namespace {

TEST(VoiceLogTextTest, SecretsAreMaskedAndLogLinesBounded)
{
    struct Case
    {
        QString text;
        QString masked;
    };
    const QList<Case> cases = {
        {QStringLiteral("ключ ghp_1234567890abcdefghijKLMN готов"), QStringLiteral("ключ ••• готов")},
        {QStringLiteral("карта 4111 1111 1111 1111, срок"), QStringLiteral("карта •••, срок")},
        {QStringLiteral("пин 1234"), QStringLiteral("пин •••")},
        {QStringLiteral("в 12 часов"), QStringLiteral("в 12 часов")},
        {QStringLiteral("длиннющееслововсемпонятное без цифр"),
         QStringLiteral("длиннющееслововсемпонятное без цифр")},
        {QStringLiteral("строка\nвторая"), QStringLiteral("строка вторая")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VoiceLogText::masked(c.text), c.masked) << c.text.toStdString();
    const QString bounded = VoiceLogText::masked(QString(500, QLatin1Char('a')) + QStringLiteral(" x"));
    EXPECT_EQ(bounded.size(), VoiceLogText::kLimit + 1);
}

} // namespace

namespace {

// The window in front, set by the test.
class FocusedWindow : public ActiveWindowTracker
{
public:
    bool start() override { return true; }
    void stop() override {}
    std::optional<ActiveWindowInfo> activeWindow() const override { return window; }

    void show(const QString& desktopId, const QString& title)
    {
        ActiveWindowInfo info;
        info.desktopId = desktopId;
        info.wmClassName = desktopId;
        info.title = title;
        window = info;
        emit activeWindowChanged();
    }

    std::optional<ActiveWindowInfo> window;
};

class VoiceLayerFocusTest : public VoiceLayerControllerTest
{};

TEST_F(VoiceLayerFocusTest, TheWindowInFrontNamesTheTurnsAndReachesTheAssistantOnlyWhileOn)
{
    transcribe.setScript(TranscribePeer::Script{});
    FocusedWindow focused;
    focused.show(QStringLiteral("org.example.Editor"), QStringLiteral("отчёт.odt"));
    make({}, &focused);

    focused.show(QStringLiteral("org.example.Browser"), QStringLiteral("секретная вкладка"));
    QTest::qWait(2 * FocusContext::kSettleMs);
    EXPECT_TRUE(assistantPeer.connections().isEmpty());

    controller->start();
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("focus")).size() == 1; }));
    EXPECT_EQ(sent(QStringLiteral("focus"))[0].value(QLatin1String("window_title")).toString(),
              QStringLiteral("секретная вкладка"));
    focused.show(QStringLiteral("org.example.Editor"), QStringLiteral("отчёт.odt"));
    focused.show(QStringLiteral("org.example.Editor"), QStringLiteral("отчёт.odt"));
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("focus")).size() == 2; }));
    EXPECT_EQ(model().focusContextKey(), QStringLiteral("org.example.Editor"));
    controller->sendTyped(QStringLiteral("что здесь?"));
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("utterance")).size() == 1; }));
    EXPECT_EQ(sent(QStringLiteral("utterance"))[0]
                  .value(QLatin1String("focus"))
                  .toObject()
                  .value(QLatin1String("context_key"))
                  .toString(),
              QStringLiteral("org.example.Editor"));
    QTest::qWait(2 * FocusContext::kSettleMs);
    EXPECT_EQ(sent(QStringLiteral("focus")).size(), 2);
}

} // namespace

namespace {

TEST_F(VoiceLayerControllerTest, MuteParksTheLayerAndStopEndsTheMostSpecificThing)
{
    transcribe.setScript(TranscribePeer::Script{});
    QPointer<ScriptedAgentBrain> agent;
    auto& layer = make([&]() -> std::optional<VoiceLayerController::LocalAgentChoice> {
        return VoiceLayerController::LocalAgentChoice{QStringLiteral("test"),
                                                      [&]() -> std::unique_ptr<KesAgentBrain> {
                                                          auto made = std::make_unique<ScriptedAgentBrain>();
                                                          agent = made.get();
                                                          return made;
                                                      }};
    });
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));

    layer.toggleMute();
    EXPECT_EQ(model().phase(), VoiceLayerPhase::standby);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(model().islandText(), QStringLiteral("Микрофон выключен — включите, чтобы говорить"));
    layer.resumeListening();
    EXPECT_EQ(model().phase(), VoiceLayerPhase::standby);
    layer.toggleMute();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));

    layer.sendTyped(QStringLiteral("долгая задача"));
    ASSERT_TRUE(agent && agent->waiting());
    layer.stopTapped();
    EXPECT_EQ(agent->calls->interrupts, 1);
    EXPECT_TRUE(layer.isActive());
    ASSERT_TRUE(waitForLoop([&] { return !model().agentWorking(); }));
    EXPECT_EQ(model().turns().last().assistant, QStringLiteral("Остановил."));

    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    layer.stopTapped();
    EXPECT_FALSE(layer.isActive());
    EXPECT_EQ(agent->calls->cancels, 1);
}

} // namespace

namespace {

// The local agent chosen in the settings (in the orchestrator role or alone) with background
// tasks whose executors are agents of the tests' own, and the terminal tool those agents call.
class VoiceLayerTasksTest : public VoiceLayerControllerTest
{
protected:
    void SetUp() override
    {
        VoiceLayerControllerTest::SetUp();
        transcribe.setScript(TranscribePeer::Script{});
        manager =
            std::make_unique<KesTaskManager>([this](KesBrainKind kind) -> std::unique_ptr<KesAgentBrain> {
                executorKinds.append(kind);
                auto executor = std::make_unique<ScriptedAgentBrain>();
                executors.append(executor.get());
                return executor;
            });
        tasks = manager.get();
        work = std::make_unique<AgentToolWork>(AgentToolWork::Parts{
            liveSessions, desktopTools, [] { return QDateTime::currentDateTimeUtc(); },
            [](std::chrono::milliseconds pause) { return pauseFor(pause); }, ToolWatchTiming{}});
        tool = std::make_unique<TerminalToolServer>(*work);
    }

    void TearDown() override
    {
        VoiceLayerControllerTest::TearDown();
        controller.reset();
    }

    VoiceLayerController& makeLayer()
    {
        auto& layer = make([this]() -> std::optional<VoiceLayerController::LocalAgentChoice> {
            return VoiceLayerController::LocalAgentChoice{
                orchestrator ? QStringLiteral("grok/orchestrator") : QStringLiteral("grok/solo"),
                [this]() -> std::unique_ptr<KesAgentBrain> {
                    auto agent = std::make_unique<ScriptedAgentBrain>();
                    agents.append(agent.get());
                    return agent;
                },
                orchestrator, KesBrainKind::grok};
        });
        layer.setTerminalTool(work.get());
        return layer;
    }

    QString task(const QString& sub, const QString& text)
    {
        return QCoro::waitFor(
            tool->handle(TerminalToolRequest{QStringLiteral("task"), sub, text, std::nullopt}));
    }

    bool spoke(const QString& text) const
    {
        for (const auto& connection : speakPeer.connections()) {
            if (connection.texts.contains(text))
                return true;
        }
        return synthesizer.spoken().contains(text);
    }

    bool orchestrator = true;
    NoDesktopTools desktopTools;
    std::unique_ptr<KesTaskManager> manager;
    std::unique_ptr<AgentToolWork> work;
    std::unique_ptr<TerminalToolServer> tool;
    QList<QPointer<ScriptedAgentBrain>> agents;
    QList<QPointer<ScriptedAgentBrain>> executors;
    QList<KesBrainKind> executorKinds;
};

TEST_F(VoiceLayerTasksTest, AnOrchestratorsTaskRunsOnAnExecutorAndItsResultReachesTheConversation)
{
    auto& layer = makeLayer();
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    ASSERT_EQ(agents.size(), 1);
    EXPECT_EQ(work->tasks(), manager.get());

    const QString started = task(QStringLiteral("start"), QStringLiteral("Собери проект и прогони тесты"));
    EXPECT_TRUE(started.startsWith(QStringLiteral("Задача 1 запущена"))) << started.toStdString();
    ASSERT_EQ(executors.size(), 1);
    EXPECT_EQ(executorKinds, QList<KesBrainKind>{KesBrainKind::grok});
    EXPECT_EQ(executors[0]->utterances, QStringList{QStringLiteral("Собери проект и прогони тесты")});
    EXPECT_EQ(model().runningTasks(), 1);
    EXPECT_EQ(model().islandText(), QStringLiteral("Задач в работе: 1 — можно говорить"));

    executors[0]->step(QStringLiteral("собираю"));
    ASSERT_TRUE(model().notice().has_value());
    EXPECT_EQ(model().notice()->text, QStringLiteral("Задача 1: собираю"));

    ASSERT_TRUE(executors[0]->answer(QStringLiteral("Сборка прошла, тесты зелёные.")));
    ASSERT_TRUE(waitForLoop([&] { return model().runningTasks() == 0; }));
    ASSERT_EQ(agents[0]->injected.size(), 1);
    EXPECT_EQ(agents[0]->injected[0],
              QStringLiteral("[Kestro] Задача 1 «Собери проект и прогони тесты» завершена. Итог исполнителя: "
                             "Сборка прошла, тесты зелёные."));

    // The stop button first stops the background tasks and says so; the layer stays on.
    task(QStringLiteral("start"), QStringLiteral("Обнови зависимости"));
    ASSERT_EQ(executors.size(), 2);
    EXPECT_EQ(model().runningTasks(), 1);
    layer.stopTapped();
    EXPECT_TRUE(layer.isActive());
    EXPECT_EQ(model().runningTasks(), 0);
    EXPECT_EQ(executors[1]->calls->interrupts, 1);
    ASSERT_TRUE(waitForLoop([&] { return spoke(QStringLiteral("Остановил фоновые задачи.")); }));

    // Switching the layer off ends every task and their executors' conversations.
    task(QStringLiteral("start"), QStringLiteral("Почисти логи"));
    ASSERT_EQ(executors.size(), 3);
    layer.stop(QStringLiteral("тест"));
    EXPECT_EQ(executors[2]->calls->interrupts, 1);
    EXPECT_GE(executors[2]->calls->cancels, 1);
    EXPECT_FALSE(executors[2]->waiting());
    EXPECT_TRUE(manager->tasks().isEmpty());
    EXPECT_EQ(model().runningTasks(), 0);
    EXPECT_EQ(agents[0]->injected.size(), 1);
}

TEST_F(VoiceLayerTasksTest, AloneTheAgentHasNoTasksButKeepsThoseStillRunningAfterASwitch)
{
    orchestrator = false;
    auto& layer = makeLayer();
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    EXPECT_EQ(work->tasks(), nullptr);
    EXPECT_EQ(task(QStringLiteral("start"), QStringLiteral("Собери проект")),
              QStringLiteral("ошибка: фоновые задачи доступны, только когда Kes включён в режиме собеседника "
                             "с исполнителями"));
    EXPECT_TRUE(executors.isEmpty());
    layer.stop(QStringLiteral("тест"));

    orchestrator = true;
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    ASSERT_EQ(agents.size(), 2);
    task(QStringLiteral("start"), QStringLiteral("Собери проект"));
    ASSERT_EQ(executors.size(), 1);

    // Back to a lone agent while the task runs: its result still comes, to the new agent, after
    // the hand-over that names the task.
    orchestrator = false;
    ASSERT_TRUE(layer.switchAgent());
    ASSERT_EQ(agents.size(), 3);
    EXPECT_EQ(work->tasks(), manager.get());
    ASSERT_TRUE(model().notice().has_value());
    EXPECT_EQ(model().notice()->text, QStringLiteral("Теперь отвечает Grok"));
    EXPECT_EQ(model().agentName(), QStringLiteral("Grok"));
    ASSERT_TRUE(executors[0]->answer(QStringLiteral("Готово.")));
    ASSERT_TRUE(waitForLoop([&] { return !agents[2]->injected.isEmpty(); }));
    ASSERT_EQ(agents[2]->injected.size(), 1);
    const QString injected = agents[2]->injected[0];
    EXPECT_TRUE(
        injected.startsWith(QStringLiteral("[Kestro] Смена агента посреди разговора: до этого отвечал Grok, "
                                           "теперь ты (Grok).")))
        << injected.toStdString();
    EXPECT_TRUE(injected.contains(QStringLiteral("Фоновые задачи")));
    EXPECT_TRUE(injected.contains(QStringLiteral("1 «Собери проект» — работает")));
    EXPECT_TRUE(injected.endsWith(
        QStringLiteral("\n\n[Kestro] Задача 1 «Собери проект» завершена. Итог исполнителя: Готово.")));
    EXPECT_TRUE(agents[1]->injected.isEmpty());

    // Back to the orchestrator: it answers as Kes, on the agent of the settings.
    orchestrator = true;
    ASSERT_TRUE(layer.switchAgent());
    ASSERT_TRUE(model().notice().has_value());
    EXPECT_EQ(model().notice()->text, QStringLiteral("Теперь отвечает Kes на Grok"));
    EXPECT_EQ(model().agentName(), QStringLiteral("Kes"));
}

} // namespace

namespace {

// A terminal hosting coding agents, their session logs in a temporary folder and the window in
// front, all set by the test; finished agent turns are handed out at once.
class VoiceLayerSessionsTest : public VoiceLayerControllerTest
{
protected:
    static constexpr qint32 kTerminal = 4321;

    void SetUp() override
    {
        VoiceLayerControllerTest::SetUp();
        transcribe.setScript(TranscribePeer::Script{});
        agentSessions = std::make_unique<AgentSessionWatcher>(
            logWatch, AgentSessionWatcher::Options{
                          logs.path(), {}, [](std::function<void()> fire) -> std::function<void()> {
                              QTimer::singleShot(0, std::move(fire));
                              return [] {};
                          }});
    }

    void TearDown() override
    {
        VoiceLayerControllerTest::TearDown();
        controller.reset();
        liveSessions.setLogSessions(nullptr);
        agentSessions.reset();
    }

    // Appends one record of the agent working in /home/u/<project> to its log <project>/<file>.
    QString record(const QString& project, const QString& file, const QString& type, int second,
                   const QString& text = QStringLiteral("q"))
    {
        const QString path = appendAgentLogRecord(logs.path(), project, file, type, second, text);
        // Nothing announces the appended lines: the test does, while the logs are followed.
        if (controller && controller->isActive())
            agentSessions->changed({path});
        return path;
    }

    void show(qint32 pid, const QString& wmClass, const QString& title)
    {
        ActiveWindowInfo window;
        window.windowId = quint64(pid);
        window.pid = pid;
        window.wmClassName = wmClass;
        window.title = title;
        noWindow.setActiveWindow(window);
    }

    QTemporaryDir logs;
    FakeFileWatch logWatch;
    QHash<QString, qint32>& hosts = agentHosts.agents;
};

TEST_F(VoiceLayerSessionsTest, WithALocalAgentNothingOfTheDesktopReachesTheServer)
{
    record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("user"), 1);
    hosts = {{QStringLiteral("/home/u/shop"), kTerminal}};
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("shop — Konsole"));
    auto& layer = make(
        [&]() -> std::optional<VoiceLayerController::LocalAgentChoice> {
            return VoiceLayerController::LocalAgentChoice{
                QStringLiteral("test"),
                []() -> std::unique_ptr<KesAgentBrain> { return std::make_unique<ScriptedAgentBrain>(); }};
        },
        &noWindow);
    layer.start();
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("shop — Konsole 2"));
    record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("assistant"), 2,
           QStringLiteral("готово"));
    QTest::qWait(3 * FocusContext::kSettleMs);
    EXPECT_TRUE(assistantPeer.connections().isEmpty());
    EXPECT_FALSE(model().focusContextKey());
    EXPECT_TRUE(layer.focusContext().liveSessions().isEmpty());
}

// In standby the island waits while the newest coding-agent session is on a turn, and rests again
// once the agent has finished it.
TEST_F(VoiceLayerSessionsTest, InStandbyTheIslandWaitsWhileTheNewestAgentSessionWorks)
{
    constexpr qint32 kHookProcess = 902;
    signedIn = false;
    hosts = {{QStringLiteral("/home/u/api"), kTerminal}};
    agentHosts.hostOf = {{kHookProcess, kTerminal}};
    const auto hook = [&](const QString& event) {
        liveSessions.record(
            QStringLiteral("claude"),
            QStringLiteral(R"({"hook_event_name":"%1","session_id":"s1","cwd":"/home/u/api"})").arg(event),
            kHookProcess);
    };
    make({}, &noWindow).start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::standby));
    EXPECT_EQ(model().islandPhase(), IslandPhase::idle);

    hook(QStringLiteral("UserPromptSubmit"));
    ASSERT_TRUE(waitForLoop([&] { return model().islandPhase() == IslandPhase::waiting; }));
    EXPECT_EQ(model().islandText(), QStringLiteral("Жду агента…"));
    hook(QStringLiteral("Stop"));
    ASSERT_TRUE(waitForLoop([&] { return model().islandPhase() == IslandPhase::idle; }));
    EXPECT_EQ(model().islandText(), QStringLiteral("Жду — просто заговорите или нажмите"));
}

} // namespace

namespace {

TEST_F(VoiceLayerControllerTest, TheDebugEntrySwitchesTheLayerOnAndReturnsTheAnswerUnspoken)
{
    transcribe.setScript(TranscribePeer::Script{});
    auto& layer = make();
    std::optional<QString> answer;
    [](VoiceLayerController& on, std::optional<QString>& into) -> QCoro::Task<> {
        into = co_await on.debugSay(QStringLiteral("который час?"));
    }(layer, answer);
    EXPECT_TRUE(layer.isActive());
    ASSERT_TRUE(waitForLoop([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, QStringLiteral("Ответ: который час?"));
    EXPECT_EQ(sent(QStringLiteral("utterance")).size(), 1);
    EXPECT_TRUE(model().turns().isEmpty());
    EXPECT_TRUE(speakPeer.connections().isEmpty());
    EXPECT_TRUE(synthesizer.spoken().isEmpty());
}

} // namespace
