#include "ScriptedAgentBrain.h"

#include "Services/CodingAgents/Tasks/KesTaskManager.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A manager whose executors are scripted brains the test keeps hold of.
class TaskManager : public ::testing::Test
{
protected:
    TaskManager()
        : m_manager([this](KesBrainKind kind) -> std::unique_ptr<KesAgentBrain> {
              m_kinds.append(kind);
              if (m_refuse) {
                  return nullptr;
              }
              auto brain = std::make_unique<ScriptedAgentBrain>();
              m_brains.append(brain.get());
              m_calls.append(brain->calls);
              return brain;
          })
    {
        QObject::connect(&m_manager, &KesTaskManager::notified,
                         [this](const QString& text) { m_notes.append(text); });
        QObject::connect(&m_manager, &KesTaskManager::stepReported, [this](qint64 id, const QString& step) {
            m_steps.append(QString::number(id) + ':' + step);
        });
        QObject::connect(&m_manager, &KesTaskManager::runningChanged,
                         [this](int running) { m_counts.append(running); });
    }

    // Ends every executor's turn, so that no turn outlives the test.
    void TearDown() override
    {
        m_manager.shutdown();
        settle();
    }

    // Lets the turns the answers ended run on.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
    }

    void finishTurn(int brain, const QString& answer)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_brains.at(brain)->waiting(); }));
        m_brains.at(brain)->answer(answer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_manager.tasks().at(brain)->turnRunning; }));
    }

    KesTaskManager m_manager;
    QList<ScriptedAgentBrain*> m_brains;
    QList<std::shared_ptr<ScriptedAgentBrain::Calls>> m_calls;
    QList<KesBrainKind> m_kinds;
    QStringList m_notes;
    QStringList m_steps;
    QList<int> m_counts;
    bool m_refuse = false;
};

TEST_F(TaskManager, StartsATaskOnItsOwnExecutor)
{
    m_manager.agent = KesBrainKind::grok;
    EXPECT_EQ(m_manager.handle(QStringLiteral("start"), QStringLiteral("собери отчёт\nпо проекту")),
              QStringLiteral(
                  "Задача 1 запущена (исполнитель — Grok). Скажи пользователю коротко, что взялся; когда "
                  "будет итог — Kestro пришлёт уведомление."));
    ASSERT_EQ(m_brains.size(), 1);
    EXPECT_EQ(m_kinds, QList<KesBrainKind>{KesBrainKind::grok});
    EXPECT_EQ(m_brains.at(0)->taskID(), 1);
    EXPECT_EQ(m_manager.tasks().first()->title, QStringLiteral("собери отчёт по проекту"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_brains.at(0)->waiting(); }));
    EXPECT_EQ(m_brains.at(0)->utterances, QStringList{"собери отчёт\nпо проекту"});
    EXPECT_EQ(m_counts, QList<int>{1});

    m_brains.at(0)->step(QStringLiteral("читаю файлы\nи ещё"));
    EXPECT_EQ(m_steps, QStringList{"1:читаю файлы"});
    finishTurn(0, QStringLiteral("Готово: отчёт в файле."));
    EXPECT_EQ(m_notes,
              QStringList{"[Kestro] Задача 1 «собери отчёт по проекту» завершена. Итог исполнителя: Готово: "
                          "отчёт в файле."});
    EXPECT_EQ(m_manager.handle(QStringLiteral("STATUS"), QString()),
              QStringLiteral("1 «собери отчёт по проекту» — готово: Готово: отчёт в файле."));
    EXPECT_EQ(m_manager.handle(QStringLiteral("result"), QStringLiteral("#1")),
              QStringLiteral("Задача 1 «собери отчёт по проекту»: Готово: отчёт в файле."));
}

