/*
 * Drives GrokBrain through real child processes: a test agent program stands in as the Grok
 * program of a temporary home, and a mode name in its environment picks how it behaves. For each
 * run the fixture's maker reads the current mode, counts the run and lets the real GrokRunMaker
 * build it. What happened is then read from three places: the awaited reply, the lists the
 * listener collects, and a log the agent program writes with its pid and arguments. Processes end
 * on their own time, so the tests wait for a condition with a generous limit instead of sleeping.
 */
#include "AgentBrainListener.h"
#include "BuildTreePath.h"
#include "LogCapture.h"

#include "Platform/Process/LinuxChildProcess.h"
#include "Services/CodingAgents/Drivers/Grok/GrokBrain.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A Grok brain whose runs go through the real run maker to the test agent program, installed as
// the Grok program of a home folder of the test's own and playing the personality the test chooses.
class GrokRunAgent : public ::testing::Test, protected AgentBrainListener
{
protected:
    // Builds the least a home needs for a run to start: the program under .grok/bin and an
    // auth.json. The file stays empty, since here its presence alone makes the brain go on to run
    // the program; removing it later brings the sign-in wording.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_home + QStringLiteral("/.grok/bin")));
        // A link, so that a test can remove or replace the program in this home while the built
        // one stays as it is.
        ASSERT_TRUE(
            QFile::link(buildTreePath(KESTRO_TEST_AGENT), m_home + QStringLiteral("/.grok/bin/grok")));
        QFile auth(m_home + QStringLiteral("/.grok/auth.json"));
        ASSERT_TRUE(auth.open(QIODevice::WriteOnly));
    }

    // The maker keeps a pointer to the fixture and reads mode at the moment of each run, so a test
    // may change mode between two utterances of one living brain. For the same reason a brain must
    // not outlive the fixture; the tests hold it as a local.
    std::unique_ptr<GrokBrain> brain(std::optional<KesMemory> vault = std::nullopt)
    {
        auto maker = [this](const GrokRunRequest& request) {
            // Counted before the run is made, so an attempt that fails to produce a run counts as
            // well.
            ++runs;
            ClaudeLaunchMaker::Places places;
            places.home = m_home;
            // Starts empty rather than from the system environment, so the variables of whoever
            // runs the tests do not reach the maker.
            QProcessEnvironment environment;
            environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
            environment.insert(QStringLiteral("KESTRO_TEST_AGENT_MODE"), mode);
            environment.insert(QStringLiteral("KESTRO_TEST_AGENT_LOG"), m_log);
            places.environment = environment;
            places.toolsCandidate = m_dir.filePath(QStringLiteral("tools"));
            places.helpersCandidate = m_dir.filePath(QStringLiteral("helpers"));
            places.workDir = m_work;
            places.scratchDir = m_dir.filePath(QStringLiteral("scratch"));
            places.instructions = QStringLiteral("ИНСТРУКЦИИ");
            return GrokRunMaker(ClaudeLaunchMaker(places), [] { return false; }).make(request);
        };
        auto made = std::make_unique<GrokBrain>(AgentRole::solo, m_processes, maker, ShellPolicy{},
                                                std::move(vault), [] { return true; });
        listenToCommands(*made);
        return made;
    }

    // Lines of all runs so far, in the order written. A log that does not exist yet reads as an
    // empty list, so it can be asked for before the first run.
    QStringList log() const
    {
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   : QStringList{};
    }

    // Picks the argument lines by an option that GrokRunMaker::arguments puts among its fixed
    // ones, which gives one line for each run.
    QStringList commandLines() const { return log().filter(QStringLiteral("--output-format")); }

    // Pids in the order the runs started: "pid: 4312" without its first five characters gives
    // 4312. Callers use value(i), which yields 0 for a run that was never logged; kill(0, 0)
    // addresses the test's own process group and succeeds, so gone(0) fails instead of passing by
    // mistake.
    QList<pid_t> pids() const
    {
        QList<pid_t> found;
        for (const QString& line : log().filter(QRegularExpression(QStringLiteral("^pid: ")))) {
            found.append(pid_t(line.mid(5).toInt()));
        }
        return found;
    }

    // Signal 0 delivers nothing and only asks whether the pid exists. An ended child that nobody
    // has reaped still exists, so this waits for the reaping too, and qWaitFor keeps the event
    // loop turning meanwhile.
    static bool gone(pid_t pid)
    {
        return QTest::qWaitFor([pid] { return ::kill(pid, 0) == -1; }, 30000);
    }

    // A run's folder may outlast its answer by a moment, hence the wait.
    bool runFoldersGone() const
    {
        return QTest::qWaitFor(
            [this] { return QDir(m_work).entryList({QStringLiteral("grok-run-*")}, QDir::Dirs).isEmpty(); },
            30000);
    }

    // Must stay the first member: the paths below are initialised from it, and being destroyed
    // last it removes the folder after everything else has gone.
    QTemporaryDir m_dir;
    QString m_home = m_dir.filePath(QStringLiteral("home"));
    QString m_work = m_dir.filePath(QStringLiteral("work"));
    QString m_log = m_dir.filePath(QStringLiteral("agent.log"));
    LinuxChildProcessLauncher m_processes;
    QString mode = QStringLiteral("echo");
    int runs = 0;
};

