#pragma once

#include <QString>

#include <optional>

// What "skills get <topic>" answers: a short reference for an agent, in Russian. "desktop" is the
// commands, "platform" what this desktop allows and does not.
namespace AgentDesktopReference {

std::optional<QString> content(const QString& topic);

} // namespace AgentDesktopReference
