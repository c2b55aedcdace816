#include "Platform/Linux/DesktopUrlOpener.h"

#include "Core/Base/LogCategory.h"

#include <QProcess>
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

DesktopUrlOpener::DesktopUrlOpener(std::chrono::milliseconds launchWait, QObject* parent)
    : UrlOpener(parent), m_launchWait(launchWait)
{}

// A launcher still running belongs to a browser it started in the foreground. It ends with the
// application; the browser, its child, goes on.
DesktopUrlOpener::~DesktopUrlOpener()
{
    for (QProcess* launcher : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        launcher->disconnect();
        launcher->kill();
        launcher->waitForFinished();
    }
}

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
    auto* launcher = new QProcess(this);
    launcher->setProgram(program);
    launcher->setArguments({url.toString(QUrl::FullyEncoded)});
    // A browser started in the foreground inherits these: no pipe to this process, which may quit
    // long before the browser does.
    launcher->setStandardInputFile(QProcess::nullDevice());
    launcher->setStandardOutputFile(QProcess::nullDevice());
    launcher->setStandardErrorFile(QProcess::nullDevice());
    watch(*launcher, url);
    launcher->start();
    qCInfo(lcUrlOpener) << "Handed" << url.scheme() << url.host() << "to xdg-open";
    return true;
}

void DesktopUrlOpener::watch(QProcess& launcher, const QUrl& url)
{
    // The first of the three endings gives the verdict; the launcher is deleted once it has ended.
    auto decided = std::make_shared<bool>(false);
    auto* wait = new QTimer(&launcher);
    wait->setSingleShot(true);
    wait->setInterval(m_launchWait);

    connect(wait, &QTimer::timeout, this, [this, url, decided] {
        if (std::exchange(*decided, true)) {
            return;
        }
        qCInfo(lcUrlOpener) << "xdg-open is still running for" << url.scheme() << url.host()
                            << "- taken as opened";
        report(url, true);
    });
    connect(&launcher, &QProcess::started, wait, qOverload<>(&QTimer::start));
    connect(&launcher, &QProcess::errorOccurred, this,
            [this, url, decided, launcher = &launcher](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart) {
                    return;
                }
                launcher->deleteLater();
                if (std::exchange(*decided, true)) {
                    return;
                }
                qCWarning(lcUrlOpener) << "xdg-open did not start:" << launcher->errorString();
                report(url, false);
            });
    connect(&launcher, &QProcess::finished, this,
            [this, url, decided, launcher = &launcher](int exitCode, QProcess::ExitStatus status) {
                launcher->deleteLater();
                if (std::exchange(*decided, true)) {
                    return;
                }
                if (status == QProcess::NormalExit && exitCode == 0) {
                    qCInfo(lcUrlOpener) << "Opened" << url.scheme() << url.host();
                    report(url, true);
                    return;
                }
                if (status == QProcess::CrashExit) {
                    qCWarning(lcUrlOpener) << "xdg-open crashed: did not open" << url.scheme() << url.host();
                } else {
                    qCWarning(lcUrlOpener).nospace()
                        << "xdg-open did not open " << url.scheme() << " " << url.host() << ": "
                        << launcherFailure(exitCode) << " (exit status " << exitCode << ")";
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
