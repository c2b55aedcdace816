/*
 * Drives ClaudeBrain through whole conversations with a real child process standing in for the
 * agent. The fixture builds a brain whose launch callback starts the test agent in a chosen mode,
 * and the listener base and journal callback collect steps, answers and events. What the brain
 * sent is read back from the log file the agent writes, so the tests compare both ends: the reply
 * given to the caller and the lines that reached the process. Most waits run the event loop until
 * a step, a record or an exit shows up, because the child works at its own pace.
 */
#include "AgentBrainListener.h"
#include "BuildTreePath.h"
#include "LogCapture.h"

#include "Platform/Process/LinuxChildProcess.h"
#include "Services/CodingAgents/Drivers/Claude/ClaudeBrain.h"
#include "Services/CodingAgents/Drivers/Speakable.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

namespace {

// A brain whose launches run the test agent program as a real child, in a personality the test
// chooses; the agent logs its arguments and every input line.
class ClaudeBrainAgent : public ::testing::Test, protected AgentBrainListener
{
protected:
    // The mode picks the agent's behaviour, and the resume argument tells it how to treat a
    // resumed session. Nothing is launched here: the brain calls the launch callback when it needs
    // a process.
    std::unique_ptr<ClaudeBrain> brain(const QString& mode, const QString& resume = {},
                                       AgentRole role = AgentRole::solo)
    {
        auto made = std::make_unique<ClaudeBrain>(
            role, m_processes,
            [this, mode, resume](const ClaudeLaunchRequest& request) -> ClaudeLaunchResult {
                // Counted before the failure check, so refused launches count too.
                ++launches;
                if (failure) {
                    return *failure;
                }
                // Begins empty rather than from the system's environment: the agent gets these
                // variables and no others from the test.
                QProcessEnvironment environment;
                environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
                environment.insert(QStringLiteral("KESTRO_TEST_AGENT_MODE"), mode);
                environment.insert(QStringLiteral("KESTRO_TEST_AGENT_RESUME"), resume);
                environment.insert(QStringLiteral("KESTRO_TEST_AGENT_LOG"), m_log);
                QStringList arguments{QStringLiteral("--input-format"), QStringLiteral("stream-json")};
                // Set only when the brain wants to continue an earlier session. The agent logs its
                // arguments, which is how the tests see it.
                if (request.resume) {
                    arguments << QStringLiteral("--resume") << *request.resume;
                }
                if (request.memory) {
                    memoryRoots.append(request.memory->root());
                }
                return ClaudeLaunch{program, arguments, environment, m_dir.path()};
            },
            [this]() -> std::optional<KesMemory> { return vault; });
        listen(*made);
        made->setJournal(
            [this](const QString& event, const QVariantMap& fields) {
                journal.append(event);
                // One line for each event: its name, the field names in key order, and the value
                // of "ok", empty when there is none. A finished summary gives "closed ok true", a
                // failure gives "failure reason " with a space at the end.
                records.append(event + QLatin1Char(' ') +
                               QStringList(fields.keyBegin(), fields.keyEnd()).join(QLatin1Char(',')) +
                               QLatin1Char(' ') + fields.value(QStringLiteral("ok")).toString());
            },
            {});
        return made;
    }

    // Read afresh at each call, since the agent goes on writing. All launches of a test append to
    // one file, so tests that loop remove it between rounds.
    QStringList log() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QStringList inputs() const { return log().filter(QRegularExpression(QStringLiteral("^in: "))); }

    // One id for each launch that got as far as logging, in order of launch. The 5 characters cut
    // off are "pid: ".
    QList<pid_t> agentPids() const
    {
        QList<pid_t> pids;
        for (const QString& line : log().filter(QRegularExpression(QStringLiteral("^pid: ")))) {
            pids.append(pid_t(line.mid(5).toInt()));
        }
        return pids;
    }

    // Stricter than having stopped: a zombie still answers signal 0, so this holds only once the
    // child has been reaped as well.
    static bool gone(pid_t pid)
    {
        return QTest::qWaitFor([pid] { return ::kill(pid, 0) == -1; }, 30000);
    }

