#include "Services/VoiceLayer/SpeechPlayer.h"

#include "Core/Base/PauseFor.h"
#include "Platform/SpeechOutput.h"
#include "Services/Network/ServerSocket.h"
#include "Services/VoiceLayer/SpeechStreamFrame.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

#include <QJsonObject>
#include <QUrl>

// One speak(): its socket, whether audio arrived, and how its exchange ended.
struct SpeechPlayer::Call
{
    quint32 generation = 0;
    QPointer<ServerSocket> socket;
    QElapsedTimer requested;
    QElapsedTimer firstAudio;
    bool hadAudio = false;
    // Whether this call told the output its rate: the output is shared with the desktop voice.
    bool rateSet = false;
    bool stopped = false;
    OneShot<bool> exchangeEnded{false};
};

namespace {

QString stateName(SpeechPlayer::State state)
{
    switch (state) {
    case SpeechPlayer::State::Idle:
        return QStringLiteral("idle");
    case SpeechPlayer::State::Receiving:
        return QStringLiteral("receiving");
    case SpeechPlayer::State::Draining:
        return QStringLiteral("draining");
    }
    return {};
}

} // namespace

SpeechPlayer::SpeechPlayer(QString wsBaseURL, SpeechOutput& output, QObject* parent)
    : QObject(parent), m_wsBaseURL(std::move(wsBaseURL)), m_output(output)
{}

SpeechPlayer::~SpeechPlayer()
{
    stop();
}

void SpeechPlayer::setState(State state)
{
    if (state == m_state)
        return;
    qCDebug(lcVoiceLayer).noquote() << "speak:" << stateName(m_state) << "→" << stateName(state);
    m_state = state;
    emit stateChanged(state);
}

qint64 SpeechPlayer::played() const
{
    const quint64 value = m_played->load();
    if (quint32(value >> 32) != m_generation)
        return 0;
    return qint64(value & 0xFFFFFFFFULL);
}

void SpeechPlayer::resetCounts()
{
    m_scheduled = 0;
    m_scheduledSeconds = 0;
    m_played->store(quint64(m_generation) << 32);
}

void SpeechPlayer::stop()
{
    if (m_call) {
        const auto call = std::exchange(m_call, nullptr);
        call->stopped = true;
        if (call->socket)
            call->socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        call->exchangeEnded.resolve(false);
    }
    if (played() < m_scheduled)
        m_output.stop();
    resetCounts();
    setState(State::Idle);
}

QCoro::Task<bool> SpeechPlayer::speak(QString text, QString token)
{
    stop();
    QPointer self(this);
    ++m_generation;
    resetCounts();
    const QUrl url(m_wsBaseURL + QLatin1StringView(kPath));
    if (m_wsBaseURL.isEmpty() || !url.isValid())
        co_return false;

    const auto call = std::make_shared<Call>();
    call->generation = m_generation;
    m_call = call;
    ServerSocket::Options options;
    options.maxMessageBytes = kMaxMessageBytes;
    auto* socket = new ServerSocket(options, this);
    call->socket = socket;
    connect(socket, &ServerSocket::textReceived, this, [this, call](const QString& frame) {
        // Nothing is read once the exchange has ended ("done", "error", stop()).
        if (!call->exchangeEnded.isResolved())
            handleFrame(call, SpeechStreamFrame::read(frame));
    });
    connect(socket, &ServerSocket::failed, this, [call] { call->exchangeEnded.resolve(false); });
    connect(socket, &ServerSocket::closed, this, [call] { call->exchangeEnded.resolve(false); });
    connect(socket, &ServerSocket::closed, socket, &QObject::deleteLater);
    socket->open(url, token);
    if (!socket->sendJson(
            QJsonObject{{QStringLiteral("type"), QStringLiteral("speak")}, {QStringLiteral("text"), text}})) {
        qCCritical(lcVoiceLayer) << "speak: не отправить текст — сокет закрыт";
        co_return false;
    }
    call->requested.start();
    setState(State::Receiving);

    co_await call->exchangeEnded.future();
    if (!self)
        co_return call->hadAudio;
    if (call->socket)
        call->socket->close(call->stopped ? QWebSocketProtocol::CloseCodeGoingAway
                                          : QWebSocketProtocol::CloseCodeNormal);
    if (!call->hadAudio || call->stopped) {
        if (m_call == call) {
            m_call.reset();
            setState(State::Idle);
        }
        co_return call->hadAudio;
    }
    setState(State::Draining);
    co_await drain(call);
    if (self && m_call == call) {
        m_call.reset();
        setState(State::Idle);
    }
    co_return true;
}

void SpeechPlayer::handleFrame(const std::shared_ptr<Call>& call, const SpeechStreamFrame& frame)
{
    switch (frame.kind) {
    case SpeechStreamFrame::Kind::ignored:
        return;
    case SpeechStreamFrame::Kind::start:
        m_sampleRate = frame.sampleRate;
        m_output.setSampleRate(frame.sampleRate);
        call->rateSet = true;
        return;
    case SpeechStreamFrame::Kind::audio:
        if (!call->hadAudio) {
            call->hadAudio = true;
            call->firstAudio.start();
            qCInfo(lcVoiceLayer).noquote() << QStringLiteral("speak: первый звук через %1 с после запроса")
                                                  .arg(double(call->requested.elapsed()) / 1000.0, 0, 'f', 2);
            emit firstAudio();
        }
        // Without a "start" of its own, a speech plays at the rate of the one before it.
        if (!call->rateSet) {
            m_output.setSampleRate(m_sampleRate);
            call->rateSet = true;
        }
        schedule(frame.audio);
        return;
    case SpeechStreamFrame::Kind::done:
        call->exchangeEnded.resolve(true);
        return;
    case SpeechStreamFrame::Kind::error:
        qCCritical(lcVoiceLayer).noquote() << "speak: ошибка сервера" << frame.code;
        call->exchangeEnded.resolve(false);
        return;
    }
}

void SpeechPlayer::schedule(const QByteArray& chunk)
{
    const qsizetype frames = chunk.size() / 2;
    if (frames == 0)
        return;
    ++m_scheduled;
    m_scheduledSeconds += double(frames) / m_sampleRate;
    const quint32 generation = m_generation;
    m_output.play(chunk, [counter = m_played, generation] {
        quint64 value = counter->load();
        while (quint32(value >> 32) == generation && !counter->compare_exchange_weak(value, value + 1)) {
        }
    });
}

QCoro::Task<> SpeechPlayer::drain(std::shared_ptr<Call> call)
{
    QPointer self(this);
    // Counted from the first audio: everything scheduled, plus the margin.
    const double limitSeconds = m_scheduledSeconds + kDrainMarginSeconds;
    const auto deadlineMs = qint64(limitSeconds * 1000.0);
    while (self && !call->stopped && m_call == call && played() < m_scheduled &&
           call->firstAudio.elapsed() < deadlineMs)
        co_await pauseFor(std::chrono::milliseconds(kDrainPollMs));
    if (self && !call->stopped && m_call == call && played() < m_scheduled) {
        qCCritical(lcVoiceLayer).noquote()
            << QStringLiteral("speak: звук не доиграл до конца за %1 с — продолжаю")
                   .arg(limitSeconds, 0, 'f', 1);
    }
}