TEST_F(TaskManager, RefusesWhatItCannotStart)
{
    EXPECT_EQ(m_manager.start(QStringLiteral(" \n ")), QStringLiteral("ошибка: пустая задача"));
    m_refuse = true;
    EXPECT_EQ(m_manager.start(QStringLiteral("x")), QStringLiteral("ошибка: агент-исполнитель недоступен"));
    m_refuse = false;
    for (int i = 0; i < 4; ++i) {
        m_manager.start(QStringLiteral("задача %1").arg(i));
    }
    EXPECT_EQ(
        m_manager.start(QStringLiteral("пятая")),
        QStringLiteral("ошибка: уже 4 задачи в работе — дождись или останови одну (task stop <номер>)"));
    finishTurn(0, QStringLiteral("ВОПРОС: какой формат?"));
    EXPECT_EQ(m_manager.tasks().first()->state,
              (KesTask::State{KesTask::Phase::waiting, QStringLiteral("какой формат?")}));
    EXPECT_EQ(m_manager.handle(QStringLiteral("start"), QStringLiteral("пятая")).left(9),
              QStringLiteral("Задача 5 "));
    EXPECT_EQ(m_manager.handle(QStringLiteral("add"), QStringLiteral("9 текст")),
              QStringLiteral("ошибка: укажи номер задачи — task add <номер> \"<текст>\""));
    EXPECT_EQ(m_manager.handle(QStringLiteral("add"), QStringLiteral("№1")),
              QStringLiteral("ошибка: пустое уточнение"));
    EXPECT_EQ(m_manager.handle(QStringLiteral("stop"), QString()),
              QStringLiteral("ошибка: укажи номер задачи — task stop <номер>"));
    EXPECT_TRUE(m_manager.handle(QStringLiteral("nope"), QString())
                    .startsWith(QStringLiteral("kestro-terminal task start")));
}

TEST_F(TaskManager, JudgesAnswersAsQuestionsFailuresOrResults)
{
    struct Case
    {
        const char* answer;
        KesTask::State state;
    };
    const Case cases[] = {
        {"Сделал.\n   вопрос: какой цвет?", {KesTask::Phase::waiting, QStringLiteral("какой цвет?")}},
        {"ВОПРОС:\nВОПРОС: второй", {KesTask::Phase::done, {}}},
        {"Увы, ЗАКОНЧИЛСЯ ЛИМИТ запросов", {KesTask::Phase::failed, {}}},
        {"Не нашёл Grok на этом компьютере", {KesTask::Phase::failed, {}}},
        {"Всё готово", {KesTask::Phase::done, {}}},
    };
    int index = 0;
    for (const Case& c : cases) {
        m_manager.start(QStringLiteral("t"));
        finishTurn(index, QString::fromUtf8(c.answer));
        EXPECT_EQ(m_manager.tasks().at(index)->state, c.state) << c.answer;
        ++index;
    }
}

TEST_F(TaskManager, ContinuesStopsAndShutsDown)
{
    m_manager.start(QStringLiteral("первая"));
    finishTurn(0, QStringLiteral("ВОПРОС: куда?"));
    EXPECT_EQ(m_manager.handle(QStringLiteral("add"), QStringLiteral("1 в папку")),
              QStringLiteral("Задача 1 продолжена с уточнением."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_brains.at(0)->waiting(); }));
    EXPECT_EQ(m_brains.at(0)->utterances.last(), QStringLiteral("в папку"));
    EXPECT_EQ(m_manager.handle(QStringLiteral("add"), QStringLiteral("1 ещё")),
              QStringLiteral("Уточнение передано в задачу 1."));
    EXPECT_EQ(m_brains.at(0)->followUps, QStringList{"ещё"});

    EXPECT_EQ(m_manager.handle(QStringLiteral("stop"), QStringLiteral("1")),
              QStringLiteral("Задача 1 остановлена."));
    EXPECT_EQ(m_calls.at(0)->interrupts, 1);
    EXPECT_EQ(m_calls.at(0)->cancels, 1);
    settle();
    EXPECT_EQ(m_manager.tasks().at(0)->state.phase, KesTask::Phase::stopped);
    EXPECT_EQ(m_notes.size(), 1);
    EXPECT_EQ(m_manager.handle(QStringLiteral("add"), QStringLiteral("1 x")),
              QStringLiteral("Задача 1 остановлена — запусти новую."));

    m_manager.start(QStringLiteral("вторая"));
    finishTurn(1, QStringLiteral("итог"));
    EXPECT_EQ(m_manager.handle(QStringLiteral("stop"), QStringLiteral("2")),
              QStringLiteral("Задача 2 остановлена."));
    EXPECT_EQ(m_manager.tasks().at(1)->state.phase, KesTask::Phase::done);
    m_brains.at(1)->answerUnasked(QStringLiteral("поздний итог"));
    EXPECT_EQ(m_notes.last(),
              QStringLiteral("[Kestro] Задача 2 «вторая» завершена. Итог исполнителя: поздний итог"));

    m_manager.start(QStringLiteral("третья"));
    m_manager.shutdown();
    EXPECT_TRUE(m_manager.tasks().isEmpty());
    EXPECT_EQ(m_calls.at(2)->interrupts, 1);
    EXPECT_GE(m_calls.at(1)->cancels, 1);
    m_manager.start(QStringLiteral("снова"));
    EXPECT_EQ(m_manager.tasks().first()->id, 1);
}

