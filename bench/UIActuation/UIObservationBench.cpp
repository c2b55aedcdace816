/*
 * Compares one observation of a window with many buttons, made through UIActuator, with reading
 * the same tree by plain D-Bus calls. The fixture window is started and observed once, then its
 * application is looked up on the accessibility bus by process id, which gives the plain walk its
 * root. Each iteration times the observation and then the walk, and the counters report both
 * averages and their ratio.
 */
#include "BenchAccessibleWindow.h"
#include "Platform/Atspi/AtspiAccessibility.h"
#include "Platform/X11/X11InputGrabs.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Services/UIActuation/UIActuator.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

namespace {

constexpr int kButtons = 1000;
constexpr int kCeilingMs = 20000;

using Ref = QPair<QString, QString>;

// A Ref names an element by its bus name first and its object path second, the two parts a method
// call needs as its destination and path.
QDBusMessage message(const Ref& object, const QString& interface, const QString& method,
                     const QVariantList& arguments = {})
{
    auto made = QDBusMessage::createMethodCall(object.first, object.second, interface, method);
    made.setArguments(arguments);
    return made;
}

// Decodes a GetChildren answer, an array of pairs of bus name and object path. An error, a timeout
// or an answer without arguments gives an empty list, so the walk treats that element as a leaf.
QList<Ref> childrenIn(const QDBusMessage& reply)
{
    QList<Ref> refs;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return refs;
    }
    // QDBusArgument is read as a stream: the begin and end calls must nest as the data does, and
    // the fields must be taken in their order.
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Ref ref;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> ref.first >> path;
        argument.endStructure();
        ref.second = path.path();
        refs.append(ref);
    }
    argument.endArray();
    return refs;
}

// The baseline: the same attributes the observation reads of every element (role, name, states,
// interfaces, attributes, extents, value, description, child count, children), for the whole tree
// of the application, one round trip per depth: every call of every element of a level is sent
// before any answer is waited for. Returns the number of elements read.
int bareWalk(const QDBusConnection& bus, const Ref& root)
{
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    int visited = 0;
    QList<Ref> level{root};
    // Level 0 is the root alone, and at most 46 levels are read. No record of visited elements is
    // kept, so this bound is what ends the walk if a child list leads back to an ancestor.
    for (int depth = 0; depth <= 45 && !level.isEmpty(); ++depth) {
        QList<QDBusPendingCall> pending;
        QList<QDBusPendingCall> childLists;
        for (const Ref& object : std::as_const(level)) {
            // Nine attribute calls, plus GetChildren below, make ten for an element, so a level of
            // 1000 elements queues 10000 calls. An element that lacks an interface, such as Value,
            // still costs its call and the wait for an answer.
            const QList<QDBusMessage> calls = {
                message(object, accessible, QStringLiteral("GetRoleName")),
                message(object, properties, QStringLiteral("Get"), {accessible, QStringLiteral("Name")}),
                message(object, accessible, QStringLiteral("GetState")),
                message(object, accessible, QStringLiteral("GetInterfaces")),
                message(object, accessible, QStringLiteral("GetAttributes")),
                message(object, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"),
                        {0U}),
                message(object, properties, QStringLiteral("Get"),
                        {QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue")}),
                message(object, properties, QStringLiteral("Get"),
                        {accessible, QStringLiteral("Description")}),
                message(object, properties, QStringLiteral("Get"),
                        {accessible, QStringLiteral("ChildCount")}),
            };
            for (const QDBusMessage& call : calls) {
                pending.append(bus.asyncCall(call, 600));
            }
            childLists.append(bus.asyncCall(message(object, accessible, QStringLiteral("GetChildren")), 600));
        }
        // The answers are waited for but not looked at; an error or the 600 ms timeout finishes a
        // call as well as a result does.
        for (QDBusPendingCall& call : pending) {
            call.waitForFinished();
        }
        // Counts the elements asked, whether or not they answered.
        visited += int(level.size());
        QList<Ref> next;
        // Child lists are joined in the order of their parents, and together they form the next
        // level.
        for (QDBusPendingCall& call : childLists) {
            call.waitForFinished();
            next += childrenIn(call.reply());
        }
        level = next;
    }
    return visited;
}

void observeLargeWindow(benchmark::State& state)
{
    if (!BenchAccessibleWindow::canRun()) {
        state.SkipWithError("needs an X server and a session bus");
        return;
    }
    const BenchAccessibleWindow window(QStringLiteral(KESTRO_UI_FIXTURE_PATH), kButtons, kCeilingMs);
    AtspiAccessibility accessibility;
    XTestDesktopInput input;
    X11InputGrabs grabs(true);
    UIActuator actuator(accessibility, input, grabs, [](const QString& text) { return text; },
                        QCoreApplication::applicationPid(), {});
    // Runs before the timed loop, so the wait for the window to appear is not part of the
    // measurement. The result is overwritten by the first timed observation.
    UIObservation observation = window.observeOnceShown(actuator, 300);

    // The bare calls run on a connection of their own to the same bus.
    const QDBusMessage address = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    // Accessibility traffic has its own bus, and the session bus only hands out its address. The
    // name given here is the one the disconnect at the end must use.
    QDBusConnection bus =
        QDBusConnection::connectToBus(address.arguments().value(0).toString(), QStringLiteral("bench"));
    Ref application;
    // The children of the registry's root are the running applications, each given by its
    // connection's bus name and the path of its root element.
    const QDBusMessage connections = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"),
        QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")));
    const auto apps = connections.arguments().value(0).value<QDBusArgument>();
    apps.beginArray();
    while (!apps.atEnd()) {
        Ref ref;
        QDBusObjectPath path;
        apps.beginStructure();
        apps >> ref.first >> path;
        apps.endStructure();
        ref.second = path.path();
        auto ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
        // The bus daemon maps a connection's name to the process behind it, which is how the
        // fixture is told apart from other accessible applications.
        ask << ref.first;
        const QDBusMessage pid = bus.call(ask);
        if (pid.arguments().value(0).toLongLong() == window.pid()) {
            application = ref;
        }
    }
    apps.endArray();

    double observeSeconds = 0;
    double bareSeconds = 0;
    int bareVisited = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // waitFor runs the event loop until the coroutine finishes, so the time covers the
        // complete observation, including its waits for answers.
        observation = QCoro::waitFor(actuator.observe(window.pid()));
        observeSeconds += double(timer.nsecsElapsed()) / 1e9;
        // Restarting leaves the observation out of the walk's time. Both run in the same
        // iteration, on the same window.
        timer.restart();
        bareVisited = bareWalk(bus, application);
        bareSeconds += double(timer.nsecsElapsed()) / 1e9;
    }
    // The averages are per iteration, while the ratio below needs only the sums: 0.6 s against 1.2
    // s gives 0.5 whatever the count.
    const double runs = double(state.iterations());
    state.counters["observe_s"] = observeSeconds / runs;
    state.counters["bare_calls_s"] = bareSeconds / runs;
    // Below 1: one observation is faster than reading the same attributes with bare calls, one
    // round trip per depth.
    state.counters["observe_over_bare_calls"] = bareSeconds > 0 ? observeSeconds / bareSeconds : 0;
    // These three counters describe the last iteration alone, not a sum or an average.
    state.counters["shown"] = observation.shown;
    state.counters["skipped"] = observation.skipped;
    state.counters["bare_elements"] = bareVisited;
    QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
}

// The count is fixed at three, so the library does not choose one itself and the averages cover
// three pairs.
BENCHMARK(observeLargeWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
