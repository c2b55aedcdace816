/*
 * Runs ClaudeBrain against a scripted agent that is a real child process, and checks the answers,
 * steps, journal events and launch count that come out. The fixture gives the brain a launch
 * callback that either returns a preset failure or describes a start of the test agent, with the
 * agent's behaviour chosen through environment variables. The agent writes its arguments and input
 * to a log in a temporary folder, which the tests read back to see what reached it. Tests that act
 * in mid-turn first wait for a step to appear, then interrupt, cancel or destroy the brain.
 */
#include "BuildTreePath.h"

#include "Platform/Process/LinuxChildProcess.h"
#include "Services/CodingAgents/Claude/ClaudeBrain.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A brain whose launches run the test agent program as a real child, in a personality the test
// chooses; the agent logs its arguments and every input line.
class ClaudeBrainAgent : public ::testing::Test
{
protected:
    // The launch callback keeps its own copies of mode and resume but reads failure and program
    // from the fixture at each launch. All the callbacks capture this, so the brain must not
    // outlive the fixture.
    std::unique_ptr<ClaudeBrain> brain(const QString& mode, const QString& resume = {})
    {
        auto made = std::make_unique<ClaudeBrain>(
            AgentRole::solo, m_processes,
            [this, mode, resume](const ClaudeLaunchRequest& request) -> ClaudeLaunchResult {
                // Counted before the failure check, so a refused launch counts too.
                ++launches;
                if (failure) {
                    return *failure;
                }
                // Starts empty rather than from the system environment, so the launch describes
                // just these four variables.
                QProcessEnvironment environment;
                environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
                environment.insert(QStringLiteral("KESTRO_TEST_AGENT_MODE"), mode);
                environment.insert(QStringLiteral("KESTRO_TEST_AGENT_RESUME"), resume);
                environment.insert(QStringLiteral("KESTRO_TEST_AGENT_LOG"), m_log);
                QStringList arguments{QStringLiteral("--input-format"), QStringLiteral("stream-json")};
                // The flag is passed on only when the brain asks for it, so a "--resume" in the
                // log shows the brain's own decision.
                if (request.resume) {
                    arguments << QStringLiteral("--resume") << *request.resume;
                }
                return ClaudeLaunch{program, arguments, environment, m_dir.path()};
            });
        made->setOnStep([this](const QString& step) { steps.append(step); });
        made->setOnAnswer([this](const QString& answer) { answers.append(answer); });
        made->setJournal([this](const QString& event, const QVariantMap&) { journal.append(event); }, {});
        return made;
    }

    // A log that cannot be opened reads as an empty list. One path serves all launches of a test,
    // so counts taken from it span several processes.
    QStringList log() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QStringList inputs() const { return log().filter(QRegularExpression(QStringLiteral("^in: "))); }

    QTemporaryDir m_dir;
    // Initialised from m_dir, which therefore has to stay declared above it.
    QString m_log = m_dir.filePath(QStringLiteral("agent.log"));
    LinuxChildProcessLauncher m_processes;
    QString program = buildTreePath(KESTRO_TEST_AGENT);
    std::optional<ClaudeLaunchFailure> failure;
    int launches = 0;
    QStringList steps;
    QStringList answers;
    QStringList journal;
};

TEST_F(ClaudeBrainAgent, TurnsAreAnsweredBySpeakableResultsOfOneProcess)
{
    for (const auto& mode : {QStringLiteral("echo"), QStringLiteral("partial")}) {
        SCOPED_TRACE(mode.toStdString());
        // Both modes share one fixture, so the log, steps and launch count are reset to let the
        // same totals hold for each pass.
        QFile::remove(m_log);
        steps.clear();
        launches = 0;
        auto agent = brain(mode);
        EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("привет"), {})),
                  QStringLiteral("Ответ: привет"));
        EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("ещё"), {})), QStringLiteral("Ответ: ещё"));
        EXPECT_EQ(launches, 1);
        // The first line of each text and the tool use's command are the steps.
        EXPECT_EQ(steps, (QStringList{QStringLiteral("Смотрю"), QStringLiteral("ls"),
                                      QStringLiteral("Смотрю"), QStringLiteral("ls")}));
        EXPECT_EQ(inputs().size(), 2);
    }
}

TEST_F(ClaudeBrainAgent, InterruptStopsTheTurnAndKeepsTheConversation)
{
    auto agent = brain(QStringLiteral("slow"));
    agent->interrupt(); // no turn: nothing to stop
    auto turn = agent->reply(QStringLiteral("долгое"), {});
    // qWaitFor runs the event loop, which the child's output needs in order to arrive. A first
    // step shows that the turn is under way, so the interrupt below has something to stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
    agent->followUp(QStringLiteral("и ещё"));
    agent->interrupt();
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QStringLiteral("Остановил."));
    EXPECT_TRUE(agent->isRunning());
    const QStringList sent = inputs();
    // The three lines are the turn itself, the follow-up and the interrupt request: the follow-up
    // went into the running turn instead of waiting for its end.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_TRUE(sent[1].contains(QStringLiteral("и ещё")));
    // The number is 1 although interrupt() was called twice, because the earlier call without a
    // turn sent nothing and used up no number.
    EXPECT_TRUE(sent[2].contains(QStringLiteral("\"request_id\":\"kes-interrupt-1\"")));
    EXPECT_EQ(launches, 1);
}

