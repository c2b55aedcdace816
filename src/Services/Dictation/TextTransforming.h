#pragma once

#include "Models/Agent/AgentResult.h"
#include "Models/Agent/TextTransformRequest.h"

#include <QCoroTask>

// The server text transform. Never fails: when the request cannot be completed the answer is a
// paste of the selected or given text.
class TextTransforming
{
public:
    virtual ~TextTransforming() = default;

    virtual QCoro::Task<AgentResult> transform(const TextTransformRequest& request) = 0;
};
