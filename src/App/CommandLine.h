#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// What kestro answers from its command line alone, before it becomes a desktop application: its
// help and its version need no display, and without a graphical session it says so plainly instead
// of failing inside the windowing system's start.
namespace CommandLine {

struct Answer
{
    int exitCode = 0;
    QString text;
    bool toStandardError = false;
    // The answer that there is no graphical session to start in.
    bool noSession = false;
};

// The answer to print and the code to exit with, or nothing when the application starts. The
// arguments are the program's own, its name first; Qt's options (-platform, -display, ...) and the
// kestro:// addresses are left to the application. `missingSession` is nothing when the environment
// holds a graphical session, or else says in words what is missing (told to the user as the reason).
std::optional<Answer> answerBeforeStart(const QStringList& arguments, const QProcessEnvironment& environment,
                                        const QString& version, const std::optional<QString>& missingSession);

// The X display Qt's X11 platform is going to open: the one -display names, else $DISPLAY. Nothing
// when another platform is chosen (-platform, QT_QPA_PLATFORM) or Qt takes Wayland's (a Wayland
// session without DISPLAY).
std::optional<QString> x11Display(const QStringList& arguments, const QProcessEnvironment& environment);
// The answer that the display Qt would open cannot be opened.
Answer unopenedDisplay(const QString& display);

// The process's arguments as the system passed them, before any QCoreApplication exists.
QStringList fromArgv(int argc, char** argv);

} // namespace CommandLine
