/*
 * Exercises the voice layer together with local agents, background tasks and coding-agent
 * sessions, on two fixtures that extend VoiceLayerControllerTest. In the first, a request goes
 * through the terminal tool to the task manager, which creates an executor; the executor's answer
 * comes back as text injected into the agent of the conversation. In the second, session logs,
 * hook events and the window in front are set by the test, which then looks at the island and at
 * the server's connections. Fixture state such as orchestrator, signedIn or the schedulers is set
 * before the call that is meant to use it.
 */
#include "VoiceLayerLoopFixture.h"

#include "ContextEngineOnFakes.h"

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
        // The manager owns the executors this factory returns. The test keeps only QPointers to
        // them, which turn null when an executor is destroyed, and finds them by order of
        // creation: executors[0] ran the first task.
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
        // The controller is a member of the base class, and base members outlive those declared
        // here. Without the reset it would still exist while manager and work are destroyed,
        // although it was given a raw pointer to work.
        VoiceLayerControllerTest::TearDown();
        controller.reset();
    }

    VoiceLayerController& makeLayer()
    {
        // The choice is a callback that reads orchestrator each time it is called, so a test
        // changes the flag and then calls start() or switchAgent() to get the other role. The two
        // roles also have different identifiers, "grok/orchestrator" and "grok/solo".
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
        // Goes through the same request form as the terminal tool and returns its reply, which is
        // also where a refusal shows up as text.
        return QCoro::waitFor(
            tool->handle(TerminalToolRequest{QStringLiteral("task"), sub, text, std::nullopt}));
    }

    bool spoke(const QString& text) const
    {
        // A sentence may come from the server voice or from the desktop synthesiser, so both
        // records are searched.
        for (const auto& connection : speakPeer.connections()) {
            if (connection.texts.contains(text))
                return true;
        }
        return synthesizer.spoken().contains(text);
    }

    bool orchestrator = true;
    NoDesktopTools desktopTools;
    std::unique_ptr<KesTaskManager> manager;
    // Members are destroyed from the last to the first: tool goes before the work it refers to,
    // and work before desktopTools.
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
    // The executor is of the kind named in the agent choice, grok, not a fixed one.
    EXPECT_EQ(executorKinds, QList<KesBrainKind>{KesBrainKind::grok});
    EXPECT_EQ(executors[0]->utterances, QStringList{QStringLiteral("Собери проект и прогони тесты")});
    EXPECT_EQ(model().runningTasks(), 1);
    EXPECT_EQ(model().islandText(), QStringLiteral("Задач в работе: 1 — можно говорить"));

    executors[0]->step(QStringLiteral("собираю"));
    ASSERT_TRUE(model().notice().has_value());
    EXPECT_EQ(model().notice()->text, QStringLiteral("Задача 1: собираю"));

    ASSERT_TRUE(executors[0]->answer(QStringLiteral("Сборка прошла, тесты зелёные.")));
    // The answer travels back through coroutines, so the count and the injected text are ready
    // only after the event loop has run.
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
    // Stopping through the button interrupts the running executor, whereas the layer itself
    // remains active, as checked above.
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
    // Still the one injection from the first task: the two tasks that were stopped report nothing
    // to the agent.
    EXPECT_EQ(agents[0]->injected.size(), 1);
}

TEST_F(VoiceLayerTasksTest, AloneTheAgentHasNoTasksButKeepsThoseStillRunningAfterASwitch)
{
    orchestrator = false;
    auto& layer = makeLayer();
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    // Without the orchestrator role the tool has no task manager at all, which is why the start
    // below is refused and no executor is created.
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
    // The refused start used up neither an executor nor a number, so this task is executors[0] and
    // is called "1" below.
    ASSERT_EQ(executors.size(), 1);

    // Back to a lone agent while the task runs: its result still comes, to the new agent, after
    // the hand-over that names the task.
    orchestrator = false;
    ASSERT_TRUE(layer.switchAgent());
    ASSERT_EQ(agents.size(), 3);
    // In contrast to the lone start above, the manager stays attached here because a task is still
    // running.
    EXPECT_EQ(work->tasks(), manager.get());
    ASSERT_TRUE(model().notice().has_value());
    EXPECT_EQ(model().notice()->text, QStringLiteral("Теперь отвечает Grok"));
    EXPECT_EQ(model().agentName(), QStringLiteral("Grok"));
    ASSERT_TRUE(executors[0]->answer(QStringLiteral("Готово.")));
    ASSERT_TRUE(waitForLoop([&] { return !agents[2]->injected.isEmpty(); }));
    // Hand-over and result arrive as one injected text, divided by a blank line. The hand-over
    // still lists the task as "работает", since it tells the state at the switch, while the ending
    // reports it as finished.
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
    // The agent that started the task gets nothing: the result goes to whichever agent answers
    // when it arrives.
    EXPECT_TRUE(agents[1]->injected.isEmpty());

    // Back to the orchestrator: it answers as Kes, on the agent of the settings.
    orchestrator = true;
    ASSERT_TRUE(layer.switchAgent());
    ASSERT_TRUE(model().notice().has_value());
    EXPECT_EQ(model().notice()->text, QStringLiteral("Теперь отвечает Kes на Grok"));
    // The role decides the name shown: "Kes" as orchestrator and "Grok" alone, though both run on
    // the same kind of agent.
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
        // The last option replaces the watcher's timing: each callback is posted to the event loop
        // with no delay, so it runs only while a test is waiting. The function handed back does
        // nothing, so a posted callback cannot be withdrawn.
        agentSessions = std::make_unique<AgentSessionWatcher>(
            logWatch, AgentSessionWatcher::Options{
                          logs.path(), {}, [](std::function<void()> fire) -> std::function<void()> {
                              QTimer::singleShot(0, std::move(fire));
                              return [] {};
                          }});
    }

    void TearDown() override
    {
        // The order matters. The controller goes first, then liveSessions lets go of the watcher,
        // and only then is the watcher destroyed. It has to go here because it was built on
        // logWatch, which belongs to this class and is gone before the base members are.
        VoiceLayerControllerTest::TearDown();
        controller.reset();
        liveSessions.setLogSessions(nullptr);
        agentSessions.reset();
    }

    // Appends one record of the agent working in /home/u/<project> to its log <project>/<file>.
    QString record(const QString& project, const QString& file, const QString& type, int second,
                   const QString& text = QStringLiteral("q"))
    {
        // Records written before the controller is active are only put on disk.
        const QString path = appendAgentLogRecord(logs.path(), project, file, type, second, text);
        // Nothing announces the appended lines: the test does, while the logs are followed.
        if (controller && controller->isActive())
            agentSessions->changed({path});
        return path;
    }

    void show(qint32 pid, const QString& wmClass, const QString& title)
    {
        showWindow(noWindow, pid, wmClass, title);
    }

    QTemporaryDir logs;
    FakeFileWatch logWatch;
    // A reference, so assigning to hosts changes the map inside the base fixture's agentHosts.
    QHash<QString, qint32>& hosts = agentHosts.agents;
};

