#include "Services/VoiceLayer/AssistantReply.h"

#include "Core/Base/LenientJson.h"

AssistantReply AssistantReply::from(const std::optional<QJsonObject>& message)
{
    AssistantReply reply;
    if (!message)
        return reply;
    const auto type = LenientJson::string(*message, QLatin1StringView("type"), {});
    if (type == QLatin1StringView("speak")) {
        reply.kind = Kind::speak;
        reply.text = LenientJson::string(*message, QLatin1StringView("text"), {});
        reply.id = LenientJson::string(*message, QLatin1StringView("id"), {});
    } else if (type == QLatin1StringView("ask_confirm")) {
        reply.kind = Kind::confirm;
        reply.id = LenientJson::string(*message, QLatin1StringView("confirm_id"), {});
        reply.speech = LenientJson::string(*message, QLatin1StringView("speech"), {});
        reply.expiresIn =
            LenientJson::integer(*message, QLatin1StringView("expires_in")).value_or(kDefaultConfirmSeconds);
    } else if (type == QLatin1StringView("notice") || type == QLatin1StringView("stop_listening")) {
        reply.kind = Kind::silent;
    }
    return reply;
}
