/*
 * Brings up a small Xfce session as child processes of the test and takes it down again. start()
 * writes the panel's layout into the temporary folder, then launches the daemon, the window
 * manager and the panel one at a time, polling the session bus or the X server for a sign of
 * readiness before the next. The children go through launch(), which points them at that folder
 * and appends them to m_processes. The order of that list decides the shutdown, and the state and
 * output queries walk it.
 */
#include "XfceDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>

namespace {

// Each of the four waits in start() has this ceiling to itself, so a start that fails at the last
// one can take up to about 120 s.
constexpr int kDesktopCeilingMs = 30000;
// Spent once after terminate() and, if needed, again after kill(), so one stubborn program holds
// the destructor for at most about 10 s.
constexpr int kExitCeilingMs = 5000;

// One panel along the top of the screen with a task list and the notification area. Without a
// stored layout the panel would ask on its first start which layout to use.
constexpr const char* kPanelSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="systray"/>
  </property>
</channel>
)";

// xfconfd lives in the architecture's library folder.
QString settingsDaemon()
{
    const QDir libraries(QStringLiteral("/usr/lib"));
    // The folder's name depends on the architecture, as in x86_64-linux-gnu, so the direct
    // subfolders are tried in turn and the first executable found wins.
    for (const QString& folder : libraries.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString candidate = libraries.filePath(folder + QStringLiteral("/xfce4/xfconf/xfconfd"));
        if (QFileInfo(candidate).isExecutable()) {
            return candidate;
        }
    }
    return {};
}

bool settingsDaemonRuns()
{
    // The reply converts to false when the call itself fails, so a bus error reads as a daemon
    // that does not run.
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.xfce.Xfconf"));
}

// Whether some client owns the selection, as a running compositor or tray does.
bool selectionOwned(const char* selection)
{
    // Opens a connection of its own on each poll. A display that cannot be opened counts as no
    // owner, so the wait goes on.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    // With False the atom is created if no program has named it yet, so the question is valid
    // before the owner has started; 0 means no owner.
    const bool owned = XGetSelectionOwner(display, XInternAtom(display, selection, False)) != 0;
    XCloseDisplay(display);
    return owned;
}

bool windowManagerRuns()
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
    // Asks for a single item of whatever type. For a property that is not set, items stays 0 and
    // the function answers false.
    XGetWindowProperty(display, DefaultRootWindow(display),
                       XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, AnyPropertyType,
                       &type, &format, &items, &remaining, &data);
    const bool runs = data && items == 1;
    if (data) {
        XFree(data);
    }
    XCloseDisplay(display);
    return runs;
}

} // namespace

XfceDesktop::XfceDesktop() = default;

XfceDesktop::~XfceDesktop()
{
    // The panel and the window manager first, the settings daemon they talk to last.
    for (auto process = m_processes.rbegin(); process != m_processes.rend(); ++process) {
        (*process)->terminate();
        // Also returns false at once for a program that has already exited; kill() then has
        // nothing to act on and the second wait ends at once too.
        if (!(*process)->waitForFinished(kExitCeilingMs)) {
            (*process)->kill();
            (*process)->waitForFinished(kExitCeilingMs);
        }
    }
}

QString XfceDesktop::missingProgram()
{
    if (settingsDaemon().isEmpty()) {
        return QStringLiteral("xfconfd");
    }
    for (const char* program : {"xfwm4", "xfce4-panel"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
            return QLatin1String(program);
        }
    }
    return {};
}

QString XfceDesktop::start()
{
    // Comes before any launch, because the daemon must find the layout on disk when the panel asks
    // for it.
    if (!m_config.isValid() || !writeSettings()) {
        return QStringLiteral("the desktop's settings could not be written");
    }
    // Started here rather than by the bus, which would start it with the bus's own folders.
    if (settingsDaemonRuns()) {
        return QStringLiteral("another xfconfd runs on this session bus");
    }
    // The name was free a moment ago, so its appearance on the bus is taken as this daemon's
    // start.
    launch(settingsDaemon(), {});
    if (!QTest::qWaitFor(settingsDaemonRuns, kDesktopCeilingMs)) {
        return QStringLiteral("xfconfd did not start");
    }
    launch(QStringLiteral("xfwm4"), {QStringLiteral("--compositor=on")});
    if (!QTest::qWaitFor(windowManagerRuns, kDesktopCeilingMs)) {
        return QStringLiteral("xfwm4 did not start managing the screen");
    }
    // Waited for apart from the window manager itself, so the error can tell a missing compositor
    // from a missing manager.
    if (!QTest::qWaitFor([] { return selectionOwned("_NET_WM_CM_S0"); }, kDesktopCeilingMs)) {
        return QStringLiteral("xfwm4's compositor did not start");
    }
    launch(QStringLiteral("xfce4-panel"), {});
    if (!QTest::qWaitFor([] { return selectionOwned("_NET_SYSTEM_TRAY_S0"); }, kDesktopCeilingMs)) {
        return QStringLiteral("the panel's notification area did not start");
    }
    return {};
}

QString XfceDesktop::exitedPrograms() const
{
    QStringList exited;
    for (const auto& process : m_processes) {
        // A program that could not be started is listed too, since its state is also NotRunning.
        if (process->state() == QProcess::NotRunning) {
            exited << QStringLiteral("%1 (exit code %2)").arg(process->program()).arg(process->exitCode());
        }
    }
    return exited.join(QStringLiteral(", "));
}

QString XfceDesktop::output() const
{
    QString output;
    for (const auto& process : m_processes) {
        output += QStringLiteral("--- %1 ---\n").arg(process->program());
        // Reading drains the buffer: a second call returns only what was written since the first.
        output += QString::fromUtf8(process->readAll());
    }
    return output;
}

QProcess& XfceDesktop::launch(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces an inherited value; the rest of the environment, such as DISPLAY, passes through
    // unchanged.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Does not wait for the program or report a failure to start; the readiness waits in start()
    // notice that.
    process->start(program, arguments);
    // The list holds pointers, so the returned reference stays valid when the vector grows.
    m_processes.push_back(std::move(process));
    return *m_processes.back();
}

bool XfceDesktop::writeSettings()
{
    const QString folder = m_config.filePath(QStringLiteral("xfce4/xfconf/xfce-perchannel-xml"));
    QFile panel(folder + QStringLiteral("/xfce4-panel.xml"));
    const QByteArray settings(kPanelSettings);
    // The order matters: the folder must exist before the file can be opened. A short write counts
    // as failure, and the file is closed on return, before any launch.
    return QDir().mkpath(folder) && panel.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           panel.write(settings) == settings.size();
}
