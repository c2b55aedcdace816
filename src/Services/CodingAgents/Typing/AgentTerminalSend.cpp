#include "Services/CodingAgents/Typing/AgentTerminalSend.h"

#include "Core/Base/PauseFor.h"
#include "Services/CodingAgents/Typing/TerminalFocus.h"
#include "Services/Paste/ClipboardTurns.h"

#include <QCoroFuture>
#include <QPointer>

namespace {

constexpr qsizetype kDescriptionCharacters = 60;

QString applicationName(const AgentSender::HostApp& app, const QString& fallback)
{
    return app.name.isEmpty() ? fallback : app.name;
}

QString notSentReply(const QString& problem, const std::optional<int>& taskID, bool tasksRunning)
{
    const QString hint =
        tasksRunning && !taskID
            ? QStringLiteral("Сам не чини и пользователя кликать не проси: поставь задачу исполнителю — он "
                             "кликнет в терминал этой сессии и отправит текст (task start).")
            : QStringLiteral("Кликни один раз в терминал этой сессии (agent-desktop: snapshot окна, click по "
                             "полю терминала) и повтори send.");
    return QStringLiteral("ошибка: не отправил — ") + problem + QStringLiteral(". ") + hint;
}

// What holds the editor's focus instead of its terminal, in a few words for the calling agent.
QString focusWords(const TerminalFocus::Problem& problem, const AgentSender::HostApp& app)
{
    const QString name = applicationName(app, QStringLiteral("приложении"));
    if (!problem.focused) {
        return QStringLiteral("в ") + name + QStringLiteral(" не видно, что в фокусе");
    }
    return QStringLiteral("в ") + name + QStringLiteral(" сейчас в фокусе не терминал (") +
           problem.focused->left(kDescriptionCharacters) + QStringLiteral(")");
}

AgentTerminalSending::Outcome notFound(const TerminalToolWork::Session& session)
{
    return {false, QStringLiteral("ошибка: не нашёл приложение, где запущена «") + session.project +
                       QStringLiteral("»")};
}

// Why nothing was typed, and what the user can do so that the next send is: words for the calling
// agent to pass on.
QString refusedReply(AgentRefusal refusal, const TerminalToolWork::Session& session)
{
    return QStringLiteral("ошибка: не отправил в «") + session.project + QStringLiteral("» — ") +
           AgentRefusals::reason(refusal) +
           QStringLiteral(", а наугад печатать нельзя. Скажи пользователю, почему и что сделать: ") +
           AgentRefusals::remedy(refusal) + QStringLiteral(" — и повтори send.");
}

// The text is in the session's prompt without its Return: sent again, it would be there twice.
QString pastedReply(const QString& target, const QString& app)
{
    const QString press = app.isEmpty() ? QStringLiteral("agent-desktop press return")
                                        : QStringLiteral("agent-desktop press return --app ") + app;
    return QStringLiteral("ошибка: вставлено в ") + target +
           QStringLiteral(
               ", Enter не нажат — окно терминала ушло с переднего плана. Текст уже в поле ввода "
               "сессии: send не повторяй, он задвоит текст; нажми Enter в терминале этой сессии (") +
           press + QStringLiteral(").");
}

QString sentReply(const QString& target, bool watched, const std::optional<int>& taskID, bool tasksRunning)
{
    const QString sent = QStringLiteral("Отправил в ") + target + QStringLiteral(".");
    if (!watched) {
        return sent;
    }
    if (taskID) {
        return sent + QStringLiteral(" Задача ") + QString::number(*taskID) +
               QStringLiteral(" остаётся открытой, пока сессия не ответит: Kestro пришлёт тебе её ответ "
                              "сообщением «[Kestro] …» — тогда отчитайся итогом. Сейчас закончи ход одной "
                              "фразой «Отправил, жду ответа», без wait.");
    }
    if (tasksRunning) {
        return sent +
               QStringLiteral(" Когда сессия ответит, Kestro пришлёт уведомление «[Kestro] Сессия …» — "
                              "тогда перескажи ответ. Сейчас скажи только «Отправил», без wait.");
    }
    return sent +
           QStringLiteral(" Ответ Kestro озвучит пользователю сам — скажи только «Отправил», без "
                          "пересказа и без wait; wait — только если ответ нужен тебе для следующего шага.");
}

} // namespace

AgentTerminalSend::AgentTerminalSend(AgentSender& sender, Accessibility& accessibility, Timing timing,
                                     QObject* parent)
    : QObject(parent), m_sender(sender), m_accessibility(accessibility), m_timing(timing)
{}

// The session's host: the application of the agent working in its folder. A session without a
// folder is typed into only while a single agent runs (in a window or a tmux pane alike), so
// that no other agent's terminal stands in.
Result<AgentSender::HostApp, AgentRefusal> AgentTerminalSend::hostOf(const TerminalToolWork::Session& session)
{
    if (const std::optional<AgentSender::HostApp> app = m_sender.hostApp(session.cwd)) {
        return *app;
    }
    if (!session.cwd && m_sender.hostedAgentCount() > 1) {
        return makeError(AgentRefusal::SeveralAgents);
    }
    return makeError(AgentRefusal::NoAgent);
}

