#include "Services/ContextEngine/ProcessScanner.h"

#include "Core/Base/GraphemeCount.h"
#include "Platform/ProcessTable.h"
#include "Services/ContextEngine/SecretMasker.h"

#include <QFileInfo>

#include <deque>

namespace {

constexpr qint64 kMaxDepth = 6;
constexpr qsizetype kMaxCommandCharacters = 200;

const QSet<QString>& agentNames()
{
    static const QSet<QString> names{QStringLiteral("claude"), QStringLiteral("codex"),
                                     QStringLiteral("grok"), QStringLiteral("gemini"),
                                     QStringLiteral("cursor-agent")};
    return names;
}

struct Child
{
    qint32 pid;
    QString name;
};

qint32 parentOf(const QHash<qint32, ProcessRow>& byPid, qint32 pid)
{
    const auto row = byPid.constFind(pid);
    return row == byPid.cend() ? 0 : row->ppid;
}

QHash<qint32, ProcessRow> indexByPid(const QList<ProcessRow>& rows)
{
    QHash<qint32, ProcessRow> byPid;
    for (const ProcessRow& row : rows) {
        if (!byPid.contains(row.pid)) {
            byPid.insert(row.pid, row);
        }
    }
    return byPid;
}

} // namespace

const QSet<QString>& ProcessScanner::shells()
{
    static const QSet<QString> names{QStringLiteral("zsh"),   QStringLiteral("-zsh"), QStringLiteral("bash"),
                                     QStringLiteral("-bash"), QStringLiteral("fish"), QStringLiteral("sh"),
                                     QStringLiteral("login")};
    return names;
}

const QSet<QString>& ProcessScanner::terminalHosts()
{
    static const QSet<QString> ids{QStringLiteral("code"),
                                   QStringLiteral("Code"),
                                   QStringLiteral("cursor"),
                                   QStringLiteral("org.gnome.Terminal"),
                                   QStringLiteral("gnome-terminal-server"),
                                   QStringLiteral("org.kde.konsole"),
                                   QStringLiteral("konsole"),
                                   QStringLiteral("kitty"),
                                   QStringLiteral("Alacritty"),
                                   QStringLiteral("com.mitchellh.ghostty"),
                                   QStringLiteral("dev.zed.Zed"),
                                   QStringLiteral("xterm"),
                                   QStringLiteral("XTerm"),
                                   QStringLiteral("com.gexperts.Tilix"),
                                   QStringLiteral("org.wezfurlong.wezterm"),
                                   QStringLiteral("xfce4-terminal"),
                                   QStringLiteral("foot")};
    return ids;
}

std::optional<QStringList> ProcessScanner::arguments(qint32 pid) const
{
    std::optional<QStringList> arguments = m_table.arguments(pid);
    if (!arguments || arguments->isEmpty()) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < std::min<qsizetype>(2, arguments->size()); ++i) {
        QString& argument = (*arguments)[i];
        if (argument.startsWith(QLatin1Char('/'))) {
            argument = ContextText::lastPathComponent(argument);
        }
    }
    return arguments;
}

QList<ProcessInfoLite> ProcessScanner::terminalProcesses(qint32 appPid) const
{
    const QList<ProcessRow> rows = m_table.rows();
    QHash<qint32, QList<Child>> children;
    for (const ProcessRow& row : rows) {
        children[row.ppid].append({row.pid, row.name});
    }
    const QHash<qint32, ProcessRow> byPid = indexByPid(rows);

    std::deque<qint32> queue{appPid};
    QSet<qint32> seen{appPid};
    QList<qint32> roots;
    while (!queue.empty()) {
        const qint32 pid = queue.front();
        queue.pop_front();
        for (const Child& child : children.value(pid)) {
            if (seen.contains(child.pid)) {
                continue;
            }
            seen.insert(child.pid);
            if (shells().contains(child.name) && child.name != QStringLiteral("login")) {
                roots.append(child.pid);
            } else {
                queue.push_back(child.pid);
            }
        }
    }

    QList<ProcessInfoLite> result;
    std::function<void(qint32, qint64)> walk = [&](qint32 pid, qint64 depth) {
        const auto row = byPid.constFind(pid);
        if (row == byPid.cend()) {
            return;
        }
        const std::optional<QStringList> args = arguments(pid);
        const QString command = args ? args->join(QLatin1Char(' ')) : row->name;
        result.append({pid, row->ppid, row->name,
                       leftGraphemes(SecretMasker::mask(command), kMaxCommandCharacters),
                       m_table.workingDirectory(pid), depth});
        if (depth >= kMaxDepth) {
            return;
        }
        for (const Child& child : children.value(pid)) {
            walk(child.pid, depth + 1);
        }
    };
    for (const qint32 root : roots) {
        walk(root, 0);
    }
    return result;
}

