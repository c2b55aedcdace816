#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The coding agents whose hooks the installer manages, in the order the settings show them.
enum class HookAgent
{
    claude,
    grok,
    codex,
    cursor,
    gemini,
};

namespace HookAgents {
QList<HookAgent> all();
QString rawValue(HookAgent agent);
std::optional<HookAgent> fromRawValue(const QString& raw);
QString title(HookAgent agent);
} // namespace HookAgents

// One agent's hook state as the settings show it.
struct HookStatus
{
    enum class Kind
    {
        agentMissing,
        off,
        on,
        viaClaude, // no hook file of its own: it runs Claude Code's hooks; `flag` says whether ours are there
        problem,   // `detail` says what
    };
    Kind kind = Kind::off;
    bool flag = false;
    QString detail;

    QString text() const;
    friend bool operator==(const HookStatus&, const HookStatus&) = default;
};

// One planned edit of one configuration file. `before` is the file's text when the plan was made
// (none when it did not exist): applying refuses a file that changed since.
struct HookFileChange
{
    HookAgent agent = HookAgent::claude;
    QString file;
    QString summary;
    QString newContent;
    bool remove = false;
    std::optional<QByteArray> before;
    // Why the file is left as it is (shown to the user, never applied); empty for a change.
    QString unchanged;
};

// Adds to and removes from the coding agents' own settings files the hooks that run the client
// program `kestro-terminal` with "event" and the agent's name. Only entries of our own are
// touched: JSON files are edited as objects, Codex's config.toml only in its top-level `notify`
// line, whose own strings stay as written. Every change is a plan first; applying it keeps a
// "<file>.kestro-backup" copy of each file it changes, writes each file whole and synced before it
// takes the old one's place, and keeps the file's permissions (HookSettingsFile). A file that is
// not a regular file of sane size, or whose content would not survive being read and written again,
// is left as it is, and the plan says why.
class AgentHooksInstaller
{
public:
    static constexpr const char* marker = "Kestro/bin/kestro-terminal";
    static const QStringList claudeEvents;
    static const QStringList cursorEvents;
    static const QStringList geminiEvents;

    // `claudeDir` is Claude Code's configuration folder; home + "/.claude" when empty.
    AgentHooksInstaller(QString home, QString scriptPath, QString claudeDir = {});
    // The user's home, Claude Code's configuration folder (CLAUDE_CONFIG_DIR counts) and the client
    // program's installed place under the application's data folder.
    static AgentHooksInstaller standard();

    QString home() const { return m_home; }
    QString scriptPath() const { return m_scriptPath; }
    QString claudeFile() const;
    QString codexFile() const;
    QString cursorFile() const;
    QString geminiFile() const;

    // The hook command for an agent name, quoted for a POSIX shell.
    QString command(const QString& agent) const;
    bool isInstalled(HookAgent agent) const;
    HookStatus status(HookAgent agent) const;
    QList<HookFileChange> installPlan() const;
    QList<HookFileChange> removePlan() const;

    // Copies the client program to `scriptPath` (mode 0755); an error text on failure.
    std::optional<QString> installScript(const std::optional<QString>& source) const;
    // Carries out the changes in order; stops at the first failure and returns its text.
    std::optional<QString> apply(const QList<HookFileChange>& plan) const;

    // Codex's top-level `notify` line, its items, and an array as written.
    static std::optional<QString> codexNotify(const QString& text);
    static std::optional<QStringList> codexItems(const QString& line);
    std::optional<HookFileChange> codexInstallPlan() const;
    std::optional<HookFileChange> codexRemovePlan() const;

private:
    enum class JsonStyle
    {
        matcherGroups,
        cursor,
    };
    bool jsonHasOurHook(const QString& file) const;
    std::optional<HookFileChange> jsonPlan(const QString& file, HookAgent agent, const QStringList& events,
                                           JsonStyle style) const;
    std::optional<HookFileChange> jsonRemovePlan(const QString& file, HookAgent agent) const;

    QString m_home;
    QString m_claudeDir;
    QString m_scriptPath;
};
