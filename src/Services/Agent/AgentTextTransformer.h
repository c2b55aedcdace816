#pragma once

#include "Services/Agent/AgentResult.h"
#include "Services/Dictation/TextTransforming.h"

class AgentService;

// The finished-dictation road's transform, served by AgentService. The action's payload travels
// to the result handler as compact JSON.
class AgentTextTransformer : public TextTransforming
{
public:
    explicit AgentTextTransformer(AgentService& service) : m_service(service) {}

    QCoro::Task<TextTransformResult> transform(const TextTransformRequest& request) override;

    // The service's answer as the result handler receives it.
    static TextTransformResult textResult(const AgentResult& result);

private:
    AgentService& m_service;
};
