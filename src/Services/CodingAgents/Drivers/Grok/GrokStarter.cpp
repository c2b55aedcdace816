/*
 * Prepares the start of a long-lived agent process that talks over standard input and output.
 * start() finds the program, composes a prompt that depends on the role, sets the environment,
 * tries to save the prompt as a profile file and returns the launch together with the prompt and
 * an optional model. The text helpers are static and hold no state, and the prompt must be
 * complete before the profile is written from it.
 */
#include "Services/CodingAgents/Drivers/Grok/GrokStarter.h"

#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Services/CodingAgents/Drivers/Grok/GrokText.h"

// Keeps a reference, not a copy, so `launch` must outlive this object.
GrokStarter::GrokStarter(const ClaudeLaunchMaker& launch) : m_launch(launch) {}

QString GrokStarter::grokNote()
{
    return QStringLiteral(
        "\n\n## Инструменты Grok\n\nКоманды терминала — инструмент run_terminal_command; в его description "
        "пиши "
        "коротко, на языке пользователя, что делаешь. Файлы — write и search_replace, чтение — read_file, "
        "поиск — "
        "grep.\nРазрешены те же команды, что у Claude Code (agent-desktop, чтение файлов…); цепочки, `|`, "
        "`2>/dev/null` и `$(…)` можно, если разрешена каждая команда внутри. Предпочитай одну простую "
        "команду.\n"
        "Снимок смотри инструментом read_file.");
}

QString GrokStarter::orchestratorToolNote()
{
    return QStringLiteral(
        "\n\nКоманды запускай инструментом run_terminal_command, по одной: только kestro-terminal. "
        "Память читай read_file и grep, правь search_replace и write.");
}

// Wraps the prompt as an agent profile: a header between two `---` lines, then the prompt as the
// body. Every role but the orchestrator gets the executor's description and the two web tools on
// top of the six shared ones.
QString GrokStarter::profileText(AgentRole role, const QString& prompt)
{
    const bool orchestrator = role == AgentRole::orchestrator;
    const QString description =
        orchestrator ? QStringLiteral("Быстрый собеседник Kes — раздаёт задачи исполнителям")
                     : QStringLiteral("Исполнитель Kes — делает действия на компьютере пользователя");
    const QString tools =
        orchestrator
            ? QStringLiteral("run_terminal_command, read_file, grep, list_dir, search_replace, write")
            : QStringLiteral("run_terminal_command, read_file, grep, list_dir, search_replace, write, "
                             "web_search, web_fetch");
    // The header holds one `key: value` per line, so the description and the tools list must stay
    // free of line breaks.
    return QStringLiteral("---\nname: kes-") + agentRoleName(role) + QStringLiteral("\ndescription: ") +
           description + QStringLiteral("\ntools: ") + tools +
           QStringLiteral("\nmcpInheritance: none\n---\n") + prompt + QLatin1Char('\n');
}

std::variant<GrokStart, QString> GrokStarter::start(AgentRole role, std::optional<qint64> taskID,
                                                    const std::optional<Memory>& memory, bool fast) const
{
    const ClaudeLaunchMaker::Places& places = m_launch.places();
    const Result<QString, QString> binary = GrokText::program(places);
    if (!binary) {
        return binary.error();
    }
    const bool orchestrator = role == AgentRole::orchestrator;
    // The orchestrator has a core prompt of its own, and the other roles share the working
    // instructions. A missing core text stops the start here, before any folder or file is
    // touched.
    const std::optional<QString> core = orchestrator ? places.orchestratorPrompt : places.instructions;
    if (!core) {
        return GrokACPBrain::tr("Не получилось запустить Grok.");
    }
    const std::optional<QString> helpers = m_launch.helpersDir();
    const std::optional<QString> lab = m_launch.labDir();
    QString prompt;
    if (orchestrator) {
        // The orchestrator's prompt skips workingPrompt(), so the memory instructions are joined
        // by hand, with a blank line between. In the other branch workingPrompt() receives them as
        // an argument.
        prompt = *core + (memory ? QStringLiteral("\n\n") + memory->instructions : QString()) +
                 orchestratorToolNote();
    } else {
        prompt =
            m_launch.workingPrompt(*core, lab.has_value(),
                                   memory ? std::optional(memory->instructions) : std::nullopt, helpers) +
            grokNote() + (role == AgentRole::executor ? ClaudeLaunchMaker::executorNote() : QString());
    }
    const QString folder = memory ? memory->root : places.workDir + QStringLiteral("/grok");
    AppPaths::ensureFolder(folder, !memory);
    QProcessEnvironment environment = m_launch.environment(helpers, lab, taskID, *binary);
    // These go in after environment() has built its set, because insert() replaces a value of the
    // same name, and an inherited "true" would otherwise win.
    for (const char* key :
         {"GROK_CLAUDE_SKILLS_ENABLED", "GROK_CURSOR_SKILLS_ENABLED", "GROK_CLAUDE_MCPS_ENABLED",
          "GROK_CURSOR_MCPS_ENABLED", "GROK_CLAUDE_HOOKS_ENABLED"}) {
        environment.insert(QString::fromLatin1(key), QStringLiteral("false"));
    }
    environment.insert(QStringLiteral("GROK_MEMORY"), QStringLiteral("0"));
    QStringList arguments{QStringLiteral("agent"), QStringLiteral("--no-leader")};
    // The name depends only on the role, so each start of a role writes to the same path.
    const QString profile =
        places.workDir + QStringLiteral("/grok-") + agentRoleName(role) + QStringLiteral(".md");
    // A profile that cannot be written does not stop the start: the option is left out, and the
    // prompt still reaches the caller in GrokStart.
    if (AppPaths::ensureFolder(places.workDir, true) &&
        PrivateFile::write(profile, profileText(role, prompt).toUtf8())) {
        arguments << QStringLiteral("--agent-profile") << profile;
    }
    // The effort is passed on every start, whatever `fast` says; here `fast` only affects the
    // model chosen below.
    arguments << QStringLiteral("--reasoning-effort") << QString::fromLatin1(ClaudeLaunchMaker::effort)
              << QStringLiteral("stdio");
    // The orchestrator gets the named model even when `fast` is off. An executor with `fast` off
    // gets none, which leaves the choice to the agent.
    const std::optional<QString> model =
        orchestrator || fast ? std::optional(QString::fromLatin1(orchestratorModel)) : std::nullopt;
    return GrokStart{ClaudeLaunch{*binary, arguments, environment, folder}, prompt, model};
}
