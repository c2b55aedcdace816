/*
 * Drives AgentSessionWatcher with hand-made JSONL session logs and checks the sessions, the
 * activity list and the finished turns it derives from them. The helpers build records as JSON
 * objects, lineOf() makes each a line, and follow() appends them and reports the path as changed.
 * Time is under the test's control: m_now is the clock, and a finished reply waits in
 * ManualFlushes until runDue() fires it, at which point onTurn fills m_turns. Logs have to be
 * written and dated before start() where its replay is tested. The last test uses inotify and real
 * time instead.
 */
#include "Services/CodingAgents/AgentSessionWatcher.h"

#include "Platform/Fake/FakeFileWatch.h"
#include "Platform/Linux/InotifyFileWatch.h"
#include "Services/ContextEngine/SecretMasker.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Taken from the masker, so the expected texts follow its mask.
const QString kMaskedWord = SecretMasker::kMask.toString();
// The fixed present of the tests: record times count forward from it and file ages backward.
const QDateTime kLogNow = QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);

QString logTime(int secondsAfterNow)
{
    // The milliseconds are needed: the watcher takes a time without a fraction as the current
    // time. The letter Z is literal and correct because kLogNow is in UTC.
    return kLogNow.addSecs(secondsAfterNow).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QJsonObject textBlock(const QString& text)
{
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

QJsonObject toolUse(const QString& name, const QJsonObject& input = {})
{
    return {{QStringLiteral("type"), QStringLiteral("tool_use")},
            {QStringLiteral("name"), name},
            {QStringLiteral("input"), input}};
}

QJsonObject userSays(const QString& text, int at = 0)
{
    // A human message has its content as plain text, while toolResult() puts an array of blocks
    // there.
    return {{QStringLiteral("type"), QStringLiteral("user")},
            {QStringLiteral("cwd"), QStringLiteral("/home/u/shop")},
            {QStringLiteral("sessionId"), QStringLiteral("5e55ion-abcdef")},
            {QStringLiteral("timestamp"), logTime(at)},
            {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                    {QStringLiteral("content"), text}}}};
}

// A tool result: a user record that is not a human message.
QJsonObject toolResult(int at = 0)
{
    const QJsonArray content{QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_result")},
                                         {QStringLiteral("content"), QStringLiteral("ok")}}};
    return {{QStringLiteral("type"), QStringLiteral("user")},
            {QStringLiteral("timestamp"), logTime(at)},
            {QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), content}}}};
}

QJsonObject assistantSays(const QString& requestId, const QJsonArray& content, bool endsTurn, int at = 0)
{
    QJsonObject message{{QStringLiteral("content"), content}};
    // An unfinished reply has no stop_reason at all.
    if (endsTurn)
        message.insert(QStringLiteral("stop_reason"), QStringLiteral("end_turn"));
    return {{QStringLiteral("type"), QStringLiteral("assistant")},
            {QStringLiteral("cwd"), QStringLiteral("/home/u/shop")},
            {QStringLiteral("sessionId"), QStringLiteral("5e55ion-abcdef")},
            {QStringLiteral("requestId"), requestId},
            {QStringLiteral("timestamp"), logTime(at)},
            {QStringLiteral("message"), message}};
}

QJsonObject sidechain(QJsonObject record)
{
    // The foreign working folder makes a leak visible: a sidechain record that was taken in would
    // change the session's cwd.
    record.insert(QStringLiteral("isSidechain"), true);
    record.insert(QStringLiteral("cwd"), QStringLiteral("/elsewhere"));
    return record;
}

QByteArray lineOf(const QJsonObject& record)
{
    // Compact output keeps the record on one line. The newline completes it; without it the
    // watcher would leave the record waiting.
    return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
}

void setModified(const QString& path, qint64 secondsBeforeNow)
{
    QFile file(path);
    // ReadWrite keeps the contents, and setFileTime needs the file to be open. A failed ASSERT
    // leaves this helper but not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(kLogNow.addSecs(-secondsBeforeNow), QFileDevice::FileModificationTime));
}

