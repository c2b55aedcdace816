#pragma once

#include "Core/Base/Generation.h"
#include "Core/Base/Scheduler.h"
#include "Models/Indicator/OverlayErrorAction.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Services/IndicatorControl/TranscriptPasting.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Clipboard;

// Drives the overlay through one dictation: listening, transcribing, processing, then done, a result
// or an error, and hidden. Owns the process's one overlay model. Main thread only.
//
// A timed hide belongs to the show that started it: any later operation of this controller makes
// it stale, so a timer left over from an earlier result, error or done state never hides a newer
// one. A timer also does nothing once the state has moved on to another kind (for instance through
// the window controller's bubble).
class RecordingStateController : public QObject
{
    Q_OBJECT

public:
    using FocusedAppProvider = std::function<std::optional<OverlayApp>()>;
    // Runs the callable after the delay on the main thread unless the context is gone by then.

    static constexpr std::chrono::milliseconds kDoneHideDelay{1500};

    explicit RecordingStateController(Clipboard& clipboard, QObject* parent = nullptr);
    RecordingStateController(Clipboard& clipboard, Scheduler scheduler, QObject* parent = nullptr);

    RecordingOverlayModel& model() { return m_model; }
    bool isAppStyleDisabled() const { return m_model.appStyleDisabled(); }

    void setFocusedAppProvider(FocusedAppProvider provider) { m_focusedAppProvider = std::move(provider); }

    void startRecording(bool clickActivated = false);
    // The whole running transcript so far. Taken only while listening or transcribing.
    void transcriptReceived(const QString& text);
    void processingStarted(const std::optional<QString>& finalText);
    void pasteAndDismiss(const QString& text, TranscriptPasting& useCase);
    // autoDismissAfter in seconds; none, a negative or a non-finite value means no timer.
    void showResult(const QString& text, std::optional<double> autoDismissAfter,
                    bool disableAutoClose = false, const std::optional<QString>& icon = std::nullopt,
                    const std::optional<QString>& openTitle = std::nullopt,
                    RecordingOverlayModel::Action onOpen = {});
    void showError(const OverlayError& error, std::optional<double> autoDismissAfter);
    void dismiss();

Q_SIGNALS:
    // A button of the error card was pressed; the card hides once the receivers have run.
    void errorActionChosen(const OverlayErrorAction& action);

private:
    void answerPanelButtons();
    void hideAfter(std::optional<double> seconds, OverlayState::Kind expected);
    void hideLater(std::chrono::milliseconds delay, OverlayState::Kind expected,
                   std::function<void()> before);
    void setState(const OverlayState& state);

    Clipboard& m_clipboard;
    Scheduler m_scheduler;
    RecordingOverlayModel m_model;
    FocusedAppProvider m_focusedAppProvider;
    Generation m_shows;
};
