/*
 * Checks how AgentHooksInstaller plans, applies and removes its hooks in the settings of several
 * coding agents, and above all when it must leave a file alone. The usual path is to write a
 * settings file, ask for a plan, apply it, compare status and bytes, then do the same with the
 * removal plan. Plans are made apart from being applied, which lets a case change the file, its
 * mode or the free disk space in between. Most cases work in a temporary home; those about
 * read-only mounts and full disks need an environment of their own and stand in separate
 * namespaces at the end.
 */
#include "Services/CodingAgents/Hooks/AgentHooksInstaller.h"
#include "Services/CodingAgents/Hooks/AgentHooksActions.h"

#include "MountedChild.h"
#include "SmallDisk.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = HookStatus::Kind;

class AgentHooksInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    AgentHooksInstaller installer() const
    {
        return AgentHooksInstaller(home.path(),
                                   home.filePath(QStringLiteral(".local/share/Kestro/bin/kestro-terminal")));
    }
    // Puts a file into the temporary home, making its parent folders first. The default mode is
    // 0600, and an existing file is replaced whole.
    void write(const QString& relative, const QByteArray& bytes,
               QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner)
    {
        const QString path = home.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        // A file the test made read-only before: only root could write it as it is.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The wanted mode comes last, after the file is closed: a read-only mode set any earlier
        // would stop an ordinary user from opening the file for writing.
        QFile::setPermissions(path, mode);
    }
    QByteArray read(const QString& relative) const
    {
        QFile file(home.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Text that does not parse gives an empty object, so a comparison with expected content fails
    // instead of crashing.
    QJsonObject json(const QString& relative) const
    {
        return QJsonDocument::fromJson(read(relative)).object();
    }
    // A failed assertion in here returns from this helper but does not stop the case that called
    // it; the checks after the call still run and may fail as well.
    void applyAll(const QList<HookFileChange>& plan) const
    {
        ASSERT_EQ(installer().apply(plan), std::nullopt);
    }

    QTemporaryDir home;
};

// Valid JSON with uneven spacing, a Stop hook of the user's own and a PreToolUse value that is a
// string where a list would be usual. The backup must match these bytes exactly, while the file
// after removal is compared as parsed JSON, so its layout may change but not its content.
const QByteArray kClaudeSettings = R"json({
  "model": "opus",
  "permissions": {"allow": ["Bash(ls:*)"], "deny": []
}
, "hooks":
{
    "Stop" : [ {"matcher" : "", "hooks" : [ {"type" : "command", "command" : "notify-send done"} ]} ],
             "PreToolUse" : "odd"
}
})json";

