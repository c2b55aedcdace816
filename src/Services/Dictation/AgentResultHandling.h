#pragma once

#include "Models/TextTransform/AgentResult.h"

#include <QString>

#include <functional>

// Carries out a transform result (paste it, show it, ...); pastes go through `onPaste`.
class AgentResultHandling
{
public:
    virtual ~AgentResultHandling() = default;

    virtual void handle(const AgentResult& result, std::function<void(const QString&)> onPaste) = 0;
};
