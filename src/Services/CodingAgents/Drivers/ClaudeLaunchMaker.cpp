#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"

#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Services/CodingAgents/Shell/KesPermissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString claudeLaunchFailureName(ClaudeLaunchFailure failure)
{
    switch (failure) {
    case ClaudeLaunchFailure::noClaude:
        return QStringLiteral("noClaude");
    case ClaudeLaunchFailure::noInstructions:
        return QStringLiteral("noInstructions");
    case ClaudeLaunchFailure::noHands:
        return QStringLiteral("noHands");
    }
    return {};
}

namespace {

// The background executor's rules. Two are contracts with other code: the task manager reads a
// final line beginning with "ВОПРОС:" as a question for the user, and the core instructions list
// the tools the paragraph says are listed.
QString executorParagraph()
{
    return QStringLiteral(
        "\n\n## Ты — фоновый исполнитель\n\nТебе задачу поставил собеседник Kes; пользователь тебя "
        "не слышит — твой итог собеседник перескажет ему голосом. Работай молча, вопросов посреди "
        "работы не задавай. В конце — короткий итог, 2–4 предложения фактов: что сделано и какой "
        "результат; что не получилось — так и скажи, не выдумывай. Если дальше без решения "
        "пользователя нельзя — закончи строкой «ВОПРОС: …».\nСразу к делу: всё нужное — в задаче; "
        "текст, данный в задаче, используй как есть, а не ищи заново. Инструменты не ищи — они "
        "перечислены в этой инструкции. Память читай, только если задача о прошлом; не правь её — "
        "память ведёт собеседник.");
}

QString scratchParagraph(const QString& scratch)
{
    return QStringLiteral("\n\nСнимки экрана и другие временные файлы сохраняй в «") + scratch +
           QStringLiteral("». Их не удаляй — Kestro очищает эту папку сам, а удаление здесь запрещено.");
}

QString cursorSection()
{
    return QStringLiteral(
        "\n\n## Слой курсоров (проба)\n\nСлой курсоров поверх экрана — `cursorctl` (справка: `cursorctl "
        "help`): "
        "нарисованные курсоры и фигурки агентов, настоящую мышь не трогают. Для работы в приложениях — "
        "по-прежнему agent-desktop. У каждого помощника свой курсор (свой id).");
}

} // namespace

ClaudeLaunchMaker::ClaudeLaunchMaker(Places places) : m_places(std::move(places)) {}

QString ClaudeLaunchMaker::executorNote()
{
    return executorParagraph();
}

QString ClaudeLaunchMaker::workingPrompt(const QString& core, bool hasLab,
                                         const std::optional<QString>& memory,
                                         const std::optional<QString>& helpers) const
{
    if (!m_places.scratchDir.isEmpty()) {
        AppPaths::ensureFolder(m_places.scratchDir, true);
    }
    QString prompt = core + scratchParagraph(m_places.scratchDir);
    if (memory) {
        prompt += QStringLiteral("\n\n") + *memory;
    }
    if (hasLab) {
        prompt += cursorSection();
    }
    if (const std::optional<QString> skills =
            helpers && m_places.skills ? m_places.skills(*helpers) : std::nullopt) {
        prompt += QStringLiteral("\n\n") + *skills;
    }
    return prompt;
}

ClaudeLaunchMaker ClaudeLaunchMaker::standard()
{
    return ClaudeLaunchMaker(Places{});
}

QString ClaudeLaunchMaker::defaultWorkDir()
{
    return AppPaths::applicationSupportKestro() + QStringLiteral("/claude");
}

QString ClaudeLaunchMaker::defaultScratchDir()
{
    return ShellPolicy::standardScratch();
}

QString ClaudeLaunchMaker::defaultSocketPath()
{
    return TerminalToolSocket::path();
}

QString ClaudeLaunchMaker::builtInInstructions()
{
    return QStringLiteral(
        "# Kes\n\nТы — Kes, голосовой помощник на компьютере пользователя (Linux). Пользователь говорит с "
        "тобой "
        "голосом, твой ответ ему зачитают вслух: отвечай коротко, по-русски, без разметки, списков и "
        "кода.\n\n"
        "## Инструменты\n\n- Bash — только разрешённые команды; agent-desktop — управление окнами и "
        "приложениями "
        "(справка: `agent-desktop skills get desktop`).\n- Read, Grep, Glob, Edit, Write — файлы.\n"
        "- WebSearch, WebFetch — поиск и чтение страниц.\n\nПрежде чем менять или удалять что-то важное, "
        "спроси. Закончив, скажи в одном-двух предложениях, что сделано.");
}