TEST(GrokRunCommandLine, FilesStandForThePromptAndTheRules)
{
    // Asked of the maker rather than written as a number, so a rule added in front does not break
    // the positions checked below.
    const qsizetype rules = GrokRunMaker::allowRules().size();
    EXPECT_EQ(GrokRunMaker::allowRules().mid(rules - 5),
              (QStringList{QStringLiteral("WebFetch"), QStringLiteral("Read"), QStringLiteral("Grep"),
                           QStringLiteral("Write"), QStringLiteral("Edit")}));
    const QStringList plain =
        GrokRunMaker::arguments(QStringLiteral("/p"), QStringLiteral("/r"), false, std::nullopt);
    // Ten fixed arguments, then an option and a value for each rule: 30 rules would make 70. The
    // exact size also shows that neither the effort nor --resume is present.
    ASSERT_EQ(plain.size(), 10 + 2 * rules);
    EXPECT_EQ(
        plain.mid(0, 10),
        (QStringList{QStringLiteral("--prompt-file"), QStringLiteral("/p"), QStringLiteral("--output-format"),
                     QStringLiteral("streaming-messages-json"), QStringLiteral("--permission-mode"),
                     QStringLiteral("dontAsk"), QStringLiteral("--agent-profile"), QStringLiteral("/r"),
                     QStringLiteral("--max-turns"), QStringLiteral("20")}));
    // QString() here is an optional that holds a string, unlike the std::nullopt above, so
    // --resume must appear.
    const QStringList full =
        GrokRunMaker::arguments(QStringLiteral("/p"), QStringLiteral("/r"), true, QString());
    // The effort after every rule, an empty conversation id still handed on.
    EXPECT_EQ(full.mid(10 + 2 * rules),
              (QStringList{QStringLiteral("--reasoning-effort"), QStringLiteral("low"),
                           QStringLiteral("--resume"), QString()}));
}

TEST_F(GrokRunAgent, EachUtteranceIsOneRunOfOneConversation)
{
    auto agent = brain();
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("привет"), {})), QStringLiteral("Ответ: привет"));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Смотрю"), QStringLiteral("ls")}));
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("ещё"), {})), QStringLiteral("Ответ: ещё"));
    const QStringList lines = commandLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[0].contains(QStringLiteral("--resume")));
    // The test agent builds its conversation id from its own pid. If the first run had pid 4312,
    // the second must be called with --resume grok-cli-4312, which proves that the id came from
    // that run's output.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("--resume grok-cli-%1").arg(pids().value(0))));
    // What is said and the rules go through private files that go with the run.
    EXPECT_FALSE(log().filter(QRegularExpression(QStringLiteral("--.*(привет|ИНСТРУКЦИИ)"))).size());
    // One such line per run: both files, prompt and rules, can be read and written by their owner
    // alone.
    EXPECT_EQ(log().filter(QStringLiteral("files: 600 600")).size(), 2);
    EXPECT_TRUE(runFoldersGone());
}

