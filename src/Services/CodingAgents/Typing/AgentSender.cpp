#include "Services/CodingAgents/Typing/AgentSender.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Platform/Clipboard.h"
#include "Platform/DesktopInput.h"
#include "Platform/HeldModifierWait.h"
#include "Platform/PasteKeystrokePoster.h"
#include "Services/ContextEngine/ContextRecords.h"
#include "Services/ContextEngine/ProcessScanner.h"
#include "Services/Paste/ClipboardTurns.h"

#include <QPointer>
#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcAgentSend, "AgentSend")

namespace {

// The X keysym of the Return key.
constexpr unsigned long kReturnKeysym = 0xff0d;
// How long a target is waited for to come to the front, after the activation's pause.
constexpr int kFrontPolls = 25;
constexpr std::chrono::milliseconds kFrontPoll{40};

} // namespace

AgentSender::AgentSender(const Platform& platform, Timing timing, QObject* parent)
    : QObject(parent), m_platform(platform), m_timing(timing)
{}

QHash<qint32, QString> AgentSender::applications()
{
    QHash<qint32, QString> applications;
    for (const DesktopInput::Window& window : m_platform.desktop.windows()) {
        const auto pid = qint32(window.processId);
        if (pid <= 0 || window.processId == m_platform.ownProcess || applications.contains(pid)) {
            continue;
        }
        applications.insert(pid, window.appName);
    }
    return applications;
}

std::optional<qint32> AgentSender::hostOfProcess(qint32 pid)
{
    const QList<qint32> pids = applications().keys();
    return ProcessScanner(m_platform.processes).hostApp(pid, QSet<qint32>(pids.cbegin(), pids.cend()));
}

QHash<QString, qint32> AgentSender::liveAgents()
{
    return liveAgents(applications());
}

QHash<QString, qint32> AgentSender::liveAgents(const QHash<qint32, QString>& apps)
{
    const QList<qint32> pids = apps.keys();
    const QSet<qint32> appPids(pids.cbegin(), pids.cend());
    return ProcessScanner(m_platform.processes)
        .agentHosts(appPids, [&apps](qint32 pid) -> std::optional<QString> {
            const QString name = apps.value(pid);
            return name.isEmpty() ? std::nullopt : std::optional(name);
        });
}

std::optional<AgentSender::HostApp> AgentSender::hostApp(const std::optional<QString>& cwd)
{
    const QHash<QString, qint32> agents = liveAgents();
    std::optional<qint32> host;
    QString folder;
    if (cwd) {
        const auto found = agents.constFind(*cwd);
        if (found != agents.cend()) {
            host = *found;
            folder = *cwd;
        }
    } else if (!agents.isEmpty()) {
        host = agents.cbegin().value();
        folder = agents.cbegin().key();
    }
    if (!host) {
        return std::nullopt;
    }
    const QHash<qint32, QString> apps = applications();
    if (!apps.contains(*host)) {
        return std::nullopt;
    }
    return HostApp{*host, apps.value(*host), ContextText::lastPathComponent(folder)};
}

QList<DesktopInput::Window> AgentSender::windowsOf(qint32 processId)
{
    QList<DesktopInput::Window> windows = m_platform.desktop.windows();
    windows.removeIf(
        [processId](const DesktopInput::Window& window) { return window.processId != processId; });
    return windows;
}

std::optional<unsigned long> AgentSender::agentWindow(const HostApp& app)
{
    if (app.window != 0) {
        return app.window;
    }
    const QList<DesktopInput::Window> windows = windowsOf(app.processId);
    // A desktop that lists none of its windows (a native Wayland window) leaves the process alone to
    // tell.
    if (windows.isEmpty()) {
        return 0;
    }
    if (!app.project.isEmpty()) {
        for (const DesktopInput::Window& window : windows) {
            if (window.title.contains(app.project, Qt::CaseSensitive)) {
                return window.id;
            }
        }
    }
    if (windows.size() == 1) {
        return windows.constFirst().id;
    }
    // Without a project the target is the application's window in front (the desktop paste's).
    const unsigned long active = m_platform.desktop.activeWindow();
    const bool activeIsItsOwn =
        std::any_of(windows.cbegin(), windows.cend(),
                    [active](const DesktopInput::Window& window) { return window.id == active; });
    if (app.project.isEmpty() && active != 0 && activeIsItsOwn) {
        return active;
    }
    return std::nullopt;
}

