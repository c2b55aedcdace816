#include "Services/VoiceLayer/AssistantCommands.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LenientJson.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/ContextEngine/SecretMasker.h"
#include "Services/UIActuation/UIActuator.h"
#include "Services/VoiceLayer/ActionAdapters.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"
#include "Services/VoiceLayer/VoiceLogText.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// Long enough for any lifetime a server may ask for, short enough for a timer.
constexpr qint64 kLongestLifetimeSeconds = 24 * 60 * 60;

QString str(const QJsonObject& object, const char* key, const QString& fallback = {})
{
    return LenientJson::string(object, QLatin1StringView(key), fallback);
}

QString noticeTitle(const QString& importance)
{
    if (importance == QLatin1String("question"))
        return AssistantCommands::tr("агент спрашивает");
    if (importance == QLatin1String("error"))
        return AssistantCommands::tr("ошибка у агента");
    if (importance == QLatin1String("progress"))
        return AssistantCommands::tr("агент работает");
    return AssistantCommands::tr("агент закончил");
}

} // namespace

AssistantCommands::AssistantCommands(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators))
{
    connect(&m_c.assistant, &AssistantClient::command, this, &AssistantCommands::handle);
    connect(&m_c.assistant, &AssistantClient::answerArrived, this,
            [this] { m_noticeTicketAtAnswer = m_noticeTicket; });
}

AssistantCommands::~AssistantCommands() = default;

void AssistantCommands::start()
{
    m_started = true;
}

void AssistantCommands::stop()
{
    m_started = false;
    ++m_activation;
    // A typing in progress ends between two chunks, without its Return.
    if (m_c.actuator)
        m_c.actuator->stopInput();
    setNotice(std::nullopt, 0);
    clearConfirm();
}

void AssistantCommands::handle(const QJsonObject& command)
{
    if (!m_started)
        return;
    const QString type = str(command, "type");
    if (type == QLatin1String("silence")) {
        emit silenceAsked();
    } else if (type == QLatin1String("stop_listening")) {
        emit stopAsked();
    } else if (type == QLatin1String("set_mode")) {
        qCInfo(lcVoiceLayer).noquote()
            << "режим озвучки:" << str(command, "mode", QStringLiteral("?")).left(64);
    } else if (type == QLatin1String("speak")) {
        emit speechAsked(str(command, "id"), str(command, "text"));
    } else if (type == QLatin1String("ask_confirm")) {
        showConfirm(str(command, "confirm_id"), str(command, "speech"),
                    LenientJson::integer(command, QLatin1StringView("expires_in")).value_or(30));
        emit speechAsked(str(command, "id"), str(command, "speech"));
    } else if (type == QLatin1String("notice")) {
        showNotice(command);
    } else if (type == QLatin1String("send_to_agent")) {
        sendToAgent(command);
    } else if (type == QLatin1String("run_action")) {
        const auto id = LenientJson::string(command, QLatin1StringView("id"));
        const auto action = LenientJson::string(command, QLatin1StringView("action"));
        if (id && action)
            runAction(*id, *action,
                      LenientJson::member(command, QLatin1StringView("params")).value_or(QJsonObject()));
    } else if (type == QLatin1String("observe")) {
        observeForAssistant(LenientJson::string(command, QLatin1StringView("id")));
    } else if (type == QLatin1String("agent_progress")) {
        showProgress(command);
    }
}

void AssistantCommands::setNotice(const std::optional<AgentNotice>& notice, int lifetimeSeconds)
{
    const quint64 ticket = ++m_noticeTicket;
    m_c.model.setNotice(notice);
    if (!notice || lifetimeSeconds <= 0)
        return;
    m_c.scheduler(std::chrono::seconds(lifetimeSeconds), this, [this, ticket] {
        if (ticket == m_noticeTicket)
            m_c.model.setNotice(std::nullopt);
    });
}

void AssistantCommands::dismissNotice()
{
    setNotice(std::nullopt, 0);
}

void AssistantCommands::clearNoticeBeforeAnswer()
{
    if (m_noticeTicket == m_noticeTicketAtAnswer)
        setNotice(std::nullopt, 0);
}

void AssistantCommands::showNotice(const QJsonObject& command)
{
    // The session the notice is about, by its key in the watcher: its folder lets "Перейти" go there.
    const auto session = LenientJson::string(command, QLatin1StringView("session_id"));
    const std::optional<QString> cwd = session ? sessionFolder(*session) : std::nullopt;
    const QString project = LenientJson::string(command, QLatin1StringView("project"))
                                .value_or(cwd ? QFileInfo(*cwd).fileName() : tr("агент"));
    const QString text =
        leftGraphemes(LenientJson::string(command, QLatin1StringView("text")).value_or(lastAgentTurnLine()),
                      kNoticeCharacters);
    const qint64 ttl =
        std::clamp<qint64>(LenientJson::integer(command, QLatin1StringView("ttl")).value_or(kNoticeSeconds),
                           0, kLongestLifetimeSeconds);
    if (ttl == 0) {
        // Shown for no time at all: nothing to show.
        setNotice(std::nullopt, 0);
        return;
    }
    setNotice(AgentNotice::make(AgentTurnRef{cwd, project}, SecretMasker::mask(text),
                                noticeTitle(str(command, "importance"))),
              int(ttl));
}

