#include "Services/TextTransform/AgentResultHandler.h"

#include "Services/TextTransform/ResultPresenting.h"
#include "Services/TextTransform/ScriptConfirming.h"
#include "Services/TextTransform/SystemActionExecutor.h"

#include <QPointer>

namespace {

const QString kOpenLine = QStringLiteral("do shell script \"open \" & quoted form of translateURL");

QString shellSingleQuoted(QString text)
{
    return text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
}

QString appleScriptEscaped(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
}

} // namespace

AgentResultHandler::AgentResultHandler(SystemActionExecutor& systemExecutor, ScriptConfirming& confirmation,
                                       QObject* parent)
    : QObject(parent), m_systemExecutor(systemExecutor), m_confirmation(confirmation)
{}

std::optional<AgentResultHandler::Feedback>
AgentResultHandler::feedbackFor(const std::optional<QString>& appName)
{
    const QString name = appName.value_or(QString());
    if (name == QLatin1String("Calendar")) {
        return Feedback{tr("Создаю событие..."), QStringLiteral("calendar")};
    }
    if (name == QLatin1String("Notes")) {
        return Feedback{tr("Создаю заметку..."), QStringLiteral("notes")};
    }
    if (name == QLatin1String("Reminders")) {
        return Feedback{tr("Создаю напоминание..."), QStringLiteral("reminder")};
    }
    return std::nullopt;
}

QString AgentResultHandler::openingInBrowser(const QString& script, const QString& browserName)
{
    const QString replacement = QStringLiteral("do shell script \"open -a '") +
                                appleScriptEscaped(shellSingleQuoted(browserName)) +
                                QStringLiteral("' \" & quoted form of translateURL");
    return QString(script).replace(kOpenLine, replacement);
}

void AgentResultHandler::handle(const AgentResult& result, const std::optional<QString>& browserName,
                                ResultPresenting& stateController, const PasteCallback& onPaste)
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
        handleScript(result, browserName, stateController);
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

void AgentResultHandler::handleScript(const AgentResult& result, const std::optional<QString>& browserName,
                                      ResultPresenting& stateController)
{
    if (!result.payload || !result.payload->script) {
        stateController.dismiss();
        return;
    }
    QString script = *result.payload->script;
    if (browserName && script.contains(QLatin1String(kTranslationHost))) {
        script = openingInBrowser(script, *browserName);
    }
    const std::optional<QString> appName = result.payload->appName;
    const QString display = result.display.value_or(QString());
    QPointer self(this);
    m_confirmation.confirm(script, appName,
                           [self, script, appName, display, &stateController](bool accepted) {
                               if (!self) {
                                   return;
                               }
                               if (!accepted) {
                                   stateController.dismiss();
                                   return;
                               }
                               self->runConfirmed(script, appName, display, stateController);
                           });
}

void AgentResultHandler::runConfirmed(const QString& script, const std::optional<QString>& appName,
                                      const QString& display, ResultPresenting& stateController)
{
    const auto reportFailure = [&stateController](const QString& text) {
        showFailure(text, stateController);
    };
    const std::optional<Feedback> feedback = feedbackFor(appName);
    if (!feedback) {
        m_systemExecutor.runAppleScript(script, appName, reportFailure);
        showShortlyOrDismiss(display, stateController);
        return;
    }
    stateController.showResult(display.isEmpty() ? feedback->pending : display, std::nullopt, false,
                               feedback->icon);
    m_systemExecutor.runAppleScript(script, appName, reportFailure);
}
