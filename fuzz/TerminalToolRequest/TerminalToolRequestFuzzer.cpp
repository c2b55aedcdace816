// A request on the terminal tool socket, and the Codex notify line the hook installer edits. The
// reader never crashes, reads the same text the same way twice, and gives a request whose parts
// keep their shape; a notify line's items written back read as the same items.
#include "Core/Base/Blanks.h"
#include "QuietLogs.h"
#include "Services/CodingAgents/Hooks/AgentHooksInstaller.h"
#include "Services/CodingAgents/Hooks/CodexNotifyLine.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolRequest.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<TerminalToolRequest> request = TerminalToolRequest::parse(text);
    if (request != TerminalToolRequest::parse(text)) {
        std::abort();
    }
    if (request) {
        if (request->command.isEmpty() || request->command != request->command.toLower() ||
            request->command.contains(QLatin1Char('\n')) || request->command.contains(QLatin1Char('@'))) {
            std::abort();
        }
        if (request->project &&
            (request->project->isEmpty() || request->project->contains(QLatin1Char('\n')) ||
             Blanks::trimmed(*request->project) != *request->project)) {
            std::abort();
        }
        if (request->text != request->text.trimmed()) {
            std::abort();
        }
    }
    const std::optional<QString> line = AgentHooksInstaller::codexNotify(text);
    if (line && line->contains(QLatin1Char('\n'))) {
        std::abort();
    }
    if (const std::optional<QStringList> items = AgentHooksInstaller::codexItems(text)) {
        QStringList tokens;
        for (const QString& item : *items) {
            tokens.append(CodexNotifyLine::quoted(item));
        }
        if (AgentHooksInstaller::codexItems(CodexNotifyLine::written(tokens, {})) != items) {
            std::abort();
        }
        // The user's own strings come back exactly as written.
        const std::optional<QStringList> written = CodexNotifyLine::tokens(text);
        if (!written || CodexNotifyLine::tokens(CodexNotifyLine::written(*written, text)) != written) {
            std::abort();
        }
    }
    return 0;
}