void appendTo(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Append also creates a missing file, so the same helper makes new logs.
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Flushes that run only when the test says so.
struct ManualFlushes
{
    struct Task
    {
        std::function<void()> fire;
        bool cancelled = false;
        bool ran = false;
    };

    // Hands the watcher a scheduler that stores the task and returns the function that cancels it.
    // It holds this object's address, so the object must outlive the watcher.
    AgentSessionWatcher::FlushScheduler scheduler()
    {
        return [this](std::function<void()> fire) {
            auto task = std::make_shared<Task>(Task{std::move(fire)});
            tasks.push_back(task);
            return std::function<void()>([task] { task->cancelled = true; });
        };
    }
    // Runs every task that is due: neither cancelled nor run.
    void runDue()
    {
        // A copy, because a fired task may schedule another, and growing the vector would
        // invalidate the loop. Tasks added on the way wait for the next call.
        const auto due = tasks;
        for (const auto& task : due) {
            if (task->cancelled || task->ran)
                continue;
            // Set before the call, so a nested runDue() would not fire the task twice.
            task->ran = true;
            task->fire();
        }
    }
    qsizetype live() const
    {
        return std::count_if(tasks.begin(), tasks.end(),
                             [](const auto& t) { return !t->cancelled && !t->ran; });
    }

    // Finished and cancelled tasks stay in the list, so a test can count how often a wait was
    // started and look at each by index.
    std::vector<std::shared_ptr<Task>> tasks;
};

class AgentSessionLogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The watcher is made here but not started, so a test can first lay down the logs that
        // start() is to find.
        ASSERT_TRUE(QDir().mkpath(m_projects));
        m_watcher = std::make_unique<AgentSessionWatcher>(
            m_files,
            AgentSessionWatcher::Options{m_root.path(), [this] { return m_now; }, m_flushes.scheduler()});
        // Only turns handed out while following arrive here; a replayed one shows in lastTurn()
        // alone.
        m_watcher->onTurn = [this](const AgentTurn& turn) { m_turns.push_back(turn); };
    }

    QString log(const QString& name) const
    {
        return m_projects + QLatin1Char('/') + name + QStringLiteral(".jsonl");
    }

    void write(const QString& path, const QList<QJsonObject>& records)
    {
        // The records go out in one write, so the watcher meets them together in one read.
        QByteArray bytes;
        for (const QJsonObject& record : records)
            bytes += lineOf(record);
        appendTo(path, bytes);
    }
    // Appends the records and reports the log as changed.
    void follow(const QString& path, const QList<QJsonObject>& records)
    {
        write(path, records);
        m_watcher->changed({path});
    }
    // An unknown path gives a default session, so a false flag alone does not prove that the
    // session exists. Tests that depend on this check contains() as well.
    AgentSession session(const QString& path) const { return m_watcher->sessions().value(path); }

    QTemporaryDir m_root;
    // Built from m_root and therefore declared after it.
    QString m_projects = m_root.filePath(QStringLiteral("-home-u-shop"));
    FakeFileWatch m_files;
    ManualFlushes m_flushes;
    // Read through a lambda at each use, so a test moves time by assigning to it.
    QDateTime m_now = kLogNow;
    // Declared after the file watch, the flushes and the clock it works with, so it is destroyed
    // before them.
    std::unique_ptr<AgentSessionWatcher> m_watcher;
    std::vector<AgentTurn> m_turns;
};

TEST_F(AgentSessionLogs, FollowsOneTurnOfAGrowingLog)
{
    const QString path = log(QStringLiteral("s1"));
    m_watcher->start();
    EXPECT_EQ(m_files.roots(), QStringList{m_root.path()});

    // Were the sidechain record taken, updatedAt would be nine seconds on and the project would be
    // "elsewhere".
    follow(path, {userSays(QStringLiteral("почини оплату"), 1),
                  sidechain(userSays(QStringLiteral("побочное"), 9))});
    AgentSession now = session(path);
    EXPECT_EQ(now.id, path);
    EXPECT_EQ(now.cwd, QStringLiteral("/home/u/shop"));
    EXPECT_EQ(now.project(), QStringLiteral("shop"));
    EXPECT_EQ(now.sessionID, QStringLiteral("5e55ion-abcdef"));
    EXPECT_EQ(now.updatedAt, kLogNow.addSecs(1)) << "the sidechain record's later time is not taken";
    EXPECT_TRUE(now.isWorking);
    EXPECT_FALSE(now.waitingForUser);
    EXPECT_TRUE(m_watcher->isWorking());

    // A whole turn in one read: reply r1 calls a tool, its result comes back, and r2 is spread
    // over two records. The sidechain record between them has the same request id and ends its
    // turn, so nothing but its flag keeps its text out.
    follow(path,
           {assistantSays(QStringLiteral("r1"),
                          {textBlock(QStringLiteral("Смотрю код.")),
                           toolUse(QStringLiteral("Read"),
                                   {{QStringLiteral("file_path"), QStringLiteral("/home/u/shop/pay.py")}})},
                          false, 2),
            toolResult(3),
            assistantSays(QStringLiteral("r2"),
                          {textBlock(QStringLiteral("Готово:")), textBlock(QStringLiteral("  исправил  \n"))},
                          false, 4),
            sidechain(assistantSays(QStringLiteral("r2"), {textBlock(QStringLiteral("чужое"))}, true, 5)),
            assistantSays(QStringLiteral("r2"), {textBlock(QStringLiteral("Тесты зелёные."))}, true, 6)});
    now = session(path);
    // Until the wait is over the session still shows the tool call and counts as working, although
    // the reply has ended.
    EXPECT_EQ(now.lastText, QStringLiteral("читает pay.py"));
    EXPECT_TRUE(now.isWorking);
    ASSERT_EQ(m_watcher->activity().size(), 1);
    EXPECT_EQ(m_watcher->activity().first().at, kLogNow.addSecs(2));
    EXPECT_EQ(m_flushes.live(), 1);
    EXPECT_TRUE(m_turns.empty());

    m_flushes.runDue();
    ASSERT_EQ(m_turns.size(), 1u);
    // Blocks are joined by a newline, also across the records of one reply. The second block ends
    // in a newline of its own, which with the joining one gives the empty line.
    EXPECT_EQ(m_turns[0].text, QStringLiteral("Готово:\n  исправил  \n\nТесты зелёные."))
        << "the first reply's text is dropped";
    EXPECT_EQ(m_turns[0].cwd, QStringLiteral("/home/u/shop"));
    EXPECT_EQ(m_turns[0].sessionID, QStringLiteral("5e55ion-abcdef"));
    ASSERT_TRUE(m_watcher->lastTurn());
    EXPECT_EQ(m_watcher->lastTurn()->text, m_turns[0].text);
    now = session(path);
    EXPECT_FALSE(now.isWorking);
    EXPECT_TRUE(now.waitingForUser);
    // The session shows the first line of the turn, while lastTurnText keeps all of it.
    EXPECT_EQ(now.lastText, QStringLiteral("Готово:"));
    EXPECT_EQ(now.lastTurnText, m_turns[0].text);
    EXPECT_FALSE(m_watcher->isWorking());
    EXPECT_EQ(m_watcher->recentSessions().size(), 1);
}

