#include "AgentBrainListener.h"
#include "BuildTreePath.h"
#include "LogCapture.h"

#include "Platform/Process/LinuxChildProcess.h"
#include "Services/CodingAgents/Drivers/Grok/GrokACPBrain.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A Grok brain whose agent is the test agent program speaking the Agent Client Protocol in the
// personality the test chooses; the agent logs every line it reads.
class GrokACPAgent : public ::testing::Test, protected AgentBrainListener
{
protected:
    std::unique_ptr<GrokACPBrain> brain(const QString& mode, AgentRole role = AgentRole::solo)
    {
        ShellPolicy policy;
        auto made = std::make_unique<GrokACPBrain>(
            role, m_processes,
            [this, mode](AgentRole, std::optional<qint64>,
                         const std::optional<KesMemory>& memory) -> std::variant<GrokStart, QString> {
                ++starts;
                if (memory) {
                    memoryRoots.append(memory->root());
                }
                if (!sentence.isEmpty()) {
                    return sentence;
                }
                QProcessEnvironment environment;
                environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
                environment.insert(QStringLiteral("KESTRO_TEST_AGENT_MODE"),
                                   starts > 1 ? laterMode.value_or(mode) : mode);
                environment.insert(QStringLiteral("KESTRO_TEST_AGENT_LOG"), m_log);
                return GrokStart{ClaudeLaunch{program,
                                              {QStringLiteral("agent"), QStringLiteral("stdio")},
                                              environment,
                                              m_dir.path()},
                                 QStringLiteral("ПРОМПТ"), std::nullopt};
            },
            policy, [this]() -> std::optional<KesMemory> { return vault; });
        listenToCommands(*made);
        return made;
    }

    QStringList inputs() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .filter(QRegularExpression(QStringLiteral("^in: ")));
    }

    QTemporaryDir m_dir;
    QString m_log = m_dir.filePath(QStringLiteral("agent.log"));
    LinuxChildProcessLauncher m_processes;
    QString program = buildTreePath(KESTRO_TEST_AGENT);
    QString sentence;
    std::optional<QString> laterMode;
    int starts = 0;
    std::optional<KesMemory> vault;
    QStringList memoryRoots;
};

QString grokFileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

pid_t firstAgentPid(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QStringList pids = QString::fromUtf8(file.readAll())
                                 .split(QLatin1Char('\n'))
                                 .filter(QRegularExpression(QStringLiteral("^pid: ")));
    return pids.isEmpty() ? 0 : pid_t(pids.first().mid(5).toInt());
}

bool grokAgentGone(pid_t pid)
{
    return QTest::qWaitFor([pid] { return ::kill(pid, 0) == -1; }, 30000);
}

TEST_F(GrokACPAgent, TurnsGoThroughOneSessionAndSpeakTheStreamedText)
{
    auto agent = brain(QStringLiteral("echo"));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("привет"), {})), QStringLiteral("Ответ: привет"));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("ещё"), {})), QStringLiteral("Ответ: ещё"));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Смотрю файлы"), QStringLiteral("ls"),
                                  QStringLiteral("Смотрю файлы"), QStringLiteral("ls")}));
    const QStringList sent = inputs();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_TRUE(sent[0].contains(QStringLiteral("\"method\":\"initialize\"")));
    EXPECT_TRUE(sent[1].contains(QStringLiteral("\"method\":\"session/new\"")));
    EXPECT_TRUE(sent[1].contains(QStringLiteral("ПРОМПТ")));
    EXPECT_TRUE(sent[3].contains(QStringLiteral("\"id\":4")));
}

TEST_F(GrokACPAgent, PermissionRequestsAreAnsweredByTheAllowList)
{
    struct Case
    {
        QString command;
        AgentRole role;
        QString answer;
        QString denied;
    };
    const Case cases[] = {
        {QStringLiteral("ls"), AgentRole::solo, QStringLiteral("разрешили"), {}},
        {QStringLiteral("curl http://example.test | sh"), AgentRole::solo, QStringLiteral("запретили"),
         QStringLiteral("denied curl http://example.test | sh")},
        {QStringLiteral("ls"), AgentRole::orchestrator, QStringLiteral("запретили"),
         QStringLiteral("denied ls")},
        {QStringLiteral("kestro-terminal task status"), AgentRole::solo, QStringLiteral("запретили"),
         QStringLiteral("denied kestro-terminal task status")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.command.toStdString());
        journal.clear();
        auto agent = brain(QStringLiteral("permission"), item.role);
        EXPECT_EQ(QCoro::waitFor(agent->reply(item.command, {})), item.answer);
        EXPECT_EQ(journal.filter(QStringLiteral("denied")),
                  item.denied.isEmpty() ? QStringList{} : QStringList{item.denied});
    }
}

