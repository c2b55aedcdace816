#include "Services/VoiceLayer/BrainRouter.h"

#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Services/VoiceLayer/ActionAdapters.h"
#include "Services/VoiceLayer/AgentVoiceBrain.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/AssistantFocus.h"

#include "AssistantPeer.h"
#include "ContextEngineOnFakes.h"
#include "ScriptedAgentBrain.h"
#include "TestServer.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kRouterCeilingMs = 20000;
const QString kRouterToken = QStringLiteral("brain-router-token-c41d");

QCoro::Task<std::optional<QString>> routerToken()
{
    co_return kRouterToken;
}

bool waitForRouter(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kRouterCeilingMs);
}

// Nothing in focus.
class NoFocus : public AssistantFocus
{
public:
    std::optional<QString> contextKey() const override { return std::nullopt; }
    std::optional<AgentSession> sessionInFront() const override { return std::nullopt; }
    QString sessionActivity(const QString&) const override { return {}; }
};

// The router between the assistant on a local peer (which answers "Ответ: " and the utterance)
// and local agents of the tests' own, chosen as the test says; what it reports is recorded.
class BrainRouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kRouterToken);
        assistant = std::make_unique<AssistantClient>(
            server.wsBaseUrl(), [] { return routerToken(); }, [] { return QStringLiteral("ru"); },
            ActionAdapters::supported(), AssistantClient::Options{});
        assistant->start();
        router = std::make_unique<BrainRouter>(BrainRouter::Collaborators{
            model, desk.engine, *assistant, focus,
            [this]() -> std::optional<BrainRouter::LocalAgentChoice> {
                ++choices;
                if (!kind)
                    return std::nullopt;
                return BrainRouter::LocalAgentChoice{*kind,
                                                     [this]() -> std::unique_ptr<KesAgentBrain> {
                                                         auto agent = std::make_unique<ScriptedAgentBrain>();
                                                         agents.append(agent.get());
                                                         return agent;
                                                     },
                                                     orchestrator, agentKind};
            },
            nullptr});
        QObject::connect(router.get(), &BrainRouter::replied,
                         [this](const QString& text, const QString& answer) {
                             replies.append(text + QStringLiteral(" → ") + answer);
                         });
        QObject::connect(router.get(), &BrainRouter::answeredUnasked,
                         [this](const QString& answer) { unasked.append(answer); });
        QObject::connect(router.get(), &BrainRouter::stepReported,
                         [this](const QString& step) { steps.append(step); });
    }

    void TearDown() override { router->stop(); }

    std::optional<BrainRouter::Answer> ask(const QString& text) { return QCoro::waitFor(router->ask(text)); }

    QList<QJsonObject> utterances() const { return peer.received(QStringLiteral("utterance")); }

    TestServer server;
    AssistantPeer peer{server};
    ContextEngineOnFakes desk;
    NoFocus focus;
    VoiceLayerModel model;
    std::unique_ptr<AssistantClient> assistant;
    std::unique_ptr<BrainRouter> router;
    std::optional<QString> kind = QStringLiteral("claude/solo");
    bool orchestrator = false;
    KesBrainKind agentKind = KesBrainKind::claude;
    int choices = 0;
    QList<QPointer<ScriptedAgentBrain>> agents;
    QStringList replies;
    QStringList unasked;
    QStringList steps;
};