TEST_F(GrokRunAgent, TextsThatComeDuringARunRunTogetherAfterIt)
{
    auto agent = brain();
    auto first = agent->reply(QStringLiteral("один"), {});
    // A second reply during the run takes over the waiting, which ends the first one with an empty
    // string.
    auto second = agent->reply(QStringLiteral("два"), {});
    EXPECT_EQ(QCoro::waitFor(std::move(first)), QString());
    // The running run answers whoever waits; the queued utterance runs after it, unawaited.
    EXPECT_EQ(QCoro::waitFor(std::move(second)), QStringLiteral("Ответ: один"));
    // With nobody awaiting the queued run, its answer reaches the listener instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, 30000));
    EXPECT_EQ(answers, QStringList{QStringLiteral("Ответ: два")});

    // The answer can come before the run is over. A reply given in between would join the queue,
    // so idleness is awaited first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !agent->isRunning(); }, 30000));
    auto third = agent->reply(QStringLiteral("три"), {});
    // Both ways of adding text fill the same queue, and what has gathered by the end of the run is
    // joined with a line break into one prompt.
    agent->followUp(QStringLiteral("а"));
    agent->inject(QStringLiteral("б"));
    EXPECT_EQ(QCoro::waitFor(std::move(third)), QStringLiteral("Ответ: три"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 30000));
    EXPECT_EQ(answers.last(), QStringLiteral("Ответ: а\nб"));
    // One run each for the three replies, and a single one for the two queued texts.
    EXPECT_EQ(runs, 4);
}

