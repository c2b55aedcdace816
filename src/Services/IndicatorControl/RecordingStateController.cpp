#include "Services/IndicatorControl/RecordingStateController.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Clipboard.h"

#include <QPointer>

#include <cmath>
#include <limits>

KESTRO_LOGGING_CATEGORY(lcOverlayState, "OverlayState")

namespace {

// The kind's name for the log; the texts a state carries are never logged.
const char* kindName(OverlayState::Kind kind)
{
    switch (kind) {
    case OverlayState::Kind::Transcribing:
        return "transcribing";
    case OverlayState::Kind::Result:
        return "result";
    case OverlayState::Kind::Error:
        return "error";
    case OverlayState::Kind::Hidden:
        return "hidden";
    case OverlayState::Kind::Bubble:
        return "bubble";
    case OverlayState::Kind::Listening:
        return "listening";
    case OverlayState::Kind::Processing:
        return "processing";
    case OverlayState::Kind::Done:
        return "done";
    }
    return "unknown";
}

// The longest delay a timer takes; a longer one would overflow its milliseconds.
constexpr double kLongestDelaySeconds = std::numeric_limits<int>::max() / 1000.0;

} // namespace

RecordingStateController::RecordingStateController(Clipboard& clipboard, QObject* parent)
    : RecordingStateController(clipboard, timerScheduler(), parent)
{}

RecordingStateController::RecordingStateController(Clipboard& clipboard, Scheduler scheduler, QObject* parent)
    : QObject(parent), m_clipboard(clipboard), m_scheduler(std::move(scheduler))
{
    answerPanelButtons();
}

void RecordingStateController::answerPanelButtons()
{
    connect(&m_model, &RecordingOverlayModel::copyResultRequested, this, [this] {
        const OverlayState state = m_model.state();
        if (state.is(OverlayState::Kind::Result)) {
            m_clipboard.setText(state.text());
        }
        setState(OverlayState::hidden());
    });
    connect(&m_model, &RecordingOverlayModel::closeResultRequested, this,
            [this] { setState(OverlayState::hidden()); });
    connect(&m_model, &RecordingOverlayModel::errorActionRequested, this,
            [this](const OverlayErrorAction& action) {
                QPointer self(this);
                Q_EMIT errorActionChosen(action);
                if (self) {
                    setState(OverlayState::hidden());
                }
            });
}

void RecordingStateController::startRecording(bool clickActivated)
{
    m_model.setIsClickActivated(clickActivated);
    m_model.setIsSessionReady(false);
    m_model.setLastTranscriptText(QString());
    m_model.setDetectedCommand(std::nullopt);
    m_model.setFocusedApp(m_focusedAppProvider ? m_focusedAppProvider() : std::nullopt);
    setState(OverlayState::listening());
}

void RecordingStateController::transcriptReceived(const QString& text)
{
    const OverlayState::Kind kind = m_model.state().kind();
    if (kind != OverlayState::Kind::Listening && kind != OverlayState::Kind::Transcribing) {
        return;
    }
    if (text.isEmpty()) {
        setState(OverlayState::listening());
        return;
    }
    m_model.setLastTranscriptText(text);
    setState(OverlayState::transcribing(text));
}

void RecordingStateController::processingStarted(const std::optional<QString>& finalText)
{
    if (finalText && !finalText->isEmpty()) {
        m_model.setLastTranscriptText(*finalText);
    }
    setState(OverlayState::processing());
}

void RecordingStateController::pasteAndDismiss(const QString& text, TranscriptPasting& useCase)
{
    useCase.pasteTranscript(text);
    setState(OverlayState::done());
    hideLater(kDoneHideDelay, OverlayState::Kind::Done, [this] { m_model.assignFocusedApp(std::nullopt); });
}

void RecordingStateController::showResult(const QString& text, std::optional<double> autoDismissAfter,
                                          bool disableAutoClose, const std::optional<QString>& icon,
                                          const std::optional<QString>& openTitle,
                                          RecordingOverlayModel::Action onOpen)
{
    m_model.onOpenResult = std::move(onOpen);
    m_model.openResultTitle = openTitle.value_or(tr("Открыть"));
    m_model.resultIcon = icon;
    m_model.disableAutoClose = disableAutoClose;
    setState(OverlayState::result(text));
    hideAfter(autoDismissAfter, OverlayState::Kind::Result);
}

void RecordingStateController::showError(const OverlayError& error, std::optional<double> autoDismissAfter)
{
    setState(OverlayState::error(error));
    hideAfter(autoDismissAfter, OverlayState::Kind::Error);
}

void RecordingStateController::dismiss()
{
    m_model.resultIcon.reset();
    m_model.onOpenResult = nullptr;
    m_model.disableAutoClose = false;
    m_model.setLastTranscriptText(QString());
    m_model.setDetectedCommand(std::nullopt);
    m_model.assignFocusedApp(std::nullopt);
    m_model.setAppStyleDisabled(false);
    setState(OverlayState::hidden());
}

void RecordingStateController::hideAfter(std::optional<double> seconds, OverlayState::Kind expected)
{
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) {
        return;
    }
    const double clamped = std::min(*seconds, kLongestDelaySeconds);
    hideLater(std::chrono::milliseconds(static_cast<qint64>(clamped * 1000.0)), expected, {});
}

void RecordingStateController::hideLater(std::chrono::milliseconds delay, OverlayState::Kind expected,
                                         std::function<void()> before)
{
    const Generation::Ticket ticket = m_shows.current();
    QPointer self(this);
    m_scheduler(delay, this, [self, ticket, expected, before = std::move(before)] {
        if (!self || !self->m_shows.isCurrent(ticket) || !self->m_model.state().is(expected)) {
            return;
        }
        if (before) {
            before();
        }
        self->setState(OverlayState::hidden());
    });
}

void RecordingStateController::setState(const OverlayState& state)
{
    m_shows.next();
    // One line per change of kind: a growing transcript is not a new state.
    if (state.kind() != m_model.state().kind()) {
        qCInfo(lcOverlayState).noquote() << "overlay" << kindName(state.kind());
    }
    m_model.setState(state);
}
