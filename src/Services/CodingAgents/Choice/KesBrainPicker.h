#pragma once

#include "Core/Base/Generation.h"
#include "Services/CodingAgents/Choice/KesAgent.h"
#include "Services/CodingAgents/Choice/KesBrainSettings.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QProcessEnvironment>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class ChildProcessLauncher;
struct CollectedOutput;
class TerminalSignIn;
class UrlOpener;

// The model behind the agent choice card: finds out for each agent whether its program is installed
// and the user signed in (for Claude Code by its own status command, bounded in time), opens the
// agent's sign-in in a terminal and watches for its success, watches for an agent the person
// installs from its help page while the card is open, and saves the choice when the user starts. One picker
// per opening of the card. Main thread only; `changed` follows every change of the statuses, the selection,
// the options or the awaited sign-in.
class KesBrainPicker : public QObject
{
    Q_OBJECT

public:
    struct Desktop
    {
        ChildProcessLauncher& processes;
        TerminalSignIn& signIn;
        UrlOpener& opener;
        QString apiBase;
        KesAgent::Programs programs;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        std::chrono::milliseconds watchInterval{2000};
        int watchPasses = 150;
        // A status command still running after this long counts as an answer that cannot be read.
        std::chrono::milliseconds statusTimeout{10000};
    };

    KesBrainPicker(KesBrainSettings& settings, Desktop desktop, QObject* parent = nullptr);
    ~KesBrainPicker() override;

    KesBrainStatus status(KesBrainKind kind) const;
    // Why the agent's program does not start, while its status is broken.
    QString problem(KesBrainKind kind) const { return m_problems.value(int(kind)); }
    bool anyReady() const;
    bool canStart() const;
    bool stillChecking() const;

    std::optional<KesBrainKind> selection() const { return m_selection; }
    void setSelection(std::optional<KesBrainKind> kind);
    bool fast() const { return m_fast; }
    void setFast(bool fast);
    bool memory() const { return m_memory; }
    void setMemory(bool memory);
    std::optional<KesBrainKind> loginWaiting() const { return m_loginWaiting; }

    // Set by the creator: the card was opened to change a running agent.
    bool switching = false;

    QCoro::Task<> refresh();
    void login(KesBrainKind kind);
    void install(KesBrainKind kind);
    // The voice companion's help page at its set-up section.
    void openHelp();
    void start();
    void close();

    // Only an explicit "loggedIn": false needs a sign-in, whatever the exit status (Claude Code
    // signed out exits with 1); every answer that cannot be read is ready.
    static KesBrainStatus parseClaudeAuth(const QByteArray& output);
    // Why a status command did not run, or nothing when it ran (or only ran out of time): one
    // that could not start, was killed, or could not be run (exit 126 or 127, as when the
    // interpreter it names is not found) cannot run the agent either. An agent that refuses the
    // command (a release without it) still runs.
    static std::optional<QString> startProblem(const CollectedOutput& done);

Q_SIGNALS:
    void changed();
    // The chosen agent is set and may start.
    void started(const KesBrainOption& option);
    void closed();

private:
    KesBrainStatus grokStatus() const;
    // The status and, when broken, why.
    QCoro::Task<std::pair<KesBrainStatus, QString>> claudeStatus();
    // Runs the agent's program to its end with the PATH its interpreter needs.
    QCoro::Task<CollectedOutput> run(QString program, QStringList arguments);
    // The PATH the agent's program and its sign-in run with.
    QString programPath(const QString& program) const;
    // Looks again every watchInterval until the agent is signed in (or, untilInstalled, found).
    QCoro::Task<> watch(KesBrainKind kind, Generation::Ticket ticket, bool untilInstalled);
    void setStatus(KesBrainKind kind, KesBrainStatus status);
    void setLoginWaiting(std::optional<KesBrainKind> kind);

    KesBrainSettings& m_settings;
    Desktop m_desktop;
    QHash<int, KesBrainStatus> m_statuses;
    QHash<int, QString> m_problems;
    std::optional<KesBrainKind> m_selection;
    bool m_fast = false;
    bool m_memory = true;
    std::optional<KesBrainKind> m_loginWaiting;
    Generation m_watch;
};
