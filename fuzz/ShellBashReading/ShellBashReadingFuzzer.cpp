// A command line made from the fuzzer's bytes by the generator of the judge's differential test.
// When the shell judge lets either agent run it, it is run in the real bash and dash in a sandbox
// where every program is a recording stand-in: a command either shell ran that the judge did not
// read is a finding (the line and what ran are printed).
#include "QuietLogs.h"
#include "ShellBashSandbox.h"
#include "ShellLineGenerator.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "kestro_fuzz_shell_bash_reading";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), application(), true);
    (void)quiet;
    static ShellBashSandbox sandbox;
    if (!sandbox.isValid()) {
        std::abort();
    }
    ByteChoices choices(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QString line = ShellLineGenerator::line(choices);
    const ShellBashSandbox::Outcome outcome = sandbox.check(line);
    if (outcome.unseen.isEmpty()) {
        return 0;
    }
    std::fprintf(stderr, "allowed (solo %d, front %d) but ran unread:\n%s\n--\n%s\n", outcome.solo,
                 outcome.front, line.toUtf8().constData(),
                 outcome.unseen.join(QLatin1Char('\n')).toUtf8().constData());
    std::abort();
}
