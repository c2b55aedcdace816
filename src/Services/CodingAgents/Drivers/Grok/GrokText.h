#pragma once

#include "Core/Base/Result.h"
#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"
#include "Services/CodingAgents/Shell/KesPermissions.h"

#include <QString>

#include <optional>

// The texts both Grok brains share: the sentence spoken for a failed run, the shell command the
// agent reports it was refused, and the prompt that asks it to go on another way.
namespace GrokText {

// The path of the Grok program found from `places`, or the sentence that says why it cannot run:
// it is not installed, or not signed in.
Result<QString, QString> program(const ClaudeLaunchMaker::Places& places);

// The sentence for a run that failed with this error output (or error message).
QString failureMessage(const QString& stderrText);
// The command between the first pair of backticks of an output that says a permission was
// required; none when there is no such phrase or the backticks hold nothing.
std::optional<QString> deniedCommand(const QString& stderrText);
// What the agent is told after `command` was refused: which of its parts may not run (or, for a
// line the shell rules pass, its programs the agent's rules do not let run without asking), and
// what to do instead for the role.
QString denialFollowUp(const QString& command, bool orchestrator, const ShellPolicy& policy);

} // namespace GrokText
