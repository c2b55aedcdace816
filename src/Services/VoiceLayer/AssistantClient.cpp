#include "Services/VoiceLayer/AssistantClient.h"

#include "Core/Base/LenientJson.h"
#include "Services/Network/ServerSocket.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonValue>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace {

const QStringList kReplyTypes = {QStringLiteral("speak"), QStringLiteral("ask_confirm"),
                                 QStringLiteral("notice"), QStringLiteral("stop_listening"),
                                 QStringLiteral("error")};

QString stateName(AssistantClient::State state)
{
    switch (state) {
    case AssistantClient::State::Off:
        return QStringLiteral("off");
    case AssistantClient::State::Idle:
        return QStringLiteral("idle");
    case AssistantClient::State::Connecting:
        return QStringLiteral("connecting");
    case AssistantClient::State::Connected:
        return QStringLiteral("connected");
    }
    return {};
}

QString typeOf(const QJsonObject& message)
{
    return LenientJson::string(message, QLatin1StringView("type"), {});
}

} // namespace

AssistantClient::AssistantClient(QString wsBaseURL, AccessTokenProvider token, LanguageProvider language,
                                 QStringList actions, Options options, QObject* parent)
    : QObject(parent), m_wsBaseURL(std::move(wsBaseURL)), m_token(std::move(token)),
      m_language(std::move(language)), m_actions(std::move(actions)), m_options(options), m_sessionID(newID())
{}

AssistantClient::~AssistantClient()
{
    ++m_ticket;
    releaseSocket(QWebSocketProtocol::CloseCodeNormal);
    failAll();
    if (m_connecting)
        m_connecting->resolve(false);
}

QString AssistantClient::newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString AssistantClient::timestamp()
{
    const auto now = QDateTime::currentDateTimeUtc();
    return now.addMSecs(-now.time().msec()).toString(Qt::ISODate);
}

void AssistantClient::setState(State state)
{
    if (state == m_state)
        return;
    qCInfo(lcVoiceLayer).noquote() << "assistant:" << stateName(m_state) << "→" << stateName(state);
    m_state = state;
    emit stateChanged(state);
}

void AssistantClient::start()
{
    close();
    m_sessionID = newID();
    setState(State::Idle);
    [](QPointer<AssistantClient> self) -> QCoro::Task<> {
        if (self)
            co_await self->ensureConnected();
    }(this);
}

void AssistantClient::close()
{
    ++m_ticket;
    if (m_connecting) {
        // The attempt's own coroutine sees the new ticket and opens nothing more.
        m_connecting->resolve(false);
        m_connecting.reset();
    }
    releaseSocket(QWebSocketProtocol::CloseCodeNormal);
    failAll();
    setState(State::Off);
}

QCoro::Task<bool> AssistantClient::ensureConnected()
{
    if (m_state == State::Off)
        co_return false;
    if (m_ready && m_socket)
        co_return true;
    if (m_connecting) {
        const auto attempt = m_connecting;
        co_return co_await attempt->future();
    }
    const auto attempt = std::make_shared<OneShot<bool>>(false);
    m_connecting = attempt;
    QPointer self(this);
    const bool connected = co_await connect(m_ticket);
    attempt->resolve(connected);
    if (self && m_connecting == attempt)
        m_connecting.reset();
    co_return connected;
}

QCoro::Task<bool> AssistantClient::connect(quint64 ticket)
{
    QPointer self(this);
    const QUrl url(m_wsBaseURL + QLatin1StringView(kPath));
    if (!url.isValid() || m_wsBaseURL.isEmpty())
        co_return false;
    const auto token = co_await m_token();
    if (!self || ticket != m_ticket)
        co_return false;

    setState(State::Connecting);
    ServerSocket::Options options;
    options.maxMessageBytes = m_options.maxMessageBytes;
    auto* socket = new ServerSocket(options, this);
    m_socket = socket;
    m_ready = false;
    QObject::connect(socket, &ServerSocket::textReceived, this,
                     [this, socket](const QString& text) { handleText(socket, text); });
    QObject::connect(socket, &ServerSocket::failed, this,
                     [this, socket](const ServerSocketError& error) { handleEnd(socket, error); });
    QObject::connect(socket, &ServerSocket::closed, socket, &QObject::deleteLater);
    socket->open(url, token.value_or(QString()));
    if (!send(hello()))
        co_return false;

    const auto waiter = std::make_shared<OneShot<bool>>(false);
    m_readyWaiter = waiter;
    QTimer::singleShot(m_options.readyTimeoutMs, this, [waiter] { waiter->resolve(false); });
    const bool ready = co_await waiter->future();
    if (!self)
        co_return false;
    if (m_readyWaiter == waiter)
        m_readyWaiter.reset();
    if (ticket != m_ticket)
        co_return false;
    if (!ready) {
        qCCritical(lcVoiceLayer) << "assistant: нет ready";
        drop();
        co_return false;
    }
    setState(State::Connected);
    co_return true;
}

