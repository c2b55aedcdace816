/*
 * Finds the bundled client program and, where a copy already stands at the installer's script
 * path, has the installer copy it over again, dropping any error text it returns.
 */
#include "Services/CodingAgents/Hooks/AgentHooksSetup.h"

#include "Services/CodingAgents/Programs/AgentPrograms.h"

#include <QFileInfo>

std::optional<QString> AgentHooksSetup::bundledScript()
{
    const std::optional<QString> tools = AgentPrograms::toolsDir();
    if (!tools) {
        return std::nullopt;
    }
    return QFileInfo(*tools + QStringLiteral("/kestro-terminal")).canonicalFilePath();
}

void AgentHooksSetup::refreshScriptIfInstalled(const AgentHooksInstaller& installer)
{
    if (QFileInfo::exists(installer.scriptPath())) {
        (void)installer.installScript(bundledScript());
    }
}
