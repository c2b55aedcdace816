#include "Platform/Wayland/KWinScriptWindows.h"

#include "Core/Base/LogCategory.h"
#include "Platform/PrivateFile.h"
#include "Platform/Wayland/KWinOwner.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>

KESTRO_LOGGING_CATEGORY(lcKWinWindows, "KWinWindows")

namespace {

// A report of many windows with long titles stays far below this.
constexpr qsizetype kMaxReportChars = 4 * 1024 * 1024;
// A one-shot script that never called back (it failed inside KWin) is unloaded after this.
constexpr int kCommandCeilingMs = 30000;
constexpr double kMaxX11Window = 0xffffffff;

QString scriptFolderTemplate()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return QDir(folder).filePath(QStringLiteral("kestro-kwin-XXXXXX"));
}

} // namespace

KWinScriptWindows::KWinScriptWindows(QDBusConnection bus, QString sessionSocket, QObject* parent)
    : CompositorWindows(parent), m_bus(std::move(bus)), m_sessionSocket(std::move(sessionSocket)),
      m_scripting(m_bus)
{}

KWinScriptWindows::~KWinScriptWindows()
{
    if (!m_started) {
        return;
    }
    m_bus.unregisterObject(QLatin1String(KWinWindowScripts::kReceiverPath));
    if (m_owner.isEmpty()) {
        return;
    }
    // Waited for only when KWin answered before: an owner that never did would hold the quit up.
    if (m_scriptRuns) {
        m_scripting.unload(QLatin1String(kPluginName));
    } else {
        m_scripting.unloadLater(QLatin1String(kPluginName));
    }
    for (const int number : std::as_const(m_commands)) {
        m_scripting.unloadLater(commandPlugin(number));
    }
}

bool KWinScriptWindows::start()
{
    if (m_started) {
        return true;
    }
    m_owner = KWinOwner::compositorOwner(m_bus, m_sessionSocket);
    if (m_owner.isEmpty()) {
        logFailure(QStringLiteral("KDE's compositor is not on the session bus"));
        return false;
    }
    if (!m_bus.registerObject(QLatin1String(KWinWindowScripts::kReceiverPath), this,
                              QDBusConnection::ExportScriptableSlots)) {
        logFailure(QStringLiteral("the object for KWin's reports cannot be registered on the bus"));
        return false;
    }
    if (!loadReportScript()) {
        m_bus.unregisterObject(QLatin1String(KWinWindowScripts::kReceiverPath));
        return false;
    }
    m_watcher = new QDBusServiceWatcher(QLatin1String(KWinScripting::kService), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { ownerChanged(owner); });
    m_started = true;
    return true;
}

bool KWinScriptWindows::loadReportScript()
{
    const QByteArray script = KWinWindowScripts::report(m_bus.baseService());
    if (script.isEmpty()) {
        logFailure(QStringLiteral("the bus gave no unique name"));
        return false;
    }
    if (!m_files) {
        m_files = std::make_unique<QTemporaryDir>(scriptFolderTemplate());
    }
    const QString file = m_files->filePath(QStringLiteral("windows.js"));
    if (!m_files->isValid() || !PrivateFile::write(file, script)) {
        logFailure(QStringLiteral("the script cannot be written"));
        return false;
    }
    // A script of ours that an earlier run left when it crashed holds the name.
    m_scripting.unloadLater(QLatin1String(kPluginName), this, [this, file](bool unloaded) {
        if (unloaded) {
            qCInfo(lcKWinWindows) << "Unloaded the window list script an earlier run left in KWin";
        }
        m_scripting.loadAndRunLater(
            file, QLatin1String(kPluginName), this,
            [this](const KWinScripting::Outcome& refused) { reportScriptLoaded(refused); });
    });
    return true;
}

void KWinScriptWindows::reportScriptLoaded(const KWinScripting::Outcome& refused)
{
    if (refused) {
        logFailure(*refused);
        return;
    }
    m_scriptRuns = true;
    qCInfo(lcKWinWindows) << "KWin runs the window list script";
}

void KWinScriptWindows::logFailure(const QString& reason)
{
    if (m_failureLogged) {
        return;
    }
    m_failureLogged = true;
    qCWarning(lcKWinWindows) << "No window list from KWin:" << reason;
}

void KWinScriptWindows::ownerChanged(const QString& owner)
{
    // A name given up may be taken by any client of the bus: the new owner is checked again.
    m_owner = owner.isEmpty() ? QString() : KWinOwner::compositorOwner(m_bus, m_sessionSocket);
    m_scriptRuns = false;
    m_nativeIds.clear();
    m_commands.clear();
    const bool hadWindows = !m_windows.isEmpty() || m_active != 0;
    m_windows.clear();
    m_active = 0;
    if (hadWindows) {
        Q_EMIT windowsChanged();
    }
    if (m_owner.isEmpty()) {
        qCWarning(lcKWinWindows)
            << "KDE's compositor left the session bus; no window list until it comes back";
        return;
    }
    qCInfo(lcKWinWindows) << "KWin came back on the session bus";
    loadReportScript();
}

bool KWinScriptWindows::fromKWin() const
{
    return calledFromDBus() && !m_owner.isEmpty() && message().service() == m_owner;
}