TEST_F(VoiceLayerSessionsTest, WithALocalAgentNothingOfTheDesktopReachesTheServer)
{
    // Both schedulers are replaced before make(), so that the controller is built on clocks that
    // the test fires by hand.
    scheduler = timers.scheduler();
    record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("user"), 1);
    hosts = {{QStringLiteral("/home/u/shop"), kTerminal}};
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("shop — Konsole"));
    focusScheduler = focusTimers.scheduler();
    auto& layer = make(
        [&]() -> std::optional<VoiceLayerController::LocalAgentChoice> {
            // Only an identifier and a factory are given; the role and kind keep their defaults.
            return VoiceLayerController::LocalAgentChoice{
                QStringLiteral("test"),
                []() -> std::unique_ptr<KesAgentBrain> { return std::make_unique<ScriptedAgentBrain>(); }};
        },
        &noWindow);
    layer.start();
    // A new window title and a new log record give the layer two reasons to report something, so
    // the empty results below are not due to a lack of events.
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("shop — Konsole 2"));
    record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("assistant"), 2,
           QStringLiteral("готово"));
    // Whatever the focus context would do on its clock happens now.
    focusTimers.fireAll(std::chrono::milliseconds(FocusContext::kSettleMs));
    focusTimers.fireAll(std::chrono::milliseconds(FocusContext::kRefreshMs));
    EXPECT_TRUE(assistantPeer.connections().isEmpty());
    EXPECT_FALSE(model().focusContextKey());
    EXPECT_FALSE(layer.focusContext().focusedSession());
}

// In standby the island waits while the newest coding-agent session is on a turn, and rests again
// once the agent has finished it.
TEST_F(VoiceLayerSessionsTest, InStandbyTheIslandWaitsWhileTheNewestAgentSessionWorks)
{
    constexpr qint32 kHookProcess = 902;
    // Signed out and with no local agent chosen, the layer settles in standby, the phase this test
    // needs.
    signedIn = false;
    hosts = {{QStringLiteral("/home/u/api"), kTerminal}};
    // Links the process that reports the hook to the terminal hosting the agent: 902 leads to
    // 4321, the same host that is set for /home/u/api.
    agentHosts.hostOf = {{kHookProcess, kTerminal}};
    const auto hook = [&](const QString& event) {
        liveSessions.record(
            QStringLiteral("claude"),
            QStringLiteral(R"({"hook_event_name":"%1","session_id":"s1","cwd":"/home/u/api"})").arg(event),
            kHookProcess);
    };
    make({}, &noWindow).start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::standby));
    // Checked before the first hook, so that the later change to waiting can be put down to it.
    EXPECT_EQ(model().islandPhase(), IslandPhase::idle);

    hook(QStringLiteral("UserPromptSubmit"));
    ASSERT_TRUE(waitForLoop([&] { return model().islandPhase() == IslandPhase::waiting; }));
    EXPECT_EQ(model().islandText(), QStringLiteral("Жду агента…"));
    // The same session s1 reports its end, so the newest session is no longer working and the
    // island returns to the standby text.
    hook(QStringLiteral("Stop"));
    ASSERT_TRUE(waitForLoop([&] { return model().islandPhase() == IslandPhase::idle; }));
    EXPECT_EQ(model().islandText(), QStringLiteral("Жду — просто заговорите или нажмите"));
}

} // namespace
