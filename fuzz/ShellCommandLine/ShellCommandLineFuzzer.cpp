// A command line an agent asks to run. The reader never crashes or recurses without bound, reads
// the same line the same way twice, and the allow-list never lets through a line it cannot read or
// one whose program names are not all allowed.
#include "QuietLogs.h"
#include "Services/CodingAgents/Shell/KesPermissions.h"
#include "Services/CodingAgents/Shell/ShellCommandParser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto names = ShellCommandParser::commandNames(line);
    if (names != ShellCommandParser::commandNames(line)) {
        std::abort();
    }
    ShellPolicy policy;
    policy.scratch = QStringLiteral("/nonexistent-scratch");
    const bool allowed = KesPermissions::allows(line, policy);
    if (allowed && (!names || names->isEmpty())) {
        std::abort();
    }
    if (allowed) {
        for (const QString& name : *names) {
            if (!KesPermissions::commands().contains(name) && !KesPermissions::builtins().contains(name)) {
                std::abort();
            }
        }
    }
    if (KesPermissions::allowsOrchestrator(line, policy)) {
        for (const QString& name : *names) {
            if (name != QLatin1String("kestro-terminal")) {
                std::abort();
            }
        }
    }
    return 0;
}