QString ClaudeLaunchMaker::builtInOrchestratorPrompt()
{
    return QStringLiteral(
        "# Kes — собеседник\n\nТы — Kes, голосовой собеседник пользователя. Ответы зачитывают вслух: "
        "коротко, "
        "по-русски, без разметки. Короткие вопросы решай сам; долгую работу отдавай фоновым исполнителям "
        "командой `kestro-terminal task start <задача>`, дополняй — `kestro-terminal task add <номер> "
        "<текст>`, "
        "проверяй — `kestro-terminal task status`, итог — `kestro-terminal task result <номер>`, "
        "останавливай — "
        "`kestro-terminal task stop <номер>`. Поставив задачу, скажи пользователю, что она в работе; когда "
        "придёт "
        "сообщение «[Kestro] Задача …», перескажи итог своими словами.");
}

std::optional<QString> ClaudeLaunchMaker::helpersDir() const
{
    return AgentPrograms::helpersDir(m_places.helpersCandidate, m_places.home, m_places.isExecutable);
}

std::optional<QString> ClaudeLaunchMaker::toolsDir() const
{
    return AgentPrograms::toolsDir(m_places.toolsCandidate, m_places.isExecutable);
}

std::optional<QString> ClaudeLaunchMaker::labDir() const
{
    const QString candidate = m_places.home + QStringLiteral("/.kestro-lab/bin");
    if (m_places.isExecutable(candidate + QStringLiteral("/cursorctl"))) {
        return candidate;
    }
    return std::nullopt;
}

QStringList ClaudeLaunchMaker::allowedTools()
{
    return KesPermissions::bashRules() + QStringList{QStringLiteral("Read"),    QStringLiteral("Glob"),
                                                     QStringLiteral("Grep"),    QStringLiteral("Write"),
                                                     QStringLiteral("Edit"),    QStringLiteral("WebSearch"),
                                                     QStringLiteral("WebFetch")};
}

QStringList ClaudeLaunchMaker::orchestratorAllowed()
{
    return {QStringLiteral("Bash(kestro-terminal:*)"),
            QStringLiteral("Read"),
            QStringLiteral("Grep"),
            QStringLiteral("Glob"),
            QStringLiteral("Write"),
            QStringLiteral("Edit")};
}

QStringList ClaudeLaunchMaker::arguments(const QString& promptFlag, const QString& promptFile,
                                         const QString& tools, const QStringList& allowed,
                                         const std::optional<QString>& model,
                                         const std::optional<QString>& resume,
                                         const std::optional<QString>& memoryDir,
                                         const std::optional<QString>& homeDir)
{
    QStringList result{QStringLiteral("-p"),
                       QStringLiteral("--input-format"),
                       QStringLiteral("stream-json"),
                       QStringLiteral("--output-format"),
                       QStringLiteral("stream-json"),
                       QStringLiteral("--verbose"),
                       QStringLiteral("--permission-mode"),
                       QStringLiteral("dontAsk"),
                       promptFlag,
                       promptFile,
                       QStringLiteral("--tools"),
                       tools,
                       QStringLiteral("--strict-mcp-config"),
                       QStringLiteral("--disable-slash-commands"),
                       QStringLiteral("--settings"),
                       QStringLiteral("{\"disableAllHooks\":true}"),
                       QStringLiteral("--effort"),
                       QString::fromLatin1(effort)};
    if (memoryDir) {
        result << QStringLiteral("--add-dir") << *memoryDir;
    }
    if (homeDir) {
        result << QStringLiteral("--add-dir") << *homeDir;
    }
    result << QStringLiteral("--allowedTools") << allowed;
    if (model && !model->isEmpty()) {
        result << QStringLiteral("--model") << *model;
    }
    if (resume) {
        result << QStringLiteral("--resume") << *resume;
    }
    return result;
}

QProcessEnvironment ClaudeLaunchMaker::environment(const std::optional<QString>& helpers,
                                                   const std::optional<QString>& lab,
                                                   std::optional<qint64> taskID,
                                                   const std::optional<QString>& program) const
{
    QProcessEnvironment result = m_places.environment;
    const std::optional<QString> inherited = result.contains(QStringLiteral("PATH"))
                                                 ? std::optional(result.value(QStringLiteral("PATH")))
                                                 : std::nullopt;
    result.insert(QStringLiteral("PATH"),
                  AgentPrograms::searchPath(helpers, lab, m_places.home, inherited, toolsDir(), program,
                                            AgentPrograms::loginEnvironment().value(QStringLiteral("PATH"))));
    result.insert(QString::fromLatin1(socketKey), m_places.socketPath);
    if (taskID) {
        result.insert(QString::fromLatin1(taskKey), QString::number(*taskID));
    } else {
        result.remove(QString::fromLatin1(taskKey));
    }
    return result;
}

