#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Platform/Pulse/PulseMicrophoneProbe.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace {

constexpr int kCeilingMs = 10000;

// A PulseAudio server of the test's own on a socket in a temporary folder, so that stopping it
// disturbs no other test. Its default source is a null sink's monitor, which delivers silence.
// While it lives, PULSE_SERVER names it.
class PrivatePulseServer
{
public:
    PrivatePulseServer()
        : m_socketPath(m_dir.filePath(QStringLiteral("pulse.sock"))),
          m_previousServer(qEnvironmentVariableIsSet("PULSE_SERVER") ? std::optional(qgetenv("PULSE_SERVER"))
                                                                     : std::nullopt)
    {
        QFile script(m_dir.filePath(QStringLiteral("pulse.pa")));
        m_hasScript =
            script.open(QIODevice::WriteOnly) &&
            script.write(QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                        "load-module module-null-sink sink_name=private_speaker\n"
                                        "set-default-source private_speaker.monitor\n")
                             .arg(m_socketPath)
                             .toUtf8()) > 0;
        qputenv("PULSE_SERVER", address().toUtf8());
    }

    ~PrivatePulseServer()
    {
        stop();
        if (m_previousServer) {
            qputenv("PULSE_SERVER", *m_previousServer);
        } else {
            qunsetenv("PULSE_SERVER");
        }
    }

    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    static bool isAvailable()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
    }

    // Starts the server and returns once it answers.
    bool start()
    {
        if (!m_hasScript) {
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
        // Off the session bus, whose PulseAudio name the test session's own server holds already.
        // Without a display either, so libdbus cannot start a session bus of its own through X11.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        m_server.setProcessEnvironment(environment);
        m_server.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
             QStringLiteral("--disallow-exit"), QStringLiteral("--system=false"), QStringLiteral("-n"),
             QStringLiteral("-F"), m_dir.filePath(QStringLiteral("pulse.pa")),
             QStringLiteral("--log-target=file:%1").arg(m_dir.filePath(QStringLiteral("pulse.log")))});
        return m_server.waitForStarted(kCeilingMs) &&
               QTest::qWaitFor([this] { return answers(); }, kCeilingMs);
    }

    void stop()
    {
        if (m_server.state() == QProcess::NotRunning) {
            return;
        }
        m_server.terminate();
        m_server.waitForFinished(kCeilingMs);
    }

    // The indices of the clients whose application name is "Kestro".
    QStringList kestroClients() const
    {
        const QString clientHeader = QStringLiteral("Client #");
        QStringList indices;
        QString index;
        for (const QString& line :
             pactl({QStringLiteral("list"), QStringLiteral("clients")}).split(QLatin1Char('\n'))) {
            if (line.startsWith(clientHeader)) {
                index = line.mid(clientHeader.size());
            } else if (line.trimmed() == QStringLiteral("application.name = \"Kestro\"")) {
                indices.append(index);
            }
        }
        return indices;
    }

private:
    QString address() const { return QStringLiteral("unix:") + m_socketPath; }

    bool answers() const { return !pactl({QStringLiteral("info")}).isEmpty(); }

    QString pactl(QStringList arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), address()} + arguments);
        if (!process.waitForFinished(kCeilingMs) || process.exitCode() != 0) {
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir m_dir;
    QString m_socketPath;
    std::optional<QByteArray> m_previousServer;
    bool m_hasScript = false;
    QProcess m_server;
};

// One recording: open, start, wait for buffers, stop.
bool recordsBuffers(PulseAudioInputDevice& device)
{
    if (!device.open(480)) {
        return false;
    }
    std::atomic<int> buffers = 0;
    const bool started = device
                             .start([&buffers](const AudioInputBuffer& buffer) {
                                 if (buffer.frameCount > 0) {
                                     ++buffers;
                                 }
                             })
                             .has_value();
    const bool heard = started && QTest::qWaitFor([&buffers] { return buffers > 0; }, kCeilingMs);
    device.stop();
    return heard;
}