TEST_F(AgentHooksInstallerTest, ClaudeCodeInstallsOnceAndRemovesToTheUsersOwnEntries)
{
    write(QStringLiteral(".claude/settings.json"), kClaudeSettings);
    const QJsonObject original = json(QStringLiteral(".claude/settings.json"));
    EXPECT_EQ(installer().status(HookAgent::claude).kind, Kind::off);

    const QList<HookFileChange> plan = installer().installPlan();
    // One entry, because Claude Code is the one agent this home shows any trace of.
    ASSERT_EQ(plan.size(), 1);
    EXPECT_EQ(plan.front().summary,
              QStringLiteral("добавить хук Kestro к событиям: UserPromptSubmit, Stop, "
                             "Notification, SessionStart, SessionEnd; остальное — без изменений"));
    applyAll(plan);

    EXPECT_EQ(installer().status(HookAgent::claude).kind, Kind::on);
    EXPECT_EQ(read(QStringLiteral(".claude/settings.json.kestro-backup")), kClaudeSettings);
    // QFile reports the rights of the current user beside those of the owner, so mode 0600 reads
    // back as four flags.
    EXPECT_EQ(QFile::permissions(home.filePath(QStringLiteral(".claude/settings.json"))),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const QJsonObject installed = json(QStringLiteral(".claude/settings.json"));
    EXPECT_EQ(installed.value(QStringLiteral("model")), original.value(QStringLiteral("model")));
    EXPECT_EQ(installed.value(QStringLiteral("permissions")), original.value(QStringLiteral("permissions")));
    const QJsonObject hooks = installed.value(QStringLiteral("hooks")).toObject();
    const QJsonArray stop = hooks.value(QStringLiteral("Stop")).toArray();
    // The user's entry keeps index 0 and ours is appended at index 1. An installer that merged
    // into the user's entry or put itself first would fail here.
    ASSERT_EQ(stop.size(), 2);
    EXPECT_EQ(
        stop.at(0),
        original.value(QStringLiteral("hooks")).toObject().value(QStringLiteral("Stop")).toArray().at(0));
    const QJsonObject ours = stop.at(1).toObject().value(QStringLiteral("hooks")).toArray().at(0).toObject();
    EXPECT_EQ(ours.value(QStringLiteral("command")).toString(),
              installer().command(QStringLiteral("claude")));
    EXPECT_EQ(ours.value(QStringLiteral("timeout")), QJsonValue(5));
    // A value of an unexpected type under an event we do not use is carried over as it is.
    EXPECT_EQ(hooks.value(QStringLiteral("PreToolUse")), QJsonValue(QStringLiteral("odd")));
    EXPECT_TRUE(read(QStringLiteral(".claude/settings.json")).endsWith("}\n"));

    EXPECT_TRUE(installer().installPlan().isEmpty()) << "installing twice changes nothing";

    const QList<HookFileChange> removal = installer().removePlan();
    ASSERT_EQ(removal.size(), 1);
    applyAll(removal);
    // Equality with the whole parsed original also shows that no empty event lists are left behind
    // for the events that the install had added.
    EXPECT_EQ(json(QStringLiteral(".claude/settings.json")), original);
    EXPECT_EQ(installer().status(HookAgent::claude).kind, Kind::off);
    EXPECT_TRUE(installer().removePlan().isEmpty());
}

TEST_F(AgentHooksInstallerTest, FilesMadeForUsAreDeletedOnRemovalAndOthersKeepTheirShape)
{
    // An empty .cursor folder is enough for Cursor to count as present. Gemini needs its program:
    // a .gemini folder without one leaves it agentMissing, as the end of
    // ApplyRefusesAFileChangedAfterThePlan shows, hence the executable written below.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".cursor")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".local/bin")));
    write(QStringLiteral(".local/bin/gemini"), "#!/bin/sh\n", QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray gemini =
        R"json({"theme": "dark", "hooks": {"AfterAgent": [{"hooks": [{"type": "command", "command": "say hi"}]}]}})json";
    write(QStringLiteral(".gemini/settings.json"), gemini);

    applyAll(installer().installPlan());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".cursor/hooks.json.kestro-backup"))))
        << "a file that did not exist gets no backup";
    const QJsonObject cursor = json(QStringLiteral(".cursor/hooks.json"));
    EXPECT_EQ(cursor.value(QStringLiteral("version")), QJsonValue(1));
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and says nothing
    // about the order in the file.
    EXPECT_EQ(cursor.value(QStringLiteral("hooks")).toObject().keys(),
              (QStringList{"afterAgentResponse", "beforeSubmitPrompt", "stop"}));
    // Index 0 is still the user's "say hi" entry; ours follows it at index 1.
    const QJsonObject geminiHandler = json(QStringLiteral(".gemini/settings.json"))
                                          .value(QStringLiteral("hooks"))
                                          .toObject()
                                          .value(QStringLiteral("AfterAgent"))
                                          .toArray()
                                          .at(1)
                                          .toObject()
                                          .value(QStringLiteral("hooks"))
                                          .toArray()
                                          .at(0)
                                          .toObject();
    // Claude Code's handler carries 5 in the field of the same name and Gemini's 5000, so the
    // value has to be chosen for each agent.
    EXPECT_EQ(geminiHandler.value(QStringLiteral("timeout")), QJsonValue(5000));
    EXPECT_EQ(geminiHandler.value(QStringLiteral("name")), QJsonValue(QStringLiteral("kestro")));

    applyAll(installer().removePlan());
    // The install created this file, so the removal deletes it instead of leaving an empty shell.
    // The backup that now exists was made by the removal, since the check after the install found
    // none.
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".cursor/hooks.json"))));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral(".cursor/hooks.json.kestro-backup"))));
    EXPECT_EQ(json(QStringLiteral(".gemini/settings.json")), QJsonDocument::fromJson(gemini).object());
}

TEST_F(AgentHooksInstallerTest, CursorKeepsItsVersionAndGrokGoesThroughClaudeCode)
{
    // A version already in the file is kept: 2 stays 2, while the file created in the previous
    // case got 1.
    write(QStringLiteral(".cursor/hooks.json"),
          R"json({"version": 2, "hooks": {"stop": [{"command": "./mine.sh"}]}})json");
    write(QStringLiteral(".grok/bin/grok"), "#!/bin/sh\n", QFile::ReadOwner | QFile::ExeOwner);
    // No .claude folder exists in this home, so Claude Code counts as missing. Grok is found by
    // its program and has no hook file of its own; its status is told in terms of Claude Code's
    // hooks.
    EXPECT_EQ(installer().status(HookAgent::claude).kind, Kind::agentMissing);
    EXPECT_EQ(installer().status(HookAgent::grok).text(), QStringLiteral("через хуки Claude Code"));

    applyAll(installer().installPlan());
    EXPECT_EQ(json(QStringLiteral(".cursor/hooks.json")).value(QStringLiteral("version")), QJsonValue(2));
    // The user's ./mine.sh and our entry.
    EXPECT_EQ(json(QStringLiteral(".cursor/hooks.json"))
                  .value(QStringLiteral("hooks"))
                  .toObject()
                  .value(QStringLiteral("stop"))
                  .toArray()
                  .size(),
              2);
    // Applying the plan connects Grok although Claude Code itself counted as missing a moment
    // before. A plan that skipped Claude Code's settings whenever that agent is absent would break
    // this.
    EXPECT_EQ(installer().status(HookAgent::grok).text(),
              QStringLiteral("подключено (читает хуки Claude Code)"));
}

