// The answer of the text transform. A result that decodes names its action by a raw value that
// reads back as the same action, and decoding the same answer twice gives the same result.

#include "QuietLogs.h"
#include "Services/TextTransform/AgentService.h"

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
    if (agentActionTypeFromRawValue(agentActionTypeRawValue(result->actionType)) != result->actionType) {
        std::abort();
    }
    const auto again = AgentService::decodeAnswer(body);
    if (!again || !(*again == *result)) {
        std::abort();
    }
    return 0;
}
