/*
 * Serves the demo account over HTTP and WebSocket until SIGTERM or SIGINT ends the event loop.
 * Signals are blocked first, then the ports are parsed, the account is installed, the server
 * started and its addresses printed. A port that is not valid exits with 2, a failed signalfd or
 * server start with 1.
 */
#include "DemoAccount.h"
#include "TestServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

constexpr quint16 kDefaultHttpPort = 8787;
constexpr quint16 kDefaultWsPort = 8788;

// SIGTERM and SIGINT are blocked before any thread starts and read from a signalfd in the
// event loop, so the server shuts down through the normal Qt path instead of inside a handler.
int blockTerminationSignals()
{
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigaddset(&termination, SIGINT);
    // Threads inherit the mask of the thread that creates them, so this has to come before
    // QCoreApplication. A thread with the signals unblocked could take one and end the process by
    // default action.
    pthread_sigmask(SIG_BLOCK, &termination, nullptr);
    return signalfd(-1, &termination, SFD_CLOEXEC | SFD_NONBLOCK);
}

std::optional<quint16> portOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const uint port = parser.value(name).toUInt(&ok);
    // The range is checked before narrowing: 70000 parses as a uint but would wrap to port 4464.
    if (!ok || port > 65535) {
        return std::nullopt;
    }
    return quint16(port);
}

} // namespace

int main(int argc, char** argv)
{
    const int signalFd = blockTerminationSignals();
    if (signalFd < 0) {
        std::perror("kestro-test-server: signalfd");
        return 1;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestro-test-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local test peer with a demo account"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("http-port"), QStringLiteral("HTTP port (0: any free port)."),
                      QStringLiteral("port"), QString::number(kDefaultHttpPort)});
    parser.addOption({QStringLiteral("ws-port"), QStringLiteral("WebSocket port (0: any free port)."),
                      QStringLiteral("port"), QString::number(kDefaultWsPort)});
    parser.process(app);

    const std::optional<quint16> httpPort = portOption(parser, QStringLiteral("http-port"));
    const std::optional<quint16> wsPort = portOption(parser, QStringLiteral("ws-port"));
    if (!httpPort || !wsPort) {
        std::fprintf(stderr, "kestro-test-server: a port is a number from 0 to 65535\n");
        return 2;
    }

    TestServer server;
    // The account is a temporary and is gone after this statement; what it installed stays with
    // the server.
    DemoAccount(server).install();
    const Result<void, QString> started = server.start(*httpPort, *wsPort);
    if (!started) {
        std::fprintf(stderr, "kestro-test-server: %s\n", qPrintable(started.error()));
        return 1;
    }

    QSocketNotifier terminate(signalFd, QSocketNotifier::Read);
    QObject::connect(&terminate, &QSocketNotifier::activated, &app, [signalFd] {
        signalfd_siginfo info;
        // Reading consumes the pending signal; left unread, it would keep the descriptor readable
        // and the notifier firing.
        if (read(signalFd, &info, sizeof(info)) == ssize_t(sizeof(info))) {
            QCoreApplication::quit();
        }
    });

    std::printf("kestro-test-server: http=%s ws=%s issuer=%s\n", qPrintable(server.httpBaseUrl()),
                qPrintable(server.wsBaseUrl()), qPrintable(server.issuerUrl()));
    // Stdout is buffered when it is a pipe, so without the flush a parent process could wait for
    // this line while exec() runs.
    std::fflush(stdout);
    const int status = QCoreApplication::exec();
    close(signalFd);
    return status;
}