TEST_F(AgentHooksInstallerTest, CodexNotifyLineRoundTrips)
{
    struct Case
    {
        const char* name;
        QByteArray config;
        QString summary;
        QByteArray afterRemoval; // empty: byte-identical to `config`
    };
    // In TOML a key below a table header belongs to that table. With [profiles.fast] on the first
    // line, a notify appended at the end would become profiles.fast.notify, so ours has to go
    // above the first header; for the same reason the notify inside [tui] does not count as the
    // user's. The last case shows what is not remembered: the items come back, but in the
    // installer's own spacing, so notify=["say","done"] returns as notify = [ "say", "done" ].
    const QList<Case> cases = {
        {"no notify, a table first",
         "[profiles.fast]\nmodel = \"o4\"\n",
         "добавить notify — конец хода Codex",
         {}},
        {"notify in a table is not seen",
         "[tui]\nnotify = [\"x\"]\n",
         "добавить notify — конец хода Codex",
         {}},
        {"a notify of the user's own",
         "model = \"o3\"\nnotify = [ \"/usr/bin/notify-send\", \"a \\\"b\\\" c\\\\d\" ]\n[x]\n",
         "notify уже есть (notify-send) — сначала Kestro, потом он же, как раньше",
         {}},
        {"spacing comes back in the written layout", "notify=[\"say\",\"done\"]\n",
         "notify уже есть (say) — сначала Kestro, потом он же, как раньше",
         "notify = [ \"say\", \"done\" ]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round overwrites the config of the previous one but leaves its backup file in
        // place.
        write(QStringLiteral(".codex/config.toml"), c.config);
        ASSERT_EQ(installer().status(HookAgent::codex).kind, Kind::off);
        const QList<HookFileChange> plan = installer().installPlan();
        ASSERT_EQ(plan.size(), 1);
        EXPECT_EQ(plan.front().summary, c.summary);
        applyAll(plan);
        EXPECT_EQ(installer().status(HookAgent::codex).kind, Kind::on);
        // Two steps: codexNotify finds the top-level notify line in the whole text, and codexItems
        // splits that line into its strings.
        const std::optional<QString> line =
            AgentHooksInstaller::codexNotify(QString::fromUtf8(read(QStringLiteral(".codex/config.toml"))));
        ASSERT_TRUE(line);
        // A line that cannot be split becomes an empty list, which the size check below reports,
        // instead of reading an empty optional.
        const QStringList items = AgentHooksInstaller::codexItems(*line).value_or(QStringList());
        ASSERT_GE(items.size(), 3);
        // Our own command takes the first three items. When the user had a notify, "--then"
        // follows at index 3 and their command starts at index 4: for the third case that is
        // /usr/bin/notify-send and then a "b" c\d, with the escapes resolved.
        EXPECT_EQ(items.mid(0, 3), (QStringList{installer().scriptPath(), "event", "codex"}));
        EXPECT_TRUE(installer().installPlan().isEmpty());

        applyAll(installer().removePlan());
        EXPECT_EQ(read(QStringLiteral(".codex/config.toml")),
                  c.afterRemoval.isEmpty() ? c.config : c.afterRemoval);
        // None of the configs contains kestro-terminal, so the backup must hold the installed
        // state. The removal therefore writes the backup anew, and it shows the file before the
        // latest change, not before the first one.
        EXPECT_EQ(read(QStringLiteral(".codex/config.toml.kestro-backup")).contains("kestro-terminal"), true);
    }

    // A single-quoted string, an empty array and a plain string are all valid TOML, but none is
    // the array of double-quoted strings that could be wrapped and later restored. The status asks
    // the user to connect by hand, and the plan has no entry at all, unlike for the refused Claude
    // Code files below.
    for (const QByteArray& unreadable :
         {QByteArray("notify = ['say']\n"), QByteArray("notify = []\n"), QByteArray("notify = \"say\"\n")}) {
        write(QStringLiteral(".codex/config.toml"), unreadable);
        EXPECT_EQ(installer().status(HookAgent::codex).text(),
                  QStringLiteral("свой notify, разобрать не смог — подключите вручную"));
        EXPECT_TRUE(installer().installPlan().isEmpty());
    }
}

constexpr uid_t kNobody = 65534;

// Used both as the expected status detail and as the text that apply returns; the comparisons are
// exact, so a change of wording has to be made here too.
const QString kReadOnly =
    QStringLiteral("settings.json только для чтения — Kestro его не меняет; хук можно вписать вручную");

// The names in a folder, hidden ones too.
QStringList entries(const QString& folder)
{
    // QDir::System adds pipes and broken links, which Qt otherwise leaves out of a listing.
    // Without it a settings.json that is a pipe would be missing from the comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Claude Code's settings file is left as it is, for `why`: the plan says so, applying it and the
// confirmed install touch nothing (no write, no backup, no new file beside it), and the status
// tells why.
void expectClaudeLeftAlone(const AgentHooksInstaller& installer, const QString& why)
{
    const QString path = installer.claudeFile();
    // Time and folder listing are taken before the plan is made, so a change made by planning
    // alone would be noticed as well.
    const QDateTime modified = QFileInfo(path).lastModified();
    const QStringList beside = entries(QFileInfo(path).path());
    const QList<HookFileChange> plan = installer.installPlan();
    ASSERT_EQ(plan.size(), 1);
    // A text in `unchanged` makes the entry a mere report: it is part of the plan, but nothing
    // will be written for it. Entries that do get written leave it empty.
    EXPECT_EQ(plan.front().unchanged, why);
    // Skipping a file that the plan already marks as unchanged is no failure, so apply returns
    // nothing here.
    ASSERT_EQ(installer.apply(plan), std::nullopt);
    const std::optional<AgentHooksActions::Outcome> outcome =
        QCoro::waitFor(AgentHooksActions::confirmAndApply(installer, true, QStringLiteral("/bin/true"),
                                                          [](const HookConfirmation&) {
                                                              // Accepting after recording the failure lets the
                                                              // flow run on, so the checks below would also show
                                                              // whether it wrote something.
                                                              ADD_FAILURE() << "nothing to confirm";
                                                              return true;
                                                          }));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->message, QStringLiteral("Claude Code: ") + why);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_EQ(entries(QFileInfo(path).path()), beside);
    EXPECT_EQ(installer.status(HookAgent::claude), (HookStatus{Kind::problem, false, why}));
}

// Settings files that the installer must leave as they are, saying why: what is not a regular file
// of sane size is not even read whole, and content that would not come back the same is not
// rewritten. Nothing of them changes, and the user is told.
TEST_F(AgentHooksInstallerTest, FilesItCannotEditSafelyAreLeftAsTheyAre)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& path)> make;
        QString why;
    };
    // The inner function keeps its own copy of the bytes. The arrays passed in are temporaries
    // that are gone once the list below is built, long before `make` is called.
    const auto content = [](const QByteArray& bytes) {
        return [bytes](const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
    };
    // Each case is something a plain read and rewrite would handle badly. Opening a pipe for
    // reading waits for a writer, and /dev/zero never ends. The huge file holds 9 MiB against a
    // limit of 8. 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992. Of a
    // repeated key a parsed object holds one value, so the other would be lost; the "model" inside
    // "x" is another object's key and does not count.
    const QList<Case> cases = {
        {"a pipe",
         [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "settings.json — не обычный файл; Kestro его не трогает"},
        {"a link to a device", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
         "settings.json — не обычный файл; Kestro его не трогает"},
        {"a huge file", content(QByteArray("{\"a\":\"") + QByteArray(9 * 1024 * 1024, 'x') + "\"}"),
         "settings.json больше 8 МБ; Kestro его не трогает"},
        {"an integer a double cannot hold", content(R"({"id": 9007199254740993, "ok": [1, 2.5e300]})"),
         "settings.json оставлен как есть: в файле есть целые числа длиннее, чем сохранятся точно — хук "
         "можно "
         "добавить вручную"},
        {"a key given twice", content(R"({"model": "opus", "x": {"model": 1}, "model": "sonnet"})"),
         "settings.json оставлен как есть: в файле ключ «model» повторяется — хук можно добавить вручную"},
        {"no object", content("[1, 2]"), "settings.json — не объект JSON; Kestro его не трогает"},
        {"a file the user made read-only",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(R"({"model": "opus"})");
             file.close();
             // Root could still write a file of mode 0400, yet this case has no skip for root: the
             // same refusal is expected whoever runs it.
             ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
         },
         kReadOnly},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString path = home.filePath(QStringLiteral(".claude/settings.json"));
        // The previous case may have left a pipe, a link to a device or a read-only file here.
        // Opening one of those for writing would block, write to the device or fail, so the name
        // is cleared first; on the first round there is nothing to remove.
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        item.make(path);
        expectClaudeLeftAlone(installer(), item.why);
    }
    // Exactly 2^53 is still exact, and the same key in two objects is no repetition.
    QFile::remove(home.filePath(QStringLiteral(".claude/settings.json")));
    // 9007199254740992 is the neighbour of the number refused above, one lower, and marks the edge
    // of what is accepted.
    write(QStringLiteral(".claude/settings.json"),
          R"({"id": 9007199254740992, "a": {"k": 1}, "b": {"k": 2}})");
    const QList<HookFileChange> plan = installer().installPlan();
    ASSERT_EQ(plan.size(), 1);
    EXPECT_TRUE(plan.front().unchanged.isEmpty());
}

