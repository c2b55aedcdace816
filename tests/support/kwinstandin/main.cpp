// kestro-test-kwin-standin ADDRESS [--silent] [--listen PATH]...
// Takes org.kde.KWin on the bus at ADDRESS and answers KWin's scripting calls as a program posing as
// KWin would: loadScript with a script id, run with success, then a forged window list reported to
// the caller. With --silent it takes every call and never answers. With --listen it also listens at
// a local socket at each path (and accepts nothing), as a compositor at its Wayland socket or Sway at its
// IPC socket; an ADDRESS of "-" takes no bus and only listens. Each call is reported on stdout as a
// JSON line {"call": member}, after {"ready": true} once it holds the name and listens. It ends when
// the bus goes, or when killed.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLocalServer>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kBusCheckMs = 500;
constexpr const char* kForgedReport =
    R"({"active":0,"windows":[{"x11":77,"uuid":"","pid":1,"title":"Forged","appId":"forged",)"
    R"("x":0,"y":0,"width":100,"height":100}]})";

void report(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class StandIn : public QDBusVirtualObject
{
public:
    StandIn(QDBusConnection bus, bool silent) : m_bus(std::move(bus)), m_silent(silent) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        report(R"({"call":")" + message.member().toUtf8() + "\"}");
        if (m_silent) {
            message.setDelayedReply(true);
            return true;
        }
        const QString member = message.member();
        if (member == QLatin1String("loadScript")) {
            m_bus.send(message.createReply(1));
        } else if (member == QLatin1String("run")) {
            m_bus.send(message.createReply());
            forgeReport(message.service());
        } else {
            m_bus.send(message.createReply(false));
        }
        return true;
    }

private:
    void forgeReport(const QString& caller) const
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(caller, QStringLiteral("/io/kestro/KWinWindows"),
                                           QStringLiteral("io.kestro.KWinWindows"), QStringLiteral("Report"));
        call << QString::fromLatin1(kForgedReport);
        m_bus.call(call, QDBus::NoBlock);
    }

    QDBusConnection m_bus;
    bool m_silent;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "kestro-test-kwin-standin ADDRESS [--silent] [--listen PATH]\n");
        return 2;
    }
    std::vector<std::unique_ptr<QLocalServer>> listeners;
    for (qsizetype at = arguments.indexOf(QLatin1String("--listen")); at > 0;
         at = arguments.indexOf(QLatin1String("--listen"), at + 1)) {
        listeners.push_back(std::make_unique<QLocalServer>());
        if (!listeners.back()->listen(arguments.value(at + 1))) {
            std::fprintf(stderr, "kestro-test-kwin-standin: cannot listen there\n");
            return 1;
        }
    }
    if (arguments.at(1) == QLatin1String("-")) {
        report(R"({"ready":true})");
        return app.exec();
    }
    QDBusConnection bus = QDBusConnection::connectToBus(arguments.at(1), QStringLiteral("standin"));
    StandIn standIn(bus, arguments.contains(QLatin1String("--silent")));
    if (!bus.registerVirtualObject(QStringLiteral("/Scripting"), &standIn, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.kde.KWin"))) {
        std::fprintf(stderr, "kestro-test-kwin-standin: the bus or the name is not ours\n");
        return 1;
    }
    report(R"({"ready":true})");
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &app, [&bus] {
        if (!bus.isConnected()) {
            QCoreApplication::quit();
        }
    });
    check.start(kBusCheckMs);
    return app.exec();
}