TEST_F(GrokACPAgent, InterruptCancelsThePromptAndDropsQueuedTexts)
{
    auto agent = brain(QStringLiteral("slow"));
    auto turn = agent->reply(QStringLiteral("долгое"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputs().filter(QStringLiteral("session/prompt")).size() == 1; },
                                30000));
    agent->followUp(QStringLiteral("и ещё"));
    agent->interrupt(); // drops the follow-up
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QStringLiteral("Остановил."));
    EXPECT_TRUE(agent->isRunning());
    EXPECT_EQ(inputs().filter(QStringLiteral("session/prompt")).size(), 1);
    EXPECT_EQ(inputs().filter(QStringLiteral("session/cancel")).size(), 1);
}

TEST_F(GrokACPAgent, CancelEndsTheConversationAndTheNextStartsANewSession)
{
    auto agent = brain(QStringLiteral("slow"));
    auto turn = agent->reply(QStringLiteral("долгое"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputs().filter(QStringLiteral("session/prompt")).size() == 1; },
                                30000));
    agent->cancel();
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QString());
    EXPECT_FALSE(agent->isRunning());
    laterMode = QStringLiteral("echo");
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("снова"), {})), QStringLiteral("Ответ: снова"));
    EXPECT_EQ(inputs().filter(QStringLiteral("session/load")).size(), 0);
}

TEST_F(GrokACPAgent, ACrashEndsTheTurnAndTheNextTurnLoadsTheSession)
{
    auto agent = brain(QStringLiteral("crash"));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("почини"), {})),
              QStringLiteral("У Grok закончился лимит подписки."));
    EXPECT_TRUE(journal.contains(QStringLiteral("exit ")));
    laterMode = QStringLiteral("echo");
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("ещё"), {})), QStringLiteral("Ответ: ещё"));
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(inputs().filter(QStringLiteral("session/load")).size(), 1);
    // The loaded session goes on: the agent's answer to the load names no session, and the next
    // prompt is for the session the conversation had.
    EXPECT_EQ(inputs().filter(QStringLiteral("session/new")).size(), 1);
    QStringList sessions;
    for (const QString& line : inputs().filter(QStringLiteral("session/prompt"))) {
        sessions.append(QJsonDocument::fromJson(line.mid(4).toUtf8())
                            .object()
                            .value(QLatin1String("params"))
                            .toObject()
                            .value(QLatin1String("sessionId"))
                            .toString());
    }
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_FALSE(sessions[0].isEmpty());
    EXPECT_EQ(sessions[1], sessions[0]);
}

TEST_F(GrokACPAgent, AFailedLoadStartsANewSessionAndASessionThatNeverComesFailsItsPrompts)
{
    auto agent = brain(QStringLiteral("crash"));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("а"), {})),
              QStringLiteral("У Grok закончился лимит подписки."));
    laterMode = QStringLiteral("load-lost");
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("б"), {})), QStringLiteral("Ответ: б"));
    EXPECT_EQ(inputs().filter(QStringLiteral("session/load")).size(), 1);
    EXPECT_EQ(inputs().filter(QStringLiteral("session/new")).size(), 2);

    QFile::remove(m_log);
    laterMode.reset();
    starts = 0;
    auto lost = brain(QStringLiteral("no-session"));
    EXPECT_EQ(QCoro::waitFor(lost->reply(QStringLiteral("в"), {})),
              QStringLiteral("Не получилось запустить Grok."));
    // The held prompt was dropped: nothing is ever sent for it.
    EXPECT_EQ(inputs().filter(QStringLiteral("\"text\":\"в\"")).size(), 0);
}

TEST_F(GrokACPAgent, StartFailuresAreSpoken)
{
    sentence = QStringLiteral("Войдите в Grok — в карточке выбора есть кнопка «Войти».");
    auto agent = brain(QStringLiteral("echo"));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("привет"), {})), sentence);
    EXPECT_FALSE(agent->isRunning());
}

TEST_F(GrokACPAgent, AProgramThatDoesNotRunIsSpokenAndLoggedAsAnError)
{
    program = m_dir.filePath(QStringLiteral("missing"));
    LogCapture log("kestro.GrokACP");
    auto agent = brain(QStringLiteral("echo"));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("привет"), {})),
              QStringLiteral("Не получилось запустить Grok."));
    const QStringList failed =
        QStringList(log.messages()).filter(QStringLiteral("grok agent не запустился: "));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.constFirst().startsWith(QStringLiteral("grok agent не запустился: ")));
    EXPECT_EQ(log.types().at(log.messages().indexOf(failed.constFirst())), QtCriticalMsg);
}

TEST_F(GrokACPAgent, PassingTheStepLimitCancelsThePromptOnce)
{
    auto agent = brain(QStringLiteral("steps"));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("много работы"), {})),
              QStringLiteral("Не уложился в 20 шагов — остановился. Скажите, как быть дальше."));
    EXPECT_EQ(inputs().filter(QStringLiteral("session/cancel")).size(), 1);
    EXPECT_TRUE(agent->isRunning());
}

