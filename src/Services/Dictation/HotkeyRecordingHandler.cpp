#include "Services/Dictation/HotkeyRecordingHandler.h"

#include "Core/Base/LogCategory.h"
#include "Platform/UserDefaults.h"
#include "Services/Recording/SpeechRecordingService.h"

KESTRO_LOGGING_CATEGORY(lcHotkeyHandler, "HotkeyHandler")

HotkeyRecordingHandler::HotkeyRecordingHandler(HotkeyMonitoring& hotkeyMonitor,
                                               RecordingStateControlling& stateController,
                                               MeetingIndicating& meetingIndicator,
                                               SelectedTextCapturing& selectedText, UserDefaults& defaults,
                                               QObject* parent)
    : QObject(parent), m_hotkeyMonitor(hotkeyMonitor), m_stateController(stateController),
      m_meetingIndicator(meetingIndicator), m_selectedText(selectedText), m_defaults(defaults)
{}

void HotkeyRecordingHandler::attach(DictationSettings* settings, SpeechRecordingService* speech,
                                    OptionalStringSource captureBrowserName,
                                    OptionalStringSource captureAppBundleID,
                                    std::function<void()> onBubbleReset,
                                    RecordingFinishedHandler* recordingFinishedHandler)
{
    m_attachment = Attachment{settings,
                              speech,
                              std::move(captureBrowserName),
                              std::move(captureAppBundleID),
                              std::move(onBubbleReset),
                              recordingFinishedHandler};
    arm();
    disconnect(m_keyCodeSubscription);
    disconnect(m_flagsSubscription);
    // Every assignment of either setting re-arms once, on a later turn of the event loop.
    m_keyCodeSubscription = connect(settings, &DictationSettings::pushToTalkKeyCodeChanged, this,
                                    &HotkeyRecordingHandler::rearmAfterSettingsChange, Qt::QueuedConnection);
    m_flagsSubscription = connect(settings, &DictationSettings::pushToTalkUsesFlagsChangedChanged, this,
                                  &HotkeyRecordingHandler::rearmAfterSettingsChange, Qt::QueuedConnection);
}

void HotkeyRecordingHandler::restart()
{
    if (m_attachment) {
        arm();
    }
}

void HotkeyRecordingHandler::setSuspended(bool suspended)
{
    m_isSuspended = suspended;
    if (suspended) {
        dropHeldAudio();
        dropPress();
    }
}

void HotkeyRecordingHandler::dropPress()
{
    if (!m_isHotkeyDown) {
        return;
    }
    m_isHotkeyDown = false;
    m_presses.next();
    const PressContext press = std::exchange(m_press, PressContext{});
    if (press.recordingStarted && m_attachment && m_attachment->speech) {
        m_attachment->speech->discardRecording();
    }
    qCInfo(lcHotkeyHandler, "HotkeyHandler: the press in progress was dropped");
}

void HotkeyRecordingHandler::rearmAfterSettingsChange()
{
    m_hotkeyMonitor.stop();
    restart();
}

void HotkeyRecordingHandler::arm()
{
    if (!m_defaults.boolValue(QStringLiteral("isSetupComplete"), false) || m_isSuspended) {
        return;
    }
    if (!m_attachment->settings) {
        return;
    }
    QPointer self(this);
    HotkeyMonitoring::Callbacks callbacks;
    callbacks.onKeyDown = [self] {
        if (self) {
            self->holdAudio();
        }
    };
    callbacks.onDown = [self] {
        if (self) {
            self->handlePress();
        }
    };
    callbacks.onUp = [self] {
        if (self) {
            self->handleRelease();
        }
    };
    callbacks.onPressDropped = [self] {
        if (self) {
            self->dropHeldAudio();
        }
    };
    m_hotkeyMonitor.start(m_attachment->settings->pushToTalkKeyCode(),
                          m_attachment->settings->pushToTalkUsesFlagsChanged(), std::move(callbacks));
}

bool HotkeyRecordingHandler::mayDictate() const
{
    return !m_isSuspended && !m_meetingIndicator.isActive() && m_attachment && m_attachment->speech &&
           m_attachment->settings;
}