// Another user's file, which anyone may write: replacing it would make it ours.
TEST_F(AgentHooksInstallerTest, AFileAnotherUserOwnsIsLeftAsItIs)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user; run as root to check the owner";
    }
    write(QStringLiteral(".claude/settings.json"), R"({"model": "opus"})",
          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    // Done after writing, because write() sets the mode and the file should carry both the foreign
    // owner and the open mode when the installer looks at it.
    ASSERT_EQ(::chown(QFile::encodeName(installer().claudeFile()).constData(), kNobody, kNobody), 0);
    expectClaudeLeftAlone(installer(), kReadOnly);
}

// A file we may write in a folder we may not: the new file cannot be made beside it, so nothing is
// begun. Root writes any folder whatever its mode; the read-only mounts below stand in for it.
TEST_F(AgentHooksInstallerTest, AFileInAFolderWeMayNotWriteIsLeftAsItIs)
{
    if (::geteuid() == 0) {
        GTEST_SKIP()
            << "root writes a folder of mode 0555; FoldersMountedReadOnlyKeepTheirSettings covers it";
    }
    write(QStringLiteral(".claude/settings.json"), R"({"model": "opus"})");
    const QString folder = home.filePath(QStringLiteral(".claude"));
    // The folder becomes 0500: it can be listed and entered, but takes no new names. The file
    // inside keeps its own mode 0600 and could still be overwritten in place.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Runs on every way out of the case, failed assertions included, and before the fixture is
    // destroyed. Without it the temporary home could not be deleted, since removing a file needs
    // write access to its folder.
    const auto writable = qScopeGuard(
        [&folder] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    expectClaudeLeftAlone(installer(), kReadOnly);
    EXPECT_EQ(read(QStringLiteral(".claude/settings.json")), QByteArray(R"({"model": "opus"})"));
}

// A file made read-only keeps its hook as well: the removal leaves it, and so does an install
// planned before the file was made read-only; the agent's status says why.
TEST_F(AgentHooksInstallerTest, AReadOnlySettingsFileIsNeverRewritten)
{
    const QString relative = QStringLiteral(".claude/settings.json");
    const QString path = home.filePath(relative);
    write(relative, R"({"model": "opus"})");
    applyAll(installer().installPlan());
    const QByteArray installed = read(relative);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    // A hook that is already in place still counts as connected when the file is locked. Being
    // read-only becomes a problem only where the hook is missing, as the status further down
    // shows.
    EXPECT_EQ(installer().status(HookAgent::claude).kind, Kind::on);
    const QList<HookFileChange> removal = installer().removePlan();
    ASSERT_EQ(removal.size(), 1);
    EXPECT_EQ(removal.front().unchanged, kReadOnly);
    applyAll(removal);
    EXPECT_EQ(read(relative), installed);

    // write() makes the file writable again and drops the hook, which gives a fresh start for a
    // plan that will be overtaken.
    write(relative, R"({"model": "opus"})");
    const QList<HookFileChange> plan = installer().installPlan();
    ASSERT_EQ(plan.size(), 1);
    ASSERT_TRUE(plan.front().unchanged.isEmpty());
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    // Here apply returns the reason, unlike for an entry already marked unchanged: this plan
    // promised a write, so the caller must learn that it did not happen. It also means the mode is
    // checked again when applying, not just when planning.
    EXPECT_EQ(installer().apply(plan), kReadOnly);
    EXPECT_EQ(read(relative), QByteArray(R"({"model": "opus"})"));
    // Limits the comparison to owner and group rights. The flags for the current user, which QFile
    // adds, would otherwise be in the result as well.
    const QFile::Permissions modeBits =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    EXPECT_EQ(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_EQ(installer().status(HookAgent::claude), (HookStatus{Kind::problem, false, kReadOnly}));

    // Codex's config.toml in the same way.
    write(QStringLiteral(".codex/config.toml"), "model = \"o3\"\n", QFile::ReadOwner);
    EXPECT_EQ(
        installer().status(HookAgent::codex).detail,
        QStringLiteral("config.toml только для чтения — Kestro его не меняет; хук можно вписать вручную"));
    EXPECT_EQ(read(QStringLiteral(".codex/config.toml")), QByteArray("model = \"o3\"\n"));
}

// A settings file that is a dotfile manager's link stays a link: its target takes the hook.
TEST_F(AgentHooksInstallerTest, ALinkedSettingsFileIsEditedThroughTheLink)
{
    // Mode 0640 differs from the 0600 that write() gives by default, so the check below can tell
    // whether the target's own mode was kept.
    write(QStringLiteral("dotfiles/claude.json"), R"({"model": "opus"})",
          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".claude"))));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("dotfiles/claude.json")),
                            home.filePath(QStringLiteral(".claude/settings.json"))));
    applyAll(installer().installPlan());
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral(".claude/settings.json"))).isSymLink());
    EXPECT_TRUE(read(QStringLiteral("dotfiles/claude.json")).contains("kestro-terminal"));
    // QFile's flags read like hex digits for owner, user, group and other. The mask drops the
    // owner digit and leaves 0x0640: read and write for the user, read for the group.
    EXPECT_EQ(QFile::permissions(home.filePath(QStringLiteral("dotfiles/claude.json"))) & 0x0FFF,
              QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    // The backup lies beside the link in .claude, not beside the target in dotfiles.
    EXPECT_EQ(read(QStringLiteral(".claude/settings.json.kestro-backup")),
              QByteArray(R"({"model": "opus"})"));
}

