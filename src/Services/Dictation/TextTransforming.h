#pragma once

#include "Models/TextTransform/AgentResult.h"
#include "Models/TextTransform/TextTransformRequest.h"

#include <QCoroTask>

// The server text transform. Never fails: when the request cannot be completed the answer is a
// paste of the selected or given text.
class TextTransforming
{
public:
    virtual ~TextTransforming() = default;

    virtual QCoro::Task<AgentResult> transform(const TextTransformRequest& request) = 0;
};
