/*
 * Runs a desktop's programs as child processes and undoes their effects on the session bus and the
 * environment afterwards. The constructor notes which bus names exist, a subclass's start() then
 * sets variables, hands them to the bus and launches programs, and the destructor works back from
 * those records. Variables have to be set before the programs that need them are launched, as a
 * child gets a copy of the environment at its start. The static queries at the end let start()
 * poll for readiness.
 */
#include "DesktopSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <unistd.h>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>

namespace {

constexpr int kExitCeilingMs = 5000;
constexpr int kBusCeilingMs = 10000;

// A system bus for the session alone: anyone may own any name and send anything, as no system
// service runs on it.
constexpr const char* kSystemBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>%1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

QSet<QString> busNames()
{
    const QStringList names = QDBusConnection::sessionBus().interface()->registeredServiceNames().value();
    return QSet<QString>(names.begin(), names.end());
}

// Signal 0 delivers nothing: kill() then only checks that the process exists and may be signalled.
bool processRuns(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

} // namespace

// Taken before any program is launched, so that names owned by then are spared at the end.
DesktopSession::DesktopSession() : m_namesBefore(busNames()) {}

DesktopSession::~DesktopSession()
{
    // Programs go before services, since a program still running could have the bus start a
    // service again. The settings folder is still there throughout, as m_config is destroyed only
    // after this body.
    stopPrograms();
    stopStartedServices();
    restoreEnvironment();
}

void DesktopSession::stopPrograms()
{
    // The newest first: the panels before the window manager, the buses they talk to last.
    for (auto process = m_processes.rbegin(); process != m_processes.rend(); ++process) {
        (*process)->terminate();
        // Each program has up to five seconds to end by itself and, once killed, as long again to
        // be reaped.
        if (!(*process)->waitForFinished(kExitCeilingMs)) {
            (*process)->kill();
            (*process)->waitForFinished(kExitCeilingMs);
        }
    }
}

// The services the bus started on the desktop's behalf would otherwise outlive it, holding names
// (a tray's watcher, a notification server) and key grabs on the display that later tests meet.
void DesktopSession::stopStartedServices()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    QList<pid_t> started;
    for (const QString& name : busNames()) {
        // Names starting with a colon are the unique ones the bus gives to every connection; they
        // do not tell a started service from an ordinary client.
        if (name.startsWith(QLatin1Char(':')) || m_namesBefore.contains(name)) {
            continue;
        }
        const auto pid = pid_t(bus->servicePid(name).value());
        // A name that vanished since the listing yields pid 0, which kill() would take as this
        // whole process group. This process may own a name itself, and one service may own
        // several, hence the other two tests.
        if (pid > 0 && pid != ::getpid() && !started.contains(pid)) {
            started.append(pid);
        }
    }
    for (const pid_t pid : started) {
        ::kill(pid, SIGTERM);
    }
    // One deadline covers all services together: if the first uses up the five seconds, the others
    // still running are killed without a further wait.
    const QDeadlineTimer deadline(kExitCeilingMs);
    for (const pid_t pid : started) {
        while (processRuns(pid) && !deadline.hasExpired()) {
            QTest::qWait(20);
        }
        if (processRuns(pid)) {
            ::kill(pid, SIGKILL);
        }
    }
}

void DesktopSession::restoreEnvironment()
{
    for (auto saved = m_savedVariables.cbegin(); saved != m_savedVariables.cend(); ++saved) {
        // Null means the variable was absent and is removed; one that was set but empty is put
        // back as empty.
        if (saved.value().isNull()) {
            qunsetenv(saved.key().constData());
        } else {
            qputenv(saved.key().constData(), saved.value());
        }
    }
    // Comes after the loop because the values handed over are read from this process's
    // environment, by now the earlier ones. A variable that was absent is handed over as an empty
    // string.
    if (m_handedEnvironment) {
        handActivationEnvironment(qEnvironmentVariable("XDG_CONFIG_HOME"));
    }
}

