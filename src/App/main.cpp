#include "App/AppDelegate.h"
#include "App/CommandLine.h"
#include "App/DesktopAssembly.h"
#include "App/FirstWindowExit.h"
#include "App/KestroApp.h"
#include "App/OwnIdentity.h"
#include "Core/AppEnvironment.h"
#include "Core/LogFile.h"
#include "Platform/AppPaths.h"
#include "Platform/Linux/BuildSchemeEntry.h"
#include "Platform/Linux/DBusInstanceChannel.h"
#include "Platform/Linux/StartupWarmUp.h"
#include "Platform/Linux/TerminationSignals.h"
#include "Platform/SessionEnvironment.h"
#include "Platform/X11/X11Connection.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSAccessibility.h"

#include <QApplication>
#include <QFile>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace {

// Without a display a later process still hands its URLs to the instance that runs, over the
// session bus and without a window of its own; nothing when no instance runs.
std::optional<int> handOverWithoutDisplay(int& argc, char** argv)
{
    if (!InstanceRecord(InstanceRecord::standardPath()).holder()) {
        return std::nullopt;
    }
    const QCoreApplication app(argc, argv);
    // Its messages go to the log, the terminal showing only the errors, as the first instance's.
    LogFile::install(LogFile::folder());
    DBusInstanceChannel channel;
    if (channel.claim()) {
        return std::nullopt;
    }
    return AppDelegate::handOver(channel, KestroApp::urlsFromArguments(QCoreApplication::arguments()),
                                 AppEnvironment::oauthRedirectScheme());
}

// What stops the start before Qt's X11 platform would fail on its display (Qt aborts then): help,
// version, no graphical session, or an X display that does not open.
std::optional<CommandLine::Answer> answerBeforeQt(const QStringList& arguments,
                                                  const QProcessEnvironment& environment)
{
    if (auto answer = CommandLine::answerBeforeStart(arguments, environment, QStringLiteral(KESTRO_VERSION),
                                                     DesktopAssembly::missingGraphicalSession(environment))) {
        return answer;
    }
    const std::optional<QString> display = CommandLine::x11Display(arguments, environment);
    if (!display || X11Connection::canOpen(display->toLocal8Bit())) {
        return std::nullopt;
    }
    return CommandLine::unopenedDisplay(*display);
}

} // namespace

int main(int argc, char** argv)
{
    // Everything the application creates is the user's alone: history, settings, caches, meetings
    // and logs (files 0600, folders 0700), exported files included.
    ::umask(077);
    // A terminal without XDG_RUNTIME_DIR (after su) gets the folder the user's other processes
    // use, for Qt, the instance record and the programs started from here alike.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        if (const QString runtime = AppPaths::runtime(); !runtime.isEmpty()) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
    }
    // Help and version need no display; without a graphical session the user is told so.
    if (const auto answer =
            answerBeforeQt(CommandLine::fromArgv(argc, argv), QProcessEnvironment::systemEnvironment())) {
        if (answer->noSession) {
            if (const std::optional<int> code = handOverWithoutDisplay(argc, argv)) {
                return *code;
            }
        }
        std::fputs(answer->text.toLocal8Bit().constData(), answer->toStandardError ? stderr : stdout);
        return answer->exitCode;
    }
    // In a Wayland session the windows and overlays stay on XWayland, where they can float above
    // every window and be shaped without a compositor.
    SessionEnvironment::preferXWaylandWindows(SessionEnvironment::sessionType());
    // Fontconfig's files are read beside the QApplication's connection to the display; the font
    // database asks for them first (KSFont::install()).
    StartupWarmUp fontConfiguration(StartupWarmUp::fontConfiguration());
    QApplication app(argc, argv);
    fontConfiguration.wait();
    // Qt's font database is filled beside the application's objects, which use no font.
    StartupWarmUp fontDatabase(StartupWarmUp::fontDatabase());
    OwnIdentity::apply(QStringLiteral(KESTRO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    AppPaths::makeOwnFoldersPrivate();
    LogFile::install(LogFile::folder());
    // A build's kestro:// handler left behind by its folder would take the sign-in's return.
    BuildSchemeEntry::removeIfGone();

    // Control+C in the terminal, SIGTERM or a closed terminal end the application as Quit does.
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, qApp, [] { QApplication::quit(); });

    KestroApp kestro;
    KSFont::install();
    DSAccessibility::install();
    const int code = kestro.run(KestroApp::urlsFromArguments(QApplication::arguments()));
    if (exitOnFirstWindowAsked()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