QJsonObject AssistantClient::hello() const
{
    const auto version = QCoreApplication::applicationVersion();
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("hello")},
        {QStringLiteral("id"), newID()},
        {QStringLiteral("session_id"), m_sessionID},
        {QStringLiteral("language"), m_language ? m_language() : QString()},
        {QStringLiteral("client"),
         QJsonObject{{QStringLiteral("app"), QLatin1StringView(kClientApp)},
                     {QStringLiteral("version"), version.isEmpty() ? QStringLiteral("0") : version}}},
        {QStringLiteral("capabilities"),
         QJsonObject{{QStringLiteral("send_to_agent"), true},
                     {QStringLiteral("focus_window"), true},
                     {QStringLiteral("actions"), QJsonArray::fromStringList(m_actions)},
                     {QStringLiteral("observe"), true}}},
    };
}

void AssistantClient::handleText(ServerSocket* socket, const QString& text)
{
    if (socket != m_socket)
        return;
    const auto message = LenientJson::object(text);
    if (message)
        handle(*message);
}

void AssistantClient::handleEnd(ServerSocket* socket, const ServerSocketError& error)
{
    if (socket != m_socket)
        return;
    qCInfo(lcVoiceLayer).noquote() << "assistant: соединение закрыто —" << error.text();
    drop();
}

void AssistantClient::handle(const QJsonObject& message)
{
    const auto type = typeOf(message);
    if (type == QLatin1StringView("ready")) {
        m_ready = true;
        qCInfo(lcVoiceLayer) << "assistant: ready, resumed="
                             << LenientJson::boolean(message, QLatin1StringView("resumed")).value_or(false);
        if (m_readyWaiter)
            std::exchange(m_readyWaiter, nullptr)->resolve(true);
        if (m_liveSessions) {
            send(QJsonObject{{QStringLiteral("type"), QStringLiteral("sessions")},
                             {QStringLiteral("id"), newID()},
                             {QStringLiteral("sessions"), *m_liveSessions}});
        }
        return;
    }
    const auto replyTo = LenientJson::string(message, QLatin1StringView("reply_to"));
    if (replyTo && m_waiters.contains(*replyTo) && kReplyTypes.contains(type)) {
        emit answerArrived();
        resolve(*replyTo, message);
        if (type == QLatin1StringView("notice") || type == QLatin1StringView("stop_listening")) {
            emit command(message);
        }
        return;
    }
    if (type == QLatin1StringView("error")) {
        qCCritical(lcVoiceLayer).noquote()
            << "assistant: ошибка"
            << LenientJson::string(message, QLatin1StringView("code"), QStringLiteral("?"));
        if (!m_ready && m_readyWaiter)
            std::exchange(m_readyWaiter, nullptr)->resolve(false);
        return;
    }
    emit command(message);
}

bool AssistantClient::send(const QJsonObject& message)
{
    if (!m_socket || m_state == State::Off)
        return false;
    if (m_socket->sendJson(message))
        return true;
    qCCritical(lcVoiceLayer) << "assistant: не отправить — сокет закрывается";
    drop();
    return false;
}

void AssistantClient::drop()
{
    releaseSocket(QWebSocketProtocol::CloseCodeGoingAway);
    failAll();
    if (m_state != State::Off)
        setState(State::Idle);
}

void AssistantClient::releaseSocket(QWebSocketProtocol::CloseCode code)
{
    m_ready = false;
    if (!m_socket)
        return;
    ServerSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->close(code);
}

void AssistantClient::failAll()
{
    const auto waiters = std::exchange(m_waiters, {});
    for (const auto& waiter : waiters)
        waiter->resolve(std::nullopt);
    if (m_readyWaiter)
        std::exchange(m_readyWaiter, nullptr)->resolve(false);
}

void AssistantClient::resolve(const QString& id, std::optional<QJsonObject> message)
{
    const auto waiter = m_waiters.take(id);
    if (waiter)
        waiter->resolve(std::move(message));
}

QCoro::Task<AssistantReply> AssistantClient::utterance(QString text, QJsonObject focus,
                                                       std::optional<QJsonObject> agentSession,
                                                       QString window)
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("utterance")},
                        {QStringLiteral("text"), text},
                        {QStringLiteral("focus"), focus},
                        {QStringLiteral("window"), window}};
    if (agentSession)
        message.insert(QStringLiteral("agent_session"), *agentSession);
    const auto answer = co_await request(std::move(message));
    if (answer && typeOf(*answer) == QLatin1StringView("error")) {
        if (const auto code = LenientJson::string(*answer, QLatin1StringView("code")))
            qCCritical(lcVoiceLayer).noquote() << "assistant:" << *code;
    }
    co_return AssistantReply::from(answer);
}

