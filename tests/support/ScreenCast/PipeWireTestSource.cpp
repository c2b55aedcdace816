/*
 * Runs PipeWire, WirePlumber and a GStreamer source as child processes that share one private
 * runtime folder. start() must succeed before startSource(), which needs the daemon's socket and
 * then polls nodeId() until the source is listed. Every child is launched through run(), which
 * gives it the environment that leads to this daemon. Pausing and resuming act on the source
 * process by signals, and stopping or destroying resumes it first.
 */
#include "PipeWireTestSource.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace {

constexpr int kCeilingMs = 60000;
const QString kNodeName = QStringLiteral("kestro-test-screen");

// Asks the process to quit, kills it if it has not gone within ten seconds, and leaves the pointer
// null. A process that was never started is skipped, so this also works after a start() that
// failed halfway.
void end(std::unique_ptr<QProcess>& process)
{
    if (!process) {
        return;
    }
    process->terminate();
    if (!process->waitForFinished(10000)) {
        process->kill();
        process->waitForFinished(10000);
    }
    process.reset();
}

} // namespace

PipeWireTestSource::PipeWireTestSource() = default;

PipeWireTestSource::~PipeWireTestSource()
{
    // A process halted by SIGSTOP does not act on SIGTERM until it is continued, so without this a
    // paused source would hold up end() until the kill.
    resumeSource();
    // Clients end before the daemon they are connected to.
    end(m_source);
    end(m_sessionManager);
    end(m_daemon);
}

QString PipeWireTestSource::socketPath() const
{
    return m_runtime.filePath(QStringLiteral("pipewire-0"));
}

// Returns without waiting for the program to start; the caller has to wait and check.
std::unique_ptr<QProcess> PipeWireTestSource::run(const QString& program, const QStringList& arguments,
                                                  bool readOutput)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables point to the private folder, so the daemon makes its socket there and the
    // other programs look for it there. An inherited PIPEWIRE_REMOTE could name another daemon, so
    // it is removed.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), m_runtime.path());
    environment.remove(QStringLiteral("PIPEWIRE_REMOTE"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Output that the caller will not read is discarded instead of piling up in a pipe.
    if (!readOutput) {
        process->setStandardOutputFile(QProcess::nullDevice());
    }
    process->start(program, arguments);
    return process;
}

std::optional<QString> PipeWireTestSource::start()
{
    if (!m_runtime.isValid()) {
        return QStringLiteral("no runtime folder");
    }
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_daemon = run(QStringLiteral("pipewire"), {});
    if (!m_daemon->waitForStarted()) {
        return QStringLiteral("pipewire did not start: ") + m_daemon->errorString();
    }
    const QDeadlineTimer deadline(kCeilingMs);
    // A started process does not yet mean a listening daemon, and the session manager needs the
    // socket. The loop gives up early if the daemon exits.
    while (!QFileInfo::exists(socketPath())) {
        if (deadline.hasExpired() || m_daemon->state() != QProcess::Running) {
            return QStringLiteral("pipewire made no socket");
        }
        QThread::msleep(50);
    }
    m_sessionManager = run(QStringLiteral("wireplumber"), {});
    if (!m_sessionManager->waitForStarted()) {
        return QStringLiteral("wireplumber did not start: ") + m_sessionManager->errorString();
    }
    return std::nullopt;
}

std::optional<quint32> PipeWireTestSource::startSource(QSize size, quint32 colour,
                                                       const QString& framesPerSecond)
{
    const QString caps = QStringLiteral("video/x-raw,format=BGRx,width=%1,height=%2,framerate=%3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(framesPerSecond);
    // The colour gets an opaque alpha byte and is padded to eight hex digits: 0x00ff00 becomes
    // "0xff00ff00".
    m_source =
        run(QStringLiteral("gst-launch-1.0"),
            {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("is-live=true"),
             QStringLiteral("pattern=solid-color"),
             QStringLiteral("foreground-color=0x%1").arg(0xff000000u | colour, 8, 16, QLatin1Char('0')),
             QStringLiteral("!"), caps, QStringLiteral("!"), QStringLiteral("pipewiresink"),
             QStringLiteral("mode=provide"),
             QStringLiteral("stream-properties=props,node.name=%1,media.class=Video/Source").arg(kNodeName)});
    if (!m_source->waitForStarted()) {
        return std::nullopt;
    }
    const QDeadlineTimer deadline(kCeilingMs);
    // The node is listed some time after the process starts. If the pipeline fails and gst-launch
    // exits, the loop ends without waiting for the deadline.
    while (!deadline.hasExpired() && m_source->state() == QProcess::Running) {
        if (const auto id = nodeId(kNodeName)) {
            return id;
        }
        QThread::msleep(100);
    }
    return std::nullopt;
}

void PipeWireTestSource::stopSource()
{
    resumeSource();
    end(m_source);
}

// SIGSTOP freezes the process without closing its connection, which is why the daemon keeps the
// node.
void PipeWireTestSource::pauseSource()
{
    if (m_source && m_source->state() == QProcess::Running) {
        ::kill(pid_t(m_source->processId()), SIGSTOP);
    }
}

void PipeWireTestSource::resumeSource()
{
    if (m_source && m_source->state() == QProcess::Running) {
        ::kill(pid_t(m_source->processId()), SIGCONT);
    }
}

// Takes a fresh dump of the daemon's objects on each call and returns the id of the first node
// with that name. Output that is not a JSON array reads as an empty list and gives nothing.
std::optional<quint32> PipeWireTestSource::nodeId(const QString& name)
{
    auto dump = run(QStringLiteral("pw-dump"), {}, true);
    if (!dump->waitForFinished(kCeilingMs)) {
        return std::nullopt;
    }
    const QJsonArray objects = QJsonDocument::fromJson(dump->readAllStandardOutput()).array();
    for (const QJsonValue& object : objects) {
        // Objects without "info" or "props" yield an empty object here and simply do not match.
        const QJsonObject props = object[QStringLiteral("info")][QStringLiteral("props")].toObject();
        if (object[QStringLiteral("type")].toString() == QLatin1String("PipeWire:Interface:Node") &&
            props[QStringLiteral("node.name")].toString() == name) {
            return quint32(object[QStringLiteral("id")].toInt());
        }
    }
    return std::nullopt;
}
