// One line the Grok agent writes over the Agent Client Protocol. Sorting never crashes and sorts the
// same line the same way twice; only a JSON object is ever anything but ignored; a response always
// carries its integer id; a permission request is always answered with its own id, selecting an
// option, and a refusal always names what was refused.
#include "QuietLogs.h"
#include "Services/CodingAgents/Drivers/Grok/GrokACPMessage.h"

#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const GrokACP::Incoming incoming = GrokACP::read(line);
    const GrokACP::Incoming again = GrokACP::read(line);
    if (incoming.kind != again.kind || incoming.message != again.message) {
        std::abort();
    }
    using Kind = GrokACP::Incoming::Kind;
    if (incoming.kind != Kind::Ignored && !QJsonDocument::fromJson(line).isObject()) {
        std::abort();
    }
    if ((incoming.kind == Kind::Response) != incoming.id.has_value()) {
        std::abort();
    }
    if (incoming.kind == Kind::Update) {
        (void)GrokACP::step(incoming.update);
    }
    if (incoming.kind == Kind::Permission) {
        ShellPolicy policy;
        for (const bool orchestrator : {false, true}) {
            const GrokACP::PermissionAnswer answer =
                GrokACP::answerPermission(incoming.requestID, incoming.params, orchestrator, policy);
            const QJsonObject outcome = answer.message.value(QStringLiteral("result"))
                                            .toObject()
                                            .value(QStringLiteral("outcome"))
                                            .toObject();
            if (answer.message.value(QStringLiteral("id")) != incoming.requestID ||
                outcome.value(QStringLiteral("outcome")).toString() != QLatin1String("selected") ||
                !outcome.value(QStringLiteral("optionId")).isString() ||
                answer.allowed != answer.denied.isEmpty()) {
                std::abort();
            }
        }
    }
    return 0;
}