TEST_F(AgentSessionLogs, ReadsCompleteLinesOnlyAndFollowsShrinkAndDeletion)
{
    const QString path = log(QStringLiteral("s1"));
    write(path, {userSays(QStringLiteral("старое"))});
    m_watcher->start();

    // Two complete lines and half a third in one write: two records, the half waits.
    const QByteArray third =
        lineOf(assistantSays(QStringLiteral("r1"), {toolUse(QStringLiteral("Grep"))}, false, 30));
    // The third line is cut after fifteen bytes, so its Grep call may not show until the rest is
    // there.
    appendTo(path,
             lineOf(userSays(QStringLiteral("раз"), 10)) +
                 lineOf(assistantSays(QStringLiteral("r1"), {toolUse(QStringLiteral("Glob"))}, false, 20)) +
                 third.left(15));
    // Reports may hold duplicates and paths that are no logs, here one with another suffix and one
    // in upper case.
    m_watcher->changed({path, path, path + QStringLiteral(".tmp"), log(QStringLiteral("S1")).toUpper()});
    EXPECT_EQ(m_watcher->activity().size(), 1) << "a path reported three times is read once";
    EXPECT_EQ(session(path).updatedAt, kLogNow.addSecs(20));
    // Only the missing part is appended; the record is whole again if the watcher goes on from the
    // start of the unfinished line.
    appendTo(path, third.mid(15));
    m_watcher->changed({path});
    EXPECT_EQ(m_watcher->activity().size(), 2);
    EXPECT_EQ(session(path).updatedAt, kLogNow.addSecs(30));

    // Truncated below the offset: nothing is read, later appends are read from the new end.
    {
        QFile file(path);
        ASSERT_TRUE(file.resize(10));
    }
    // Reported while short, so that the watcher takes byte ten as its new offset before anything
    // is appended.
    m_watcher->changed({path});
    // The newline ends the ten bytes left over. Read from the new offset it is an empty line,
    // which has to be passed over.
    appendTo(path, QByteArray("\n") + lineOf(assistantSays(QStringLiteral("r2"),
                                                           {toolUse(QStringLiteral("Task"))}, false, 40)));
    m_watcher->changed({path});
    ASSERT_EQ(m_watcher->activity().size(), 3);
    EXPECT_EQ(m_watcher->activity().last().text, QStringLiteral("запустил субагента"));

    // Deleted, then made again: the new file is read from its first byte.
    ASSERT_TRUE(QFile::remove(path));
    // The deletion is reported on its own. A log recreated before any report could look like the
    // old one grown or shortened.
    m_watcher->changed({path});
    write(path, {assistantSays(QStringLiteral("r3"), {toolUse(QStringLiteral("WebSearch"))}, false, 50)});
    m_watcher->changed({path});
    ASSERT_EQ(m_watcher->activity().size(), 4);
    EXPECT_EQ(m_watcher->activity().last().text, QStringLiteral("ищет в интернете"));
    EXPECT_TRUE(m_watcher->sessions().contains(path));

    // A log made while following is read whole; a malformed line is skipped, the rest goes on.
    const QString second = log(QStringLiteral("s2"));
    // One line is not JSON and the other is JSON but no object; both are skipped.
    appendTo(second, QByteArray("{not json\n[1,2]\n") + lineOf(userSays(QStringLiteral("новый"), 60)));
    m_watcher->changed({second});
    EXPECT_TRUE(session(second).isWorking);
}

