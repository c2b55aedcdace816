#include "Services/CodingAgents/Typing/AgentSender.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Platform/Clipboard.h"
#include "Platform/DesktopInput.h"
#include "Platform/PasteKeystrokePoster.h"
#include "Platform/ProcessTable.h"
#include "Services/CodingAgents/Typing/TerminalFocus.h"
#include "Services/ContextEngine/ContextRecords.h"
#include "Services/ContextEngine/ProcessScanner.h"
#include "Services/Paste/ClipboardTurns.h"

#include <QPointer>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcAgentSend, "AgentSend")

namespace {

// How long a target is waited for to come to the front, after the activation's pause.
constexpr int kFrontPolls = 25;
constexpr std::chrono::milliseconds kFrontPoll{40};

// A road that refused for another client's grab leaves that as the send's refusal.
void noteGrab(InputRoad::Result result, std::optional<AgentRefusal>& why)
{
    if (result == InputRoad::Result::Grabbed) {
        why = AgentRefusal::KeyboardHeld;
    }
}

} // namespace

AgentSender::AgentSender(const Platform& platform, Timing timing, QObject* parent)
    : QObject(parent), m_platform(platform), m_timing(timing),
      m_places(AgentPlaces::Platform{platform.processes, platform.desktop, platform.multiplexer,
                                     platform.konsole, platform.accessibility})
{}

