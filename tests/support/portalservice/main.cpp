// kestro-test-portal [--take-name-after-ms N] INTERFACE=VERSION...
// The tests' desktop portal on the session bus it was started for, offering the interfaces named
// with their versions; it waits the given time before it takes the portal's name, as a portal that
// starts slowly does, and ends with the bus that started it.
#include "FakeDesktopPortal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

constexpr int kBusCheckMs = 500;

std::optional<QHash<QString, uint>> versionsOf(const QStringList& arguments)
{
    QHash<QString, uint> versions;
    for (const QString& argument : arguments) {
        const QStringList parts = argument.split(QLatin1Char('='));
        bool ok = false;
        const uint version = parts.size() == 2 ? parts.last().toUInt(&ok) : 0;
        if (!ok) {
            return std::nullopt;
        }
        versions.insert(parts.first(), version);
    }
    return versions;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("take-name-after-ms"), QStringLiteral("Wait before taking the name."),
                      QStringLiteral("ms"), QStringLiteral("0")});
    parser.addPositionalArgument(QStringLiteral("interfaces"), QStringLiteral("INTERFACE=VERSION..."));
    parser.process(app);
    const std::optional<QHash<QString, uint>> versions = versionsOf(parser.positionalArguments());
    if (!versions) {
        std::fprintf(stderr, "kestro-test-portal: each interface is INTERFACE=VERSION\n");
        return 2;
    }
    QThread::msleep(parser.value(QStringLiteral("take-name-after-ms")).toULong());
    const FakeDesktopPortal portal(*versions);
    if (!portal.isRegistered()) {
        std::fprintf(stderr, "kestro-test-portal: the portal's name is taken\n");
        return 1;
    }
    // It ends with the bus that started it: a bus gone leaves the connection closed.
    QTimer bus;
    QObject::connect(&bus, &QTimer::timeout, &app, [] {
        if (!QDBusConnection::sessionBus().isConnected()) {
            QCoreApplication::quit();
        }
    });
    bus.start(kBusCheckMs);
    return QCoreApplication::exec();
}