TEST_F(AgentSessionLogs, ALineLongerThanOneReadIsPassedOverWithoutLosingTheNext)
{
    const QString path = log(QStringLiteral("big"));
    m_watcher->start();
    QByteArray huge = "{\"type\":\"user\",\"pad\":\"";
    // Five mebibytes with no newline, more than one read takes in.
    huge += QByteArray(5 * 1024 * 1024, 'x');
    appendTo(path, huge);
    m_watcher->changed({path});
    // This ends the long record and adds a normal one. The tail of the long line must not be taken
    // for a line start that swallows the record after it.
    appendTo(path, QByteArray("\"}\n") + lineOf(userSays(QStringLiteral("после"), 5)));
    m_watcher->changed({path});
    ASSERT_TRUE(m_watcher->sessions().contains(path));
    EXPECT_EQ(session(path).updatedAt, kLogNow.addSecs(5));
}

TEST_F(AgentSessionLogs, StartReplaysTheSixNewestRecentLogs)
{
    // Seven recent logs, one exactly twelve hours old and one older; each holds one tool call.
    struct Log
    {
        QString name;
        qint64 ageSeconds;
    };
    // g is well within the time limit and is left out by the count of six. h is exactly 43200
    // seconds old, which is twelve hours, and i is 25 hours old.
    const QList<Log> logs{
        {QStringLiteral("a"), 100}, {QStringLiteral("b"), 200},   {QStringLiteral("c"), 300},
        {QStringLiteral("d"), 400}, {QStringLiteral("e"), 500},   {QStringLiteral("f"), 600},
        {QStringLiteral("g"), 700}, {QStringLiteral("h"), 43200}, {QStringLiteral("i"), 90000}};
    for (const Log& entry : logs) {
        const QString path = log(entry.name);
        write(path,
              {assistantSays(entry.name, {toolUse(QStringLiteral("инструмент-") + entry.name)}, false)});
        // Writing sets the modification time to the real present, so the age has to be set after
        // each write, as is done again for log a below.
        setModified(path, entry.ageSeconds);
    }
    // The newest log ends a turn; it is replayed last.
    write(log(QStringLiteral("a")),
          {userSays(QStringLiteral("вопрос")),
           assistantSays(QStringLiteral("ra"), {textBlock(QStringLiteral("\t \nответ"))}, true)});
    setModified(log(QStringLiteral("a")), 100);
    m_watcher->start();

    QStringList replayed;
    for (const auto& entry : m_watcher->activity())
        replayed.append(entry.text);
    // Oldest first, from f to a, so the newest log has the last word on lastTurn().
    EXPECT_EQ(
        replayed,
        (QStringList{QStringLiteral("инструмент инструмент-f"), QStringLiteral("инструмент инструмент-e"),
                     QStringLiteral("инструмент инструмент-d"), QStringLiteral("инструмент инструмент-c"),
                     QStringLiteral("инструмент инструмент-b"), QStringLiteral("инструмент инструмент-a")}));
    EXPECT_EQ(m_watcher->sessions().size(), 6);
    ASSERT_TRUE(m_watcher->lastTurn());
    EXPECT_EQ(m_watcher->lastTurn()->text, QStringLiteral("\t \nответ")) << "replayed text is not trimmed";
    EXPECT_FALSE(m_watcher->isWorking());
    EXPECT_TRUE(m_turns.empty()) << "a replayed turn is not handed out";
    // A replayed reply is settled at once; no wait is started for it.
    EXPECT_EQ(m_flushes.tasks.size(), 0u);
    EXPECT_TRUE(session(log(QStringLiteral("a"))).waitingForUser);
    // The blank first line is skipped for the session's line, although the turn's text keeps it.
    EXPECT_EQ(session(log(QStringLiteral("a"))).lastText, QStringLiteral("ответ"));

    // Every log, replayed or not, is followed from its end.
    write(log(QStringLiteral("i")), {userSays(QStringLiteral("снова"), 5)});
    // Log i was not replayed, but its end was noted at start. The new record is read and the old
    // tool call before it is not, so the activity stays at six.
    m_watcher->changed({log(QStringLiteral("i"))});
    // The append made i the newest log; it is aged again so that the second start() picks the same
    // six.
    setModified(log(QStringLiteral("i")), 90000);
    EXPECT_EQ(m_watcher->activity().size(), 6);
    EXPECT_TRUE(session(log(QStringLiteral("i"))).isWorking);

    // stop() forgets the sessions; a new start() rebuilds them and replays the tails again.
    m_watcher->stop();
    EXPECT_TRUE(m_watcher->sessions().isEmpty());
    EXPECT_TRUE(m_files.roots().isEmpty());
    m_watcher->start();
    // stop() keeps the activity list, so six replayed entries join the six already there.
    EXPECT_EQ(m_watcher->activity().size(), 12);
    EXPECT_EQ(m_watcher->sessions().size(), 6);
}

