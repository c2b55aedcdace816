#pragma once

#include "Services/CodingAgents/Hooks/AgentHooksInstaller.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the confirmation of a hook change shows: the question, the explanation, the list of file
// changes (and, when connecting, the hook command) and the title of the accepting button.
struct HookConfirmation
{
    QString message;
    QString informative;
    QString list;
    QString accept;
};

// The settings' side of the hook installer: the statuses of every agent, and connecting or
// disconnecting after the user has seen and accepted the exact list of file changes.
namespace AgentHooksActions {

using Statuses = QList<std::pair<HookAgent, HookStatus>>;
// True when the dialog was accepted.
using Confirm = std::function<bool(const HookConfirmation&)>;

Statuses readStatuses(const AgentHooksInstaller& installer);
// The same, read on a worker thread: a slow disk or a large settings file never holds the event
// loop.
QCoro::Task<Statuses> readStatusesInBackground(AgentHooksInstaller installer);
// Connected: `on`, or Grok reading Claude Code's hooks that are ours.
bool isConnected(const HookStatus& status);
bool anyConnected(const Statuses& statuses);

HookConfirmation confirmation(const AgentHooksInstaller& installer, const QList<HookFileChange>& plan,
                              bool install);

// The message after an action; `applied` when the plan was confirmed (whether or not it succeeded),
// so the statuses are to be read again.
struct Outcome
{
    QString message;
    bool applied = false;
};

// Plans, asks, applies (installing the client program from `script` first when connecting) and
// returns the outcome; none when the user cancelled. The files are read and written on a worker
// thread; the question is asked on the caller's.
QCoro::Task<std::optional<Outcome>> confirmAndApply(AgentHooksInstaller installer, bool install,
                                                    std::optional<QString> script, Confirm confirm);

} // namespace AgentHooksActions
