/*
 * Writes a panel layout, then starts the settings daemon, the window manager and the panel in that
 * order, each only after the one before has shown that it is up. Readiness is read from outside
 * the programs: a name owned on the session bus for the daemon, and X selections for the
 * compositor and the tray. start() returns the first failure as a message, or an empty string on
 * success.
 */
#include "XfceDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace {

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
    for (const QString& folder : libraries.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // For a folder named x86_64-linux-gnu this gives
        // /usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd. The first executable match wins, and an
        // empty result means that none was found.
        const QString candidate = libraries.filePath(folder + QStringLiteral("/xfce4/xfconf/xfconfd"));
        if (QFileInfo(candidate).isExecutable()) {
            return candidate;
        }
    }
    return {};
}

} // namespace

QString XfceDesktop::missingProgram()
{
    // The daemon is found by its full path, unlike the two programs below, which are searched for
    // in PATH.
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
    // The layout has to be on disk before the daemon starts, because the panel gets its settings
    // through the daemon and not from the file.
    if (!writeSettings()) {
        return QStringLiteral("the desktop's settings could not be written");
    }
    // Started here rather than by the bus, which would start it with the bus's own folders.
    const auto settingsDaemonRuns = [] { return busNameOwned(QStringLiteral("org.xfce.Xfconf")); };
    // With the name already owned, the wait below would succeed at once and the desktop would take
    // its settings from that other daemon instead of the layout just written.
    if (settingsDaemonRuns()) {
        return QStringLiteral("another xfconfd runs on this session bus");
    }
    setSessionVariable("XDG_CURRENT_DESKTOP", "XFCE");
    launch(settingsDaemon(), {});
    if (!QTest::qWaitFor(settingsDaemonRuns, kStartCeilingMs)) {
        return QStringLiteral("xfconfd did not start");
    }
    // Launched only now that the daemon owns its name, so that the window manager finds this one
    // when it asks for its settings.
    launch(QStringLiteral("xfwm4"), {QStringLiteral("--compositor=on")});
    if (!QTest::qWaitFor(windowManagerRuns, kStartCeilingMs)) {
        return QStringLiteral("xfwm4 did not start managing the screen");
    }
    if (!QTest::qWaitFor([] { return selectionOwned("_NET_WM_CM_S0"); }, kStartCeilingMs)) {
        return QStringLiteral("xfwm4's compositor did not start");
    }
    launch(QStringLiteral("xfce4-panel"), {});
    // The tray of screen 0 owns this selection, and applications look up its owner to dock their
    // icons. A panel that merely runs is therefore not enough.
    if (!QTest::qWaitFor([] { return selectionOwned("_NET_SYSTEM_TRAY_S0"); }, kStartCeilingMs)) {
        return QStringLiteral("the panel's notification area did not start");
    }
    return {};
}

bool XfceDesktop::writeSettings()
{
    const QString channels = folder(QStringLiteral("xfce4/xfconf/xfce-perchannel-xml"));
    QFile panel(channels + QStringLiteral("/xfce4-panel.xml"));
    const QByteArray settings(kPanelSettings);
    // The order matters: opening a file does not create its folders, so mkpath() comes first. A
    // short write counts as a failure too.
    return QDir().mkpath(channels) && panel.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           panel.write(settings) == settings.size();
}