TEST_F(AgentSessionLogs, TheReplayWindowDropsOnlyACutFirstLine)
{
    struct Case
    {
        qint64 size;
        bool firstLineKept;
    };
    // At exactly kReplayedBytes the window begins at byte 0 and the first line is whole. With one
    // byte more it begins at byte 1, inside that line, which is then dropped.
    for (const Case& c : {Case{AgentSessionWatcher::kReplayedBytes, true},
                          Case{AgentSessionWatcher::kReplayedBytes + 1, false}}) {
        // Each size starts from an empty folder, so the log of the pass before is neither replayed
        // nor appended to.
        QDir(m_projects).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_projects));
        const QString path = log(QStringLiteral("w"));
        const QByteArray first =
            lineOf(assistantSays(QStringLiteral("r"), {toolUse(QStringLiteral("Первый"))}, false));
        const QByteArray last =
            lineOf(assistantSays(QStringLiteral("r"), {toolUse(QStringLiteral("Последний"))}, false));
        // Spaces fill the log to the wanted size, and the 1 is for the newline after them. The
        // result is a blank middle line between the two records.
        const QByteArray padding(c.size - first.size() - last.size() - 1, ' ');
        appendTo(path, first + padding + '\n' + last);
        // Guards the sum above: a size off by one byte would test the wrong side of the edge.
        ASSERT_EQ(QFileInfo(path).size(), c.size);
        setModified(path, 10);
        AgentSessionWatcher watcher(m_files,
                                    {m_root.path(), [this] { return m_now; }, m_flushes.scheduler()});
        watcher.start();
        QStringList texts;
        for (const auto& entry : watcher.activity())
            texts.append(entry.text);
        const QStringList expected = c.firstLineKept ? QStringList{QStringLiteral("инструмент Первый"),
                                                                   QStringLiteral("инструмент Последний")}
                                                     : QStringList{QStringLiteral("инструмент Последний")};
        EXPECT_EQ(texts, expected) << c.size;
    }
}

TEST_F(AgentSessionLogs, NoLogsFolderFollowsNothing)
{
    AgentSessionWatcher watcher(m_files,
                                {m_root.filePath(QStringLiteral("missing")), {}, m_flushes.scheduler()});
    watcher.start();
    // Not even an empty watch is requested when the root folder is missing.
    EXPECT_EQ(m_files.watchCalls(), 0);
    EXPECT_TRUE(watcher.sessions().isEmpty());
}

struct PhraseCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    QJsonObject block;
    QString phrase;
};

// WithParamInterface adds the parameter to an existing fixture; TestWithParam would bring in a
// second Test base.
class AgentActivityPhrases : public AgentSessionLogs, public ::testing::WithParamInterface<PhraseCase>
{};

TEST_P(AgentActivityPhrases, NameTheToolCall)
{
    const QString path = log(QStringLiteral("p"));
    m_watcher->start();
    // The reply does not end its turn, so the phrase stays as the session's last text.
    follow(path, {assistantSays(QStringLiteral("r"), {GetParam().block}, false)});
    ASSERT_EQ(m_watcher->activity().size(), 1);
    EXPECT_EQ(m_watcher->activity().first().text, GetParam().phrase);
    EXPECT_EQ(m_watcher->activity().first().path, path);
    EXPECT_EQ(session(path).lastText, GetParam().phrase);
}

// With "echo " this is 105 characters, so a cut at 80 leaves "echo " and 75 times z.
const QString kLongCommand = QStringLiteral("echo ") + QString(100, QLatin1Char('z'));

