/*
 * Passes each finished-dictation transform request on to an AgentService that it holds by
 * reference, so the service must outlive this adapter.
 */
#pragma once

#include "Services/Dictation/TextTransforming.h"

class AgentService;

// The finished-dictation road's transform, served by AgentService.
class AgentTextTransformer : public TextTransforming
{
public:
    explicit AgentTextTransformer(AgentService& service) : m_service(service) {}

    QCoro::Task<AgentResult> transform(const TextTransformRequest& request) override;

private:
    AgentService& m_service;
};
