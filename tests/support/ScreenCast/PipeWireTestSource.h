#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A PipeWire daemon of the test's own (its socket in a private runtime folder), the session
// manager that links its streams (WirePlumber), and a video source node on it: GStreamer's test
// picture in one solid colour through pipewiresink, as a compositor's screen stream would be.
class PipeWireTestSource
{
public:
    PipeWireTestSource();
    ~PipeWireTestSource();

    // The daemon and the session manager; the reason when they do not come up.
    std::optional<QString> start();
    QString socketPath() const;

    // A BGRx source of `size` painted `colour` (0xRRGGBB), `framesPerSecond` pictures a second
    // (a fraction "1/5": one every five seconds, as a desktop sends for a still screen); its node
    // id once the daemon lists it.
    std::optional<quint32> startSource(QSize size, quint32 colour,
                                       const QString& framesPerSecond = QStringLiteral("15/1"));
    // The source goes away, as a window that closes or a compositor that stops sharing.
    void stopSource();
    // The source's process is stopped and let go on again: while stopped its node stays listed and
    // sends nothing, as a desktop that never starts sending.
    void pauseSource();
    void resumeSource();

private:
    std::unique_ptr<QProcess> run(const QString& program, const QStringList& arguments,
                                  bool readOutput = false);
    std::optional<quint32> nodeId(const QString& name);

    QTemporaryDir m_runtime;
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QProcess> m_sessionManager;
    std::unique_ptr<QProcess> m_source;
};
