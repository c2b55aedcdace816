#pragma once

#include "Services/Dictation/TextTransformRequest.h"
#include "Services/Dictation/TextTransformResult.h"

#include <QCoroTask>

// The server text transform. Never fails: when the request cannot be completed the answer is a
// paste of the selected or given text.
class TextTransforming
{
public:
    virtual ~TextTransforming() = default;

    virtual QCoro::Task<TextTransformResult> transform(const TextTransformRequest& request) = 0;
};