void KWinScriptWindows::Report(const QString& report)
{
    if (!fromKWin()) {
        // Logged once: any client of the bus may call as often as it likes.
        if (!m_strangerLogged) {
            m_strangerLogged = true;
            qCWarning(lcKWinWindows) << "Ignored a window list from" << message().service()
                                     << "which is not KWin";
        }
        return;
    }
    const QJsonDocument document =
        report.size() <= kMaxReportChars ? QJsonDocument::fromJson(report.toUtf8()) : QJsonDocument();
    if (!document.isObject()) {
        qCWarning(lcKWinWindows) << "KWin's window list is no JSON object of a bounded size";
        return;
    }
    const QJsonArray listed = document.object().value(QLatin1String("windows")).toArray();
    const int activeIndex = document.object().value(QLatin1String("active")).toInt(-1);
    QHash<QUuid, quint64> kept;
    QList<Window> windows;
    quint64 active = 0;
    for (int i = 0; i < listed.size(); ++i) {
        const QJsonObject item = listed.at(i).toObject();
        const double x11 = item.value(QLatin1String("x11")).toDouble();
        const QUuid uuid = QUuid::fromString(item.value(QLatin1String("uuid")).toString());
        if (x11 < 0 || x11 > kMaxX11Window || (x11 == 0 && uuid.isNull())) {
            continue;
        }
        Window window;
        window.id = idOf(quint32(x11), uuid, kept);
        window.processId = qint64(item.value(QLatin1String("pid")).toDouble());
        window.title = item.value(QLatin1String("title")).toString();
        window.appId = item.value(QLatin1String("appId")).toString();
        window.frame =
            QRect(item.value(QLatin1String("x")).toInt(), item.value(QLatin1String("y")).toInt(),
                  item.value(QLatin1String("width")).toInt(), item.value(QLatin1String("height")).toInt());
        window.minimized = item.value(QLatin1String("minimized")).toBool();
        window.fullScreen = item.value(QLatin1String("fullScreen")).toBool();
        if (i == activeIndex) {
            active = window.id;
            windows.prepend(window);
        } else {
            windows.append(window);
        }
    }
    m_nativeIds = kept;
    if (windows == m_windows && active == m_active) {
        return;
    }
    m_windows = windows;
    m_active = active;
    Q_EMIT windowsChanged();
}

quint64 KWinScriptWindows::idOf(quint32 x11, const QUuid& uuid, QHash<QUuid, quint64>& kept)
{
    if (x11 != 0) {
        return x11;
    }
    const auto known = m_nativeIds.constFind(uuid);
    const quint64 id = known != m_nativeIds.cend() ? known.value() : (++m_lastNative | kNativeWindow);
    kept.insert(uuid, id);
    return id;
}

void KWinScriptWindows::activate(quint64 id)
{
    runCommand(KWinWindowScripts::Command::Activate, id);
}

void KWinScriptWindows::close(quint64 id)
{
    runCommand(KWinWindowScripts::Command::Close, id);
}

std::optional<KWinWindowScripts::Target> KWinScriptWindows::targetOf(quint64 id) const
{
    if (!isNative(id)) {
        return id > 0 && id <= quint64(kMaxX11Window) ? std::optional(KWinWindowScripts::Target(quint32(id)))
                                                      : std::nullopt;
    }
    for (auto it = m_nativeIds.cbegin(); it != m_nativeIds.cend(); ++it) {
        if (it.value() == id) {
            return KWinWindowScripts::Target(it.key());
        }
    }
    return std::nullopt;
}

void KWinScriptWindows::runCommand(KWinWindowScripts::Command command, quint64 id)
{
    const std::optional<KWinWindowScripts::Target> target = targetOf(id);
    if (!m_started || m_owner.isEmpty() || !target) {
        qCInfo(lcKWinWindows) << "No window" << id << "in KWin's list to activate or close";
        return;
    }
    const int number = ++m_lastCommand;
    const QString file = commandFile(number);
    if (!PrivateFile::write(file,
                            KWinWindowScripts::command(m_bus.baseService(), command, *target, number))) {
        qCWarning(lcKWinWindows) << "The script for window" << id << "cannot be written";
        return;
    }
    m_commands.insert(number);
    m_scripting.loadAndRunLater(
        file, commandPlugin(number), this, [this, number](KWinScripting::Outcome refused) {
            if (refused) {
                qCWarning(lcKWinWindows) << "KWin did not run a window's script:" << *refused;
                finishCommand(number);
            }
        });
    QTimer::singleShot(kCommandCeilingMs, this, [this, number] { finishCommand(number); });
}

void KWinScriptWindows::Done(const QString& number)
{
    bool valid = false;
    const int command = number.toInt(&valid);
    if (fromKWin() && valid) {
        finishCommand(command);
    }
}

void KWinScriptWindows::finishCommand(int number)
{
    if (!m_commands.remove(number)) {
        return;
    }
    m_scripting.unloadLater(commandPlugin(number));
    QFile::remove(commandFile(number));
}

QString KWinScriptWindows::commandPlugin(int number)
{
    return QStringLiteral("kestro-window-command-%1").arg(number);
}

QString KWinScriptWindows::commandFile(int number) const
{
    return m_files->filePath(QStringLiteral("command-%1.js").arg(number));
}