TEST_F(TaskManager, WaitsForTerminalSessions)
{
    m_manager.start(QStringLiteral("спроси api"));
    m_manager.hold(1, QStringLiteral("api"));
    EXPECT_EQ(m_steps.last(), QStringLiteral("1:жду ответа «api»"));
    finishTurn(0, QStringLiteral("отправил"));
    const auto first = m_manager.tasks().at(0);
    EXPECT_EQ(first->state.phase, KesTask::Phase::working);
    EXPECT_EQ(KesTaskManager::describe(*first), QStringLiteral("ждёт ответа сессии «api» в терминале"));
    EXPECT_TRUE(m_notes.isEmpty());
    m_manager.release(1, QStringLiteral("api"));
    EXPECT_EQ(first->state.phase, KesTask::Phase::done);
    EXPECT_EQ(m_notes, QStringList{"[Kestro] Задача 1 «спроси api» завершена. Итог исполнителя: отправил"});
    EXPECT_FALSE(m_manager.sessionReplied(1, QStringLiteral("api"), QStringLiteral("x")));

    m_manager.start(QStringLiteral("спроси web"));
    m_manager.hold(2, QStringLiteral("web"));
    finishTurn(1, QStringLiteral("отправил"));
    EXPECT_TRUE(m_manager.sessionReplied(2, QStringLiteral("web"), QStringLiteral("сессия ответила")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_brains.at(1)->waiting(); }));
    EXPECT_TRUE(m_brains.at(1)->utterances.last().startsWith(
        QStringLiteral("[Kestro] сессия ответила\nОтчитайся итогом задачи: что ответила сессия, коротко. ")));
}

TEST(TaskTexts, SplitTitleDescribeAndShorten)
{
    using Split = std::pair<std::optional<qint64>, QString>;
    EXPECT_EQ(KesTaskManager::splitID(QStringLiteral("3 текст")), (Split{3, "текст"}));
    EXPECT_EQ(KesTaskManager::splitID(QStringLiteral(" #3  x ")), (Split{3, "x"}));
    EXPECT_EQ(KesTaskManager::splitID(QStringLiteral("№3 x")), (Split{3, "x"}));
    EXPECT_EQ(KesTaskManager::splitID(QStringLiteral("3")), (Split{3, ""}));
    EXPECT_EQ(KesTaskManager::splitID(QStringLiteral("abc def ")), (Split{std::nullopt, "abc def"}));
    EXPECT_EQ(KesTaskManager::splitID(QString()), (Split{std::nullopt, ""}));

    EXPECT_EQ(KesTaskManager::title(QStringLiteral("я").repeated(60)), QStringLiteral("я").repeated(60));
    EXPECT_EQ(KesTaskManager::title(QStringLiteral("я").repeated(61)),
              QStringLiteral("я").repeated(60) + "…");
    EXPECT_EQ(KesTaskManager::firstSentences(QStringLiteral("Раз. Два три четыре"), 12),
              QStringLiteral("Раз."));
    EXPECT_EQ(KesTaskManager::firstSentences(QStringLiteral("абвгд"), 3), QStringLiteral("абв…"));

    KesTask task(1, QStringLiteral("t"), nullptr, KesBrainKind::claude);
    EXPECT_EQ(KesTaskManager::describe(task, task.startedAt.addSecs(75)), QStringLiteral("работает 1:15"));
    task.step = QStringLiteral("читаю");
    EXPECT_EQ(KesTaskManager::describe(task, task.startedAt.addSecs(3725)),
              QStringLiteral("работает 62:05, сейчас: читаю"));
}

} // namespace
