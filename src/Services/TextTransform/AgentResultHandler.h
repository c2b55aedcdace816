#pragma once

#include "Models/TextTransform/AgentResult.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ResultPresenting;
class SystemActionExecutor;

// Carries out a transform answer: pastes its text, shows it in the overlay's result panel or opens
// its link. Scripts cannot run on this desktop (SystemActionExecutor): a script for one of the
// applications whose outcome the panel reports (Calendar, Notes, Reminders) is answered at once
// with the executor's reason, and the user is never asked to confirm what could not run; the
// outcome of a script for any other application is not reported, its display shown briefly.
class AgentResultHandler : public QObject
{
    Q_OBJECT

public:
    using PasteCallback = std::function<void(const QString& text)>;

    static constexpr int kShortDisplayMs = 2000;
    static constexpr int kErrorDisplayMs = 4000;

    explicit AgentResultHandler(SystemActionExecutor& systemExecutor, QObject* parent = nullptr);

    void handle(const AgentResult& result, ResultPresenting& stateController, const PasteCallback& onPaste);

private:
    // The applications, by the answer's exact name, whose script outcome the panel reports.
    static bool reportsOutcome(const std::optional<QString>& appName);
    static void showShortlyOrDismiss(const QString& display, ResultPresenting& stateController);
    static void showFailure(const QString& text, ResultPresenting& stateController);
    void handleOpenURL(const AgentResult& result, ResultPresenting& stateController);
    void handleScript(const AgentResult& result, ResultPresenting& stateController);

    SystemActionExecutor& m_systemExecutor;
};