// Codex's notify line is the one line changed: a comment that reads the same, the rest of the file
// and the user's own strings with their escapes stay exactly as written.
TEST_F(AgentHooksInstallerTest, TheCodexEditChangesOnlyItsOwnLine)
{
    // The same array text stands in three places: a comment, the top-level notify and the notify
    // under [tui]. An edit by search and replace would hit the wrong one or all three; only the
    // line at index 1 may change.
    const QByteArray config = "# notify = [ \"say\", \"x\\u00e9\\n\" ]  -- the old one\n"
                              "notify = [ \"say\", \"x\\u00e9\\n\" ] # the user's\n"
                              "model = \"o3\"\n[tui]\nnotify = [ \"say\", \"x\\u00e9\\n\" ]\n";
    write(QStringLiteral(".codex/config.toml"), config);
    const QList<HookFileChange> plan = installer().installPlan();
    ASSERT_EQ(plan.size(), 1);
    applyAll(plan);
    const QList<QByteArray> lines = read(QStringLiteral(".codex/config.toml")).split('\n');
    const QList<QByteArray> original = config.split('\n');
    // The notify line is changed where it stands, with no line added or removed, so both lists can
    // be compared index by index.
    ASSERT_EQ(lines.size(), original.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(lines[i], original[i]) << i;
        }
    }
    EXPECT_TRUE(lines[1].endsWith(R"("--then", "say", "x\u00e9\n" ] # the user's)"))
        << lines[1].toStdString();
    // The same items decoded: skipping script, "event", "codex" and "--then" leaves the user's two
    // strings, now with a real é and a real line break.
    EXPECT_EQ(AgentHooksInstaller::codexItems(QString::fromUtf8(lines[1]))->mid(4),
              (QStringList{QStringLiteral("say"), QStringLiteral("x\u00e9\n")}));
    applyAll(installer().removePlan());
    EXPECT_EQ(read(QStringLiteral(".codex/config.toml")), config);
}