TEST_F(ClaudeBrainAgent, CancelAnswersEmptyAndTheNextTurnStartsAfresh)
{
    auto agent = brain(QStringLiteral("slow"));
    auto turn = agent->reply(QStringLiteral("долгое"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
    agent->cancel();
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QString());
    EXPECT_FALSE(agent->isRunning());
    // The count is checked with no wait in between, so prewarm() has to call the launch callback
    // before it returns: one launch for the cancelled turn plus this one gives 2.
    agent->prewarm();
    EXPECT_EQ(launches, 2);
    // A new conversation: the second launch resumes nothing.
    EXPECT_FALSE(log().filter(QStringLiteral("--resume")).size());
}

TEST_F(ClaudeBrainAgent, AProcessThatDiesAnswersItsLastTextAndTheNextTurnResumes)
{
    auto agent = brain(QStringLiteral("crash"));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("почини"), {})), QStringLiteral("Нашёл ошибку"));
    EXPECT_TRUE(journal.contains(QStringLiteral("exit")));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("ещё раз"), {})), QStringLiteral("Нашёл ошибку"));
    EXPECT_EQ(launches, 2);
    // The first launch has no session to resume and the second has, hence one match for two
    // launches.
    EXPECT_EQ(log().filter(QStringLiteral("--resume session-")).size(), 1);
}

TEST_F(ClaudeBrainAgent, ALostSessionIsReplacedOnceAndTheTurnSentAgain)
{
    auto agent = brain(QStringLiteral("crash"), QStringLiteral("lost"));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("а"), {})), QStringLiteral("Нашёл ошибку"));
    // The next turn resumes the session, which the agent no longer has: a new session takes the
    // same turn, and its own end finishes the turn without a third launch.
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("б"), {})), QStringLiteral("Нашёл ошибку"));
    // Launch 1 is plain and dies after answering "а"; launch 2 carries --resume and finds the
    // session lost; launch 3 starts without it. That gives three launches, one "--resume" in the
    // log and "б" logged twice.
    EXPECT_EQ(launches, 3);
    EXPECT_EQ(log().filter(QStringLiteral("--resume")).size(), 1);
    EXPECT_EQ(inputs().filter(QStringLiteral("\"content\":\"б\"")).size(), 2);
}

TEST_F(ClaudeBrainAgent, LaunchFailuresAreWorded)
{
    struct Failing
    {
        // Empty means that the callback does return a launch, so with a missing program the
        // failure arises when the process is started. It must be worded like noClaude.
        std::optional<ClaudeLaunchFailure> failure;
        QString program;
        QString answer;
    };
    const Failing cases[] = {
        {ClaudeLaunchFailure::noClaude, program, QStringLiteral("Не нашёл Claude Code на этом компьютере.")},
        {ClaudeLaunchFailure::noInstructions, program, QStringLiteral("Не получилось запустить Claude.")},
        {ClaudeLaunchFailure::noHands, program,
         QStringLiteral("Не нашёл agent-desktop — без него я не управляю компьютером.")},
        {std::nullopt, m_dir.filePath(QStringLiteral("missing")),
         QStringLiteral("Не нашёл Claude Code на этом компьютере.")},
    };
    const QString real = program;
    for (const Failing& item : cases) {
        failure = item.failure;
        program = item.program;
        auto agent = brain(QStringLiteral("echo"));
        EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("привет"), {})), item.answer);
        EXPECT_TRUE(journal.contains(QStringLiteral("failure")));
        // Cleared so that each case has to journal a failure of its own.
        journal.clear();
    }
    program = real;
}

TEST_F(ClaudeBrainAgent, InjectedTextsAnswerThroughOnAnswer)
{
    auto agent = brain(QStringLiteral("echo"));
    // inject() gives no task to wait on, so the answer can only be observed through the callback
    // set with setOnAnswer.
    agent->inject(QStringLiteral("[Kestro] задача готова"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 30000));
    EXPECT_EQ(answers, QStringList{QStringLiteral("Ответ: [Kestro] задача готова")});
}

TEST_F(ClaudeBrainAgent, AReleasedBrainLeavesNoAgentProcess)
{
    auto agent = brain(QStringLiteral("slow"));
    auto turn = agent->reply(QStringLiteral("долгое"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
    const QStringList pids = log().filter(QRegularExpression(QStringLiteral("^pid: ")));
    ASSERT_EQ(pids.size(), 1);
    // Skips the five characters of "pid: ", so "pid: 4321" gives 4321.
    const pid_t pid = pids.first().mid(5).toInt();
    // Signal 0 delivers nothing and only tests whether the pid exists. An unreaped zombie would
    // still pass, so the -1 expected at the end requires reaping as well as killing.
    ASSERT_EQ(::kill(pid, 0), 0);
    // Destroyed while the turn is still pending: the task held by the test must finish with an
    // empty answer, not hang.
    agent.reset();
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QString());
    // Killed and reaped with its brain.
    EXPECT_EQ(::kill(pid, 0), -1);
}

TEST(ClaudeBrainWords, SpeakableDropsMarkdownMarks)
{
    // Doubled marks, backticks and the hash go, and the ends are trimmed, while a single * or _
    // inside a word stays: "#3 a*b_c" becomes "3 a*b_c".
    EXPECT_EQ(ClaudeBrain::speakable(QStringLiteral("  **Нашёл** __ошибку__ в `main` #3 a*b_c \n")),
              QStringLiteral("Нашёл ошибку в main 3 a*b_c"));
}

} // namespace
