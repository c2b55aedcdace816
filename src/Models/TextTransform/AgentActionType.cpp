#include "Models/TextTransform/AgentActionType.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<AgentActionType, const char*>, 4> kRawValues{{
    {AgentActionType::Paste, "paste"},
    {AgentActionType::ShowResult, "show_result"},
    {AgentActionType::OpenURL, "open_url"},
    {AgentActionType::AppleScript, "applescript"},
}};

} // namespace

QString agentActionTypeRawValue(AgentActionType type)
{
    for (const auto& [candidate, raw] : kRawValues) {
        if (candidate == type) {
            return QString::fromLatin1(raw);
        }
    }
    return {};
}

std::optional<AgentActionType> agentActionTypeFromRawValue(const QString& rawValue)
{
    for (const auto& [type, raw] : kRawValues) {
        if (rawValue == QLatin1String(raw)) {
            return type;
        }
    }
    return std::nullopt;
}
