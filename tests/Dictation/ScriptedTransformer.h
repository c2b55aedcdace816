#pragma once

#include "Services/Dictation/TextTransforming.h"

// Answers every transform with the scripted result and remembers the requests.
class ScriptedTransformer : public TextTransforming
{
public:
    QCoro::Task<AgentResult> transform(const TextTransformRequest& request) override
    {
        requests << request;
        co_return result;
    }

    AgentResult result;
    QList<TextTransformRequest> requests;
};
