#pragma once

#include "Services/CodingAgents/Hooks/AgentHooksInstaller.h"

#include <QString>

#include <optional>

// The hook client program `kestro-terminal` as the application carries it: where its own copy is,
// and the installed copy kept up to date with it.
namespace AgentHooksSetup {

// The client program that came with the application, in the agents' tools folder (the helpers
// folder of the build or installed tree); none when it is not there.
std::optional<QString> bundledScript();
// Copies the client program again when it is installed already (never installs by itself).
void refreshScriptIfInstalled(const AgentHooksInstaller& installer);

} // namespace AgentHooksSetup