// A plan is bound to the content it was made from. When the file differs at the time of applying,
// the newer content wins and the caller gets a failure text.
TEST_F(AgentHooksInstallerTest, ApplyRefusesAFileChangedAfterThePlan)
{
    write(QStringLiteral(".claude/settings.json"), "{}");
    const QList<HookFileChange> plan = installer().installPlan();
    ASSERT_EQ(plan.size(), 1);
    write(QStringLiteral(".claude/settings.json"), R"json({"edited": true})json");
    EXPECT_TRUE(installer().apply(plan).has_value());
    EXPECT_EQ(read(QStringLiteral(".claude/settings.json")), QByteArray(R"json({"edited": true})json"));
    write(QStringLiteral(".gemini/settings.json"), "not json");
    // The file does not parse, but without the Gemini program that is not reported: a missing
    // agent comes before a problem in its settings.
    EXPECT_EQ(installer().status(HookAgent::gemini).kind, Kind::agentMissing);
}

TEST_F(AgentHooksInstallerTest, TheHookCommandRunsFromAnAwkwardHome)
{
    // A home whose path a shell would otherwise expand or split.
    const QString awkward = home.filePath(QStringLiteral("it's $HOME `id` \"x\""));
    // The path holds a single quote, spaces, $HOME, backticks and double quotes, so neither plain
    // single nor plain double quoting would be enough for the command.
    const AgentHooksInstaller odd(awkward, awkward + QStringLiteral("/Kestro/bin/kestro-terminal"));
    // echo takes the place of the client program and prints the arguments it is given, which makes
    // the command line visible in the output.
    ASSERT_EQ(odd.installScript(QStringLiteral("/bin/echo")), std::nullopt);
    // The mask drops the digit for the current user and keeps owner, group and others: 0x7055
    // stands for mode 0755.
    EXPECT_EQ(QFile::permissions(odd.scriptPath()) & QFile::Permissions(0x7077), QFile::Permissions(0x7055));
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), odd.command(QStringLiteral("claude"))});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    // Reaching echo at all shows that the path came through the shell as one word; the output
    // shows that exactly "event" and "claude" were passed on.
    EXPECT_EQ(shell.readAllStandardOutput(), QByteArray("event claude\n"));
    // The quoting must not break up the marker text, even for a path like this one.
    EXPECT_TRUE(odd.command(QStringLiteral("claude")).contains(QLatin1String(AgentHooksInstaller::marker)));
    // Without a program to install the call returns a failure text.
    EXPECT_TRUE(odd.installScript(std::nullopt).has_value());
}

} // namespace

