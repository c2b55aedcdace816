/*
 * Plans and makes the edits that add Kestro's hook command to the agents' own settings files, and
 * takes them out again. Planning only reads: installPlan() and removePlan() return the new content
 * of each file together with the bytes it had, and apply() writes only where those bytes are still
 * in place. The marker text inside a file is the only record that a hook is ours, so status and
 * removal are worked out from the files each time. Claude, Cursor and Gemini share the JSON
 * functions, Codex has its own pair for the notify line, and Grok has no file because it reads
 * Claude's.
 */
#include "Services/CodingAgents/Hooks/AgentHooksInstaller.h"

#include "Core/Base/LogCategory.h"
#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Services/CodingAgents/Hooks/CodexNotifyLine.h"
#include "Services/CodingAgents/Hooks/HookSettingsFile.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

KESTRO_LOGGING_CATEGORY(lcAgentHooks, "AgentHooks")

namespace {
namespace hookFiles {

// The file's bytes, or none when it is missing or cannot be read (read() says why).
std::optional<QByteArray> currentBytes(const QString& file)
{
    // read() has two layers: an error when the file cannot be read, and an empty optional when it
    // is missing. Both become none here, so this suits only callers that need not tell them apart.
    const auto bytes = HookSettingsFile::read(file);
    return bytes ? *bytes : std::nullopt;
}

// A JSON settings file as an object: a missing file reads as an empty object, so that planning
// creates it. Why it is left alone otherwise: it cannot be read, it is no object, or its content
// would not come back the same once written again.
Result<QJsonObject, QString> readJson(const QString& file)
{
    const auto bytes = HookSettingsFile::read(file);
    if (!bytes) {
        return makeError(bytes.error());
    }
    // Missing and empty are different cases: a missing file yields an empty object, while a file
    // of zero bytes fails to parse below and is left alone.
    if (!*bytes) {
        return QJsonObject();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(**bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return makeError(
            QCoreApplication::translate("AgentHooksInstaller", "%1 — не объект JSON; Kestro его не трогает")
                .arg(QFileInfo(file).fileName()));
    }
    // The file is later written whole from the parsed object, so anything the parser would lose or
    // alter has to be caught here, before a plan exists.
    if (const std::optional<QString> problem = HookSettingsFile::roundTripProblem(**bytes)) {
        return makeError(QCoreApplication::translate("AgentHooksInstaller",
                                                     "%1 оставлен как есть: %2 — хук можно добавить вручную")
                             .arg(QFileInfo(file).fileName(), *problem));
    }
    return document.object();
}

// Pretty-printed, keys sorted, "/" not escaped, one line feed at the end.
QString encode(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

bool anyExists(const QStringList& paths)
{
    // QFileInfo::exists() follows symbolic links, so a link whose target is gone does not count as
    // an installed program.
    return std::any_of(paths.begin(), paths.end(),
                       [](const QString& path) { return QFileInfo::exists(path); });
}

// Makes a plan entry that changes nothing. The reason goes into `unchanged`, which makes apply()
// skip the entry, and into `summary`, which the confirmation list shows.
HookFileChange leftAlone(HookAgent agent, const QString& file, const QString& why)
{
    qCInfo(lcAgentHooks, "%s: %s", qPrintable(HookAgents::rawValue(agent)), qPrintable(why));
    HookFileChange change;
    change.agent = agent;
    change.file = file;
    change.unchanged = why;
    change.summary = why;
    return change;
}

} // namespace hookFiles
} // namespace

using namespace hookFiles;

QList<HookAgent> HookAgents::all()
{
    // The order is the one in which statuses are listed. fromRawValue() searches this list too, so
    // an agent left out of it could not be found by its name.
    return {HookAgent::claude, HookAgent::grok, HookAgent::codex, HookAgent::cursor, HookAgent::gemini};
}

// These words end up in the agents' settings as the last argument of the hook command. Hooks
// already installed keep the old word if one is changed here, and codexInstallPlan() writes its
// "codex" separately.
QString HookAgents::rawValue(HookAgent agent)
{
    switch (agent) {
    case HookAgent::claude:
        return QStringLiteral("claude");
    case HookAgent::grok:
        return QStringLiteral("grok");
    case HookAgent::codex:
        return QStringLiteral("codex");
    case HookAgent::cursor:
        return QStringLiteral("cursor");
    case HookAgent::gemini:
        return QStringLiteral("gemini");
    }
    return {};
}

std::optional<HookAgent> HookAgents::fromRawValue(const QString& raw)
{
    for (const HookAgent agent : all()) {
        if (rawValue(agent) == raw) {
            return agent;
        }
    }
    return std::nullopt;
}

QString HookAgents::title(HookAgent agent)
{
    switch (agent) {
    case HookAgent::claude:
        return QStringLiteral("Claude Code");
    case HookAgent::grok:
        return QStringLiteral("Grok");
    case HookAgent::codex:
        return QStringLiteral("Codex");
    case HookAgent::cursor:
        return QStringLiteral("Cursor");
    case HookAgent::gemini:
        return QStringLiteral("Gemini CLI");
    }
    return {};
}

// For a problem the text is `detail`, which status() fills with a finished, translated sentence.
// `flag` matters only for viaClaude, where it tells whether Claude's file holds our hook.
QString HookStatus::text() const
{
    switch (kind) {
    case Kind::agentMissing:
        return QCoreApplication::translate("AgentHooksInstaller", "не установлен");
    case Kind::off:
        return QCoreApplication::translate("AgentHooksInstaller", "не подключено");
    case Kind::on:
        return QCoreApplication::translate("AgentHooksInstaller", "подключено");
    case Kind::viaClaude:
        return flag ? QCoreApplication::translate("AgentHooksInstaller",
                                                  "подключено (читает хуки Claude Code)")
                    : QCoreApplication::translate("AgentHooksInstaller", "через хуки Claude Code");
    case Kind::problem:
        return detail;
    }
    return {};
}

// These are keys under "hooks" in the agents' files, so the spelling and case must be the agents'
// own. Removal does not use the lists: it goes through whatever keys the file has, so hooks under
// an event dropped from a list are still found.
const QStringList AgentHooksInstaller::claudeEvents = {
    QStringLiteral("UserPromptSubmit"), QStringLiteral("Stop"), QStringLiteral("Notification"),
    QStringLiteral("SessionStart"), QStringLiteral("SessionEnd")};
const QStringList AgentHooksInstaller::cursorEvents = {
    QStringLiteral("beforeSubmitPrompt"), QStringLiteral("afterAgentResponse"), QStringLiteral("stop")};
const QStringList AgentHooksInstaller::geminiEvents = {
    QStringLiteral("BeforeAgent"), QStringLiteral("AfterAgent"), QStringLiteral("Notification"),
    QStringLiteral("SessionStart"), QStringLiteral("SessionEnd")};

// The default Claude folder is built from m_home because the parameter `home` has already been
// moved from. Members are initialised in the order of their declaration, not of this list, so
// m_home must stay declared before m_claudeDir.
AgentHooksInstaller::AgentHooksInstaller(QString home, QString scriptPath, QString claudeDir)
    : m_home(std::move(home)),
      m_claudeDir(claudeDir.isEmpty() ? m_home + QStringLiteral("/.claude") : claudeDir),
      m_scriptPath(std::move(scriptPath))
{}

AgentHooksInstaller AgentHooksInstaller::standard()
{
    return AgentHooksInstaller(QDir::homePath(),
                               AppPaths::applicationSupportKestro() + QStringLiteral("/bin/kestro-terminal"),
                               AgentPrograms::claudeConfigDir(QDir::homePath()));
}

QString AgentHooksInstaller::claudeFile() const
{
    return m_claudeDir + QStringLiteral("/settings.json");
}
QString AgentHooksInstaller::codexFile() const
{
    return m_home + QStringLiteral("/.codex/config.toml");
}
QString AgentHooksInstaller::cursorFile() const
{
    return m_home + QStringLiteral("/.cursor/hooks.json");
}
QString AgentHooksInstaller::geminiFile() const
{
    return m_home + QStringLiteral("/.gemini/settings.json");
}

// Builds a command line for a shell. The path is in single quotes, and a quote within it closes
// the string, adds an escaped quote and opens the string again: for /a'b/k and claude the result
// is '/a'\''b/k' event claude. The agent's name is not quoted, so it must be a plain word.
QString AgentHooksInstaller::command(const QString& agent) const
{
    QString quoted = m_scriptPath;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QStringLiteral("' event ") + agent;
}

// The evidence differs by agent. Claude counts as installed when its folder exists and Codex when
// its config.toml does, so a Codex without that file is reported missing and the file is not
// created for it; Grok and Gemini are looked for as programs in fixed places, without searching
// PATH.
bool AgentHooksInstaller::isInstalled(HookAgent agent) const
{
    const QString& h = m_home;
    switch (agent) {
    case HookAgent::claude:
        return anyExists({m_claudeDir});
    case HookAgent::grok:
        return anyExists({h + QStringLiteral("/.grok/bin/grok"), QStringLiteral("/usr/local/bin/grok"),
                          QStringLiteral("/usr/bin/grok")});
    case HookAgent::codex:
        return anyExists({codexFile()});
    case HookAgent::cursor:
        return anyExists({QStringLiteral("/usr/bin/cursor"), QStringLiteral("/opt/cursor"),
                          h + QStringLiteral("/.local/bin/cursor-agent"), h + QStringLiteral("/.cursor")});
    case HookAgent::gemini:
        return anyExists({h + QStringLiteral("/.local/bin/gemini"), QStringLiteral("/usr/local/bin/gemini"),
                          QStringLiteral("/usr/bin/gemini"), h + QStringLiteral("/.npm-global/bin/gemini")});
    }
    return false;
}

// Searches the raw text, not the parsed JSON, so it also answers for a file that does not parse. A
// missing or unreadable file counts as having no hook.
bool AgentHooksInstaller::jsonHasOurHook(const QString& file) const
{
    return QString::fromUtf8(currentBytes(file).value_or(QByteArray())).contains(QLatin1String(marker));
}

HookStatus AgentHooksInstaller::status(HookAgent agent) const
{
    using Kind = HookStatus::Kind;
    if (!isInstalled(agent)) {
        return {Kind::agentMissing};
    }
    const auto jsonStatus = [this](const QString& file) -> HookStatus {
        // The order of the checks decides the answer. Broken JSON comes first, as nothing can be
        // planned on it; our hook comes before the check for files to be left alone, so a hook
        // that is in place reads as connected even where the file may not be edited.
        if (const auto object = readJson(file); !object) {
            return {Kind::problem, false, object.error()};
        }
        if (jsonHasOurHook(file)) {
            return {Kind::on};
        }
        if (std::optional<QString> readOnly = HookSettingsFile::leftAloneProblem(file)) {
            return {Kind::problem, false, *readOnly};
        }
        return {Kind::off};
    };
    switch (agent) {
    case HookAgent::claude:
        return jsonStatus(claudeFile());
    case HookAgent::cursor:
        return jsonStatus(cursorFile());
    case HookAgent::gemini:
        return jsonStatus(geminiFile());
    case HookAgent::grok:
        // Grok is never on, off or a problem, only viaClaude. Its flag follows Claude's file even
        // when Claude itself is not installed.
        return {Kind::viaClaude, jsonHasOurHook(claudeFile())};
    case HookAgent::codex:
        break;
    }
    const auto bytes = HookSettingsFile::read(codexFile());
    if (!bytes) {
        return {Kind::problem, false, bytes.error()};
    }
    const std::optional<QString> line = codexNotify(QString::fromUtf8(bytes->value_or(QByteArray())));
    if (line && line->contains(QLatin1String(marker))) {
        return {Kind::on};
    }
    if (std::optional<QString> readOnly = HookSettingsFile::leftAloneProblem(codexFile())) {
        return {Kind::problem, false, *readOnly};
    }
    if (!line) {
        return {Kind::off};
    }
    // A notify of the user's own is no obstacle as long as it can be split into items, since
    // codexInstallPlan() chains it behind ours; then the status is off and the hook can be added.
    // Only one that cannot be split is a problem.
    if (!codexItems(*line)) {
        return {Kind::problem, false,
                QCoreApplication::translate("AgentHooksInstaller",
                                            "свой notify, разобрать не смог — подключите вручную")};
    }
    return {Kind::off};
}

// Plans adding our handler to each of `events`. It does not look for a handler of ours already
// there, so a second run over the same file would add another; installPlan() therefore calls it
// only when status() has not found the marker.
std::optional<HookFileChange> AgentHooksInstaller::jsonPlan(const QString& file, HookAgent agent,
                                                            const QStringList& events, JsonStyle style) const
{
    Result<QJsonObject, QString> object = readJson(file);
    if (!object) {
        return leftAlone(agent, file, object.error());
    }
    if (std::optional<QString> readOnly = HookSettingsFile::leftAloneProblem(file)) {
        return leftAlone(agent, file, *readOnly);
    }
    QJsonObject hooks = object->value(QStringLiteral("hooks")).toObject();
    QJsonObject handler{{QStringLiteral("command"), command(HookAgents::rawValue(agent))}};
    // The handler's fields depend on the agent as well as on the style: Gemini shares the
    // matcherGroups shape with Claude but has its own timeout value and a name, so the two cannot
    // be built by one branch.
    if (agent == HookAgent::gemini) {
        handler.insert(QStringLiteral("type"), QStringLiteral("command"));
        handler.insert(QStringLiteral("timeout"), 5000);
        handler.insert(QStringLiteral("name"), QStringLiteral("kestro"));
    } else {
        handler.insert(QStringLiteral("timeout"), 5);
        if (style == JsonStyle::matcherGroups) {
            handler.insert(QStringLiteral("type"), QStringLiteral("command"));
        }
    }
    // Cursor takes the handler itself as the list element; the others take a group around it. So
    // "stop" gets [{"command": …}] for Cursor, and "Stop" gets [{"hooks": [{"command": …}]}] for
    // Claude.
    const QJsonValue entry = style == JsonStyle::cursor
                                 ? QJsonValue(handler)
                                 : QJsonValue(QJsonObject{{QStringLiteral("hooks"), QJsonArray{handler}}});
    for (const QString& event : events) {
        QJsonArray list = hooks.value(event).toArray();
        // Appending leaves the user's own hooks in place and ahead of ours. value() returned a
        // copy, so the list has to go back into `hooks`, and `hooks` into the object, or the
        // addition would be lost.
        list.append(entry);
        hooks.insert(event, list);
    }
    object->insert(QStringLiteral("hooks"), hooks);
    if (style == JsonStyle::cursor && !object->contains(QStringLiteral("version"))) {
        object->insert(QStringLiteral("version"), 1);
    }
    HookFileChange change;
    change.agent = agent;
    change.file = file;
    change.newContent = encode(*object);
    change.summary =
        QCoreApplication::translate("AgentHooksInstaller",
                                    "добавить хук Kestro к событиям: %1; остальное — без изменений")
            .arg(events.join(QStringLiteral(", ")));
    // apply() compares these bytes with the file before writing. For a file that does not exist
    // yet this is none, which is different from an empty file.
    change.before = currentBytes(file);
    return change;
}

// Takes our handlers out of both shapes in one pass, whichever agent the file belongs to. Returns
// none when "hooks" is not an object, as with a missing file, which reads as an empty object.
std::optional<HookFileChange> AgentHooksInstaller::jsonRemovePlan(const QString& file, HookAgent agent) const
{
    Result<QJsonObject, QString> object = readJson(file);
    if (!object) {
        return leftAlone(agent, file, object.error());
    }
    if (!object->value(QStringLiteral("hooks")).isObject()) {
        return std::nullopt;
    }
    if (std::optional<QString> readOnly = HookSettingsFile::leftAloneProblem(file)) {
        return leftAlone(agent, file, *readOnly);
    }
    const auto ours = [](const QJsonValue& value) {
        return value.isObject() &&
               value.toObject().value(QStringLiteral("command")).toString().contains(QLatin1String(marker));
    };
    QJsonObject hooks = object->value(QStringLiteral("hooks")).toObject();
    // keys() returns a separate list, so entries can be removed from `hooks` inside the loop.
    for (const QString& key : hooks.keys()) {
        if (!hooks.value(key).isArray()) {
            continue;
        }
        QJsonArray kept;
        for (const QJsonValue& element : hooks.value(key).toArray()) {
            if (ours(element)) {
                continue;
            }
            // A group may mix our handler with the user's. Only ours is taken out, and the group
            // keeps its other keys, such as a matcher; the group goes only when no handler is left
            // in it.
            if (element.isObject() && element.toObject().value(QStringLiteral("hooks")).isArray()) {
                QJsonObject group = element.toObject();
                QJsonArray handlers;
                for (const QJsonValue& handler : group.value(QStringLiteral("hooks")).toArray()) {
                    if (!ours(handler)) {
                        handlers.append(handler);
                    }
                }
                if (handlers.isEmpty()) {
                    continue;
                }
                group.insert(QStringLiteral("hooks"), handlers);
                kept.append(group);
                continue;
            }
            kept.append(element);
        }
        if (kept.isEmpty()) {
            hooks.remove(key);
        } else {
            hooks.insert(key, kept);
        }
    }
    object->insert(QStringLiteral("hooks"), hooks);
    HookFileChange change;
    change.agent = agent;
    change.file = file;
    change.before = currentBytes(file);
    // "version" does not count as the user's content, since jsonPlan() may have added it.
    // {"version": 1, "hooks": {"stop": [ours]}} leaves nothing else, so the file is to be deleted;
    // with one more key, such as "model", it is rewritten with an empty "hooks" object.
    QStringList others = object->keys();
    others.removeAll(QStringLiteral("hooks"));
    others.removeAll(QStringLiteral("version"));
    if (hooks.isEmpty() && others.isEmpty()) {
        change.remove = true;
        change.summary = QCoreApplication::translate("AgentHooksInstaller",
                                                     "удалить файл — в нём были только хуки Kestro");
        return change;
    }
    change.newContent = encode(*object);
    change.summary =
        QCoreApplication::translate("AgentHooksInstaller", "убрать хук Kestro; остальное — без изменений");
    return change;
}

QList<HookFileChange> AgentHooksInstaller::installPlan() const
{
    QList<HookFileChange> plan;
    auto add = [&plan](std::optional<HookFileChange> change) {
        if (change) {
            plan.append(std::move(*change));
        }
    };
    using Kind = HookStatus::Kind;
    // The test is "not on" instead of "off", for two cases. With Grok alone installed Claude's
    // status is agentMissing, yet Claude's file must be written for Grok to read; and with a
    // problem jsonPlan() returns an entry with the reason, which the user then sees. The other
    // agents are planned only when off, so their problems do not enter the plan.
    if ((isInstalled(HookAgent::claude) || isInstalled(HookAgent::grok)) &&
        status(HookAgent::claude).kind != Kind::on) {
        add(jsonPlan(claudeFile(), HookAgent::claude, claudeEvents, JsonStyle::matcherGroups));
    }
    if (status(HookAgent::cursor).kind == Kind::off) {
        add(jsonPlan(cursorFile(), HookAgent::cursor, cursorEvents, JsonStyle::cursor));
    }
    if (status(HookAgent::gemini).kind == Kind::off) {
        add(jsonPlan(geminiFile(), HookAgent::gemini, geminiEvents, JsonStyle::matcherGroups));
    }
    if (status(HookAgent::codex).kind == Kind::off) {
        add(codexInstallPlan());
    }
    return plan;
}

// Does not ask whether an agent is installed, so hooks left behind by an agent that has since been
// removed are cleaned up too. Grok needs no entry, as its hooks go with Claude's.
QList<HookFileChange> AgentHooksInstaller::removePlan() const
{
    QList<HookFileChange> plan;
    const QList<std::pair<QString, HookAgent>> files = {{claudeFile(), HookAgent::claude},
                                                        {cursorFile(), HookAgent::cursor},
                                                        {geminiFile(), HookAgent::gemini}};
    for (const auto& [file, agent] : files) {
        if (!jsonHasOurHook(file)) {
            continue;
        }
        if (std::optional<HookFileChange> change = jsonRemovePlan(file, agent)) {
            plan.append(std::move(*change));
        }
    }
    if (std::optional<HookFileChange> change = codexRemovePlan()) {
        plan.append(std::move(*change));
    }
    return plan;
}

// Returns none on success and the message to show otherwise. It has to run before apply(), because
// the settings written there name m_scriptPath.
std::optional<QString> AgentHooksInstaller::installScript(const std::optional<QString>& source) const
{
    if (!source || !QFileInfo::exists(*source)) {
        return QCoreApplication::translate("AgentHooksInstaller", "Программа kestro-terminal не найдена");
    }
    if (!QDir().mkpath(QFileInfo(m_scriptPath).absolutePath())) {
        return QCoreApplication::translate("AgentHooksInstaller", "Не удалось создать папку для %1")
            .arg(m_scriptPath);
    }
    // The new copy is made beside the old program and renamed over it only when whole, so the
    // hooks never point at a missing or cut program (a full disk keeps the old one).
    const QString fresh = m_scriptPath + QStringLiteral(".new");
    // QFile::copy() refuses to overwrite, so a copy left by an interrupted run would make this one
    // fail.
    QFile::remove(fresh);
    if (!QFile::copy(*source, fresh)) {
        QFile::remove(fresh);
        return QCoreApplication::translate("AgentHooksInstaller",
                                           "Не удалось скопировать kestro-terminal в %1")
            .arg(m_scriptPath);
    }
    // The mode is set before the rename, so the program does not appear under its final name
    // without the right to execute.
    QFile::setPermissions(fresh, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The system's rename() replaces an existing target in one step, whereas QFile::rename() fails
    // when the target exists. Both names lie in the same folder and so on one file system, which
    // rename() requires.
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(m_scriptPath).constData()) != 0) {
        QFile::remove(fresh);
        return QCoreApplication::translate("AgentHooksInstaller", "Не удалось заменить %1").arg(m_scriptPath);
    }
    return std::nullopt;
}

// Works through the plan in order and returns the first failure. Files written before it stay
// changed and the rest stay untouched; a new plan is then based on what the files hold by that
// time.
std::optional<QString> AgentHooksInstaller::apply(const QList<HookFileChange>& plan) const
{
    for (const HookFileChange& change : plan) {
        if (!change.unchanged.isEmpty()) {
            continue;
        }
        const auto now = HookSettingsFile::read(change.file);
        if (!now) {
            return now.error();
        }
        // Both sides are optional, so a file that has appeared since planning is noticed as well:
        // none differs from empty bytes. Without this check the prepared content would overwrite
        // what the agent or the user wrote while the question was open.
        if (*now != change.before) {
            return QCoreApplication::translate(
                       "AgentHooksInstaller",
                       "Файл %1 изменился после того, как изменения были показаны; ничего не записано в него")
                .arg(change.file);
        }
        if (!QDir().mkpath(QFileInfo(change.file).absolutePath())) {
            return QCoreApplication::translate("AgentHooksInstaller", "Не удалось создать папку для %1")
                .arg(change.file);
        }
        if (!change.remove) {
            if (std::optional<QString> failure =
                    HookSettingsFile::write(change.file, change.before, change.newContent.toUtf8())) {
                return failure;
            }
            continue;
        }
        if (std::optional<QString> readOnly = HookSettingsFile::leftAloneProblem(change.file)) {
            return readOnly;
        }
        const QString backup = change.file + QStringLiteral(".kestro-backup");
        // The copy comes before the removal, and a failed copy ends the run, so the file is not
        // deleted without its backup.
        if (change.before && !PrivateFile::write(backup, *change.before)) {
            return QCoreApplication::translate("AgentHooksInstaller",
                                               "Не удалось сохранить копию %1; файл остался прежним")
                .arg(backup);
        }
        if (!QFile::remove(change.file)) {
            return QCoreApplication::translate("AgentHooksInstaller", "Не удалось удалить %1")
                .arg(change.file);
        }
    }
    return std::nullopt;
}

std::optional<QString> AgentHooksInstaller::codexNotify(const QString& text)
{
    const std::optional<CodexNotifyLine::Found> found = CodexNotifyLine::find(text);
    return found ? std::optional(found->text) : std::nullopt;
}

std::optional<QStringList> AgentHooksInstaller::codexItems(const QString& line)
{
    return CodexNotifyLine::items(line);
}

std::optional<HookFileChange> AgentHooksInstaller::codexInstallPlan() const
{
    const auto bytes = HookSettingsFile::read(codexFile());
    if (!bytes) {
        return leftAlone(HookAgent::codex, codexFile(), bytes.error());
    }
    if (!*bytes) {
        // No file means no plan; config.toml is extended but not created, in line with
        // isInstalled().
        return std::nullopt;
    }
    if (std::optional<QString> readOnly = HookSettingsFile::leftAloneProblem(codexFile())) {
        return leftAlone(HookAgent::codex, codexFile(), *readOnly);
    }
    const QString text = QString::fromUtf8(**bytes);
    // Codex's notify is an array of arguments, not a shell line, so each part is quoted separately
    // and command() is not used.
    QStringList tokens{CodexNotifyLine::quoted(m_scriptPath),
                       CodexNotifyLine::quoted(QStringLiteral("event")),
                       CodexNotifyLine::quoted(QStringLiteral("codex"))};
    HookFileChange change;
    change.agent = HookAgent::codex;
    change.file = codexFile();
    change.before = *bytes;
    const std::optional<CodexNotifyLine::Found> found = CodexNotifyLine::find(text);
    if (!found) {
        change.summary =
            QCoreApplication::translate("AgentHooksInstaller", "добавить notify — конец хода Codex");
        // The line goes to the very top because in TOML a key after a table header belongs to that
        // table, and notify has to be a top-level key.
        change.newContent = CodexNotifyLine::written(tokens, {}) + QLatin1Char('\n') + text;
        return change;
    }
    const std::optional<QStringList> previous = CodexNotifyLine::tokens(found->text);
    const std::optional<QStringList> program = CodexNotifyLine::items(found->text);
    if (!previous || !program) {
        return std::nullopt;
    }
    // The previous command follows "--then" in the same array: ["a", "b"] becomes [program,
    // "event", "codex", "--then", "a", "b"]. codexRemovePlan() relies on this order to get it
    // back. The quoted tokens are carried over, while the decoded items serve to name the old
    // program in the summary.
    tokens << CodexNotifyLine::quoted(QStringLiteral("--then")) << *previous;
    change.summary =
        QCoreApplication::translate("AgentHooksInstaller",
                                    "notify уже есть (%1) — сначала Kestro, потом он же, как раньше")
            .arg(QFileInfo(program->front()).fileName());
    change.newContent =
        CodexNotifyLine::replaced(text, *found, CodexNotifyLine::written(tokens, found->text));
    return change;
}

std::optional<HookFileChange> AgentHooksInstaller::codexRemovePlan() const
{
    const auto bytes = HookSettingsFile::read(codexFile());
    if (!bytes || !*bytes) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(**bytes);
    const std::optional<CodexNotifyLine::Found> found = CodexNotifyLine::find(text);
    // A notify without the marker belongs to the user and is not touched.
    if (!found || !found->text.contains(QLatin1String(marker))) {
        return std::nullopt;
    }
    if (std::optional<QString> readOnly = HookSettingsFile::leftAloneProblem(codexFile())) {
        return leftAlone(HookAgent::codex, codexFile(), *readOnly);
    }
    const std::optional<QStringList> tokens = CodexNotifyLine::tokens(found->text);
    const std::optional<QStringList> items = CodexNotifyLine::items(found->text);
    if (!tokens || !items) {
        return std::nullopt;
    }
    HookFileChange change;
    change.agent = HookAgent::codex;
    change.file = codexFile();
    change.before = *bytes;
    change.summary = QCoreApplication::translate("AgentHooksInstaller",
                                                 "убрать Kestro из notify; прежний notify — как был");
    // The index is found among the decoded items but used on the quoted tokens, so the two lists
    // must run in parallel. For [program, "event", "codex", "--then", "a", "b"] it is 3, and the
    // tokens from 4 on restore ["a", "b"]. The first match is ours, so a "--then" within the
    // user's own command survives. Without one, or with nothing after it, there is no earlier
    // command and the replacement is empty.
    const qsizetype then = items->indexOf(QStringLiteral("--then"));
    const QString line = then >= 0 && then + 1 < tokens->size()
                             ? CodexNotifyLine::written(tokens->mid(then + 1), found->text)
                             : QString();
    change.newContent = CodexNotifyLine::replaced(text, *found, line);
    return change;
}