QString AssistantCommands::lastAgentTurnLine() const
{
    const auto& turn = m_c.sessionLogs ? m_c.sessionLogs->lastTurn() : std::nullopt;
    if (!turn)
        return {};
    for (const QString& line : turn->text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            return line;
    }
    return {};
}

void AssistantCommands::showProgress(const QJsonObject& command)
{
    const auto title = LenientJson::string(command, QLatin1StringView("title"));
    if (!title)
        return;
    const qint64 step = LenientJson::integer(command, QLatin1StringView("step")).value_or(0);
    const qint64 total = LenientJson::integer(command, QLatin1StringView("total")).value_or(0);
    qCDebug(lcVoiceLayer).noquote() << "progress" << step << ":" << VoiceLogText::masked(*title);
    const QString noticeTitle = total > 1 ? QStringLiteral("%1/%2").arg(step).arg(total) : tr("выполняю");
    setNotice(AgentNotice::make(AgentTurnRef{std::nullopt, QStringLiteral("Kes")}, SecretMasker::mask(*title),
                                noticeTitle),
              kProgressNoticeSeconds);
}

void AssistantCommands::showConfirm(const QString& id, const QString& speech, qint64 expiresIn)
{
    m_c.model.setPendingConfirm(AssistantConfirm{id, speech});
    const quint64 ticket = ++m_confirmTicket;
    const auto seconds = std::clamp<qint64>(expiresIn, 0, kLongestLifetimeSeconds);
    m_c.scheduler(std::chrono::seconds(seconds), this, [this, ticket] {
        if (ticket == m_confirmTicket)
            m_c.model.setPendingConfirm(std::nullopt);
    });
}

void AssistantCommands::cancelConfirm()
{
    if (!m_c.model.pendingConfirm())
        return;
    m_c.assistant.cancelConfirm();
    clearConfirm();
}

void AssistantCommands::clearConfirm()
{
    ++m_confirmTicket;
    m_c.model.setPendingConfirm(std::nullopt);
}

void AssistantCommands::assistantUnavailable()
{
    setNotice(AgentNotice::make(AgentTurnRef{std::nullopt, QStringLiteral("Kes")},
                                tr("Kes сейчас недоступен — попробуйте ещё раз"), tr("нет связи")),
              kProgressNoticeSeconds);
}

void AssistantCommands::sendToAgent(const QJsonObject& command)
{
    const auto id = LenientJson::string(command, QLatin1StringView("id"));
    const auto session = LenientJson::string(command, QLatin1StringView("session_id"));
    const auto text = LenientJson::string(command, QLatin1StringView("text"));
    if (!id || !session || !text || text->isEmpty())
        return;
    // A session that names no known folder has no host: typing into any other agent's terminal
    // would send the text, and its Return, where the assistant did not mean it.
    const std::optional<QString> folder = agentFolder(*session);
    const auto host = folder && m_c.agentSender ? m_c.agentSender->hostApp(folder) : std::nullopt;
    // Where the agent's window or tab cannot be known, the send answers so itself: nothing is typed.
    if (!host) {
        qCCritical(lcVoiceLayer) << "send_to_agent: не нашёл окно агента";
        m_c.assistant.actionResult(*id, false, AgentRefusals::sentence(AgentRefusal::NoAgent),
                                   QStringLiteral("NO_HOST_APP"), std::nullopt, std::nullopt);
        return;
    }
    typeIntoAgent(*id, *text, host);
}

// The working folder of the session the assistant names: by the watcher's key or the live
// session's id first, then by the agent's own session id.
std::optional<QString> AssistantCommands::agentFolder(const QString& sessionID) const
{
    if (const std::optional<QString> folder = sessionFolder(sessionID))
        return folder;
    if (!m_c.sessionLogs)
        return std::nullopt;
    for (const AgentSession& candidate : m_c.sessionLogs->sessions()) {
        if (candidate.sessionID == sessionID && candidate.cwd && !candidate.cwd->isEmpty())
            return candidate.cwd;
    }
    return std::nullopt;
}

std::optional<QString> AssistantCommands::sessionFolder(const QString& id) const
{
    if (m_c.sessionLogs) {
        const auto& sessions = m_c.sessionLogs->sessions();
        const auto byKey = sessions.constFind(id);
        if (byKey != sessions.constEnd() && byKey->cwd && !byKey->cwd->isEmpty())
            return byKey->cwd;
    }
    // An agent known only through its hooks has no log in the watcher's table yet.
    if (m_c.liveSessions) {
        for (const LiveAgentSession& live : m_c.liveSessions->sessions()) {
            if (live.id == id && live.cwd && !live.cwd->isEmpty())
                return live.cwd;
        }
    }
    return std::nullopt;
}

