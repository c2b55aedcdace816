/*
 * Checks that the program can run, and turns its error output into sentences for the user and
 * follow-up prompts for the agent. The output is recognised by fixed English phrases, so the
 * functions depend on the program's wording. deniedCommand() extracts a command that
 * denialFollowUp() can then explain, checking it first against the shell policy and then against
 * the agent's own rule list.
 */
#include "Services/CodingAgents/Drivers/Grok/GrokText.h"

#include "Services/CodingAgents/Drivers/Grok/GrokACPBrain.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"
#include "Services/CodingAgents/Shell/ShellCommandParser.h"

namespace GrokText {

Result<QString, QString> program(const ClaudeLaunchMaker::Places& places)
{
    // Installation is checked before sign-in, so a user without the program is not asked to sign
    // in to it.
    const std::optional<QString> binary = AgentPrograms::grok(places.home, places.isExecutable);
    if (!binary) {
        return makeError(GrokACPBrain::tr("Не нашёл Grok на этом компьютере."));
    }
    if (!AgentPrograms::isGrokSignedIn(places.home, places.environment)) {
        return makeError(GrokACPBrain::tr("Войдите в Grok — в карточке выбора есть кнопка «Войти»."));
    }
    return *binary;
}

QString failureMessage(const QString& stderrText)
{
    // The order of the tests decides when several phrases occur: output with both "permission
    // required" and "login" gives the permission sentence. This phrase is matched with its exact
    // case, the later ones in any case.
    if (stderrText.contains(QLatin1String("permission required"))) {
        return GrokACPBrain::tr(
            "Grok не смог выполнить команду: её не разрешено запускать без подтверждения. "
            "Попробуйте сказать иначе.");
    }
    // The cut-off stem matches "authenticate" as well as "authentication".
    if (stderrText.contains(QLatin1String("authenticat"), Qt::CaseInsensitive) ||
        stderrText.contains(QLatin1String("login"), Qt::CaseInsensitive)) {
        return GrokACPBrain::tr("Войдите в Grok — в карточке выбора есть кнопка «Войти».");
    }
    if (stderrText.contains(QLatin1String("rate limit"), Qt::CaseInsensitive) ||
        stderrText.contains(QLatin1String("usage limit"), Qt::CaseInsensitive)) {
        return GrokACPBrain::tr("У Grok закончился лимит подписки.");
    }
    return GrokACPBrain::tr("Grok остановился, не закончив.");
}

std::optional<QString> deniedCommand(const QString& stderrText)
{
    if (!stderrText.contains(QLatin1String("permission required"))) {
        return std::nullopt;
    }
    const qsizetype open = stderrText.indexOf(QLatin1Char('`'));
    if (open < 0) {
        return std::nullopt;
    }
    // With backticks at 2 and 5, as in "x `ls` y", mid(3, 2) gives "ls". An empty first pair ends
    // the search, even if a later pair holds a command.
    const qsizetype close = stderrText.indexOf(QLatin1Char('`'), open + 1);
    if (close < 0 || close == open + 1) {
        return std::nullopt;
    }
    return stderrText.mid(open + 1, close - open - 1);
}

QString denialFollowUp(const QString& command, bool orchestrator, const ShellPolicy& policy)
{
    QStringList refused = KesPermissions::blocked(command, orchestrator, policy);
    // A line the rules pass that the agent's own rules stopped: its programs that have no rule.
    if (refused.isEmpty()) {
        const QStringList rules = KesPermissions::bashRules();
        // A line the parser cannot split adds no names, so `refused` stays empty and the wording
        // for that case is chosen below.
        for (const QString& name : ShellCommandParser::commandNames(command).value_or(QStringList())) {
            // The rule is rebuilt as text and must match the form in bashRules() exactly: `ls` is
            // looked up as "Bash(ls:*)". The second test names a program once even if the line
            // runs it twice.
            if (!rules.contains(QStringLiteral("Bash(") + name + QStringLiteral(":*)")) &&
                !refused.contains(name)) {
                refused.append(name);
            }
        }
    }
    QStringList names;
    for (const QString& name : std::as_const(refused)) {
        names.append(QLatin1Char('`') + name + QLatin1Char('`'));
    }
    // With no names to give, the agent is told that the command could not be parsed.
    const QString reason = names.isEmpty() ? QStringLiteral("её не удалось разобрать")
                                           : QStringLiteral("в ней ") + names.join(QStringLiteral(", "));
    if (orchestrator) {
        return QStringLiteral("[Kestro] Команда не выполнилась: ") + reason +
               QStringLiteral(
                   " — собеседнику доступен только kestro-terminal. Нужно действие на компьютере — "
                   "поставь задачу исполнителю (kestro-terminal task start).");
    }
    return QStringLiteral("[Kestro] Команда не выполнилась: ") + reason +
           QStringLiteral(" — этого нет среди разрешённых. Остальное разрешено: сделай то же другим путём — "
                          "разрешёнными командами (xdg-open, agent-desktop и др.), проще и короче, без "
                          "запрещённых частей. Если без запрещённого никак — скажи пользователю, что именно "
                          "нужно.");
}

} // namespace GrokText