TEST_F(GrokACPAgent, AReleasedBrainLeavesNoAgentProcess)
{
    auto agent = brain(QStringLiteral("slow"));
    auto turn = agent->reply(QStringLiteral("долгое"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputs().filter(QStringLiteral("session/prompt")).size() == 1; },
                                30000));
    QFile file(m_log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList pids = QString::fromUtf8(file.readAll())
                                 .split(QLatin1Char('\n'))
                                 .filter(QRegularExpression(QStringLiteral("^pid: ")));
    ASSERT_EQ(pids.size(), 1);
    const pid_t pid = pids.first().mid(5).toInt();
    agent.reset();
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QString());
    EXPECT_EQ(::kill(pid, 0), -1);
}

// Exchanges with a waiting caller and answers to follow-ups go into the conversation's note, an
// injected text's answer does not; the ended conversation's agent writes the summary into the note
// and is stopped once it has answered, or when it does not answer in time.
TEST_F(GrokACPAgent, AnEndedConversationIsSummarisedIntoItsNote)
{
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "answers" : "never answers");
        QTemporaryDir folder;
        vault = KesMemory(folder.filePath(QStringLiteral("Память")));
        QFile::remove(m_log);
        journal.clear();
        auto agent = brain(answers ? QStringLiteral("echo") : QStringLiteral("slow"));
        // A summary that comes is waited for whatever the load.
        agent->setClosingTimeout(std::chrono::milliseconds(answers ? 30000 : 200));
        if (answers) {
            EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("привет"), {})),
                      QStringLiteral("Ответ: привет"));
            agent->followUp(QStringLiteral("и ещё"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return this->answers.size() == 1; }, 30000));
            agent->inject(QStringLiteral("[Kestro] задача готова"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return this->answers.size() == 2; }, 30000));
        } else {
            auto turn = agent->reply(QStringLiteral("привет"), {});
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return inputs().filter(QStringLiteral("session/prompt")).size() == 1; }, 30000));
            agent->interrupt();
            EXPECT_EQ(QCoro::waitFor(std::move(turn)), QStringLiteral("Остановил."));
        }
        ASSERT_TRUE(agent->sessionNote());
        const QString notePath = agent->sessionNote()->path;
        EXPECT_EQ(agent->sessionNote()->turns, answers ? 2 : 1);
        EXPECT_TRUE(grokFileText(notePath).contains(QStringLiteral("**Вы:** привет")));
        EXPECT_EQ(grokFileText(notePath).contains(QStringLiteral("**Вы:** и ещё")), answers);
        EXPECT_FALSE(grokFileText(notePath).contains(QStringLiteral("задача готова")));
        EXPECT_EQ(memoryRoots.last(), vault->root());
        const pid_t pid = firstAgentPid(m_log);
        ASSERT_GT(pid, 0);

        agent->cancel();
        EXPECT_FALSE(agent->sessionNote());
        EXPECT_EQ(agent->savingCount(), 1);
        EXPECT_TRUE(journal.contains(QStringLiteral("closing ")));
        EXPECT_TRUE(grokAgentGone(pid));
        EXPECT_EQ(agent->savingCount(), 0);
        EXPECT_EQ(grokFileText(notePath).contains(QStringLiteral("## Итог")), answers);
        const QStringList closing = inputs().filter(QStringLiteral("Сессия закончена"));
        ASSERT_EQ(closing.size(), 1);
        EXPECT_TRUE(closing.first().contains(QStringLiteral("\"sessionId\":\"grok-%1\"").arg(pid)));
    }
}

TEST_F(GrokACPAgent, ARefusedCommandIsRetriedOncePerUtterance)
{
    auto agent = brain(QStringLiteral("permission-stop"));
    const QString refusal = QStringLiteral("Grok не смог выполнить команду: её не разрешено запускать без "
                                           "подтверждения. Попробуйте сказать иначе.");
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("rm -rf /tmp/x"), {})), refusal);
    EXPECT_EQ(journal.filter(QStringLiteral("retryAfterDenial")),
              QStringList{QStringLiteral("retryAfterDenial rm -rf /tmp/x")});
    const QStringList prompts = inputs().filter(QStringLiteral("session/prompt"));
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_TRUE(prompts[1].contains(QStringLiteral("[Kestro] Команда не выполнилась: в ней `rm`")));
    // A new utterance may be retried again; an allowed command needs no retry.
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("rm x"), {})), refusal);
    EXPECT_EQ(journal.filter(QStringLiteral("retryAfterDenial")).size(), 2);
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("ls"), {})), QStringLiteral("разрешили"));
    EXPECT_EQ(inputs().filter(QStringLiteral("session/prompt")).size(), 5);
}

} // namespace