namespace AgentHooksInstallerMounts {

// Tells the two runs of the mount case apart: set to the home folder in the child, empty in the
// parent.
constexpr auto kHomeVariable = "KESTRO_READ_ONLY_HOME";

// sh commands for MountedChild, the paths going as arguments.
struct Mounts
{
    QStringList commands;
    QStringList arguments;

    // Stores the path and returns a quoted reference to it, "${1}" for the first. The shell text
    // never contains the path itself, so no character in it needs escaping; the braces keep
    // numbers above 9 working.
    QString argument(const QString& path)
    {
        arguments << path;
        return QStringLiteral("\"${%1}\"").arg(arguments.size());
    }
    void readOnly(const QString& folder)
    {
        const QString at = argument(folder);
        // The folder is first mounted onto itself, because remounting needs a mount point. Making
        // that one read-only leaves the rest of the file system as it was.
        commands << QStringLiteral("mount --bind %1 %1 && mount -o remount,bind,ro %1").arg(at);
    }
    // After the folders: a writable file of its own over a placeholder in a read-only folder.
    void writableOver(const QString& file, const QString& placeholder)
    {
        // C++ does not fix which of the two calls to argument() runs first. That is harmless,
        // since each returns the number of its own path.
        commands << QStringLiteral("mount --bind %1 %2").arg(argument(file), argument(placeholder));
    }
};

QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Settings files we may write in place, in folders that take no new file: Claude Code's in a folder
// mounted read-only, Cursor's a link to a file in one, Codex's a link (where the backup would go) in
// one to a file in a writable folder. Each is left alone with the read-only sentence, and nothing of
// any of them, nor a new file beside them, is left behind.
TEST(AgentHooksInstallerMounts, FoldersMountedReadOnlyKeepTheirSettings)
{
    // The case runs twice. The parent prepares the files, starts itself again as a child with the
    // mounts in place, and checks the folders afterwards; the child sees the variable, does the
    // checks that need the mounts and returns before the preparation.
    const QString childHome = qEnvironmentVariable(kHomeVariable);
    if (!childHome.isEmpty()) {
        const AgentHooksInstaller installer(
            childHome, childHome + QStringLiteral("/.local/share/Kestro/bin/kestro-terminal"));
        // Confirms the situation before relying on it: the file itself can be written while its
        // folder refuses a new one. Opening with Append avoids emptying the file, whose content
        // the parent compares later.
        QFile inPlace(installer.claudeFile());
        ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly | QIODevice::Append)) << "writable in place";
        inPlace.close();
        QFile beside(childHome + QStringLiteral("/.claude/probe"));
        ASSERT_FALSE(beside.open(QIODevice::WriteOnly)) << "a folder that takes no new file";
        expectClaudeLeftAlone(installer, kReadOnly);
        EXPECT_EQ(
            installer.status(HookAgent::cursor),
            (HookStatus{
                Kind::problem, false,
                QStringLiteral(
                    "hooks.json только для чтения — Kestro его не меняет; хук можно вписать вручную")}));
        EXPECT_EQ(
            installer.status(HookAgent::codex),
            (HookStatus{Kind::problem, false,
                        QStringLiteral("config.toml только для чтения — Kestro его не меняет; хук можно "
                                       "вписать вручную")}));
        return;
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    const QString store = root.filePath(QStringLiteral("store"));
    const QMap<QString, QByteArray> stored = {{QStringLiteral("claude.json"), R"({"model": "opus"})"},
                                              {QStringLiteral("cursor.json"), R"({"version": 1})"},
                                              {QStringLiteral("config.toml"), "model = \"o3\"\n"}};
    // The store is listed too, although it is not mounted read-only: Codex's link points into it,
    // and a backup or temporary file left beside the target would show up there.
    const QStringList folders = {home + QStringLiteral("/.claude"), home + QStringLiteral("/.cursor"),
                                 home + QStringLiteral("/.codex"), home + QStringLiteral("/dotfiles"), store};
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        QFile file(store + QLatin1Char('/') + it.key());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    // A file can be bind-mounted only over one that exists, so empty files are made where the
    // stored ones will appear.
    for (const QString& placeholder :
         {QStringLiteral("/.claude/settings.json"), QStringLiteral("/dotfiles/cursor.json")}) {
        QFile file(home + placeholder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/dotfiles/cursor.json"),
                            home + QStringLiteral("/.cursor/hooks.json")));
    ASSERT_TRUE(
        QFile::link(store + QStringLiteral("/config.toml"), home + QStringLiteral("/.codex/config.toml")));
    // Taken after all links and placeholders are made, so any difference later comes from the
    // child.
    QMap<QString, QStringList> before;
    for (const QString& folder : folders) {
        before.insert(folder, entries(folder));
    }

