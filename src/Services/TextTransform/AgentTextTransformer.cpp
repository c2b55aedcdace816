#include "Services/TextTransform/AgentTextTransformer.h"

#include "Services/TextTransform/AgentService.h"

QCoro::Task<AgentResult> AgentTextTransformer::transform(const TextTransformRequest& request)
{
    // A named copy, moved in: GCC 12 destroys a braced temporary handed by value to a coroutine
    // inside co_await twice, and the second destruction frees string data still shared elsewhere.
    TextTransformRequest serviceRequest = request;
    co_return co_await m_service.transform(std::move(serviceRequest));
}