QCoro::Task<std::optional<QJsonObject>> AssistantClient::request(QJsonObject message)
{
    QPointer self(this);
    const auto id = newID();
    message.insert(QStringLiteral("id"), id);
    message.insert(QStringLiteral("ts"), timestamp());
    if (!co_await ensureConnected() || !self)
        co_return std::nullopt;

    QElapsedTimer clock;
    clock.start();
    const auto waiter = std::make_shared<ReplyWaiter>(std::nullopt);
    m_waiters.insert(id, waiter);
    QTimer::singleShot(m_options.replyTimeoutMs, this, [this, id] { resolve(id, std::nullopt); });
    if (!send(message))
        resolve(id, std::nullopt);
    const auto answer = co_await waiter->future();
    const auto answerType = answer ? LenientJson::string(*answer, QLatin1StringView("type")) : std::nullopt;
    qCInfo(lcVoiceLayer).noquote() << QStringLiteral("assistant %1: %2 за %3 с")
                                          .arg(typeOf(message),
                                               answerType.value_or(QStringLiteral("нет ответа")))
                                          .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 2);
    co_return answer;
}

void AssistantClient::postEvent(QJsonObject message)
{
    message.insert(QStringLiteral("id"), newID());
    message.insert(QStringLiteral("ts"), timestamp());
    sendEvent(std::move(message));
}

QCoro::Task<> AssistantClient::sendEvent(QJsonObject message)
{
    QPointer self(this);
    if (co_await ensureConnected() && self)
        send(message);
}

void AssistantClient::agentTurn(const QString& sessionID, const QString& project, const QString& text,
                                const QStringList& activity, bool inFocus)
{
    postEvent(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("agent_turn")},
        {QStringLiteral("session"), QJsonObject{{QStringLiteral("id"), sessionID},
                                                {QStringLiteral("project"), project},
                                                {QStringLiteral("agent"), QStringLiteral("claude-code")}}},
        {QStringLiteral("text"), text},
        {QStringLiteral("activity"), QJsonArray::fromStringList(activity)},
        {QStringLiteral("in_focus"), inFocus}});
}

void AssistantClient::sessions(const QJsonArray& sessions)
{
    m_liveSessions = sessions;
    postEvent(QJsonObject{{QStringLiteral("type"), QStringLiteral("sessions")},
                          {QStringLiteral("sessions"), sessions}});
}

void AssistantClient::activity(bool typing, bool speaking)
{
    postEvent(QJsonObject{{QStringLiteral("type"), QStringLiteral("activity")},
                          {QStringLiteral("typing"), typing},
                          {QStringLiteral("speaking"), speaking}});
}

void AssistantClient::focus(const std::optional<QString>& app, const std::optional<QString>& bundleID,
                            const std::optional<QString>& windowTitle,
                            const std::optional<QString>& contextKey,
                            const std::optional<QString>& agentSessionID)
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("focus")}};
    const auto put = [&message](const char* key, const std::optional<QString>& value) {
        if (value)
            message.insert(QLatin1StringView(key), *value);
    };
    put("app", app);
    put("bundle_id", bundleID);
    put("window_title", windowTitle);
    put("context_key", contextKey);
    message.insert(QStringLiteral("agent_session_id"),
                   agentSessionID ? QJsonValue(*agentSessionID) : QJsonValue(QJsonValue::Null));
    postEvent(std::move(message));
}

void AssistantClient::speechDone(const QString& replyTo, bool interrupted)
{
    postEvent(QJsonObject{{QStringLiteral("type"), QStringLiteral("speech_done")},
                          {QStringLiteral("reply_to"), replyTo},
                          {QStringLiteral("interrupted"), interrupted}});
}

void AssistantClient::cancelConfirm()
{
    send(QJsonObject{{QStringLiteral("type"), QStringLiteral("control")},
                     {QStringLiteral("id"), newID()},
                     {QStringLiteral("action"), QStringLiteral("cancel_confirm")}});
}

void AssistantClient::actionResult(const QString& replyTo, bool ok, const std::optional<QString>& detail,
                                   const std::optional<QString>& error,
                                   const std::optional<QJsonObject>& data,
                                   const std::optional<QJsonObject>& observation)
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("action_result")},
                        {QStringLiteral("id"), newID()},
                        {QStringLiteral("ts"), timestamp()},
                        {QStringLiteral("reply_to"), replyTo},
                        {QStringLiteral("ok"), ok}};
    if (detail)
        message.insert(QStringLiteral("detail"), *detail);
    if (error)
        message.insert(QStringLiteral("error"), *error);
    if (data)
        message.insert(QStringLiteral("data"), *data);
    if (observation)
        message.insert(QStringLiteral("observation"), *observation);
    send(message);
}

void AssistantClient::observation(const QJsonObject& observation)
{
    send(observation);
}