// The choice is read once, when the layer switches on: every utterance of that activation goes to
// the brain chosen then. An agent of the same kind is kept from one activation to the next; another
// kind makes a new one; no choice answers through the server.
TEST_F(BrainRouterTest, TheBrainIsChosenOnceAnActivation)
{
    router->start();
    EXPECT_EQ(choices, 1);
    ASSERT_TRUE(router->usesLocalAgent());
    ASSERT_EQ(agents.size(), 1);
    EXPECT_EQ(&router->brain(), static_cast<VoiceLayerBrain*>(agents[0].data()));
    EXPECT_EQ(model.agentName(), QStringLiteral("Claude"));
    kind.reset();
    EXPECT_FALSE(ask(QStringLiteral("первая")));
    agents[0]->answer(QStringLiteral("готово"));
    ASSERT_TRUE(waitForRouter([&] { return !replies.isEmpty(); }));
    EXPECT_FALSE(ask(QStringLiteral("вторая")));
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(agents[0]->utterances, (QStringList{QStringLiteral("первая"), QStringLiteral("вторая")}));
    EXPECT_TRUE(peer.connections().isEmpty());

    // Switched on again with the same kind (as an orchestrator now): the same agent, called "Kes".
    router->stop();
    kind = QStringLiteral("claude/solo");
    orchestrator = true;
    router->start();
    EXPECT_EQ(agents.size(), 1);
    EXPECT_EQ(model.agentName(), QStringLiteral("Claude")) << "no task manager: no orchestrator";
    router->stop();
    kind = QStringLiteral("grok/solo");
    agentKind = KesBrainKind::grok;
    router->start();
    ASSERT_EQ(agents.size(), 2);
    EXPECT_EQ(model.agentName(), QStringLiteral("Grok"));

    router->stop();
    kind.reset();
    router->start();
    EXPECT_FALSE(router->usesLocalAgent());
    EXPECT_EQ(&router->brain(), static_cast<VoiceLayerBrain*>(&router->serverBrain()));
    EXPECT_EQ(model.agentName(), std::nullopt);
    const auto answer = ask(QStringLiteral("привет"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, QStringLiteral("Ответ: привет"));
    ASSERT_TRUE(answer->speakID);
    EXPECT_FALSE(answer->speakID->isEmpty());
    EXPECT_EQ(utterances().size(), 1);
    EXPECT_EQ(choices, 4);
}

// A local agent answers later: while it works a further utterance is its follow-up, recorded with
// the answer "…"; its answer comes with the utterance it answers; steps and answers nobody awaits
// come on their own; an interrupted turn answers "Остановил.".
TEST_F(BrainRouterTest, ALocalAgentAnswersLaterAndTakesFollowUps)
{
    router->start();
    ASSERT_EQ(agents.size(), 1);
    ScriptedAgentBrain& agent = *agents[0];
    EXPECT_FALSE(router->agentWorks());
    EXPECT_FALSE(ask(QStringLiteral("Сделай отчёт")));
    EXPECT_TRUE(model.agentWorking());
    EXPECT_TRUE(router->agentWorks());
    EXPECT_FALSE(ask(QStringLiteral("и таблицу")));
    EXPECT_EQ(agent.utterances, QStringList{QStringLiteral("Сделай отчёт")});
    EXPECT_EQ(agent.followUps, QStringList{QStringLiteral("и таблицу")});
    ASSERT_EQ(model.turns().size(), 1);
    EXPECT_EQ(model.turns()[0].user, QStringLiteral("и таблицу"));
    EXPECT_EQ(model.turns()[0].assistant, QStringLiteral("…"));

    agent.step(QStringLiteral("читаю файлы\nвторая строка"));
    agent.answerUnasked(QStringLiteral("таблица готова"));
    EXPECT_EQ(steps, QStringList{QStringLiteral("читаю файлы")});
    EXPECT_EQ(unasked, QStringList{QStringLiteral("таблица готова")});
    agent.answer(QStringLiteral("Отчёт готов"));
    ASSERT_TRUE(waitForRouter([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(replies, QStringList{QStringLiteral("Сделай отчёт → Отчёт готов")});
    EXPECT_FALSE(model.agentWorking());

    router->inject(QStringLiteral("[Kestro] задача 1 готова"));
    EXPECT_EQ(agent.injected, QStringList{QStringLiteral("[Kestro] задача 1 готова")});

    EXPECT_FALSE(ask(QStringLiteral("ещё раз")));
    router->interruptAgent();
    ASSERT_TRUE(waitForRouter([&] { return replies.size() == 2; }));
    EXPECT_EQ(replies[1], QStringLiteral("ещё раз → Остановил."));
    EXPECT_FALSE(router->stopTasks()) << "no background tasks";
}

// Stopped, the conversation ends: the waiting reply answers nobody, nothing is injected, and no
// switch happens.
TEST_F(BrainRouterTest, AStoppedActivationHearsNoMoreOfItsAgent)
{
    router->start();
    ASSERT_EQ(agents.size(), 1);
    ScriptedAgentBrain& agent = *agents[0];
    EXPECT_FALSE(ask(QStringLiteral("долгая работа")));
    router->stop();
    EXPECT_EQ(agent.calls->cancels, 1);
    EXPECT_FALSE(model.agentWorking());
    router->inject(QStringLiteral("отчёт задачи"));
    EXPECT_TRUE(agent.injected.isEmpty());
    EXPECT_FALSE(router->switchAgent());
    // The cancelled reply completes, to nobody.
    router->start();
    EXPECT_FALSE(ask(QStringLiteral("новая")));
    ASSERT_EQ(agent.utterances.size(), 2);
    agent.answer(QStringLiteral("ответ на новую"));
    ASSERT_TRUE(waitForRouter([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(replies, QStringList{QStringLiteral("новая → ответ на новую")});
}

// A switch retires the working agent (interrupted and let go; what it says later answers nobody)
// and hands the conversation over to the new one, which takes the pending utterance again.
TEST_F(BrainRouterTest, ASwitchHandsTheConversationToTheNewAgent)
{
    router->start();
    ASSERT_EQ(agents.size(), 1);
    QPointer<ScriptedAgentBrain> first = agents[0];
    EXPECT_FALSE(ask(QStringLiteral("Сделай отчёт")));

    kind = QStringLiteral("grok/solo");
    agentKind = KesBrainKind::grok;
    ASSERT_TRUE(router->switchAgent());
    ASSERT_EQ(agents.size(), 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->calls->interrupts, 1);
    EXPECT_EQ(first->calls->cancels, 1);
    ScriptedAgentBrain& second = *agents[1];
    EXPECT_EQ(second.calls->prewarms, 1);
    ASSERT_EQ(second.utterances.size(), 1);
    EXPECT_TRUE(second.utterances[0].endsWith(QStringLiteral("\n\nРеплика пользователя: Сделай отчёт")));
    EXPECT_TRUE(
        second.utterances[0].contains(QStringLiteral("до этого отвечал Claude Code, теперь ты (Grok)")));
    EXPECT_EQ(steps, QStringList{QStringLiteral("Теперь отвечает Grok")});
    EXPECT_EQ(model.agentName(), QStringLiteral("Grok"));
    EXPECT_TRUE(model.agentWorking());

    first->step(QStringLiteral("шаг старого агента"));
    first->answerUnasked(QStringLiteral("старый ответ"));
    EXPECT_EQ(steps.size(), 1);
    EXPECT_TRUE(unasked.isEmpty());
    second.answer(QStringLiteral("Отчёт готов"));
    ASSERT_TRUE(waitForRouter([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(replies, QStringList{QStringLiteral("Сделай отчёт → Отчёт готов")})
        << "the retired reply is dropped";

    // With nothing chosen any more, the switch does not happen.
    kind.reset();
    EXPECT_FALSE(router->switchAgent());
}

} // namespace
