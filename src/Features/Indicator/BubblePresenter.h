#pragma once

#include "Core/Base/Generation.h"
#include "Core/Base/Scheduler.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class OverlayState;
class OverlayWindowController;
class RecordingOverlayModel;
class SettingsViewModel;
class TextFieldFocusMonitor;

// Decides when the click-to-dictate bubble shows: while an allowed application
// is active, no dictation is recorded or processed and the overlay is not
// suppressed. After every return of the overlay to hidden it brings the bubble
// back a moment later if the application is still allowed; only the latest
// return counts. Main thread only.
class BubblePresenter : public QObject
{
    Q_OBJECT

public:
    // Runs the callable after the delay on the main thread unless the context is
    // gone by then.

    static constexpr std::chrono::milliseconds kReshowDelay{250};

    BubblePresenter(TextFieldFocusMonitor& focusMonitor, OverlayWindowController& overlayController,
                    RecordingOverlayModel& stateModel, QObject* parent = nullptr);

    // Replaces the timer that delays the re-show (tests keep the timers
    // themselves).
    void setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }

    // isRecording answers whether a dictation records now. Called once.
    void setupObservers(std::function<bool()> isRecording);
    // Applies the bubble settings now and follows their later changes; a later
    // call replaces the earlier settings.
    void applySettings(SettingsViewModel& settings);

    // While suppressed (first-run wizard, voice layer) the bubble never shows.
    // Suppressing hides it; lifting the suppression shows nothing until the next
    // focus change or return to hidden.
    void setSuppressed(bool suppressed);
    bool isSuppressed() const { return m_isSuppressed; }

Q_SIGNALS:
    // The bubble was clicked: a dictation starts from it.
    void bubbleTapped();

private:
    void focusChanged(bool focused);
    void stateChanged(const OverlayState& state);
    void reshow(Generation::Ticket ticket);
    void showForFocusedApp();
    void apply();

    TextFieldFocusMonitor& m_focusMonitor;
    OverlayWindowController& m_overlayController;
    RecordingOverlayModel& m_stateModel;
    Scheduler m_scheduler;
    std::function<bool()> m_isRecording;
    QPointer<SettingsViewModel> m_settings;
    QMetaObject::Connection m_bubbleModeConnection;
    QMetaObject::Connection m_allowedIDsConnection;
    Generation m_returns;
    bool m_isSuppressed = false;
};