// The cases fix the order of choice for a phrase. Bash prefers its description to the command, and
// its cut at 80 characters does not count the prefix. A tool without a path names just a file, an
// unlisted or differently cased name is shown as it is, and a missing name becomes a question
// mark.
INSTANTIATE_TEST_SUITE_P(
    Tools, AgentActivityPhrases,
    ::testing::Values(
        PhraseCase{
            "Edit",
            toolUse(QStringLiteral("Edit"), {{QStringLiteral("file_path"), QStringLiteral("/p/a.cpp")}}),
            QStringLiteral("правит a.cpp")},
        PhraseCase{"NotebookEditWithoutPath", toolUse(QStringLiteral("NotebookEdit")),
                   QStringLiteral("правит файл")},
        PhraseCase{"ReadWithoutPath", toolUse(QStringLiteral("Read")), QStringLiteral("читает файл")},
        PhraseCase{
            "BashShowsTheDescriptionNeverTheCommand",
            toolUse(QStringLiteral("Bash"), {{QStringLiteral("description"), QStringLiteral("Run tests")},
                                             {QStringLiteral("command"), QStringLiteral("make test")}}),
            QStringLiteral("запускает: Run tests")},
        PhraseCase{"BashLongCommandIsCut",
                   toolUse(QStringLiteral("Bash"), {{QStringLiteral("command"), kLongCommand}}),
                   QStringLiteral("запускает: ") + kLongCommand.left(80)},
        PhraseCase{"BashWithNothing", toolUse(QStringLiteral("Bash")), QStringLiteral("запускает: ")},
        PhraseCase{"BashSecretIsMasked",
                   toolUse(QStringLiteral("Bash"),
                           {{QStringLiteral("command"), QStringLiteral("login password=hunter2")}}),
                   QStringLiteral("запускает: login password=") + kMaskedWord},
        PhraseCase{"Grep", toolUse(QStringLiteral("Grep")), QStringLiteral("ищет в коде")},
        PhraseCase{"WebFetch", toolUse(QStringLiteral("WebFetch")), QStringLiteral("ищет в интернете")},
        PhraseCase{"Agent", toolUse(QStringLiteral("Agent")), QStringLiteral("запустил субагента")},
        PhraseCase{"NamesAreCaseSensitive", toolUse(QStringLiteral("edit")),
                   QStringLiteral("инструмент edit")},
        PhraseCase{"NoName", QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_use")}},
                   QStringLiteral("инструмент ?")}),
    [](const ::testing::TestParamInfo<PhraseCase>& info) { return std::string(info.param.name); });

TEST_F(AgentSessionLogs, AFinishedReplyIsHandedOutOnlyWhenNothingFollowsIt)
{
    const QString path = log(QStringLiteral("f"));
    m_watcher->start();

    // A later record of the same reply adds its text and starts the wait again.
    follow(path, {userSays(QStringLiteral("q")),
                  assistantSays(QStringLiteral("r1"), {textBlock(QStringLiteral("один"))}, true)});
    ASSERT_EQ(m_flushes.tasks.size(), 1u);
    follow(path, {assistantSays(QStringLiteral("r1"), {textBlock(QStringLiteral("два"))}, false)});
    // The second record has no stop_reason, yet the reply stays ended: the first wait is cancelled
    // and a new one starts, so the turn goes out once with both texts.
    ASSERT_EQ(m_flushes.tasks.size(), 2u);
    EXPECT_TRUE(m_flushes.tasks[0]->cancelled);
    m_flushes.runDue();
    ASSERT_EQ(m_turns.size(), 1u);
    EXPECT_EQ(m_turns[0].text, QStringLiteral("один\nдва"));

    // Any user record, human or not, drops the ended reply: nothing is handed out.
    follow(path,
           {userSays(QStringLiteral("q2")),
            assistantSays(QStringLiteral("r2"), {textBlock(QStringLiteral("три"))}, true), toolResult()});
    // The tool result came after the ended reply in the same read, so there is nothing left to
    // fire.
    m_flushes.runDue();
    // A reply of another request drops it too.
    follow(path, {assistantSays(QStringLiteral("r3"), {textBlock(QStringLiteral("четыре"))}, true),
                  assistantSays(QStringLiteral("r4"), {textBlock(QStringLiteral("пять"))}, false)});
    // r4 replaces r3 and has not ended, so neither is handed out.
    m_flushes.runDue();
    EXPECT_EQ(m_turns.size(), 1u);

    // A blank ended reply hands out nothing and leaves the session working; the watcher is idle.
    follow(path, {userSays(QStringLiteral("q3")),
                  assistantSays(QStringLiteral("r5"), {textBlock(QStringLiteral(" \n "))}, true)});
    m_flushes.runDue();
    EXPECT_EQ(m_turns.size(), 1u);
    // The two states differ here: the session leaves its working state when a turn is handed out,
    // while the watcher looks at whether a reply is still under way.
    EXPECT_TRUE(session(path).isWorking);
    EXPECT_FALSE(m_watcher->isWorking());

    // The first non-blank line, cut to 140 characters, becomes the session's line; secrets are masked
    // in the session and never in the turn handed out.
    const QString longLine = QString(150, QChar(0x0436));
    follow(path,
           {userSays(QStringLiteral("q4")),
            assistantSays(QStringLiteral("r6"),
                          {textBlock(QStringLiteral(" \t\n") + longLine + QStringLiteral("\nтокен: abc123"))},
                          true)});
    m_flushes.runDue();
    ASSERT_EQ(m_turns.size(), 2u);
    EXPECT_EQ(session(path).lastText, longLine.left(140));
    // The blank lead of a followed turn is dropped, whereas the replay test above keeps it.
    EXPECT_EQ(m_turns[1].text, longLine + QStringLiteral("\nтокен: abc123"));
    // The session's copy is masked over its full length, past the 140 characters that limit
    // lastText.
    EXPECT_EQ(session(path).lastTurnText, longLine + QStringLiteral("\nтокен: ") + kMaskedWord);

    // stop() cancels a waiting hand-out.
    follow(path, {userSays(QStringLiteral("q5")),
                  assistantSays(QStringLiteral("r7"), {textBlock(QStringLiteral("шесть"))}, true)});
    // No runDue() comes before this, so the reply is still waiting when the watcher stops.
    m_watcher->stop();
    EXPECT_TRUE(m_flushes.tasks.back()->cancelled);
}