QString DesktopSession::exitedPrograms() const
{
    QStringList exited;
    for (const auto& process : m_processes) {
        // Also true of a program that could not be started at all.
        if (process->state() == QProcess::NotRunning) {
            exited << QStringLiteral("%1 (exit code %2)").arg(process->program()).arg(process->exitCode());
        }
    }
    return exited.join(QStringLiteral(", "));
}

QString DesktopSession::output() const
{
    QString output;
    for (const auto& process : m_processes) {
        output += QStringLiteral("--- %1 ---\n").arg(process->program());
        // Reading consumes the output, so a second call returns only what was written in between.
        output += QString::fromUtf8(process->readAll());
    }
    return output;
}

QProcess& DesktopSession::launch(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child alone; this process keeps its own XDG_CONFIG_HOME, which
    // restoreEnvironment() relies on.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, arguments);
    m_processes.push_back(std::move(process));
    // The reference stays valid as more programs are launched: the vector may move its pointers,
    // but not the processes they own.
    return *m_processes.back();
}

void DesktopSession::setSessionVariable(const QByteArray& name, const QByteArray& value)
{
    // Only the first call saves the value. On a second call for the same name the environment
    // already holds the session's own value, which would replace the one to restore.
    if (!m_savedVariables.contains(name)) {
        m_savedVariables.insert(name, qEnvironmentVariableIsSet(name.constData()) ? qgetenv(name.constData())
                                                                                  : QByteArray());
    }
    qputenv(name.constData(), value);
    if (!m_activationVariables.contains(QString::fromLatin1(name))) {
        m_activationVariables << QString::fromLatin1(name);
    }
}

bool DesktopSession::updateActivationEnvironment()
{
    // Set before the call, so the destructor hands over the earlier values even if this attempt
    // reports failure.
    m_handedEnvironment = true;
    // The services read their settings where the session's programs do.
    return handActivationEnvironment(configFolder());
}

bool DesktopSession::handActivationEnvironment(const QString& configHome)
{
    using Variables = QMap<QString, QString>;
    // Qt D-Bus can marshal this map type only once it is registered; repeating the registration
    // does no harm.
    qDBusRegisterMetaType<Variables>();
    Variables variables;
    for (const QString& name : std::as_const(m_activationVariables)) {
        variables.insert(name, qEnvironmentVariable(name.toLatin1().constData()));
    }
    for (const char* name : {"DISPLAY", "XAUTHORITY"}) {
        variables.insert(QLatin1String(name), qEnvironmentVariable(name));
    }
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
    message << QVariant::fromValue(variables);
    // An error reply and a timeout both count as failure.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kBusCeilingMs).type() ==
           QDBusMessage::ReplyMessage;
}

QString DesktopSession::startSystemBus()
{
    const QString socket = folder(QStringLiteral("system_bus_socket"));
    const QString address = QStringLiteral("unix:path=") + socket;
    const QString config = folder(QStringLiteral("system-bus.conf"));
    QFile file(config);
    const QByteArray text = QString::fromLatin1(kSystemBusConfig).arg(address).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        return QStringLiteral("the system bus's configuration could not be written");
    }
    // Closing flushes the buffered text, so the daemon finds the whole configuration when it
    // starts.
    file.close();
    launch(QStringLiteral("dbus-daemon"),
           {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork")});
    // launch() does not wait for the daemon; the socket file appearing is the sign that it
    // listens.
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, kBusCeilingMs)) {
        return QStringLiteral("the private system bus did not start");
    }
    setSessionVariable("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
    return {};
}

bool DesktopSession::windowManagerRuns()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display),
                       XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, AnyPropertyType,
                       &type, &format, &items, &remaining, &data);
    // A missing property leaves data null and items at 0. Xlib may allocate data even when there
    // are no items, so it is freed whatever the result.
    const bool runs = data && items == 1;
    if (data) {
        XFree(data);
    }
    XCloseDisplay(display);
    return runs;
}

bool DesktopSession::selectionOwned(const char* selection)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    // Xlib reports an unowned selection as window 0.
    const bool owned = XGetSelectionOwner(display, XInternAtom(display, selection, False)) != 0;
    XCloseDisplay(display);
    return owned;
}

bool DesktopSession::busNameOwned(const QString& name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name);
}
