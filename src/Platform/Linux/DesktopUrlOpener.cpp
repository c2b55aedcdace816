#include "Platform/Linux/DesktopUrlOpener.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ChildProcess.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

KESTRO_LOGGING_CATEGORY(lcUrlOpener, "UrlOpener")

namespace {

// What xdg-open's documented exit statuses mean.
const char* launcherFailure(int exitCode)
{
    switch (exitCode) {
    case 1:
        return "it was called wrongly";
    case 2:
        return "the file does not exist";
    case 3:
        return "it found no application for the URL";
    case 4:
        return "the application failed";
    default:
        return "it failed";
    }
}

} // namespace

DesktopUrlOpener::DesktopUrlOpener(ChildProcessLauncher& processes, std::chrono::milliseconds launchWait,
                                   QObject* parent)
    : UrlOpener(parent), m_processes(processes), m_launchWait(launchWait)
{}

// A launcher still running belongs to a browser it started in the foreground. The launchers are
// children of this object and are killed with it; the browser, started by one of them, goes on.
DesktopUrlOpener::~DesktopUrlOpener() = default;

bool DesktopUrlOpener::open(const QUrl& url, const QStringList& allowedSchemes)
{
    // Only scheme and host are logged: paths and queries may carry codes or personal data.
    if (!isAllowed(url, allowedSchemes)) {
        qCWarning(lcUrlOpener) << "Refused to open a URL of scheme" << url.scheme();
        return false;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        qCWarning(lcUrlOpener) << "xdg-open is not installed: did not open" << url.scheme() << url.host();
        return false;
    }
    ChildProcessLaunch launch;
    launch.program = program;
    launch.arguments = {url.toString(QUrl::FullyEncoded)};
    // The desktop's handlers need the session's variables (display, bus, browser choice).
    launch.environment = QProcessEnvironment::systemEnvironment();
    // A browser started in the foreground inherits these: no pipe to this process, which may quit
    // long before the browser does.
    launch.input = ChildChannel::Null;
    launch.output = ChildChannel::Null;
    launch.error = ChildChannel::Null;
    launch.stopWholeGroup = false;
    ChildProcess* launcher = m_processes.start(launch).release();
    launcher->setParent(this);
    watch(*launcher, url);
    qCInfo(lcUrlOpener) << "Handed" << url.scheme() << url.host() << "to xdg-open";
    return true;
}

void DesktopUrlOpener::watch(ChildProcess& launcher, const QUrl& url)
{
    // The first of the two endings gives the verdict; the launcher is deleted once it has ended.
    auto decided = std::make_shared<bool>(false);
    auto* wait = new QTimer(&launcher);
    wait->setSingleShot(true);
    connect(wait, &QTimer::timeout, this, [this, url, decided] {
        if (std::exchange(*decided, true)) {
            return;
        }
        qCInfo(lcUrlOpener) << "xdg-open is still running for" << url.scheme() << url.host()
                            << "- taken as opened";
        report(url, true);
    });
    wait->start(m_launchWait);

    connect(&launcher, &ChildProcess::finished, this,
            [this, url, decided, launcher = &launcher](const ChildExit& exit) {
                launcher->deleteLater();
                if (std::exchange(*decided, true)) {
                    return;
                }
                if (exit.succeeded()) {
                    qCInfo(lcUrlOpener) << "Opened" << url.scheme() << url.host();
                    report(url, true);
                    return;
                }
                if (exit.kind == ChildExit::Kind::Exited) {
                    qCWarning(lcUrlOpener).nospace()
                        << "xdg-open did not open " << url.scheme() << " " << url.host() << ": "
                        << launcherFailure(exit.code) << " (exit status " << exit.code << ")";
                } else {
                    qCWarning(lcUrlOpener)
                        << "xdg-open" << exit << "- did not open" << url.scheme() << url.host();
                }
                report(url, false);
            });
}

// Queued, so that no verdict arrives inside open(), even when the launcher fails at once.
void DesktopUrlOpener::report(const QUrl& url, bool opened)
{
    QMetaObject::invokeMethod(
        this, [this, url, opened] { Q_EMIT openFinished(url, opened); }, Qt::QueuedConnection);
}