TEST_F(AgentSessionLogs, RecordTimesOnlyMoveForward)
{
    const QString path = log(QStringLiteral("t"));
    m_watcher->start();
    // The clock is moved to 100 seconds so that the fallback to now cannot be confused with the 50
    // seconds written in the record.
    m_now = kLogNow.addSecs(100);
    QJsonObject noFraction = userSays(QStringLiteral("a"));
    noFraction.insert(QStringLiteral("timestamp"), QStringLiteral("2026-12-18T12:00:50Z"));
    follow(path, {noFraction});
    EXPECT_EQ(session(path).updatedAt, m_now) << "a time without a fraction of a second reads as now";
    // Ten seconds lies before the time already held, so the session keeps 100.
    follow(path, {userSays(QStringLiteral("b"), 10)});
    EXPECT_EQ(session(path).updatedAt, m_now) << "an older record leaves the time";
    follow(path, {QJsonObject{{QStringLiteral("type"), QStringLiteral("summary")}}});
    EXPECT_EQ(session(path).updatedAt, m_now);
    const QString other = log(QStringLiteral("t2"));
    follow(other, {QJsonObject{{QStringLiteral("type"), QStringLiteral("summary")}}});
    EXPECT_EQ(session(other).updatedAt, m_now) << "a record of another type still makes the session";
    // The record has no working folder, so the project falls back to its fixed name.
    EXPECT_EQ(session(other).project(), QStringLiteral("Claude"));
}

