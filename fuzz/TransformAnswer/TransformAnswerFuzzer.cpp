// The answer of the text transform. A result that decodes travels to the result handler as a
// TextTransformResult (the payload as JSON text) and must come out there as the same result.

#include "QuietLogs.h"
#include "Services/Agent/AgentService.h"
#include "Services/Agent/AgentTextTransformer.h"
#include "Services/Agent/DictationAgentResultHandler.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto result = AgentService::decodeAnswer(body);
    if (!result) {
        return 0;
    }
    const AgentResult handled =
        DictationAgentResultHandler::agentResult(AgentTextTransformer::textResult(*result));
    if (!(handled == *result)) {
        std::abort();
    }
    return 0;
}