    Mounts mounts;
    mounts.readOnly(home + QStringLiteral("/.claude"));
    mounts.readOnly(home + QStringLiteral("/dotfiles"));
    mounts.readOnly(home + QStringLiteral("/.codex"));
    // The file mounts follow the folder mounts because a plain bind does not carry along what is
    // mounted below it: a folder bound later would cover the file again.
    mounts.writableOver(store + QStringLiteral("/claude.json"),
                        home + QStringLiteral("/.claude/settings.json"));
    mounts.writableOver(store + QStringLiteral("/cursor.json"),
                        home + QStringLiteral("/dotfiles/cursor.json"));
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kHomeVariable), home);
    // Joined with &&, the commands stop at the first mount that fails, so no later one is tried on
    // a half-made setup.
    const MountedChild::Outcome outcome =
        MountedChild::run(KESTRO_CURRENT_TEST(), mounts.commands.join(QStringLiteral(" && ")),
                          mounts.arguments, environment);
    // Not being able to start is a limit of the machine and skips the case; a child that started
    // and failed is an error below.
    if (!outcome.started) {
        GTEST_SKIP() << "no user namespace for read-only mounts: " << outcome.output.toStdString();
    }
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    // Writes through a bind mount reach the stored file itself, so a change made by the child
    // would be visible here, outside its mounts.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        EXPECT_EQ(bytes(store + QLatin1Char('/') + it.key()), it.value()) << it.key().toStdString();
    }
    for (const QString& folder : folders) {
        EXPECT_EQ(entries(folder), before.value(folder)) << folder.toStdString();
    }
}

} // namespace AgentHooksInstallerMounts

namespace AgentHooksInstallerDisk {

// A full disk while the settings are written: the old file stays whole and the failure is said.
TEST(AgentHooksInstallerDisk, AFullDiskKeepsTheSettingsWhole)
{
    KESTRO_RUN_ON_SMALL_DISK(1024);
    const QString home = SmallDisk::folder();
    const AgentHooksInstaller installer(home, home + QStringLiteral("/Kestro/bin/kestro-terminal"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.claude")));
    QByteArray settings = "{\"permissions\": {\"allow\": [";
    // Adds 14 bytes a round, about 21,900 rounds, to reach 300 KiB. Every round ends with a comma,
    // which JSON does not allow before a closing bracket; the "Read" entry added afterwards takes
    // care of the last one.
    while (settings.size() < 300 * 1024) {
        settings += "\"Bash(ls:*)\", ";
    }
    settings += "\"Read\"]}}";
    const QString path = home + QStringLiteral("/.claude/settings.json");
    {
        // The inner block closes the file, and so flushes it, before the plan reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(settings), settings.size());
    }
    // Planned while there is still room, so that the lack of space is met while applying.
    const QList<HookFileChange> plan = installer.installPlan();
    ASSERT_EQ(plan.size(), 1);
    SmallDisk::fill(home);

    const std::optional<QString> failure = installer.apply(plan);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QStringLiteral("файл остался прежним"))) << failure->toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), settings);
    // Besides the old content, no partial backup and no temporary file may remain: settings.json
    // is the one name in the folder.
    EXPECT_EQ(QDir(home + QStringLiteral("/.claude")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("settings.json")}));
}

TEST(AgentHooksInstallerDisk, AFullDiskKeepsTheInstalledProgramWhole)
{
    KESTRO_RUN_ON_SMALL_DISK(256);
    const QString home = SmallDisk::folder();
    const AgentHooksInstaller installer(home, home + QStringLiteral("/Kestro/bin/kestro-terminal"));
    ASSERT_EQ(installer.installScript(QStringLiteral("/bin/echo")), std::nullopt);
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray installed = bytes(installer.scriptPath());
    // Fixes the starting point: the installed program is byte for byte the one given, so the later
    // comparison really tells the old program from /bin/true.
    ASSERT_EQ(installed, bytes(QStringLiteral("/bin/echo")));
    SmallDisk::fill(home);

    // Replacing the program needs room for the new one while the old is still there; on the full
    // disk that fails and the failure is returned.
    EXPECT_TRUE(installer.installScript(QStringLiteral("/bin/true")).has_value());

    EXPECT_EQ(bytes(installer.scriptPath()), installed);
    EXPECT_TRUE(QFileInfo(installer.scriptPath()).isExecutable());
    // A half-written copy under the name with .new must not stay behind, where it would go on
    // taking up space on a full disk.
    EXPECT_FALSE(QFileInfo::exists(installer.scriptPath() + QStringLiteral(".new")));
}

} // namespace AgentHooksInstallerDisk
