#pragma once

#include "Core/Base/Result.h"
#include "Models/TextTransform/AgentActionPayload.h"
#include "Models/TextTransform/AgentActionType.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// A transformed text and what to do with it. `original` is the text before the transform, pasted
// instead of an empty `result`; `display` is a short line for the result panel.
struct AgentResult
{
    QString result;
    QString original;
    AgentActionType actionType = AgentActionType::Paste;
    std::optional<AgentActionPayload> payload;
    std::optional<QString> display;

    // Reads "result", "original", "payload", "display" and "action_type" in that order; the first
    // missing required key or wrongly typed value ends decoding with its description.
    static Result<AgentResult, QString> decode(const QJsonValue& value);

    // The local answer that pastes `text` unchanged.
    static AgentResult pasting(const QString& text);

    bool operator==(const AgentResult&) const = default;
};