QHash<QString, qint32> ProcessScanner::agentHosts(const QSet<qint32>& appPids,
                                                  const IdentityOf& identityOf) const
{
    QHash<QString, qint32> hosts;
    const QHash<QString, HostedAgent> agents = hostedAgents(appPids, identityOf);
    for (auto agent = agents.cbegin(); agent != agents.cend(); ++agent) {
        hosts.insert(agent.key(), agent->host);
    }
    return hosts;
}

QHash<QString, ProcessScanner::HostedAgent> ProcessScanner::hostedAgents(const QSet<qint32>& appPids,
                                                                         const IdentityOf& identityOf) const
{
    const QList<ProcessRow> rows = m_table.rows();
    const QHash<qint32, ProcessRow> byPid = indexByPid(rows);
    QSet<qint32> shellPids;
    for (const ProcessRow& row : rows) {
        if (shells().contains(row.name)) {
            shellPids.insert(row.pid);
        }
    }
    const auto isAgent = [&](const ProcessRow& row) {
        if (agentNames().contains(row.name)) {
            return true;
        }
        const std::optional<QStringList> args = arguments(row.pid);
        if (!args || args->isEmpty()) {
            return false;
        }
        if (agentNames().contains(ContextText::lastPathComponent(args->first()))) {
            return true;
        }
        if (row.name != QStringLiteral("node")) {
            return false;
        }
        for (const QString& argument : *args) {
            for (const QString& agent : agentNames()) {
                if (argument == agent || argument.endsWith(QLatin1Char('/') + agent)) {
                    return true;
                }
            }
        }
        return false;
    };

    // The host comes from the rows alone: a process that no application hosts is passed over
    // before its command line or folder is read (on a busy machine most are builds and services).
    const auto hostOf = [&](const ProcessRow& row) -> std::optional<qint32> {
        qint32 current = row.ppid;
        for (int steps = 0; current > 1 && steps < 12 && !appPids.contains(current); ++steps) {
            current = parentOf(byPid, current);
        }
        return appPids.contains(current) ? std::optional(current) : std::nullopt;
    };

    QHash<QString, HostedAgent> hosts;
    for (const ProcessRow& row : rows) {
        const bool candidate = agentNames().contains(row.name) || row.name == QStringLiteral("node") ||
                               shellPids.contains(row.ppid);
        if (!candidate) {
            continue;
        }
        const std::optional<qint32> host = hostOf(row);
        if (!host || !isAgent(row)) {
            continue;
        }
        const std::optional<QString> cwd = m_table.workingDirectory(row.pid);
        if (!cwd) {
            continue;
        }
        const auto entered = hosts.constFind(*cwd);
        if (entered == hosts.cend() ||
            hostPriority(identityOf(entered->host)) < hostPriority(identityOf(*host))) {
            hosts.insert(*cwd, HostedAgent{row.pid, *host});
        }
    }
    return hosts;
}

std::optional<qint32> ProcessScanner::hostApp(qint32 pid, const QSet<qint32>& appPids) const
{
    const QHash<qint32, ProcessRow> byPid = indexByPid(m_table.rows());
    qint32 current = pid;
    for (int steps = 0; current > 1 && steps < 16 && !appPids.contains(current); ++steps) {
        current = parentOf(byPid, current);
    }
    if (appPids.contains(current)) {
        return current;
    }
    return std::nullopt;
}

int ProcessScanner::hostPriority(const std::optional<QString>& identity)
{
    if (!identity) {
        return 1;
    }
    if (terminalHosts().contains(*identity)) {
        return 2;
    }
    if (*identity == QStringLiteral("claude-desktop") || *identity == QStringLiteral("Claude")) {
        return 0;
    }
    return 1;
}
