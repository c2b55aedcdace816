#include "App/CommandLine.h"
#include "App/DesktopAssembly.h"
#include "App/FirstWindowExit.h"
#include "App/KestroApp.h"
#include "App/OwnIdentity.h"
#include "Core/LogFile.h"
#include "Platform/AppPaths.h"
#include "Platform/Linux/StartupWarmUp.h"
#include "Platform/SessionEnvironment.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSAccessibility.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

int main(int argc, char** argv)
{
    // Everything the application creates is the user's alone: history, settings, caches, meetings
    // and logs (files 0600, folders 0700), exported files included.
    ::umask(077);
    // Help and version need no display; without a graphical session the user is told so.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (const auto answer = CommandLine::answerBeforeStart(
            CommandLine::fromArgv(argc, argv), environment, QStringLiteral(KESTRO_VERSION),
            DesktopAssembly::missingGraphicalSession(environment))) {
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