    static QString text(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The permission bits alone, without the file type, or -1 if the path cannot be examined. A
    // symbolic link is not followed.
    static int mode(const QString& path)
    {
        struct stat info
        {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }

    QTemporaryDir m_dir;
    // Its initialiser uses the folder, so it must stay declared below it.
    QString m_log = m_dir.filePath(QStringLiteral("agent.log"));
    LinuxChildProcessLauncher m_processes;
    QString program = buildTreePath(KESTRO_TEST_AGENT);
    // When set, the launch callback returns this in place of a launch.
    std::optional<ClaudeLaunchFailure> failure;
    int launches = 0;
    QStringList records;
    // Empty means that the vault is off. It is asked for through a callback, so a test sets it
    // before it creates the brain.
    std::optional<KesMemory> vault;
    QStringList memoryRoots;
};

TEST_F(ClaudeBrainAgent, TurnsAreAnsweredBySpeakableResultsOfOneProcess)
{
    // The two modes must give the same replies and steps.
    for (const auto& mode : {QStringLiteral("echo"), QStringLiteral("partial")}) {
        SCOPED_TRACE(mode.toStdString());
        QFile::remove(m_log);
        // The steps come from the listener base and would otherwise carry over into the second
        // round.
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
    // Must send nothing and use up no number: the real interrupt below is still expected to be the
    // first.
    agent->interrupt(); // no turn: nothing to stop
    auto turn = agent->reply(QStringLiteral("долгое"), {});
    // A first step proves that the turn has reached the agent; before that there would be nothing
    // under way to interrupt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
    agent->followUp(QStringLiteral("и ещё"));
    agent->interrupt();
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QStringLiteral("Остановил."));
    EXPECT_TRUE(agent->isRunning());
    const QStringList sent = inputs();
    // The message itself, the follow-up and the interrupt request, in the order in which they were
    // sent.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_TRUE(sent[1].contains(QStringLiteral("и ещё")));
    EXPECT_TRUE(sent[2].contains(QStringLiteral("\"request_id\":\"kes-interrupt-1\"")));
    EXPECT_EQ(launches, 1);
}

TEST_F(ClaudeBrainAgent, CancelAnswersEmptyAndTheNextTurnStartsAfresh)
{
    auto agent = brain(QStringLiteral("slow"));
    auto turn = agent->reply(QStringLiteral("долгое"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
    agent->cancel();
    // The waiting reply is completed with an empty text instead of being left open, so its caller
    // does not hang.
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QString());
    EXPECT_FALSE(agent->isRunning());
    agent->prewarm();
    EXPECT_EQ(launches, 2);
    // A new conversation: the second launch resumes nothing.
    EXPECT_FALSE(log().filter(QStringLiteral("--resume")).size());
}

TEST_F(ClaudeBrainAgent, AProcessThatDiesAnswersItsLastTextAndTheNextTurnResumes)
{
    auto agent = brain(QStringLiteral("crash"));
    // The process ends without a result, and the last text it wrote becomes the answer.
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("почини"), {})), QStringLiteral("Нашёл ошибку"));
    EXPECT_TRUE(journal.contains(QStringLiteral("exit")));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("ещё раз"), {})), QStringLiteral("Нашёл ошибку"));
    EXPECT_EQ(launches, 2);
    // Two launches, one resume: only the second had a session to go back to.
    EXPECT_EQ(log().filter(QStringLiteral("--resume session-")).size(), 1);
}

TEST_F(ClaudeBrainAgent, ALostSessionIsReplacedOnceAndTheTurnSentAgain)
{
    auto agent = brain(QStringLiteral("crash"), QStringLiteral("lost"));
    // The first launch, which also gives the brain a session to resume later.
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("а"), {})), QStringLiteral("Нашёл ошибку"));
    // The next turn resumes the session, which the agent no longer has: it answers with an error
    // result and exits; a new session takes the same turn, and its own end finishes the turn
    // without a third launch.
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("б"), {})), QStringLiteral("Нашёл ошибку"));
    // The first turn took one launch. The second took two: a resume that fails and a new session
    // in its place.
    EXPECT_EQ(launches, 3);
    EXPECT_EQ(inputs().filter(QStringLiteral("\"content\":\"б\"")).size(), 1);
    // The lost identifier is forgotten: the third turn resumes the new session.
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("в"), {})), QStringLiteral("Нашёл ошибку"));
    // Again two more: the third turn resumes the session that replaced the first, loses it too,
    // and is given another.
    EXPECT_EQ(launches, 5);
    const QList<pid_t> pids = agentPids();
    ASSERT_EQ(pids.size(), 5);
    // Session names carry the process id of the agent that opened them. Launches 1, 3 and 5 began
    // anew; launch 2 resumed the session of the first process and launch 4 that of the third, so
    // the ids at 0 and 2 are expected.
    EXPECT_EQ(log().filter(QStringLiteral("--resume")),
              (QStringList{QStringLiteral("--input-format stream-json --resume session-%1").arg(pids[0]),
                           QStringLiteral("--input-format stream-json --resume session-%1").arg(pids[2])}));
}