void AgentSender::focus(const std::optional<QString>& cwd)
{
    const std::optional<HostApp> host = hostApp(cwd);
    if (!host) {
        return;
    }
    if (const std::optional<unsigned long> window = agentWindow(*host); window && *window != 0) {
        m_platform.desktop.activate(*window);
        return;
    }
    if (const QList<DesktopInput::Window> windows = windowsOf(host->processId); !windows.isEmpty()) {
        m_platform.desktop.activate(windows.constFirst().id);
    }
}

bool AgentSender::isActive(const HostApp& app, unsigned long window)
{
    if (m_platform.desktop.activeProcess() != app.processId) {
        return false;
    }
    if (window == 0) {
        return true;
    }
    // A desktop that does not name its active window leaves only a host of one window certain.
    const unsigned long active = m_platform.desktop.activeWindow();
    return active != 0 ? active == window : windowsOf(app.processId).size() == 1;
}

QCoro::Task<AgentSender::Delivery> AgentSender::send(QString text, std::optional<HostApp> to,
                                                     bool pressReturn, StopTest stopped)
{
    QPointer self(this);
    ClipboardTurns::Turn turn = co_await m_platform.turns.take();
    if (!self) {
        co_return Delivery::NotInFront;
    }
    co_return co_await sendHoldingTurn(std::move(text), std::move(to), pressReturn, std::move(stopped));
}

QCoro::Task<AgentSender::Delivery> AgentSender::sendHoldingTurn(QString text, std::optional<HostApp> to,
                                                                bool pressReturn, StopTest stopped)
{
    const auto isStopped = [&stopped] { return stopped && stopped(); };
    QPointer self(this);
    const std::optional<unsigned long> window = to ? agentWindow(*to) : std::nullopt;
    if (to && !window) {
        qCWarning(lcAgentSend, "у %s несколько окон, и ни одно не окно агента: не вставляю",
                  qUtf8Printable(to->name));
        co_return Delivery::NoWindow;
    }
    // Keys go to whatever window has the focus: never paste, nor press Return, into another one.
    const auto inFront = [&] { return !to || (self && isActive(*to, *window)); };
    const QString saved = m_platform.clipboard.text();
    if (!inFront()) {
        if (*window != 0) {
            m_platform.desktop.activate(*window);
        }
        co_await pauseFor(m_timing.activation);
        // A window manager that is slow to switch gets about a second more.
        for (int poll = 0; self && poll < kFrontPolls && !inFront(); ++poll) {
            co_await pauseFor(kFrontPoll);
        }
        if (!self) {
            co_return Delivery::NotInFront;
        }
    }
    // Modifier keys the user still holds would change the chord where the keys cannot let go of them.
    co_await HeldModifierWait::untilUp(
        [self] { return self ? self->m_platform.paste.heldModifiers() : HeldModifiers::None; });
    if (!self) {
        co_return Delivery::NotInFront;
    }
    if (isStopped()) {
        qCInfo(lcAgentSend, "отправка остановлена: не вставляю");
        co_return Delivery::Stopped;
    }
    if (!inFront()) {
        qCWarning(lcAgentSend, "окно агента не вышло вперёд: не вставляю");
        co_return Delivery::NotInFront;
    }
    m_platform.clipboard.setTransientText(text);
    m_platform.paste.postPaste();
    co_await pauseFor(m_timing.paste);
    if (!self) {
        co_return Delivery::PastedWithoutReturn;
    }
    Delivery delivery = Delivery::Done;
    if (pressReturn) {
        co_await HeldModifierWait::untilUp(
            [self] { return self ? self->m_platform.desktop.heldModifiers() : HeldModifiers::None; });
        if (!self) {
            co_return Delivery::PastedWithoutReturn;
        }
        if (isStopped()) {
            qCInfo(lcAgentSend, "отправка остановлена: Enter не нажат");
            delivery = Delivery::Stopped;
        } else if (inFront()) {
            m_platform.desktop.pressKeys({}, kReturnKeysym);
        } else {
            qCWarning(lcAgentSend, "окно агента ушло с переднего плана: Enter не нажат");
            delivery = Delivery::PastedWithoutReturn;
        }
    }
    const QString target = to && !to->name.isEmpty() ? to->name : QStringLiteral("активное приложение");
    qCInfo(lcAgentSend, "отправил агенту %lld симв. в %s", static_cast<long long>(text.size()),
           qUtf8Printable(target));
    co_await pauseFor(m_timing.restore);
    if (!self) {
        co_return delivery;
    }
    // The user's text comes back; a clipboard that held none is left empty, never with the sent
    // text on it.
    if (saved.isEmpty()) {
        m_platform.clipboard.clear();
    } else {
        m_platform.clipboard.setText(saved);
    }
    co_return delivery;
}