TEST_F(GrokRunAgent, InterruptAndCancelEndTheRunningRun)
{
    mode = QStringLiteral("slow");
    auto agent = brain();
    auto turn = agent->reply(QStringLiteral("долгое"), {});
    // A step shows that the program is up and has logged its pid; stopping earlier would leave
    // nothing to check with gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
    agent->followUp(QStringLiteral("и ещё"));
    agent->interrupt(); // the queued text goes too
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QStringLiteral("Остановил."));
    EXPECT_TRUE(gone(pids().value(0)));
    // Still one: a follow-up that survived the interrupt would have started a second run.
    EXPECT_EQ(runs, 1);

    // Emptied so that the next wait is met by a step of the second run and not by one left from
    // the first.
    steps.clear();
    auto cancelled = agent->reply(QStringLiteral("снова"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
    agent->cancel();
    // Unlike interrupt, which answers with a phrase, cancel releases the waiter with an empty
    // string, and the brain is idle straight away.
    EXPECT_EQ(QCoro::waitFor(std::move(cancelled)), QString());
    EXPECT_FALSE(agent->isRunning());
    EXPECT_TRUE(gone(pids().value(1)));
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(runs, 2);
}

TEST_F(GrokRunAgent, FailedRunsAreWorded)
{
    struct Case
    {
        const char* mode;
        QString answer;
    };
    // Modes of the test agent with the words each must end in. The 20 in the max-turns answer is
    // the value passed as --max-turns.
    const Case cases[] = {
        {"crash", QStringLiteral("Нашёл ошибку")},
        {"login", QStringLiteral("Войдите в Grok — в карточке выбора есть кнопка «Войти».")},
        {"max-turns", QStringLiteral("Не уложился в 20 шагов — остановился. Скажите, как быть дальше.")},
        {"deny",
         QStringLiteral("Grok не смог выполнить команду: её не разрешено запускать без подтверждения. "
                        "Попробуйте сказать иначе.")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.mode);
        mode = QString::fromLatin1(item.mode);
        // A new brain for each case, so no conversation or spent retry carries over.
        auto agent = brain();
        EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("rm -rf /tmp/x"), {})), item.answer);
        // contains compares whole entries, so this is the entry with nothing after the space. It
        // is awaited before the clearing; otherwise a late exit could land in the next case and
        // satisfy its check too early.
        EXPECT_TRUE(QTest::qWaitFor([&] { return journal.contains(QStringLiteral("exit ")); }, 30000));
        journal.clear();
    }
    QFile::remove(m_home + QStringLiteral("/.grok/auth.json"));
    EXPECT_EQ(QCoro::waitFor(brain()->reply(QStringLiteral("привет"), {})),
              QStringLiteral("Войдите в Grok — в карточке выбора есть кнопка «Войти»."));
    // auth.json is still missing here, so this also shows that a missing program is reported ahead
    // of a missing sign-in.
    QFile::remove(m_home + QStringLiteral("/.grok/bin/grok"));
    EXPECT_EQ(QCoro::waitFor(brain()->reply(QStringLiteral("привет"), {})),
              QStringLiteral("Не нашёл Grok на этом компьютере."));

    // Found but not runnable: its interpreter does not exist.
    QFile unrunnable(m_home + QStringLiteral("/.grok/bin/grok"));
    ASSERT_TRUE(unrunnable.open(QIODevice::WriteOnly));
    unrunnable.write("#!/nonexistent/interpreter\n");
    // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
    // for writing.
    unrunnable.close();
    unrunnable.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Sign-in is restored, or its wording would come before any attempt to start the program.
    QFile auth(m_home + QStringLiteral("/.grok/auth.json"));
    ASSERT_TRUE(auth.open(QIODevice::WriteOnly));
    LogCapture captured("kestro.GrokBrain");
    EXPECT_EQ(QCoro::waitFor(brain()->reply(QStringLiteral("привет"), {})),
              QStringLiteral("Не получилось запустить Grok."));
    const QStringList failed =
        QStringList(captured.messages()).filter(QStringLiteral("grok не запустился: "));
    // Exactly one message, whose position in messages() also finds its level in types().
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(captured.types().at(captured.messages().indexOf(failed.constFirst())), QtCriticalMsg);
}

// A refused command is followed, once per utterance, by a run in the same conversation that tells
// the agent what was refused.
TEST_F(GrokRunAgent, ARefusedCommandIsRetriedOncePerUtterance)
{
    mode = QStringLiteral("deny-once");
    auto agent = brain();
    const QString answer = QCoro::waitFor(agent->reply(QStringLiteral("rm -rf /tmp/x"), {}));
    // The agent answers by repeating its prompt, so the reply reveals the text the brain composed
    // for the second run.
    EXPECT_TRUE(answer.startsWith(QStringLiteral("Ответ: [Kestro] Команда не выполнилась: в ней rm")))
        << answer.toStdString();
    EXPECT_EQ(journal.filter(QStringLiteral("retryAfterDenial")),
              QStringList{QStringLiteral("retryAfterDenial rm")});
    ASSERT_EQ(commandLines().size(), 2);
    EXPECT_TRUE(commandLines()[1].contains(QStringLiteral("--resume grok-cli-")));

    mode = QStringLiteral("deny");
    const QString refused = QStringLiteral("Grok не смог выполнить команду: её не разрешено запускать без "
                                           "подтверждения. Попробуйте сказать иначе.");
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("rm x"), {})), refused);
    // Two runs so far, then a refused one and its refused retry: four. The next utterance may
    // retry again, which makes six, and no utterance reaches a third run.
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("rm y"), {})), refused);
    EXPECT_EQ(runs, 6);
}

