#pragma once

#include "Platform/UrlOpener.h"

#include <chrono>

class ChildProcess;
class ChildProcessLauncher;

// Hands URLs to the desktop's default handler by running xdg-open, which finds the user's browser
// or file manager. xdg-open ends with a non-zero status when it finds no handler or the handler
// fails, and that is reported as a URL that did not open. It may also keep running for as long as
// the browser does (it runs one in the foreground when it recognises no desktop environment): a
// launcher that is still running after the launch wait counts as having opened the URL.
// Main thread only; the launcher is watched through the event loop, never waited for. It runs with
// the application's environment, without pipes, and is killed alone when the opener goes: the
// browser it may have started goes on.
class DesktopUrlOpener : public UrlOpener
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kLaunchWait{5000};

    explicit DesktopUrlOpener(ChildProcessLauncher& processes,
                              std::chrono::milliseconds launchWait = kLaunchWait, QObject* parent = nullptr);
    ~DesktopUrlOpener() override;

    bool open(const QUrl& url, const QStringList& allowedSchemes) override;

private:
    void watch(ChildProcess& launcher, const QUrl& url);
    void report(const QUrl& url, bool opened);

    ChildProcessLauncher& m_processes;
    std::chrono::milliseconds m_launchWait;
};
