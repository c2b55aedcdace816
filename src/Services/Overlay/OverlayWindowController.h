#pragma once

#include "Features/Indicator/Model/RecordingOverlayModel.h"
#include "Services/Overlay/AnimatedOverlayPanel.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <tuple>

class ActiveWindowTracker;
class QScreen;
class UserDefaults;

// Owns the overlay's floating panels and keeps them in step with the one
// overlay model: the capsule panel (the click-to-dictate bubble, the recording
// capsule, the agent capsule and the result view) and the text panel above it
// (the live transcript or the error card). It follows the model's state to
// decide which panels show, which take clicks and how large the capsule is; it
// places them at the bottom centre of the screen under the pointer and follows
// that screen while they show. Panels never take the keyboard focus. Main
// thread only.
//
// Model changes arrive queued: a state written by the state machine is handled
// on a later turn of the event loop, in the order written.
class OverlayWindowController : public QObject
{
    Q_OBJECT

public:
    using Action = RecordingOverlayModel::Action;

    // The capsule panel's geometries.
    enum class DisplayMode
    {
        Bubble,
        Small,
        Result,
        Error,
    };

    static constexpr std::chrono::milliseconds kTrackingInterval{400};
    // A workspace switch settles before the panels are placed again.
    static constexpr std::chrono::milliseconds kSettleAfterActivation{350};
    static constexpr int kResultWidth = 600;
    static constexpr int kResultMinHeight = 117;

    // The tracker (none in tests) tells when another window became active or
    // the active one entered or left full screen, after which the panels are
    // raised and placed again: in front of a full-screen application they rest
    // on the screen's bottom edge rather than above the dock. The user defaults
    // hold the result view's text size.
    OverlayWindowController(RecordingOverlayModel& model, ActiveWindowTracker* tracker,
                            UserDefaults& defaults, QObject* parent = nullptr);
    ~OverlayWindowController() override;

    // Shows the click-to-dictate bubble on the screen (the pointer's when none)
    // and makes the action its click. Nothing while a dictation records or is
    // processed.
    void showBubble(QScreen* screen, Action onActivate);
    void hideBubble();
    // On the next turn of the event loop, shows the agent capsule if the agent is
    // still active.
    void showAgentCapsule();
    void hideAgentCapsule();

    DisplayMode displayMode() const { return m_displayMode; }
    const AnimatedOverlayPanel& capsulePanel() const { return m_capsule; }
    const AnimatedOverlayPanel& textPanel() const { return m_text; }
    bool isTrackingScreen() const { return m_tracking.isActive(); }
    // Whether a full-screen application was in front when the panels were last
    // placed after an activation.
    bool isInFullScreenSpace() const { return m_inFullScreenSpace; }

    // The text panel's size in the model's current state.
    QSize textPanelSize() const;
    // The capsule panel's size while it shows a result text on the screen, within its room.
    QSize resultSize(const QString& text, const QScreen* screen) const;

private:
    using ContentKey = std::tuple<bool, bool, bool>;

    void buildPanels();
    void subscribe();
    void handleStateChange(const OverlayState& state);
    void applyClicks(const OverlayState& state);
    void showResult(const QString& text);
    void refreshTextPanel();
    void showTextPanelIfNeeded();
    void ensureVisibleWithMode(DisplayMode mode);
    void applyModeIfNeeded(DisplayMode mode);
    void applySize(DisplayMode mode, bool animated);
    void applyResultSize(const QString& text);
    void presentAgentCapsule();
    void contentKeyChanged();
    QSize sizeFor(DisplayMode mode) const;
    QRect capsuleFrame(const QSize& size, const QScreen* screen) const;
    QRect textPanelFrame(const QScreen* screen) const;

    static QScreen* activeScreen();
    void startScreenTracking();
    void stopScreenTracking();
    void trackScreen();
    void relayoutAfterActivation();
    void settleAfterActivation();
    bool frontmostAppIsFullScreen() const;
    void repositionIfVisible(const QScreen* screen);

    RecordingOverlayModel& m_model;
    QPointer<ActiveWindowTracker> m_tracker;
    UserDefaults& m_defaults;
    AnimatedOverlayPanel m_capsule;
    AnimatedOverlayPanel m_text;
    QTimer m_tracking;
    QPointer<QScreen> m_lastTrackedScreen;
    QRect m_lastTrackedAvailable;
    std::optional<ContentKey> m_contentKey;
    std::optional<bool> m_sessionReady;
    DisplayMode m_displayMode = DisplayMode::Small;
    bool m_inFullScreenSpace = false;
};