TEST_F(ClaudeBrainAgent, LaunchFailuresAreWorded)
{
    struct Failing
    {
        std::optional<ClaudeLaunchFailure> failure;
        QString program;
        QString answer;
    };
    // In the first three cases the launch callback refuses. In the last it succeeds but the
    // program is not there, and the caller hears the same words as for noClaude.
    const Failing cases[] = {
        {ClaudeLaunchFailure::noClaude, program, QStringLiteral("Не нашёл Claude Code на этом компьютере.")},
        {ClaudeLaunchFailure::noInstructions, program, QStringLiteral("Не получилось запустить Claude.")},
        {ClaudeLaunchFailure::noHands, program,
         QStringLiteral("Не нашёл agent-desktop — без него я не управляю компьютером.")},
        {std::nullopt, m_dir.filePath(QStringLiteral("missing")),
         QStringLiteral("Не нашёл Claude Code на этом компьютере.")},
    };
    // The loop overwrites the member that the launch callback reads, so the real path is put back
    // at the end.
    const QString real = program;
    for (const Failing& item : cases) {
        failure = item.failure;
        program = item.program;
        auto agent = brain(QStringLiteral("echo"));
        EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("привет"), {})), item.answer);
        EXPECT_TRUE(journal.contains(QStringLiteral("failure")));
        // Cleared for each case, or an earlier failure would satisfy the check for the next one.
        journal.clear();
    }
    program = real;
}

// Started ahead of a turn or for an injected text, with nobody waiting for a reply: the failure
// is still logged as an error and recorded with its reason.
TEST_F(ClaudeBrainAgent, AFailedStartWithoutAWaitingReplyIsLoggedAndRecorded)
{
    const QString missing = m_dir.filePath(QStringLiteral("missing"));
    const QString real = program;
    const struct
    {
        const char* name;
        std::optional<ClaudeLaunchFailure> failure;
        QString program;
        bool prewarm;
        QString line;
    } cases[] = {
        {"prewarm, the program does not run", std::nullopt, missing, true,
         QStringLiteral("claude не запустился: ")},
        {"inject, the program does not run", std::nullopt, missing, false,
         QStringLiteral("claude не запустился: ")},
        {"prewarm, no launch", ClaudeLaunchFailure::noHands, real, true,
         QStringLiteral("claude не запустить: noHands")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failure = c.failure;
        program = c.program;
        records.clear();
        // Created before the brain, so that a message logged during the start is captured too.
        LogCapture log("kestro.ClaudeBrain");
        auto agent = brain(QStringLiteral("echo"));
        if (c.prewarm) {
            agent->prewarm();
        } else {
            agent->inject(QStringLiteral("[Kestro] задача готова"));
        }
        // Waits on the record and not on a reply, because neither call here returns one.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !records.filter(QStringLiteral("failure")).isEmpty(); }, 30000));
        // Exactly one record, whose only field is the reason, even though no caller learns of the
        // failure.
        EXPECT_EQ(records.filter(QStringLiteral("failure")), QStringList{QStringLiteral("failure reason ")});
        // A single error for each failed start, beginning with the wording for its kind: one for a
        // program that does not run, the other for a launch that was refused.
        ASSERT_EQ(log.messages().size(), 1);
        EXPECT_TRUE(log.messages().constFirst().startsWith(c.line))
            << log.messages().constFirst().toStdString();
        EXPECT_EQ(log.types(), QList<QtMsgType>{QtCriticalMsg});
        // Nothing may be reported as an answer, since nobody asked.
        EXPECT_TRUE(answers.isEmpty());
    }
    failure.reset();
    program = real;
}

TEST_F(ClaudeBrainAgent, InjectedTextsAnswerThroughOnAnswer)
{
    auto agent = brain(QStringLiteral("echo"));
    // No task is returned to wait on, so the agent's result reaches the test only through the
    // listener.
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
    const pid_t pid = pids.first().mid(5).toInt();
    // The agent is alive at this point, which gives its absence at the end a meaning.
    ASSERT_EQ(::kill(pid, 0), 0);
    // Destroys the brain while a turn is still open. The open reply has to be completed in the
    // process, or the wait that follows would never return.
    agent.reset();
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QString());
    // Killed and reaped with its brain.
    EXPECT_EQ(::kill(pid, 0), -1);
}

