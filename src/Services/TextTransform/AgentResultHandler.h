#pragma once

#include "Models/TextTransform/AgentResult.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ResultPresenting;
class ScriptConfirming;
class SystemActionExecutor;

// Carries out a transform answer: pastes its text, shows it in the overlay's result panel, opens
// its link, or (after the user confirmed it) hands its script to the system action executor and
// reports its failure in the panel. Scripts cannot run on this desktop, so a confirmed script
// always ends with the executor's explanation.
class AgentResultHandler : public QObject
{
    Q_OBJECT

public:
    using PasteCallback = std::function<void(const QString& text)>;

    static constexpr int kShortDisplayMs = 2000;
    static constexpr int kErrorDisplayMs = 4000;
    // The web translation page whose "open" line is pointed at the browser that was in front.
    static constexpr auto kTranslationHost = "translate.google.com";

    AgentResultHandler(SystemActionExecutor& systemExecutor, ScriptConfirming& confirmation,
                       QObject* parent = nullptr);

    // The state controller must outlive the outcome of a script it is given.
    void handle(const AgentResult& result, const std::optional<QString>& browserName,
                ResultPresenting& stateController, const PasteCallback& onPaste);

    // The script with its translation-page "open" line naming the browser, quoted for the shell
    // and then for the AppleScript string that holds the shell command.
    static QString openingInBrowser(const QString& script, const QString& browserName);

private:
    struct Feedback
    {
        QString pending;
        QString icon;
    };

    static std::optional<Feedback> feedbackFor(const std::optional<QString>& appName);
    static void showShortlyOrDismiss(const QString& display, ResultPresenting& stateController);
    static void showFailure(const QString& text, ResultPresenting& stateController);
    void handleOpenURL(const AgentResult& result, ResultPresenting& stateController);
    void handleScript(const AgentResult& result, const std::optional<QString>& browserName,
                      ResultPresenting& stateController);
    void runConfirmed(const QString& script, const std::optional<QString>& appName, const QString& display,
                      ResultPresenting& stateController);

    SystemActionExecutor& m_systemExecutor;
    ScriptConfirming& m_confirmation;
};