TEST_F(AgentSessionLogs, ActivityIsBoundedAndSummarised)
{
    const QString first = log(QStringLiteral("one"));
    const QString second = log(QStringLiteral("two"));
    m_watcher->start();
    // Three calls in one record make three entries, all with the time of that record.
    QJsonArray three{toolUse(QStringLiteral("Grep")), toolUse(QStringLiteral("Glob")),
                     toolUse(QStringLiteral("Read"))};
    follow(first, {assistantSays(QStringLiteral("r"), three, false, 1)});
    ASSERT_EQ(m_watcher->activity().size(), 3);
    EXPECT_EQ(m_watcher->activity()[2].at, kLogNow.addSecs(1));
    // T0 to T56 are 57 entries, which with the three above fill the list to exactly sixty.
    for (int i = 0; i < 57; ++i)
        write(second,
              {assistantSays(QStringLiteral("r"), {toolUse(QStringLiteral("T%1").arg(i))}, false, 2)});
    m_watcher->changed({second});
    EXPECT_EQ(m_watcher->activity().size(), 60);
    // The sixty-first entry pushes out the oldest, Grep.
    follow(second, {assistantSays(QStringLiteral("r"), {toolUse(QStringLiteral("T57"))}, false, 3)});
    ASSERT_EQ(m_watcher->activity().size(), 60);
    EXPECT_EQ(m_watcher->activity().first().text, QStringLiteral("ищет в коде")) << "the oldest went";
    // Grep and Glob share one phrase, so the first entry alone would not show the loss. That the
    // file read has moved up from index 2 to index 1 does.
    EXPECT_EQ(m_watcher->activity()[1].text, QStringLiteral("читает файл"));
    EXPECT_EQ(m_watcher->activity().first().at, kLogNow.addSecs(1));

    // The summary shows local time, so the expected text is converted as well and the test holds
    // in any time zone.
    const QString time = kLogNow.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    const QStringList firstLines = m_watcher->activitySummary(first).split(QLatin1Char('\n'));
    // A heading, then the two entries left for this log, Glob and the file read.
    ASSERT_EQ(firstLines.size(), 3);
    EXPECT_EQ(firstLines[0],
              QStringLiteral("Сейчас ") + time + QStringLiteral(". Агент: работает (ход не закончен)"));
    EXPECT_EQ(firstLines[1], QStringLiteral("- ") +
                                 kLogNow.addSecs(1).toLocalTime().toString(QStringLiteral("HH:mm:ss")) +
                                 QStringLiteral(" ищет в коде"));
    const QStringList all = m_watcher->activitySummary().split(QLatin1Char('\n'));
    // A heading and the twelve newest entries of all logs, T46 to T57.
    ASSERT_EQ(all.size(), 13);
    EXPECT_TRUE(all.last().endsWith(QStringLiteral(" инструмент T57")));
    EXPECT_TRUE(all[1].endsWith(QStringLiteral(" инструмент T46")));

    // A path without a session reports the watcher's state; a session without activity gives one line.
    follow(second, {userSays(QStringLiteral("q")),
                    assistantSays(QStringLiteral("z"), {textBlock(QStringLiteral("ok"))}, true)});
    m_flushes.runDue();
    // Only the heading is compared, since it carries the state of the watcher as a whole.
    EXPECT_EQ(m_watcher->activitySummary(log(QStringLiteral("none"))).section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Сейчас ") + time + QStringLiteral(". Агент: закончил ход, ждёт пользователя"));
    const QString quiet = log(QStringLiteral("quiet"));
    follow(quiet, {userSays(QStringLiteral("q"))});
    // Compared as a whole, so a newline or an empty list after the heading would fail.
    EXPECT_EQ(m_watcher->activitySummary(quiet),
              QStringLiteral("Сейчас ") + time + QStringLiteral(". Агент: работает (ход не закончен)"));
}

TEST(AgentSessionProject, IsTheLastFolderOfTheWorkingFolder)
{
    EXPECT_EQ(agentProjectName(QStringLiteral("/home/u/shop/")), QStringLiteral("shop"));
    EXPECT_EQ(agentProjectName(QStringLiteral("/home/u/shop")), QStringLiteral("shop"));
    // An empty folder and an absent one differ: the first gives an empty name, the second the
    // fallback.
    EXPECT_EQ(agentProjectName(QString()), QString());
    EXPECT_EQ(agentProjectName(std::nullopt), QStringLiteral("Claude"));
    EXPECT_EQ(AgentTurn(QStringLiteral("t"), std::nullopt, QString()).project(), QStringLiteral("Claude"));
}

// The real file watch over inotify: an agent appending to a log in a project folder made after start.
TEST(AgentSessionLogsOnDisk, AppendedTurnIsHandedOutAfterTheWait)
{
    QTemporaryDir root;
    InotifyFileWatch files;
    // The empty clock and scheduler leave the watcher to its own, so the wait before the hand-out
    // takes real time.
    AgentSessionWatcher watcher(files, {root.path(), {}, {}});
    std::vector<AgentTurn> turns;
    watcher.onTurn = [&turns](const AgentTurn& turn) { turns.push_back(turn); };
    watcher.start();
    const QString folder = root.filePath(QStringLiteral("-home-u-late"));
    // The folder appears after start(), so the watch has to take up new subfolders by itself.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/x.jsonl");
    // The folder may be taken up by the watch after the first write: write until the session shows.
    appendTo(path, lineOf(userSays(QStringLiteral("привет"))));
    // At most a hundred rounds of 100 ms. The extra summary records carry no message, so they
    // cause another change report without touching the turn.
    for (int attempt = 0; attempt < 100 && !watcher.sessions().contains(path); ++attempt) {
        QTest::qWait(100);
        if (!watcher.sessions().contains(path))
            appendTo(path, lineOf(QJsonObject{{QStringLiteral("type"), QStringLiteral("summary")}}));
    }
    ASSERT_TRUE(watcher.sessions().contains(path));
    appendTo(path, lineOf(assistantSays(QStringLiteral("r"), {textBlock(QStringLiteral("Сделано."))}, true)));
    // Waits in the event loop, which has to run for the file reports to arrive. Twenty seconds is
    // the upper limit; the wait ends as soon as the turn is there.
    ASSERT_TRUE(QTest::qWaitFor([&turns] { return !turns.empty(); }, 20000));
    EXPECT_EQ(turns[0].text, QStringLiteral("Сделано."));
    EXPECT_TRUE(watcher.sessions().value(path).waitingForUser);
}

} // namespace