// The vault records each exchange in the conversation's note; ending the conversation hands the
// running agent the closing request (after interrupting a turn still under way, whose result is
// not the summary's) and stops it once it has answered. A new conversation starts meanwhile.
TEST_F(ClaudeBrainAgent, AnEndedConversationIsSummarisedIntoItsNote)
{
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "cancelled during a turn" : "cancelled between turns");
        // A new vault folder for each round, so the notes of the first cannot satisfy the second.
        QTemporaryDir folder;
        vault = KesMemory(folder.filePath(QStringLiteral("Память")));
        QFile::remove(m_log);
        records.clear();
        steps.clear();
        auto agent = brain(busy ? QStringLiteral("slow") : QStringLiteral("echo"));
        // Holds the reply that is still open when the conversation is cancelled; it is empty in
        // the round that cancels between turns.
        std::optional<QCoro::Task<QString>> waiting;
        if (busy) {
            auto turn = agent->reply(QStringLiteral("первое"), {});
            ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
            // An interrupted exchange still counts: it is what puts the first turn into the note
            // in this mode, and the turn count of 1 below relies on it.
            agent->interrupt();
            EXPECT_EQ(QCoro::waitFor(std::move(turn)), QStringLiteral("Остановил."));
            waiting = agent->reply(QStringLiteral("долгое"), {});
            // The second step belongs to the second turn, which is therefore under way when
            // cancel() is called.
            ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() == 2; }, 30000));
        } else {
            EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("первое"), {})),
                      QStringLiteral("Ответ: первое"));
        }
        ASSERT_TRUE(agent->sessionNote());
        // Kept now because the brain lets go of the note on cancel, while the summary is written
        // to it later.
        const QString notePath = agent->sessionNote()->path;
        EXPECT_EQ(agent->sessionNote()->turns, 1);
        EXPECT_TRUE(text(notePath).contains(QStringLiteral("**Вы:** первое")));
        // Notes are private: only the owner may read the file or enter its folder.
        EXPECT_EQ(mode(notePath), 0600);
        EXPECT_EQ(mode(vault->sessions()), 0700);
        EXPECT_EQ(memoryRoots.last(), vault->root());
        // Taken before the next launch adds a second id to the log.
        const pid_t first = agentPids().value(0);
        ASSERT_GT(first, 0);

        agent->cancel();
        if (waiting) {
            // The caller gets its empty answer although the old process lives on to write the
            // summary.
            EXPECT_EQ(QCoro::waitFor(std::move(*waiting)), QString());
        }
        // The old agent is still busy with its summary, while the brain itself no longer has a
        // note or a conversation.
        EXPECT_EQ(agent->savingCount(), 1);
        EXPECT_FALSE(agent->sessionNote());
        EXPECT_TRUE(journal.contains(QStringLiteral("closing")));
        // The next conversation does not wait for the summary.
        agent->prewarm();
        EXPECT_TRUE(agent->isRunning());
        ASSERT_TRUE(agent->sessionNote());
        // Both conversations overlap in time, so they must not share a note.
        EXPECT_NE(agent->sessionNote()->path, notePath);

        // Recorded once the old agent has answered the closing request.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return records.contains(QStringLiteral("closed ok true")); }, 30000));
        EXPECT_TRUE(text(notePath).contains(QStringLiteral("## Итог")));
        EXPECT_TRUE(gone(first));
        EXPECT_EQ(agent->savingCount(), 0);
        // Ending the old agent must not touch the process of the new conversation.
        EXPECT_TRUE(agent->isRunning());
        const QStringList sent = inputs();
        const QStringList closing = sent.filter(QStringLiteral("Сессия закончена"));
        // Asked once, and only of the old conversation; the request names the note that the
        // summary has to go to.
        ASSERT_EQ(closing.size(), 1);
        EXPECT_TRUE(closing.first().contains(notePath));
        if (busy) {
            // The running turn is interrupted first.
            EXPECT_TRUE(sent[sent.indexOf(closing.first()) - 1].contains(QStringLiteral("kes-interrupt-2")));
        }
    }
}

