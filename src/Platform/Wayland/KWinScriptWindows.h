#pragma once

#include "Platform/CompositorWindows.h"
#include "Platform/Wayland/KWinScripting.h"
#include "Platform/Wayland/KWinWindowScripts.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

class QDBusServiceWatcher;

// The windows of a KDE Plasma session (5.27 and 6) as KDE's compositor tells them: a script of
// ours runs inside KWin and reports the window list on every change to an object this class
// exports on its own bus connection. KWin's name is used only while its owner is KDE's compositor
// of this user (KWinOwner), and reports from any other sender than that owner are ignored. Nothing
// waits for KWin's answers: the script is loaded and run with asynchronous calls. A native window's KWin UUID
// is mapped to a small number tagged kNativeWindow, kept as long as the window is listed; an XWayland window
// keeps its X id. Activating and closing run a one-shot script each, unloaded once it called back. The script
// is unloaded at destruction; a start unloads one of the same name left by an earlier run that crashed. When
// KWin restarts, its new instance gets the script again.
class KWinScriptWindows : public CompositorWindows, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.kestro.KWinWindows")

public:
    // The plugin name the long-lived script is loaded under.
    static constexpr const char* kPluginName = "kestro-windows";
    // The plugin name of the one-shot script of that number (the first activate() or close() is 1).
    static QString commandPlugin(int number);

    // `sessionSocket`: the session's Wayland socket, whose compositor is KWin when it owns KWin's
    // name (KWinOwner); empty when there is none.
    explicit KWinScriptWindows(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QString sessionSocket = {}, QObject* parent = nullptr);
    ~KWinScriptWindows() override;

    // False when KWin's name has no owner or its owner is not KDE's compositor; true once the
    // script is on its way, which KWin may still refuse (logged; the list stays empty).
    bool start() override;
    QList<Window> windows() const override { return m_windows; }
    quint64 activeWindow() const override { return m_active; }
    void activate(quint64 id) override;
    void close(quint64 id) override;

public Q_SLOTS:
    // Called by the script in KWin: the window list as JSON.
    Q_SCRIPTABLE void Report(const QString& report);
    // Called by a one-shot script once it did its work.
    Q_SCRIPTABLE void Done(const QString& number);

private:
    bool fromKWin() const;
    bool loadReportScript();
    void reportScriptLoaded(const KWinScripting::Outcome& refused);
    void logFailure(const QString& reason);
    void ownerChanged(const QString& owner);
    void runCommand(KWinWindowScripts::Command command, quint64 id);
    void finishCommand(int number);
    std::optional<KWinWindowScripts::Target> targetOf(quint64 id) const;
    quint64 idOf(quint32 x11, const QUuid& uuid, QHash<QUuid, quint64>& kept);
    QString commandFile(int number) const;

    QDBusConnection m_bus;
    QString m_sessionSocket;
    KWinScripting m_scripting;
    std::unique_ptr<QTemporaryDir> m_files;
    QDBusServiceWatcher* m_watcher = nullptr;
    QString m_owner;
    bool m_started = false;
    // KWin answered that it runs the report script.
    bool m_scriptRuns = false;
    bool m_failureLogged = false;
    bool m_strangerLogged = false;
    QList<Window> m_windows;
    quint64 m_active = 0;
    QHash<QUuid, quint64> m_nativeIds;
    quint64 m_lastNative = 0;
    QSet<int> m_commands;
    int m_lastCommand = 0;
};