void HotkeyRecordingHandler::holdAudio()
{
    if (mayDictate()) {
        m_attachment->speech->holdCapture();
    }
}

void HotkeyRecordingHandler::dropHeldAudio()
{
    if (m_attachment && m_attachment->speech) {
        m_attachment->speech->dropHeldCapture();
    }
}

QCoro::Task<> HotkeyRecordingHandler::handlePress()
{
    if (!mayDictate()) {
        dropHeldAudio();
        co_return;
    }
    QPointer self(this);
    const Attachment attachment = *m_attachment;
    if (attachment.onBubbleReset) {
        attachment.onBubbleReset();
    }
    m_stateController.clearStopRecordingAction();
    m_isHotkeyDown = true;
    const Generation::Ticket ticket = m_presses.next();
    m_press = PressContext{ticket, {}, {}, {}, {}, false};
    if (attachment.speech->isRecording()) {
        // A recording started elsewhere (the bubble): it ends here and its text is dropped.
        attachment.speech->discardRecording();
    }
    // The microphone listens from the press on (held since the key went down, or from now): what
    // is said while the selection and the token are fetched goes out first.
    attachment.speech->holdCapture();
    m_stateController.startRecording(false);
    const std::optional<QString> browserName =
        attachment.captureBrowserName ? attachment.captureBrowserName() : std::nullopt;
    const std::optional<QString> appBundleID =
        attachment.captureAppBundleID ? attachment.captureAppBundleID() : std::nullopt;

    const std::optional<QString> selected = co_await m_selectedText.capture();
    if (!self || !m_presses.isCurrent(ticket) || !attachment.speech) {
        co_return;
    }
    qCInfo(lcHotkeyHandler, "HotkeyHandler: captured selectedText=%s chars",
           selected ? qUtf8Printable(QString::number(selected->size())) : "nil");
    if (!m_isHotkeyDown) {
        // Released while the selection was read: that release has been handed over already.
        m_stateController.dismiss();
        co_return;
    }
    m_press.selectedText = selected;
    m_press.browserName = browserName;
    m_press.appBundleID = appBundleID;
    attachment.speech->prepareNewRecordingSession();
    m_press.startStamp.emplace();
    m_press.startStamp->start();

    QString token;
    if (attachment.finishedHandler && attachment.finishedHandler->auth) {
        token = (co_await attachment.finishedHandler->auth()).value_or(QString());
        if (!self || !attachment.speech) {
            co_return;
        }
    }
    if (!m_presses.isCurrent(ticket)) {
        // A newer press has taken over the overlay and starts its own recording.
        co_return;
    }
    if (!m_isHotkeyDown) {
        attachment.speech->dropHeldCapture();
        m_stateController.dismiss();
        co_return;
    }
    attachment.speech->startRecording(token, attachment.settings->transcriptionLanguageID());
    m_press.recordingStarted = attachment.speech->isRecording();
}

QCoro::Task<> HotkeyRecordingHandler::handleRelease()
{
    QPointer self(this);
    m_isHotkeyDown = false;
    if (!m_attachment) {
        co_return;
    }
    const Attachment attachment = *m_attachment;
    PressContext press = std::exchange(m_press, PressContext{});
    if (m_meetingIndicator.isActive() && !press.startStamp) {
        co_return;
    }
    const int duration = press.startStamp ? int(press.startStamp->elapsed() / 1000) : 0;
    if (!attachment.speech || !attachment.finishedHandler) {
        co_return;
    }
    // A microphone whose audio runs late is heard to the end of the press first.
    const QString stopped = co_await attachment.speech->finishRecording();
    if (!self || !attachment.finishedHandler) {
        co_return;
    }
    const QString rawText = press.recordingStarted ? stopped : QString();
    const bool skipAppStyle = m_stateController.isAppStyleDisabled();
    co_await attachment.finishedHandler->handle(rawText, duration, press.selectedText, press.browserName,
                                                press.appBundleID, skipAppStyle);
}
