/*
 * Turns a wish to connect or disconnect the agents' hooks into a plan, a question and a report.
 * confirmAndApply() computes the plan on a worker thread, stops early when there is nothing to
 * write, shows the plan through the caller's callback and only then hands that same plan to a
 * worker to be written. The installer and the plan are passed to the workers by value, so neither
 * side needs a lock.
 */
#include "Services/CodingAgents/Hooks/AgentHooksActions.h"

#include "Services/ContextEngine/WorkerTask.h"

#include <QCoreApplication>
#include <QCoroFuture>

AgentHooksActions::Statuses AgentHooksActions::readStatuses(const AgentHooksInstaller& installer)
{
    Statuses statuses;
    for (const HookAgent agent : HookAgents::all()) {
        statuses.append({agent, installer.status(agent)});
    }
    return statuses;
}

bool AgentHooksActions::isConnected(const HookStatus& status)
{
    return status.kind == HookStatus::Kind::on || (status.kind == HookStatus::Kind::viaClaude && status.flag);
}

bool AgentHooksActions::anyConnected(const Statuses& statuses)
{
    return std::any_of(statuses.begin(), statuses.end(),
                       [](const auto& entry) { return isConnected(entry.second); });
}

HookConfirmation AgentHooksActions::confirmation(const AgentHooksInstaller& installer,
                                                 const QList<HookFileChange>& plan, bool install)
{
    HookConfirmation shown;
    shown.message = install ? QCoreApplication::translate("AgentHooksActions", "Подключить хуки агентов?")
                            : QCoreApplication::translate("AgentHooksActions", "Отключить хуки агентов?");
    shown.informative = QCoreApplication::translate(
        "AgentHooksActions",
        "Будут изменены файлы ниже. Рядом с каждым сохранится копия прежнего (.kestro-backup).");
    shown.accept = install ? QCoreApplication::translate("AgentHooksActions", "Подключить")
                           : QCoreApplication::translate("AgentHooksActions", "Отключить");
    QStringList entries;
    for (const HookFileChange& change : plan) {
        QString file = change.file;
        // Only the shown path is shortened; the plan keeps the full one. With the home /home/u,
        // /home/u/.cursor/hooks.json reads ~/.cursor/hooks.json, while a Claude folder outside the
        // home is shown whole.
        file.replace(installer.home(), QStringLiteral("~"));
        entries.append(HookAgents::title(change.agent) + QStringLiteral(" — ") + file +
                       QStringLiteral("\n  ") + change.summary);
    }
    shown.list = entries.join(QStringLiteral("\n\n"));
    if (install) {
        const QString agent = QCoreApplication::translate("AgentHooksActions", "<агент>");
        shown.list +=
            QStringLiteral("\n\n") +
            QCoreApplication::translate("AgentHooksActions",
                                        "Команда хука: %1\nGrok читает хуки Claude Code сам; в "
                                        "интерактивном Grok они работают в папках, которым он доверяет "
                                        "(/hooks-trust).")
                .arg(installer.command(agent));
    }
    return shown;
}

QCoro::Task<AgentHooksActions::Statuses>
AgentHooksActions::readStatusesInBackground(AgentHooksInstaller installer)
{
    // The installer moves into the lambda, so the worker has its own copy whatever the caller does
    // while the coroutine is suspended.
    co_return co_await runOnWorker(*QThreadPool::globalInstance(),
                                   [installer = std::move(installer)] { return readStatuses(installer); });
}

QCoro::Task<std::optional<AgentHooksActions::Outcome>>
AgentHooksActions::confirmAndApply(AgentHooksInstaller installer, bool install, std::optional<QString> script,
                                   Confirm confirm)
{
    const QList<HookFileChange> plan =
        co_await runOnWorker(*QThreadPool::globalInstance(), [installer, install] {
            return install ? installer.installPlan() : installer.removePlan();
        });
    // A reason in `unchanged` marks a file that will not be written. If one file can change and
    // another cannot, the question is still asked and the second shows its reason in the list;
    // only a plan blocked throughout is answered with the reasons alone.
    const bool anyChange = std::any_of(
        plan.begin(), plan.end(), [](const HookFileChange& change) { return change.unchanged.isEmpty(); });
    if (!plan.isEmpty() && !anyChange) {
        QStringList reasons;
        for (const HookFileChange& change : plan) {
            reasons.append(HookAgents::title(change.agent) + QStringLiteral(": ") + change.unchanged);
        }
        co_return Outcome{reasons.join(QLatin1Char('\n')), false};
    }
    if (plan.isEmpty()) {
        co_return Outcome{
            install ? QCoreApplication::translate(
                          "AgentHooksActions", "Подключать нечего: хуки уже стоят или агенты не установлены.")
                    : QCoreApplication::translate("AgentHooksActions", "Хуков Kestro нет.")};
    }
    if (!confirm(confirmation(installer, plan, install))) {
        co_return std::nullopt;
    }
    // The captured plan is the one the user accepted; planning again here could write something
    // never shown. When connecting, a failed program install skips apply(), so no settings file
    // comes to name a program that is not in place. Disconnecting leaves the program on disk.
    const std::optional<QString> failure =
        co_await runOnWorker(*QThreadPool::globalInstance(), [installer, install, script, plan] {
            std::optional<QString> failed = install ? installer.installScript(script) : std::nullopt;
            return failed ? failed : installer.apply(plan);
        });
    if (failure) {
        // A failure counts as applied too, because files earlier in the plan may already have been
        // written.
        co_return Outcome{QCoreApplication::translate("AgentHooksActions", "Не получилось: %1").arg(*failure),
                          true};
    }
    co_return Outcome{install ? QCoreApplication::translate(
                                    "AgentHooksActions",
                                    "Готово. Новые сессии агентов подхватят хуки сами; уже запущенные — "
                                    "после перезапуска.")
                              : QCoreApplication::translate("AgentHooksActions", "Хуки Kestro убраны."),
                      true};
}