QCoro::Task<> AssistantCommands::typeIntoAgent(QString id, QString text,
                                               std::optional<AgentSender::HostApp> host)
{
    QPointer self(this);
    QPointer<AgentSender> sender(m_c.agentSender);
    const quint64 activation = m_activation;
    m_c.model.setSendingToAgent(true);
    // Switched off meanwhile, the companion pastes and presses nothing more, and answers nothing.
    const AgentSender::Sent sent = co_await sender->send(
        text, host, true, [self, activation] { return !self || !self->isCurrent(activation); });
    if (!self)
        co_return;
    m_c.model.setSendingToAgent(false);
    if (!isCurrent(activation))
        co_return;
    const QString name = host->name.isEmpty() ? QStringLiteral("приложение") : host->name;
    // Why nothing was typed, and what the user can do, for Kes to say.
    const auto refused = [&](AgentRefusal fallback) {
        const QString why = AgentRefusals::sentence(sent.refusal.value_or(fallback));
        qCCritical(lcVoiceLayer) << "send_to_agent: не отправил:" << why;
        m_c.assistant.actionResult(id, false, why, QStringLiteral("NO_HOST_APP"), std::nullopt, std::nullopt);
    };
    switch (sent.delivery) {
    case AgentSender::Delivery::NoWindow:
        refused(AgentRefusal::UnknownTab);
        co_return;
    case AgentSender::Delivery::NotInFront:
        refused(AgentRefusal::NotInFront);
        co_return;
    case AgentSender::Delivery::PastedWithoutReturn: {
        // The text is in the agent's prompt: a second send would put it there twice.
        const std::optional<AgentRefusal>& why = sent.refusal;
        const QString detail = QStringLiteral("вставлено в %1, Enter не нажат").arg(name);
        qCCritical(lcVoiceLayer) << "send_to_agent: Enter не нажат";
        m_c.assistant.actionResult(
            id, false, why ? detail + QStringLiteral(": ") + AgentRefusals::sentence(*why) : detail,
            QStringLiteral("NOT_FRONT"), std::nullopt, std::nullopt);
        co_return;
    }
    case AgentSender::Delivery::Stopped:
        co_return;
    case AgentSender::Delivery::Done:
        break;
    }
    m_c.assistant.actionResult(id, true, QStringLiteral("вставлено в %1, Enter нажат").arg(name),
                               std::nullopt, std::nullopt, std::nullopt);
}

// An interface action comes back with the observation the actuator took after it, failed or not;
// a local one is followed by a pause and an observation of the application in front.
QCoro::Task<> AssistantCommands::runAction(QString id, QString action, QJsonObject params)
{
    QPointer self(this);
    QPointer<UIActuator> actuator(m_c.actuator);
    const quint64 activation = m_activation;
    if (actuator && UIActuator::handles(action)) {
        const UIActionResult result = co_await actuator->runAndObserve(action, params, id);
        if (!self || !isCurrent(activation))
            co_return;
        const auto text = [](const QString& value) {
            return value.isEmpty() ? std::nullopt : std::optional(value);
        };
        m_c.assistant.actionResult(id, result.ok, text(result.detail), text(result.error),
                                   result.ok ? std::optional(result.data) : std::nullopt, result.observation);
        co_return;
    }
    const ActionOutcome outcome = co_await m_c.actions.run(action, params);
    if (!self)
        co_return;
    co_await m_c.pause(std::chrono::milliseconds(kActionObservePauseMs));
    if (!self || !isCurrent(activation))
        co_return;
    std::optional<QJsonObject> observation;
    if (actuator) {
        observation = (co_await actuator->observe()).payload(id);
        if (!self || !isCurrent(activation))
            co_return;
    }
    m_c.assistant.actionResult(id, outcome.ok, outcome.detail, outcome.error, outcome.data, observation);
}

QCoro::Task<> AssistantCommands::observeForAssistant(std::optional<QString> id)
{
    QPointer self(this);
    QPointer<UIActuator> actuator(m_c.actuator);
    const quint64 activation = m_activation;
    if (!actuator)
        co_return;
    const UIObservation observation = co_await actuator->observe();
    if (!self || !isCurrent(activation))
        co_return;
    m_c.assistant.observation(observation.payload(id));
}

void AssistantCommands::showStep(const QString& text)
{
    qCDebug(lcVoiceLayer).noquote() << "агент:" << VoiceLogText::masked(text);
    setNotice(
        AgentNotice::make(AgentTurnRef{std::nullopt, m_c.model.agentName().value_or(QStringLiteral("Kes"))},
                          SecretMasker::mask(text), tr("выполняю")),
        0);
}

void AssistantCommands::goToSession(const std::optional<QString>& cwd)
{
    setNotice(std::nullopt, 0);
    if (m_c.agentSender)
        m_c.agentSender->focus(cwd);
}