void ClaudeLaunchMaker::cleanScratch() const
{
    if (m_places.scratchDir.isEmpty()) {
        return;
    }
    const QFileInfo scratch(m_places.scratchDir);
    if (scratch.isSymLink() || !scratch.isDir()) {
        QFile::remove(m_places.scratchDir);
        return;
    }
    QDir(m_places.scratchDir).removeRecursively();
}

ShellPolicy ClaudeLaunchMaker::shellPolicy() const
{
    ShellPolicy policy;
    policy.scratch = m_places.scratchDir;
    const std::optional<QString> helpers = helpersDir();
    const std::optional<QString> lab = labDir();
    const std::optional<QString> tools = toolsDir();
    const QList<std::pair<std::optional<QString>, QString>> own{{helpers, QStringLiteral("agent-desktop")},
                                                                {tools, QStringLiteral("kestro-terminal")},
                                                                {lab, QStringLiteral("cursorctl")}};
    for (const auto& [folder, name] : own) {
        if (folder) {
            policy.ownPrograms.insert(name, *folder + QLatin1Char('/') + name);
        }
    }
    policy.searchPath = environment(helpers, lab, std::nullopt)
                            .value(QStringLiteral("PATH"))
                            .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return policy;
}

bool ClaudeLaunchMaker::writePrompt(const QString& path, const QString& text) const
{
    return AppPaths::ensureFolder(m_places.workDir, true) &&
           PrivateFile::write(path, text.toUtf8()).has_value();
}

ClaudeLaunchResult ClaudeLaunchMaker::make(const ClaudeLaunchRequest& request,
                                           const std::optional<Memory>& memory) const
{
    const std::optional<QString> binary = AgentPrograms::claude(m_places.home, m_places.isExecutable);
    if (!binary) {
        return ClaudeLaunchFailure::noClaude;
    }
    const std::optional<QString> memoryDir = memory ? std::optional(memory->root) : std::nullopt;
    if (request.role == AgentRole::orchestrator) {
        if (!m_places.orchestratorPrompt) {
            return ClaudeLaunchFailure::noInstructions;
        }
        QString prompt = *m_places.orchestratorPrompt;
        if (memory) {
            prompt += QStringLiteral("\n\n") + memory->instructions;
        }
        const QString folder = m_places.workDir + QStringLiteral("/orchestrator");
        const QString promptFile = m_places.workDir + QStringLiteral("/kes-orchestrator.md");
        if (!writePrompt(promptFile, prompt)) {
            return ClaudeLaunchFailure::noInstructions;
        }
        AppPaths::ensureFolder(folder, true);
        return ClaudeLaunch{*binary,
                            arguments(QStringLiteral("--system-prompt-file"), promptFile,
                                      QString::fromLatin1(orchestratorTools), orchestratorAllowed(),
                                      request.model, request.resume, memoryDir, std::nullopt),
                            environment(helpersDir(), std::nullopt, std::nullopt, *binary), folder};
    }
    if (!m_places.instructions) {
        return ClaudeLaunchFailure::noInstructions;
    }
    QString core = *m_places.instructions;
    if (request.role == AgentRole::executor) {
        core += executorNote();
    }
    const std::optional<QString> helpers = helpersDir();
    if (!helpers) {
        return ClaudeLaunchFailure::noHands;
    }
    const std::optional<QString> lab = labDir();
    const QString prompt = workingPrompt(
        core, lab.has_value(), memory ? std::optional(memory->instructions) : std::nullopt, helpers);
    const QString promptFile = m_places.workDir + QStringLiteral("/kes-instructions.md");
    if (!writePrompt(promptFile, prompt)) {
        return ClaudeLaunchFailure::noInstructions;
    }
    return ClaudeLaunch{*binary,
                        arguments(QStringLiteral("--append-system-prompt-file"), promptFile,
                                  QString::fromLatin1(executorTools), allowedTools(), request.model,
                                  request.resume, memoryDir, m_places.home),
                        environment(helpers, lab, request.taskID, *binary), m_places.workDir};
}
