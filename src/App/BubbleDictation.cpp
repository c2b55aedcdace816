#include "App/BubbleDictation.h"

#include "App/DictationSettingsAdapter.h"
#include "Core/Base/LogCategory.h"
#include "Services/Auth/AuthService.h"
#include "Services/Dictation/RecordingFinishedHandler.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "Services/IndicatorControl/RecordingStateController.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Services/System/ApplicationIdentity.h"
#include "Services/System/BrowserDetection.h"
#include "Services/TextTransform/AgentSelectedTextCapturer.h"

#include <QCoroSignal>
#include <QTimer>

#include <utility>

KESTRO_LOGGING_CATEGORY(lcBubbleDictation, "Coordinator")

namespace {

void stopSoon(const QPointer<SpeechRecordingService>& speech)
{
    QTimer::singleShot(0, speech, [speech] { speech->stopRecording(); });
}

} // namespace

BubbleDictation::BubbleDictation(Parts parts, QObject* parent) : QObject(parent), m_parts(parts) {}

void BubbleDictation::attach(SpeechRecordingService* speech, AuthService* auth,
                             const DictationSettingsAdapter* settings)
{
    m_speech = speech;
    m_auth = auth;
    m_settings = settings;
    followRecordingFlag();
}

void BubbleDictation::start()
{
    QCoro::connect(run(), this, [] {});
}

void BubbleDictation::supersede()
{
    m_isRecording = false;
    m_starts.invalidate();
}

bool BubbleDictation::canStart() const
{
    return m_speech && m_auth && m_settings && !m_suppressed && !m_parts.meetingIndicator.isActive();
}

QCoro::Task<> BubbleDictation::run()
{
    if (!canStart()) {
        co_return;
    }
    QPointer self(this);
    const Generation::Ticket ticket = m_starts.next();
    RecordingStateController& stateController = m_parts.stateController;
    stateController.startRecording(true);
    m_isRecording = false;
    stateController.model().onStopRecording = {};
    if (m_speech->isRecording()) {
        QTimer::singleShot(0, m_speech, [speech = m_speech] { speech->discardRecording(); });
    }
    m_capturedBrowserName = BrowserDetection::frontmostBrowserName(m_parts.activeWindow);
    m_capturedAppBundleID = ApplicationIdentity::frontmost(m_parts.activeWindow);
    std::optional<QString> selected = co_await m_parts.selectedText.capture();
    if (!self || !m_starts.isCurrent(ticket)) {
        co_return;
    }
    m_capturedSelectedText = std::move(selected);
    m_speech->prepareNewRecordingSession();
    m_recordingStartDate.emplace();
    m_recordingStartDate->start();
    const AccessTokenProvider tokens = m_auth ? m_auth->tokenProvider() : AccessTokenProvider();
    const std::optional<QString> token = tokens ? co_await tokens() : std::nullopt;
    if (!self || !m_starts.isCurrent(ticket) || !canStart() || m_speech->isRecording()) {
        qCInfo(lcBubbleDictation) << "A bubble dictation was superseded before it started";
        co_return;
    }
    m_isRecording = true;
    stateController.model().onStopRecording = [self] {
        if (self) {
            self->stopFromCapsule();
        }
    };
    m_speech->startRecording(token.value_or(QString()), m_settings->transcriptionLanguageID());
    if (!m_speech->isRecording()) {
        m_isRecording = false;
        stateController.model().onStopRecording = {};
    }
}

void BubbleDictation::stopFromCapsule()
{
    if (m_speech) {
        stopSoon(m_speech);
    }
}

// Pairs each recording flag with the one before it (seeded with true) before the queue hop, so a
// fall is seen even when the rise and the fall come in one turn of the event loop. A fall counts
// as the end of a bubble dictation only when one was under way as the flag fell: the seeded pair
// delivered after subscribing never ends a bubble dictation that started in the meantime.
void BubbleDictation::followRecordingFlag()
{
    disconnect(m_isRecordingSubscription);
    if (!m_speech) {
        return;
    }
    m_lastIsRecording = true;
    auto deliver = [this](bool value) {
        const bool fell = std::exchange(m_lastIsRecording, value) && !value;
        const bool duringBubble = m_isRecording;
        QMetaObject::invokeMethod(
            this,
            [this, fell, duringBubble] {
                if (fell && duringBubble && m_isRecording) {
                    m_isRecording = false;
                    QCoro::connect(handleFinished(), this, [] {});
                }
            },
            Qt::QueuedConnection);
    };
    deliver(m_speech->isRecording());
    m_isRecordingSubscription =
        connect(m_speech, &SpeechRecordingService::isRecordingChanged, this, deliver, Qt::DirectConnection);
}

QCoro::Task<> BubbleDictation::handleFinished()
{
    if (!m_speech) {
        co_return;
    }
    m_parts.stateController.model().onStopRecording = {};
    const qint64 elapsedMs = m_recordingStartDate ? m_recordingStartDate->elapsed() : 0;
    const int duration = int(elapsedMs / 1000);
    const QString text = m_speech->transcript();
    m_recordingStartDate.reset();
    std::optional<QString> selected = std::exchange(m_capturedSelectedText, std::nullopt);
    std::optional<QString> browser = std::exchange(m_capturedBrowserName, std::nullopt);
    std::optional<QString> bundleID = std::exchange(m_capturedAppBundleID, std::nullopt);
    co_await m_parts.finishedHandler.handle(text, duration, std::move(selected), std::move(browser),
                                            std::move(bundleID),
                                            m_parts.stateController.isAppStyleDisabled());
}