TEST_F(ClaudeBrainAgent, ASummaryThatDoesNotComeInTimeIsCutShort)
{
    QTemporaryDir folder;
    vault = KesMemory(folder.filePath(QStringLiteral("Память")));
    // In this mode the closing request gets no answer, so only the timeout can end the agent.
    auto agent = brain(QStringLiteral("mute"));
    // Shortened so that the test does not sit through the regular limit; set before cancel()
    // starts the clock.
    agent->setClosingTimeout(std::chrono::milliseconds(200));
    auto turn = agent->reply(QStringLiteral("первое"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
    // Finishes the turn, so the note holds an exchange and there is something to summarise.
    agent->interrupt();
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QStringLiteral("Остановил."));
    const pid_t pid = agentPids().value(0);
    agent->cancel();
    EXPECT_EQ(agent->savingCount(), 1);
    EXPECT_TRUE(gone(pid));
    EXPECT_EQ(agent->savingCount(), 0);
    // No summary was completed, so none is recorded, yet the request itself was sent, as the last
    // check shows.
    EXPECT_FALSE(journal.contains(QStringLiteral("closed")));
    EXPECT_EQ(inputs().filter(QStringLiteral("Сессия закончена")).size(), 1);
}

// No exchange, no vault or no conversation of its own: the agent is stopped at once, unasked.
TEST_F(ClaudeBrainAgent, NothingIsSummarisedWithoutAnExchangeInTheNote)
{
    struct Case
    {
        const char* name;
        bool vaultOn;
        AgentRole role;
        bool talk;
    };
    // Each case takes away one condition: the vault, the exchange, or a role that has
    // conversations of its own.
    const Case cases[] = {
        {"vault off", false, AgentRole::solo, true},
        {"nothing said", true, AgentRole::solo, false},
        {"background task", true, AgentRole::executor, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        QTemporaryDir folder;
        vault =
            item.vaultOn ? std::optional(KesMemory(folder.filePath(QStringLiteral("Память")))) : std::nullopt;
        QFile::remove(m_log);
        memoryRoots.clear();
        journal.clear();
        auto agent = brain(QStringLiteral("echo"), {}, item.role);
        // Without talk the process is only started ahead of a turn, so it runs but its note stays
        // without an exchange.
        if (item.talk) {
            EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("привет"), {})),
                      QStringLiteral("Ответ: привет"));
        } else {
            agent->prewarm();
        }
        // The vault goes to every launch while it is on, the note only to conversations.
        EXPECT_EQ(memoryRoots.size(), item.vaultOn ? 1 : 0);
        EXPECT_EQ(agent->sessionNote().has_value(), item.vaultOn && item.role != AgentRole::executor);
        // The process writes its id a little after it is launched, and the check that it has gone
        // needs that id.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !agentPids().isEmpty(); }, 30000));
        const pid_t pid = agentPids().value(0);
        agent->cancel();
        // Checked straight after cancel(): the agent is stopped without being counted as one still
        // saving.
        EXPECT_EQ(agent->savingCount(), 0);
        EXPECT_TRUE(gone(pid));
        EXPECT_FALSE(journal.contains(QStringLiteral("closing")));
        EXPECT_TRUE(inputs().filter(QStringLiteral("Сессия закончена")).isEmpty());
        EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("Память/Сессии"))).isEmpty());
    }
}

TEST(ClaudeBrainWords, SpeakableDropsMarkdownMarks)
{
    // Double marks, backticks and the hash sign are dropped and the blanks at both ends trimmed,
    // while a single asterisk or underscore inside a word stays: "a*b_c" is unchanged and "#3"
    // becomes "3".
    EXPECT_EQ(speakable(QStringLiteral("  **Нашёл** __ошибку__ в `main` #3 a*b_c \n")),
              QStringLiteral("Нашёл ошибку в main 3 a*b_c"));
}

} // namespace
