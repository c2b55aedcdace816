// One output line of the Claude Code agent. Decoding never crashes, decodes the same line the same
// way twice, gives no event for anything but a JSON object with a text "type", and every text
// written back to the agent as a user message reads back whole from one line.
#include "QuietLogs.h"
#include "Services/CodingAgents/Drivers/ClaudeEvent.h"

#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<ClaudeEvent> events = ClaudeEvents::parse(line);
    if (events != ClaudeEvents::parse(line)) {
        std::abort();
    }
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!events.isEmpty() &&
        (!document.isObject() || !document.object().value(QStringLiteral("type")).isString())) {
        std::abort();
    }
    const QString text = QString::fromUtf8(line);
    const QByteArray written = ClaudeInput::line(ClaudeInput::user(text));
    if (written.count('\n') != 1 || !written.endsWith('\n')) {
        std::abort();
    }
    const QJsonObject back = QJsonDocument::fromJson(written).object();
    if (back.value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toString() !=
        text) {
        std::abort();
    }
    return 0;
}
