// A coding agent's hook document as the terminal tool's "event" carries it: the first line is the
// agent's name, the rest its JSON. The reader never crashes, reads the same text the same way
// twice, keeps the agent's name, and an event folded into a fresh record leaves a record that the
// event's key finds and whose state follows the event's kind.
#include "Core/Base/UtcZone.h"
#include "QuietLogs.h"
#include "Services/CodingAgents/Hooks/AgentHookEvent.h"

#include <QDateTime>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype lineEnd = input.indexOf(QLatin1Char('\n'));
    const QString agent = lineEnd < 0 ? input : input.left(lineEnd);
    const QString json = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);
    const std::optional<AgentHookEvent> event = AgentHookEvent::parse(agent, json);
    if (event != AgentHookEvent::parse(agent, json)) {
        std::abort();
    }
    if (!event) {
        return 0;
    }
    if (event->agent != agent || (agent == QLatin1String("codex") && event->kind != AgentHookKind::stopped)) {
        std::abort();
    }
    if (AgentHookKinds::fromRawValue(AgentHookKinds::rawValue(event->kind)) != event->kind) {
        std::abort();
    }
    if ((event->sessionID && event->sessionID->isEmpty()) || (event->text && event->text->isEmpty())) {
        std::abort();
    }
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, utcZone());
    HookSessionState state{event->agent, event->sessionID, event->cwd};
    state.apply(*event, now);
    if (state.key() != HookSessionState::key(*event) || state.updatedAt != now) {
        std::abort();
    }
    const bool consistent = [&] {
        switch (event->kind) {
        case AgentHookKind::started:
            return state.working && !state.attention && !state.ended;
        case AgentHookKind::stopped:
            return !state.working && state.stoppedAt == now && state.lastText == event->text;
        case AgentHookKind::attention:
            return state.attention.has_value();
        case AgentHookKind::sessionEnd:
            return state.ended && !state.working;
        case AgentHookKind::sessionStart:
        case AgentHookKind::response:
            return !state.ended;
        }
        return false;
    }();
    if (!consistent) {
        std::abort();
    }
    return 0;
}
