#include "Services/TextTransform/AgentResultHandler.h"

#include "Services/TextTransform/ResultPresenting.h"
#include "Services/TextTransform/SystemActionExecutor.h"

AgentResultHandler::AgentResultHandler(SystemActionExecutor& systemExecutor, QObject* parent)
    : QObject(parent), m_systemExecutor(systemExecutor)
{}

bool AgentResultHandler::reportsOutcome(const std::optional<QString>& appName)
{
    static const QStringList reported{QStringLiteral("Calendar"), QStringLiteral("Notes"),
                                      QStringLiteral("Reminders")};
    return appName && reported.contains(*appName);
}

void AgentResultHandler::handle(const AgentResult& result, ResultPresenting& stateController,
                                const PasteCallback& onPaste)
{
    switch (result.actionType) {
    case AgentActionType::Paste:
        onPaste(result.result.isEmpty() ? result.original : result.result);
        return;
    case AgentActionType::ShowResult:
        if (result.result.isEmpty()) {
            stateController.dismiss();
            return;
        }
        stateController.showResult(result.result, std::nullopt, true);
        return;
    case AgentActionType::OpenURL:
        handleOpenURL(result, stateController);
        return;
    case AgentActionType::AppleScript:
        handleScript(result, stateController);
        return;
    }
}

void AgentResultHandler::showShortlyOrDismiss(const QString& display, ResultPresenting& stateController)
{
    if (display.isEmpty()) {
        stateController.dismiss();
        return;
    }
    stateController.showResult(display, kShortDisplayMs);
}

void AgentResultHandler::showFailure(const QString& text, ResultPresenting& stateController)
{
    const QString reason = text.isEmpty() ? tr("Не удалось выполнить команду") : text;
    stateController.showResult(tr("Ошибка: %1").arg(reason), kErrorDisplayMs);
}

void AgentResultHandler::handleOpenURL(const AgentResult& result, ResultPresenting& stateController)
{
    if (result.payload && result.payload->url) {
        m_systemExecutor.openURL(*result.payload->url);
    }
    showShortlyOrDismiss(result.display.value_or(QString()), stateController);
}

void AgentResultHandler::handleScript(const AgentResult& result, ResultPresenting& stateController)
{
    if (!result.payload || !result.payload->script) {
        stateController.dismiss();
        return;
    }
    const std::optional<QString> appName = result.payload->appName;
    const QString reason = m_systemExecutor.refuseScript(*result.payload->script, appName);
    if (reportsOutcome(appName)) {
        showFailure(reason, stateController);
        return;
    }
    showShortlyOrDismiss(result.display.value_or(QString()), stateController);
}
