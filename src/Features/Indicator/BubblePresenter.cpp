/*
 * Connects text-field focus, the overlay state and the bubble settings to showing or hiding the
 * bubble. Focus changes act at once unless a dictation or the suppression blocks them, while a
 * return to hidden goes through a delayed check that a newer state change cancels. Observers and
 * settings signals are queued, so handlers run later from the event loop and read the current
 * state again.
 */
#include "Features/Indicator/BubblePresenter.h"

#include "Core/Base/Observe.h"
#include "Features/Indicator/OverlayWindowController.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Services/IndicatorControl/TextFieldFocusMonitor.h"
#include "Services/Preferences/SettingsViewModel.h"

BubblePresenter::BubblePresenter(TextFieldFocusMonitor& focusMonitor,
                                 OverlayWindowController& overlayController,
                                 RecordingOverlayModel& stateModel, QObject* parent)
    : QObject(parent), m_focusMonitor(focusMonitor), m_overlayController(overlayController),
      m_stateModel(stateModel), m_scheduler(timerScheduler())
{}

void BubblePresenter::setupObservers(std::function<bool()> isRecording)
{
    // Stored before the observers are attached because focusChanged calls it; an empty function
    // counts as not recording.
    m_isRecording = std::move(isRecording);
    observe(
        &m_focusMonitor, &TextFieldFocusMonitor::isFocusedInTextField,
        &TextFieldFocusMonitor::isFocusedInTextFieldChanged, this,
        [this](bool focused) { focusChanged(focused); }, Qt::QueuedConnection);
    observe(
        &m_stateModel, &RecordingOverlayModel::state, &RecordingOverlayModel::stateChanged, this,
        [this](const OverlayState& state) { stateChanged(state); }, Qt::QueuedConnection);
}

void BubblePresenter::focusChanged(bool focused)
{
    // A focus change during these phases is dropped, neither shown nor hidden. Once the overlay is
    // hidden again, stateChanged reads the focus afresh.
    if (m_isSuppressed || (m_isRecording && m_isRecording()) ||
        m_stateModel.state().is(OverlayState::Kind::Processing)) {
        return;
    }
    if (focused) {
        showForFocusedApp();
        return;
    }
    m_stateModel.setFocusedApp(std::nullopt);
    m_overlayController.hideBubble();
}

void BubblePresenter::stateChanged(const OverlayState& state)
{
    // Any later state makes a pending re-show stale, so only the latest return to
    // hidden counts.
    const Generation::Ticket ticket = m_returns.next();
    if (!state.is(OverlayState::Kind::Hidden)) {
        return;
    }
    if (m_isSuppressed || !m_focusMonitor.isFocusedInTextField()) {
        return;
    }
    m_scheduler(kReshowDelay, this, [this, ticket] { reshow(ticket); });
}

void BubblePresenter::reshow(Generation::Ticket ticket)
{
    // Everything is checked again because focus, state and suppression can all change during the
    // 250 ms wait.
    if (!m_returns.isCurrent(ticket) || !m_stateModel.state().is(OverlayState::Kind::Hidden) ||
        m_isSuppressed || !m_focusMonitor.isFocusedInTextField()) {
        return;
    }
    showForFocusedApp();
}

void BubblePresenter::showForFocusedApp()
{
    m_stateModel.setFocusedApp(m_focusMonitor.focusedApp());
    // The callback is held outside this object, so it carries a guarded pointer and does nothing
    // once the presenter is gone.
    m_overlayController.showBubble(nullptr, [self = QPointer(this)] {
        if (self) {
            Q_EMIT self->bubbleTapped();
        }
    });
}

void BubblePresenter::setSuppressed(bool suppressed)
{
    // The flag is set before hiding, so a re-show still waiting in the scheduler finds it and
    // gives up.
    m_isSuppressed = suppressed;
    if (!suppressed) {
        return;
    }
    m_stateModel.setFocusedApp(std::nullopt);
    m_overlayController.hideBubble();
}

void BubblePresenter::applySettings(SettingsViewModel& settings)
{
    m_settings = &settings;
    apply();
    // Without dropping the old connections, a second call would leave the earlier settings object
    // triggering apply, or make it run twice per change. Disconnecting a connection that was never
    // made is harmless.
    disconnect(m_bubbleModeConnection);
    disconnect(m_allowedIDsConnection);
    m_bubbleModeConnection = connect(&settings, &SettingsViewModel::bubbleModeChanged, this,
                                     &BubblePresenter::apply, Qt::QueuedConnection);
    m_allowedIDsConnection = connect(&settings, &SettingsViewModel::bubbleAllowedBundleIDsChanged, this,
                                     &BubblePresenter::apply, Qt::QueuedConnection);
}

void BubblePresenter::apply()
{
    if (!m_settings) {
        return;
    }
    const bool enabled = m_settings->bubbleEnabled();
    // Both settings are handed over before reevaluate, so the fresh evaluation works with the new
    // values.
    m_focusMonitor.setBubbleEnabled(enabled);
    m_focusMonitor.setAllowedBundleIDs(m_settings->bubbleMode() == BubbleMode::everywhere
                                           ? QSet<QString>()
                                           : m_settings->bubbleAllowedBundleIDs());
    if (enabled) {
        m_focusMonitor.reevaluate();
    } else {
        m_overlayController.hideBubble();
    }
}
