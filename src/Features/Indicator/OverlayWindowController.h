#pragma once

#include "Features/Indicator/AgentPickerCard.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Platform/WindowLooks.h"
#include "Shared/Panels/AnimatedOverlayPanel.h"
#include "Shared/Panels/ScreenLayoutTracker.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class ActiveWindowTracker;
class CompositorStatus;
class OverlayWindowHints;
class IndicatorView;
class KesBrainPicker;
class QScreen;
class UserDefaults;
class QWidget;

// Owns the overlay's floating panels and keeps them in step with the one
// overlay model: the capsule panel (the click-to-dictate bubble, the recording
// capsule, the agent capsule and the result view), the text panel above it
// (the live transcript or the error card) and, while the user chooses the
// voice companion's agent, the agent picker panel above the capsule. It follows the model's state to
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

    // A workspace switch settles before the panels are placed again.
    static constexpr std::chrono::milliseconds kSettleAfterActivation{350};
    // The margin around the agent picker card in which the card draws its own shadow.
    static constexpr int kAgentCardShadowPad = AgentPickerCard::shadowPad;
    // The picker is measured and placed once more after it opened, when its card has settled.
    static constexpr std::chrono::milliseconds kAgentPickerRemeasureDelay{600};

    // Makes one agent picker card: the one the panel hosts, and a fresh one for
    // every off-screen measurement of its fitting size (shadow margin included).
    using AgentCardFactory = std::function<QWidget*()>;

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
    // Cuts every panel to its outline and drops its shadows while no compositor runs, following
    // the compositor as it starts or stops. Until then each panel asks once, at its first show.
    // The compositor must outlive the controller.
    void followCompositor(CompositorStatus& compositor);
    // The window manager hints every panel states when it shows. They must outlive the controller.
    void setWindowHints(const OverlayWindowHints& hints);
    // Where the display server keeps looks of the capsule panel's window (the stop button's pulse).
    void setWindowLooks(const WindowLooksFactory& windowLooks);
    void hideBubble();
    // On the next turn of the event loop, shows the agent capsule if the agent is
    // still active and no meeting records; a meeting that ends while the agent is
    // active brings the agent capsule back.
    void showAgentCapsule();
    void hideAgentCapsule();

    // Opens the agent picker panel above the capsule on the pointer's screen,
    // closing an open one at once, and marks the model's picker as open.
    void showAgentPicker(AgentCardFactory makeCard);
    // The same over the picker's own card. The picker must outlive its panel's time on screen.
    void showAgentPicker(KesBrainPicker& picker);
    void hideAgentPicker(bool animated = true);
    // A picker that is fading out already counts as closed.
    bool isAgentPickerVisible() const { return m_agentPanel != nullptr; }
    const AnimatedOverlayPanel* agentPickerPanel() const { return m_agentPanel.get(); }

    DisplayMode displayMode() const { return m_displayMode; }
    const AnimatedOverlayPanel& capsulePanel() const { return m_capsule; }
    const AnimatedOverlayPanel& textPanel() const { return m_text; }
    bool isTrackingScreen() const { return m_layout.isActive(); }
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
    void applyCompositor();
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
    void meetingModeChanged(bool meeting);
    void contentKeyChanged();
    QSize sizeFor(DisplayMode mode) const;
    QRect capsuleFrame(const QSize& size, const QScreen* screen) const;
    QRect textPanelFrame(const QScreen* screen) const;
    QRect agentPanelFrame(const QSize& size, const QScreen* screen) const;
    static QSize measureAgentCard(const AgentCardFactory& makeCard);

    static QScreen* activeScreen();
    void startScreenTracking();
    void stopScreenTracking();
    void layoutChanged(QScreen* screen);
    void relayoutAfterActivation();
    void settleAfterActivation();
    bool frontmostAppIsFullScreen() const;
    QRect geometryOf(const QScreen* screen) const;
    QRect availableOf(const QScreen* screen) const;
    void repositionIfVisible(const QScreen* screen);

    RecordingOverlayModel& m_model;
    QPointer<ActiveWindowTracker> m_tracker;
    UserDefaults& m_defaults;
    AnimatedOverlayPanel m_capsule;
    // The capsule panel's content; the panel owns it.
    IndicatorView* m_indicator = nullptr;
    AnimatedOverlayPanel m_text;
    std::unique_ptr<AnimatedOverlayPanel> m_agentPanel;
    QPointer<CompositorStatus> m_compositor;
    const OverlayWindowHints* m_hints = nullptr;
    ScreenLayoutTracker m_layout{this};
    std::optional<ContentKey> m_contentKey;
    std::optional<bool> m_sessionReady;
    DisplayMode m_displayMode = DisplayMode::Small;
    bool m_inFullScreenSpace = false;
};