// A program the shell rules allow only with some arguments has no rule of its own for the agent:
// when the agent's rules stop it, the follow-up names it rather than calling the line unreadable.
TEST_F(GrokRunAgent, AProgramWithoutARuleIsNamedWhenRefused)
{
    mode = QStringLiteral("deny-once");
    auto agent = brain();
    // The program named in the follow-up comes from the utterance itself: rm in the test above,
    // find here.
    const QString answer = QCoro::waitFor(agent->reply(QStringLiteral("find"), {}));
    EXPECT_TRUE(answer.startsWith(QStringLiteral("Ответ: [Kestro] Команда не выполнилась: в ней find")))
        << answer.toStdString();
}

// The conversation's exchanges go into its note; at the end a last silent run in the same
// conversation writes the summary, and one that does not end in time is stopped.
TEST_F(GrokRunAgent, AnEndedConversationIsSummarisedIntoItsNote)
{
    // Inside the loop this flag hides the listener's list of the same name.
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "answers" : "never answers");
        QTemporaryDir folder;
        const KesMemory vault(folder.filePath(QStringLiteral("Память")));
        // The log is shared by both passes; without this, the pids and line counts below would
        // include those of the first.
        QFile::remove(m_log);
        journal.clear();
        mode = answers ? QStringLiteral("echo") : QStringLiteral("mute");
        auto agent = brain(vault);
        // A summary that comes is waited for whatever the load; one that never comes is given time
        // for its program to start (and write down how it was called) before it is stopped.
        agent->setClosingTimeout(std::chrono::milliseconds(answers ? 30000 : 3000));
        if (answers) {
            EXPECT_EQ(QCoro::waitFor(agent->reply(QStringLiteral("привет"), {})),
                      QStringLiteral("Ответ: привет"));
        } else {
            // Steps of the first pass would otherwise end the wait at once.
            steps.clear();
            auto turn = agent->reply(QStringLiteral("привет"), {});
            ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
            // In this mode no answer comes, so the turn has to be interrupted. It still counts as
            // one turn of the note.
            agent->interrupt();
            EXPECT_EQ(QCoro::waitFor(std::move(turn)), QStringLiteral("Остановил."));
        }
        ASSERT_TRUE(agent->sessionNote());
        // Copied now, because cancel detaches the note from the brain.
        const QString notePath = agent->sessionNote()->path;
        EXPECT_EQ(agent->sessionNote()->turns, 1);
        agent->cancel();
        EXPECT_FALSE(agent->sessionNote());
        // cancel returns while the summary run is still going; savingCount falls to 0 once it has
        // ended or been stopped at the closing timeout.
        EXPECT_EQ(agent->savingCount(), 1);
        EXPECT_TRUE(journal.contains(QStringLiteral("closing ")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return agent->savingCount() == 0; }, 30000));
        QFile note(notePath);
        ASSERT_TRUE(note.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(note.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("**Вы:** привет")));
        // The heading is there only when the summary came, while the exchange itself is kept in
        // both passes.
        EXPECT_EQ(text.contains(QStringLiteral("## Итог")), answers);
        const QStringList lines = commandLines();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[1].contains(QStringLiteral("--resume grok-cli-%1").arg(pids().value(0))));
        EXPECT_TRUE(gone(pids().value(1)));
    }
}

TEST_F(GrokRunAgent, AReleasedBrainLeavesNoAgentProcess)
{
    mode = QStringLiteral("slow");
    auto agent = brain();
    auto turn = agent->reply(QStringLiteral("долгое"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps.isEmpty(); }, 30000));
    const pid_t pid = pids().value(0);
    // Makes sure the process is alive, without which the last check would prove nothing.
    ASSERT_EQ(::kill(pid, 0), 0);
    agent.reset();
    // Destroying the brain must release a waiting caller with an empty string, not leave it
    // suspended.
    EXPECT_EQ(QCoro::waitFor(std::move(turn)), QString());
    // Checked once, without qWaitFor: by now the process must be both ended and reaped.
    EXPECT_EQ(::kill(pid, 0), -1);
}

} // namespace
