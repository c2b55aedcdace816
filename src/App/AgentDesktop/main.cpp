// agent-desktop: the desktop-control program of the coding agents and of the desktop tool back end.
// One command per run, its answer one JSON object on standard output; exit status 1 when it failed.
// Commands and their answers: AgentDesktopProgram, AgentDesktopReference.

#include "App/AgentDesktop/AgentDesktopProgram.h"
#include "Platform/Atspi/AtspiAccessibility.h"
#include "Platform/SessionEnvironment.h"
#include "Platform/X11/X11InputGrabs.h"
#include "Platform/X11Capture/X11ScreenCaptureSource.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Services/ContextEngine/SecretMasker.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <QCoro/QCoroTask>

#include <cstdio>

// Read by the leak checker of sanitized builds only. A run lasts a moment: it may end while QtDBus's
// own connection thread is still handing over the last call's events, which that thread then
// never frees. Qt's, not ours, and gone with the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6DBus.so\n";
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    const QByteArray session = qgetenv("AGENT_DESKTOP_SESSION");

    AtspiAccessibility accessibility;
    XTestDesktopInput input;
    X11InputGrabs grabs(SessionEnvironment::sessionType() == SessionCapabilities::SessionType::X11);
    X11ScreenCaptureSource windows;
    AgentDesktopProgram program(accessibility, input, grabs, windows, &SecretMasker::mask);
    const AgentDesktopAnswer answer = QCoro::waitFor(
        program.run(words, session.isEmpty() ? std::nullopt : std::optional(QString::fromUtf8(session))));

    const QByteArray printed = QJsonDocument(answer.toJson()).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(printed.constData(), 1, std::size_t(printed.size()), stdout);
    std::fflush(stdout);
    return answer.ok ? 0 : 1;
}