// A device over a private server that answers when the test starts. The device connects only
// when first asked, so it may exist before the server.
class PulseAudioInputDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivatePulseServer::isAvailable()) {
            GTEST_SKIP() << "needs the pulseaudio executable";
        }
        ASSERT_TRUE(server.start());
    }

    PrivatePulseServer server;
    PulseAudioInputDevice device;
};

} // namespace

// The question before a recording and every recording after it share one client connection.
TEST_F(PulseAudioInputDeviceTest, KeepsOneServerConnectionAcrossRecordings)
{
    ASSERT_TRUE(device.hasDefaultInput());
    const QStringList client = server.kestroClients();
    ASSERT_EQ(client.size(), 1);

    EXPECT_TRUE(recordsBuffers(device));
    EXPECT_EQ(server.kestroClients(), client);
    ASSERT_TRUE(device.hasDefaultInput());
    EXPECT_TRUE(recordsBuffers(device));
    EXPECT_EQ(server.kestroClients(), client);
}

// A server that went away between two recordings: while it is gone there is no input; once it is
// back the next question or recording connects again by itself.
TEST_F(PulseAudioInputDeviceTest, ConnectsAgainAfterTheServerWentAway)
{
    ASSERT_TRUE(device.hasDefaultInput());
    ASSERT_TRUE(recordsBuffers(device));

    server.stop();
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(recordsBuffers(device));
    EXPECT_EQ(server.kestroClients().size(), 1);

    server.stop();
    EXPECT_FALSE(device.hasDefaultInput());
    auto opened = device.open(480);
    ASSERT_FALSE(opened.has_value());
    EXPECT_FALSE(opened.error().isEmpty());
    EXPECT_FALSE(device.start([](const AudioInputBuffer&) {}).has_value());

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(device.hasDefaultInput());
    EXPECT_TRUE(recordsBuffers(device));
    EXPECT_EQ(server.kestroClients().size(), 1);
}

// A stream that ends under a running recording (here with its server) is reported once, and a stop
// afterwards reports nothing more.
TEST_F(PulseAudioInputDeviceTest, ReportsAStreamThatEndsByItself)
{
    std::atomic<int> ends = 0;
    device.setEndCallback([&ends] { ++ends; });
    ASSERT_TRUE(device.open(480));
    std::atomic<int> buffers = 0;
    ASSERT_TRUE(device.start([&buffers](const AudioInputBuffer&) { ++buffers; }));
    ASSERT_TRUE(QTest::qWaitFor([&buffers] { return buffers > 0; }, kCeilingMs));

    server.stop();
    EXPECT_TRUE(QTest::qWaitFor([&ends] { return ends > 0; }, kCeilingMs));
    device.stop();
    EXPECT_EQ(ends.load(), 1);
}

TEST_F(PulseAudioInputDeviceTest, AStoppedStreamIsNotReportedAsEnded)
{
    std::atomic<int> ends = 0;
    device.setEndCallback([&ends] { ++ends; });
    EXPECT_TRUE(recordsBuffers(device));
    server.stop();
    QTest::qWait(300);
    EXPECT_EQ(ends.load(), 0);
}

// The permission check's probe finds the default input and opens a recording on it, on a
// connection of its own that ends with the probe; with no server there is no input to find.
TEST_F(PulseAudioInputDeviceTest, TheMicrophoneProbeOpensTheDefaultInputOnAConnectionOfItsOwn)
{
    PulseMicrophoneProbe probe;
    const MicrophoneProbe::Status found = probe.probe();
    EXPECT_TRUE(found.present);
    EXPECT_TRUE(found.openable);
    EXPECT_TRUE(found.usable());
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.kestroClients().isEmpty(); }, kCeilingMs));

    server.stop();
    const MicrophoneProbe::Status gone = probe.probe();
    EXPECT_FALSE(gone.present);
    EXPECT_FALSE(gone.openable);
    EXPECT_FALSE(gone.usable());
}
