/*
 * Turns one request into a ready command line, environment and working folder, with the prompt and
 * rules written to files that the command line only names. make() checks the program first, then
 * assembles the rules text, then prepares folders and files, and gives back a sentence as soon as
 * one of the checked steps fails. The temporary folder is handed over inside the result, so its
 * files live exactly as long as the caller and its copies hold them.
 */
#include "Services/CodingAgents/Drivers/Grok/GrokRunMaker.h"

#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Services/CodingAgents/Drivers/Grok/GrokACPBrain.h"
#include "Services/CodingAgents/Drivers/Grok/GrokStarter.h"
#include "Services/CodingAgents/Drivers/Grok/GrokText.h"
#include "Services/CodingAgents/Shell/KesPermissions.h"

GrokRunMaker::GrokRunMaker(ClaudeLaunchMaker launch, std::function<bool()> fast)
    : m_launch(std::move(launch)), m_fast(std::move(fast))
{}

QStringList GrokRunMaker::allowRules()
{
    // Built on the first call and shared afterwards, so later calls return the same rules.
    static const QStringList rules =
        KesPermissions::bashRules() + QStringList{QStringLiteral("WebFetch"), QStringLiteral("Read"),
                                                  QStringLiteral("Grep"), QStringLiteral("Write"),
                                                  QStringLiteral("Edit")};
    return rules;
}

QStringList GrokRunMaker::arguments(const QString& promptFile, const QString& rulesFile, bool fast,
                                    const std::optional<QString>& resume)
{
    QStringList arguments{QStringLiteral("--prompt-file"),     promptFile,
                          QStringLiteral("--output-format"),   QStringLiteral("streaming-messages-json"),
                          QStringLiteral("--permission-mode"), QStringLiteral("dontAsk"),
                          QStringLiteral("--agent-profile"),   rulesFile,
                          QStringLiteral("--max-turns"),       QString::number(maxTurns)};
    // Each rule needs its own `--allow` in front: three rules add six arguments.
    for (const QString& rule : allowRules()) {
        arguments << QStringLiteral("--allow") << rule;
    }
    if (fast) {
        arguments << QStringLiteral("--reasoning-effort") << QString::fromLatin1(ClaudeLaunchMaker::effort);
    }
    // Without an earlier conversation the option is left out altogether, so no empty value is ever
    // passed for it.
    if (resume) {
        arguments << QStringLiteral("--resume") << *resume;
    }
    return arguments;
}

std::variant<GrokRun, QString> GrokRunMaker::make(const GrokRunRequest& request) const
{
    const ClaudeLaunchMaker::Places& places = m_launch.places();
    const Result<QString, QString> binary = GrokText::program(places);
    if (!binary) {
        return binary.error();
    }
    const QString failed = GrokACPBrain::tr("Не получилось запустить Grok.");
    if (!places.instructions) {
        return failed;
    }
    const std::optional<QString> helpers = m_launch.helpersDir();
    const std::optional<QString> lab = m_launch.labDir();
    const std::optional<QString> memory =
        request.memory ? std::optional(request.memory->instructions()) : std::nullopt;
    const QString rules =
        m_launch.workingPrompt(*places.instructions, lab.has_value(), memory, helpers) +
        GrokStarter::grokNote() +
        (request.role == AgentRole::executor ? ClaudeLaunchMaker::executorNote() : QString());
    // A run with memory works in the vault's root, any other in the `grok` folder under workDir.
    // The flag on the next call is true only for that own folder, not for the vault.
    const QString folder = request.memory ? request.memory->root() : places.workDir + QStringLiteral("/grok");
    AppPaths::ensureFolder(folder, !request.memory);
    // The temporary folder below is created inside workDir, and QTemporaryDir does not make
    // missing parents. With a vault the call above prepared another place, so workDir needs its
    // own call.
    if (!AppPaths::ensureFolder(places.workDir, true)) {
        return failed;
    }
    // Qt replaces the X's with random characters, so runs at the same time do not share prompt
    // files. If a later step returns early, dropping this pointer removes the folder.
    auto files = std::make_shared<QTemporaryDir>(places.workDir + QStringLiteral("/grok-run-XXXXXX"));
    const QString promptFile = files->filePath(QStringLiteral("prompt.md"));
    const QString rulesFile = files->filePath(QStringLiteral("rules.md"));
    // Validity is tested first, so nothing is written when the folder could not be made.
    if (!files->isValid() || !PrivateFile::write(promptFile, request.prompt.toUtf8()) ||
        !PrivateFile::write(rulesFile, GrokStarter::profileText(request.role, rules).toUtf8())) {
        return failed;
    }
    const QProcessEnvironment environment = m_launch.environment(helpers, lab, std::nullopt, *binary);
    // An empty `m_fast` counts as not fast. The arguments hold paths inside `files`, so letting go
    // of that pointer early would delete the prompt under a running program.
    return GrokRun{ClaudeLaunch{*binary, arguments(promptFile, rulesFile, m_fast && m_fast(), request.resume),
                                environment, folder},
                   std::move(files)};
}