QHash<qint32, QString> AgentSender::applications()
{
    QHash<qint32, QString> applications;
    for (const DesktopInput::Window& window : m_platform.desktop.windows()) {
        const auto pid = qint32(window.processId);
        // A panel, a dock or the desktop is no application an agent runs in.
        if (pid <= 0 || window.processId == m_platform.ownProcess || window.desktopPart ||
            applications.contains(pid)) {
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

// The agents below the applications and, where tmux can be asked, below its servers, which are
// added to the hosts under the name "tmux".
QHash<QString, ProcessScanner::HostedAgent> AgentSender::hostedAgents(QHash<qint32, QString>& hosts)
{
    if (m_platform.multiplexer) {
        for (const ProcessRow& row : m_platform.processes.rows()) {
            if (row.name == QStringLiteral("tmux: server")) {
                hosts.insert(row.pid, QStringLiteral("tmux"));
            }
        }
    }
    const QList<qint32> pids = hosts.keys();
    return ProcessScanner(m_platform.processes)
        .hostedAgents(QSet<qint32>(pids.cbegin(), pids.cend()),
                      [&hosts](qint32 pid) -> std::optional<QString> {
                          const QString name = hosts.value(pid);
                          return name.isEmpty() ? std::nullopt : std::optional(name);
                      });
}

std::optional<AgentSender::HostApp> AgentSender::hostApp(const std::optional<QString>& cwd)
{
    QHash<qint32, QString> hosts = applications();
    const QHash<QString, ProcessScanner::HostedAgent> agents = hostedAgents(hosts);
    std::optional<ProcessScanner::HostedAgent> agent;
    if (cwd) {
        if (const auto found = agents.constFind(*cwd); found != agents.cend()) {
            agent = *found;
        }
    } else if (agents.size() == 1) {
        agent = agents.cbegin().value();
    }
    if (!agent) {
        return std::nullopt;
    }
    return HostApp{agent->host, hosts.value(agent->host), 0, agent->agent};
}

qsizetype AgentSender::hostedAgentCount()
{
    QHash<qint32, QString> hosts = applications();
    return hostedAgents(hosts).size();
}

QCoro::Task<AgentPlaces::Located> AgentSender::place(HostApp app)
{
    if (app.place) {
        co_return *app.place;
    }
    if (app.window != 0) {
        co_return AgentPlaces::Place{app.window, std::nullopt, std::nullopt, app.agentProcess};
    }
    if (app.agentProcess == 0) {
        if (std::optional<AgentPlaces::Place> front = frontWindowOf(app)) {
            co_return *front;
        }
        co_return makeError(AgentRefusal::NotInFront);
    }
    co_return co_await m_places.locate(app.agentProcess, app.processId);
}

QCoro::Task<> AgentSender::focus(std::optional<QString> cwd)
{
    if (const std::optional<HostApp> host = hostApp(cwd)) {
        co_await focus(*host);
    }
}

QCoro::Task<> AgentSender::focus(HostApp app)
{
    QPointer self(this);
    const AgentPlaces::Located found = co_await place(app);
    if (!self) {
        co_return;
    }
    if (found && found->window != 0) {
        co_await m_places.select(*found);
        if (self) {
            m_platform.desktop.activate(found->window);
        }
        co_return;
    }
    if (found) {
        co_return;
    }
    if (const QList<DesktopInput::Window> windows = m_places.windowsOf(app.processId); !windows.isEmpty()) {
        m_platform.desktop.activate(windows.constFirst().id);
    }
}

// An application meant without an agent (the desktop paste's): its window in front; on a desktop
// that lists none of its windows (a native Wayland window) its process in front is all that can be
// told.
std::optional<AgentPlaces::Place> AgentSender::frontWindowOf(const HostApp& app)
{
    const QList<DesktopInput::Window> windows = m_places.windowsOf(app.processId);
    if (windows.isEmpty()) {
        return AgentPlaces::Place{};
    }
    const unsigned long active = m_platform.desktop.activeWindow();
    const bool itsOwn =
        std::any_of(windows.cbegin(), windows.cend(),
                    [active](const DesktopInput::Window& window) { return window.id == active; });
    return active != 0 && itsOwn ? std::optional(AgentPlaces::Place{active, std::nullopt, std::nullopt, 0})
                                 : std::nullopt;
}

// The place still holds the agent (AgentPlaces::check); why not is left in `why`.
QCoro::Task<bool> AgentSender::placeHolds(AgentPlaces::Place place, std::optional<AgentRefusal>& why)
{
    QPointer self(this);
    const std::optional<AgentRefusal> refusal = co_await m_places.check(place);
    if (!self) {
        co_return false;
    }
    if (refusal) {
        why = refusal;
    }
    co_return !refusal.has_value();
}

QCoro::Task<AgentSender::Sent> AgentSender::send(QString text, std::optional<HostApp> to, bool pressReturn,
                                                 StopTest stopped)
{
    QPointer self(this);
    ClipboardTurns::Turn turn = co_await m_platform.turns.take();
    if (!self) {
        co_return Sent{};
    }
    co_return co_await sendHoldingTurn(std::move(text), std::move(to), pressReturn, std::move(stopped));
}

QCoro::Task<AgentSender::Sent> AgentSender::sendHoldingTurn(QString text, std::optional<HostApp> to,
                                                            bool pressReturn, StopTest stopped)
{
    QPointer self(this);
    std::optional<AgentRefusal> why;
    const auto ended = [&why](Delivery delivery) { return Sent{delivery, why}; };
    std::optional<AgentPlaces::Place> target;
    if (to) {
        const AgentPlaces::Located located = co_await place(*to);
        if (!self) {
            co_return ended(Delivery::NotInFront);
        }
        if (!located) {
            qCWarning(lcAgentSend, "не знаю, в каком окне и вкладке %s агент: не вставляю",
                      qUtf8Printable(to->name));
            co_return Sent{Delivery::NoWindow, located.error()};
        }
        target = *located;
        if (target->pane) {
            co_return co_await sendToPane(std::move(text), *target, pressReturn, std::move(stopped));
        }
    }
    // Keys go to whatever window has the focus: never paste, nor press Return, into another one,
    // nor while another client holds the keyboard. Without a target, whatever has the focus.
    InputRoad road(InputRoad::Platform{m_platform.desktop, m_platform.grabs},
                   InputRoad::Target{to ? to->processId : 0, target ? target->window : 0,
                                     [stopped] { return stopped && stopped(); }, placeCheck(target, why),
                                     this});
    const QString saved = m_platform.clipboard.text();
    if (to && target->editor != 0 && !to->terminalFocused) {
        co_await focusEditorTerminal(road, *target, stopped);
        if (!self) {
            co_return ended(Delivery::NotInFront);
        }
    }
    if (to && !(road.holdsFront() && co_await placeHolds(*target, why))) {
        if (!self || !co_await m_places.select(*target) || !self) {
            qCWarning(lcAgentSend, "место агента не готово принять клавиши: не вставляю");
            co_return ended(Delivery::NotInFront);
        }
        // A window manager that is slow to switch gets about a second more; the paste's own
        // checks below decide.
        co_await road.bringForward(m_timing.activation, InputRoad::FrontWait{kFrontPoll, kFrontPolls});
        if (!self) {
            co_return ended(Delivery::NotInFront);
        }
    }
    // Why the paste or the Return stops is what its own checks find.
    why.reset();
    // A terminal may act on its paste key only once it has seen the clipboard's new text (GNOME
    // Terminal asks the new owner what it holds before it pastes at all).
    m_platform.clipboard.setTransientText(text);
    co_await pauseFor(m_timing.clipboard);
    if (!self) {
        co_return ended(Delivery::NotInFront);
    }
    const InputRoad::Result pasted = co_await road.paste(m_platform.paste);
    if (!self) {
        co_return ended(Delivery::NotInFront);
    }
    if (pasted != InputRoad::Result::Done) {
        putBack(saved);
        if (pasted == InputRoad::Result::Stopped) {
            qCInfo(lcAgentSend, "отправка остановлена: не вставляю");
            co_return ended(Delivery::Stopped);
        }
        qCWarning(lcAgentSend, "окно агента не вышло вперёд или клавиатуру держит другое окно: не вставляю");
        noteGrab(pasted, why);
        co_return ended(Delivery::NotInFront);
    }
    co_await pauseFor(m_timing.paste);
    if (!self) {
        co_return ended(Delivery::PastedWithoutReturn);
    }
    Delivery delivery = Delivery::Done;
    if (pressReturn) {
        const InputRoad::Result pressed = co_await road.pressReturn();
        if (!self) {
            co_return ended(Delivery::PastedWithoutReturn);
        }
        if (pressed == InputRoad::Result::Stopped) {
            qCInfo(lcAgentSend, "отправка остановлена: Enter не нажат");
            delivery = Delivery::Stopped;
        } else if (pressed != InputRoad::Result::Done) {
            qCWarning(lcAgentSend,
                      "окно агента ушло с переднего плана или клавиатуру держит другое окно: Enter "
                      "не нажат");
            noteGrab(pressed, why);
            delivery = Delivery::PastedWithoutReturn;
        }
    }
    const QString name = to && !to->name.isEmpty() ? to->name : QStringLiteral("активное приложение");
    qCInfo(lcAgentSend, "отправил агенту %lld симв. в %s", static_cast<long long>(text.size()),
           qUtf8Printable(name));
    co_await pauseFor(m_timing.restore);
    if (self) {
        putBack(saved);
    }
    co_return ended(delivery);
}

// An editor's terminal is one of its widgets: once its window is in front, its terminal element
// gets the keyboard focus. Whether it holds it the place check tells, before every key.
QCoro::Task<> AgentSender::focusEditorTerminal(InputRoad& road, AgentPlaces::Place place, StopTest stopped)
{
    QPointer self(this);
    if (!road.holdsFront()) {
        m_platform.desktop.activate(place.window);
        co_await pauseFor(m_timing.activation);
        if (!self) {
            co_return;
        }
        co_await InputRoad::waitUntil([&road]() -> QCoro::Task<bool> { co_return road.holdsFront(); },
                                      [stopped] { return stopped && stopped(); },
                                      InputRoad::FrontWait{kFrontPoll, kFrontPolls});
        if (!self) {
            co_return;
        }
    }
    if (!m_platform.accessibility || (stopped && stopped())) {
        co_return;
    }
    if (!co_await TerminalFocus::focusTerminal(*m_platform.accessibility, place.editor, std::nullopt)) {
        if (self) {
            qCWarning(lcAgentSend, "в окне редактора не нашёл терминала агента");
        }
        co_return;
    }
    if (self) {
        co_await pauseFor(m_timing.terminalFocus);
    }
}

InputRoad::PlaceCheck AgentSender::placeCheck(const std::optional<AgentPlaces::Place>& place,
                                              std::optional<AgentRefusal>& why)
{
    if (!place) {
        return {};
    }
    // The road asks it only while the sender, its owner, is there, and stops once it is gone; the
    // road lives in the send, as `why` does.
    QPointer self(this);
    return [self, place = *place, why = &why]() -> QCoro::Task<std::optional<QString>> {
        const bool holds = co_await self->placeHolds(place, *why);
        if (!self || holds) {
            co_return std::nullopt;
        }
        co_return AgentRefusals::reason(why->value_or(AgentRefusal::NotInFront));
    };
}

// The user's text comes back; a clipboard that held none is left empty, never with the sent text
// on it.
void AgentSender::putBack(const QString& saved)
{
    if (saved.isEmpty()) {
        m_platform.clipboard.clear();
    } else {
        m_platform.clipboard.setText(saved);
    }
}

// Into a tmux pane through tmux itself: no window, focus or clipboard takes part. The place must
// still hold before the paste and before the Return.
QCoro::Task<AgentSender::Sent> AgentSender::sendToPane(QString text, AgentPlaces::Place place,
                                                       bool pressReturn, StopTest stopped)
{
    std::optional<AgentRefusal> why;
    const auto ended = [&why](Delivery delivery) { return Sent{delivery, why}; };
    const auto isStopped = [&stopped] { return stopped && stopped(); };
    QPointer self(this);
    TerminalMultiplexer& tmux = *m_platform.multiplexer;
    const TerminalMultiplexer::Pane pane = *place.pane;
    if (isStopped()) {
        qCInfo(lcAgentSend, "отправка остановлена: не вставляю");
        co_return ended(Delivery::Stopped);
    }
    if (!co_await placeHolds(place, why) || !self || !co_await tmux.paste(pane, text)) {
        qCWarning(lcAgentSend, "панель tmux %s не держит агента: не вставляю", qUtf8Printable(pane.pane));
        co_return ended(Delivery::NotInFront);
    }
    if (!self || !pressReturn) {
        co_return ended(Delivery::Done);
    }
    // The pane's program takes the paste before the Return.
    co_await pauseFor(m_timing.paste);
    if (!self) {
        co_return ended(Delivery::PastedWithoutReturn);
    }
    if (isStopped()) {
        qCInfo(lcAgentSend, "отправка остановлена: Enter не нажат");
        co_return ended(Delivery::Stopped);
    }
    if (!co_await placeHolds(place, why) || !self || !co_await tmux.pressReturn(pane)) {
        qCWarning(lcAgentSend, "панель tmux %s больше не держит агента: Enter не нажат",
                  qUtf8Printable(pane.pane));
        co_return ended(Delivery::PastedWithoutReturn);
    }
    qCInfo(lcAgentSend, "отправил агенту %lld симв. в панель tmux %s", static_cast<long long>(text.size()),
           qUtf8Printable(pane.pane));
    co_return ended(Delivery::Done);
}