QCoro::Task<AgentTerminalSend::Outcome> AgentTerminalSend::send(QString text,
                                                                TerminalToolWork::Session session,
                                                                std::optional<int> taskID, bool tasksRunning)
{
    QPointer self(this);
    Result<AgentSender::HostApp, AgentRefusal> app = hostOf(session);
    if (!app) {
        co_return app.error() == AgentRefusal::NoAgent ? notFound(session)
                                                       : Outcome{false, refusedReply(app.error(), session)};
    }
    // The place is looked up once: the focus and the keys go where it says.
    const AgentPlaces::Located place = co_await m_sender.place(*app);
    if (!self) {
        co_return Outcome{};
    }
    // Where the agent's window or tab cannot be known, or the agent does not hold its terminal,
    // nothing is typed.
    if (!place) {
        co_return Outcome{false, refusedReply(place.error(), session)};
    }
    app->place = *place;
    // From the focus change until the user's clipboard is back, no other paste comes between.
    ClipboardTurns::Turn turn = co_await m_sender.turns().take();
    if (!self) {
        co_return Outcome{};
    }
    // A tmux pane takes the keys whatever has the focus.
    if (!place->pane) {
        const std::optional<TerminalFocus::Problem> problem = co_await focusTerminal(session, *app);
        if (!self) {
            co_return Outcome{};
        }
        // A click would not help where the bus cannot tell what has the focus.
        if (problem && problem->refusal == AgentRefusal::FocusUnreadable) {
            co_return Outcome{false, refusedReply(problem->refusal, session)};
        }
        if (problem) {
            co_return Outcome{false, notSentReply(focusWords(*problem, *app), taskID, tasksRunning)};
        }
        app->terminalFocused = true;
    }
    const AgentSender::Sent sent = co_await m_sender.sendHoldingTurn(text, *app, true);
    if (!self) {
        co_return Outcome{};
    }
    const QString target = QStringLiteral("«") + session.project + QStringLiteral("» (") +
                           applicationName(*app, QStringLiteral("терминал")) + QStringLiteral(")");
    const std::optional<AgentRefusal>& refusal = sent.refusal;
    switch (sent.delivery) {
    case AgentSender::Delivery::NoWindow:
        co_return refusal ? Outcome{false, refusedReply(*refusal, session)} : notFound(session);
    case AgentSender::Delivery::NotInFront:
        if (refusal && *refusal != AgentRefusal::NotInFront) {
            co_return Outcome{false, refusedReply(*refusal, session)};
        }
        [[fallthrough]];
    case AgentSender::Delivery::Stopped:
        co_return Outcome{false, notSentReply(QStringLiteral("окно терминала не вышло на передний план"),
                                              taskID, tasksRunning)};
    case AgentSender::Delivery::PastedWithoutReturn:
        co_return Outcome{false, pastedReply(target, app->name)};
    case AgentSender::Delivery::Done:
        break;
    }
    co_return Outcome{true, sentReply(target, session.cwd.has_value(), taskID, tasksRunning)};
}

// Brings the session's window forward and, in an editor, sees that the keyboard focus is in its
// terminal, put there when it is not: nothing when it is, else what holds it.
QCoro::Task<std::optional<TerminalFocus::Problem>>
AgentTerminalSend::focusTerminal(TerminalToolWork::Session session, AgentSender::HostApp app)
{
    QPointer self(this);
    co_await m_sender.focus(app);
    if (!self) {
        co_return std::nullopt;
    }
    co_await pauseFor(m_timing.focus);
    // A terminal emulator's window is its terminal, wherever its focus is.
    const qint32 editor = app.place ? app.place->editor : 0;
    if (!self || editor == 0) {
        co_return std::nullopt;
    }
    const QString key = session.cwd.value_or(session.project);
    if (co_await TerminalFocus::problem(&m_accessibility, editor)) {
        if (!self) {
            co_return std::nullopt;
        }
        co_await repairFocus(key, editor);
        if (!self) {
            co_return std::nullopt;
        }
    }
    const std::optional<TerminalFocus::Problem> problem =
        co_await TerminalFocus::problem(&m_accessibility, editor);
    if (self && problem) {
        m_terminalElements.remove(key);
    }
    co_return problem;
}

// Puts the keyboard focus into the session's terminal: the element found before while it still
// answers, else one searched for anew.
QCoro::Task<> AgentTerminalSend::repairFocus(QString key, qint64 processId)
{
    QPointer self(this);
    const std::optional<AccessibleRef> cached =
        m_terminalElements.contains(key) ? std::optional(m_terminalElements.value(key)) : std::nullopt;
    const std::optional<AccessibleRef> element =
        co_await TerminalFocus::focusTerminal(m_accessibility, processId, cached);
    if (!self) {
        co_return;
    }
    if (!element) {
        m_terminalElements.remove(key);
        co_return;
    }
    m_terminalElements.insert(key, *element);
    co_await pauseFor(m_timing.repair);
}
